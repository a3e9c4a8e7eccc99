// Pickups: each kind's effect on the game variables (pieces, health,
// lives, the pickup event, plain counters, kinds with no variable), and
// the pickup test (amount 0, drawn and held items, carryable offers,
// respawning items, the ten-piece burst, removal and the thrown-off item).
#include "game/actor/pool.h"
#include "game/behaviour/blocks.h"
#include "game/behaviour/blocks_statics.h"
#include "game/behaviour/fields.h"
#include "game/data/statics.h"
#include "game/flow/variables.h"
#include "game/world/hero/machine.h"
#include "tests/game/behaviour/blocks_fixture.h"
#include "tools/kit/demo_blocks.h"
#include "tools/kit/demo_course.h"

namespace {

using namespace blockstest;
namespace b = game::behaviour;

// Fixture: each test starts on an empty level with the level variables initialised afresh, so
// values written by one test never reach the next.
class Pickups : public BlocksTest {
protected:
    void SetUp() override {
        BlocksTest::SetUp();
        emptyLevel();
        game::initLevelVariables();
    }
    // An item of kind index k (0, 1, 3, 5) at x with {amount, flags, value}.
    cActor* item(int k, int id, int x, std::vector<int16_t> params) {
        return worldtest::spawnRecord(kit::levelActorRecord(kit::kDemoItemSubtypes[k], id, x, 432, 0, 160, params));
    }
};

// Variable 1 holds one bit per piece, and the item's anim picks the bit. Completing all ten bits
// (1023) sets the banner timer to 96 with firework phase 0. Taking a piece that is already held
// leaves the timer alone, and an anim of 10 or more sets no bit.
TEST_F(Pickups, PiecesSetTheirBitOnceAndTheTenthStartsTheFireworks) {
    cActor* it = item(1, 20, 600, {1, 0, 0});
    // 1023 & ~512 = 511: bits 0 to 8 are set, so nine of the ten pieces are already held.
    game::setVariable(1, 1023 & ~(1 << 9), false);
    it->anim = 9;
    b::applyPickup(it, 1, 1);
    EXPECT_EQ(game::getVariable(1), 1023);
    EXPECT_EQ(game::cg().bannerTimer, 96);
    EXPECT_EQ(game::cg().fireworkPhase, 0);
    // The timer is lowered to 40 so that the next assertion can tell whether a repeated pickup
    // restarts it.
    game::cg().bannerTimer = 40;
    b::applyPickup(it, 1, 1);  // the same piece again: nothing restarts
    EXPECT_EQ(game::getVariable(1), 1023);
    EXPECT_EQ(game::cg().bannerTimer, 40);
    // Bits run 0 to 9, so anim 10 names no piece, and variable 1 is cleared to show that nothing
    // gets set.
    it->anim = 10;  // not a piece number
    game::setVariable(1, 0, false);
    b::applyPickup(it, 1, 1);
    EXPECT_EQ(game::getVariable(1), 0);
}

// Each row writes `before` into `variable`, applies `kind` with `amount`, and checks `after`. For
// example, lives go 2 + 3 = 5, the counter goes 1 + 4 = 5, and health at 0 stays 0. Kind 7 changes
// no variable and puts 11 in the pickup event.
TEST_F(Pickups, EffectsByKind) {
    struct Case {
        int kind, amount, before, variable, after;
        const char* what;
    };
    const Case cases[] = {
        {3, 2, 0, 3, 0, "health at 0 takes nothing"},
        {3, 2, 3, 3, 3 + game::scaleByLevel(2, false), "health"},
        {5, 1, 2, 5, 3, "one life"},
        {5, 3, 2, 5, 5, "three lives"},
        {0, 4, 1, 0, 5, "a plain counter"},
        {2, 16, 0, 2, 16, "float time"},
    };
    cActor* it = item(0, 21, 600, {1, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Variable 9 is set back to 10 before every row, so no row depends on what an earlier row
        // did to it.
        game::setVariable(9, 10, false);
        game::setVariable(c.variable, c.before, false);
        b::applyPickup(it, c.kind, c.amount);
        EXPECT_EQ(game::getVariable(c.variable), c.after);
    }
    b::applyPickup(it, 7, 1);
    EXPECT_EQ(game::cg().pickupEvent, 11);
}

// Kinds 12 and -3 fall past each end of the variable table. Every variable is zeroed first, so a
// stray write would show up as a nonzero value.
TEST_F(Pickups, AKindBeyondTheVariableTableIsLoggedAndIgnored) {
    cActor* it = item(0, 22, 600, {1, 0, 0});
    LogCapture log;
    for (int v = 0; v < game::kVariables; ++v) game::setVariable(v, 0, false);
    b::applyPickup(it, 12, 5);
    b::applyPickup(it, -3, 5);
    for (int v = 0; v < game::kVariables; ++v) EXPECT_EQ(game::getVariable(v), 0) << v;
    // Only the message for kind 12 is checked; nothing is asserted about what the log says for -3.
    EXPECT_TRUE(log.contains("kind 12 has no variable"));
}

TEST_F(Pickups, AnItemWithAmountZeroIsNeverTaken) {
    cActor* it = item(2, 23, hero->posX, {0, 0, 0});
    game::setVariable(3, 2, false);
    // The item is tried through both paths, the drawn test (1) and the held one (0), and neither
    // takes it because its amount is 0.
    b::checkPickup(it, 1);
    b::checkPickup(it, 0);
    // Type 2 is unchanged, which means the item was not turned into its effect.
    EXPECT_EQ(it->type, 2);
    EXPECT_EQ(game::getVariable(3), 2);
}

// An item of kind 2 lifts the hero and one of kind 8 runs it fast, each
// for the time it gives (milliseconds, 16 steps a second): the state's own
// count of steps left is that time, not over after a step.
TEST_F(Pickups, FloatAndRunItemsLastTheTimeTheyGive) {
    struct Case {
        int subtype, variable, state;
        // This returns a reference to the state's own step counter, so one loop can check either
        // the float timer or the run timer.
        jint& (*stepsLeft)();
    };
    const Case cases[] = {
        {kit::kCourseFloatItemSubtype, 2, game::HeroState::FLOAT_UP, []() -> jint& { return game::ca().floatTimer; }},
        {kit::kCourseRunItemSubtype, 8, game::HeroState::POWER_RUN, []() -> jint& { return game::ca().powerRunTimer; }},
    };
    int id = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtype);
        // Each case starts from STAND with its variable cleared, so the state left by the previous
        // case cannot satisfy the checks.
        game::hero::setHeroState(hero, game::HeroState::STAND);
        game::setVariable(c.variable, 0, false);
        cActor* it = worldtest::spawnRecord(kit::levelActorRecord(c.subtype, id++, hero->posX, 432, 0, 32, {1500, 0, -1}));
        ASSERT_NE(it, nullptr);
        b::checkPickup(it, 1);
        EXPECT_EQ(game::ca().heroState, c.state);
        // 1500 ms at 16 steps a second is 24 steps. The +500 rounds to the nearest step: (24000 +
        // 500) / 1000 = 24 in integer division.
        EXPECT_EQ(game::getVariable(c.variable), (1500 * 16 + 500) / 1000);
        EXPECT_EQ(c.stepsLeft(), 24);
    }
}

