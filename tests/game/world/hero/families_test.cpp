// The other families on the real framework, each state entered directly on
// a kit fixture map, and the hero's step: the edge cases of each family
// and the guards against states entered without the actor they need.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/actor/pool.h"
#include "game/flow/variables.h"
#include "game/world/body.h"
#include "runtime/log.h"
#include "tests/game/world/hero/stage.h"
#include "tools/kit/hero_sprite.h"

namespace herotest {
namespace {

using namespace game;
using namespace game::hero;
using kit::HeroFixture;

// Collects log lines for one test.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        rt::setLogSink([this](std::string_view l) { lines.emplace_back(l); });
    }
    ~LogCapture() { rt::setLogSink(nullptr); }
};

class HeroFamily : public HeroStage {};
using HeroFly = HeroFamily;
using HeroSwim = HeroFamily;
using HeroMedium = HeroFamily;
using HeroCruise = HeroFamily;
using HeroClimb = HeroFamily;
using HeroDash = HeroFamily;
using HeroStomp = HeroFamily;
using HeroOrbit = HeroFamily;
using HeroGuards = HeroFamily;
using HeroOperate = HeroFamily;
using HeroSwing = HeroFamily;
using HeroUseObject = HeroFamily;
using HeroAutoRun = HeroFamily;
using HeroStep = HeroFamily;

TEST_F(HeroFly, SpeedsAreFlooredProducts) {
    struct Case {
        jint base, f, speed;
    } cases[] = {{2112, 256, 2112}, {2112, 460, 3795}, {3456, 460, 6210}, {-384, 460, -690},
                 {1728, 460, 3105}, {1728, 153, 1032}, {-1728, 153, -1033}};
    for (const Case& c : cases) EXPECT_EQ(flySpeed(c.base, c.f), c.speed) << c.base << " x " << c.f;
}

TEST_F(HeroFly, ScrollSpeedKeysAndScriptHold) {
    start(HeroFixture::Flat, 200, 200);
    enter(HeroState::FLY);
    EXPECT_EQ(cg().cameraFlags, 137);
    EXPECT_EQ(boxW(), 64);
    EXPECT_EQ(boxH(), 26);
    cg().cameraX = hero->posX;
    tick();
    EXPECT_EQ(m(2), 2112);
    EXPECT_EQ(m(3), 0);
    ca().runSpeedFactor = 153;
    actionMask() = act::SWIM_UP;
    tick();
    EXPECT_EQ(m(3), -1033);
    actionMask() = act::SWIM_DOWN;
    tick();
    EXPECT_EQ(m(3), 1032);
    ca().boostFrames = 5;
    tick();
    EXPECT_EQ(m(3), -1033) << "swapped while boosted";
    ca().runSpeedFactor = 256;
    actionMask() = act::SWIM_RIGHT;
    cg().cameraX = hero->posX - 332;  // 332 px ahead: the right key no longer acts
    tick();
    EXPECT_EQ(m(2), 2112);
    cg().cameraX = hero->posX;
    tick();
    EXPECT_EQ(m(2), 3456);
    cg().inputBlock = 1;  // a script holds the hero
    tick();
    EXPECT_EQ(m(2), 0);
    EXPECT_EQ(m(3), 0);
    cg().inputBlock = 0;
}

// A bump (the lift zone's throw, which sets the hero's vertical speed and
// the bump mark) takes the keys' place for one step: the flight keeps the
// speed it was thrown with, plays animation 84 back to 70 and clears the
// mark; the next step the keys steer again.
TEST_F(HeroFly, ABumpKeepsTheThrowAndPlaysTheBumpAnimation) {
    start(HeroFixture::Flat, 200, 200);
    enter(HeroState::FLY);
    cg().cameraX = hero->posX;
    m(3) = -3000;
    ca().liftZoneHit = 1;
    actionMask() = act::SWIM_DOWN;
    tick();
    EXPECT_EQ(m(3), -3000);
    EXPECT_EQ(hero->anim, 84);
    EXPECT_EQ(hero->nextAnim, 70);
    EXPECT_EQ(ca().liftZoneHit, 0);
    tick();
    EXPECT_EQ(m(3), 1728);
}

