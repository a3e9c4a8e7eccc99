// The common enemy AI: set-up values, the lifetimes of the timed types,
// leaving the view, the vanish signal, the type-73 set-up frames, the
// spawner children's drops, LEAVE's generator bookkeeping and the defeat
// entry.
#include <gtest/gtest.h>

#include "game/actor/pool.h"
#include "game/behaviour/bosses.h"
#include "game/behaviour/enemies.h"
#include "game/data/level.h"
#include "game/behaviour/fields.h"
#include "game/flow/variables.h"
#include "tests/game/behaviour/core_support.h"
#include "tools/kit/demo_movers.h"

namespace game::behaviour {
// The routine under test; the tests call it directly instead of through a full actor update.
void updateEnemy(cActor* self);
}

namespace {

using namespace game::behaviour;

// Common enemies are stepped one at a time beside a hero at (100,200), with the camera at x 400.
// By default they spawn at x 3000, far from the hero.
class CommonEnemy : public behaviourtest::BehaviourTest {
protected:
    void SetUp() override {
        BehaviourTest::SetUp();
        behaviourtest::loadLevel("layer 4 2 2\n..\n..\n");
        hero = behaviourtest::makeHero(100, 200);
        // The 800-pixel leave test measures from here: x 1200 is 800 px right of 400, and x -401
        // is 801 px left.
        game::cg().cameraX = 400;
    }

    // A common enemy of `type` far from the hero, its physics off so only
    // the routine moves it; set up when `setUp` is true.
    cActor* enemy(jint type, jint x = 3000, bool setUp = true) {
        // next++ gives every spawned actor a distinct id, counting from 100.
        cActor* a = behaviourtest::spawnRecord({131, static_cast<int16_t>(next++), static_cast<int16_t>(x), 200, 7, 9,
                                                160, 16, 16, -8, -16, 0});
        a->type = type;
        // Starting in SETUP makes the first step run the set-up.
        a->aiState = kEnemySetup;
        if (setUp) step(a);
        return a;
    }
    void step(cActor* a) {
        // Cleared before each call so a collision result left by an earlier actor does not reach
        // this one. HelperTakesTheBossMinion injects 0x100000 by calling updateEnemy itself for
        // this reason.
        game::ca().collisionResult = 0;
        updateEnemy(a);
        // Clearing 0x1000000 after every step keeps physics off even if the routine turns it on,
        // so positions change only through the routine.
        a->physicsFlags &= ~0x1000000;
    }
    // Scans the first actorCount pool slots; a removed actor is no longer found there.
    bool live(cActor* a) {
        for (jint i = 0; i < game::cg().actorCount; ++i)
            if (game::poolActor(i) == a) return true;
        return false;
    }
    // Marks the current animation as played through, so the next step sees its end.
    static void finishAnim(cActor* a) {
        a->animPasses = 1;
        a->frame = 0;
        a->frameTick = 0;
    }

