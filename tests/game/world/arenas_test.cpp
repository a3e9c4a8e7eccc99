// Stages of two boss arenas, played through the step driver as the game
// starts them: the first boss's defeat opens the way and the second boss
// is met, also when the stage is entered again in the same run (a game
// over, CONTINUE); and a beaten first boss stays beaten after a life lost
// in the second arena.
#include <gtest/gtest.h>

#include <string>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/screens/levelstart.h"
#include "game/flow/states.h"
#include "game/flow/variables.h"
#include "tests/support/stepdriver.h"

namespace arenas_test {

namespace {

constexpr jint kFirstBoss = 100, kSecondBoss = 200;
constexpr int32_t kRight = -4;
// The second arena begins here (30 cells of 36 px).
constexpr jint kSecondArenaX = 1080;

cActor* poolActor(jint id) {
    for (jint i = 0; i < game::cg().actorCount; ++i)
        if (cActor* a = game::poolActor(i); a && a->uniqueId == id) return a;
    return nullptr;
}

bool listedAndAwake(jint id) {
    for (jint i = 0; i < game::cg().activeActorCount; ++i)
        if (cActor* a = game::activeActor(i); a && a->uniqueId == id) return a->aiState != 0;
    return false;
}

template <typename Pred>
bool stepUntil(stepdriver::StepDriver& drv, int limit, Pred done) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        drv.step();
    }
    return done();
}

// The first boss beaten: its hit points gone, it plays its end and runs
// its defeat. The level goes on (the gate opens); it does not end.
void beatTheFirstBoss(stepdriver::StepDriver& drv) {
    cActor* boss = nullptr;
    ASSERT_TRUE(stepUntil(drv, 200, [&] { return (boss = poolActor(kFirstBoss)) && boss->aiState != 0; }))
        << "the first boss never woke";
    if (boss->parts && boss->parts->length() > 2) boss->parts->data()[2] = 0;
    boss->aiState = 1;
    ASSERT_TRUE(stepUntil(drv, 200, [&] { return !poolActor(kFirstBoss) || poolActor(kFirstBoss)->aiState == 30; }))
        << "the first boss never ran its defeat";
    for (int i = 0; i < 80; ++i) drv.step();
    EXPECT_EQ(game::cg().levelFinished, 0) << "the first boss's defeat ended the stage";
    EXPECT_EQ(game::cg().gameState, game::kStatePlay);
}

// Right held until the hero is well inside the second arena.
void walkIntoTheSecondArena(stepdriver::StepDriver& drv) {
    drv.keyDown(kRight);
    EXPECT_TRUE(stepUntil(drv, 400, [] { return game::cg().hero && game::cg().hero->posX > kSecondArenaX + 40; }))
        << "the hero did not reach the second arena; x " << (game::cg().hero ? game::cg().hero->posX : -1);
    drv.keyUp(kRight);
}

stepdriver::Options stage(int n) {
    stepdriver::Options o;
    o.level = "stage:" + std::to_string(n);
    o.seed = 7;
    o.newGame = true;
    return o;
}

// Stage 10: boss 56, then boss 97. A stage started again in the same run
// restarts no script the last play named.
TEST(TwoArenas, TheSecondBossIsMetEachTimeTheStageIsPlayedInOneRun) {
    stepdriver::StepDriver drv;
    for (int play = 1; play <= 2; ++play) {
        SCOPED_TRACE("play " + std::to_string(play));
        std::string error;
        ASSERT_TRUE(drv.load(stage(10), error)) << error;
        beatTheFirstBoss(drv);
        if (HasFatalFailure()) return;
        walkIntoTheSecondArena(drv);
        EXPECT_TRUE(stepUntil(drv, 100, [] { return listedAndAwake(kSecondBoss); })) << "boss 97 was never met";
        EXPECT_EQ(game::cg().levelFinished, 0);
    }
}

// Stage 9: boss 21 beaten, the way on (a checkpoint) passed, the hero lost
// in the second arena: play resumes at the checkpoint without boss 21.
TEST(TwoArenas, ABeatenFirstBossStaysBeatenAfterALifeLostInTheSecondArena) {
    stepdriver::StepDriver drv;
    std::string error;
    ASSERT_TRUE(drv.load(stage(9), error)) << error;
    beatTheFirstBoss(drv);
    if (HasFatalFailure()) return;
    walkIntoTheSecondArena(drv);
    const jint lives = game::getVariable(5);
    game::applyHeroDamage(1000, 53);
    bool died = false;
    ASSERT_TRUE(stepUntil(drv, 600, [&] {
        died = died || game::cg().gameState == 22;
        return died && game::cg().gameState == game::kStatePlay && game::cg().hero;
    })) << "play did not resume after the lost life";
    EXPECT_EQ(game::getVariable(5), lives - 1);
    ASSERT_NE(game::cg().hero, nullptr);
    EXPECT_GT(game::cg().hero->posX, 828) << "the restart is not past the first arena's gate";
    for (int i = 0; i < 300; ++i) {
        drv.step();
        if (cActor* back = poolActor(kFirstBoss)) {
            ADD_FAILURE() << "the beaten boss is back at step " << i << ", hit points "
                          << (back->parts && back->parts->length() > 2 ? back->parts->data()[2] : -1) << ", x "
                          << back->posX;
            break;
        }
    }
}

}  // namespace

}  // namespace arenas_test
