// The game's ending, the whole program stepped headless: stage 11's last
// boss felled, the ending's text scrolls up over its own backdrop (every
// frame painted whole, the rows the text has left showing the backdrop
// again, no streaks), its prompt is seen, and a person pressing only what
// each screen shows (a tap where it asks for one, the soft key under its
// corner label) goes through the ending's screens to the main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/behaviour/death.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/world/scripts.h"
#include "tests/support/gamedriver.h"
#include "tools/kit/demo_bosses.h"

namespace ending_test {

namespace {

constexpr int32_t kPlay = 14, kEnding = 18, kResults = 30, kRecords = 8, kCredits = 35, kTeaser = 34, kMainMenu = 6;
constexpr int32_t kRight = -4, kRightSoft = -7;
// The screen is the 480 x 800 portrait canvas; the 800 x 480 view lies on
// it turned a quarter: view (x, y) is canvas (479 - y, x).
constexpr int kCanvasW = 480, kViewW = 800, kViewH = 480;
// The ending's text runs between view rows 23 and 452 (its clip); its
// prompt stands below, on rows 455-475.
constexpr int kBandTop = 23, kBandBottom = 453, kPromptTop = 455, kPromptBottom = 476;
// Where the text's scroll stops: its top at row 30.
constexpr int kScrollEnd = 30;
// How long a person looks at a screen before pressing.
constexpr int kLook = 30;

uint16_t at(const std::vector<uint16_t>& screen, int vx, int vy) {
    return screen[size_t(vx * kCanvasW + (kCanvasW - 1 - vy))];
}

bool rowsEqual(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int vy) {
    for (int x = 0; x < kViewW; ++x)
        if (at(a, x, vy) != at(b, x, vy)) return false;
    return true;
}

// Bright pixels (the texts' white) in view rows [top, bottom).
int brightPixels(const std::vector<uint16_t>& screen, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < kViewW; ++x) {
            const uint16_t p = at(screen, x, y);
            if ((p >> 11) > 26 && ((p >> 5) & 63) > 52 && (p & 31) > 26) ++n;
        }
    return n;
}

cActor* activeOfType(jint type) {
    for (jint k = 0; k < game::cg().activeActorCount; ++k)
        if (cActor* a = game::activeActor(k); a && a->type == type) return a;
    return nullptr;
}

void tap(gamedriver::GameDriver& d, int32_t x, int32_t y) {
    using K = stepdriver::InputEvent::Kind;
    d.addInput({{0, K::Touch, 0, x, y}, {3, K::Lift, 0, x, y}}, d.stepIndex());
}

// Stage 11 entered on NORMAL, the first arena's boss out of the way as
// beaten and its gate open, the hero walked into the second arena; the
// melee boss, once in play, felled by the game's own route (its defeat,
// then its level script), and the program stepped until the ending.
void toEnding(gamedriver::GameDriver& d, const std::string& folder) {
    gamedriver::Options o;
    o.folder = std::filesystem::current_path().string() + "/" + folder;
    o.seed = 1;
    std::string error;
    ASSERT_TRUE(d.boot(o, error)) << error;
    ASSERT_TRUE(d.enterStage(10, 2)) << "stage 11 not in play";
    cActor* first = nullptr;
    for (int i = 0; i < 60 && !(first = activeOfType(56)); ++i) d.step();
    ASSERT_NE(first, nullptr) << "the first arena's boss is not in play";
    game::removeActor(first, true);
    game::world::endAllLevelScripts();
    game::world::startScript(game::world::findScriptById(kit::kFirstBossDefeatScript));
    d.step();
    d.keyDown(kRight);
    cActor* boss = nullptr;
    for (int i = 0; i < 600 && !(boss = activeOfType(97)); ++i) d.step();
    d.keyUp(kRight);
    ASSERT_NE(boss, nullptr) << "the melee boss never came into play";
    game::behaviour::loseLife(boss);
    for (int i = 0; i < 400 && d.gameState() == kPlay; ++i) d.step();
    ASSERT_EQ(d.gameState(), kEnding) << "the last boss's fall did not lead to the ending";
}

}  // namespace