    cActor* hero = nullptr;
    int next = 100;
};

// Each type is forced ACTIVE with timer 56. The state turns to LEAVE on the 57th step, and the
// actor is removed only on the step after that. Type 96 skips its set-up step.
TEST_F(CommonEnemy, TimedTypesLeaveAfter57FramesActive) {
    for (jint type : {36, 51, 69, 84, 105, 96, 82}) {
        cActor* a = enemy(type, 3000, type != 96);
        a->aiState = kEnemyActive;
        a->timer = 56;
        int frames = 0;
        while (a->aiState == kEnemyActive && frames < 100) {
            step(a);
            ++frames;
        }
        EXPECT_EQ(frames, 57) << "type " << type;
        EXPECT_EQ(a->aiState, kEnemyLeave) << "type " << type;
        EXPECT_TRUE(live(a)) << "removed only on the frame LEAVE is handled";
        step(a);
        EXPECT_FALSE(live(a)) << "type " << type;
    }
}

// Each case starts in SETUP with timer 0 and takes one step. A timer of -1 in the table means it
// is not checked, except for types 85 and 86, where -1 is the expected value.
TEST_F(CommonEnemy, SetUpStoresTheLifetimes) {
    struct Case {
        jint type, timer, state;
    };
    const Case cases[] = {{14, 40, kEnemyActive}, {36, 56, kEnemyActive}, {51, 56, kEnemyActive},
                          {69, 56, kEnemyActive}, {84, 24, kEnemyActive}, {100, 56, kEnemyActive},
                          {105, 16, kEnemyActive}, {82, 16, kEnemyActive}, {85, -1, kEnemyActive},
                          {86, -1, kEnemyActive}, {104, -1, kEnemyApproach}, {18, -1, kEnemyIdle}};
    for (const Case& c : cases) {
        cActor* a = enemy(c.type, 3000, false);
        a->timer = 0;
        step(a);
        EXPECT_EQ(a->aiState, c.state) << "type " << c.type;
        if (c.timer != -1 || c.type == 85 || c.type == 86) { EXPECT_EQ(a->timer, c.timer) << "type " << c.type; }
        // Every listed type has physics bit 0x2 once set up.
        EXPECT_NE(a->physicsFlags & 0x2, 0) << "physics flags set up, type " << c.type;
    }
}

// With facing 0, the set-up step gives horizontal speed -3072 and motion[0] -76. It also moves the
// shot 46 px left of 3000.
TEST_F(CommonEnemy, ThrownShotFliesByItsFacing) {
    cActor* a = enemy(84, 3000, false);
    a->facing = 0;
    step(a);
    EXPECT_EQ(a->motion->data()[2], -3072);
    EXPECT_EQ(a->motion->data()[0], -76);
    EXPECT_EQ(a->posX, 3000 - 46);
    EXPECT_EQ(a->getParam(4), 0) << "the has-hit mark is cleared";
}

// After set-up, a type-85 enemy stays active for 39 steps and leaves as its life ticks reach 39.
TEST_F(CommonEnemy, Type85LeavesWhenItsLifeTicksReach39) {
    cActor* a = enemy(85);
    int frames = 0;
    while (a->aiState == kEnemyActive && frames < 100) {
        step(a);
        ++frames;
    }
    EXPECT_EQ(frames, 39);
    EXPECT_EQ(lifeTicks(a), 39);
    EXPECT_EQ(a->aiState, kEnemyLeave);
}

// A shot at x 1200 is exactly 800 px right of the camera and stays. moveBy of 256 (one pixel,
// since moveTo takes pixels times 256) puts it 801 px away, and then it leaves even with zero
// speed.
TEST_F(CommonEnemy, ShotsLeaveMoreThan800PixelsFromTheCameraTheWayTheyMove) {
    for (jint type : {34, 60}) {
        cActor* right = enemy(type, 1200);
        right->motion->data()[2] = 100;
        step(right);
        EXPECT_EQ(right->aiState, kEnemyActive) << "800 px right is still in";
        cActor::moveBy(right, 256, 0);
        right->motion->data()[2] = 0;
        step(right);
        EXPECT_EQ(right->aiState, kEnemyLeave) << "type " << type;

        // At x -401, 801 px left of the camera, a shot moving left leaves and one moving right
        // stays.
        cActor* left = enemy(type, -401);
        left->motion->data()[2] = -100;
        step(left);
        EXPECT_EQ(left->aiState, kEnemyLeave) << "type " << type;
        cActor* back = enemy(type, -401);
        back->motion->data()[2] = 100;
        step(back);
        EXPECT_EQ(back->aiState, kEnemyActive) << "moving right, far left is fine";
    }
}

TEST_F(CommonEnemy, VanishSignalTurnsAnyStateIntoAnEffect) {
    for (jint state : {0, 2, 6, 11, 9}) {
        cActor* a = enemy(36, 3000, false);
        a->aiState = state;
        // worldFlags 16 is the vanish signal. It is reset right after the step so later actors and
        // tests do not see it.
        worldFlags() = 16;
        step(a);
        worldFlags() = 0;
        EXPECT_EQ(a->type, 3) << "state " << state;
        EXPECT_EQ(a->anim, 7);
        EXPECT_EQ(a->physicsFlags, 0);
        EXPECT_NE(a->flags & 0x20000, 0);
    }
}

// The game's own launch table (twelve entries, six set-up frames) caps the
// repeats beside the actor's counter limit.
TEST_F(CommonEnemy, Type73RepeatsItsSetUpUntilItsLimit) {
    ASSERT_NE(game::ca().launchLimits, nullptr);
    ASSERT_EQ(game::ca().launchLimits->length(), 12);
    // The set-up repeats min(limit, 6) times: limit 2 gives 2 frames, 6 gives 6, and 9 is capped
    // at 6. Animation 2 holds during the repeats. The exit has animation 3, speed 5888 and timer
    // 56.
    for (jint limit : {2, 6, 9}) {
        cActor* a = enemy(73, 3000, false);
        counter(a) = 0;
        counterLimit(a) = limit;
        int frames = 0;
        while (a->aiState == kEnemySetup && frames < 20) {
            step(a);
            ++frames;
            if (a->aiState == kEnemySetup) { EXPECT_EQ(a->anim, 2); }
        }
        EXPECT_EQ(frames, std::min(limit, 6)) << "limit " << limit;
        EXPECT_EQ(a->anim, 3);
        EXPECT_EQ(a->motion->data()[2], 5888);
        EXPECT_EQ(a->timer, 56);
    }
}

// A spawner's child (types 16, 26, 35 with parts[6] = 1) drops for its
// target when its own defeat animation ends, whether that goes on to
// animation 26 (16: 38, 35: 25) or ends the actor (26: 42); three drops at
// most per target.
TEST_F(CommonEnemy, SpawnerChildrenDropAtMostThreeActors) {
    struct Case {
        jint type, defeatAnim;
        bool staysFor26;
    };
    const Case cases[] = {{16, 38, true}, {26, 42, false}, {35, 25, true}};
    jint id = 90;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The target's parts[10] counts the drops made for it. It is named as targetActor so the
        // children find it.
        cActor* target = behaviourtest::spawnRecord({131, static_cast<int16_t>(id++), 50, 50, 7, 0, 160});
        ASSERT_NE(target, nullptr);
        target->parts = newIntArray(11);
        game::cg().targetActor = target;
        // The pool count before the children lets the final check count the drops.
        const jint before = game::cg().actorCount;
        jint children = 0;
        for (int i = 0; i < 5; ++i) {
            cActor* a = enemy(c.type, 3000 + 40 * i, false);
            a->parts = newIntArray(7);
            a->parts->data()[6] = 1;
            // The first step starts the defeat animation chosen by type; finishAnim and a second
            // step end it.
            a->aiState = kEnemyDefeated;
            step(a);
            EXPECT_EQ(a->anim, c.defeatAnim) << "started by type";
            finishAnim(a);
            step(a);
            // A child that ends leaves its pool slot, which the drop may take.
            if (c.staysFor26) {
                EXPECT_TRUE(live(a));
                EXPECT_EQ(a->anim, 26);
                ++children;
            } else {
                EXPECT_FALSE(live(a) && a->type == c.type) << "the child left";
            }
            if (i == 0) {
                EXPECT_EQ(target->parts->data()[10], 1) << "the first child dropped";
            }
        }
        // Five children died but only three drops were made.
        EXPECT_EQ(target->parts->data()[10], 3);
        // Types 16 and 35 keep all five children, so the pool grows by 5 + 3. Type-26 children
        // leave, so it grows by 3.
        EXPECT_EQ(game::cg().actorCount - before, children + 3) << "the children left and three drops";
        while (game::cg().actorCount > before) game::removeActor(game::poolActor(game::cg().actorCount - 1), false);
    }
}

