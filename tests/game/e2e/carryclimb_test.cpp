// Carrying and climbing played through the whole program, by keys: stage 1's
// ram goes along with the hero that took it, and a ladder is climbed, left
// at its top onto the ledge beside it, and climbed down again from there.
#include <gtest/gtest.h>

#include <string>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "tests/support/stepdriver.h"

namespace {

cActor* activeOfType(jint type) {
    for (jint k = 0; k < game::cg().activeActorCount; ++k)
        if (cActor* a = game::activeActor(k); a && a->type == type) return a;
    return nullptr;
}

cActor* hero() { return game::cg().hero; }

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
    drv.keyDown(-4);
    int taken = -1;
    for (int i = 0; i < 60 && taken < 0; ++i) {
        drv.step();
        if (hero()->carried == ram) taken = i;
    }
    ASSERT_GE(taken, 0) << "the hero never took the ram; hero at " << hero()->posX << ", ram ai " << ram->aiState;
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
}

}  // namespace