// Blocked ahead, the flight looks for a free row in the column ahead: the
// head row (6), the feet row (7), above the head (5), below the feet (8).
TEST_F(HeroFly, AvoidanceClimbsOrDives) {
    struct Case {
        std::vector<jint> filledRows;  // rows ahead that are filled
        jint vy;
    } cases[] = {{{}, -1728}, {{6}, 1728}, {{6, 7}, -1728}, {{6, 7, 5}, 1728}, {{6, 7, 5, 8}, 0}};
    for (const Case& c : cases) {
        start(HeroFixture::Flat, 200, 270);
        enter(HeroState::FLY);
        cg().cameraX = hero->posX;
        // Box 64 x 26: top 244, bottom 270.
        ASSERT_EQ(hero->box->data()[1], 244);
        const jint ahead = hero->getTileColumn(1);
        for (jint r : c.filledRows) setCell(ahead, r, 0);
        collision() = hit::SIDE;
        tick();
        EXPECT_EQ(m(3), c.vy) << c.filledRows.size();
    }
}

// Fire: a shot 70 px ahead and 24 px up with its counters, the hero's
// animation 25 and the action key locked for two steps; with the pool full
// no shot is made and the rest still happens.
TEST_F(HeroFly, ShotLocksTheActionKey) {
    for (bool poolFull : {false, true}) {
        start(HeroFixture::Flat, 200, 200);
        enter(HeroState::FLY);
        cg().cameraX = hero->posX;
        if (poolFull) {
            ASSERT_GT(fillPool(), 0);
        }
        const jint before = cg().actorCount;
        actionMask() = act::ACTION;
        tick();
        if (poolFull) {
            EXPECT_EQ(cg().actorCount, before);
        } else {
            ASSERT_EQ(cg().actorCount, before + 1);
            cActor* shot = poolActor(before);
            ASSERT_NE(shot, nullptr);
            EXPECT_EQ(shot->subtype, 199);
            EXPECT_EQ(shot->posX, hero->posX + 70);
            EXPECT_EQ(shot->posY, hero->posY - 24);
            EXPECT_EQ(shot->counter, 0);
            EXPECT_EQ(shot->counterLimit, 3);
            EXPECT_EQ(shot->flags & 0x80000, 0x80000);
            EXPECT_EQ(shot->physicsFlags & 0x200, 0x200);
        }
        EXPECT_EQ(hero->anim, 25);
        EXPECT_EQ(ca().heroInputLock & 128, 128);
        EXPECT_EQ(ca().heroInputMode, 2);
    }
}

TEST_F(HeroSwim, SinksSlowlyAndJumpsOutAtTheSurface) {
    // Column 5 of the pool: still water, rows 5-9.
    start(HeroFixture::Water, 200, 360);
    enter(HeroState::SWIM);
    std::vector<jint> ay;
    for (int i = 0; i < 3; ++i) {
        tick();
        ay.push_back(m(1));
    }
    EXPECT_EQ(ay, (std::vector<jint>{120, 240, 360}));
    EXPECT_EQ(m(9), 480);
    actionMask() = act::ACTION;
    tick();
    EXPECT_EQ(state(), HeroState::SWIM_STROKE);
    EXPECT_TRUE(played(20));
}

// Idling for days, SWIM's sinking (+120 a step) and the small hero's hold
// on a ladder (-768 a step, subtype 3010 with no key) take the vertical
// acceleration past the int range: it wraps as a Java int does (the
// sanitizer build stops at a sum that overflows instead).
TEST_F(HeroSwim, LongIdlingWrapsTheAccelerationAsAJavaInt) {
    constexpr jint kMax = 0x7FFFFFFF, kMin = -kMax - 1;
    start(HeroFixture::Water, 200, 360);
    enter(HeroState::SWIM);
    actionMask() = 0;
    m(1) = kMax - 100;
    tick();
    EXPECT_EQ(m(1), kMin + 19) << "swimming";

    start(HeroFixture::Flat, 198, 360);
    hero->subtype = 3010;
    hero->setTypeParam(6, 20);
    hero->setTypeParam(7, 30);
    enter(HeroState::CLIMB);
    ASSERT_EQ(state(), HeroState::CLIMB);
    ca().climbDir = 0;
    actionMask() = 0;
    m(1) = kMin + 100;
    m(3) = kMin + 200;
    tick();
    EXPECT_EQ(m(1), kMax - 667) << "the small hero's climb";
    EXPECT_EQ(m(3), kMax - 567);
}

