// The play view of a stage as the whole program paints it while the hero
// moves: what the view shows stays the stage's own, frame after frame, and
// what stands in the world moves by as much as the view does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/states.h"
#include "game/flow/variables.h"
#include "game/world/camera.h"
#include "tests/support/gamedriver.h"

namespace stageview_test {

namespace {

constexpr int32_t kKeyJumpUp = '2';
constexpr jint kFloorY = 432;

cActor* hero() { return game::cg().hero; }

cActor* activeOf(jint type, jint subtype) {
    for (jint k = 0; k < game::cg().activeActorCount; ++k)
        if (cActor* a = game::activeActor(k); a && a->type == type && a->subtype == subtype) return a;
    return nullptr;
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


// The demo's hazard look: an orange ball (0xE07020) under a row of spikes.
constexpr uint16_t kHazardOrange = (0xE0 >> 3) << 11 | (0x70 >> 2) << 5 | (0x20 >> 3);

int orangePixels(const std::vector<uint16_t>& screen) {
    int n = 0;
    for (uint16_t p : screen) n += p == kHazardOrange;
    return n;
}

// Stage 2 (shown as the third) holds a few hazards; a jump lifts the view.
// No frame of the jump may show the hazard's look spread over the view: a
// ball covers about 450 pixels, and the view around the stage's start holds
// at most a few of them.
TEST(StageView, AJumpInTheHazardStageShowsOnlyItsHazards) {
    gamedriver::GameDriver d;
    gamedriver::Options o;
    o.folder = std::filesystem::current_path().string() + "/stage-view";
    o.seed = 3;
    std::string error;
    ASSERT_TRUE(d.boot(o, error)) << error;
    ASSERT_TRUE(d.enterStage(2, 2));
    for (int i = 0; i < 40; ++i) d.step();
    const int standing = orangePixels(d.screen());
    ASSERT_NE(game::cg().hero, nullptr);
    const jint ground = game::cg().hero->posY;
    jint highest = ground;
    int worst = standing, worstStep = -1;
    std::string actors;
    for (int jump = 0; jump < 3; ++jump) {
        d.keyDown(kKeyJumpUp);
        for (int i = 0; i < 30; ++i) {
            d.step();
            if (i == 3) d.keyUp(kKeyJumpUp);
            if (game::cg().hero) highest = std::min(highest, game::cg().hero->posY);
            const int n = orangePixels(d.screen());
            if (n > worst) {
                worst = n;
                worstStep = d.stepIndex();
                std::ostringstream s;
                for (cActor* a = game::cg().hero; a; a = nullptr) s << "hero y " << a->posY << "; ";
                s << "cam " << game::cg().cameraX << "," << game::cg().cameraY << "; ";
                for (jint k = 0; k < game::cg().activeActorCount; ++k)
                    if (cActor* a = game::activeActor(k)) s << "type " << a->type << " at " << a->posX << "," << a->posY << "; ";
                actors = s.str();
            }
        }
    }
    EXPECT_LT(highest, ground - 40) << "the hero never left the ground";
    EXPECT_LE(worst, standing + 3 * 450) << "at step " << worstStep << " the view shows " << worst
                                         << " pixels of the hazard look (" << standing << " standing); " << actors;
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// The stone pillar near the start (a tile block, subtype 61) stops the hero
// where it stands in the world. Once the hero has gone past it and the view
// has followed him, the pillar's drawing moves by as much as the view did:
// its cells show at its box's place in the new view, the same pixels as
// before, and no longer at the old screen place. (Tile blocks were drawn
// with the view's shift added back, so they stayed at fixed screen places
// while the view scrolled, away from where they stop the hero.)
TEST(StageView, StageTwosTileBlocksMoveWithTheView) {
    gamedriver::GameDriver d;
    gamedriver::Options o;
    o.folder = std::filesystem::current_path().string() + "/stage-two-blocks";
    o.seed = 3;
    std::string error;
    ASSERT_TRUE(d.boot(o, error)) << error;
    ASSERT_TRUE(d.enterStage(1, 2));
    ASSERT_NE(hero(), nullptr);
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

}  // namespace

}  // namespace stageview_test
