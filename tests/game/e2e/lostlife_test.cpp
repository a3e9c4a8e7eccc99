// A life lost before a level's first checkpoint, played by the whole
// program: a level with an opening scene takes its checkpoint when the
// scene ends, and a hero lost before that restarts as the level started
// it (its energy, its counter, its own hero at the level's start), in a
// session's first level and in a later one.
#include <gtest/gtest.h>

#include <string>

#include "game/actor/actor.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/screens/levelstart.h"
#include "game/flow/states.h"
#include "game/flow/variables.h"
#include "game/world/checkpoint.h"
#include "game/world/scripts.h"
#include "tests/support/stepdriver.h"

namespace {

// Stage 3 opens with a 40-step scene (script 2) that holds the hero.
constexpr int kSceneStage = 3;

struct Start {
    cActor* hero = nullptr;
    jint x = 0, y = 0, energy = 0, startEnergy = 0, counter = 0;
};

// Steps until play resumes after the hero is lost (the death state 22,
// then play again with a hero); false when it does not.
bool loseALife(stepdriver::StepDriver& drv) {
    game::applyHeroDamage(1000, 53);
    bool died = false;
    for (int i = 0; i < 600 && !(died && game::cg().gameState == game::kStatePlay && game::cg().hero); ++i) {
        drv.step();
        died = died || game::cg().gameState == 22;
    }
    return died && game::cg().gameState == game::kStatePlay && game::cg().hero;
}

// The level as it starts: a step into play, inside the opening scene.
Start levelStart(stepdriver::StepDriver& drv) {
    drv.step();
    Start s;
    s.hero = game::cg().hero;
    s.x = s.hero ? s.hero->posX : 0;
    s.y = s.hero ? s.hero->posY : 0;
    s.energy = game::getVariable(3);
    s.startEnergy = game::getVariable(9);
    s.counter = game::getVariable(0);
    return s;
}

void expectRestartedAsTheLevelStarted(stepdriver::StepDriver& drv, const Start& s, jint lives) {
    ASSERT_TRUE(loseALife(drv)) << "play did not resume after the lost life";
    EXPECT_EQ(game::getVariable(5), lives - 1);
    EXPECT_EQ(game::cg().hero, s.hero) << "the restart took another level's hero";
    EXPECT_GT(game::getVariable(3), 0);
    EXPECT_EQ(game::getVariable(3), s.startEnergy) << "energy after the restart";
    EXPECT_EQ(game::getVariable(9), s.startEnergy);
    EXPECT_EQ(game::getVariable(0), s.counter) << "the counter after the restart";
    ASSERT_NE(game::cg().hero, nullptr);
    EXPECT_EQ(game::cg().hero->posX, s.x) << "the hero restarts away from the level's start";
    EXPECT_EQ(game::cg().hero->posY, s.y);
    for (int i = 0; i < 20; ++i) drv.step();
    EXPECT_EQ(game::cg().gameState, game::kStatePlay);
    EXPECT_GT(game::getVariable(3), 0);
    for (const std::string& v : drv.violations()) ADD_FAILURE() << v;
}

// A session's first level: nothing was saved as a checkpoint before it.
TEST(LostLife, BeforeTheOpeningScenesEndInASessionsFirstLevelTheHeroRestartsAsTheLevelStarted) {
    stepdriver::StepDriver drv;
    stepdriver::Options o;
    o.level = "stage:" + std::to_string(kSceneStage);
    o.seed = 3;
    o.newGame = true;
    std::string error;
    ASSERT_TRUE(drv.load(o, error)) << error;
    const Start s = levelStart(drv);
    ASSERT_NE(s.hero, nullptr);
    ASSERT_EQ(game::cg().checkpointAtSceneEnd, 1) << "the stage has no opening scene";
    EXPECT_EQ(s.energy, s.startEnergy) << "a new level's energy is its start energy";
    EXPECT_GT(s.startEnergy, 0);
    expectRestartedAsTheLevelStarted(drv, s, game::getVariable(5));
}

// A later level: the previous level's checkpoint (another hero, another
// place, its counter and energy) is not where this level restarts.
TEST(LostLife, BeforeTheOpeningScenesEndInALaterLevelTheHeroRestartsAsThisLevelStarted) {
    stepdriver::StepDriver drv;
    stepdriver::Options o;
    o.level = "stage:2";
    o.seed = 3;
    o.newGame = true;
    std::string error;
    ASSERT_TRUE(drv.load(o, error)) << error;
    for (int i = 0; i < 5; ++i) drv.step();
    // Stage 2's last checkpoint: 37 on the counter, the start energy raised.
    cActor* previous = game::cg().hero;
    game::setVariable(0, 37, true);
    game::setVariable(9, game::getVariable(9) + 2, true);
    game::world::setCheckpoint(previous);
    ASSERT_EQ(game::cg().checkpointActor, previous);

    game::cg().nextStage = kSceneStage;
    for (int i = 0; i < 4000 && !(game::cg().stage == kSceneStage && game::cg().gameState == game::kStatePlay);
         ++i) {
        // The stage's intro waits for the player's confirm: given.
        if (game::cg().gameState == game::kStateIntro && !game::cg().statePending)
            game::requestSetState(game::kStatePlay);
        drv.step();
    }
    ASSERT_EQ(game::cg().stage, kSceneStage);
    ASSERT_EQ(game::cg().gameState, game::kStatePlay);
    const Start s = levelStart(drv);
    ASSERT_NE(s.hero, nullptr);
    ASSERT_NE(s.hero, previous);
    ASSERT_EQ(game::cg().checkpointAtSceneEnd, 1) << "the stage has no opening scene";
    EXPECT_NE(s.counter, 37);
    expectRestartedAsTheLevelStarted(drv, s, game::getVariable(5));
}

}  // namespace