TEST_F(Pickups, DrawnItemsNeedTheHerosBoxHeldOnesDoNot) {
    game::setVariable(3, 2, false);
    game::setVariable(9, 10, false);
    // The item is placed at x 600, where the drawn test (argument 1) does not take it, as the
    // first assertion shows; the held path (0) takes it all the same.
    cActor* far = item(2, 24, 600, {1, 0, 0});
    b::checkPickup(far, 1);
    EXPECT_EQ(game::getVariable(3), 2);
    b::checkPickup(far, 0);
    EXPECT_GT(game::getVariable(3), 2);
}

TEST_F(Pickups, HealthBecomesItsEffectAndAPieceIsRemoved) {
    game::setVariable(3, 2, false);
    game::setVariable(9, 10, false);
    cActor* health = item(2, 25, hero->posX, {1, 0, 0});
    b::checkPickup(health, 1);
    EXPECT_GT(game::getVariable(3), 2);
    EXPECT_EQ(b::physicsFlags(health), 0);  // turned into its effect, at rest
    cActor* piece = item(1, 26, hero->posX, {1, 0, 0});
    // Anim 3 names piece bit 3, so variable 1 gains 8.
    piece->anim = 3;
    // The count is taken so the test can show the piece actor leaves the pool, whereas the health
    // item stays and comes to rest.
    const jint before = game::cg().actorCount;
    b::checkPickup(piece, 1);
    EXPECT_EQ(game::cg().actorCount, before - 1);
    EXPECT_EQ(game::getVariable(1) & 8, 8);
}

