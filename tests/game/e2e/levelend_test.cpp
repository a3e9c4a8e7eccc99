// The whole program headless over the demo archive: stage 0 played to its
// exit, and the level end's show drawn; stage 3's end through the bonus
// screen, which gives the life it names, to the results. The show's
// sparks are the firework sprite's discs in their own colours (red, green,
// blue among them), which nothing else on the level-end screen uses: while
// sparks live, the painted screen holds those colours; before the show it
// holds none. The show's glow is a faint disc: "WELL DONE", white, stays
// legible over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <map>
#include <string>

#include "game/actor/actor.h"
#include "game/data/statics.h"
#include "game/data/textpack.h"
#include "game/flow/variables.h"
#include "game/flow/screen.h"
#include "game/flow/screens/screens.h"
#include "game/sprite/sprite.h"
#include "game/world/camera.h"
#include "tests/support/gamedriver.h"
#include "tools/kit/demo.h"
#include "tools/kit/demo_game.h"
#include "tools/kit/gamedata.h"
#include "tools/kit/level.h"
#include "tools/kit/recordstore.h"

namespace levelend_test {

namespace {

constexpr int32_t kPlay = 14, kLevelEnd = 21, kMainMenu = 6, kIntro = 33, kResults = 30, kBonus = 32;
constexpr int32_t kFire = -5;

uint16_t rgb565(uint32_t rgb) {
    return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}

// Pixels of the sparks' red, green and blue.
size_t sparkPixels(const std::vector<uint16_t>& screen) {
    const std::set<uint16_t> colours = {rgb565(0xFF5040), rgb565(0x60FF80), rgb565(0x60A0FF)};
    size_t n = 0;
    for (uint16_t p : screen) n += colours.count(p);
    return n;
}

// Stage 0 played until its level end begins.
void toLevelEnd(gamedriver::GameDriver& d, const std::string& folder) {
    gamedriver::Options o;
    o.folder = std::filesystem::current_path().string() + "/" + folder;
    o.seed = 5;
    std::string error;
    ASSERT_TRUE(d.boot(o, error)) << error;
    ASSERT_TRUE(d.pressUntil(-5, kPlay, 2000)) << "play not reached by the confirm key";
    for (int i = 0; i < 80; ++i) d.step();  // past the intro's camera pan
    ASSERT_EQ(d.gameState(), kPlay);
    // Into the exit zone (x 3960-4140 on the floor at y 648).
    cActor* hero = game::cg().hero;
    ASSERT_NE(hero, nullptr);
    cActor::moveTo(hero, 4050 << 8, 647 << 8);
    ASSERT_TRUE(d.stepUntil(kLevelEnd, 200)) << "the level did not end at its exit";
}

TEST(LevelEnd, TheShowsSparksAreDrawn) {
    gamedriver::GameDriver d;
    toLevelEnd(d, "level-end");
    if (testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(sparkPixels(d.screen()), 0u) << "spark colours before the show";
    size_t most = 0;
    int alive = 0;
    for (int i = 0; i < 400 && d.gameState() == kLevelEnd; ++i) {
        d.step();
        if (game::cg().endPhase == 1 && game::cg().fireworksAlive > 0) {
            ++alive;
            most = std::max(most, sparkPixels(d.screen()));
        }
    }
    EXPECT_GT(alive, 20) << "the show had no live sparks";
    EXPECT_GT(most, 20u) << "no spark was drawn";
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// "STAGE CLEAR" (its top at view (400, 25)) stays legible while the show's
// rockets burst round it: at every paint of the show, at least three
// quarters of its letter pixels, as the first paint of the show drew them
// (before any rocket had risen that far), show through the sparks.
TEST(LevelEnd, StageClearStaysLegibleThroughTheShow) {
    gamedriver::GameDriver d;
    toLevelEnd(d, "level-end-title");
    if (testing::Test::HasFatalFailure()) return;
    const int textBottom = 25 + game::fontAt(0)->getFontHeight();
    std::vector<std::pair<int, uint16_t>> letters;  // screen index, colour
    int paints = 0, worst = 1 << 30, worstStep = -1;
    for (int i = 0; i < 400 && d.gameState() == kLevelEnd; ++i) {
        d.step();
        if (game::cg().endPhase != 1 || d.gameState() != kLevelEnd) continue;
        if (letters.empty()) {
            for (int vy = 25; vy < textBottom; ++vy)
                for (int vx = 300; vx < 500; ++vx) {
                    const int at = vx * 480 + (479 - vy);
                    const uint16_t c = d.screen()[static_cast<size_t>(at)];
                    if (c > 0xC618) letters.push_back({at, c});  // light: a letter's pixel
                }
            ASSERT_GT(letters.size(), 200u) << "no STAGE CLEAR on the first paint of the show";
        }
        int shown = 0;
        for (const auto& [at, c] : letters) shown += d.screen()[static_cast<size_t>(at)] == c;
        ++paints;
        if (shown < worst) {
            worst = shown;
            worstStep = i;
        }
    }
    EXPECT_GT(paints, 60) << "the show was short";
    EXPECT_GE(worst * 4, static_cast<int>(letters.size()) * 3)
        << "at step " << worstStep << " only " << worst << " of STAGE CLEAR's " << letters.size() << " letter pixels show";
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// The glow (the show's effect actor, a disc of light widening to 134
// pixels across) is faint: its middle, where it is strongest, stays
// darker than half white, yet lighter than the black under it. "WELL
// DONE" (white, its top at view (400, 255)) keeps its letters where the
// disc lies over it: white pixels there, but far fewer than the area
// (letters, not a white disc).
TEST(LevelEnd, WellDoneStaysLegibleOverTheGlow) {
    gamedriver::GameDriver d;
    toLevelEnd(d, "level-end-glow");
    if (testing::Test::HasFatalFailure()) return;
    auto rgb = [&](int vx, int vy) {
        const uint16_t c = d.screen()[static_cast<size_t>(vx) * 480 + static_cast<size_t>(479 - vy)];
        return std::array<int, 3>{(c >> 11) << 3, ((c >> 5) & 63) << 2, (c & 31) << 3};
    };
    auto light = [&](int vx, int vy) {
        const auto c = rgb(vx, vy);
        return std::max({c[0], c[1], c[2]});
    };
    const int textTop = 255, textBottom = textTop + game::fontAt(0)->getFontHeight();
    int glowSteps = 0, overlapSteps = 0, strongest = 0;
    for (int i = 0; i < 400 && d.gameState() == kLevelEnd && glowSteps < 40; ++i) {
        d.step();
        cActor* glow = game::cg().endEffect;
        if (game::cg().endPhase != 1 || !glow) continue;
        ++glowSteps;
        // Where the effect painter puts it: its place on its layer.
        const int gx = 400 + glow->posX - game::world::getLayerX(glow->layer);
        const int gy = 240 + glow->posY - game::world::getLayerY(glow->layer);
        ASSERT_TRUE(gx >= 80 && gx < 720 && gy >= 80 && gy < 400) << "the glow stands at view (" << gx << ", " << gy << ")";
        // Its middle: the median of a 5 x 5 patch, unless a spark's colour
        // passes there.
        std::vector<int> patch;
        bool spark = false;
        for (int y = gy - 2; y <= gy + 2; ++y)
            for (int x = gx - 2; x <= gx + 2; ++x) {
                const auto c = rgb(x, y);
                spark = spark || std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) > 0x40;
                patch.push_back(light(x, y));
            }
        if (!spark) {
            std::nth_element(patch.begin(), patch.begin() + 12, patch.end());
            strongest = std::max(strongest, patch[12]);
            EXPECT_LT(patch[12], 0x80) << "the glow's middle is not faint at step " << i;
        }
        // The text's box where the disc's inner part (as wide as the
        // glow's first frame, 44 pixels) lies over it.
        int area = 0, white = 0;
        for (int y = textTop; y < textBottom; ++y)
            for (int x = 300; x < 500; ++x)
                if ((x - gx) * (x - gx) + (y - gy) * (y - gy) < 22 * 22) {
                    ++area;
                    white += light(x, y) >= 0xE0;
                }
        if (area < 40) continue;
        ++overlapSteps;
        EXPECT_GT(white, 6) << "no letter of WELL DONE shows over the glow at step " << i;
        EXPECT_LT(white * 2, area) << "WELL DONE's box is white over the glow at step " << i;
    }
    EXPECT_GE(glowSteps, 40) << "the show's glow was not up long enough";
    EXPECT_GT(overlapSteps, 20) << "the glow never lay over WELL DONE";
    EXPECT_GT(strongest, 0x10) << "the glow shows nowhere";
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}


// Stage 3 (index 2) is a bonus stage: its end leads through the bonus
// screen, which gives one more life and says so, to the results. Played by
// the whole program from a saved game whose current stage it is (CONTINUE),
// the hero put into the stage's exit zone. The bonus is a life, not points:
// the lives go up by one as the screen opens, the screen's line names the
// life and is drawn (light pixels in its row), and the results' chest row
// counts the stage's secrets, none in this stage, so it shows 0 of 0 and
// no points.
TEST(LevelEnd, StageThreesBonusScreenGivesTheLifeItNames) {
    constexpr int kStage = 2;
    const kit::DemoStage* stage = nullptr;
    for (const kit::DemoStage& d : kit::demoStages())
        if (d.stage == kStage) stage = &d;
    ASSERT_NE(stage, nullptr);
    const kit::LevelModel level = kit::parseLevelDescription(stage->level);
    jint zoneX = -1, zoneY = -1, zoneW = 0, zoneH = 0, secrets = 0;
    for (const kit::LevelRecord& r : level.objects) {
        if (r.values.size() > 8 && r.values[1] == 900) {  // the stage's exit zone
            zoneX = r.values[2], zoneY = r.values[3], zoneW = r.values[7], zoneH = r.values[8];
        }
        secrets += !r.values.empty() && r.values[0] == 19;
    }
    ASSERT_GT(zoneW, 0) << "no exit zone in stage 3";

    gamedriver::Options o;
    o.folder = std::filesystem::current_path().string() + "/level-end-bonus";
    o.seed = 7;
    std::string error, app;
    {
        gamedriver::GameDriver d;  // the demo device root
        ASSERT_TRUE(d.boot(o, error)) << error;
        ASSERT_TRUE(d.pressUntil(kFire, kMainMenu, 2000));
        app = d.appFolder();
    }
    // A saved game on the middle difficulty whose current stage is stage 3.
    std::map<std::string, int64_t> fields = {{"last-difficulty", 2}, {"slot2.byte10", kStage}};
    for (int s = 0; s <= kStage; ++s) fields["byte" + std::to_string(198 + s)] = 4 | (s == 0 ? 6 : 0);
    kit::RecordStoreContents store;
    store.records = {{1, kit::buildProgress(fields), false}};
    const std::u16string name = kit::demoStringPool().at(108);
    kit::writeRecordStore(app, std::string(name.begin(), name.end()), store);

    o.freshDevice = false;
    gamedriver::GameDriver d;
    ASSERT_TRUE(d.boot(o, error)) << error;
    ASSERT_TRUE(d.pressUntil(kFire, kIntro, 3000)) << "no stage intro by the confirm key";
    ASSERT_EQ(game::cg().stage, kStage);
    ASSERT_TRUE(d.pressUntil(kFire, kPlay, 400));
    for (int i = 0; i < 80; ++i) d.step();
    ASSERT_EQ(d.gameState(), kPlay);
    cActor* hero = game::cg().hero;
    ASSERT_NE(hero, nullptr);
    const jint lives = game::getVariable(5);
    cActor::moveTo(hero, (zoneX + zoneW / 2) << 8, (zoneY + zoneH - 1) << 8);
    ASSERT_TRUE(d.stepUntil(kLevelEnd, 200)) << "the level did not end at its exit";
    ASSERT_TRUE(d.pressUntil(kFire, kBonus, 2000)) << "no bonus screen after stage 3";
    for (int i = 0; i < 4; ++i) d.step();
    ASSERT_EQ(d.gameState(), kBonus);

    EXPECT_EQ(game::getVariable(5), lives + 1) << "the bonus gave no life";
    std::string line;
    for (char16_t c : game::getString(0x10083)->toUtf16()) line += static_cast<char>(c < 0x80 ? c : '?');
    EXPECT_NE(line.find("life"), std::string::npos) << "the bonus screen's line names no life: " << line;
    // A bonus stage's life is earned by clearing the stage (a run with
    // nothing collected gets it too), and the line says so.
    EXPECT_NE(line.find("stage cleared"), std::string::npos) << "the bonus screen's line names no deed: " << line;
    // The line is drawn: light pixels in its row (view y 330 on), across
    // the middle of the view.
    int light = 0;
    for (int vy = 330; vy < 350; ++vy)
        for (int vx = 300; vx < 500; ++vx) light += d.screen()[static_cast<size_t>(vx) * 480 + static_cast<size_t>(479 - vy)] > 0xC618;
    EXPECT_GT(light, 100) << "the bonus screen's line is not drawn";

    ASSERT_TRUE(d.pressUntil(kFire, kResults, 200)) << "no results after the bonus screen";
    for (int i = 0; i < 4; ++i) d.step();
    EXPECT_EQ(secrets, 0) << "stage 3 places secrets";
    EXPECT_EQ(game::cg().secretsTotal, secrets) << "the chest row's total";
    EXPECT_EQ(game::cg().levelStats->data()[8], 0) << "the chest row's count";
    EXPECT_EQ(game::cg().levelStats->data()[1], 0) << "the chest row's points";
    EXPECT_EQ(game::getVariable(5), lives + 1) << "the life kept into the results";
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

}  // namespace

}  // namespace levelend_test
