// Grab and action states, and the dash family's other states, each entered
// directly with the real actors they act on.
#include <gtest/gtest.h>

#include <vector>

#include "game/world/body.h"
#include "tests/game/world/hero/stage.h"

namespace herotest {
namespace {

using namespace game;
using namespace game::hero;

class HeroGrab : public HeroStage {};
using HeroDashFamily = HeroGrab;

// The hit tick of a strike is the animation's tick count since its pass
// began (frames of the combo's animations are one tick here).
TEST_F(HeroGrab, ComboDealsEachStrikeOnceAtItsHitFrame) {
    start();
    cActor* target = hold(5, 1);
    ASSERT_NE(target, nullptr);
    enter(HeroState::GRAB_COMBO);
    const jint hitFrames[3] = {2, 2, 1};
    for (int strike = 0; strike < 3; ++strike) {
        EXPECT_EQ(hero->anim, 25 + strike);
        int hits = 0;
        for (jint frame = 0; frame < 4; ++frame) {
            hero->animTicks = frame;
            target->contactFlags = 0;
            tick();
            if (target->contactFlags & 0x800) {
                ++hits;
                EXPECT_EQ(frame, hitFrames[strike]) << strike;
            }
            hero->animTicks = frame;
            tick();
            EXPECT_EQ(target->contactFlags & 0x800, frame == hitFrames[strike] ? 0x800 : 0) << "once per strike";
        }
        EXPECT_EQ(hits, 1) << strike;
        cg().keysPressed = 0x10020;
        finishAnim(hero);
        tick();
        cg().keysPressed = 0;
    }
    EXPECT_EQ(state(), HeroState::STAND) << "a fourth request ends the combo";
    EXPECT_TRUE(played(21));
    EXPECT_TRUE(played(22));
    EXPECT_EQ(ca().grabMode, 10);
}

// The combo reads its strike tables from cActor's set-up: a table changed
// there changes the strike's animation and its hit tick.
TEST_F(HeroGrab, TheComboReadsTheStrikeTablesOfTheSetUp) {
    EXPECT_EQ(IntArray::at(ca().strikeAnims, 1), 26) << "the set-up's table";
    EXPECT_EQ(IntArray::at(ca().strikeEffects, 2), 29);
    EXPECT_EQ(IntArray::at(ca().strikeHitFrames, 2), 1);
    start();
    cActor* target = hold(5, 1);
    ASSERT_NE(target, nullptr);
    ca().strikeAnims->data()[0] = 40;
    ca().strikeHitFrames->data()[0] = 3;
    enter(HeroState::GRAB_COMBO);
    EXPECT_EQ(hero->anim, 40);
    for (jint frame = 0; frame < 4; ++frame) {
        hero->animTicks = frame;
        target->contactFlags = 0;
        tick();
        EXPECT_EQ(target->contactFlags & 0x800, frame == 3 ? 0x800 : 0) << frame;
    }
}

// The same combo played through the kit sprite's own animations (one frame
// of four ticks each), the next strike asked for all along: each strike
// hits once, on its hit tick, and the third ends the combo.
TEST_F(HeroGrab, AComboPlayedThroughItsAnimationsStrikesEachHitOnce) {
    start();
    hero->update();  // landed
    cActor* target = hold(5, 1);
    ASSERT_NE(target, nullptr);
    enter(HeroState::GRAB_COMBO);
    int hits[3] = {0, 0, 0};
    std::vector<jint> hitTicks;
    for (int i = 0; i < 60 && state() == HeroState::GRAB_COMBO; ++i) {
        cg().keysPressed = 0x10020;
        target->contactFlags = 0;
        const jint t = hero->animTicks;
        tick();
        if (target->contactFlags & 0x800) {
            hits[ca().lastStrikeStep] += 1;
            hitTicks.push_back(t);
        }
        hero->update();
    }
    cg().keysPressed = 0;
    EXPECT_EQ(state(), HeroState::STAND);
    EXPECT_EQ(hits[0], 1);
    EXPECT_EQ(hits[1], 1);
    EXPECT_EQ(hits[2], 1);
    EXPECT_EQ(hitTicks, (std::vector<jint>{2, 2, 1}));
    EXPECT_TRUE(played(21));
    EXPECT_TRUE(played(22));
}

TEST_F(HeroGrab, AimSwingsTwentyFourStepsEndToEnd) {
    start();
    cActor* rock = hold(112, 3);
    ASSERT_NE(rock, nullptr);
    enter(HeroState::AIM_THROW);
    ASSERT_NE(ca().aimMarker, nullptr);
    cActor* marker = ca().aimMarker;
    for (int i = 0; i < 12; ++i) tick();
    EXPECT_EQ(ca().aimAngle, -60);
    EXPECT_EQ(ca().aimSwing, 2);
    for (int i = 0; i < 24; ++i) tick();
    EXPECT_EQ(ca().aimAngle, 60);
    EXPECT_EQ(ca().aimSwing, 0);
    const jint mx = marker->posX, my = marker->posY;
    actionMask() = act::ACTION;
    tick();
    // The throw handed to the rock: toward the marker (kind 2), ahead, no wind-up.
    EXPECT_EQ(ca().throwA, 2);
    EXPECT_EQ(ca().throwB, 1);
    EXPECT_EQ(ca().throwC, mx);
    EXPECT_EQ(ca().throwD, my);
    EXPECT_EQ(rock->counterLimit, 0);
    EXPECT_EQ(rock->aiState, 24);
    EXPECT_EQ(state(), HeroState::PLAY_ACTION);
    EXPECT_EQ(ca().aimMarker, nullptr);
}

// SWITCH_HERO ends in STAND, then the next character of the slots takes the
// hero's place.
TEST_F(HeroGrab, SwitchStandsBeforeTheNextCharacter) {
    start();
    cActor* next = spawn(242, 500, 360);
    ASSERT_NE(next, nullptr);
    ObjectArray* slots = newObjectArray(cid::cActor, 3);
    cg().characterSlots = slots;
    cg().characterSlots->data()[0] = hero;
    cg().characterSlots->data()[1] = next;
    enter(HeroState::SWITCH_HERO);
    EXPECT_EQ(hero->anim, 62);
    finishAnim(hero);
    const jint x = hero->posX;
    tick();
    EXPECT_EQ(state(), HeroState::STAND);
    EXPECT_EQ(cg().hero, next) << "switched";
    EXPECT_EQ(next->posX, x);
}

TEST_F(HeroGrab, SpecialHitsTheOfferedPartnerAtFrameThree) {
    start();
    cActor* enemy = spawn(5, 240, 360);
    ASSERT_NE(enemy, nullptr);
    ca().partnerActor = enemy;
    ca().partnerMode = 4;
    enter(HeroState::SPECIAL);
    EXPECT_EQ(cg().shakeTimer, 10) << "quake";
    EXPECT_TRUE(played(28));
    hero->animTicks = 3;
    tick();
    EXPECT_EQ(enemy->contactFlags & 64, 64);
    EXPECT_EQ(ca().grabbedActor, nullptr);
}

TEST_F(HeroDashFamily, HurledEndsOnTargetOrGoesToItsStoredState) {
    start(kit::HeroFixture::Flat, 100, 100);
    setVars({0, 9, 0, 200 * 256, 0, 0, 0, 0, 0});
    enter(HeroState::HURLED);
    tick();
    EXPECT_EQ(m(3), 50 * 256) << "half the remaining distance";
    collision() = hit::SIDE | hit::VERTICAL;
    finishAnim(hero);
    tick();
    EXPECT_EQ(state(), HeroState::STAND) << "no stored state: the landing rule";
}

TEST_F(HeroDashFamily, LaunchedLeavesItsRangeIntoADash) {
    start(kit::HeroFixture::Flat, 100, 300);
    ca().slideDir = 0;
    setVars({100, 2000, 4000, 0, 50, 150, 0, 0, 0});
    enter(HeroState::LAUNCHED);
    EXPECT_EQ(m(6), 2000);
    EXPECT_EQ(m(7), 4000);
    m(2) = 2400;
    tick();
    EXPECT_EQ(m(3), 600);
    EXPECT_EQ(m(0), 100);
    EXPECT_EQ(m(8), 500);
    EXPECT_EQ(m(9), 1000);
    cActor::moveTo(hero, 200 * 256, 300 * 256);
    tick();
    EXPECT_EQ(state(), HeroState::DASH);
}

// On the slopes map, over the steep cell 25 (mirrored: sliding left).
TEST_F(HeroDashFamily, SlopeSlideKeysAndTheEndOfTheSlope) {
    start(kit::HeroFixture::Slopes, 11 * 36 + 18, 9 * 36 + 20);
    setCell(11, 9, 25 | 0x4000);
    ASSERT_EQ(cellClass(11, 9), 25);
    collision() = 64 | 8 | 0x100000;
    ASSERT_EQ(game::world::probeSlopeGround(hero), 0x30003);
    ASSERT_EQ(cg().tileMirrored, 1);
    setVars({60, 480, 7200, 0, 0, 0, 0, 0, 0});
    enter(HeroState::SLOPE_SLIDE);
    EXPECT_EQ(m(6), -7200);
    EXPECT_EQ(m(7), -480);
    EXPECT_EQ(cg().cameraFlags, 25);
    actionMask() = act::LEFT;
    tick();
    EXPECT_EQ(hero->facing, 1);
    EXPECT_EQ(hero->anim, 15);
    EXPECT_EQ(m(6), -7200 * 7 / 5);
    EXPECT_EQ(m(0), -60);
    // Off the slope: the physics result names no slope.
    collision() = 8 | 0x100000;
    actionMask() = 0;
    tick();
    EXPECT_EQ(state(), HeroState::SKID);
}

TEST_F(HeroDashFamily, PowerRunEndsOnlyOnTheGround) {
    start();
    setCurve({-3000, -3000});
    ca().powerRunTimer = 2;
    enter(HeroState::POWER_RUN);
    collision() = 0x100008;
    actionMask() = act::JUMP_UP;
    tick();
    EXPECT_EQ(ca().powerRunAirborne, 1);
    // On the ground with vy 0 while the curve runs (index 1 of 2): the hero
    // still rises as JUMP reads it (vy below 1), so the jump goes on. The
    // air control is armed, so the controls leave vy alone.
    actionMask() = 0;
    ca().runFlagA = 1;
    ca().jumpCurveIndex = 0;
    m(3) = 0;
    tick();
    EXPECT_EQ(ca().jumpCurveIndex, 1);
    EXPECT_EQ(m(3), 0);
    EXPECT_EQ(ca().powerRunAirborne, 1) << "a landing with vy 0 before the curve ends";
    EXPECT_EQ(hero->child, nullptr) << "no landing dust";
    collision() = 0;
    tick();
    EXPECT_EQ(state(), HeroState::POWER_RUN) << "timer out in the air";
    collision() = 0x100008;
    ca().jumpCurveIndex = 5;
    tick();
    EXPECT_EQ(ca().powerRunAirborne, 0);
    EXPECT_EQ(state(), HeroState::POWER_RUN);
    tick();
    EXPECT_EQ(state(), HeroState::SKID);
}

TEST_F(HeroVehicle, BorneStraightJumpLiftsAndComesBack) {
    start(kit::HeroFixture::Flat, 100, 300);
    setVars({86, 0, 100, 300, 1, 100 * 256, 0, 50, 50});
    enter(HeroState::BORNE);
    actionMask() = act::STRAIGHT_JUMP;
    tick();
    EXPECT_EQ(var(0), 84);
    EXPECT_EQ(hero->drawOffsetY, -50);
    tick();  // animation 84 starts
    EXPECT_EQ(var(0), 84);
    finishAnim(hero);
    tick();
    EXPECT_EQ(var(0), 87);
    tick();
    EXPECT_EQ(var(0), 87) << "held while the straight jump is held";
    actionMask() = 0;
    tick();
    EXPECT_EQ(var(0), 85);
    tick();  // animation 85 starts
    finishAnim(hero);
    tick();
    EXPECT_EQ(var(0), 86);
    EXPECT_EQ(hero->drawOffsetY, 0);
    cActor::offsetDrawAndBox(hero, 0, -7);
    enter(HeroState::STAND);
    EXPECT_EQ(hero->drawOffsetY, 0) << "leaving restores the drawing offset";
}

// PICKUP waits for a released item to fly in (the hero carries it with
// animation 60 on arrival), but not for ever: holding and carrying nothing,
// it stands again after 64 steps; an item arriving in time is taken.
TEST_F(HeroGrab, PickupWithNothingArrivingStandsAgainAfterItsWait) {
    {
        start();
        ASSERT_NE(hold(5, 2), nullptr);
        enter(HeroState::PICKUP);
        hero->setAnim(27);
        ca().grabbedActor = nullptr;  // the hit tick handed the box its opening
        ca().grabMode = 10;
        for (int n = 0; n < 64; ++n) {
            if (n % 4 == 3)
                finishAnim(hero);
            else
                hero->animPasses = 0;
            tick();
            ASSERT_EQ(state(), HeroState::PICKUP) << n;
        }
        tick();
        EXPECT_EQ(state(), HeroState::STAND);
    }
    {
        start();
        cActor* item = spawn(5, 240, 360);
        ASSERT_NE(item, nullptr);
        item->type = 2;
        enter(HeroState::PICKUP);
        hero->setAnim(0);
        for (int n = 0; n < 20; ++n) tick();
        hero->carried = item;  // arrived: carried with animation 60
        hero->setAnim(60);
        for (int n = 0; n < 60; ++n) tick();
        EXPECT_EQ(state(), HeroState::PICKUP) << "an arrived item is not dropped by the wait";
        finishAnim(hero);
        tick();
        EXPECT_EQ(state(), HeroState::STAND);
        EXPECT_EQ(hero->carried, nullptr);
    }
}

// An item that flew in and that the pickup test refuses (nothing changed
// it) is dropped (AI state 27) rather than left hanging over the hero; one
// the test took (here thrown off, state 25) is left to its behaviour.
TEST_F(HeroGrab, PickupDropsAnArrivedItemThePickupTestRefused) {
    for (const jint after : {2, 25}) {
        start();
        cActor* item = spawn(5, 240, 360);
        ASSERT_NE(item, nullptr);
        item->type = 2;
        item->aiState = after;
        enter(HeroState::PICKUP);
        hero->carried = item;
        hero->setAnim(60);
        finishAnim(hero);
        for (jint i = 0; i < 4; ++i) ca().scratchBox->data()[i] = 0;
        tick();
        // The pickup test ran: it takes the hero's box as its pickup box.
        EXPECT_EQ(ca().scratchBox->data()[3], hero->box->data()[3]);
        EXPECT_EQ(ca().scratchBox->data()[0], hero->box->data()[0]);
        EXPECT_EQ(state(), HeroState::STAND);
        EXPECT_EQ(item->aiState, after == 2 ? 27 : 25) << after;
    }
}

}  // namespace
}  // namespace herotest
