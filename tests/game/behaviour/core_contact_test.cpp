// Contact classification edges, the order of pending hits, and the hero's
// attacking test that messages use (true while the hero attacks).
#include <string>
#include <vector>

#include "game/behaviour/contact.h"
#include "game/behaviour/fields.h"
#include "game/flow/variables.h"
#include "tests/game/behaviour/core_support.h"

namespace {

using namespace game::behaviour;
using behaviourtest::BehaviourTest;

// Each test starts from a hero at (400,300) and one actor whose box is set to x 380–460 and y
// 300–400. classify() places the hero's box and reads back only the bits classifyHeroContact
// leaves.
class CoreContact : public BehaviourTest {
protected:
    void SetUp() override {
        BehaviourTest::SetUp();
        hero = behaviourtest::makeHero(400, 300);
        ASSERT_NE(hero, nullptr);
        // Variable 3 is reset to 10 and variable 6 to 0 for every test. ClassificationEdges sets
        // variable 6 to 1 and then gets 0x2000 in place of 0x8 or 0x10, so its table depends on
        // this 0.
        game::setVariable(3, 10, false);
        game::setVariable(6, 0, false);
        heroState() = 0;
        actor = behaviourtest::spawnRecord({1, 50, 420, 400, 0, 0, 0xA0});
        ASSERT_NE(actor, nullptr);
        cActor::setBox(actor->box, 380, 300, 460, 400);
        // No target at the start; HeldStrikeIsHandledAloneAndByStrength names its own target
        // before the strike that needs one.
        game::cg().targetActor = nullptr;
    }
    // Hero box with top t and bottom b, vertical speed vy; the class bits.
    jint classify(jint top, jint bottom, jint vy) {
        // The hero's x range 383–417 lies inside the actor's 380–460, so only the vertical values
        // chosen by each case decide the class.
        cActor::setBox(hero->box, 383, top, 417, bottom);
        hero->motion->data()[3] = vy;
        // Cleared so the returned word holds only this call's bits.
        actor->contactFlags = 0;
        classifyHeroContact(actor);
        return actor->contactFlags;
    }
    cActor* hero = nullptr;
    cActor* actor = nullptr;
};

TEST_F(CoreContact, ClassificationEdges) {
    // Line L = (top + 2 * bottom) / 3; the actor's top is 300, bottom 400.
    struct Case {
        const char* name;
        jint top, bottom, vy, bits;
    };
    // The line L is worked out in integers. Standing level: (300+600)/3 = 300 gives 0x8. Falling
    // onto the top: (297+602)/3 = 299 gives 0x8. Just below: (300+604)/3 = 301 gives 0x4. At the
    // bottom L = 400, and the sign of vy alone picks 0x10 (rising) or 0x4 (falling).
    const Case cases[] = {
        {"standing level with the top", 300, 300, 0, 0x8},
        {"falling onto the top", 297, 301, 256, 0x8},
        {"just below the top", 300, 302, 0, 0x4},
        {"rising with the line at the bottom", 400, 400, -1, 0x10},
        {"falling at the bottom", 400, 400, 1, 0x4},
        {"rising inside", 320, 380, -256, 0x4},
    };
    for (const Case& c : cases) EXPECT_EQ(classify(c.top, c.bottom, c.vy), c.bits) << c.name;
    // With variable 6 at 1, a top case and a bottom case both answer 0x2000 alone.
    game::setVariable(6, 1, false);
    EXPECT_EQ(classify(300, 300, 0), 0x2000);
    EXPECT_EQ(classify(400, 400, -1), 0x2000);
}

// Each call handles one pending bit, clears it, and answers 1. Here 0x20000 goes first and
// 0x100000 waits for the second call; with nothing left the third call answers 0.
TEST_F(CoreContact, PendingHitsOneCasePerCallInOrder) {
    actor->contactFlags = 0x20000 | 0x100000;
    EXPECT_EQ(applyPendingHits(actor, true), 1);
    EXPECT_EQ(actor->contactFlags & 0x20000, 0);
    EXPECT_NE(actor->contactFlags & 0x100000, 0);
    EXPECT_EQ(applyPendingHits(actor, true), 1);
    EXPECT_EQ(actor->contactFlags & 0x100000, 0);
    EXPECT_EQ(applyPendingHits(actor, true), 0);
}

// With the push argument false, all four stamp bits are cleared and the answer is 0. Bit 1 is not
// one of them and survives, which the exact compare checks.
TEST_F(CoreContact, PendingHitsWithoutPushDropTheStampsAndAnswerZero) {
    actor->contactFlags = 0x20000 | 0x200000 | 0x100000 | 0x400000 | 1;
    EXPECT_EQ(applyPendingHits(actor, false), 0);
    EXPECT_EQ(actor->contactFlags, 1);
}

// The held strike 0x800 is taken on its own and leaves 0x20000 pending. It answers 2 with
// strikeStep 1. With strikeStep 0 and a target of subtype 238 it answers 1 and sets the target's
// counterLimit to 2.
TEST_F(CoreContact, HeldStrikeIsHandledAloneAndByStrength) {
    actor->contactFlags = 0x800 | 0x20000;
    strikeStep() = 1;
    EXPECT_EQ(applyPendingHits(actor, false), 2);
    EXPECT_EQ(actor->contactFlags, 0x20000);
    actor->contactFlags = 0x800;
    strikeStep() = 0;
    cActor* target = behaviourtest::spawnRecord({1, 51, 600, 300, 0, 0, 0xA0});
    target->subtype = 238;
    game::cg().targetActor = target;
    EXPECT_EQ(applyPendingHits(actor, false), 1);
    EXPECT_EQ(counterLimit(target), 2);
    actor->contactFlags = 0x200000;
    EXPECT_EQ(applyPendingHits(actor, true), 3);
}

// States 5, 12, 15 and 16 count as attacking whatever the animation. State 38 counts only with
// animation 25, and states 0 and 3 do not count.
TEST_F(CoreContact, HittableMeansAttacking) {
    struct Case {
        jint state, anim;
        bool hittable;
    } cases[] = {{5, 0, true},   {12, 0, true},   {15, 0, true}, {16, 0, true},
                 {38, 25, true}, {38, 24, false}, {0, 25, false}, {3, 0, false}};
    for (const Case& c : cases) {
        heroState() = c.state;
        hero->anim = c.anim;
        EXPECT_EQ(isHeroHittable(), c.hittable) << c.state << "/" << c.anim;
    }
}

// A type-6 actor gets 0x2000, takes the hero's facing and answers 1. A type-7 actor gets 0x10000
// instead.
TEST_F(CoreContact, TypeTwoTouchMarks) {
    actor->type = 6;
    actor->subtype = 148;
    actor->contactFlags = 0;
    hero->facing = 1;
    EXPECT_EQ(markTouchedByType2(actor, hero), 1);
    EXPECT_EQ(actor->contactFlags, 0x2000);
    EXPECT_EQ(actor->facing, 1);
    actor->type = 7;
    actor->contactFlags = 0;
    markTouchedByType2(actor, hero);
    EXPECT_EQ(actor->contactFlags, 0x10000);
}

// A dropped thing (type 18) the hero's sweep meets above the hero's middle
// is beaten, and pushes the hero (a hit through its guard), once: the
// sweeps of the steps that follow, while it plays its end beside the hero,
// neither beat it nor hurt him again.
TEST_F(CoreContact, ADroppedThingAtTheHeadIsBeatenOnce) {
    for (jint startAnim : {0, 1}) {
        SCOPED_TRACE("animation " + std::to_string(startAnim));
        // Health and guard are reset on each pass so the first pass's hurt does not lower the
        // second pass's baseline.
        game::setVariable(3, 10, false);
        hero->timer = 0;  // not guarded
        cActor* thing = behaviourtest::spawnRecord({46, 60, 405, 250, 0, static_cast<int16_t>(startAnim), 0xA0});
        ASSERT_NE(thing, nullptr);
        thing->type = 18;
        thing->aiState = 2;
        const jint health = game::getVariable(3);
        std::vector<jint> after;
        for (int step = 0; step < 3; ++step) {
            // The box is set afresh before each call, so all three sweeps meet the thing at the
            // same place: hero 215–300 high, thing at y 250.
            cActor::setBox(hero->box, 383, 215, 417, 300);
            EXPECT_EQ(contactKindOf(hero, thing, hero->box), 0);
            after.push_back(game::getVariable(3));
        }
        ASSERT_LT(after[0], health) << "the first meeting hurts";
        // All three readings equal the first and lie below the start, so only the first sweep
        // hurt.
        EXPECT_EQ(after, std::vector<jint>(3, after[0])) << "hurt on every sweep that met it";
        // The thing's state after the sweeps depends on its start animation: 1 for animation 1, 11
        // for animation 0.
        EXPECT_EQ(thing->aiState, startAnim == 1 ? 1 : 11);
    }
}

}  // namespace
