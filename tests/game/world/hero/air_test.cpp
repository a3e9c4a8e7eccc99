// Air states on the real framework: the jump start, the landing rule and
// its dust, FLOAT_UP and HOP.
#include <gtest/gtest.h>

#include "game/actor/hero.h"
#include "game/actor/paint.h"
#include "game/flow/variables.h"
#include "tests/game/world/hero/stage.h"

namespace herotest {
namespace {

using namespace game;
using namespace game::hero;

class HeroAir : public HeroStage {};

TEST_F(HeroAir, StraightJumpStartsFromTheCurveTimesThePower) {
    struct Case {
        jint power, vy;
    } cases[] = {{480, (-3000 * 480) >> 8}, {256, (-3000 * 256) >> 8}};
    for (const Case& c : cases) {
        start();
        setCurve({-3000, -2000, -1000});
        setVars({0, 4128, 4128, 256, c.power, -1, 0, 0, 0});
        enter(HeroState::JUMP);
        EXPECT_EQ(m(3), c.vy);
        EXPECT_EQ(m(2), 0);
        EXPECT_EQ(ca().jumpCurveIndex, 1);
        EXPECT_EQ(ca().jumpCurveLength, 3);
        EXPECT_EQ(hero->physicsFlags & 1, 0);
    }
}

TEST_F(HeroAir, PlainSideJumpSpeedAndWindow) {
    start();
    setCurve({-3000});
    setVars({1, 4128, 4128, 256, 480, -1, 0, 0, 0});
    enter(HeroState::JUMP);
    EXPECT_EQ(m(2), 2848);
    EXPECT_EQ(m(6), 480);
    EXPECT_EQ(m(7), 4128);
    EXPECT_EQ(m(0), 0);
    EXPECT_EQ(ca().jumpSpeedCarry, 0);
}

TEST_F(HeroAir, RunUpAndLeapOpenTheLimits) {
    start();
    setCurve({-3000});
    m(2) = 3100;
    leapOff(hero, 1, true);
    EXPECT_EQ(state(), HeroState::JUMP);
    EXPECT_EQ(ca().runUpJump, 1);
    EXPECT_EQ(m(6), -25600);
    EXPECT_EQ(m(7), 25600);
    EXPECT_EQ(m(2), 4224);
    EXPECT_EQ(ca().heroLaunched, 1) << "a leap with its flag set steers as a launch";
}

// A launch and a leap share one flag: every jump's start clears it, a
// launch sets it after, a leap sets it from its own flag; while it is set
// the jump keeps steering by the curve once the air control is armed,
// where a plain jump falls with its own acceleration.
TEST_F(HeroAir, ALaunchOrLeapSteersByTheCurveUntilTheNextJumpStarts) {
    start();
    setCurve({-3000, -2800, -2600, -2400, -2200, -2000, -1800, -1600, -1400});
    game::setHeroMove(hero, 3, 0, 0, 130);
    EXPECT_EQ(state(), HeroState::JUMP);
    EXPECT_EQ(ca().heroLaunched, 1);
    jumpFromMedium(hero);
    EXPECT_EQ(ca().heroLaunched, 0) << "a plain jump after the launch is plain";
    struct Case {
        bool flag;
        jint ay;  // after the air control is armed
    } cases[] = {{true, 0}, {false, 960}};
    for (const Case& c : cases) {
        start();
        setCurve({-3000, -2800, -2600, -2400, -2200, -2000, -1800, -1600, -1400});
        leapOff(hero, 1, c.flag);
        EXPECT_EQ(ca().heroLaunched, c.flag ? 1 : 0);
        for (int i = 0; i < 6 && state() == HeroState::JUMP; ++i) tick();
        ASSERT_EQ(state(), HeroState::JUMP);
        EXPECT_EQ(ca().runFlagA, 1) << "the air control is armed after five ticks";
        EXPECT_EQ(m(1), c.ay) << c.flag;
    }
}

TEST_F(HeroAir, TakeOffGoesThroughTheTakeOffAnimation) {
    start();
    actionMask() = act::JUMP_LEFT;
    takeOff(hero, 99);
    EXPECT_EQ(state(), HeroState::PLAY_ACTION);
    EXPECT_EQ(ca().actionAnim, 3);
    EXPECT_EQ(ca().actionNextState, 3);
    EXPECT_EQ(var(0), -1);
    EXPECT_EQ(hero->facing, 1);
    EXPECT_EQ(var(4), 480);
    EXPECT_TRUE(played(19));
}

// The forward jump looks up the column ahead, from four rows below the
// head's row up over seven rows: a cell with flag 8 there makes it
// straight up unless the hero moves. The column holds the floor too, so
// the hero stands at a ledge whose front column is open below.
TEST_F(HeroAir, ForwardJumpAgainstAWallIsStraightUp) {
    start(kit::HeroFixture::Ledge, 200, 360);
    ASSERT_EQ(hero->getTileColumn(1), 6);
    setCell(6, 7, 8);
    actionMask() = act::JUMP2;
    EXPECT_EQ(getJumpDirection(hero, true), 0);
    m(2) = 100;
    EXPECT_EQ(getJumpDirection(hero, true), 1);
    setCell(6, 7, -1);
    m(2) = 0;
    EXPECT_EQ(getJumpDirection(hero, true), 1);
}

TEST_F(HeroAir, LandingRule) {
    struct Case {
        jint vx, mask, state, vxAfter;
    } cases[] = {
        {600, 0, HeroState::SKID, 480},
        {-700, 0, HeroState::SKID, -480},
        {300, 0, HeroState::SKID, 300},
        {0, 0, HeroState::STAND, 0},
        {600, act::RIGHT, HeroState::WALK, 0},
    };
    for (const Case& c : cases) {
        start();
        setCurve({-3000});
        setVars({0, 4128, 4128, 256, 480, -1, 0, 0, 0});
        enter(HeroState::FALL);
        m(2) = c.vx;
        actionMask() = c.mask;
        collision() = 0x100008;
        tick();
        EXPECT_EQ(state(), c.state) << c.vx;
        if (c.state != HeroState::WALK) {
            EXPECT_EQ(m(2), c.vxAfter) << c.vx;
        }
        // The landing dust: effect animation 12 on layer 11, flags 0xE000.
        ASSERT_NE(hero->child, nullptr) << c.vx;
        EXPECT_EQ(hero->child->anim, 12);
        EXPECT_EQ(hero->child->layer, 11);
        EXPECT_EQ(hero->child->paintFlags & 0xE000, 0xE000);
    }
}

// The landing dust is a child effect that ends itself. Three jumps on the
// flat map, each step the hero's actor update, its state and the effect
// pass: every landing raises a dust of its own, and each dust, once ended,
// is off the hero.
TEST_F(HeroAir, EveryLandingRaisesItsOwnDust) {
    start();
    enter(HeroState::STAND);
    auto airborne = [&] { return state() == HeroState::JUMP || state() == HeroState::FALL; };
    int landings = 0, dusts = 0;
    for (int i = 0; i < 240 && landings < 3; ++i) {
        const bool wasAirborne = airborne();
        step(i % 60 < 2 ? act::JUMP_UP : 0);
        updateEffectPool();
        if (!wasAirborne || airborne()) continue;
        ++landings;
        const cActor* dust = hero->child;
        ASSERT_NE(dust, nullptr) << "landing " << landings;
        EXPECT_EQ(dust->anim, 12) << "landing " << landings;
        EXPECT_EQ(dust->layer, 11);
        EXPECT_EQ(dust->flags & 0x40, 0) << "live";
        dusts += dust->anim == 12 && !(dust->flags & 0x40);
        for (int k = 0; k < 30 && hero->child; ++k) {
            step(0);
            updateEffectPool();
        }
        EXPECT_EQ(hero->child, nullptr) << "the ended dust is forgotten";
        EXPECT_NE(dust->flags & 0x40, 0) << "ended";
    }
    EXPECT_EQ(landings, 3);
    EXPECT_EQ(dusts, 3);
}

// An ended dust's slot goes to the next effect the game asks for. The hero
// no longer holds it: its release and its next landing leave that effect
// alone, and the landing gets a dust of its own.
TEST_F(HeroAir, AnEndedDustsSlotTakenByAnotherEffectStaysItsOwn) {
    start();
    enter(HeroState::FALL);
    collision() = 0x100008;
    tick();
    cActor* dust = hero->child;
    ASSERT_NE(dust, nullptr);
    ASSERT_EQ(dust->anim, 12);
    for (int k = 0; k < 30 && !(dust->flags & 0x40); ++k) updateEffectPool();
    ASSERT_NE(dust->flags & 0x40, 0) << "the dust ends itself";
    EXPECT_EQ(hero->child, nullptr);
    updateEffectPool();  // a frame on: the slot is free to take again
    cActor* other = cActor::spawnEffect(getSpriteById(10, 18), 0, 50, 60, 12, 0);
    ASSERT_EQ(other, dust) << "the freed slot";
    hero->releaseChild();
    EXPECT_EQ(other->anim, 0);
    EXPECT_EQ(other->layer, 12);
    EXPECT_EQ(other->flags & 0x40, 0) << "still live";
    enter(HeroState::FALL);
    collision() = 0x100008;
    tick();
    ASSERT_NE(hero->child, nullptr);
    EXPECT_NE(hero->child, other);
    EXPECT_EQ(hero->child->anim, 12);
    EXPECT_EQ(other->anim, 0);
    EXPECT_EQ(other->flags & 0x40, 0);
}

TEST_F(HeroAir, LandingAboveTheSkidFloorHoldsItForOneStep) {
    start();
    enter(HeroState::FALL);
    m(2) = 2000;
    collision() = 0x100008;
    tick();
    ASSERT_EQ(state(), HeroState::SKID);
    EXPECT_EQ(m(6), 960);
    EXPECT_EQ(m(7), 480);
    hero->update();
    EXPECT_EQ(m(2), 960) << "limits 960..480 hold the speed at 960";
}

TEST_F(HeroAir, JumpLeavesTheCurveIntoFall) {
    start(kit::HeroFixture::Flat, 200, 200);
    setCurve({-3000});
    setVars({0, 4128, 4128, 256, 480, 36, 0, 0, 0});
    enter(HeroState::JUMP);
    hero->setAnim(3);
    ca().jumpCurveIndex = 2;
    m(3) = 100;
    collision() = 0;
    tick();
    EXPECT_EQ(state(), HeroState::FALL);
    EXPECT_EQ(hero->anim, 36);
    EXPECT_EQ(ca().heroMovingFlag, 1);
}

TEST_F(HeroAir, FallDownKeyStomps) {
    start();
    enter(HeroState::FALL);
    actionMask() = act::DOWN;
    tick();
    EXPECT_EQ(state(), HeroState::STOMP);
    EXPECT_EQ(m(3), 7920);
}

TEST_F(HeroAir, FloatUpNeverSinksAndEndsCrouchedWithoutHeadroom) {
    // Under the ceiling of row 7.
    start(kit::HeroFixture::LowCeiling, 12 * 36, 360);
    ca().floatTimer = 2;
    enter(HeroState::FLOAT_UP);
    EXPECT_EQ(m(8), -1488);
    EXPECT_EQ(m(9), -600);
    tick();
    EXPECT_EQ(state(), HeroState::FLOAT_UP);
    tick();
    EXPECT_EQ(state(), HeroState::CROUCH);
    EXPECT_EQ(ca().floatTimer, -1);
}

TEST_F(HeroAir, HopCeilingStopsTheRiseAndStretchesVx) {
    start();
    var(0) = 1;
    enter(HeroState::HOP);
    EXPECT_EQ(m(2), 1126);
    EXPECT_EQ(m(3), -4096);
    m(3) = -2000;
    collision() = 8;
    tick();
    EXPECT_EQ(m(3), 0);
    EXPECT_EQ(ca().runFlagA, 1) << "air control";
    enter(HeroState::HOP);
    m(3) = -2000;
    ca().runFlagA = 1;
    tick();
    EXPECT_EQ(m(2), 1126 * 352 / 256);
    EXPECT_EQ(m(8), 0);
}

TEST_F(HeroAir, SmallHeroFallsSlowlyWithItsOwnBox) {
    start(kit::HeroFixture::Flat, 200, 200);
    hero->subtype = 3010;
    // The small hero's box comes from its type parameters 6 and 7.
    hero->setTypeParam(6, 20);
    hero->setTypeParam(7, 30);
    ASSERT_EQ(hero->getTypeParam(6), 20);
    ASSERT_EQ(hero->getTypeParam(7), 30);
    m(2) = 100;
    enter(HeroState::FALL);
    EXPECT_EQ(boxW(), 20);
    EXPECT_EQ(boxH(), 30);
    EXPECT_EQ(m(1), 256);
    EXPECT_EQ(m(9), 2048);
    EXPECT_EQ(hero->anim, 3);
    actionMask() = act::DOWN;
    collision() = 0;
    tick();
    EXPECT_EQ(state(), HeroState::FALL) << "the small hero never stomps";
}

}  // namespace
}  // namespace herotest
