// Stage 2's props (stage:1) played through the whole program, by keys: the
// ram, taken on touch, goes where its swinging star points when the action
// key throws it and comes down to rest on the floor (never hanging in the
// air), and waits there until the hero has stepped off it; the sack's
// shakes count its coins as they fly out and leave none lying on the floor;
// the launcher fires on either action key ('5' or Return) while its arm
// stands still, along the angle the arm is drawn at, and that arm shows on
// the screen beside the hero at each of its angles. The ram thrown onto
// the ledge beside the ladder's top neither closes the ladder nor is lost;
// the mire on that ledge lets a hero sunk to its bottom out by a jump.
// The ring the hero is held in past the high wall is drawn around him, and
// the special-move key pressed while it is small lets him go; a sign before
// it shows the ring and that key.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "game/flow/variables.h"
#include "game/world/camera.h"
#include "game/world/hero/machine.h"
#include "tests/support/gamedriver.h"
#include "tests/support/stepdriver.h"
#include "tools/kit/demo_blocks.h"
#include "tools/kit/demo_course.h"

namespace props_test {

namespace {

constexpr jint kStand = 0, kUseObject = 22, kOrbit = 31, kAimThrow = 35;
constexpr jint kFloorY = 432;
// Where the course puts the launcher and the sack in stage 2: its columns
// 76 and 100, the course starting two columns after the blocks' 40.
constexpr jint kLauncherX = (42 + 76) * 36 + 18, kChestX = (42 + 100) * 36 + 18;
constexpr int32_t kRight = -4, kLeft = -3, kReturn = -5, kFive = '5', kUp = -1;
constexpr jint kClimb = 27, kMire = 26, kJump = 3;
// The course's ladder (its column 3) and the ledge right of it, whose top
// is row 7; the mire on the ledge, the course's columns 24-26, rows 7-9.
constexpr jint kLadderLeft = (42 + 3) * 36, kLadderRight = kLadderLeft + 36, kLedgeTop = 7 * 36;
constexpr jint kMireLeft = (42 + 24) * 36, kMireRight = (42 + 27) * 36;

cActor* hero() { return game::cg().hero; }
jint heroState() { return game::ca().heroState; }

cActor* activeOf(jint type, jint subtype) {
    for (jint k = 0; k < game::cg().activeActorCount; ++k)
        if (cActor* a = game::activeActor(k); a && a->type == type && a->subtype == subtype) return a;
    return nullptr;
}

int activeCount(jint type, jint subtype) {
    int n = 0;
    for (jint k = 0; k < game::cg().activeActorCount; ++k)
        if (cActor* a = game::activeActor(k); a && a->type == type && a->subtype == subtype) ++n;
    return n;
}

void loadStage1(stepdriver::StepDriver& drv) {
    stepdriver::Options o;
    o.level = "stage:1";
    std::string error;
    ASSERT_TRUE(drv.load(o, error)) << error;
    for (int i = 0; i < 5; ++i) drv.step();
    ASSERT_NE(hero(), nullptr);
}

// The whole program booted in its own folder and stage 2 entered from the
// first screen, in play.
void enterStage1(gamedriver::GameDriver& d, const char* folder, uint32_t seed = 4) {
    gamedriver::Options o;
    o.folder = std::filesystem::current_path().string() + "/" + folder;
    o.seed = seed;
    std::string error;
    ASSERT_TRUE(d.boot(o, error)) << error;
    ASSERT_TRUE(d.enterStage(1, 2));
}

// Where the ring's zone starts (the course's column), and the hero's state
// while it holds him.
constexpr jint kRingX = (42 + kit::kHeroCourseRingColumn) * 36, kHeldInRing = 37;

// The hero and the view put on the floor `before` px short of the ring's
// zone, and 40 steps run.
void standBeforeRing(gamedriver::GameDriver& d, jint before) {
    cActor::moveTo(hero(), (kRingX - before) << 8, kFloorY << 8);
    game::world::setCameraCentre(kRingX - before, kFloorY - 100);
    for (int i = 0; i < 40; ++i) d.step();
}

// The hero put on the floor `before` px short of x, then walked right until
// `done` holds (at most 60 steps); the key is let go after.
template <typename Done>
bool walkInto(stepdriver::StepDriver& drv, jint x, jint before, Done done) {
    cActor::moveTo(hero(), (x - before) << 8, kFloorY << 8);
    drv.keyDown(kRight);
    bool reached = false;
    for (int i = 0; i < 60 && !reached; ++i) {
        drv.step();
        reached = done();
    }
    drv.keyUp(kRight);
    return reached;
}

void tap(stepdriver::StepDriver& drv, int32_t key) {
    drv.keyDown(key);
    drv.step();
    drv.keyUp(key);
}

// The hero and the view put on the floor 120 px short of x; steps until the
// actor of that type and subtype has streamed in (null when it never did).
cActor* streamedIn(stepdriver::StepDriver& drv, jint x, jint type, jint subtype) {
    cActor::moveTo(hero(), (x - 120) << 8, kFloorY << 8);
    game::world::setCameraCentre(x - 120, kFloorY - 100);
    cActor* a = activeOf(type, subtype);
    for (int i = 0; i < 80 && !a; ++i) {
        drv.step();
        a = activeOf(type, subtype);
    }
    return a;
}

// Plays stage 2 afresh once for each action key, '5' and Return.
template <typename Play>
void forEachActionKey(Play play) {
    for (int32_t key : {kReturn, kFive}) {
        SCOPED_TRACE(key == kReturn ? "Return" : "5");
        stepdriver::StepDriver drv;
        loadStage1(drv);
        if (testing::Test::HasFatalFailure()) return;
        play(drv, key);
    }
}

// The ram taken on touch: the hero aims it, its star swinging beside it.
// Returns the ram, or null (with a failure) when it never came to hand.
cActor* takeRam(stepdriver::StepDriver& drv) {
    cActor* ram = activeOf(45, kit::kDemoRamSubtype);
    if (!ram) {
        ADD_FAILURE() << "stage 2 has its ram";
        return nullptr;
    }
    if (!walkInto(drv, ram->posX, 70, [&] { return hero()->carried == ram; })) {
        ADD_FAILURE() << "the hero never took the ram";
        return nullptr;
    }
    for (int i = 0; i < 10 && heroState() != kAimThrow; ++i) drv.step();
    EXPECT_EQ(heroState(), kAimThrow) << "the hero does not aim the ram";
    EXPECT_NE(game::ca().aimMarker, nullptr) << "no star to aim by";
    return ram;
}

// Walked into from `before` px short of it, the ram is taken again and
// rides over the hero's head.
void expectTakenAgainOverHead(stepdriver::StepDriver& drv, cActor* ram, jint before) {
    EXPECT_TRUE(walkInto(drv, ram->posX, before, [&] { return hero()->carried == ram; })) << "it is not taken again";
    for (int i = 0; i < 10; ++i) drv.step();
    EXPECT_LE(ram->posY, kFloorY - 40) << "taken again, the ram is not over the hero's head";
}

// Steps until the star stands where `wanted` says (at most a swing and a
// half); false when it never did.
template <typename Wanted>
bool waitForStar(stepdriver::StepDriver& drv, Wanted wanted) {
    for (int i = 0; i < 60; ++i) {
        const cActor* star = game::ca().aimMarker;
        if (star && wanted(star)) return true;
        drv.step();
    }
    return false;
}

// The ram thrown with the star level with it flies ahead along the star's
// line, by either action key, and its flight over (the throw's range), it
// comes down to the floor and rests there: not left hanging where it was
// let go. The hero walks up to it and takes it again, over his head.
TEST(StageTwoProps, TheRamFliesWhereItsStarPointsAndComesDownToRest) {
    forEachActionKey([](stepdriver::StepDriver& drv, int32_t key) {
        cActor* ram = takeRam(drv);
        if (!ram) return;
        // The star swings: over a swing it passes well above and below the ram.
        jint highest = 1 << 20, lowest = -(1 << 20);
        for (int i = 0; i < 50; ++i) {
            drv.step();
            highest = std::min(highest, game::ca().aimMarker->posY - ram->posY);
            lowest = std::max(lowest, game::ca().aimMarker->posY - ram->posY);
        }
        EXPECT_LT(highest, -60) << "the star never rose";
        EXPECT_GT(lowest, 60) << "the star never sank";
        ASSERT_TRUE(waitForStar(drv, [&](const cActor* s) { return std::abs(s->posY - ram->posY) <= 9; }));
        const jint heldX = ram->posX, heldY = ram->posY;
        tap(drv, key);
        jint midway = -1;
        for (int i = 0; i < 80 && ram->posY != kFloorY; ++i) {
            drv.step();
            if (midway < 0 && ram->posX >= heldX + 150) midway = ram->posY;
            ASSERT_EQ(ram->type, 45) << "the ram broke on nothing";
        }
        EXPECT_EQ(hero()->carried, nullptr) << "the ram is still in the hero's hands";
        EXPECT_GE(ram->posX - heldX, 200) << "the ram did not fly ahead";
        ASSERT_GE(midway, 0) << "the ram never got 150 px out";
        EXPECT_LE(std::abs(midway - heldY), 20) << "level with its star, the ram flew level";
        ASSERT_EQ(ram->posY, kFloorY) << "the ram hangs in the air at " << ram->posY;
        for (int i = 0; i < 30; ++i) drv.step();
        EXPECT_EQ(ram->posY, kFloorY) << "the ram does not rest on the floor";
        expectTakenAgainOverHead(drv, ram, 90);
    });
}

// Let go where the hero stands (as a fall or a blow lets go of what he
// holds), the ram comes down at his feet: it rests there and stays out of
// his hands while he stands on it; once he has stepped off and walks back
// into it, he takes it again, over his head.
TEST(StageTwoProps, TheRamLetGoRestsAtTheHerosFeetUntilHeStepsOff) {
    stepdriver::StepDriver drv;
    loadStage1(drv);
    if (testing::Test::HasFatalFailure()) return;
    cActor* ram = takeRam(drv);
    if (!ram) return;
    const jint heldY = ram->posY;
    game::hero::heroDropCarried(hero());
    for (int i = 0; i < 40; ++i) {
        drv.step();
        ASSERT_NE(hero()->carried, ram) << "taken back at once, step " << i;
    }
    EXPECT_GT(heldY, 0);
    EXPECT_EQ(ram->posY, kFloorY) << "the ram is not down";
    EXPECT_LT(std::abs(ram->posX - hero()->posX), 36) << "the ram did not come down at the hero's feet";
    drv.keyDown(kLeft);
    for (int i = 0; i < 8; ++i) drv.step();
    drv.keyUp(kLeft);
    for (int i = 0; i < 6; ++i) drv.step();
    EXPECT_EQ(hero()->carried, nullptr);
    expectTakenAgainOverHead(drv, ram, 60);
}

// The sack held: each shake with the action key throws its coins out and
// counts them (the collect counter, game variable 0, two a shake, six in
// all); the coins fly and none of them is left lying on the floor once
// they have come down. The sack is used up and the hero walks on.
TEST(StageTwoProps, TheSacksCoinsAreCountedAsTheyFlyOutAndNoneIsLeftLying) {
    stepdriver::StepDriver drv;
    loadStage1(drv);
    if (testing::Test::HasFatalFailure()) return;
    // Brought near with the view (past the ring's zone, which would hold the
    // hero walking in).
    cActor* sack = streamedIn(drv, kChestX, 45, kit::kCourseChestSubtype);
    ASSERT_NE(sack, nullptr) << "stage 2 has its sack";
    ASSERT_TRUE(walkInto(drv, sack->posX, 70, [] { return heroState() == kUseObject; })) << "the hero never took hold of it";
    const jint counted = game::getVariable(0);
    int most = 0;
    for (int shake = 1; shake <= 3; ++shake) {
        tap(drv, shake == 2 ? kFive : kReturn);
        for (int i = 0; i < 10; ++i) {
            drv.step();
            most = std::max(most, activeCount(2, 2));
        }
        EXPECT_EQ(game::getVariable(0), counted + 2 * shake) << "shake " << shake;
    }
    EXPECT_GE(most, 2) << "no coin flew out";
    for (int i = 0; i < 20 && heroState() != kStand; ++i) drv.step();
    EXPECT_EQ(heroState(), kStand) << "the hero still holds the sack";
    EXPECT_EQ(activeOf(45, kit::kCourseChestSubtype), nullptr) << "the empty sack is still there";
    int left = activeCount(2, 2);
    for (int i = 0; i < 80 && left > 0; ++i) {
        drv.step();
        left = activeCount(2, 2);
    }
    EXPECT_EQ(left, 0) << "coins lie on the floor that can never be taken";
    EXPECT_EQ(game::getVariable(0), counted + 6);
    const jint x = hero()->posX;
    drv.keyDown(kRight);
    for (int i = 0; i < 6; ++i) drv.step();
    drv.keyUp(kRight);
    EXPECT_GT(hero()->posX, x) << "the hero cannot walk on";
}

// The ring zone (the course's column 90) holds the hero in a ring that
// shrinks and grows again. On the screen the ring's red arcs lie around
// him, centred 99 px over his feet, within the ring's largest radius (50
// px) of that centre, and nowhere else; '0' (the special move) pressed
// while the ring is small lets him go on.
TEST(StageTwoProps, TheRingIsDrawnAroundTheHeroItHolds) {
    constexpr jint kSmall = 3840;
    gamedriver::GameDriver d;
    enterStage1(d, "props-ring");
    if (testing::Test::HasFatalFailure()) return;
    standBeforeRing(d, 150);
    d.keyDown(kRight);
    for (int i = 0; i < 120 && heroState() != kHeldInRing; ++i) d.step();
    d.keyUp(kRight);
    ASSERT_EQ(heroState(), kHeldInRing) << "the ring zone did not hold the hero";
    const uint16_t red = 0xF800;
    int checked = 0;
    for (int i = 0; i < 30; ++i) {
        d.step();
        const int cx = hero()->posX - game::world::getLayerX(-1) + 400;
        const int cy = hero()->posY - game::world::getLayerY(-1) + 240 - 99;
        int near = 0, far = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x) {
                if (d.screen()[size_t(x) * 480 + size_t(479 - y)] != red) continue;
                const int dx = x - cx, dy = y - cy;
                (dx * dx + dy * dy <= 52 * 52 ? near : far) += 1;
            }
        if (game::ca().ringRadius >= (8 << 8)) {
            EXPECT_GT(near, 0) << "no ring around the hero at step " << i;
            ++checked;
        }
        EXPECT_EQ(far, 0) << "the ring's red away from the hero at step " << i;
    }
    EXPECT_GT(checked, 10);
    for (int i = 0; i < 20 && game::ca().ringRadius >= kSmall; ++i) d.step();
    ASSERT_LT(game::ca().ringRadius, kSmall);
    d.keyDown('0');
    d.step();
    d.keyUp('0');
    for (int i = 0; i < 120 && heroState() == kHeldInRing; ++i) d.step();
    EXPECT_NE(heroState(), kHeldInRing) << "the special move did not let the hero go";
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// Before the hero gets to the ring's zone, a sign stands on the floor in
// the cell before it: a wooden board showing the ring as it is drawn round
// him (green over red) and the key that lets him go, the digit 0 in dark
// ink. The hero is not held yet, and the sign shows in the frame there.
TEST(StageTwoProps, ASignBeforeTheRingShowsTheRingAndItsKey) {
    constexpr uint16_t kBoard = 0xE610, kGreen = 0x3608, kRed = 0xD186, kInk = 0x3102;
    gamedriver::GameDriver d;
    enterStage1(d, "props-sign");
    if (testing::Test::HasFatalFailure()) return;
    standBeforeRing(d, 120);
    ASSERT_NE(heroState(), kHeldInRing);
    const int left = kRingX - 36 - game::world::getLayerX(-1) + 400, top = kFloorY - 36 - game::world::getLayerY(-1) + 240;
    ASSERT_TRUE(left >= 0 && left + 36 <= 800 && top >= 0 && top + 36 <= 480) << "the sign's cell is out of view";
    std::map<uint16_t, int> seen;
    for (int y = top; y < top + 36; ++y)
        for (int x = left; x < left + 36; ++x) seen[d.screen()[size_t(x) * 480 + size_t(479 - y)]] += 1;
    EXPECT_GT(seen[kBoard], 300) << "no board";
    EXPECT_GT(seen[kGreen], 40) << "no green half of the ring";
    EXPECT_GT(seen[kRed], 40) << "no red half of the ring";
    EXPECT_GT(seen[kInk], 30) << "no digit";
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// The launcher takes the hero and swings its arm between its angles. A key
// pressed while the arm moves does nothing; pressed while it stands still
// ('5' or Return alike) it fires the hero off along the angle the arm is
// drawn at.
TEST(StageTwoProps, TheLauncherFiresOnEitherKeyWhileItsArmStandsStillAlongItsAngle) {
    forEachActionKey([](stepdriver::StepDriver& drv, int32_t key) {
        cActor* launcher = streamedIn(drv, kLauncherX, 50, kit::kCourseLauncherSubtype);
        ASSERT_NE(launcher, nullptr) << "stage 2 has its launcher";
        ASSERT_TRUE(walkInto(drv, launcher->posX, 100, [] { return heroState() == kOrbit; })) << "never taken in";
        const jint seatX = hero()->posX, seatY = hero()->posY;
        // While the arm moves, the key does nothing.
        jint before = launcher->angle;
        for (int i = 0; i < 40; ++i) {
            drv.step();
            if (launcher->angle != before) break;
            before = launcher->angle;
        }
        ASSERT_NE(launcher->angle, before) << "the arm never moved";
        tap(drv, key);
        drv.step();
        EXPECT_EQ(hero()->posX, seatX) << "fired while the arm moved";
        EXPECT_EQ(hero()->posY, seatY);
        // Once it stands still (two steps at one angle), the key fires.
        int still = 0;
        for (int i = 0; i < 40 && still < 2; ++i) {
            before = launcher->angle;
            drv.step();
            still = launcher->angle == before ? still + 1 : 0;
        }
        ASSERT_EQ(still, 2) << "the arm never stood still";
        const jint aim = launcher->angle;
        tap(drv, key);
        const jint x0 = hero()->posX, y0 = hero()->posY;
        drv.step();
        drv.step();
        const double dx = hero()->posX - x0, dy = hero()->posY - y0;
        ASSERT_GT(std::hypot(dx, dy), 20) << "not fired";
        // The arm's angle is taken from straight up, clockwise on the view.
        const double flown = std::atan2(dx, -dy) * 180 / M_PI;
        EXPECT_NEAR(flown, aim, 6) << "fired at " << aim << " degrees, flew at " << flown;
    });
}

// The arm on the screen: at each of its two angles, held still, its golden
// tip shows beside the seated hero where the angle points (about 100 px
// from the pivot), and not where the other angle pointed.
TEST(StageTwoProps, TheLaunchersArmShowsItsAimOnTheScreen) {
    gamedriver::GameDriver d;
    enterStage1(d, "props-launcher", 3);
    if (testing::Test::HasFatalFailure()) return;
    cActor::moveTo(hero(), (kLauncherX - 200) << 8, kFloorY << 8);
    for (int i = 0; i < 60; ++i) d.step();
    d.keyDown(kRight);
    for (int i = 0; i < 30 && heroState() != kOrbit; ++i) d.step();
    d.keyUp(kRight);
    ASSERT_EQ(heroState(), kOrbit);
    cActor* launcher = game::ca().orbitActor;
    ASSERT_NE(launcher, nullptr);
    const uint16_t tip = (0xFF >> 3) << 11 | (0xC0 >> 2) << 5 | (0x30 >> 3);
    auto tipPixelsNear = [&](double vx, double vy) {
        int n = 0;
        for (int y = int(vy) - 14; y <= int(vy) + 14; ++y)
            for (int x = int(vx) - 14; x <= int(vx) + 14; ++x) {
                if (x >= 0 && x < 800 && y >= 0 && y < 480)
                    n += d.screen()[size_t(x) * 480 + size_t(479 - y)] == tip;
            }
        return n;
    };
    std::vector<std::pair<double, double>> tips;
    std::vector<jint> angles;
    for (int hold = 0; hold < 2; ++hold) {
        // The next time the arm stands still.
        jint before = launcher->angle;
        for (int i = 0; i < 40; ++i) {
            d.step();
            if (launcher->angle != before) break;
        }
        int still = 0;
        for (int i = 0; i < 40 && still < 2; ++i) {
            before = launcher->angle;
            d.step();
            still = launcher->angle == before ? still + 1 : 0;
        }
        ASSERT_EQ(still, 2);
        const jint a = launcher->angle;
        const double px = 400 + launcher->posX - game::world::getLayerX(launcher->layer);
        const double py = 240 + launcher->posY - game::world::getLayerY(launcher->layer);
        const double r = 100, rad = a * M_PI / 180;
        tips.push_back({px + r * std::sin(rad), py - r * std::cos(rad)});
        angles.push_back(a);
        EXPECT_GT(tipPixelsNear(tips.back().first, tips.back().second), 30) << "no tip where " << a << " degrees point";
        if (hold == 1) {
            EXPECT_EQ(tipPixelsNear(tips[0].first, tips[0].second), 0) << "the tip stayed where it was";
        }
    }
    EXPECT_NE(angles[0], angles[1]);
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// The ram thrown high from the floor left of the ladder comes down on the
// ledge's edge beside the ladder's top, reaching over the ladder. The hero
// climbing the ladder is not stopped under it (he was, with his head at the
// ledge and the ram out of his reach, so that the stage's way was lost): he
// climbs to the ladder's top, and the ram is his to take again up there.
TEST(StageTwoProps, TheRamThrownOntoTheLedgeByTheLadderLeavesTheLadderOpen) {
    stepdriver::StepDriver drv;
    loadStage1(drv);
    if (testing::Test::HasFatalFailure()) return;
    cActor* ram = activeOf(45, 33);
    ASSERT_NE(ram, nullptr) << "stage 2 has its ram";
    cActor::moveTo(hero(), (ram->posX - 70) << 8, kFloorY << 8);
    drv.keyDown(kRight);
    for (int i = 0; i < 60 && hero()->carried != ram; ++i) drv.step();
    drv.keyUp(kRight);
    ASSERT_EQ(hero()->carried, ram) << "the hero never took the ram";
    // Carried along to the floor 220 px left of the ladder.
    const jint offX = ram->posX - hero()->posX, offY = ram->posY - hero()->posY;
    const jint at = kLadderLeft - 220;
    cActor::moveTo(hero(), at << 8, kFloorY << 8);
    cActor::moveTo(ram, (at + offX) << 8, (kFloorY + offY) << 8);
    drv.keyDown(kRight);
    for (int i = 0; i < 3; ++i) drv.step();
    drv.keyUp(kRight);
    for (int i = 0; i < 10 && game::ca().heroState != kAimThrow; ++i) drv.step();
    ASSERT_EQ(game::ca().heroState, kAimThrow) << "standing with the ram, the hero aims it";
    // The star at the top of its swing, then the throw.
    bool high = false;
    for (int i = 0; i < 60 && !high; ++i) {
        const cActor* star = game::ca().aimMarker;
        high = star && star->posY - ram->posY < -80;
        if (!high) drv.step();
    }
    ASSERT_TRUE(high) << "the star never stood high";
    drv.keyDown(kReturn);
    drv.step();
    drv.keyUp(kReturn);
    for (int i = 0; i < 80; ++i) drv.step();
    ASSERT_EQ(ram->posY, kLedgeTop) << "the ram did not come down on the ledge";
    ASSERT_LT(ram->box->data()[0], kLadderRight) << "the ram does not reach over the ladder (x " << ram->posX << ")";

    // Up the ladder from its foot.
    cActor::moveTo(hero(), ((kLadderLeft + kLadderRight) / 2) << 8, kFloorY << 8);
    for (int i = 0; i < 5; ++i) drv.step();
    drv.keyDown(kUp);
    jint highest = kFloorY;
    bool climbed = false;
    for (int i = 0; i < 120; ++i) {
        drv.step();
        climbed = climbed || game::ca().heroState == kClimb;
        highest = std::min(highest, hero()->posY);
    }
    drv.keyUp(kUp);
    EXPECT_TRUE(climbed);
    EXPECT_LT(highest, kLedgeTop - 100) << "the climb stopped under the ram, the hero's feet at y " << highest;

    // Off the ladder's top onto the ledge: the ram is his, in his hands or
    // lying on the ledge, taken when he walks into it.
    drv.keyDown(kRight);
    for (int i = 0; i < 10; ++i) drv.step();
    drv.keyUp(kRight);
    for (int i = 0; i < 40; ++i) drv.step();
    ASSERT_EQ(ram->type, 45);
    if (hero()->carried != ram) {
        EXPECT_EQ(ram->posY, kLedgeTop) << "the ram is not on the ledge";
        cActor::moveTo(hero(), (ram->posX + 70) << 8, kLedgeTop << 8);
        drv.keyDown(kLeft);
        for (int i = 0; i < 30 && hero()->carried != ram; ++i) drv.step();
        drv.keyUp(kLeft);
    }
    EXPECT_EQ(hero()->carried, ram) << "the ram is not taken again on the ledge";
}

// Walked into from the ledge, the hero sinks into the mire and, standing
// still, to its bottom. From there a jump gets him out onto the ledge past
// it, as a person plays it: the jump to the right held until he is out, or
// the jump up held until he is seen out of the mud and the right key
// pressed a reaction time (4 steps) later. (The mire was five cells wide:
// jumped out straight up from its middle, no steering reached its edge, and
// he fell back in, again and again.)
TEST(StageTwoProps, TheMireIsLeftByAJumpFromItsBottom) {
    constexpr int32_t kJumpRight = '3', kJumpUp = '2';
    for (const bool sideJump : {true, false}) {
        SCOPED_TRACE(sideJump ? "the jump to the right" : "the jump up, then right");
        stepdriver::StepDriver drv;
        loadStage1(drv);
        if (testing::Test::HasFatalFailure()) return;
        cActor::moveTo(hero(), (kMireLeft - 70) << 8, kLedgeTop << 8);
        for (int i = 0; i < 10; ++i) drv.step();
        drv.keyDown(kRight);
        for (int i = 0; i < 60 && game::ca().heroState != kMire; ++i) drv.step();
        drv.keyUp(kRight);
        ASSERT_EQ(game::ca().heroState, kMire) << "walked in, the hero is held by the mire";
        for (int i = 0; i < 40; ++i) drv.step();
        ASSERT_EQ(game::ca().heroState, kMire);
        ASSERT_GT(hero()->posY, kLedgeTop + 90) << "standing still, he sinks to the bottom";

        const int32_t key = sideJump ? kJumpRight : kJumpUp;
        drv.keyDown(key);
        for (int i = 0; i < 60 && game::ca().heroState == kMire; ++i) drv.step();
        EXPECT_EQ(game::ca().heroState, kJump) << "the held jump never got him out of the mud";
        if (sideJump) {
            for (int i = 0; i < 20; ++i) drv.step();
            drv.keyUp(key);
        } else {
            // Seen above the mud, the right key a reaction time later.
            for (int i = 0; i < 4; ++i) drv.step();
            drv.keyUp(key);
            drv.keyDown(kRight);
            for (int i = 0; i < 20; ++i) drv.step();
            drv.keyUp(kRight);
        }
        for (int i = 0; i < 20; ++i) drv.step();
        EXPECT_NE(game::ca().heroState, kMire) << "he fell back into the mire at x " << hero()->posX;
        EXPECT_EQ(hero()->posY, kLedgeTop) << "he is not on the ledge";
        EXPECT_GT(hero()->box->data()[0], kMireRight) << "he is not past the mire";
    }
}

}  // namespace

}  // namespace props_test