TEST_F(Pickups, RespawningItemsWaitAndPlainItemsAreThrownOff) {
    cActor* respawning = item(0, 27, hero->posX, {1, 1, 16});
    // A 7-int respawn record is made only if spawning did not make one; the pickup writes the
    // item's value (16) into its first slot.
    if (!respawning->respawnRecord) respawning->respawnRecord = newIntArray(7);
    b::checkPickup(respawning, 1);
    EXPECT_EQ(respawning->respawnRecord->data()[0], 16);
    // With bits 0xA0 cleared and physics flags at 0, the respawning item waits at rest instead of
    // being thrown off.
    EXPECT_EQ(respawning->flags & 0xA0, 0);
    EXPECT_EQ(b::physicsFlags(respawning), 0);
    EXPECT_EQ(b::lastRevealedItem(), 16);
    // With flags 0 there is no respawn: the item goes to AI state 25 with flag 0x20000 and physics
    // flag 64 set.
    cActor* plain = item(0, 28, hero->posX, {1, 0, 5});
    b::checkPickup(plain, 1);
    EXPECT_EQ(plain->aiState, 25);
    EXPECT_TRUE(plain->flags & 0x20000);
    EXPECT_TRUE(b::physicsFlags(plain) & 64);
}

// Flag 8 turns the pickup into ten new pool actors, at indexes before to before + 9. Each one's
// timer equals its own offset (0 to 9), and each has state 8 and next state 7. Every variable
// stays 0, and the item itself goes to state 25.
TEST_F(Pickups, FlagEightBurstsIntoTenPiecesInsteadOfTheEffect) {
    for (int v = 0; v < game::kVariables; ++v) game::setVariable(v, 0, false);
    cActor* burst = item(0, 29, hero->posX, {3, 8, 0});
    const jint before = game::cg().actorCount;
    b::checkPickup(burst, 1);
    ASSERT_EQ(game::cg().actorCount, before + 10);
    for (jint i = 0; i < 10; ++i) {
        cActor* p = game::poolActor(before + i);
        EXPECT_EQ(b::timer(p), i);
        EXPECT_EQ(p->aiState, 8);
        EXPECT_EQ(b::nextState(p), 7);
        EXPECT_EQ(b::physicsFlags(p), 0x1000040);
    }
    EXPECT_EQ(game::getVariable(0), 0);  // no applyPickup with flag 8
    EXPECT_EQ(burst->aiState, 25);
}

TEST_F(Pickups, CarryableOffersDoNotReplaceAStandingOffer) {
    cActor* carry = item(0, 30, hero->posX, {1, 0, 0});
    carry->setTypeParam(12, 4);
    // The motion state is needed because the last case writes a speed into its slot 2.
    carry->allocMotionState();
    // Mode 2 is a standing offer, so the carryable must not replace it and the partner stays null.
    // Mode 5 lets the offer through, which sets the partner and mode 3.
    b::partnerMode() = 2;
    b::partnerActor() = nullptr;
    b::checkPickup(carry, 1);
    EXPECT_EQ(b::partnerActor(), nullptr);
    b::partnerMode() = 5;
    b::checkPickup(carry, 1);
    EXPECT_EQ(b::partnerActor(), carry);
    EXPECT_EQ(b::partnerMode(), 3);
    // A moving carryable is not offered.
    b::partnerMode() = 5;
    b::partnerActor() = nullptr;
    // A speed of 256 in motion slot 2 makes the carryable count as moving, so it is not offered
    // even in mode 5.
    carry->motion->data()[2] = 256;
    b::checkPickup(carry, 1);
    EXPECT_EQ(b::partnerActor(), nullptr);
    carry->setTypeParam(12, 0);
}

}  // namespace
