// State that two parts of the game share through one field, each side run
// through its real routine: the type-80 zone and the flying hero, the
// checkpoint's tallies and the restart after a lost life, the hero switch's
// hit kind, a restarted level script, the live actors' box, the level
// (re)start's counters and the held level timer, a checkpoint taken in
// hero state 38 and the restart, the level reset's display fields and the
// in-game paint.
#include <gtest/gtest.h>

#include "display/lcdui/graphics.h"
#include "display/lcdui/image.h"
#include "game/actor/actor.h"
#include "game/actor/hero.h"
#include "game/behaviour/types.h"
#include "game/behaviour/states.h"
#include "game/data/level.h"
#include "game/data/statics.h"
#include "game/flow/screen.h"
#include "game/flow/screens/hud.h"
#include "game/flow/variables.h"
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

// An actor's update that hands the hero role to another character in the
// actors' pass, and moves it, brings the new hero's effects along in the
// same frame, even when the new hero's own update ends early (here: it is
// already falling into a pit).
void switchToSecondCharacter(cActor*) {
    cActor* b = game::getActorById(2);
    if (!b || cg().hero == b) return;
    cg().hero = b;
    cActor::moveBy(b, 36 * 256, 0);  // and puts it somewhere else
}

TEST_F(SharedFieldsTest, HeroSwitchedInThePassTakesItsEffectsAlong) {
    loadLevel(kit::heroFixtureLevel(kit::HeroFixture::Pit));
    makeHero(8 * 36 + 18, 360);
    const jint x = 11 * 36 + 18;
    cActor* b = spawnRecord(kit::levelActorRecord(0, 2, x, 360, 0, 0xA0, {-1, -1, -1, -1, -1}));
    ASSERT_NE(b, nullptr);
    cActor::setBox(b->box, x - 17, 360 - 85, x + 17, 360);
    cActor* effect = spawnRecord(kit::levelActorRecord(6, 3, 20, 20, 0, 0xA0, {}));
    ASSERT_NE(effect, nullptr);
    b->child = effect;
    effect->paintFlags = 0;  // follows its owner's position and facing
    cActor* switcher = spawnRecord(kit::levelActorRecord(6, 4, 8 * 36 + 18, 340, 0, 0xA0, {}));
    ASSERT_NE(switcher, nullptr);
    const jint kSwitcherType = 111;
    switcher->type = kSwitcherType;
    switcher->viewRating = 0;  // in view: on the active list
    const game::behaviour::UpdateFn before = game::behaviour::updateFor(kSwitcherType);
    game::behaviour::setUpdate(kSwitcherType, &switchToSecondCharacter);
    ca().deathCountdown = 5;  // the new hero is already falling: its update returns early
    cg().cameraX = 8 * 36;
    cg().cameraY = 300;
    w::updateAllActors();
    w::updateHeroFrame();
    game::behaviour::setUpdate(kSwitcherType, before);
    EXPECT_EQ(cg().hero, b);
    EXPECT_EQ(effect->posX, b->posX);
    EXPECT_EQ(effect->posY, b->posY);
}

// A checkpoint taken in hero state 38 keeps the hero's y and the restart
// after a lost life takes state 38 up again; one taken on the ground puts
// the hero on the ground and the restart stands it there.
TEST_F(SharedFieldsTest, ACheckpointInState38RestartsInState38) {
    struct Case {
        jint state, kept, restart;
    } cases[] = {{HeroState::FLY, 1, HeroState::FLY}, {HeroState::STAND, 0, HeroState::STAND}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        loadLevel(kit::heroFixtureLevel(kit::HeroFixture::Flat));
        cActor* h = makeHero(300, 200);
        game::hero::setHeroState(h, c.state);
        w::setCheckpoint(h);
        EXPECT_EQ(ca().checkpointKeepsY, c.kept);
        game::hero::setHeroState(h, HeroState::STAND);
        w::setupLevelAfterLostLife();
        EXPECT_EQ(ca().heroState, c.restart);
        if (c.kept) { EXPECT_EQ(h->posY, 200) << "the y was kept"; }
    }
}

// A level reset puts the soft keys' mark and the panel icon's counter
// where the in-game paint reads them: the soft keys keep their strip clip
// until the play update marks the display again.
TEST_F(SharedFieldsTest, LevelResetClearsTheSoftKeyMarkAndCopiesThePanelCounter) {
    cg().displayState = 1;
    cg().panelShownCounter = 99;
    game::setVariable(0, 7, false);
    game::resetPlayState();
    EXPECT_EQ(cg().displayState, 0);
    EXPECT_EQ(cg().panelShownCounter, game::getVariable(0));
    auto* image = javax_microedition_lcdui_Image::createImage(480, 800);
    ASSERT_NE(image, nullptr);
    cg().graphics = image->getGraphics();
    cg().gameState = 14;
    game::paintInGameSoftKeys();
    EXPECT_LT(cg().graphics->getClipWidth(), 480) << "the strip's clip stays";
    cg().displayState = 1;
    game::paintInGameSoftKeys();
    EXPECT_EQ(cg().graphics->getClipWidth(), 480) << "a marked display paints on the whole screen";
}

}  // namespace