// A defeated type-15 enemy starts animation 3 and is removed on the step after it ends.
TEST_F(CommonEnemy, DefeatedDropperStartsItsAnimationAndLeavesWhenDone) {
    cActor* a = enemy(15, 3000, false);
    a->aiState = kEnemyDefeated;
    step(a);
    EXPECT_EQ(a->anim, 3);
    finishAnim(a);
    step(a);
    EXPECT_FALSE(live(a));
}

// Both children point to the owner through a one-element linked array. Handling LEAVE removes each
// child, and after both, the owner's parts[6] has gone from 2 to 0 and its contactFlags carry
// 0x80000.
TEST_F(CommonEnemy, LeaveCountsDownTheGeneratorsChildren) {
    cActor* owner = behaviourtest::spawnRecord({131, 91, 50, 50, 7, 0, 160});
    owner->parts = newIntArray(7);
    owner->parts->data()[6] = 2;
    owner->contactFlags = 0;
    for (int k = 0; k < 2; ++k) {
        cActor* a = enemy(36);
        ObjectArray* l = newObjectArray(cid::cActor, 1);
        setLinked(a, l);
        ObjectArray::set(linked(a), 0, owner);
        a->aiState = kEnemyLeave;
        step(a);
        EXPECT_FALSE(live(a));
    }
    EXPECT_EQ(owner->parts->data()[6], 0);
    EXPECT_NE(owner->contactFlags & 0x80000, 0);
}

