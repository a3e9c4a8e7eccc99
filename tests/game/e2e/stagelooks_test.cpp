// What stages 4 and 5 draw is what they do, on the whole program stepped
// headless (its own start-up, menus and run loop; the screen as painted):
// stage 4's rising deadly zone kills where it is drawn, its step stops a
// hero coming at it, and it is jumped from a standing start or at a run;
// its chains hang from stone and end in a grip;
// its floor switch, stomped, runs up the flag of the marker standing beside
// it; a sign before its flight shows the glider and its keys; its flight
// shows the hero on a glider drawn inside his flying body, opens on a
// clear stretch and ends at a finish line drawn across the way;
// stage 5's snares show their beast waiting before they catch the hero,
// and each leaves a person a way clear of it, taken a reaction time after
// the beast sets off or after the hero is drawn let go; while the trap or a
// snare holds his keys, the hero is drawn caught, and they catch him only
// in a bramble tangle drawn at his feet and seen before; stage 5 ends at a
// finish line, the hero walking out of it clear of the controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/variables.h"
#include "game/world/body.h"
#include "game/world/camera.h"
#include "game/world/map.h"
#include "game/world/scripts.h"
#include "tests/game/e2e/controlscover.h"
#include "tests/game/e2e/player.h"
#include "tests/support/gamedriver.h"
#include "tools/kit/demo_course.h"
#include "tools/kit/demo_game.h"
#include "tools/kit/demo_movers.h"

