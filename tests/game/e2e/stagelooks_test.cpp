// What stages 4 and 5 draw is what they do, on the whole program stepped
// headless (its own start-up, menus and run loop; the screen as painted):
// stage 4's rising deadly zone kills where it is drawn and is jumped from a
// standing start or at a run; its chains hang from stone and end in a grip;
// its floor switch, stomped, runs up the flag of the marker standing beside
// it; stage 5's snares show their beast waiting before they catch the hero,
// and each leaves a person a way clear of it, taken a reaction time after
// the beast sets off or after the hero is drawn let go; while the trap or a
// snare holds his keys, the hero is drawn caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/variables.h"
#include "game/world/body.h"
#include "game/world/camera.h"
#include "game/world/map.h"
#include "tests/game/e2e/player.h"
#include "tests/support/gamedriver.h"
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
    // The hero set down on the floor at x, the view over it, and the
    // actors around it brought into play.
    void putHeroAt(jint x) {
        game::world::moveHeroBy(hero(), (x - hero()->posX) << 8, 0);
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

TEST(RisingZone, KillsAWalkingHeroWhereItIsDrawn) {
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
    // A hero walking on along the floor dies at it.
    p.hold(kRight);
    jint diedAt = -1;
    for (int i = 0; i < 200 && !p.died() && hero()->posX < right + 60; ++i) {
        p.step();
        if (p.died() && diedAt < 0) diedAt = hero()->posX;
    }
    p.hold(0);
    ASSERT_TRUE(p.died()) << "the hero walked through the drawn zone to x " << hero()->posX;
    EXPECT_GT(diedAt + 17, left - 20);
    EXPECT_LT(diedAt - 17, right + 20);
}

// A jump to the right from standing still, the key held through the jump as
// a person holds it, clears the zone and lands past it: from where a hero
// walked up to it and let go stopped, and from wherever a person comes to
// rest within 60 px of it, right up against its black, and further out too.
TEST(RisingZone, IsJumpedFromAStandingStartBesideIt) {
    constexpr jint kWalkedUp = -1;
    for (const jint gap : {kWalkedUp, 2, 20, 40, 60, 100}) {
        SCOPED_TRACE(gap == kWalkedUp ? std::string("walked up to it and stopped short")
                                      : "standing " + std::to_string(gap) + " px before it");
        Play p(4);
        ASSERT_TRUE(p.ready()) << p.error();
        cActor* z = risenZone(p);
        ASSERT_NE(z, nullptr);
        const jint left = z->originX, right = z->spanRight;
        if (gap == kWalkedUp) {
            p.hold(kRight);
            for (int i = 0; i < 100 && boxAt(hero(), 2) < left - 110; ++i) p.step();
            p.hold(0);
            p.steps(12);
            ASSERT_LT(boxAt(hero(), 2), left) << "stopped short of it";
            ASSERT_GT(boxAt(hero(), 2), left - 80) << "and beside it";
        } else {
            p.putHeroAt(left - gap - (boxAt(hero(), 2) - hero()->posX));
            ASSERT_EQ(left - boxAt(hero(), 2), gap);
        }
        ASSERT_FALSE(p.died());
        p.hold(kJumpRight);
        p.steps(16);
        p.hold(0);
        p.steps(20);
        EXPECT_FALSE(p.died()) << "a standing jump beside it clears it";
        EXPECT_GT(boxAt(hero(), 0), right) << "and lands past it";
    }
}

// At a run too, for a window a person can hit: the jump key pressed
// anywhere from 80 to 170 px before it (six steps of the run, every step's
// place in it tried) clears it.
TEST(RisingZone, IsJumpedAtARunOverAWindowOfSeveralSteps) {
    for (const jint gap : {80, 98, 116, 134, 152, 170}) {
        SCOPED_TRACE("jump key at " + std::to_string(gap) + " px before it");
        Play p(4);
        ASSERT_TRUE(p.ready()) << p.error();
        cActor* z = risenZone(p);
        ASSERT_NE(z, nullptr);
        const jint left = z->originX, right = z->spanRight;
        p.putHeroAt(left - 420);
        p.hold(kRight);
        for (int i = 0; i < 100 && boxAt(hero(), 2) < left - gap; ++i) p.step();
        ASSERT_EQ(left - boxAt(hero(), 2), gap) << "keyed at that step of the run";
        p.hold(kJumpRight);
        p.steps(16);
        p.hold(0);
        p.steps(20);
        EXPECT_FALSE(p.died());
        EXPECT_GT(boxAt(hero(), 0), right);
    }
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

// The hero's tunic, and the gold of the cords a caught hero is drawn bound
// with (his belt's colour: a belt spans 17 px, a cord his whole width).
constexpr uint16_t kTunic = rgb565(0x3070D0), kCord = rgb565(0xE0C040);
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

// The trap and each snare hold the hero's keys a moment (a key pressed
// then acts only if it is still held when they are let go): on every step
// of the hold the frame draws him, and draws him caught, bound with cords,
// which he never is while his keys are his own.
TEST(Holds, TheHeroIsDrawnCaughtOnEveryStepHisKeysAreHeld) {
    Play p(5);
    ASSERT_TRUE(p.ready()) << p.error();
    std::vector<std::pair<std::string, jint>> holds = {{"the trap", kit::kDemoBestiaryX + kit::kDemoTrapX}};
    for (size_t k = 0; k < sizeof kit::kDemoSnares / sizeof kit::kDemoSnares[0]; ++k)
        holds.push_back({"snare " + std::to_string(k),
                         kit::kDemoBestiaryX + kit::kDemoSnaresX + kit::kDemoSnareStep * static_cast<int>(k)});
    for (const auto& [name, at] : holds) {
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