TEST(Ending, TheTextScrollsOverACleanBackdropAndItsPromptIsSeen) {
    gamedriver::GameDriver d;
    toEnding(d, "ending_text");
    if (HasFatalFailure()) return;
    d.step();
    // The first frame: the text still below its band, the band holds
    // nothing but the backdrop.
    const std::vector<uint16_t> backdrop = d.screen();
    const uint16_t marker = 0xF81F;
    int unpainted = 0, promptShown = 0;
    for (int i = 0; i < 500; ++i) {
        // Each frame paints the whole screen: nothing of the one before it
        // (here a marker colour) is left.
        d.markScreen(marker);
        d.step();
        ASSERT_EQ(d.gameState(), kEnding);
        for (uint16_t p : d.screen()) unpainted += p == marker;
        if (brightPixels(d.screen(), kPromptTop, kPromptBottom) > 100) ++promptShown;
    }
    EXPECT_EQ(unpainted, 0) << "pixels of an earlier frame left on the ending's screen";
    EXPECT_GT(promptShown, 100) << "frames with the prompt to go on seen (it blinks)";
    EXPECT_LT(promptShown, 400) << "the prompt blinks";
    // The text has come to rest with its top at row 30: it is drawn there,
    // and every row of the band below it that it has passed and left shows
    // the backdrop again, as before the text came.
    const std::vector<uint16_t>& now = d.screen();
    EXPECT_GT(brightPixels(now, kScrollEnd, kScrollEnd + 30), 200) << "the text's first line at its rest";
    int lastTextRow = -1;
    for (int y = kBandTop; y < kBandBottom; ++y)
        if (!rowsEqual(now, backdrop, y)) lastTextRow = y;
    ASSERT_GT(lastTextRow, kScrollEnd);
    EXPECT_LT(lastTextRow, kScrollEnd + 220) << "rows of the band that differ from the backdrop reach row "
                                             << lastTextRow << ": streaks left where the text has passed";
    for (int y = lastTextRow + 1; y < kBandBottom; ++y)
        ASSERT_TRUE(rowsEqual(now, backdrop, y)) << "row " << y << " under the text is not the backdrop";
    // The backdrop is a picture of its own, not the play view left behind:
    // the first frame's band holds no bright pixel (no text, no controls).
    EXPECT_EQ(brightPixels(backdrop, kBandTop, kBandBottom - 20), 0);
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

TEST(Ending, APersonGoesFromItThroughItsScreensToTheMainMenu) {
    gamedriver::GameDriver d;
    toEnding(d, "ending_leave");
    if (HasFatalFailure()) return;
    // On each screen a person looks, then presses what it shows: a tap in
    // the middle where it asks to go on, the right soft key where BACK or OK
    // stands over it. No screen takes more than two presses (the results
    // take one to finish counting, one to leave).
    std::vector<int32_t> seen = {kEnding};
    int since = 0, presses = 0;
    auto step = [&] {
        d.step();
        ++since;
        if (d.gameState() != seen.back()) {
            seen.push_back(d.gameState());
            since = 0;
            presses = 0;
        }
    };
    for (int i = 0; i < 4000 && d.gameState() != kMainMenu; ++i) {
        step();
        if (since < kLook) continue;
        const int32_t state = d.gameState();
        ASSERT_LT(presses, 2) << "screen " << state << " not left by what it shows; screens: "
                              << testing::PrintToString(seen);
        ++presses;
        since = 0;
        if (state == kRecords || state == kCredits || state == kTeaser) {
            d.keyDown(kRightSoft);
            step();
            step();
            d.keyUp(kRightSoft);
        } else {
            tap(d, 240, 400);
        }
    }
    ASSERT_EQ(d.gameState(), kMainMenu) << testing::PrintToString(seen);
    // Through the results (the stage's score counted and saved), the best
    // scores and the credits.
    auto visited = [&](int32_t s) { return std::find(seen.begin(), seen.end(), s) != seen.end(); };
    EXPECT_TRUE(visited(kResults)) << testing::PrintToString(seen);
    EXPECT_TRUE(visited(kRecords)) << testing::PrintToString(seen);
    EXPECT_TRUE(visited(kCredits)) << testing::PrintToString(seen);
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

}  // namespace ending_test
