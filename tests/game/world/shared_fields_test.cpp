// State that two parts of the game share through one field, each side run
// through its real routine: the type-80 zone and the flying hero, the
// checkpoint's tallies and the restart after a lost life, the hero switch's
// hit kind, a restarted level script, the live actors' box, the level
// (re)start's counters and the held level timer.
#include <gtest/gtest.h>

#include "game/actor/actor.h"
#include "game/actor/hero.h"
#include "game/behaviour/states.h"
#include "game/data/level.h"
#include "game/data/statics.h"
#include "game/flow/screen.h"
#include "game/world/checkpoint.h"
#include "game/world/hero/machine.h"
#include "game/world/screencalls.h"
#include "game/world/scripts.h"
#include "game/world/streaming.h"
#include "tests/game/world/support.h"
#include "tools/kit/hero_fixtures.h"

namespace {

using namespace worldtest;
using game::ca;
using game::cg;
namespace w = game::world;
namespace HeroState = game::HeroState;

class SharedFieldsTest : public WorldTest {};

// A type-80 zone around a flying hero throws it: the zone's speed stands
// for that step (the flight's own up/down step is skipped) and the bump
// animation plays, then the flight goes on.
TEST_F(SharedFieldsTest, ZoneThrowsAFlyingHero) {
    loadLevel(kit::heroFixtureLevel(kit::HeroFixture::Flat));
    cActor* h = makeHero(200, 200);
    game::hero::setHeroState(h, HeroState::FLY);
    cActor* zone = spawnRecord(kit::levelActorRecord(6, 50, 200, 200, 0, 0xA0, {-12, 200, 200, -100, -150}));
    ASSERT_NE(zone, nullptr);
    zone->type = 80;
    zone->update();  // its box
    ASSERT_EQ(zone->aiState, 2);
    zone->update();  // the hero is inside: thrown
    EXPECT_EQ(h->motion->data()[3], -12 << 8);
    EXPECT_EQ(ca().liftZoneHit, 1);
    ca().heroActionMask = game::act::SWIM_DOWN;  // would set vy down on its own
    game::hero::tickHeroState(h);
    EXPECT_EQ(h->motion->data()[3], -12 << 8) << "the zone's throw stands for this step";
    EXPECT_EQ(h->anim, 84) << "the bump animation plays";
    EXPECT_EQ(h->nextAnim, 70);
    EXPECT_EQ(ca().liftZoneHit, 0) << "taken once";
    game::hero::tickHeroState(h);
    EXPECT_GT(h->motion->data()[3], 0) << "then the flight steers again";
}

// What was counted before the checkpoint is in the tally after a lost
// life; what was counted after it is not.
TEST_F(SharedFieldsTest, TallyAfterALostLifeKeepsWhatTheCheckpointSaw) {
    cActor* h = makeHero(300, 360);
    IntArray* stats = cg().levelStats;
    ASSERT_NE(stats, nullptr);
    stats->data()[7] = 5;  // items
    stats->data()[9] = 2;  // pickups
    w::setCheckpoint(h);
    stats = cg().levelStats;
    stats->data()[7] = 9;
    stats->data()[9] = 4;
    w::setupLevelAfterLostLife();
    stats = cg().levelStats;
    EXPECT_EQ(stats->data()[7], 5);
    EXPECT_EQ(stats->data()[9], 2);
}

// A level script that already ran to its end runs again from its first
// key when the boss's restart takes it; the music and restart marks are
// forgotten.
TEST_F(SharedFieldsTest, RestartedScriptRunsFromItsStart) {
    loadLevel("layer 4 2 2\n..\n..\nscript 5\n target none\n  key 0\n   op 103 1 3\n  key 2\n   op 103 0 2\n");
    makeHero(100, 100);
    ASSERT_EQ(w::scriptCount(), 1);
    auto runToEnd = [] {
        for (int i = 0; i < 20 && w::isAnyScriptActive(); ++i) w::runLevelScripts();
    };
    w::startScript(0);
    runToEnd();
    EXPECT_EQ(cg().levelTimer, 32) << "the second key ran";
    EXPECT_FALSE(w::isAnyScriptActive());
    cg().currentScriptId = 0;
    cg().currentMusic = 4;
    cg().scriptRestartMark = 7;
    cg().levelTimer = -1;
    cActor* boss = spawnRecord(kit::levelActorRecord(6, 60, 300, 100, 0, 0xA0, {}));
    game::behaviour::freezeForScript(boss);
    EXPECT_EQ(cg().currentMusic, -1);
    EXPECT_EQ(cg().scriptRestartMark, -1);
    ASSERT_TRUE(w::isAnyScriptActive());
    w::runLevelScripts();
    EXPECT_EQ(cg().levelTimer, 48) << "the first key ran again";
    EXPECT_EQ(cg().levelTimerHold, 1);
}

// A level (re)start sets the level timer off and the boss's wait counter
// back to its start, whatever the last level left.
TEST_F(SharedFieldsTest, LevelStartResetsTheTimerAndTheBossCounter) {
    game::mordle().stepTable = newIntArray(3);
    game::mordle().stepTable->data()[2] = 7;
    cg().levelTimer = 300;
    cg().bossCounter = 15;
    game::resetPlayState();
    EXPECT_EQ(cg().levelTimer, -1);
    EXPECT_EQ(cg().bossCounter, 7);
    EXPECT_EQ(cg().variableChangedMask, -1);
}

// The level timer's start keeps its hold: a held timer does not kill.
TEST_F(SharedFieldsTest, StartLevelTimerKeepsItsHold) {
    struct Case {
        jint hold, seconds;
    } cases[] = {{1, 3}, {0, 2}, {1, 0}};
    for (const Case& c : cases) {
        game::startLevelTimer(c.hold, c.seconds);
        EXPECT_EQ(cg().levelTimer, c.seconds * 16) << c.hold << " " << c.seconds;
        EXPECT_EQ(cg().levelTimerHold, c.hold) << c.hold << " " << c.seconds;
    }
}

}  // namespace