TEST_F(HeroSwim, CurrentsCarryAndTurnTheHero) {
    // Column 17: the current to the left (class 13), rows 7-9.
    start(HeroFixture::Water, 17 * 36 + 18, 360);
    enter(HeroState::SWIM);
    ASSERT_EQ(world::getSolidTile(hero, TileColumn::MIDDLE, TileRow::BODY), 13);
    m(2) = -3600;
    actionMask() = act::SWIM_RIGHT | act::ACTION;
    tick();
    EXPECT_EQ(state(), HeroState::SWIM) << "no stroke in a current";
    EXPECT_EQ(m(0), -960);
    EXPECT_EQ(m(6), -3600);
    EXPECT_EQ(hero->facing, 1);
}

TEST_F(HeroSwim, SlowsAgainstTheMotionWithoutKeys) {
    start(HeroFixture::Flat, 200, 200);
    enter(HeroState::SWIM);
    m(2) = 1000;
    tick();
    EXPECT_EQ(m(0), -100);
    m(2) = 160;
    tick();
    EXPECT_EQ(m(2), 0);
    EXPECT_EQ(m(0), 0);
}

TEST_F(HeroMedium, StrokeEndsAfterSixteenStepsOrOnTheOppositeKey) {
    start(HeroFixture::Flat, 200, 200);
    enter(HeroState::SWIM_STROKE);
    EXPECT_EQ(m(2), 2880);
    for (int i = 0; i < 16; ++i) tick();
    EXPECT_EQ(state(), HeroState::SWIM_STROKE);
    tick();
    EXPECT_EQ(state(), HeroState::SWIM);
    enter(HeroState::SWIM_STROKE);
    actionMask() = act::SWIM_LEFT;
    tick();
    EXPECT_EQ(state(), HeroState::SWIM);
}

TEST_F(HeroMedium, MireEscapeNeedsElevenStepsAndAnEmptyHead) {
    start(HeroFixture::Flat, 200, 360);
    enterHeroState26(hero);
    EXPECT_EQ(hero->posY, 390);
    actionMask() = act::JUMP_UP;
    setCurve({-3000});
    for (int i = 0; i < 10; ++i) {
        tick();
        ASSERT_EQ(state(), HeroState::MIRE) << i;
        EXPECT_EQ(m(3), -2400);
    }
    tick();
    EXPECT_EQ(state(), HeroState::JUMP);
    EXPECT_EQ(ca().heroMireMode, 0);
}

TEST_F(HeroMedium, MireSlowsByATenth) {
    start();
    enterHeroState26(hero);
    m(2) = -400;
    tick();
    EXPECT_EQ(m(0), 40);
    m(2) = 160;
    tick();
    EXPECT_EQ(m(2), 0);
}

TEST_F(HeroMedium, PaddleNeverStops) {
    start();
    hero->facing = 1;
    enter(HeroState::PADDLE);
    EXPECT_EQ(m(2), -1280);
    EXPECT_EQ(m(6), -1920);
    EXPECT_EQ(m(7), -1280);
    actionMask() = act::ACTION;
    cg().keysHeld = act::ACTION;
    tick();
    EXPECT_EQ(m(2), -2560) << "the limits hold it at -1920 in the physics step";
    EXPECT_EQ(cg().keysHeld, 0) << "the keys were reset";
    EXPECT_NE(magician().attachedEffect, nullptr) << "the paddle";
}

TEST_F(HeroCruise, KeysTrimByOne) {
    start();
    var(0) = -2048;
    enter(HeroState::CRUISE);
    EXPECT_EQ(hero->facing, 1);
    cg().keysHeld = 4240;
    tick();
    EXPECT_EQ(m(6), -2049);
    EXPECT_EQ(m(7), -2049);
    EXPECT_EQ(var(0), -2048);
}

TEST_F(HeroCruise, ScriptHoldMovesOnlyVertically) {
    start();
    enter(HeroState::SCRIPT_HOLD);
    EXPECT_EQ(cg().lookAheadX, -31);
    actionMask() = act::LEFT;
    tick();
    EXPECT_EQ(m(3), 512);
    EXPECT_EQ(hero->facing, 1);
    EXPECT_EQ(hero->anim, 2);
    EXPECT_EQ(m(7), 0);
}

