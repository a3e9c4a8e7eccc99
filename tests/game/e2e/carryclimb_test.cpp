// Carrying and climbing played through the whole program, by keys: stage 1's
// ram goes along with the hero that took it and, thrown from his aim, ends
// on the ground to be taken again; a ladder is climbed, left at its top
// onto the ledge beside it, and climbed down again from there.
#include <gtest/gtest.h>

#include <string>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "game/world/hero/machine.h"
#include "tests/support/stepdriver.h"

namespace carryclimb_test {

namespace {

constexpr jint kClimb = 27, kWalk = 1;

cActor* activeOfType(jint type) {
    for (jint k = 0; k < game::cg().activeActorCount; ++k)
        if (cActor* a = game::activeActor(k); a && a->type == type) return a;
    return nullptr;
}

cActor* hero() { return game::cg().hero; }
jint heroState() { return game::ca().heroState; }

// Loads the level with the input script (and a hero record at (x, y) when
// given).
void load(stepdriver::StepDriver& drv, const std::string& level, const std::string& script, int x = -1,
          int y = -1) {
    stepdriver::Options o;
    o.level = level;
    o.heroX = x;
    o.heroY = y;
    std::string error;
    ASSERT_TRUE(stepdriver::parseInputScript(script, o.input, error)) << error;
    ASSERT_TRUE(drv.load(o, error)) << error;
}

// With the right key held down (it stays held), steps until the hero
// carries `item`: the steps it took, -1 when he has not taken it in 60.
int walkRightUntilCarrying(stepdriver::StepDriver& drv, cActor* item) {
    drv.keyDown(-4);
    for (int i = 0; i < 60; ++i) {
        drv.step();
        if (hero()->carried == item) return i;
    }
    return -1;
}

// Stage 1's ram (type 45): the hero walks into it and takes it; it is
// raised over his head and from then on moves with him, step by step, as
// he walks away with it.
TEST(CarryPlay, TheRamGoesAlongWithTheHeroWhoTookIt) {
    stepdriver::StepDriver drv;
    load(drv, "stage:1", "");
    for (int i = 0; i < 5; ++i) drv.step();
    cActor* ram = activeOfType(45);
    ASSERT_NE(ram, nullptr) << "stage 1 has its ram";
    ASSERT_NE(hero(), nullptr);
    const jint ramX = ram->posX, ramY = ram->posY;
    // Put the hero on the ground a little short of the ram, then walk into it.
    cActor::moveTo(hero(), (ramX - 70) << 8, hero()->posY << 8);
    ASSERT_GE(walkRightUntilCarrying(drv, ram), 0) << "the hero never took the ram; hero at " << hero()->posX << ", ram ai " << ram->aiState;
    EXPECT_LT(ram->posY, ramY) << "the ram is raised";

    // Walking on, the ram keeps its place over the hero while he covers
    // several cells.
    for (int i = 0; i < 15; ++i) drv.step();
    const jint startX = hero()->posX;
    const jint offX = ram->posX - hero()->posX, offY = ram->posY - hero()->posY;
    for (int i = 0; i < 20; ++i) {
        drv.step();
        ASSERT_EQ(hero()->carried, ram) << "step " << i;
        EXPECT_EQ(ram->posX - hero()->posX, offX) << "step " << i;
        EXPECT_EQ(ram->posY - hero()->posY, offY) << "step " << i;
    }
    EXPECT_GT(hero()->posX, startX + 72) << "the hero walked on";
    EXPECT_GT(ram->posX, ramX + 72) << "and the ram with him";
    drv.keyUp(-4);

    // Let go (as a fall or a climb lets go of it), the ram comes down to
    // the ground it was taken from and can be taken again.
    for (int i = 0; i < 3; ++i) drv.step();
    const jint heldY = ram->posY;
    game::hero::heroDropCarried(hero());
    ASSERT_EQ(hero()->carried, nullptr);
    cActor::moveTo(hero(), (ram->posX - 150) << 8, hero()->posY << 8);  // out of its reach
    for (int i = 0; i < 60 && ram->aiState != 2; ++i) drv.step();
    EXPECT_EQ(ram->aiState, 2) << "the ram came down and waits to be taken";
    EXPECT_GT(ram->posY, heldY) << "it fell from where it was held";
    EXPECT_EQ(ram->posY, ramY) << "onto the ground it stood on";
    EXPECT_GE(walkRightUntilCarrying(drv, ram), 0) << "the hero takes it again";
    drv.keyUp(-4);
}

// Carrying the ram and standing still, the hero aims it: a marker swings
// ahead of him, and the action key throws the ram toward it. The ram leaves
// his hands, flies off and, wherever its flight ends (broken on a wall, it
// comes back to where it stood; landed, it rests where it fell), it ends on
// the ground, waiting to be taken again. (It used to hang in the air where
// it was thrown, for good.)
TEST(CarryPlay, TheRamThrownFromTheAimEndsOnTheGroundToBeTakenAgain) {
    constexpr jint kAimThrow = 35;
    stepdriver::StepDriver drv;
    load(drv, "stage:1", "");
    for (int i = 0; i < 5; ++i) drv.step();
    cActor* ram = activeOfType(45);
    ASSERT_NE(ram, nullptr) << "stage 1 has its ram";
    const jint ramY = ram->posY;
    cActor::moveTo(hero(), (ram->posX - 70) << 8, hero()->posY << 8);
    ASSERT_GE(walkRightUntilCarrying(drv, ram), 0) << "the hero never took the ram";
    drv.keyUp(-4);
    for (int i = 0; i < 10 && heroState() != kAimThrow; ++i) drv.step();
    ASSERT_EQ(heroState(), kAimThrow) << "standing still with the ram, the hero aims it";
    for (int i = 0; i < 5; ++i) drv.step();
    const jint heldX = ram->posX, heldY = ram->posY;
    ASSERT_LT(heldY, ramY) << "the ram is held up";

    drv.keyDown(-5);
    drv.step();
    drv.keyUp(-5);
    EXPECT_EQ(hero()->carried, nullptr) << "the throw lets go of it";
    // Out of the ram's reach, so that he does not take it again at once.
    cActor::moveTo(hero(), (ram->posX - 200) << 8, hero()->posY << 8);
    bool moved = false;
    for (int i = 0; i < 200 && !(moved && ram->type == 45 && ram->aiState == 2); ++i) {
        drv.step();
        moved = moved || ram->posX != heldX || ram->posY != heldY || ram->type != 45;
    }
    EXPECT_TRUE(moved) << "the ram never left where it was thrown";
    EXPECT_EQ(ram->type, 45);
    EXPECT_EQ(ram->aiState, 2) << "the ram waits to be taken; y " << ram->posY;
    EXPECT_GT(ram->posY, heldY) << "it is down from where it was held";

    // Walked into, it is taken again.
    cActor::moveTo(hero(), (ram->posX - 70) << 8, hero()->posY << 8);
    EXPECT_GE(walkRightUntilCarrying(drv, ram), 0) << "the hero takes it again";
    drv.keyUp(-4);
}

// The hero fixture's ladder: column 5 from row 3 down to the floor (row 10),
// its top cell level with a ledge (class 8, row 3) on both sides.
constexpr int kLadderX = 5 * 36 + 18, kFloorY = 360, kLedgeY = 3 * 36;

// Up the ladder to its top; then each way off it: a sideways key steps the
// hero onto the ledge beside the top and he walks on there; down takes him
// back down the ladder to the floor.
TEST(ClimbPlay, AtTheLaddersTopTheHeroStepsOntoTheLedgeOrClimbsBackDown) {
    struct Case {
        const char* key;
        jint keyCode;
    } cases[] = {{"right", -4}, {"left", -3}, {"down", -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        stepdriver::StepDriver drv;
        load(drv, "ladder", "2 down up\n60 up up\n", kLadderX, kFloorY);
        for (int i = 0; i < 61; ++i) drv.step();
        ASSERT_EQ(heroState(), kClimb);
        EXPECT_EQ(hero()->posY, kLedgeY - 1) << "over the ladder's top";

        drv.keyDown(c.keyCode);
        if (c.keyCode == -2) {
            for (int i = 0; i < 60; ++i) drv.step();
            EXPECT_EQ(heroState(), kClimb);
            EXPECT_EQ(hero()->posX, kLadderX);
            EXPECT_EQ(hero()->posY, kFloorY) << "down the ladder to the floor";
            continue;
        }
        const jint dir = c.keyCode == -4 ? 1 : -1;
        for (int i = 0; i < 10 && heroState() == kClimb; ++i) drv.step();
        ASSERT_EQ(heroState(), kWalk) << "the hero never left the ladder";
        EXPECT_GE(dir * (hero()->posX - kLadderX), 36) << "a whole cell off the ladder's column";
        for (int i = 0; i < 2; ++i) drv.step();
        EXPECT_EQ(heroState(), kWalk) << "no new climb";
        EXPECT_EQ(hero()->posY, kLedgeY) << "he walks on along the ledge";
        EXPECT_GT(dir * (hero()->posX - kLadderX), 36);
        drv.keyUp(c.keyCode);
    }
}

}  // namespace

}  // namespace carryclimb_test
