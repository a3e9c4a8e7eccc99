// Stage 2 (stage:1) as a person meets it, played through the whole program
// by keys: its tile blocks are drawn where they stand in the world (and so
// where they stop the hero) as the view scrolls; the ram thrown onto the
// ledge beside the ladder's top neither closes the ladder nor is lost; the
// mire on the ledge lets a hero sunk to its bottom out by a jump.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "game/flow/screens/levelstart.h"
#include "game/world/camera.h"
#include "tests/support/gamedriver.h"
#include "tests/support/stepdriver.h"

namespace stagetwo_test {

namespace {

constexpr int32_t kPlay = 14, kIntro = 33, kReturn = -5, kRight = -4, kLeft = -3, kUp = -1;
constexpr jint kFloorY = 432;
constexpr jint kAimThrow = 35, kClimb = 27;
// The course's ladder (its column 3, the course starting two columns after
// the blocks' 40) and the ledge right of it, whose top is row 7.
constexpr jint kLadderLeft = (42 + 3) * 36, kLadderRight = kLadderLeft + 36, kLedgeTop = 7 * 36;
// The mire on the ledge: the course's columns 24-26, rows 7-9.
constexpr jint kMireLeft = (42 + 24) * 36, kMireRight = (42 + 27) * 36;
constexpr jint kMire = 26, kJump = 3;

cActor* hero() { return game::cg().hero; }

cActor* activeOf(jint type, jint subtype) {
    for (jint k = 0; k < game::cg().activeActorCount; ++k)
        if (cActor* a = game::activeActor(k); a && a->type == type && a->subtype == subtype) return a;
    return nullptr;
}

// The whole program from its first screen to stage 2's play.
void bootIntoStageTwo(gamedriver::GameDriver& d, const std::string& folder) {
    gamedriver::Options o;
    o.folder = std::filesystem::current_path().string() + "/" + folder;
    o.seed = 3;
    std::string error;
    ASSERT_TRUE(d.boot(o, error)) << error;
    ASSERT_TRUE(d.stepUntil(24, 2000));
    ASSERT_TRUE(d.pressUntil(kReturn, 3, 200));
    ASSERT_TRUE(d.pressUntil(kReturn, 6, 800));
    game::cg().difficulty = 2;
    game::startLevel(1);
    for (int i = 0; i < 3000 && d.gameState() != kPlay && !d.ended(); ++i) {
        if (d.gameState() == kIntro) d.pressUntil(kReturn, kPlay, 200);
        d.step();
    }
    ASSERT_EQ(d.gameState(), kPlay);
    ASSERT_NE(hero(), nullptr);
}

// The view's pixel (x, y) of the landscape play view (the screen holds it
// turned a quarter).
uint16_t at(const gamedriver::GameDriver& d, int x, int y) { return d.screen()[size_t(x) * 480 + size_t(479 - y)]; }

struct Rect {
    int left, top, right, bottom;
};

// The actor's box in the view as it is now.
Rect inView(cActor* a) {
    const int vl = game::world::getLayerX(3) - 400, vt = game::world::getLayerViewTop(3, true);
    const jshort* b = a->box->data();
    return {b[0] - vl, b[1] - vt, b[2] - vl, b[3] - vt};
}

// The pixels inside r (2 px in from its edges), row by row.
std::vector<uint16_t> pixels(const gamedriver::GameDriver& d, Rect r) {
    std::vector<uint16_t> out;
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
        for (int x = r.left + 2; x < r.right - 2; ++x) out.push_back(x >= 0 && x < 800 && y >= 0 && y < 480 ? at(d, x, y) : 0);
    return out;
}

}  // namespace

// The stone pillar near the start (a tile block, subtype 61) stops the hero
// where it stands in the world. Once the hero has gone past it and the view
// has followed him, the pillar's drawing moves by as much as the view did:
// its cells show at its box's place in the new view, the same pixels as
// before, and no longer at the old screen place. (Tile blocks were drawn
// with the view's shift added back, so they stayed at fixed screen places
// while the view scrolled, away from where they stop the hero.)
TEST(StageTwoSeen, TheTileBlocksMoveWithTheView) {
    gamedriver::GameDriver d;
    bootIntoStageTwo(d, "stagetwo-blocks");
    // The view opens from a band in the middle; then the whole view shows.
    for (int i = 0; i < 60; ++i) d.step();
    cActor* pillar = activeOf(4, 61);
    ASSERT_NE(pillar, nullptr) << "stage 2 has its pillar";
    const jint camBefore = game::cg().cameraX;
    const Rect before = inView(pillar);
    ASSERT_GE(before.left, 240) << "the pillar is clear of the on-screen pad";
    const std::vector<uint16_t> look = pixels(d, before);
    // The view at the start shows the pillar standing on the floor: its
    // bottom is the floor's top in the view.
    EXPECT_EQ(before.bottom, kFloorY - game::world::getLayerViewTop(3, true));

    // Past the pillar, short of the ram; the view follows him.
    cActor::moveTo(hero(), 480 << 8, kFloorY << 8);
    for (int i = 0; i < 60; ++i) d.step();
    const jint moved = game::cg().cameraX - camBefore;
    ASSERT_GE(moved, 40) << "the view followed the hero";
    const Rect after = inView(pillar);
    EXPECT_EQ(after.left, before.left - moved);
    EXPECT_EQ(pixels(d, after), look) << "the pillar is drawn at its place in the view (x " << after.left << ")";
    EXPECT_NE(pixels(d, before), look) << "and no longer where the view used to show it (x " << before.left << ")";
}

// The ram thrown high from the floor left of the ladder comes down on the
// ledge's edge beside the ladder's top, reaching over the ladder. The hero
// climbing the ladder is not stopped under it (he was, with his head at the
// ledge and the ram out of his reach, so that the stage's way was lost): he
// climbs to the ladder's top, and the ram is his to take again up there.
TEST(StageTwoSeen, TheRamThrownOntoTheLedgeByTheLadderLeavesTheLadderOpen) {
    stepdriver::StepDriver drv;
    stepdriver::Options o;
    o.level = "stage:1";
    std::string error;
    ASSERT_TRUE(drv.load(o, error)) << error;
    for (int i = 0; i < 5; ++i) drv.step();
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
TEST(StageTwoSeen, TheMireIsLeftByAJumpFromItsBottom) {
    constexpr int32_t kJumpRight = '3', kJumpUp = '2';
    for (const bool sideJump : {true, false}) {
        SCOPED_TRACE(sideJump ? "the jump to the right" : "the jump up, then right");
        stepdriver::StepDriver drv;
        stepdriver::Options o;
        o.level = "stage:1";
        std::string error;
        ASSERT_TRUE(drv.load(o, error)) << error;
        for (int i = 0; i < 5; ++i) drv.step();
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

}  // namespace stagetwo_test