TEST_F(HeroClimb, EntrySnapsToTheColumnMiddleAndLocksInput) {
    start(HeroFixture::Flat, 200, 360);
    enterHeroState27(hero);
    EXPECT_EQ(hero->posX % 36, 18);
    EXPECT_EQ(hero->posX, 198);
    EXPECT_EQ(ca().heroInputLock, 0x7FF7FFFB);
    EXPECT_EQ(ca().heroInputMode, 3);
    EXPECT_EQ(ca().heroClimbMode, 1);
}

// The ladder's top: with no ladder at the head the climb turns upward
// (climb direction 1, animation 94); once the turn has played the hero
// steps up by whole tiles over the ladder's last cells. Further down a ladder the jump keys climb it (vy -2400,
// animation 53).
TEST_F(HeroClimb, TopOfTheLadderStepsUp) {
    start(HeroFixture::Flat, 198, 360);
    setCell(5, 9, 21);
    setCell(5, 10, 21);
    enterHeroState27(hero);
    tick();
    EXPECT_EQ(ca().climbDir, 1);
    EXPECT_EQ(hero->anim, 94);
    tick();
    EXPECT_EQ(hero->posY, 360) << "the step waits for the turn to play";
    finishAnim(hero);
    tick();
    EXPECT_LE(hero->posY, 9 * 36) << "the hero stands at the ladder's top or above it";

    start(HeroFixture::Flat, 198, 360);
    for (jint row = 6; row <= 10; ++row) setCell(5, row, 21);
    enterHeroState27(hero);
    actionMask() = act::JUMP_UP;
    tick();
    EXPECT_EQ(m(3), -2400);
    EXPECT_EQ(hero->anim, 53);
    EXPECT_EQ(ca().climbDir, 0);
}

TEST_F(HeroDash, FixedSpeedAndChainedDashes) {
    start(HeroFixture::Flat, 12 * 36 + 18, 360);
    enter(HeroState::DASH);
    EXPECT_EQ(m(6), 5376);
    EXPECT_EQ(m(7), 5376);
    EXPECT_EQ(cg().cameraFlags, 10);
    setCell(12, 10, 23);  // slippery ground (ice) under the feet
    m(2) = 1000;
    tick();
    EXPECT_EQ(m(6), 1960) << "slippery ground adds 960";
    hero->contactFlags = 1;
    tick();
    EXPECT_EQ(m(6), -192) << "a strike bounces back";
    EXPECT_EQ(var(0), 13) << "already more than 5 steps left";
    setCell(12, 10, 8);  // plain ground under the feet
    while (ticks() < 10) tick();
    hero->contactFlags = 1;
    tick();
    EXPECT_EQ(var(0), 15) << "at least 5 more steps";
    actionMask() = act::ACTION;
    while (ticks() < 15) tick();
    tick();
    EXPECT_EQ(state(), HeroState::DASH) << "a held action key chains a fresh dash";
    EXPECT_EQ(ticks(), 1);
    EXPECT_EQ(var(0), 13);
}

TEST_F(HeroDash, KnockbackLandsInAutoRunInTheScrollingLevel) {
    for (bool level7 : {false, true}) {
        start();
        cg().stage = level7 ? 7 : 1;
        var(0) = 9;
        enter(HeroState::KNOCKBACK);
        collision() = 0x100000;
        tick();
        EXPECT_EQ(state(), level7 ? HeroState::AUTO_RUN : HeroState::STAND);
    }
}

// The stomp landing plays animation 20 as an action and shakes the screen
// for the animation's length; a sprite without animation 20 gives none.
TEST_F(HeroStomp, LandingPlaysTheActionAndQuakes) {
    for (jint duration : {6, 0}) {
        kit::SpriteModel model = kit::heroSprite();
        if (duration == 0) model.anims[20].frames.clear();
        installSprites(model);
        start();
        ASSERT_EQ(hero->sprite->getAnimDuration(20), duration);
        enter(HeroState::STOMP);
        collision() = 0x100008;
        tick();
        EXPECT_EQ(state(), HeroState::PLAY_ACTION);
        EXPECT_EQ(ca().actionAnim, 20);
        EXPECT_EQ(ca().actionNextState, 0);
        EXPECT_EQ(cg().shakeTimer, duration);
        EXPECT_EQ(ca().worldFlags & 1, 1);
    }
}