// defeatEnemy with argument 0 on animation 1 gives DEFEATED and animation 2. It also sets 0x10000
// on tileOwner and clears flag 0x800. Argument 1 gives LEAVE, and animation 4 turns into 8.
TEST_F(CommonEnemy, DefeatEntry) {
    cActor* owner = behaviourtest::spawnRecord({131, 92, 50, 50, 7, 0, 160});
    owner->contactFlags = 0;
    tileOwner() = owner;
    cActor* a = enemy(18);
    a->anim = 1;
    a->flags |= 0x800;
    defeatEnemy(a, 0);
    EXPECT_EQ(a->aiState, kEnemyDefeated);
    EXPECT_EQ(a->anim, 2);
    EXPECT_NE(owner->contactFlags & 0x10000, 0);
    EXPECT_EQ(a->flags & 0x800, 0);

    cActor* b = enemy(18);
    b->anim = 1;
    defeatEnemy(b, 1);
    EXPECT_EQ(b->aiState, kEnemyLeave);

    cActor* c = enemy(18);
    c->anim = 4;
    defeatEnemy(c, 0);
    EXPECT_EQ(c->anim, 8);
    // Cleared so no later test sees this owner.
    tileOwner() = nullptr;
}

// The launch runs the pending set-up once (timer 56) and leaves the actor ACTIVE. Aiming at x 3100
// from 3000 gives positive motion[0] and motion[2] 0. A null actor answers false.
TEST_F(CommonEnemy, LaunchTowardAPointSetsUpFirst) {
    cActor* a = enemy(36, 3000, false);
    EXPECT_TRUE(launchEnemyToward(a, 3100, 200, 256, 1024));
    EXPECT_EQ(a->aiState, kEnemyActive);
    EXPECT_EQ(a->timer, 56) << "the set-up ran once";
    EXPECT_GT(a->motion->data()[0], 0);
    EXPECT_EQ(a->motion->data()[2], 0);
    EXPECT_FALSE(launchEnemyToward(nullptr, 0, 0, 0, 0));
}

TEST_F(CommonEnemy, InvulnerableHeroStillMakesContactTypesLeave) {
    game::setVariable(3, 3, false);
    const jint health = game::getVariable(3);
    // A hero timer of 20 is invulnerable. The contact types spawned on him at x 100 still go to
    // LEAVE, but his health does not change.
    hero->timer = 20;  // invulnerable
    for (jint type : {16, 34, 35, 60, 15, 90}) {
        cActor* a = enemy(type, 100);
        step(a);
        EXPECT_EQ(a->aiState, kEnemyLeave) << "type " << type;
    }
    cActor* guarded = enemy(36, 100);
    // Placed exactly on the hero at (100,200), in pixels times 256.
    cActor::moveTo(guarded, 100 * 256, 200 * 256);
    step(guarded);
    EXPECT_EQ(guarded->aiState, kEnemyActive) << "unguarded paths do nothing";
    EXPECT_EQ(game::getVariable(3), health);
    hero->timer = 0;
    // With the guard gone, the same touch hurts: type 36 leaves, sets its param 4 to 1, and health
    // drops.
    step(guarded);
    EXPECT_EQ(guarded->aiState, kEnemyLeave);
    EXPECT_EQ(guarded->getParam(4), 1) << "marked as having hit";
    EXPECT_LT(game::getVariable(3), health);
}

