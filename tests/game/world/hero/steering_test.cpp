// The three steering routines on the real hero: speed windows, facing and
// the left-wins rule.
#include <gtest/gtest.h>

#include "tests/game/world/hero/stage.h"

namespace herotest {
namespace {

using namespace game;
using namespace game::hero;

class HeroSteering : public HeroStage {};

// Vars 1 and 2 are 4128 and var 4 is 480. While rising (vy < 0), ax stays 77 and the window is
// 480..4128. Falling gives ax -1440. With var 0 at -1, a carry of 2000 and the flag true, ax is 0
// and the window is -5376..-480.
TEST_F(HeroSteering, PlainJumpWindowAndBrake) {
    start();
    setVars({1, 4128, 4128, 256, 480, -1, 0, 0, 0});
    m(0) = 77;
    m(3) = -100;  // rising: ax untouched
    steerHero(hero, false);
    EXPECT_EQ(m(0), 77);
    EXPECT_EQ(m(6), 480);
    EXPECT_EQ(m(7), 4128);
    m(3) = 0;  // falling: brake against the jump
    steerHero(hero, false);
    EXPECT_EQ(m(0), -1440);
    var(0) = -1;
    ca().jumpSpeedCarry = 2000;
    steerHero(hero, true);
    EXPECT_EQ(m(0), 0);
    EXPECT_EQ(m(6), -5376);
    EXPECT_EQ(m(7), -480);
}

TEST_F(HeroSteering, LeapSetsTheSpeedAndLeavesTheWindow) {
    start();
    setVars({-1, 4224, 4224, 256, 480, 6, 1, 0, 0});
    ca().jumpSpeedCarry = 100;
    m(6) = -11;
    m(7) = 11;
    steerHero(hero, false);
    // -4324 equals 4224 plus the carry of 100, negated as var 0 is -1. The window keeps its preset
    // -11..11.
    EXPECT_EQ(m(2), -4324);
    EXPECT_EQ(m(6), -11);
    EXPECT_EQ(m(7), 11);
    var(0) = 0;
    steerHero(hero, false);
    EXPECT_EQ(m(2), 0);
}

// Called with minimum 358 and maximum 2280. Left gives the window -2280..-358 and right 358..2280.
// A speed past the maximum is refused but still turns the hero. A speed opposite to the request
// becomes the far end.
TEST_F(HeroSteering, DirectionRequests) {
    struct Case {
        jint mask, vx;
        bool jumpBits;
        bool result;
        jint facing, lo, hi;
    } cases[] = {
        {act::LEFT | act::RIGHT, 0, false, true, 1, -2280, -358},       // left wins at rest
        {act::LEFT | act::RIGHT, 100, false, true, 0, 358, 2280},       // moving right: right holds
        {act::LEFT | act::RIGHT, -100, false, true, 1, -2280, -358},    // moving left: left holds
        {act::JUMP_LEFT, 0, false, false, 0, -1, 1},                    // jump bits ignored
        {act::JUMP_LEFT, 0, true, true, 1, -2280, -358},
        {act::LEFT, -2300, false, false, 1, -1, 1},                     // faster than max: refused, turned
        {act::LEFT, 500, false, true, 1, -2280, 500},                   // opposite speed is the far end
    };
    for (const Case& c : cases) {
        start();
        actionMask() = c.mask;
        m(2) = c.vx;
        // The window is preset to -1..1, so a refused request shows as this window left unchanged.
        m(6) = -1;
        m(7) = 1;
        EXPECT_EQ(steerHeroFacing(hero, 358, 2280, c.jumpBits), c.result) << c.mask << " " << c.vx;
        EXPECT_EQ(hero->facing, c.facing) << c.mask << " " << c.vx;
        EXPECT_EQ(m(6), c.lo) << c.mask << " " << c.vx;
        EXPECT_EQ(m(7), c.hi) << c.mask << " " << c.vx;
    }
}

// Even at vx -2300, past the maximum, the walk input answers true. An opposite vx of 500 becomes
// the high end only when the fourth argument is true.
TEST_F(HeroSteering, WalkInputNeverRefusesAndKeepsOppositeOnlyWhenAsked) {
    start();
    actionMask() = act::LEFT;
    m(2) = -2300;
    EXPECT_TRUE(applyHeroWalkInput(hero, 358, 2280, false, false));
    EXPECT_EQ(m(6), -2280);
    EXPECT_EQ(m(7), -358);
    m(2) = 500;
    applyHeroWalkInput(hero, 358, 2280, false, false);
    EXPECT_EQ(m(7), -358);
    applyHeroWalkInput(hero, 358, 2280, true, false);
    EXPECT_EQ(m(7), 500);
}

// Stage 7 keeps the facing at 0 under a left request. The window is still set leftward, at -1126.
TEST_F(HeroSteering, AutoScrollingLevelKeepsFacingRight) {
    start();
    cg().stage = 7;  // the auto-scrolling level
    actionMask() = act::LEFT;
    EXPECT_TRUE(applyHeroWalkInput(hero, 358, 1126, false, false));
    EXPECT_EQ(hero->facing, 0);
    EXPECT_EQ(m(6), -1126);
}

}  // namespace
}  // namespace herotest