TEST_F(HeroOrbit, SwingsBetweenAnglesAndWrapsAtTheListEnd) {
    start();
    cActor* l = spawn(5, 300, 300);
    ASSERT_NE(l, nullptr);
    setParams(l, {0, 90});  // two angles, no rectangle entry
    setParts(l, {0, 0});
    ca().nextOrbitActor = l;
    enter(HeroState::ORBIT);
    EXPECT_EQ(cg().lookAheadForcedX, 0);
    EXPECT_EQ(cg().lookAheadForcedY, 30);
    EXPECT_EQ(l->counter, 13);
    for (int i = 0; i < 13; ++i) tick();
    EXPECT_EQ(l->parts->data()[0], 1);
    EXPECT_EQ(l->angle, 90);
    EXPECT_EQ(l->counter, 29);
    for (int i = 0; i < 16 + 13; ++i) tick();
    EXPECT_EQ(l->parts->data()[0], 0) << "slot 2 is past the list: back to 0";
    EXPECT_EQ(l->angle, 0);
}

TEST_F(HeroOrbit, FiresDuringAHoldAndFallsAfterItsFlight) {
    start();
    cActor* l = spawn(5, 300, 300);
    ASSERT_NE(l, nullptr);
    setParams(l, {0, 90, -1, 0, 0, 0, 0, 0, 0});
    setParts(l, {0, 0});
    ca().nextOrbitActor = l;
    enter(HeroState::ORBIT);
    actionMask() = act::ACTION;
    tick();
    EXPECT_EQ(ca().orbitFlightTicks, -1) << "fire during the swing is ignored";
    l->counter = 20;
    tick();
    EXPECT_EQ(ca().orbitFlightTicks, 0);
    EXPECT_EQ(m(3), -6400);
    EXPECT_EQ(m(2), 0);
    for (int i = 0; i < 26; ++i) tick();
    EXPECT_EQ(state(), HeroState::FALL);
}

TEST_F(HeroGuards, StatesEnteredWithoutTheirActor) {
    struct Case {
        jint state, next, vy;
    } cases[] = {{HeroState::SWING, HeroState::FALL, 4800},
                 {HeroState::OPERATE, HeroState::FALL, 4800},
                 {HeroState::ORBIT, HeroState::FALL, 4800},
                 {HeroState::AIM_THROW, HeroState::STAND, 0},
                 {HeroState::USE_OBJECT, HeroState::STAND, 0}};
    for (const Case& c : cases) {
        start();
        LogCapture logs;
        enter(c.state);
        EXPECT_EQ(state(), c.next) << c.state;
        EXPECT_EQ(m(3), c.vy) << c.state;
        EXPECT_EQ(logs.lines.size(), 1u) << c.state;
    }
}

TEST_F(HeroOperate, LinkIndexIsClampedToTheLinksHeld) {
    start();
    cActor* chain = spawn(5, 300, 200);
    ASSERT_NE(chain, nullptr);
    setParams(chain, {5, 0});                              // claims five links
    setParts(chain, {5 * 256, 0, 0, 0, 23040, 0, 0, 23040});  // holds two
    ca().heroChain = chain;
    enter(HeroState::OPERATE);
    tick();
    EXPECT_EQ(chain->parts->data()[0], 2 * 256 - 1);
    EXPECT_EQ(hero->angle, 0);
}

TEST_F(HeroOperate, ChainWithoutLinksDropsTheHero) {
    start();
    cActor* chain = spawn(5, 300, 200);
    ASSERT_NE(chain, nullptr);
    setParams(chain, {3, 0});
    setParts(chain, {0, 0});
    ca().heroChain = chain;
    enter(HeroState::OPERATE);
    EXPECT_EQ(state(), HeroState::FALL);
}

TEST_F(HeroOperate, ClimbingStopsAtTheFirstLinkAndDropsPastTheLast) {
    start();
    cActor* chain = spawn(5, 300, 200);
    ASSERT_NE(chain, nullptr);
    setParams(chain, {2, 0});
    setParts(chain, {200, 0, 0, 0, 23040, 0, 0, 23040});
    ca().heroChain = chain;
    enter(HeroState::OPERATE);
    cg().keysHeld = 16388;
    tick();
    EXPECT_EQ(chain->parts->data()[0], 170);
    cg().keysHeld = 33024;
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_EQ(chain->parts->data()[0], 511);
    EXPECT_EQ(state(), HeroState::FALL);
    EXPECT_EQ(chain->counter, 8);
    EXPECT_EQ(ca().heroChain, nullptr);
}