// Without a bossActor, a type-95 helper stays in SETUP, and forced ACTIVE it still does nothing.
TEST_F(CommonEnemy, MissingBossKeepsBossHelpersWaiting) {
    game::cg().bossActor = nullptr;
    cActor* a = enemy(95);
    EXPECT_EQ(a->aiState, kEnemySetup);
    a->aiState = kEnemyActive;
    step(a);
    EXPECT_EQ(a->aiState, kEnemyActive) << "inert without a boss";
}

// The arena set-up names its boss in the one field the helpers read: a
// type-95 helper leaves SETUP toward it, a type-70 catch advances the
// boss's pattern index, and a level (re)start forgets the boss.
TEST_F(CommonEnemy, ArenaBossIsSeenByItsHelpers) {
    cActor* boss = behaviourtest::spawnRecord({92, 90, 600, 200, 7, 9, 160, 16, 16, -8, -16, 0});
    ASSERT_NE(boss, nullptr);
    // Dropping a type-92 boss to the ground is what records it in cg().bossActor.
    dropToGroundType92(boss);
    ASSERT_EQ(game::cg().bossActor, boss);

    // With a boss present, the helper's set-up step takes it to APPROACH with a two-int parts
    // array.
    cActor* helper = enemy(95);
    EXPECT_EQ(helper->aiState, kEnemyApproach) << "a boss exists: the helper takes aim";
    ASSERT_NE(helper->parts, nullptr);
    EXPECT_EQ(helper->parts->length(), 2);

    // Reset so the single catch reads as 1. The arena runs also read this counter as type 92's
    // pattern index.
    bossEventCount() = 0;
    cActor* catcher = enemy(70);
    catcher->aiState = kEnemyActive;
    catcher->timer = 0;
    cActor::moveTo(catcher, 100 * 256, 200 * 256);
    step(catcher);
    EXPECT_EQ(catcher->aiState, kEnemyLeave);
    EXPECT_EQ(bossEventCount(), 1) << "the catch counts toward the boss's pattern";

    // A level start clears bossActor, so helpers of the next level do not see this boss.
    game::spawnLevelActors();
    EXPECT_EQ(game::cg().bossActor, nullptr) << "a level start forgets the last boss";
}

// A type-108 helper that reaches the hero takes the boss's minion; one that
// lands marks the boss's second minion.
TEST_F(CommonEnemy, HelperTakesTheBossMinion) {
    // A type-108 helper stepped on the hero clears cg().bossMinion.
    cActor* minion = enemy(36);
    game::cg().bossMinion = minion;
    cActor* taker = enemy(108, 100);
    taker->aiState = kEnemyActive;
    cActor::moveTo(taker, 100 * 256, 200 * 256);
    step(taker);
    EXPECT_EQ(game::cg().bossMinion, nullptr);

    cActor* second = enemy(36);
    game::cg().bossMinionB = second;
    second->pickupLanded = 0;
    cActor* faller = enemy(108, 3000);
    ASSERT_EQ(faller->aiState, kEnemyApproach);
    // The landing bit is injected and updateEnemy is called directly, because step() would clear
    // collisionResult first.
    game::ca().collisionResult = 0x100000;
    updateEnemy(faller);
    EXPECT_EQ(second->pickupLanded, 1);
    EXPECT_EQ(faller->aiState, kEnemyActive);
    // Cleared so later tests start without a second minion.
    game::cg().bossMinionB = nullptr;
}

}  // namespace
