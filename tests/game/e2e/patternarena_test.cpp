// The pattern boss's arena, the first of stage 7 (stage:6), played through
// the run loop's own pass, headless: the hero turns and walks either way
// on the arena's platform, by keys and by the on-screen pad; wherever the
// boss and the figure she summons come to rest, what they stand on is
// drawn (the platform's planks, or the planks of her perch high in the
// view), and the hero's highest jump from the platform stays short of the
// perch; her long wait on the perch shows a pose of her own, she is never
// drawn lying open, nor held down low past a reaction, while no blow can
// hurt her, each dash across the arena is signed by a pose held long
// enough to jump clear of it, the figure she waits on after her throw is
// seen clear of the controls and the HUD, standing still in one drawing,
// and a strike from beside it frees her, and her second figure leaves
// once she is beaten; the planks of her perch are drawn clear of the gauge and
// portrait the game paints at the view's upper left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "game/flow/screens/flowseams.h"
#include "game/flow/variables.h"
#include "game/world/map.h"
#include "game/behaviour/bosses.h"
#include "tests/game/e2e/bot.h"
#include "tests/game/e2e/controlscover.h"
#include "tests/game/e2e/screenview.h"
#include "tests/support/stepdriver.h"
#include "game/world/camera.h"
#include "tools/kit/demo_art.h"
#include "tools/kit/demo_bosses.h"
#include "tools/kit/sprite.h"