// A plank the hero rides (SWING's actor), its length (type parameter 6) set.
cActor* ridePlank(jint length) {
    cActor* plank = worldtest::spawnRecord(
        kit::levelActorRecord(1, 950, 200, 300, 0, 0xA0, {-1, -1, -1, -1, -1}));
    if (!plank) return nullptr;
    plank->setTypeParam(6, length);
    EXPECT_EQ(plank->getTypeParam(6), length);
    ca().heroHoldActor = plank;
    return plank;
}

TEST_F(HeroSwing, ZeroLengthAndSlidingOffTheEnd) {
    start();
    ASSERT_NE(ridePlank(0), nullptr);
    enter(HeroState::SWING);
    EXPECT_EQ(ca().swingPos, 0);
    actionMask() = act::RIGHT;
    for (int i = 0; i < 7; ++i) tick();
    EXPECT_EQ(ca().swingPos, 7 * 3584);
    tick();
    EXPECT_EQ(state(), HeroState::FALL);
}

TEST_F(HeroUseObject, StopsWhenThePoolIsFullAndOnNegativeCounts) {
    struct Case {
        jint total, perShake;
        bool poolFull;
        jint dropped;
    } cases[] = {{3, 2, false, 2}, {3, 2, true, 0}, {-1, 2, false, 0}, {3, -2, false, 0}};
    for (const Case& c : cases) {
        start();
        cActor* obj = hold(5, 10);  // held without a grab mode of its own
        ASSERT_NE(obj, nullptr);
        setParams(obj, {0, c.total, c.perShake});
        ca().carryTicks = 40;
        ca().shakeFastLimit = 10;
        enter(HeroState::USE_OBJECT);
        if (c.poolFull) {
            ASSERT_GT(fillPool(), 0);
        }
        actionMask() = act::ACTION;
        finishAnim(hero);
        tick();
        EXPECT_EQ(ca().shakeDropCount, c.dropped) << c.total << " " << c.perShake;
        if (c.total < 0 || c.perShake < 0) {
            EXPECT_EQ(state(), HeroState::STAND);
        }
    }
}

TEST_F(HeroVehicle, TowedKeysStayWithinTheRideBounds) {
    start(HeroFixture::Flat, 100, 300);
    setVars({77, 0, 100, 300, 0, 100 * 256, 0, 90, 110});
    enter(HeroState::TOWED);
    actionMask() = act::RIGHT;
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_LE(hero->posX, 113);
    EXPECT_GE(hero->posX, 110);
    actionMask() = act::JUMP_LEFT;
    tick();
    EXPECT_EQ(var(1), 1);
    EXPECT_EQ(var(4), 2);
    cActor::offsetDrawAndBox(hero, 0, -89 - hero->drawOffsetY);
    var(1) = 0;
    var(0) = 78;
    hero->setAnim(78);
    hero->frame = hero->sprite->getAFrameCount(78) - 1;
    setCurve({-3000});
    tick();
    EXPECT_EQ(state(), HeroState::JUMP);
    EXPECT_EQ(var(0), -1);
    EXPECT_EQ(hero->drawOffsetY, 0);
}

TEST_F(HeroAutoRun, SprintSlowAndLimits) {
    struct Case {
        jint mask, ahead, vx;
    } cases[] = {{act::RIGHT, 0, 4416}, {act::RIGHT, 332, 777}, {act::LEFT, 0, 1344}, {act::LEFT, -366, 777}};
    for (const Case& c : cases) {
        start();
        cg().stage = 7;
        enter(HeroState::AUTO_RUN);
        m(2) = 777;
        cg().cameraX = hero->posX - c.ahead;
        actionMask() = c.mask;
        tick();
        EXPECT_EQ(m(2), c.vx) << c.mask << " " << c.ahead;
    }
}

TEST_F(HeroStep, PitFallsFourPixelsAndKillsOnTheEighthStep) {
    // Over the pit (class 15, columns 10-12).
    start(HeroFixture::Pit, 11 * 36 + 18, 360);
    enter(HeroState::STAND);
    for (jint i = 0; i < 4; ++i) cg().cameraLimits->data()[i] = -1;
    behave();
    EXPECT_EQ(state(), HeroState::FALL);
    EXPECT_EQ(hero->posY, 364);
    EXPECT_EQ(ca().deathCountdown, 8);
    // The camera is held to the view it shows.
    const jint* limits = cg().cameraLimits->data();
    EXPECT_EQ(limits[0], cg().cameraX - 400);
    EXPECT_EQ(limits[1], cg().cameraY - 240);
    EXPECT_EQ(limits[2], cg().cameraX + 400);
    EXPECT_EQ(limits[3], cg().cameraY + 240);
    int steps = 0;
    while (game::getVariable(3) != 0 && steps < 20) {
        ++steps;
        behave();
    }
    EXPECT_EQ(steps, 8);
}

