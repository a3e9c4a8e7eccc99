// The change protocol, the handler table, the table step, PLAY_ACTION and
// the let-go routine, on the real framework.
#include <gtest/gtest.h>

#include "game/actor/levels.h"
#include "game/flow/variables.h"
#include "game/sprite/sprite.h"
#include "tests/game/world/hero/stage.h"
#include "tools/kit/hero_sprite.h"

namespace herotest {
namespace {

using namespace game;
using namespace game::hero;

// Adds nothing to HeroStage; it only names the suite these tests run under.
class HeroMachine : public HeroStage {};

// States 0 to 40 have handlers, except 24. The values -100, -1, 41 and 1000 check both sides of
// that range.
TEST_F(HeroMachine, OnlyStatesZeroToFortyWithoutTwentyFourHaveHandlers) {
    for (jint s : {-100, -1, 24, 41, 1000}) EXPECT_EQ(handlerFor(s), nullptr) << s;
    for (jint s = 0; s <= 40; ++s) {
        if (s == 24) continue;
        EXPECT_NE(handlerFor(s), nullptr) << s;
    }
}

// Each pass calls start() again, which begins a fresh application because a hero already exists.
// The bad state is still stored and its tick counter set to 0. No table row touches the animation,
// and tick() only counts.
TEST_F(HeroMachine, AStateWithoutHandlerIsStoredAndRunsNothing) {
    for (jint bad : {-3, 24, 41}) {
        start();
        hero->setAnim(7);
        enter(bad);
        EXPECT_EQ(state(), bad);
        EXPECT_EQ(ticks(), 0);
        EXPECT_EQ(hero->anim, 7) << "no table row for " << bad;
        tick();
        EXPECT_EQ(ticks(), 1);
        EXPECT_EQ(hero->anim, 7);
    }
}

// Entering the state the hero is already in resets the tick counter and runs FALL's exit, which
// clears vy. It does not apply the table, so physicsFlags and the animation stay. Changing to
// STAND does apply it: flags 0x1000203, animation 0.
TEST_F(HeroMachine, ChangeToTheSameStateRunsExitAndEnterButNotTheTables) {
    start();
    enter(HeroState::FALL);
    tick();
    hero->physicsFlags = 7;
    hero->setAnim(44);
    // Index 3 of the motion entry is vy (see m() in stage.h). FALL's exit is what clears it.
    m(3) = 900;
    enter(HeroState::FALL);
    EXPECT_EQ(ticks(), 0);
    EXPECT_EQ(hero->physicsFlags, 7);
    EXPECT_EQ(hero->anim, 44);
    EXPECT_EQ(m(3), 0) << "FALL's exit ran";
    enter(HeroState::STAND);
    EXPECT_EQ(hero->physicsFlags, 0x1000203);
    EXPECT_EQ(hero->anim, 0);
}

// From 33, JUMP keeps 33 and FALL sets 9. From 74, both keep 74. A one-entry jump curve is set
// before each change.
TEST_F(HeroMachine, CameraFlagsOnAChange) {
    struct Case {
        jint before, state, after;
    } cases[] = {{33, HeroState::JUMP, 33}, {33, HeroState::FALL, 9}, {74, HeroState::FALL, 74}, {74, HeroState::JUMP, 74}};
    for (const Case& c : cases) {
        start();
        setCurve({-4000});
        cg().cameraFlags = c.before;
        enter(c.state);
        EXPECT_EQ(cg().cameraFlags, c.after) << c.before << " -> " << c.state;
    }
}

// DASH's effect (animation 5 of effect sprite 8, flags 0x202000) is spawned
// only over a finished child, and lasts until the next change.
TEST_F(HeroMachine, DashEffectNeedsAFinishedChildAndTheNextChangeReleasesIt) {
    start();
    // The child starts with animation 40, as checked below. It has not finished yet.
    cActor::attachEffect(hero, 40, 2, 0x8000);
    ASSERT_NE(hero->child, nullptr);
    cActor* first = hero->child;
    enter(HeroState::DASH);
    EXPECT_EQ(hero->child, first) << "an unfinished child stays";
    EXPECT_EQ(hero->child->anim, 40);
    enter(HeroState::STAND);
    // A pass counted by finishAnim makes isChildFinished() true, so the next DASH may replace the
    // child.
    finishAnim(first);
    ASSERT_TRUE(hero->isChildFinished());
    enter(HeroState::DASH);
    ASSERT_NE(hero->child, nullptr);
    EXPECT_EQ(hero->child->anim, 5);
    // Effect sprite 8 of group 18, which installSprites registered.
    EXPECT_EQ(hero->child->sprite, getSpriteById(8, 18));
    EXPECT_EQ(hero->child->layer, 2);
    EXPECT_EQ(hero->child->paintFlags & 0x202000, 0x202000);
    EXPECT_EQ(hero->child->posX, hero->posX);
    EXPECT_EQ(hero->child->posY, hero->posY);
    enter(HeroState::SKID);
    EXPECT_EQ(hero->child, nullptr) << "released";
    // So a later effect shows: the landing dust of a fall.
    enter(HeroState::FALL);
    // This is the collision result read while standing on flat ground. With it, FALL's tick lands
    // and shows the dust, animation 12, because SKID left no child behind.
    collision() = 0x100008;
    tick();
    ASSERT_NE(hero->child, nullptr);
    EXPECT_EQ(hero->child->anim, 12);
}

// A next value with bit 0x1000000 names a game state to request (here 5) instead of a hero state.
// The request is made only once the action's animation has finished, and the hero returns to
// STAND.
TEST_F(HeroMachine, PlayActionRequestsAGameStateOnce) {
    start();
    playAction(hero, 7, 0x1000000 | 5);
    EXPECT_EQ(hero->anim, 7);
    // Cleared so the check after the first tick sees only what that tick did.
    cg().statePending = 0;
    tick();
    EXPECT_EQ(cg().statePending, 0);
    finishAnim(hero);
    tick();
    EXPECT_EQ(cg().statePending, 1);
    EXPECT_EQ(cg().pendingState, 5);
    EXPECT_EQ(state(), HeroState::STAND);
}

// The death animation with 6, 1 and 0 frames: the last one is held.
TEST_F(HeroMachine, ADeadHeroHoldsTheLastFrameOfTheAction) {
    // The death animation has 6, 1 and 0 frames in turn. The held frame is the last one (5), or 0
    // when there is at most one frame.
    struct Case {
        int frames;
        jint held;
    } cases[] = {{6, 5}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        kit::SpriteModel model = kit::heroSprite();
        kit::SpriteAnim& death = model.anims[7];
        const kit::AnimFrame first = death.frames.at(0);
        // The frame is copied out before assign() rebuilds the list. With 0 frames, the animation
        // is left empty.
        death.frames.assign(static_cast<size_t>(c.frames), first);
        // Stored as heroModel_, so the restart inside start() installs this edited model again.
        installSprites(model);
        start();
        ASSERT_EQ(hero->sprite->getAFrameCount(7), c.frames);
        playAction(hero, 7, 0x1000000 | 9);
        game::setVariable(3, 0, false);  // no health left: dead
        ASSERT_TRUE(game::isHeroDead(cg().heroStatus));
        finishAnim(hero);
        tick();
        EXPECT_EQ(state(), HeroState::PLAY_ACTION);
        EXPECT_EQ(hero->frame, c.held) << c.frames;
    }
}

// Without bit 0x1000000, the next value is a hero state, entered when the animation ends.
TEST_F(HeroMachine, PlayActionGoesOnToItsNextState) {
    start();
    playAction(hero, 11, HeroState::CROUCH);
    finishAnim(hero);
    tick();
    EXPECT_EQ(state(), HeroState::CROUCH);
}

// Dropping always moves grab mode 3 (carried) to 10 (none). It sets animation 0 in STAND and 2 in
// WALK; CROUCH keeps the preset 50.
TEST_F(HeroMachine, LettingGoSetsTheAnimationOnlyInStandAndWalk) {
    for (jint s : {HeroState::STAND, HeroState::WALK, HeroState::CROUCH}) {
        start();
        enter(s);
        ca().grabMode = 3;
        hero->setAnim(50);
        heroDropCarried(hero);
        jint expected = s == HeroState::STAND ? 0 : (s == HeroState::WALK ? 2 : 50);
        EXPECT_EQ(hero->anim, expected) << s;
        EXPECT_EQ(ca().grabMode, 10);
    }
}

// Entry 26 sets MIRE, mire mode 1 and vy 1280. Entry 14 sets alt mode 1 and vy 1024, and plays
// sound 14. A change to STAND then clears all four modes.
TEST_F(HeroMachine, ForcedEntriesSetTheirModes) {
    start();
    enterHeroState26(hero);
    EXPECT_EQ(state(), HeroState::MIRE);
    EXPECT_EQ(ca().heroMireMode, 1);
    EXPECT_EQ(m(3), 1280);
    enterHeroState14(hero);
    EXPECT_EQ(ca().heroAltMode, 1);
    EXPECT_EQ(m(3), 1024);
    EXPECT_TRUE(played(14));
    enter(HeroState::STAND);
    EXPECT_EQ(ca().heroAltMode, 0);
    EXPECT_EQ(ca().heroMireMode, 0);
    EXPECT_EQ(ca().heroClimbMode, 0);
    EXPECT_EQ(ca().heroIceMode, 0);
}

// The reset gives STAND, landing mode 0, camera flags 9 and scroll delay -1. The hero's flags go
// from 0x201 to 1, and bit 32 of worldFlags is set.
TEST_F(HeroMachine, ResetHeroStateRestoresTheCamera) {
    start();
    ca().landingMode = 1;
    cg().cameraFlags = 74;
    hero->flags = 0x201;
    resetHeroState(hero);
    EXPECT_EQ(state(), HeroState::STAND);
    EXPECT_EQ(ca().landingMode, 0);
    EXPECT_EQ(cg().cameraFlags, 9);
    EXPECT_EQ(cg().scrollDelay, -1);
    EXPECT_EQ(hero->flags, 1);
    EXPECT_EQ(ca().worldFlags & 32, 32);
}

}  // namespace
}  // namespace herotest