namespace patternarena_test {

namespace {

constexpr int32_t kLeftKey = -3, kRightKey = -4, kJumpKey = '2';
// The pad's left and right cells (zones 3 and 4 of the in-game controls).
constexpr jint kPadLeft = 3, kPadRight = 4;
// Collision class of planks: they hold what comes down on them.
constexpr jint kPlank = 22;

cActor* activeOfType(jint type) {
    for (jint k = 0; k < game::cg().activeActorCount; ++k)
        if (cActor* a = game::activeActor(k); a && a->type == type) return a;
    return nullptr;
}

cActor* hero() { return game::cg().hero; }

jint boxAt(cActor* a, int i) { return a->box->data()[i]; }

bool load(stepdriver::StepDriver& drv, uint32_t seed) {
    stepdriver::Options o;
    o.level = "stage:6";
    o.seed = seed;
    o.newGame = true;
    std::string error;
    EXPECT_TRUE(drv.load(o, error)) << error;
    return error.empty();
}

// From the stage's start: right to x 330, then a jump straight up through
// the platform, which he comes down on. True when he stands on it.
bool ontoThePlatform(stepdriver::StepDriver& drv) {
    drv.keyDown(kRightKey);
    for (int i = 0; i < 300 && hero()->posX < 330; ++i) drv.step();
    drv.keyUp(kRightKey);
    for (int i = 0; i < 4; ++i) drv.step();
    drv.keyDown(kJumpKey);
    drv.step();
    drv.step();
    drv.keyUp(kJumpKey);
    cActor* p = activeOfType(8);
    if (!p) return false;
    for (int i = 0; i < 40; ++i) {
        drv.step();
        if (i > 4 && hero()->posY == boxAt(p, 1) && game::ca().heroState == 0) return true;
    }
    return false;
}

struct Press {
    const char* name;
    bool pad;
    bool left;
};

void press(stepdriver::StepDriver& drv, const Press& p, bool down) {
    if (!p.pad) {
        if (down) drv.keyDown(p.left ? kLeftKey : kRightKey);
        else drv.keyUp(p.left ? kLeftKey : kRightKey);
        return;
    }
    IntArray* z = game::padZone(p.left ? kPadLeft : kPadRight);
    ASSERT_NE(z, nullptr);
    const int32_t x = z->data()[0] + z->data()[2] / 2, y = z->data()[1] + z->data()[3] / 2;
    if (down) drv.touchDown(x, y);
    else drv.touchUp(x, y);
}

class OnThePlatform : public testing::TestWithParam<Press> {};

// Standing still on the platform facing away, the hero held toward the
// other side turns and walks there, whichever side and whatever the input.
TEST_P(OnThePlatform, TheHeroTurnsAndWalksWhereHeIsSent) {
    const Press p = GetParam();
    stepdriver::StepDriver drv;
    ASSERT_TRUE(load(drv, 1));
    ASSERT_TRUE(ontoThePlatform(drv)) << "the hero is not on the platform; at (" << hero()->posX << ", "
                                      << hero()->posY << ")";
    // Facing away: a short step the other way, then standing still.
    const Press away{p.name, false, !p.left};
    press(drv, away, true);
    for (int i = 0; i < 2; ++i) drv.step();
    press(drv, away, false);
    for (int i = 0; i < 8; ++i) drv.step();
    ASSERT_EQ(game::ca().heroState, 0) << "the hero does not stand";
    ASSERT_EQ(hero()->facing, p.left ? 0 : 1) << "the hero does not face away";
    const jint from = hero()->posX;
    press(drv, p, true);
    for (int i = 0; i < 12; ++i) drv.step();
    const jint moved = hero()->posX - from;
    press(drv, p, false);
    drv.step();
    EXPECT_EQ(hero()->facing, p.left ? 1 : 0) << "the hero did not turn";
    EXPECT_GE(p.left ? -moved : moved, 100) << "the hero walked " << moved << " px in 12 steps";
    for (const std::string& v : drv.violations()) ADD_FAILURE() << v;
}

INSTANTIATE_TEST_SUITE_P(Inputs, OnThePlatform,
                         testing::Values(Press{"KeyLeft", false, true}, Press{"KeyRight", false, false},
                                         Press{"PadLeft", true, true}, Press{"PadRight", true, false}),
                         [](const testing::TestParamInfo<Press>& info) { return std::string(info.param.name); });

// What a figure's feet rest on, as the screen shows it: the platform's
// drawing (its top, within its drawn ends) or a drawn plank's top.
std::string restsOn(const e2e::ScreenView& v, cActor* platform, jint x, jint y) {
    if (platform) {
        for (const e2e::Drawn& d : v.actors) {
            if (d.id != static_cast<uint32_t>(platform->uniqueId)) continue;
            if (y == d.drawn.top && x >= d.drawn.left && x < d.drawn.right) return "the platform";
        }
    }
    ShortArray* painted = game::world::layerCells(2);
    const jint c = x / e2e::kCellSize, r = y / e2e::kCellSize;
    if (y % e2e::kCellSize == 0 && painted && (game::world::collisionCell(c, r) & 0x1FFF) == kPlank &&
        painted->data()[r * game::cg().collisionWidth + c] >= 0)
        return "a plank";
    return {};
}

// The screen-only player's fight against the pattern boss: every place the
// boss (102) or her second figure (103) comes to rest above the floor is
// drawn ground, the platform or the perch's planks, and so is every place
// the hero stands still on the platform's height.
TEST(PatternArena, WhereverTheBossAndHerFiguresRestTheGroundIsDrawn) {
    constexpr int kRest = 4;
    constexpr jint kFloor = 432;
    struct Rest {
        jint x = 0, y = 0;
        int steps = 0;
    };
    std::map<jint, Rest> rest;
    std::map<std::string, std::string> nothing;
    int perched = 0, onPlatform = 0;
    const e2e::PlayResult r = e2e::playStageWith(6, 1, 12000, e2e::screenOnlyPlayer(6, 1), [&](int step) {
        cActor* p = activeOfType(8);
        if (!p || game::cg().gameState != 14 || !hero()) return;
        const e2e::ScreenView v = e2e::captureScreen(step);
        for (jint k = -1; k < game::cg().activeActorCount; ++k) {
            cActor* a = k < 0 ? hero() : game::activeActor(k);
            if (!a || !(a->flags & 0x80) || (a != hero() && a->type != 102 && a->type != 103)) continue;
            Rest& s = rest[a == hero() ? -1 : a->uniqueId];
            s.steps = s.x == a->posX && s.y == a->posY ? s.steps + 1 : 0;
            s.x = a->posX;
            s.y = a->posY;
            if (s.steps != kRest || a->posY >= kFloor) continue;
            if (a == hero() && a->posY != boxAt(p, 1)) continue;
            const std::string on = restsOn(v, p, a->posX, a->posY);
            if (on == "a plank") ++perched;
            if (on == "the platform" && a != hero()) ++onPlatform;
            const std::string who = a == hero() ? "the hero" : "the type-" + std::to_string(a->type) + " figure";
            if (on.empty())
                nothing.emplace(who, "(" + std::to_string(a->posX) + ", " + std::to_string(a->posY) + ") at step " +
                                         std::to_string(step));
        }
    });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    EXPECT_GT(perched, 0) << "the boss never rested on her perch";
    EXPECT_GT(onPlatform, 0) << "the boss never rested on the platform";
    for (const auto& [who, where] : nothing) ADD_FAILURE() << who << " rests on nothing drawn at " << where;
}

// The perch is the boss's alone: the hero's highest jump from the
// platform (the jump key held to its end) turns short of the perch's
// planks and comes down on the platform again.
TEST(PatternArena, TheHerosHighestJumpFromThePlatformStaysUnderThePerch) {
    stepdriver::StepDriver drv;
    ASSERT_TRUE(load(drv, 1));
    ASSERT_TRUE(ontoThePlatform(drv)) << "the hero is not on the platform";
    cActor* p = activeOfType(8);
    ASSERT_NE(p, nullptr);
    const jint top = boxAt(p, 1), perch = kit::kPatternPerchRow * e2e::kCellSize;
    jint highest = hero()->posY;
    drv.keyDown(kJumpKey);
    for (int i = 0; i < 40; ++i) {
        drv.step();
        if (i == 14) drv.keyUp(kJumpKey);
        highest = std::min(highest, hero()->posY);
    }
    EXPECT_LT(highest, top - 90) << "the held jump was not the highest";
    EXPECT_GT(highest, perch) << "the hero's feet rose to the perch";
    EXPECT_EQ(hero()->posY, top) << "the hero did not come down on the platform";
    for (const std::string& v : drv.violations()) ADD_FAILURE() << v;
}

// Her long wait on the perch (more than six seconds, out of the hero's
// reach) reads as a wait: every drawing she shows there, resting on the
// perch's planks, is a drawing of her own, not the plain stand she shows
// before the fight.
TEST(PatternArena, OnHerPerchTheBossWaitsInAPoseOfHerOwn) {
    constexpr int kLongRest = 40;
    const jint perch = kit::kPatternPerchRow * e2e::kCellSize;
    int standImage = -1, rested = 0, waited = 0, plain = 0;
    jint lastX = -1, lastY = -1;
    const e2e::PlayResult r = e2e::playStageWith(6, 1, 12000, e2e::screenOnlyPlayer(6, 1), [&](int step) {
        cActor* boss = activeOfType(102);
        if (!boss || game::cg().gameState != 14) return;
        const e2e::ScreenView v = e2e::captureScreen(step);
        const e2e::Drawn* her = nullptr;
        for (const e2e::Drawn& d : v.actors)
            if (d.id == static_cast<uint32_t>(boss->uniqueId)) her = &d;
        if (!her) return;
        if (standImage < 0) standImage = her->image;  // before the fight
        const bool still = boss->posX == lastX && boss->posY == lastY;
        lastX = boss->posX;
        lastY = boss->posY;
        if (boss->posY != perch || !still) {
            rested = 0;
            return;
        }
        if (++rested < kLongRest) return;
        ++waited;
        if (her->image == standImage) ++plain;
    });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    EXPECT_GE(standImage, 0) << "the boss was never drawn";
    EXPECT_GT(waited, 0) << "the boss never waited long on her perch";
    EXPECT_EQ(plain, 0) << "on " << plain << " steps of a long wait on her perch she shows her plain stand";
}

// Once the boss is beaten, the figure she summoned leaves the view with
// her: a reaction time after her last hit point is gone, no type-103
// figure is drawn any more, to the end of the stage.
TEST(PatternArena, HerSecondFigureLeavesOnceSheIsBeaten) {
    int summoned = 0, beatenAt = -1, lingering = 0;
    std::string where;
    const e2e::PlayResult r = e2e::playStageWith(6, 1, 12000, e2e::screenOnlyPlayer(6, 1), [&](int step) {
        if (game::cg().gameState != 14) return;
        cActor* boss = activeOfType(102);
        if (boss && boss->parts && boss->parts->length() > 2 && boss->parts->data()[2] < 1 && beatenAt < 0)
            beatenAt = step;
        cActor* figure = activeOfType(103);
        if (!figure || !(figure->flags & 0x80)) return;
        if (beatenAt < 0) {
            summoned = 1;
            return;
        }
        if (step < beatenAt + e2e::kReactionSteps) return;
        const e2e::ScreenView v = e2e::captureScreen(step);
        for (const e2e::Drawn& d : v.actors)
            if (d.id == static_cast<uint32_t>(figure->uniqueId)) {
                if (!lingering++)
                    where = "(" + std::to_string(figure->posX) + ", " + std::to_string(figure->posY) + ") at step " +
                            std::to_string(step);
            }
    });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    EXPECT_EQ(summoned, 1) << "the boss never summoned her second figure";
    EXPECT_GE(beatenAt, 0) << "the boss was never beaten";
    EXPECT_EQ(lingering, 0) << "her second figure is still drawn on " << lingering << " steps after she is beaten, from "
                            << where;
}

// The extent of what an actor's own paint covers, in view pixels: its
// width and its height.
std::pair<int, int> paintedExtent(cActor* a) {
    const std::vector<uint16_t> own = e2e::ViewCover::actorAlone(a);
    int l = 800, t = 480, r = -1, b = -1;
    for (size_t i = 0; i < own.size(); ++i) {
        if (own[i] == e2e::ViewCover::kBlank) continue;
        const int vx = static_cast<int>(i / 480), vy = 479 - static_cast<int>(i % 480);
        l = std::min(l, vx), r = std::max(r, vx), t = std::min(t, vy), b = std::max(b, vy);
    }
    return r < 0 ? std::pair{0, 0} : std::pair{r - l + 1, b - t + 1};
}

// Knocked down after a blow in her wait, she takes no hits for seconds:
// never drawn lying there (a figure down and open, as she lies beaten), but
// as tall as she is wide, guarding, on every step of it.
TEST(PatternArena, KnockedDownAndOutOfReachOfBlowsSheIsNeverDrawnLyingOpen) {
    constexpr int kLong = 16;
    constexpr jint kFloor = 432;
    int shielded = 0, down = 0, lying = 0;
    std::string seen;
    const e2e::PlayResult r = e2e::playStageWith(6, 1, 12000, e2e::screenOnlyPlayer(6, 1), [&](int step) {
        cActor* boss = activeOfType(102);
        if (!boss || game::cg().gameState != 14) return;
        // Down on the platform and shielded from the hero's blows.
        if (!game::ca().bossShielded || boss->posY >= kFloor || boss->posY < kFloor - e2e::kCellSize ||
            !boss->parts || boss->parts->length() < 3 || boss->parts->data()[2] < 1) {
            shielded = 0;
            return;
        }
        if (++shielded < kLong) return;
        ++down;
        const auto [w, h] = paintedExtent(boss);
        if (w > h && !lying++) seen = std::to_string(w) + " x " + std::to_string(h) + " px at step " + std::to_string(step);
    });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    EXPECT_GT(down, 0) << "she was never down out of reach of blows for long";
    EXPECT_EQ(lying, 0) << "she lay drawn flat on " << lying << " of " << down
                        << " steps of a knockdown in which no blow hurts her (" << seen << ")";
}

// Whenever she is seen down low at rest (one drawing under seven eighths
// of her standing height, not moving) for longer than a reaction, a blow
// would hurt her: a player who reads a figure on its knees as open and
// strikes is never met by a guard the drawing does not show (as after a
// hit in her wait, when she takes none for seconds). Her hurt rule: her
// taunts (code 3), her panting (10, 23), her waits on the platform (17,
// and 14 while she waits it out).
TEST(PatternArena, DrawnDownLowForLongerThanAReactionABlowWouldHurtHer) {
    int standHeight = 0, low = 0, seenLow = 0, guarded = 0;
    jint lastX = -1, lastY = -1;
    int lastImage = -1;
    std::string seen;
    const e2e::PlayResult r = e2e::playStageWith(6, 1, 12000, e2e::screenOnlyPlayer(6, 1), [&](int step) {
        cActor* boss = activeOfType(102);
        if (!boss || game::cg().gameState != 14 || !boss->parts || boss->parts->length() < 3 ||
            boss->parts->data()[2] < 1) {
            low = 0;
            return;
        }
        const e2e::ScreenView v = e2e::captureScreen(step);
        int image = -1;
        for (const e2e::Drawn& d : v.actors)
            if (d.id == static_cast<uint32_t>(boss->uniqueId)) image = d.image;
        if (image < 0) return;
        const int h = paintedExtent(boss).second;
        if (standHeight == 0) standHeight = h;  // before the fight, standing
        const bool still = boss->posX == lastX && boss->posY == lastY && image == lastImage;
        lastX = boss->posX;
        lastY = boss->posY;
        lastImage = image;
        if (!still || 8 * h >= 7 * standHeight) {
            low = 0;
            return;
        }
        if (++low <= e2e::kReactionSteps) return;
        ++seenLow;
        const jint code = game::behaviour::mordleCode(game::ca().bossStep);
        const bool hurts = code == 3 || code == 10 || code == 17 || code == 23 || (code == 14 && boss->aiState == 4);
        if (!hurts && !guarded++)
            seen = std::to_string(h) + " px tall (standing " + std::to_string(standHeight) + ") at step " +
                   std::to_string(step) + ", code " + std::to_string(code) + ", state " + std::to_string(boss->aiState);
    });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    EXPECT_GT(standHeight, 0) << "the boss was never drawn";
    EXPECT_EQ(guarded, 0) << "on " << guarded << " of " << seenLow
                          << " steps she was seen down low past a reaction, no blow could hurt her (" << seen << ")";
}

// Her dashes across the arena (ten steps end to end, knocking down the hero
// they meet) are signed before they come: standing still, she shows one
// drawing for long enough that a hero who sees it a reaction later still
// rises clear of her head (six steps of a jump) before she moves, and that
// drawing shows nowhere but before a dash.
TEST(PatternArena, BeforeEachDashSheStandsSetToSprintLongEnoughToJumpClear) {
    constexpr int kDashStep = 30;  // px a step: her walks make 10, her leaps 4
    constexpr int kRise = 6;
    struct Seen {
        int step, image;
        jint x, y;
    };
    std::vector<Seen> seen;
    const e2e::PlayResult r = e2e::playStageWith(6, 1, 12000, e2e::screenOnlyPlayer(6, 1), [&](int step) {
        cActor* boss = activeOfType(102);
        if (!boss || game::cg().gameState != 14 || !boss->parts || boss->parts->length() < 3 ||
            boss->parts->data()[2] < 1)
            return;
        const e2e::ScreenView v = e2e::captureScreen(step);
        for (const e2e::Drawn& d : v.actors)
            if (d.id == static_cast<uint32_t>(boss->uniqueId)) seen.push_back({step, d.image, boss->posX, boss->posY});
    });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    // The dashes' first steps, and for each the drawing she held still
    // before it (past the dash's own drawing) and for how long.
    std::set<int> signs;
    std::vector<std::pair<size_t, int>> dashes;  // (index of the last still step, its sign's length)
    for (size_t i = 1; i < seen.size(); ++i) {
        const Seen &a = seen[i - 1], &b = seen[i];
        if (b.step != a.step + 1 || b.y != a.y || std::abs(b.x - a.x) < kDashStep) continue;
        if (i >= 2 && std::abs(a.x - seen[i - 2].x) >= kDashStep) continue;  // not its first step
        size_t k = i - 1;
        while (k > 0 && seen[k].image == b.image && seen[k].x == a.x && seen[k].y == a.y) --k;
        const int sign = seen[k].image;
        int held = 0;
        while (seen[k].image == sign && seen[k].x == a.x && seen[k].y == a.y) {
            ++held;
            if (k == 0) break;
            --k;
        }
        signs.insert(sign);
        dashes.emplace_back(i - 1, held);
    }
    ASSERT_FALSE(dashes.empty()) << "she never dashed across the arena";
    EXPECT_EQ(signs.size(), 1u) << "her dashes are signed by " << signs.size() << " drawings";
    for (const auto& [last, held] : dashes)
        EXPECT_GE(held, e2e::kReactionSteps + kRise)
            << "the dash from (" << seen[last].x << ", " << seen[last].y << ") at step " << seen[last].step + 1
            << " was signed for " << held << " steps";
    // The sign shows before a dash alone: each time she shows it, a dash
    // follows within two steps of its end.
    const int sign = *signs.begin();
    for (size_t i = 0; i < seen.size(); ++i) {
        if (seen[i].image != sign || (i + 1 < seen.size() && seen[i + 1].image == sign)) continue;
        bool dashed = false;
        for (const auto& [last, held] : dashes) dashed |= last >= i && last <= i + 2;
        EXPECT_TRUE(dashed) << "she shows her dash's sign at step " << seen[i].step << " and no dash follows";
    }
}

// The rows a map tile's drawing fills within its cell, from its top:
// [first, last).
std::pair<int, int> tileRows(int tile) {
    static const kit::SpriteModel tiles = kit::demoTileSprite();
    if (tile < 0 || tile >= static_cast<int>(tiles.frames.size())) return {0, e2e::kCellSize};
    int top = e2e::kCellSize, bottom = 0;
    for (const kit::FrameModule& fm : tiles.frames[size_t(tile)].modules) {
        const kit::SpriteModule& m = tiles.modules[size_t(fm.index)];
        top = std::min(top, fm.y);
        bottom = std::max(bottom, fm.y + m.height);
        if (m.marker == kit::kMarkerFillTriangle && m.params.size() == 4) {
            top = std::min({top, fm.y + m.params[1], fm.y + m.params[3]});
            bottom = std::max({bottom, fm.y + m.params[1], fm.y + m.params[3]});
        }
    }
    return {std::max(top, 0), std::min(bottom, int(e2e::kCellSize))};
}

// The perch she walks, high in the view, is seen while her gauge shows:
// no plank of it that the view shows is drawn where the game paints her
// gauge's bar or her portrait (the HUD is solid: a ledge drawn there is
// hidden, and she seems to stand on the bar). Her perch is watched through
// the screen-only player's fight, the HUD measured as the game paints it.
TEST(PatternArena, HerPerchIsDrawnClearOfHerGaugeAndPortrait) {
    e2e::HudCover hud;
    int watched = 0, perched = 0;
    std::map<jint, std::string> underHud;
    const e2e::PlayResult r = e2e::playStageWith(6, 1, 12000, e2e::screenOnlyPlayer(6, 1), [&](int step) {
        cActor* boss = activeOfType(102);
        cActor* h = hero();
        if (!boss || !h || game::cg().gameState != 14 || game::cg().targetActor != boss) return;
        hud.measure();
        if (hud.pixels() == 0) return;
        ++watched;
        const jint left = game::world::getLayerX(h->layer) - 400, top = game::world::getLayerY(h->layer) - 240;
        const jint row = kit::kPatternPerchRow, y = row * e2e::kCellSize;
        if (boss->posY == y) ++perched;
        ShortArray* painted = game::world::layerCells(2);
        if (!painted) return;
        for (jint c = left / e2e::kCellSize; c <= (left + 800) / e2e::kCellSize; ++c) {
            if ((game::world::collisionCell(c, row) & 0x1FFF) != kPlank) continue;
            const jint tile = painted->data()[row * game::cg().collisionWidth + c];
            if (tile < 0) continue;
            const auto [first, last] = tileRows(tile & 0x1FFF);
            const e2e::MapBox drawn{int(c * e2e::kCellSize), int(y + first), int((c + 1) * e2e::kCellSize), int(y + last)};
            if (const int n = hud.under(drawn, left, top))
                underHud.emplace(c, std::to_string(n) + " px of the plank at column " + std::to_string(c) + " (rows " +
                                        std::to_string(drawn.t) + "-" + std::to_string(drawn.b) + ") at step " +
                                        std::to_string(step));
        }
    });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    EXPECT_GT(watched, 0) << "her gauge never showed";
    EXPECT_GT(perched, 0) << "she never stood on her perch while her gauge showed";
    for (const auto& [c, what] : underHud) ADD_FAILURE() << "under her gauge or portrait: " << what;
}

// After her throw from the perch she waits until the figure she summoned
// is felled. From the throw on, that figure is seen: a reaction later it
// is drawn clear of the on-screen controls and of the heads-up display,
// and stays so until it falls; standing still it shows one drawing (not a
// walk on the spot); it rests clear of a hero anywhere on the platform
// (its touch hurts only one who walks into it); and the screen-only
// player, who strikes what he sees, fells it from beside it, which frees
// her. The longest of her waits is printed.
TEST(PatternArena, TheFigureSheWaitsOnIsSeenAndAStrikeFreesHer) {
    constexpr int kThrowCode = 11, kStrikeReach = 80;
    e2e::ControlsCover controls;
    e2e::HudCover hud;
    bool measured = false;
    int fellAt = -1;
    bool fellBeside = false;
    int throwAt = -1, lastCode = -1, waits = 0, longest = 0, hidden = 0, walkingInPlace = 0, inHerosWay = 0, freed = 0;
    std::string firstHidden, firstWalk, firstInWay, notFreed;
    cActor* waitedOn = nullptr;
    uint32_t waitedId = 0;
    jint lastX = -1, lastY = -1;
    int lastImage = -1;
    const e2e::PlayResult r = e2e::playStageWith(6, 1, 12000, e2e::screenOnlyPlayer(6, 1), [&](int step) {
        cActor* boss = activeOfType(102);
        cActor* h = hero();
        if (!boss || !h || game::cg().gameState != 14) return;
        if (!measured) controls.measure(), measured = true;
        hud.measure();
        const jint code = game::behaviour::mordleCode(game::ca().bossStep);
        if (code == kThrowCode && lastCode != kThrowCode && game::cg().bossMinion) {
            throwAt = step;
            waitedOn = game::cg().bossMinion;
            waitedId = static_cast<uint32_t>(waitedOn->uniqueId);
            lastX = lastY = lastImage = -1;
            ++waits;
        }
        lastCode = code;
        if (fellAt >= 0) {
            // She moves on within a step or two of its fall.
            if (code != kThrowCode) {
                if (fellBeside) ++freed;
                fellAt = -1;
            } else if (step > fellAt + 2) {
                if (notFreed.empty())
                    notFreed = "the figure fell at step " + std::to_string(fellAt) + " and she still waits";
                fellAt = -1;
            }
        }
        if (throwAt < 0) return;
        const bool alive = game::cg().bossMinion == waitedOn && waitedOn->aiState != 1;
        if (!alive) {
            // Felled: by the hero's strike, from beside it.
            fellBeside = std::abs(h->posX - lastX) <= kStrikeReach;
            if (!fellBeside && notFreed.empty())
                notFreed = "the figure she waited on from step " + std::to_string(throwAt) + " fell at step " +
                           std::to_string(step) + " with the hero at x " + std::to_string(h->posX) + " (it at " +
                           std::to_string(lastX) + ")";
            fellAt = step;
            longest = std::max(longest, step - throwAt);
            throwAt = -1;
            return;
        }
        const jint left = game::world::getLayerX(h->layer) - 400, top = game::world::getLayerY(h->layer) - 240;
        const e2e::ScreenView v = e2e::captureScreen(step);
        const e2e::Drawn* d = nullptr;
        for (const e2e::Drawn& a : v.actors)
            if (a.id == waitedId) d = &a;
        const std::string at = " at step " + std::to_string(step) + ", " + std::to_string(step - throwAt) + " after the throw";
        if (step >= throwAt + e2e::kReactionSteps) {
            const e2e::MapBox box{d ? d->drawn.left : 0, d ? d->drawn.top : 0, d ? d->drawn.right : 0,
                                  d ? d->drawn.bottom : 0};
            const int covered = d ? controls.under(box, left, top) + hud.under(box, left, top) : -1;
            if (covered != 0 && !hidden++)
                firstHidden = (d ? std::to_string(covered) + " px of it under the controls or the HUD" : "not drawn") + at;
        }
        if (!d) return;
        const bool still = waitedOn->posX == lastX && waitedOn->posY == lastY;
        if (still && lastImage >= 0 && d->image != lastImage && !walkingInPlace++)
            firstWalk = "drawings " + std::to_string(lastImage) + " then " + std::to_string(d->image) + at;
        if (still) {
            // Resting: clear of a hero standing anywhere on the platform,
            // whose feet reach past its ends by half his body.
            if (cActor* p = activeOfType(8)) {
                const jint half = (boxAt(h, 2) - boxAt(h, 0)) / 2;
                const jint nearL = boxAt(p, 0) - 2 * half, nearR = boxAt(p, 2) + 2 * half;
                if (boxAt(waitedOn, 2) > nearL && boxAt(waitedOn, 0) < nearR && !inHerosWay++)
                    firstInWay = "its body at x " + std::to_string(boxAt(waitedOn, 0)) + "-" +
                                 std::to_string(boxAt(waitedOn, 2)) + at;
            }
        }
        lastX = waitedOn->posX;
        lastY = waitedOn->posY;
        lastImage = d->image;
    });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    ASSERT_GT(waits, 0) << "she never waited on a figure after a throw";
    EXPECT_EQ(hidden, 0) << "the figure she waits on is hidden on " << hidden << " steps, first " << firstHidden;
    EXPECT_EQ(walkingInPlace, 0) << "standing still, the figure she waits on walks on the spot (" << firstWalk << ")";
    EXPECT_EQ(inHerosWay, 0) << "resting, the figure meets a hero at the platform's end: " << firstInWay;
    EXPECT_EQ(freed, waits) << notFreed;
    std::printf("stage:6, seed 1: %d waits on a figure after her throw, the longest %d steps; %d steps, %d lives lost\n",
                waits, longest, r.steps, r.livesLost);
}

}  // namespace

}  // namespace patternarena_test