// A damaging cell under the feet hurts a vulnerable hero by 1 (2 in level
// number 3, the difficulty), which the damage rule raises by the level's
// add, and knocks it back away from its facing while it lives.
TEST_F(HeroStep, DamagingCellsRespectInvulnerabilityAndLevelThree) {
    struct Case {
        jint timer, level, amount;
    } cases[] = {{0, 1, 1}, {0, 3, 2}, {5, 1, 0}};
    for (const Case& c : cases) {
        // On the damaging cell (class 17, column 14).
        start(HeroFixture::Hazards, 14 * 36 + 18, 360);
        hero->timer = c.timer + 1;
        cg().difficulty = c.level;
        enter(HeroState::STAND);
        forgetSounds();
        behave();
        const jint health = c.amount == 0 ? 3 : std::max(0, 3 - game::scaleByLevel(c.amount, true));
        EXPECT_EQ(game::getVariable(3), health) << c.timer << " " << c.level;
        EXPECT_EQ(played(29), c.amount != 0);
        if (c.amount != 0 && health > 0) {
            // knockback(-1, 9, 512, 4352, 0, 512)
            EXPECT_EQ(state(), HeroState::KNOCKBACK);
            EXPECT_EQ(var(0), 9);
            EXPECT_EQ(m(2), -512);
            EXPECT_EQ(m(0), 0);
            EXPECT_EQ(m(3), -4352);
            EXPECT_EQ(m(1), 512);
        } else if (c.amount != 0) {
            EXPECT_NE(state(), HeroState::KNOCKBACK) << "a dead hero is not knocked back";
        }
    }
}

TEST_F(HeroStep, HealthGoneLosesALifeOutsideHitStates) {
    for (jint s : {HeroState::STAND, HeroState::KNOCKBACK}) {
        start();
        game::setVariable(3, 0, false);
        var(0) = 9;
        enter(s);
        forgetSounds();
        behave();
        // A lost life plays the death (action animation 7) with sound 2.
        const bool lost = played(2) && state() == HeroState::PLAY_ACTION && ca().actionAnim == 7;
        EXPECT_EQ(lost, s == HeroState::STAND) << s;
    }
}

TEST_F(HeroStep, WaterAndMireEnterOnlyOutsideTheModes) {
    // Standing in the pool's column 5: the body row (8) is water.
    start(HeroFixture::Water, 200, 360);
    enter(HeroState::STAND);
    behave();
    EXPECT_EQ(state(), HeroState::SWIM);
    EXPECT_EQ(ca().heroAltMode, 1);
    forgetSounds();
    behave();
    EXPECT_FALSE(played(14));
}

TEST_F(HeroStep, InputLockKeepsOnlyItsTopBitAfterTheCountdown) {
    start(HeroFixture::Flat, 198, 360);
    enterHeroState27(hero);
    ca().heroInputLock |= static_cast<jint>(0x80000000u);
    for (int i = 0; i < 3; ++i) {
        behave();
        EXPECT_NE(ca().heroInputLock & 0x7FF7FFFB, 0) << i;
    }
    behave();
    EXPECT_EQ(ca().heroInputLock, static_cast<jint>(0x80000000u));
}

TEST_F(HeroClimb, SideStepShiftsOnlyWithLadderUnderTheFeet) {
    for (bool ladderBelow : {true, false}) {
        start(HeroFixture::Flat, 198, 360);
        setCell(5, 8, 21);  // at the head
        if (ladderBelow) setCell(5, 10, 21);
        enterHeroState27(hero);
        actionMask() = act::RIGHT;
        tick();
        EXPECT_EQ(state(), HeroState::WALK);
        EXPECT_EQ(hero->posX, ladderBelow ? 198 + 36 : 198) << ladderBelow;
        EXPECT_EQ(ca().heroClimbMode, 0);
    }
}

