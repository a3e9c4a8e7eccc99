// Contact between the moving hero (and other movers) and actors, played
// through the step driver: only what is marked solid stops a mover, flush
// against it; hazards, items and shots are met by their own touch, never
// walked against. Right held through the hazards' stage, the hero never
// walks in place; in a small room, items and a shot pass and a solid actor
// stops him.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "tests/support/stepdriver.h"
#include "tools/kit/bytes.h"

namespace contact_test {

namespace {

constexpr int32_t kRight = -4;

int field(const std::string& line, const char* name) {
    const std::string key = std::string(" ") + name + "=";
    const size_t at = line.find(key);
    return at == std::string::npos ? -1 : static_cast<int>(std::strtol(line.c_str() + at + key.size(), nullptr, 0));
}

cActor* actorWithId(jint id) {
    for (jint i = 0; i < game::cg().actorCount; ++i)
        if (cActor* a = game::poolActor(i); a && a->uniqueId == id) return a;
    return nullptr;
}

// Right held from step 2 of the hazards' stage (a chain of balls, a flame,
// a trap, a ball, a creature...): while the hero walks with energy left it
// moves on every step, through the flame (x 600) and the trap (x 760),
// and no actor ever blocks it sideways.
TEST(ActorContact, RightHeldThroughTheHazardsNeverWalksInPlace) {
    stepdriver::Options o;
    o.level = "stage:2";
    o.steps = 200;
    o.seed = 3;
    std::string error;
    ASSERT_TRUE(stepdriver::parseInputScript("2 down right\n", o.input, error)) << error;
    const stepdriver::Run run = stepdriver::runLevel(o);
    ASSERT_TRUE(run.ok) << run.error;
    int previousX = -1, previousState = -1, furthest = 0, walked = 0;
    for (const std::string& line : run.trace) {
        if (line.find(" hero ") == std::string::npos) continue;
        const int x = field(line, "x"), state = field(line, "state");
        if (state == 1 && previousState == 1 && field(line, "health") > 0) {
            ++walked;
            EXPECT_GT(x, previousX) << "walking in place: " << line;
        }
        EXPECT_EQ(field(line, "result") & 16, 0) << "blocked by an actor: " << line;
        previousX = x;
        previousState = state;
        furthest = std::max(furthest, x);
    }
    EXPECT_GT(walked, 30);
    EXPECT_GT(furthest, 760 + 100) << "the hero did not pass the flame and the trap";
}

// A room: the hero at x 200 walking right, a resting item (state 0, not
// to be taken) at 330, an item to take at 600, a test actor at 900.
std::string room() {
    std::string level = "# a room\nlayer 4 60 20\n";
    for (int r = 0; r < 20; ++r) level += std::string(60, r == 19 ? '6' : '.') + "\n";
    level += "object 0 1 200 684 7 0 160 2 -1 -1 -1 -1\n";
    level += "object 8 30 330 684 7 0 160 0 0 0\n";
    level += "object 90 31 600 684 7 0 160 -1 -1 -1\n";
    level += "object 8 32 900 684 7 0 160 0 0 0\n";
    level += "rect 10 0 0 2160 720\n";
    const std::string path = "contact_room.lvl";
    kit::writeFile(path, kit::Bytes(level.begin(), level.end()));
    return "file:" + path;
}

// Items never stop the hero: the resting one is walked past, the other
// taken on touch; an actor marked solid (physics bit 4) stops him flush
// against its side.
TEST(ActorContact, ItemsPassAndASolidActorStopsTheHeroFlush) {
    for (bool solid : {false, true}) {
        SCOPED_TRACE(solid ? "third actor solid" : "third actor not solid");
        stepdriver::Options o;
        o.level = room();
        o.seed = 3;
        stepdriver::StepDriver drv;
        std::string error;
        ASSERT_TRUE(drv.load(o, error)) << error;
        drv.step();
        cActor* third = actorWithId(32);
        ASSERT_NE(third, nullptr);
        if (solid) third->physicsFlags |= 4;
        drv.keyDown(kRight);
        int blockedAt = -1;
        for (int n = 0; n < 80; ++n) {
            drv.step();
            cActor* h = game::cg().hero;
            ASSERT_NE(h, nullptr);
            if (game::ca().collisionResult & 16) {
                if (blockedAt < 0) blockedAt = n;
                EXPECT_GT(h->posX, 600) << "stopped short of the solid actor at step " << n;
            }
        }
        cActor* h = game::cg().hero;
        EXPECT_EQ(actorWithId(31), nullptr) << "the item on the way was not taken";
        if (solid) {
            ASSERT_GE(blockedAt, 0) << "the solid actor never stopped the hero";
            EXPECT_EQ(h->box->data()[2], third->box->data()[0]) << "not flush against its side";
        } else {
            EXPECT_EQ(blockedAt, -1);
            EXPECT_GT(h->posX, third->posX + 50) << "the hero did not pass the third actor";
        }
        for (const std::string& v : drv.violations()) ADD_FAILURE() << v;
    }
}

// A shot sweeping against actors (0x200) without asking for the hero
// (256) flies through him; one that asks for him is stopped at his side.
TEST(ActorContact, AShotPassesTheHeroUnlessItAsksForHim) {
    for (bool asks : {false, true}) {
        SCOPED_TRACE(asks ? "the shot asks for the hero" : "a plain shot");
        stepdriver::Options o;
        o.level = room();
        o.seed = 3;
        stepdriver::StepDriver drv;
        std::string error;
        ASSERT_TRUE(drv.load(o, error)) << error;
        drv.step();
        cActor* shot = actorWithId(30);
        cActor* h = game::cg().hero;
        ASSERT_NE(shot, nullptr);
        ASSERT_NE(h, nullptr);
        // The resting item becomes a passive shot (no routine of its own)
        // flying left at 8 px a step at the hero's height.
        shot->type = 110;
        if (!shot->motion) shot->allocMotionState();
        shot->setVelocityLimitsX(-2048, 2048);
        shot->motion->data()[2] = -2048;
        shot->physicsFlags = 0x1000000 | 0x200 | (asks ? 256 : 0);
        const jint heroLeft = h->box->data()[0], heroRight = h->box->data()[2];
        for (int n = 0; n < 40; ++n) drv.step();
        if (asks) {
            EXPECT_EQ(shot->box->data()[0], heroRight) << "not stopped at the hero's side";
        } else {
            EXPECT_LT(shot->box->data()[2], heroLeft) << "the shot did not pass the hero";
        }
    }
}

}  // namespace

}  // namespace contact_test
