// What the results screen and the heads-up display show against play, the
// whole program stepped headless: each stage's rows have as totals what the
// stage holds that the player can take and the row counts (its placed
// items and those hidden in blocks and containers, by the pickup rules);
// the special items a stage places (records with pickup flag 4) each count
// on the special row when the hero takes them, and the tally gives them
// their points; the boss pointer at the view's edge leads only to a live
// boss that is drawn, through the two-arena stages played by the
// screen-only player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/screencalls.h"
#include "game/data/statics.h"
#include "game/flow/screen.h"
#include "game/flow/screens/levelend.h"
#include "game/flow/screens/screenpaint.h"
#include "game/flow/variables.h"
#include "game/world/camera.h"
#include "tests/game/e2e/bot.h"
#include "tests/support/gamedriver.h"
#include "tests/support/stepdriver.h"
#include "tools/kit/demo_course.h"
#include "tools/kit/demo_game.h"

namespace results_test {

namespace {

struct Special {
    jint x, y;
};

// The records of the running level whose pickup flags (value 8) hold 4.
std::vector<Special> placedSpecials() {
    std::vector<Special> out;
    ShortArray* starts = game::cg().recordStarts;
    ShortArray* values = game::cg().recordValues;
    for (jint k = 0; starts && values && k + 1 < starts->length(); ++k) {
        const jint s = starts->data()[k], e = starts->data()[k + 1];
        if (e - s <= 8 || cActor::getSubtypeParam(values->data()[s], 5) != 2) continue;
        if (values->data()[s + 8] & 4) out.push_back({values->data()[s + 2], values->data()[s + 3]});
    }
    return out;
}

jint typeOf(jint subtype) { return cActor::getSubtypeParam(subtype, 5); }
jint pickupKindOf(jint subtype) { return cActor::getSubtypeParam(subtype, 12); }

// What the running level holds that the player can take, by the row that
// counts it when taken: items (kind 0, ten for a burst), secrets (kind 5,
// taken on touch) and special items (pickup flag 4); placed records and
// the entries of the item table that a block or a container hides (an
// entry whose id a record names, and the entries chained after it).
struct Takeable {
    int items = 0, secrets = 0, specials = 0;          // placed, and hidden items and specials
    std::vector<jint> secretTemplates, specialSubtypes;  // hidden secrets' templates; placed specials
};

Takeable takeable() {
    Takeable t;
    ShortArray* starts = game::cg().recordStarts;
    ShortArray* values = game::cg().recordValues;
    const jint items = game::ca().itemCount;
    auto itemRow = [&](jint id) -> const jshort* {
        for (jint n = 0; n < items; ++n)
            if (game::ca().itemIds->data()[n] == id) return game::ca().items->data() + n * 9;
        return nullptr;
    };
    std::set<jint> hidden;
    for (jint k = 0; starts && values && k + 1 < starts->length(); ++k) {
        const jint s = starts->data()[k], e = starts->data()[k + 1];
        const jint subtype = values->data()[s];
        for (jint i = s + 7; i < e; ++i)
            for (jint id = values->data()[i]; itemRow(id) && hidden.insert(id).second;) id = itemRow(id)[2];
        // A placed item is taken on touch once it has dropped to the ground:
        // one whose record starts it dropped (its third parameter below 0)
        // and gives an amount.
        if (e - s <= 9 || typeOf(subtype) != 2 || values->data()[s + 7] <= 0 || values->data()[s + 9] >= 0) continue;
        const jint kind = pickupKindOf(subtype), flags = values->data()[s + 8];
        if (flags & 4) {
            ++t.specials;
            t.specialSubtypes.push_back(subtype);
        } else if (flags & 8) {
            t.items += 10;  // a burst into ten items
        } else if (kind == 0) {
            ++t.items;
        } else if (kind == 5) {
            ++t.secrets;
        }
    }
    for (jint id : hidden) {
        const jshort* v = itemRow(id);
        const jint tmpl = v[3], sub = v[4];
        if (tmpl == 2 && sub == 4) {
            ++t.specials;
        } else if (typeOf(tmpl) == 2 && pickupKindOf(tmpl) == 0) {
            t.items += sub == 8 ? 10 : 1;
        } else if (tmpl == 19 || (typeOf(tmpl) == 2 && pickupKindOf(tmpl) == 5)) {
            t.secretTemplates.push_back(tmpl);
        }
    }
    return t;
}

// Every stage: the item row's total is what the stage holds of counted
// items (with what a shaken sack holds, which the game adds itself); the
// secret row's total is its secrets, each of a kind whose taking the row
// counts; on the stages whose results show the special row, the stage
// holds the five it counts, drawn with the sprite the row and the intro
// show.
TEST(ResultsRows, EveryRowsTotalIsWhatTheStageHolds) {
    for (int stage = 0; stage <= 10; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        stepdriver::StepDriver d;
        stepdriver::Options o;
        o.level = "stage:" + std::to_string(stage);
        o.seed = 2;
        o.newGame = true;
        std::string error;
        ASSERT_TRUE(d.load(o, error)) << error;
        d.step();
        Takeable t = takeable();
        // A sack's contents count as they leave it (the game adds them to
        // the total as the sack is placed).
        ShortArray* starts = game::cg().recordStarts;
        ShortArray* values = game::cg().recordValues;
        for (jint k = 0; starts && values && k + 1 < starts->length(); ++k) {
            const jint s = starts->data()[k], e = starts->data()[k + 1];
            if (cActor::getSubtypeParam(values->data()[s], 5) == 45 && e - s > 8) t.items += values->data()[s + 8];
        }
        EXPECT_EQ(game::cg().itemsTotal, t.items) << "the item row";
        EXPECT_EQ(game::cg().secretsTotal, static_cast<jint>(t.secretTemplates.size()) + t.secrets) << "the secret row";
        for (jint tmpl : t.secretTemplates) EXPECT_EQ(pickupKindOf(tmpl), 5) << "secret template " << tmpl;
        if (stage == 7 || stage == 10) continue;  // no special row
        EXPECT_EQ(t.specials, 5) << "the special row";
        BSprite* shown = game::spriteAt(game::ca().item4Id);
        ASSERT_NE(shown, nullptr) << "no special item's sprite for the row and the intro";
        for (jint subtype : t.specialSubtypes)
            EXPECT_EQ(game::getSpriteById(cActor::getSubtypeParam(subtype, 2), cActor::getSubtypeParam(subtype, 3)), shown)
                << "special item " << subtype << " drawn otherwise than on the row";
        for (const std::string& v : d.violations()) ADD_FAILURE() << v;
    }
}

// The stage with the counted collectibles: each one the hero stands on is
// one more on the special row, up to the five it places, and the tally's
// special line gives 50 points each.
TEST(ResultsRows, EachSpecialItemTakenCountsOnTheSpecialRow) {
    stepdriver::StepDriver d;
    stepdriver::Options o;
    o.level = "stage:3";
    o.seed = 4;
    o.newGame = true;
    std::string error;
    ASSERT_TRUE(d.load(o, error)) << error;
    for (int i = 0; i < 4; ++i) d.step();
    const std::vector<Special> specials = placedSpecials();
    ASSERT_EQ(specials.size(), 5u) << "the stage's special items";
    EXPECT_EQ(game::specialItemCount(), 0);
    int taken = 0;
    for (const Special& s : specials) {
        cActor* hero = game::cg().hero;
        ASSERT_NE(hero, nullptr);
        cActor::moveTo(hero, s.x << 8, (s.y - 1) << 8);
        for (int i = 0; i < 150 && game::specialItemCount() == taken; ++i) d.step();
        ++taken;
        EXPECT_EQ(game::specialItemCount(), taken) << "the special item at x " << s.x;
    }
    EXPECT_EQ(game::computeLevelScore(), game::cg().levelStats->data()[5]);
    EXPECT_EQ(game::cg().levelStats->data()[2], 5 * 50) << "the special line's points";
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// A stage started as the game starts a new one (seed 4), a few steps into
// play; the stage's placed special items.
std::vector<Special> startStage(stepdriver::StepDriver& d, const char* stage, bool newGame) {
    stepdriver::Options o;
    o.level = stage;
    o.seed = 4;
    o.newGame = newGame;
    std::string error;
    EXPECT_TRUE(d.load(o, error)) << error;
    for (int i = 0; i < 4; ++i) d.step();
    return placedSpecials();
}

// The hero put where special item s lies; steps until the reward overlay
// counts it as the n-th (once its burst has played) and, with runOut, until
// the overlay has run out.
void takeSpecial(stepdriver::StepDriver& d, const Special& s, int n, bool runOut) {
    ASSERT_NE(game::cg().hero, nullptr);
    cActor::moveTo(game::cg().hero, s.x << 8, (s.y - 1) << 8);
    for (int i = 0; i < 300 && game::ca().type2QueueCount < n; ++i) d.step();
    for (int i = 0; runOut && i < 200 && game::ca().type2Countdown > 0; ++i) d.step();
    EXPECT_EQ(game::specialItemCount(), n) << "the special row, the special item at x " << s.x;
    EXPECT_EQ(game::ca().type2QueueCount, n) << "the overlay's count, the special item at x " << s.x;
}

// The reward overlay counts the five special items of the stage being
// played: the fifth taken gives a life, and the next stage's first is the
// first of five again (the count used to run on from stage to stage, so
// from the sixth of the game on every special item drew the life caption
// and gave a life, and past eight each was logged as dropped). The hero is
// put where each item lies: one that comes into view under him is taken
// as it lands, and counts as one taken where it lay (it used to count on
// the special row only, and fell on for good). Stage 1 places four (its
// crate hides the fifth).
TEST(ResultsRows, TheRewardOverlayCountsEachStagesFiveAfresh) {
    stepdriver::StepDriver d;
    for (const char* stage : {"stage:0", "stage:1"}) {
        SCOPED_TRACE(stage);
        const std::vector<Special> specials = startStage(d, stage, std::string(stage) == "stage:0");
        ASSERT_EQ(specials.size(), std::string(stage) == "stage:1" ? 4u : 5u);
        EXPECT_EQ(game::ca().type2QueueCount, 0) << "the overlay's count as the stage starts";
        int taken = 0;
        for (const Special& s : specials) {
            const jint lives = game::getVariable(5);
            // Its burst played, the overlay shows the count, and runs out.
            takeSpecial(d, s, ++taken, true);
            EXPECT_EQ(game::getVariable(5), lives + (taken == 5 ? 1 : 0))
                << "lives after special item " << taken << " of 5";
        }
    }
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// A life lost keeps what the stage has counted: the special row keeps its
// count and the items taken stay taken, and so the overlay's count goes on
// from where it was; the fifth of the stage still gives its life.
TEST(ResultsRows, ALifeLostKeepsTheRewardOverlaysCountWithTheSpecialRows) {
    stepdriver::StepDriver d;
    const std::vector<Special> specials = startStage(d, "stage:0", true);
    ASSERT_EQ(specials.size(), 5u);
    int taken = 0;
    for (const Special& s : specials) {
        if (taken == 2) {
            game::applyHeroDamage(1000, 53);
            bool died = false;
            for (int i = 0; i < 600 && !(died && game::cg().gameState == 14 && game::cg().hero); ++i) {
                d.step();
                died = died || game::cg().gameState == 22;
            }
            ASSERT_TRUE(died && game::cg().gameState == 14) << "play did not resume after the lost life";
            EXPECT_EQ(game::specialItemCount(), 2) << "the special row after the lost life";
            EXPECT_EQ(game::ca().type2QueueCount, 2) << "the overlay's count after the lost life";
        }
        const jint lives = game::getVariable(5);
        takeSpecial(d, s, ++taken, true);
        EXPECT_EQ(game::getVariable(5), lives + (taken == 5 ? 1 : 0)) << "lives after special item " << taken;
    }
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// A stage ended while the fifth special item's caption is on show still
// gives its life, once, with the stage (the overlay counts down only in
// play, and the next stage counts afresh and reads the lives back from the
// stage's saved result).
TEST(ResultsRows, TheFifthsLifeComesWithTheStageThatEndsWhileItsCaptionShows) {
    stepdriver::StepDriver d;
    const std::vector<Special> specials = startStage(d, "stage:0", true);
    ASSERT_EQ(specials.size(), 5u);
    const jint lives = game::getVariable(5);
    int taken = 0;
    for (const Special& s : specials) ASSERT_NO_FATAL_FAILURE(takeSpecial(d, s, ++taken, false));
    ASSERT_GT(game::ca().type2Countdown, 30) << "the fifth's caption has just come up";
    EXPECT_EQ(game::getVariable(5), lives);
    // Into the exit zone (x 3960-4140 on the floor).
    cActor::moveTo(game::cg().hero, 4050 << 8, 647 << 8);
    jint onShow = 0;  // the countdown as the stage's last step of play began
    for (int i = 0; i < 300 && !game::cg().levelFinished; ++i) {
        onShow = game::ca().type2Countdown;
        d.step();
    }
    ASSERT_TRUE(game::cg().levelFinished) << "the stage did not end";
    ASSERT_GT(onShow, 1) << "the caption had run out before the stage ended";
    EXPECT_EQ(game::getVariable(5), lives + 1) << "the fifth's life";
    EXPECT_EQ(game::ca().type2Countdown, 0);
    for (int i = 0; i < 60; ++i) d.step();
    EXPECT_EQ(game::getVariable(5), lives + 1) << "the life given twice";
}

uint16_t rgb565(uint32_t rgb) {
    return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}

// Pixels of colour rgb in the view's box [x0, x1) x [y0, y1).
int pixelsOf(const std::vector<uint16_t>& screen, uint32_t rgb, int x0, int y0, int x1, int y1) {
    const uint16_t c = rgb565(rgb);
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += screen[static_cast<size_t>(x) * 480 + static_cast<size_t>(479 - y)] == c;
    return n;
}

// The whole program booted in `folder` (under the working folder, seed 6)
// and the load request's stage `stage` (stage 2 is request 1) started from
// the menus on NORMAL, a second into play.
void playStage(gamedriver::GameDriver& d, const std::string& folder, int stage) {
    gamedriver::Options o;
    o.folder = std::filesystem::current_path().string() + "/" + folder;
    o.seed = 6;
    std::string error;
    ASSERT_TRUE(d.boot(o, error)) << error;
    ASSERT_TRUE(d.enterStage(stage, 2)) << "stage request " << stage;
    for (int i = 0; i < 60; ++i) d.step();
    ASSERT_EQ(d.gameState(), 14);
}

// Stage 2 played by the whole program: the hero takes the special items
// the stage places and shakes the sack empty, then walks out through the
// stage's end. The results count what he took, of the totals the stage
// holds (the crate left whole: its coin, its secret and its special item
// untaken), and each row's icon is drawn as what it counts is: the item
// row a gold coin (the sack's coins), the special row a blue gem.
TEST(ResultsRows, StageTwosResultsCountWhatThePlayerTookDrawnAsItWas) {
    constexpr uint32_t kCoinGold = 0xF0C030, kGemBlue = 0x3080E0, kChestWood = 0x9A5A28;
    constexpr int32_t kRight = -4, kReturn = -5, kFire = -5;
    constexpr jint kFloorY = 432, kShaking = 22, kLevelEnd = 21, kResults = 30;
    const kit::DemoStage* stage = nullptr;
    for (const kit::DemoStage& s : kit::demoStages())
        if (s.stage == 1) stage = &s;
    ASSERT_NE(stage, nullptr);
    gamedriver::GameDriver d;
    ASSERT_NO_FATAL_FAILURE(playStage(d, "results-stage2", 1));
    auto hero = [] { return game::cg().hero; };
    const std::vector<Special> specials = placedSpecials();
    ASSERT_EQ(specials.size(), 4u) << "the stage's placed special items (the crate hides the fifth)";
    int taken = 0;
    for (const Special& s : specials) {
        cActor::moveTo(hero(), s.x << 8, (s.y - 1) << 8);
        for (int i = 0; i < 150 && game::specialItemCount() == taken; ++i) d.step();
        ASSERT_EQ(game::specialItemCount(), ++taken) << "the special item at x " << s.x << " not taken";
    }
    // The sack: the hero walks into it and shakes it with the action key
    // until it is empty.
    const jint sackX = (42 + 100) * 36 + 18;
    cActor::moveTo(hero(), (sackX - 120) << 8, kFloorY << 8);
    game::world::setCameraCentre(sackX - 120, kFloorY - 100);
    d.keyDown(kRight);
    for (int i = 0; i < 120 && game::ca().heroState != kShaking; ++i) d.step();
    d.keyUp(kRight);
    ASSERT_EQ(game::ca().heroState, kShaking) << "the hero never took hold of the sack";
    for (int shake = 0; shake < 3; ++shake) {
        d.keyDown(kReturn);
        d.step();
        d.keyUp(kReturn);
        for (int i = 0; i < 10; ++i) d.step();
    }
    for (int i = 0; i < 60 && game::ca().heroState == kShaking; ++i) d.step();
    const jint* stats = game::cg().levelStats->data();
    EXPECT_EQ(stats[7], 6) << "the sack's coins on the item row";
    EXPECT_EQ(stats[8], 0) << "the secret row";
    EXPECT_EQ(game::specialItemCount(), 4) << "the special row";
    // Out through the stage's end.
    cActor::moveTo(hero(), stage->endX << 8, stage->endY << 8);
    ASSERT_TRUE(d.stepUntil(kLevelEnd, 300)) << "the stage did not end";
    ASSERT_TRUE(d.pressUntil(kFire, kResults, 3000)) << "no results";
    for (int i = 0; i < 8; ++i) d.step();
    ASSERT_EQ(d.gameState(), kResults);
    EXPECT_EQ(game::cg().itemsTotal, 7);
    EXPECT_EQ(game::cg().secretsTotal, 1);
    EXPECT_EQ(game::cg().levelStats->data()[7], 6);
    EXPECT_EQ(game::specialItemCount(), 4);
    // The rows' icons, around x 185 beside each row's line (rows 60 apart
    // from y 45, the icon at the middle of the line's text).
    const std::vector<uint16_t>& screen = d.screen();
    auto row = [](int k) { return 45 + 60 * k; };
    EXPECT_GT(pixelsOf(screen, kCoinGold, 160, row(0) + 10, 210, row(0) + 60), 100) << "the item row's coin";
    EXPECT_EQ(pixelsOf(screen, kGemBlue, 160, row(0) + 10, 210, row(0) + 60), 0) << "a gem on the item row";
    EXPECT_GT(pixelsOf(screen, kChestWood, 160, row(1) + 10, 210, row(1) + 60), 100) << "the secret row's chest";
    EXPECT_GT(pixelsOf(screen, kGemBlue, 160, row(2) + 10, 210, row(2) + 60), 60) << "the special row's gem";
    EXPECT_EQ(pixelsOf(screen, kCoinGold, 160, row(2) + 10, 210, row(2) + 60), 0) << "a coin on the special row";
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// Stage 2 played by the whole program: a special item taken brings up the
// reward overlay at the view's top right, its count ("1/5") centred on x
// 640 less half the width of the icon's frame 0, 115 px below that
// frame's bottom edge, and the icon of the count above it, drawn as the
// special items are: a blue gem, not the secrets' chest (the taken item is
// removed, its sprite let go, as the count comes up: the count stood there
// without an icon).
TEST(ResultsRows, TheRewardOverlayDrawsTheCountUnderTheSpecialItemsGem) {
    constexpr uint32_t kGemBlue = 0x3080E0, kGemLit = 0x80C0FF, kChestWood = 0x9A5A28;
    gamedriver::GameDriver d;
    ASSERT_NO_FATAL_FAILURE(playStage(d, "results-overlay", 1));
    const std::vector<Special> specials = placedSpecials();
    ASSERT_FALSE(specials.empty());
    cActor::moveTo(game::cg().hero, specials[0].x << 8, (specials[0].y - 1) << 8);
    for (int i = 0; i < 300 && game::ca().type2QueueCount < 1; ++i) d.step();
    ASSERT_EQ(game::ca().type2QueueCount, 1) << "the special item's count never came up";
    d.step();
    ASSERT_GT(game::ca().type2Countdown, 1) << "the count is on show";
    const std::vector<uint16_t> shown = d.screen();
    // The same step painted again with the overlay put away.
    game::ca().type2Countdown = 0;
    d.repaint();
    const std::vector<uint16_t>& plain = d.screen();
    // The icon: over the count, around x 626 (frame 0 is 28 px wide),
    // standing on y 95.
    const int gem = pixelsOf(shown, kGemBlue, 600, 60, 652, 100) + pixelsOf(shown, kGemLit, 600, 60, 652, 100);
    EXPECT_GT(gem, 60) << "no gem beside the count";
    EXPECT_EQ(pixelsOf(shown, kChestWood, 580, 40, 680, 125), 0) << "the count drawn with the secrets' chest";
    EXPECT_EQ(pixelsOf(plain, kGemBlue, 600, 60, 652, 100), 0) << "a gem there without the overlay";
    // The text: what the overlay adds below the icon.
    int changed = 0, top = 480, sumX = 0;
    for (int y = 100; y < 200; ++y)
        for (int x = 560; x < 700; ++x) {
            const size_t at = static_cast<size_t>(x) * 480 + static_cast<size_t>(479 - y);
            if (shown[at] == plain[at]) continue;
            ++changed;
            top = std::min(top, y);
            sumX += x;
        }
    ASSERT_GT(changed, 40) << "no count text under the icon";
    // Where the overlay puts it: frame 0 of the special items' sprite as
    // the game measures it gives x = 640 - w / 2 and the text's top y =
    // h - |top| + 115 (its glyphs start a few pixels lower).
    BSprite* sprite = game::specialItemSprite();
    ASSERT_NE(sprite, nullptr);
    game::getFrameRect(sprite, 0);
    const jint* rect = game::cg().frameRect->data();
    const int x = 640 - rect[2] / 2, textY = rect[3] - std::abs(rect[1]) + 115;
    EXPECT_NEAR(sumX / changed, x, 8) << "the count is not centred on the icon's x";
    EXPECT_GE(top, textY) << "the count starts above its place";
    EXPECT_LE(top, textY + 8) << "the count starts below its place";
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// Every stage's sacks (type-45 things whose contents the item row's total
// counts): the hero, played by the whole program, walks into each one and
// shakes it with the action key until it is empty, and the row counts all
// it held. A thing whose coins the total counted but that gave none had the
// row promise coins the stage never let him take.
TEST(ResultsRows, EverySackGivesTheCoinsItsRowCounts) {
    constexpr int32_t kRight = -4, kReturn = -5;
    constexpr jint kShaking = 22;
    for (int stage = 0; stage <= 10; ++stage) {
        gamedriver::GameDriver d;
        ASSERT_NO_FATAL_FAILURE(playStage(d, "results-sacks-" + std::to_string(stage), stage));
        struct Sack {
            jint x, y, coins;
        };
        std::vector<Sack> sacks;
        ShortArray* starts = game::cg().recordStarts;
        ShortArray* values = game::cg().recordValues;
        for (jint k = 0; starts && values && k + 1 < starts->length(); ++k) {
            const jint s0 = starts->data()[k], e = starts->data()[k + 1];
            if (e - s0 > 8 && typeOf(values->data()[s0]) == 45 && values->data()[s0 + 8] > 0)
                sacks.push_back({values->data()[s0 + 2], values->data()[s0 + 3], values->data()[s0 + 8]});
        }
        for (const Sack& sack : sacks) {
            SCOPED_TRACE("stage " + std::to_string(stage) + ", the sack at x " + std::to_string(sack.x));
            const jint before = game::cg().levelStats->data()[7];
            cActor::moveTo(game::cg().hero, (sack.x - 120) << 8, sack.y << 8);
            game::world::setCameraCentre(sack.x - 120, sack.y - 100);
            d.keyDown(kRight);
            for (int i = 0; i < 120 && game::ca().heroState != kShaking; ++i) d.step();
            d.keyUp(kRight);
            EXPECT_EQ(game::ca().heroState, kShaking) << "the hero never took hold of it";
            for (int shake = 0; shake < 3 * sack.coins && game::ca().heroState == kShaking; ++shake) {
                d.keyDown(kReturn);
                d.step();
                d.keyUp(kReturn);
                for (int i = 0; i < 10; ++i) d.step();
            }
            for (int i = 0; i < 60 && game::ca().heroState == kShaking; ++i) d.step();
            EXPECT_EQ(game::cg().levelStats->data()[7] - before, sack.coins) << "the coins it gave";
        }
        for (const std::string& v : d.violations()) ADD_FAILURE() << v;
    }
}

// The stages of two arenas, played through by the screen-only player. At
// every step the target the gauge and the pointer follow is an actor of
// the pool's live part (a removed one stays in the pool for reuse, and a
// target left on it followed the next actor put there), and while it lies
// beyond the view, where the pointer points at it, it is drawn: the first
// boss, beaten and hidden, is no longer pointed at as the hero walks on.
TEST(ResultsRows, ThePointerLeadsOnlyToABossInPlay) {
    for (int stage : {6, 8, 9, 10}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        int dangling = 0, hidden = 0;
        const e2e::PlayResult r = e2e::playStageWith(stage, 3, 12000, e2e::screenOnlyPlayer(stage, 3), [&](int) {
            const cActor* t = game::cg().targetActor;
            if (!t || game::cg().gameState != 14) return;
            const jint slot = t->poolSlot;
            if (slot < 0 || slot >= game::cg().actorCount ||
                game::cg().actorPool->data()[slot] != reinterpret_cast<const Object*>(t)) {
                ++dangling;
                return;
            }
            const jint dx = t->posX - game::world::getLayerX(-1), dy = t->posY - game::world::getLayerY(-1);
            const bool beyond = dx < -400 || dx > 400 || dy < -240 || dy > 240;
            if (beyond && !(t->flags & 0x80)) ++hidden;
        });
        EXPECT_TRUE(r.finished) << r.stuckOn;
        EXPECT_EQ(dangling, 0) << "steps whose target had left the pool";
        EXPECT_EQ(hidden, 0) << "steps the pointer pointed at an actor not drawn";
        for (const std::string& v : r.violations) ADD_FAILURE() << v;
    }
}

}  // namespace

}  // namespace results_test