// A jump within three steps of a kick is the kick's hit (kind 41, the jump's
// side, entering JUMP); later it is a plain take-off.
TEST_F(HeroSwing, AJumpRightAfterAKickIsTheKicksHit) {
    start();
    ASSERT_NE(ridePlank(200), nullptr);
    enter(HeroState::SWING);
    cg().playFrames = 100;
    actionMask() = act::ACTION;
    tick();
    EXPECT_EQ(ca().swingKickTime, 100);
    cg().playFrames = 102;
    actionMask() = act::JUMP_RIGHT;
    forgetSounds();
    tick();
    EXPECT_EQ(state(), HeroState::JUMP);
    EXPECT_EQ(var(5), 41) << "the hit's kind";
    EXPECT_EQ(var(0), 1) << "its side";
    start();
    ASSERT_NE(ridePlank(200), nullptr);
    setCurve({-3000});
    enter(HeroState::SWING);
    cg().playFrames = 100;
    ca().swingKickTime = 90;
    actionMask() = act::JUMP_RIGHT;
    tick();
    EXPECT_EQ(state(), HeroState::JUMP) << "a plain take-off after the kick's window";
    EXPECT_NE(var(5), 41);
}

TEST_F(HeroStep, SteepSlopeStartsTheSlideWithItsRange) {
    struct Case {
        jint column, max;
        jint from;
        jint hold;  // after the slide's first UPDATE of the same step
    } cases[] = {{11, 7200, HeroState::STAND, 0}, {17, 6000, HeroState::DASH, 12}};
    for (const Case& c : cases) {
        // Steep cells: 25-28 in columns 11-14, 18-19 in columns 17-18 (row 9).
        start(HeroFixture::Slopes, c.column * 36 + 18, 350);
        enter(c.from);
        collision() = 0x100000 | 64 | 8;
        ca().physicsDy = 0;
        behave();
        EXPECT_EQ(state(), HeroState::SLOPE_SLIDE);
        EXPECT_EQ(var(0), 60);
        EXPECT_EQ(var(1), 480);
        EXPECT_EQ(var(2), c.max);
        EXPECT_EQ(ca().slideHoldTicks, c.hold);
    }
}

TEST_F(HeroStep, IceUnderTheFeetAndLeavingIt) {
    start(HeroFixture::Ice, 12 * 36 + 18, 360);
    enter(HeroState::WALK);
    behave();
    EXPECT_EQ(state(), HeroState::ICE);
    setCell(12, 10, 8);  // plain ground under the feet
    behave();
    EXPECT_EQ(state(), HeroState::WALK);
    EXPECT_EQ(ca().heroIceMode, 0);
}

// A scripted scroll (camera flag 64) pushes a walking hero along by its step
// only while the scroll's countdown is idle (-1); the screen's own
// transition has no say in it.
TEST_F(HeroStep, TheScrollPushesAWalkingHeroOnlyWhileItsCountdownIsIdle) {
    struct Case {
        jint countdown;
        jboolean inTransition;
        jint minVx;  // the walk's 2640, and 4 px (1024) more with the push
    } cases[] = {{-1, 0, 2640 + 1024}, {5, 0, 2640}, {-1, 1, 2640 + 1024}};
    for (const Case& c : cases) {
        start();
        cActor::setFacing(hero, 0);
        enter(HeroState::WALK);
        cg().cameraFlags = 74;
        cg().scrollStepX = 4;
        cg().scrollDelay = c.countdown;
        cg().inTransition = c.inTransition;
        cg().keysHeld = cg().keysCurrent = 8768;  // right
        collision() = hit::LANDED | hit::VERTICAL;
        behave();
        ASSERT_EQ(state(), HeroState::WALK);
        EXPECT_EQ(m(6), c.minVx) << "countdown " << c.countdown << ", transition " << int{c.inTransition};
        EXPECT_EQ(m(7), 4800);
    }
}

// The hero's step counts game variable 6 down to 0 by a plain store: the
// panel is not told of it (no bit in the changed-variables mask).
TEST_F(HeroStep, VariableSixCountsDownWithoutAMark) {
    struct Case {
        jint before, after;
    } cases[] = {{5, 4}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        start();
        enter(HeroState::STAND);
        cg().heroStatus->data()[6] = c.before;
        cg().variableChangedMask = 0;
        collision() = hit::LANDED | hit::VERTICAL;
        behave();
        EXPECT_EQ(game::getVariable(6), c.after) << c.before;
        EXPECT_EQ(cg().variableChangedMask & (1 << 6), 0) << c.before;
    }
}

}  // namespace
}  // namespace herotest