namespace stagelooks_test {

namespace {

constexpr int32_t kLeft = -3, kRight = -4, kDown = -2, kJumpUp = '2', kJumpRight = '3';
constexpr int32_t kPlay = 14, kAfterDeath = 22;
constexpr jint kFloorY = 432, kCell = 36;

cActor* hero() { return game::cg().hero; }

cActor* activeOf(jint type, jint subtype) {
    for (jint k = 0; k < game::cg().activeActorCount; ++k)
        if (cActor* a = game::activeActor(k); a && a->type == type && a->subtype == subtype) return a;
    return nullptr;
}

jint boxAt(const cActor* a, int k) { return ShortArray::at(a->box, k); }

// RGB565 of an opaque 0xRRGGBB colour, as the screen holds it.
constexpr uint16_t rgb565(uint32_t rgb) {
    return uint16_t(((rgb >> 19) & 31) << 11 | ((rgb >> 10) & 63) << 5 | ((rgb >> 3) & 31));
}

// The stage in play on the whole program, from its first logo on.
class Play {
public:
    explicit Play(int stage) {
        gamedriver::Options o;
        o.folder = std::filesystem::current_path().string() + "/looks-" + std::to_string(stage);
        std::string error;
        booted_ = d_.boot(o, error) && d_.enterStage(stage, 2);
        error_ = error;
    }
    bool ready() const { return booted_ && hero(); }
    const std::string& error() const { return error_; }
    // The hero set down on the floor at x (over whatever stands between),
    // the view over it, and the actors around it brought into play.
    void putHeroAt(jint x) {
        cActor::moveTo(hero(), x << 8, hero()->posY << 8);
        game::world::updateCamera(0);
        steps(30);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    void step() {
        d_.step();
        if (game::cg().gameState == kAfterDeath) died_ = true;
    }
    void hold(int32_t code) {
        if (held_) d_.keyUp(held_);
        held_ = code;
        if (code) d_.keyDown(code);
    }
    bool died() const { return died_; }
    // The view's pixel at world point (x, y); 0xFFFF (white) outside the view.
    uint16_t pixel(jint x, jint y) const {
        const jint vx = x - game::cg().cameraX + 400, vy = y - game::cg().cameraY + 240;
        if (vx < 0 || vx >= 800 || vy < 0 || vy >= 480) return 0xFFFF;
        return d_.screen()[size_t(vx) * 480 + size_t(479 - vy)];
    }
    // Pixels of the given colours in the world rectangle.
    int count(jint l, jint t, jint r, jint b, std::initializer_list<uint16_t> colours) const {
        int n = 0;
        for (jint y = t; y < b; ++y)
            for (jint x = l; x < r; ++x)
                for (uint16_t c : colours) n += pixel(x, y) == c;
        return n;
    }
    bool inView(jint x, jint y) const { return pixel(x, y) != 0xFFFF; }

private:
    gamedriver::GameDriver d_;
    bool booted_ = false, died_ = false;
    int32_t held_ = 0;
    std::string error_;
};

// --- stage 4's rising deadly zone ---------------------------------------------

constexpr jint kZoneType = 76, kZoneSubtype = kit::kDemoZoneSubtype;
// The flame on its black: a red base, an orange tongue, a yellow heart.
constexpr uint16_t kFlameRed = rgb565(0xC03010), kFlameOrange = rgb565(0xF08020), kFlameYellow = rgb565(0xFFE060);

// The zone risen to its height, the hero standing before it.
cActor* risenZone(Play& p) {
    p.putHeroAt(1580);
    cActor* z = activeOf(kZoneType, kZoneSubtype);
    for (int i = 0; i < 120 && z; ++i) {
        const jint y = z->posY;
        p.step();
        if (z->posY == y) break;
    }
    return z;
}

// The step of stone before the zone: one cell on the floor, its right side
// against the zone's left edge.
constexpr jint kStepLeft = 46 * kCell, kStepTop = kFloorY - kCell;

// A jump to the right, the key held through it as a person holds it, then
// let go; true when the hero lives and stands past the zone.
bool jumpClears(Play& p, const cActor* z) {
    p.hold(kJumpRight);
    p.steps(16);
    p.hold(0);
    p.steps(30);
    return !p.died() && boxAt(hero(), 0) > z->spanRight;
}

TEST(RisingZone, KillsAHeroWhereItIsDrawn) {
    Play p(4);
    ASSERT_TRUE(p.ready()) << p.error();
    cActor* z = risenZone(p);
    ASSERT_NE(z, nullptr) << "no rising zone in stage 4";
    const jint left = z->originX, right = z->spanRight, top = z->posY;
    ASSERT_LT(top, kFloorY) << "the zone has risen above the floor";
    // What the view shows of it above the floor: its flame on black, every
    // pixel of its width from its top down to the floor one or the other.
    for (jint y = top; y < kFloorY; ++y)
        for (jint x = left; x < right; ++x) {
            const uint16_t c = p.pixel(x, y);
            EXPECT_TRUE(c == 0 || c == kFlameRed || c == kFlameOrange || c == kFlameYellow)
                << "zone pixel " << x << "," << y << " is " << std::hex << c;
        }
    EXPECT_GT(p.count(left, top, right, kFloorY, {kFlameRed, kFlameOrange, kFlameYellow}), 60) << "a flame is drawn on it";
    // None of the flame is drawn above its top, where it would not kill.
    EXPECT_EQ(p.count(left - 4, top - 40, right + 4, top, {kFlameRed, kFlameOrange, kFlameYellow}), 0);
    // Its deadly box holds every drawn row above the floor.
    EXPECT_LE(boxAt(z, 1), top);
    EXPECT_GE(boxAt(z, 3), kFloorY - 1) << "the zone drawn down to the floor kills down to it";
    // A hero walking into it from beyond it dies at it.
    p.putHeroAt(right + 80);
    ASSERT_FALSE(p.died());
    p.hold(kLeft);
    jint diedAt = -1;
    for (int i = 0; i < 200 && !p.died() && hero()->posX > left - 60; ++i) {
        p.step();
        if (p.died() && diedAt < 0) diedAt = hero()->posX;
    }
    p.hold(0);
    ASSERT_TRUE(p.died()) << "the hero walked through the drawn zone to x " << hero()->posX;
    EXPECT_GT(diedAt + 17, left - 20);
    EXPECT_LT(diedAt - 17, right + 20);
}

// The step before it stops a hero walking or running at it wherever he
// lets go of the key (the run's slide ends against the step, never in the
// flame), and from where he stops, against the step, a jump clears both.
TEST(RisingZone, ItsStepStopsAHeroComingAtItAndIsTheTakeOffSpot) {
    for (const jint letGo : {0, 30, 60, 90, 120}) {
        SCOPED_TRACE("ran at it and let go " + std::to_string(letGo) + " px before the step");
        Play p(4);
        ASSERT_TRUE(p.ready()) << p.error();
        cActor* z = risenZone(p);
        ASSERT_NE(z, nullptr);
        EXPECT_GT(game::world::collisionCell(kStepLeft / kCell, kStepTop / kCell), 0) << "stone before the zone";
        EXPECT_EQ(kStepLeft + kCell, z->originX) << "the step against the zone";
        p.putHeroAt(kStepLeft - 420);
        p.hold(kRight);
        for (int i = 0; i < 100 && boxAt(hero(), 2) < kStepLeft - letGo; ++i) p.step();
        p.hold(0);
        p.steps(40);
        ASSERT_FALSE(p.died()) << "the run carried him into the flame";
        EXPECT_LE(boxAt(hero(), 2), kStepLeft) << "stopped at the step at the latest";
        p.putHeroAt(kStepLeft - (boxAt(hero(), 2) - hero()->posX));
        ASSERT_EQ(boxAt(hero(), 2), kStepLeft) << "against the step";
        EXPECT_TRUE(jumpClears(p, z)) << "a standing jump from against the step clears it, the hero at x " << hero()->posX;
    }
}

// A jump to the right from standing still clears the step and the zone
// from wherever a person comes to rest up to 70 px before the step; from
// farther out it lands on the step, from whose top a second jump clears
// the zone.
TEST(RisingZone, IsJumpedFromAStandingStartBesideItsStep) {
    for (const jint gap : {0, 20, 40, 60, 70, 100, 120}) {
        SCOPED_TRACE("standing " + std::to_string(gap) + " px before the step");
        Play p(4);
        ASSERT_TRUE(p.ready()) << p.error();
        cActor* z = risenZone(p);
        ASSERT_NE(z, nullptr);
        p.putHeroAt(kStepLeft - gap - (boxAt(hero(), 2) - hero()->posX));
        ASSERT_EQ(kStepLeft - boxAt(hero(), 2), gap);
        if (gap <= 70) {
            EXPECT_TRUE(jumpClears(p, z)) << "the hero at x " << hero()->posX;
            continue;
        }
        p.hold(kJumpRight);
        p.steps(16);
        p.hold(0);
        p.steps(30);
        ASSERT_FALSE(p.died());
        ASSERT_EQ(hero()->posY, kStepTop) << "landed on the step";
        EXPECT_TRUE(jumpClears(p, z)) << "a jump from the step's top clears it, the hero at x " << hero()->posX;
    }
}

// At a run too: the jump key pressed at any step of the run's last 134 px
// before the step (eight steps of the run) clears the step and the zone.
TEST(RisingZone, IsJumpedAtARunOverAWindowOfEightSteps) {
    std::set<jint> cleared;
    for (jint gap = 0; gap <= 134; gap += 9) {
        SCOPED_TRACE("jump key " + std::to_string(gap) + " px before the step");
        Play p(4);
        ASSERT_TRUE(p.ready()) << p.error();
        cActor* z = risenZone(p);
        ASSERT_NE(z, nullptr);
        p.putHeroAt(kStepLeft - 420);
        p.hold(kRight);
        for (int i = 0; i < 100 && boxAt(hero(), 2) < kStepLeft - gap; ++i) p.step();
        const jint at = kStepLeft - boxAt(hero(), 2);
        EXPECT_TRUE(jumpClears(p, z)) << "keyed " << at << " px before the step";
        cleared.insert(at);
    }
    EXPECT_GE(cleared.size(), 8u) << "steps of the run keyed";
}

// --- stage 4's chains -----------------------------------------------------------

constexpr jint kChainType = 52, kModeChainSubtype = 201;
// The chains' grip, in its two brass tones.
constexpr uint16_t kBrass = rgb565(0xF0C040), kDarkBrass = rgb565(0x906010);
// Stone: its face and its mortar (earth where the column meets the map's top).
constexpr uint16_t kStone = rgb565(0x606870), kMortar = rgb565(0x404850), kEarth = rgb565(0x704828);

TEST(Chains, HangFromStoneAndEndInAGrip) {
    Play p(4);
    ASSERT_TRUE(p.ready()) << p.error();
    int seen = 0;
    for (jint x : {2200, 2600}) {
        p.putHeroAt(x);
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* c = game::activeActor(k);
            if (!c || c->type != kChainType || c->subtype == kModeChainSubtype || !c->parts || !p.inView(c->posX, c->posY + 60))
                continue;
            ++seen;
            // What it hangs from: the cell holding its top is stone, and the
            // view shows stone around its top link.
            EXPECT_GT(game::world::collisionCell(c->posX / kCell, c->posY / kCell), 0) << "chain at x " << c->posX;
            EXPECT_GT(p.count(c->posX - 17, c->posY, c->posX + 17, c->posY + 20, {kStone, kMortar, kEarth}), 200)
                << "no stone drawn round the top of the chain at x " << c->posX;
            // What hangs from it: the grip at its last link.
            const jint n = c->getParamOr(0);
            const jint lx = c->posX + (IntArray::at(c->parts, 2 + 3 * (n - 1)) >> 8);
            const jint ly = c->posY + (IntArray::at(c->parts, 3 + 3 * (n - 1)) >> 8);
            EXPECT_GT(p.count(lx - 30, ly - 10, lx + 30, ly + 50, {kBrass, kDarkBrass}), 20)
                << "no grip drawn at the end of the chain at x " << c->posX << " (last link at " << lx << "," << ly << ")";
        }
    }
    EXPECT_GE(seen, 2) << "the two chains over the way were in view";
}

// --- stage 4's flight ----------------------------------------------------------

constexpr int32_t kUp = -1;
constexpr jint kFlyState = 38, kFlightFirstX = 170 * kCell;
// The hero's own colours (his tunic, his skin, his hair) and the glider's wood.
constexpr uint16_t kTunic = rgb565(0x3070D0), kSkin = rgb565(0xE0B080), kHair = rgb565(0x603018),
                   kWood = rgb565(0xE0C040);


// The hero walked into the zone at the flight's start: flying.
bool takeOff(Play& p) {
    p.putHeroAt(kFlightFirstX);
    p.hold(kRight);
    for (int i = 0; i < 60 && game::ca().heroState != kFlyState; ++i) p.step();
    p.hold(0);
    return game::ca().heroState == kFlyState;
}

// Walking up to the take-off, a person sees a sign on the floor before it
// a reaction time and more before the hero flies: a wooden board showing
// the gold glider he will fly on, the chevrons of the way on, and the two
// arrows of the keys that steer it, in dark ink.
TEST(Flight, ASignBeforeTheTakeOffShowsTheGliderAndItsKeys) {
    constexpr uint16_t kBoard = rgb565(0xE0C080), kGlider = rgb565(0xE0C040), kInk = rgb565(0x302010);
    Play p(4);
    ASSERT_TRUE(p.ready()) << p.error();
    const jint l = kFlightFirstX + (kit::kFlightStartZone - 1) * kCell, t = kFloorY - kCell;
    p.putHeroAt(l - 300);
    p.hold(kRight);
    int seen = 0, board = 0, glider = 0, ink = 0;
    for (int i = 0; i < 80 && game::ca().heroState != kFlyState; ++i) {
        p.step();
        if (!p.inView(l, t) || !p.inView(l + kCell - 1, t + kCell - 1)) continue;
        board = p.count(l, t, l + kCell, t + kCell, {kBoard});
        glider = p.count(l, t, l + kCell, t + kCell, {kGlider});
        ink = p.count(l, t, l + kCell, t + kCell, {kInk});
        seen += board > 200 && glider > 30 && ink > 60;
    }
    p.hold(0);
    ASSERT_EQ(game::ca().heroState, kFlyState) << "the hero never took off";
    EXPECT_GE(seen, 2 * e2e::kReactionSteps) << "the sign's last look: " << board << " board, " << glider << " glider, " << ink
                                             << " ink pixels";
}

// In flight the hero lies along a glider, both drawn inside his flying
// body (the box that meets the columns): nothing of him shows above it,
// where a column would pass through his picture, and the glider's wood
// runs under him across most of its width, cruising, flying ahead,
// falling back and climbing alike.
TEST(Flight, TheHeroIsDrawnLyingOnAGliderInsideHisFlyingBody) {
    Play p(4);
    ASSERT_TRUE(p.ready()) << p.error();
    ASSERT_TRUE(takeOff(p)) << "the hero never took off";
    struct Case {
        const char* what;
        int32_t key;
    };
    for (const Case& c : {Case{"cruising", 0}, Case{"flying ahead", kRight}, Case{"falling back", kLeft},
                          Case{"climbing", kUp}}) {
        SCOPED_TRACE(c.what);
        p.hold(c.key);
        p.steps(6);
        const jint l = boxAt(hero(), 0), t = boxAt(hero(), 1), r = boxAt(hero(), 2), b = boxAt(hero(), 3);
        EXPECT_EQ(r - l, 64);
        EXPECT_EQ(b - t, 26);
        EXPECT_EQ(p.count(l - 8, t - 90, r + 8, t - 2, {kTunic, kSkin, kHair}), 0) << "the hero drawn above his flying body";
        EXPECT_GT(p.count(l, t, r, b, {kTunic}), 60) << "the rider drawn in it";
        int under = 0;
        for (jint x = l; x < r; ++x) under += p.count(x, (t + b) / 2, x + 1, b, {kWood}) > 0;
        EXPECT_GE(under, 48) << "the glider's wood under him, across its width";
    }
    p.hold(0);
}

// Stone drawn in the view between the flight's ceiling and its floor: a column.
bool columnInView(const Play& p) {
    const jint left = game::cg().cameraX - 400, top = game::cg().cameraY - 240;
    int n = 0;
    for (jint y = std::max(top, kCell); y < std::min(top + 480, kFloorY); y += 3)
        for (jint x = left; x < left + 800; x += 3) n += p.pixel(x, y) == kStone;
    return n > 20;
}

// The flight opens on a clear stretch: from the take-off the glider flies
// on over the open floor, no column drawn in the view, for three seconds
// (48 steps) or more: long enough to see that he flies and try the keys.
TEST(Flight, OpensOnAClearStretchBeforeTheFirstColumnIsDrawn) {
    Play p(4);
    ASSERT_TRUE(p.ready()) << p.error();
    ASSERT_TRUE(takeOff(p)) << "the hero never took off";
    int clear = 0;
    while (clear < 400 && !columnInView(p)) {
        p.step();
        ++clear;
    }
    EXPECT_LT(clear, 400) << "no column came into the view";
    EXPECT_GE(clear, 48) << "a column drawn " << clear << " steps after the take-off";
    EXPECT_EQ(game::ca().heroState, kFlyState);
}

// The key that steers the flying hero toward the middle of the gap in the
// nearest stone ahead (rows 1-11, under the ceiling): up, down or none.
int32_t steerThroughTheColumns() {
    const jint x = hero()->posX, y = hero()->posY;
    for (jint c = x / kCell + 1; c <= x / kCell + 12; ++c) {
        bool stone[12], any = false;
        for (int r = 0; r < 12; ++r) {
            stone[r] = game::world::collisionCell(c, r) > 0;
            any = any || (r > 0 && stone[r]);
        }
        if (!any) continue;
        int best = -1, target = y;
        for (int r = 1; r < 12;) {
            if (stone[r]) {
                ++r;
                continue;
            }
            const int top = r;
            while (r < 12 && !stone[r]) ++r;
            const int mid = (top + r) * kCell / 2 + 13, d = std::abs(mid - y);
            if (best < 0 || d < best) best = d, target = mid;
        }
        return y > target + 6 ? kUp : y < target - 6 ? kDown : 0;
    }
    return 0;
}

// The chequered finish line: its white and its black squares.
constexpr uint16_t kFinishWhite = rgb565(0xF8F8F8), kFinishBlack = rgb565(0x101010);

// The stage ends where it shows its goal: the step the flying hero's
// crossing ends the stage, the view shows a finish line at his front, in
// black and white squares from the floor up to the ceiling, so that
// whatever height he crosses at he crosses it.
TEST(Flight, EndsWhereAFinishLineIsDrawnAcrossTheWay) {
    constexpr int32_t kLevelEnd = 21;
    Play p(4);
    ASSERT_TRUE(p.ready()) << p.error();
    ASSERT_TRUE(takeOff(p)) << "the hero never took off";
    // What the last frame in play showed at the hero's front, in three bands:
    // under the ceiling, at his height and low down (above the controls
    // drawn over the view's bottom corners).
    struct Band {
        const char* where;
        int white = 0, black = 0;
    };
    std::vector<Band> seen;
    int steps = 0;
    while (steps < 1000 && game::cg().gameState != kLevelEnd && !p.died()) {
        if (game::cg().gameState == kPlay) {
            const jint l = boxAt(hero(), 0) - 40, r = boxAt(hero(), 2) + 60;
            seen.clear();
            for (const auto& [where, top, bottom] :
                 {std::tuple{"under the ceiling", kCell, kCell + 40}, std::tuple{"at his height", boxAt(hero(), 1), boxAt(hero(), 3)},
                  std::tuple{"low down", kFloorY - 160, kFloorY - 120}})
                seen.push_back(Band{where, p.count(l, top, r, bottom, {kFinishWhite}), p.count(l, top, r, bottom, {kFinishBlack})});
        }
        p.hold(steerThroughTheColumns());
        p.step();
        ++steps;
    }
    p.hold(0);
    ASSERT_FALSE(p.died());
    ASSERT_EQ(game::cg().gameState, kLevelEnd) << "the stage never ended, the hero at x " << hero()->posX;
    ASSERT_EQ(seen.size(), 3u);
    for (const Band& b : seen) {
        EXPECT_GT(b.white, 20) << "white squares of the line " << b.where;
        EXPECT_GT(b.black, 20) << "black squares of the line " << b.where;
    }
}

// --- stage 4's floor switch and its marker -----------------------------------

constexpr uint16_t kFlagLowered = rgb565(0x3070E0), kFlagRaised = rgb565(0xF0D020);

TEST(FloorSwitch, AStompRunsUpTheFlagOfTheMarkerBesideIt) {
    Play p(4);
    ASSERT_TRUE(p.ready()) << p.error();
    p.putHeroAt(4560);
    cActor* sw = activeOf(62, kit::kDemoSwitchSubtype);
    cActor* marker = activeOf(50, kit::kDemoMarkerSubtype);
    ASSERT_NE(sw, nullptr);
    ASSERT_NE(marker, nullptr);
    // The marker stands on the floor, in view with the switch.
    EXPECT_GT(game::world::collisionCell(marker->posX / kCell, marker->posY / kCell), 0) << "under its foot";
    EXPECT_LE(game::world::collisionCell(marker->posX / kCell, (marker->posY - 1) / kCell), 0) << "at its foot";
    ASSERT_TRUE(p.inView(marker->posX, marker->posY - 40)) << "the flag in view beside the switch";
    auto flag = [&](uint16_t colour) {
        return p.count(marker->posX - 4, marker->posY - 44, marker->posX + 22, marker->posY, {colour});
    };
    EXPECT_GT(flag(kFlagLowered), 20) << "the flag at its pole's foot";
    EXPECT_EQ(flag(kFlagRaised), 0);
    // To the switch, a jump and the down key over it: a stomp.
    p.hold(kRight);
    for (int i = 0; i < 100 && hero()->posX < sw->posX - 100; ++i) p.step();
    p.hold(0);
    p.steps(12);
    p.hold(kJumpRight);
    bool stomped = false;
    for (int i = 0; i < 40 && !stomped; ++i) {
        p.step();
        if (std::abs(hero()->posX - sw->posX) < 14 && hero()->posY < kFloorY - 20) {
            p.hold(kDown);
            stomped = true;
        }
    }
    ASSERT_TRUE(stomped) << "the jump passed over the switch (hero at " << hero()->posX << ")";
    int raisedAfter = -1;
    for (int i = 0; i < 30 && raisedAfter < 0; ++i) {
        p.step();
        if (flag(kFlagRaised) > 20) raisedAfter = i;
    }
    p.hold(0);
    EXPECT_GE(raisedAfter, 0) << "the stomped switch shows nothing the player can see";
    EXPECT_EQ(flag(kFlagLowered), 0) << "the flag is up, no longer at its foot";
    EXPECT_FALSE(p.died());
}

// --- stage 5's holds: the trap and the snares ---------------------------------------

// The gold of the cords a caught hero is drawn bound
// with (his belt's colour: a belt spans 17 px, a cord his whole width).
constexpr uint16_t kCord = rgb565(0xE0C040);
constexpr int kCordWidth = 24;

// Rows across the hero's body drawn with a cord at least kCordWidth wide.
int cordRows(const Play& p) {
    int rows = 0;
    for (jint y = boxAt(hero(), 1); y < boxAt(hero(), 3); ++y) {
        int run = 0, longest = 0;
        for (jint x = boxAt(hero(), 0) - 8; x < boxAt(hero(), 2) + 8; ++x) {
            run = p.pixel(x, y) == kCord ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        rows += longest >= kCordWidth;
    }
    return rows;
}

// The trap (at `trapX` of the bestiary) and each snare's zone, by name.
std::vector<std::pair<std::string, jint>> holdPlaces(jint trapX) {
    std::vector<std::pair<std::string, jint>> holds = {{"the trap", kit::kDemoBestiaryX + trapX}};
    for (size_t k = 0; k < sizeof kit::kDemoSnares / sizeof kit::kDemoSnares[0]; ++k)
        holds.push_back({"snare " + std::to_string(k),
                         kit::kDemoBestiaryX + kit::kDemoSnaresX + kit::kDemoSnareStep * static_cast<int>(k)});
    return holds;
}

// The trap and each snare hold the hero's keys a moment (a key pressed
// then acts only if it is still held when they are let go): on every step
// of the hold the frame draws him, and draws him caught, bound with cords,
// which he never is while his keys are his own.
TEST(Holds, TheHeroIsDrawnCaughtOnEveryStepHisKeysAreHeld) {
    Play p(5);
    ASSERT_TRUE(p.ready()) << p.error();
    for (const auto& [name, at] : holdPlaces(kit::kDemoTrapX)) {
        SCOPED_TRACE(name);
        p.putHeroAt(at - 200);
        EXPECT_EQ(cordRows(p), 0) << "the hero is drawn bound before anything holds him";
        p.hold(kRight);
        int held = 0, undrawn = 0, unbound = 0, firstHeld = -1;
        for (int i = 0; i < 200 && !p.died() && (firstHeld < 0 || i < firstHeld + 80); ++i) {
            p.step();
            // Held: his keys locked, standing (a hit knocks him out of it).
            const bool locked = (game::ca().heroInputLock & 0x7FFFFFFF) == 0x7FFFFFFF;
            if (!locked || game::ca().heroState != 0) continue;
            if (firstHeld < 0) {
                // Left, held through the hold: he walks back out once let go.
                firstHeld = i;
                p.hold(kLeft);
            }
            ++held;
            if (p.count(boxAt(hero(), 0), boxAt(hero(), 1), boxAt(hero(), 2), boxAt(hero(), 3), {kTunic}) < 100)
                ++undrawn;
            else if (cordRows(p) < 8)
                ++unbound;
        }
        p.hold(0);
        ASSERT_FALSE(p.died());
        EXPECT_GT(held, 0) << "the hero was not held";
        EXPECT_EQ(undrawn, 0) << "of " << held << " held steps, the hero was not drawn on " << undrawn;
        EXPECT_EQ(unbound, 0) << "of " << held << " held steps, the hero was drawn free on " << unbound;
        p.steps(60);  // the hold's beasts spent, the hero's guard run out
    }
}

// The bramble tangle painted on the floor over what holds the hero: its
// darkest stems.
constexpr uint16_t kTangle = rgb565(0x24441A);

// Nothing holds the hero where nothing is drawn to hold him: walking up to
// the trap and to each snare, a person sees a bramble tangle on the floor
// ahead a reaction time before he is caught, and on the step he is first
// held it is drawn at his feet.
TEST(Holds, CatchTheHeroOnlyInATangleDrawnAtHisFeet) {
    Play p(5);
    ASSERT_TRUE(p.ready()) << p.error();
    for (const auto& [name, at] : holdPlaces(kit::kDemoTrapZoneX)) {
        SCOPED_TRACE(name);
        p.putHeroAt(at - 500);
        p.hold(kRight);
        int seenAt = -1, heldAt = -1, atFeet = 0;
        for (int i = 0; i < 200 && !p.died() && heldAt < 0; ++i) {
            p.step();
            if (seenAt < 0 && p.count(at, kFloorY - 30, at + kit::kDemoHoldZoneWidth, kFloorY, {kTangle}) > 40) seenAt = i;
            if ((game::ca().heroInputLock & 0x7FFFFFFF) == 0x7FFFFFFF && game::ca().heroState == 0) {
                heldAt = i;
                atFeet = p.count(boxAt(hero(), 0) - 12, kFloorY - 30, boxAt(hero(), 2) + 12, kFloorY, {kTangle});
            }
        }
        p.hold(0);
        ASSERT_FALSE(p.died());
        ASSERT_GE(heldAt, 0) << "the hero was not held";
        EXPECT_GE(seenAt, 0) << "nothing drawn where the hero was caught";
        EXPECT_LE(seenAt + e2e::kReactionSteps, heldAt) << "the tangle first drawn at step " << seenAt << ", the hero caught at " << heldAt;
        EXPECT_GT(atFeet, 40) << "the tangle at the held hero's feet";
        p.steps(60);  // the hold's beasts spent, the hero's guard run out
    }
}

// --- stage 5's end ----------------------------------------------------------------

// The stage ends where it shows its end: the hero walking on to it sees a
// finish line across the way a reaction time before it ends the stage, and
// from there to the results he walks out with the view following him,
// never under the on-screen controls.
TEST(StageEnd, IsAFinishLineTheHeroWalksOutOfClearOfTheControls) {
    constexpr int32_t kLevelEnd = 21;
    Play p(5);
    ASSERT_TRUE(p.ready()) << p.error();
    e2e::ControlsCover cover;
    cover.measure();
    const kit::DemoStage* stage = nullptr;
    for (const kit::DemoStage& s : kit::demoStages())
        if (s.stage == 5) stage = &s;
    ASSERT_NE(stage, nullptr);
    const jint line = stage->endX / kCell * kCell;
    p.putHeroAt(stage->endX - 700);
    p.hold(kRight);
    int seenAt = -1, endedAt = -1, under = 0, steps = 0;
    jint underAt = 0;
    for (; steps < 600 && game::cg().gameState != kLevelEnd && !p.died(); ++steps) {
        p.step();
        if (game::cg().gameState != kPlay) continue;
        if (seenAt < 0 && p.count(line, kFloorY - 3 * kCell, line + kCell, kFloorY, {kFinishWhite}) > 40 &&
            p.count(line, kFloorY - 3 * kCell, line + kCell, kFloorY, {kFinishBlack}) > 40)
            seenAt = steps;
        if (endedAt < 0 && game::world::isAnyScriptActive() && hero()->posX > line - 3 * kCell) endedAt = steps;
        if (endedAt < 0) continue;
        const e2e::MapBox b{boxAt(hero(), 0), boxAt(hero(), 1), boxAt(hero(), 2), boxAt(hero(), 3)};
        if (cover.under(b, game::cg().cameraX - 400, game::cg().cameraY - 240) > 0 && !under++) underAt = hero()->posX;
    }
    p.hold(0);
    ASSERT_FALSE(p.died());
    ASSERT_EQ(game::cg().gameState, kLevelEnd) << "the stage never ended, the hero at x " << hero()->posX;
    ASSERT_GE(endedAt, 0) << "no walk out of the stage";
    EXPECT_GE(seenAt, 0) << "no finish line drawn at the stage's end";
    EXPECT_LE(seenAt + e2e::kReactionSteps, endedAt) << "the line first drawn at step " << seenAt;
    EXPECT_EQ(under, 0) << "the hero under the controls on " << under << " steps of his walk out, first at x " << underAt;
}

// --- stage 5's snares -------------------------------------------------------------

// Each snare, walked into from `before` px off: the hero is caught and
// held; its beast is let loose. A person who sees it set off reacts a
// reaction time later: walks out from under a faller or an arcing shot
// (Left, ten steps), or jumps a shot along the floor as it comes within
// 60 px. Pressed that way (`taps` false) the key is held through the rest
// of the hold and acts as it ends. A person who taps it instead (three
// steps) loses the tap while the frame still draws him caught, and presses
// it again a reaction time after the frame first draws him let go; walking
// up from far off, he sees the beast drawn waiting in the snare a reaction
// time before he is caught. Every beast is escaped.
struct SnarePress {
    const char* name;
    jint before;
    bool taps;
};

class Snares : public testing::TestWithParam<SnarePress> {};

TEST_P(Snares, EachLeavesAWayClearOfItsBeast) {
    const SnarePress how = GetParam();
    Play p(5);
    ASSERT_TRUE(p.ready()) << p.error();
    int index = -1;
    for (const kit::DemoSnare& snare : kit::kDemoSnares) {
        ++index;
        SCOPED_TRACE("snare " + std::to_string(index) + " (type " + std::to_string(snare.type) + ")");
        const jint zone = kit::kDemoBestiaryX + kit::kDemoSnaresX + kit::kDemoSnareStep * index;
        p.putHeroAt(zone - how.before);
        const jint health = game::getVariable(3);
        p.hold(kRight);
        cActor* beast = nullptr;
        int shownAt = -1, seenAt = -1, hitAt = -1, boundAt = -1, freeAt = -1;
        bool fromAbove = false;
        for (int i = 0; i < 160 && hitAt < 0 && !p.died(); ++i) {
            p.step();
            if (game::getVariable(3) < health) hitAt = i;
            const int rows = cordRows(p);
            if (rows > 0 && boundAt < 0) {
                boundAt = i;
                if (how.taps) p.hold(0);
            }
            if (rows == 0 && boundAt >= 0 && freeAt < 0) freeAt = i;
            if (!beast) beast = activeOf(snare.type, snare.subtype);
            if (beast && shownAt < 0 && (beast->flags & 0x80) && p.inView(beast->posX, beast->posY - 12)) shownAt = i;
            // Seen set off: drawn and moving.
            if (beast && seenAt < 0 && (beast->flags & 0xA0) == 0xA0 && p.inView(beast->posX, beast->posY - 12)) {
                seenAt = i;
                fromAbove = beast->posY < hero()->posY - 120;
            }
            if (seenAt < 0 || i < seenAt + e2e::kReactionSteps) continue;
            const int32_t away = fromAbove || (how.taps && snare.type != 105) ? kLeft : kJumpUp;
            // The first press, a reaction time after the beast set off.
            int from = seenAt + e2e::kReactionSteps;
            if (how.taps) {
                if (i == from) p.hold(away);
                if (i == from + 3) p.hold(0);
                if (freeAt < 0 || i < freeAt + e2e::kReactionSteps) continue;
                from = freeAt + e2e::kReactionSteps;  // pressed again, once seen let go
            }
            if (away == kLeft) {
                if (i == from) p.hold(kLeft);
                if (i == from + 10) p.hold(0);
            } else if (i == from && !how.taps) {
                p.hold(0);
            } else if ((beast->flags & 0x20) && boxAt(beast, 0) - boxAt(hero(), 2) < 60 && boxAt(hero(), 3) >= kFloorY) {
                p.hold(kJumpUp);
            }
            if (i > from + 66) break;
        }
        p.hold(0);
        EXPECT_GE(seenAt, 0) << "its beast was never drawn in view";
        if (how.taps) {
            EXPECT_GE(freeAt, 0) << "the hero was never drawn let go";
            EXPECT_LE(shownAt + e2e::kReactionSteps, boundAt)
                << "its beast was first drawn at step " << shownAt << ", the hero caught at " << boundAt;
        }
        EXPECT_LT(hitAt, 0) << "hit " << (hitAt - seenAt) << " steps after its beast set off, " << (hitAt - freeAt)
                            << " after the hero was drawn let go";
        ASSERT_FALSE(p.died());
        p.steps(60);  // a hurt hero's guard runs out before the next one
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, Snares,
                         testing::Values(SnarePress{"HeldFromASetOff", 220, false},
                                         SnarePress{"TappedWhileHeldAndAgainOnceLetGo", 600, true}),
                         [](const testing::TestParamInfo<SnarePress>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace stagelooks_test
