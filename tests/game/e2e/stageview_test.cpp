// The play view of a stage as the whole program paints it while the hero
// moves: what the view shows stays the stage's own, frame after frame.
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
#include "game/flow/screens/levelstart.h"
#include "game/flow/states.h"
#include "game/flow/variables.h"
#include "tests/support/gamedriver.h"

namespace stageview_test {

namespace {

constexpr int32_t kPlay = 14, kIntro = 33;
constexpr int32_t kKeyJumpUp = '2', kKeyFire = -5;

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
    // The sound question, the title, the main menu.
    ASSERT_TRUE(d.stepUntil(24, 2000));
    ASSERT_TRUE(d.pressUntil(kKeyFire, 3, 200));
    ASSERT_TRUE(d.pressUntil(kKeyFire, 6, 800));
    game::cg().difficulty = 2;
    game::startLevel(2);
    for (int i = 0; i < 3000 && d.gameState() != kPlay && !d.ended(); ++i) {
        if (d.gameState() == kIntro) d.pressUntil(kKeyFire, kPlay, 200);
        d.step();
    }
    ASSERT_EQ(d.gameState(), kPlay);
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

}  // namespace

}  // namespace stageview_test
