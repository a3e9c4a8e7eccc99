// The bosses' mechanics as they happen in the game's own stages: stage 9's
// companion-throwing boss catches a companion the hero throws back and
// throws it again, faster (the screen-only player's play, watched step by
// step); stage 8's arena boss's helpers do their job against a hero at
// their post on the first arena's ledge (95 strikes while the boss rushes,
// 96 hurts on touch), each hurt credited to the helper at work at its post
// whose box meets the hero's as his health drops (when the other is not
// too), and its rush along the floor is cleared by a hero who sees its
// crouch and climbs the ledge on his side a reaction time later, it
// stands on a drawn bough long before each dive, and its drops are drawn
// where they start, long before they reach a standing hero's head; the
// second bosses of stages 7 and 8 stand at their anchors on planks drawn
// under them; stage 10's
// melee boss reels long enough after a blow for a second one and then
// for a step back; the first arenas of stages 9 and 10 are
// walled on both sides within the view; stage 10's first boss crouches
// over the hero long enough for a roll a reaction later to clear its dive,
// flies over a standing hero but near where it leaps from the floor, and
// lets its drops go high enough to be rolled or walked away from a
// reaction after they show, and shows its leap from a landing coming (the
// ground bursting up at its feet) long enough before for a hero striking
// it to step back, and leaps from the floor always the same way, so that a
// hero striking it from its other side as fast as he can is clear of the
// leap its fourth hit starts; the first boss of the melee boss's stage (type 56,
// shown stage 11) hurts only with the figure it shows, and a hero who
// walks away a reaction after it shows rising is clear of it; a standing
// hero turns on the spot by a tap; stage 7's anchor boss is never offered
// to the hero as a partner after a blow. The game is stepped by the run
// loop's own pass, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/actor/screencalls.h"
#include "game/behaviour/enemies.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/screens/levelstart.h"
#include "game/flow/variables.h"
#include "game/world/map.h"
#include "game/world/scripts.h"
#include "tests/game/e2e/bot.h"
#include "tests/game/e2e/controlscover.h"
#include "display/lcdui/graphics.h"
#include "display/lcdui/image.h"
#include "game/world/camera.h"
#include "tests/game/e2e/screenview.h"
#include "tests/support/stepdriver.h"
#include "tools/kit/demo_bosses.h"

namespace bossplay_test {

namespace {

// The companion's states: thrown by the boss (slow or fast), flying back
// at it after the hero's throw, and held by the boss for the next throw.
constexpr jint kThrown = 49, kThrownFast = 52, kBack = 50, kGrabbed = 47, kGrabbedFast = 51;
// The arena boss's crouch before a rush.
constexpr jint kRushWindUp = 66, kRushPant = 67;

jint speedOf(cActor* a) { return a->motion ? std::abs(a->motion->data()[2]) : 0; }

// A companion thrown back at the boss is caught in the boss's attack box
// and thrown again (a rally), faster than the throw the hero caught: seen
// in the screen-only player's play of stage 9 (seed 1).
TEST(BossesInPlay, TheThrowerCatchesACompanionThrownBackAndThrowsItAgainFaster) {
    struct Seen {
        jint state = -1, lastThrow = 0;
        bool back = false;
    };
    std::map<cActor*, Seen> companions;
    int rallies = 0, faster = 0;
    const e2e::PlayResult r = e2e::playStageWith(9, 1, 12000, e2e::screenOnlyPlayer(9, 1), [&](int) {
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || a->type != 111) continue;
            Seen& s = companions[a];
            const jint now = a->aiState;
            if (now == kBack) s.back = true;
            if ((now == kGrabbed || now == kGrabbedFast) && s.state == kBack) ++rallies;
            if ((now == kThrown || now == kThrownFast) && s.state != now) {
                // Thrown: again, after a rally, faster than the last throw.
                if (s.back && s.lastThrow > 0 && speedOf(a) > s.lastThrow) ++faster;
                s.lastThrow = speedOf(a);
                s.back = false;
            }
            s.state = now;
        }
    });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    EXPECT_GT(rallies, 0) << "no companion thrown back was caught by the boss";
    EXPECT_GT(faster, 0) << "no companion was thrown again faster after a rally";
}

// Loads a stage as a new game starts it (seed 1) and steps into play.
bool loadInPlay(stepdriver::StepDriver& drv, int stage, std::string& error) {
    stepdriver::Options o;
    o.level = "stage:" + std::to_string(stage);
    o.seed = 1;
    o.newGame = true;
    if (!drv.load(o, error)) return false;
    for (int i = 0; i < 200 && game::cg().gameState != game::kStatePlay; ++i) drv.step();
    return true;
}

cActor* activeOfType(jint type) {
    for (jint k = 0; k < game::cg().activeActorCount; ++k)
        if (cActor* a = game::activeActor(k); a && a->type == type) return a;
    return nullptr;
}

bool touches(cActor* a, cActor* h) { return a && h && a->box && h->box && cActor::rectsIntersect(a->box, h->box); }


// The planks up to the helpers' ledge, by keys, from the hero's start on
// the floor to the right: left, let go short of the ledge's end (he slides
// on under it), a jump straight up through the step comes down on it, and
// a jump from there at once, up through the ledge, comes down on the
// ledge. True when the hero stands on the ledge (its top at y 144).
bool climbToTheLedge(stepdriver::StepDriver& drv) {
    drv.keyDown(-3);
    for (int i = 0; i < 200 && game::cg().hero->posX > 180; ++i) drv.step();
    drv.keyUp(-3);
    for (int i = 0; i < 8; ++i) drv.step();
    for (const int top : {216, 144}) {
        drv.keyDown('2');
        for (int i = 0; i < 40; ++i) {
            drv.step();
            if (i == 10) drv.keyUp('2');
            cActor* h = game::cg().hero;
            if (i > 10 && h->posY == top) break;
        }
        drv.keyUp('2');
    }
    cActor* h = game::cg().hero;
    return h && h->posY == 144;
}

// Stage 8 from a new game, the hero walking right until the arena boss's
// fight starts (it leaves its set-up and its catch): the boss, or none.
cActor* arenaBossFightStarted(stepdriver::StepDriver& drv) {
    stepdriver::Options o;
    o.level = "stage:8";
    o.seed = 1;
    o.newGame = true;
    std::string error;
    EXPECT_TRUE(drv.load(o, error)) << error;
    if (!error.empty()) return nullptr;
    cActor* boss = nullptr;
    drv.keyDown(-4);  // right, toward the boss
    bool started = false;
    for (int i = 0; i < 600 && !started; ++i) {
        drv.step();
        boss = activeOfType(92);
        started = boss && boss->aiState != 0 && boss->aiState != 2;
    }
    drv.keyUp(-4);
    EXPECT_TRUE(started) << "the arena boss's fight did not start";
    return started ? boss : nullptr;
}

// A two-arena stage from a new game with its first boss (of type
// `firstType`) taken out of the level as beaten (its defeat script run, the
// gate open) and the hero put in the second arena's first cells, which
// wakes its boss (of type `secondType`): that boss, or none.
cActor* secondArenaBoss(stepdriver::StepDriver& drv, int stage, jint firstType, jint secondType) {
    stepdriver::Options o;
    o.level = "stage:" + std::to_string(stage);
    o.seed = 1;
    o.newGame = true;
    std::string error;
    EXPECT_TRUE(drv.load(o, error)) << error;
    if (!error.empty()) return nullptr;
    for (int i = 0; i < 200 && game::cg().gameState != game::kStatePlay; ++i) drv.step();
    EXPECT_EQ(game::cg().gameState, game::kStatePlay);
    cActor* first = nullptr;
    for (int i = 0; i < 60 && !(first = activeOfType(firstType)); ++i) drv.step();
    EXPECT_NE(first, nullptr);
    if (!first) return nullptr;
    // The script hides the boss and then takes it out of the level; the
    // boss is held still until it is done.
    game::world::startScript(game::world::findScriptById(kit::kFirstBossDefeatScript));
    for (int i = 0; i < 120 && game::world::isScriptRunning(); ++i) {
        first->aiState = 30;
        drv.step();
    }
    EXPECT_FALSE(game::world::isScriptRunning());
    // In the second arena's first cells (it starts 30 cells of 36 px in):
    // the zone there wakes its boss.
    constexpr jint kSecondArenaX = 30 * 36;
    cActor* h = game::cg().hero;
    cActor::moveTo(h, (kSecondArenaX + 76) << 8, h->posY << 8);
    cActor* boss = nullptr;
    for (int i = 0; i < 120 && !(boss = activeOfType(secondType)); ++i) drv.step();
    return boss;
}

struct Helpers {
    int hurtsBy95 = 0, hurtsBy96 = 0;
    bool arrived95 = false, arrived96 = false;
};

// Stage 8 from a new game: the hero walks in until the arena boss's fight
// starts, climbs onto the ledge under the helpers' post, goes on to its far
// end, at once or (`duringRush`) as the boss crouches for a rush, and jumps
// up at the post for 90 steps; the hurts he takes there, credited.
Helpers helpersAtTheirPost(bool duringRush) {
    Helpers out;
    stepdriver::StepDriver drv;
    cActor* boss = arenaBossFightStarted(drv);
    if (!boss) return out;
    if (!duringRush) {
        // Up only once a rush is over (the boss panting at the wall): the
        // crouch before the next one is a while off.
        for (int i = 0; i < 3000 && boss->anim != kRushPant; ++i) drv.step();
        EXPECT_EQ(boss->anim, kRushPant) << "the arena boss did not rush";
    }
    EXPECT_TRUE(climbToTheLedge(drv)) << "the hero did not climb the steps to the ledge; at (" << game::cg().hero->posX
                                      << ", " << game::cg().hero->posY << ")";
    if (duringRush) {
        // On the ledge until the boss crouches for a rush (its animation
        // 66, the rush's first), 96 gone and the hero not blinking from a
        // hurt.
        for (int i = 0; i < 3000 && (game::cg().hero->timer > 0 || activeOfType(96) || boss->anim != kRushWindUp); ++i)
            drv.step();
        EXPECT_EQ(boss->anim, kRushWindUp) << "the arena boss did not rush";
    }
    // On along the ledge to its far end, under the post.
    drv.keyDown(-3);
    for (int i = 0; i < 20 && game::cg().hero->posX > 90; ++i) drv.step();
    drv.keyUp(-3);
    cActor* h = game::cg().hero;
    jint health = game::getVariable(3);
    bool was95 = false, was96 = false;
    for (int i = 0; i < 90; ++i) {
        // Up at the post, again and again.
        if (i % 20 == 0) drv.keyDown('2');
        if (i % 20 == 10) drv.keyUp('2');
        drv.step();
        h = game::cg().hero;
        cActor* h95 = activeOfType(95);
        cActor* h96 = activeOfType(96);
        out.arrived95 = out.arrived95 || (h95 && h95->aiState == game::behaviour::kEnemyActive);
        out.arrived96 = out.arrived96 || (h96 && h96->aiState == game::behaviour::kEnemyActive);
        const jint now = game::getVariable(3);
        // A hurt is the helper's that alone is at work at its post
        // (active) and meets the hero.
        const bool by95 = touches(h95, h) && h95->aiState == game::behaviour::kEnemyActive;
        const bool by96 = touches(h96, h) && h96->aiState == game::behaviour::kEnemyActive;
        // (The blow throws him back in the step it lands: the helper met
        // him on that step or the one before.)
        if (now < health) {
            if ((by95 || was95) && !(by96 || was96)) ++out.hurtsBy95;
            if ((by96 || was96) && !(by95 || was95)) ++out.hurtsBy96;
        }
        was95 = by95;
        was96 = by96;
        health = now;
    }
    for (const std::string& v : drv.violations()) ADD_FAILURE() << v;
    return out;
}

// The helpers wake as the hero climbs onto their ledge and come down onto
// their post: while the boss rushes, 95 strikes him as he jumps up at it;
// otherwise 95 leaves at once and 96 hurts him on touch.
TEST(BossesInPlay, TheArenaBossHelpersGuardTheLedgeUnderTheirPost) {
    const Helpers rush = helpersAtTheirPost(true);
    EXPECT_TRUE(rush.arrived95) << "95 did not reach its post";
    EXPECT_GT(rush.hurtsBy95, 0) << "95 did not strike the hero at its post while the boss rushed";
    const Helpers calm = helpersAtTheirPost(false);
    EXPECT_TRUE(calm.arrived96) << "96 did not reach its post";
    EXPECT_GT(calm.hurtsBy96, 0) << "96 did not hurt the hero at its post";
    EXPECT_EQ(calm.hurtsBy95, 0) << "95 struck while the boss did not rush";
}

// The arena boss's rush along the floor, met by a hero who stands on the
// floor where it comes: he sees the boss crouch (its rush's only sign) and,
// a reaction time later, makes for the ledge on his side of the arena (the
// first cell of its step: a jump up onto the step, another onto the ledge).
// The crouch is held long enough for that from anywhere on the floor, and
// the rush runs under the ledge: the rush costs him nothing. A stage 8 from
// a new game for each place he waits at: under the left ledge, and on the
// right half, near its ledge and by the far wall.
TEST(BossesInPlay, AHeroWhoSeesTheArenaBossCrouchClimbsOutOfItsRushInTime) {
    constexpr int kReaction = 4;
    // The climbing cells: the steps' cells under the ledges' ends.
    constexpr int kLeftClimbX = 126, kRightClimbXs[2] = {558, 630}, kLedgeTop = 144, kStepTop = 216;
    for (const int waitX : {120, 480, 700}) {
        SCOPED_TRACE("the hero waits at x " + std::to_string(waitX));
        stepdriver::StepDriver drv;
        auto hero = [] { return game::cg().hero; };
        // Every step from the crouch on: whether the boss rushed.
        bool watching = false, rushed = false;
        cActor* boss = nullptr;
        auto step = [&] {
            drv.step();
            rushed = rushed || (watching && boss->anim == 0 && boss->motion && boss->motion->data()[2] != 0);
        };
        // Walks to x (within 12 px), then lets go and waits until he stands.
        auto walkTo = [&](int x) {
            if (std::abs(hero()->posX - x) <= 12) return;
            for (int i = 0; i < 400 && std::abs(hero()->posX - x) > 12; ++i) {
                const bool right = hero()->posX < x;
                drv.keyUp(right ? -3 : -4);
                drv.keyDown(right ? -4 : -3);
                step();
            }
            drv.keyUp(-3);
            drv.keyUp(-4);
            for (int i = 0; i < 12 && hero()->motion && hero()->motion->data()[2] != 0; ++i) step();
        };
        boss = arenaBossFightStarted(drv);
        ASSERT_NE(boss, nullptr);
        // The first rush let by; as the boss pants after it, to his place,
        // and there the next crouch, seen as it starts; then a reaction time.
        for (int i = 0; i < 1500 && boss->anim != kRushPant; ++i) drv.step();
        ASSERT_EQ(boss->anim, kRushPant) << "the arena boss did not rush";
        walkTo(waitX);
        for (int i = 0; i < 1500 && boss->anim != kRushWindUp; ++i) drv.step();
        ASSERT_EQ(boss->anim, kRushWindUp) << "the arena boss did not crouch for a rush";
        ASSERT_EQ(std::abs(hero()->posX - waitX) <= 12, true) << "he was moved from his place; at " << hero()->posX;
        const jint health = game::getVariable(3);
        watching = true;
        for (int i = 0; i < kReaction; ++i) step();
        const bool nearFirst = std::abs(waitX - kRightClimbXs[0]) < std::abs(waitX - kRightClimbXs[1]);
        walkTo(waitX < 400 ? kLeftClimbX : kRightClimbXs[nearFirst ? 0 : 1]);
        for (const int top : {kStepTop, kLedgeTop}) {
            drv.keyDown('2');
            for (int i = 0; i < 40; ++i) {
                step();
                if (i == 10) drv.keyUp('2');
                if (i > 10 && hero()->posY == top) break;
            }
            drv.keyUp('2');
        }
        EXPECT_EQ(hero()->posY, kLedgeTop) << "he did not reach the ledge; at (" << hero()->posX << ", "
                                           << hero()->posY << ")";
        // The rush, to its end (the boss panting at the wall).
        for (int i = 0; i < 200 && boss->anim != kRushPant; ++i) step();
        EXPECT_EQ(boss->anim, kRushPant) << "the rush did not end";
        EXPECT_TRUE(rushed);
        EXPECT_EQ(game::getVariable(3), health) << "the rush hurt him";
        for (const std::string& v : drv.violations()) ADD_FAILURE() << v;
    }
}

// The anchor bosses of the game's second arenas (stage 7's, type 24, and
// stage 8's, type 33) hop from anchor to anchor, sinking out of sight and
// rising at the next; wherever one stands at an anchor (still, winding up,
// attacking, open to hits) its feet are on the top of map cells that hold
// it, painted, across its body: planks drawn under it, not the air 52 px
// over the floor. The first arena's boss is taken out of the level as
// beaten and the hero put in the second arena's first cells, where he
// waits; its stands over 900 steps are checked.
struct AnchorArena {
    int stage;
    jint firstType, bossType;
    jint halfBody;  // the x either side of its middle checked (its body 20 or 60 px wide)
};

class AnchorBossStands : public testing::TestWithParam<AnchorArena> {};

TEST_P(AnchorBossStands, OnWhatIsDrawnUnderIt) {
    constexpr jint kRise = 3, kSunk = 42, kCell = 36;
    stepdriver::StepDriver drv;
    const AnchorArena arena = GetParam();
    const jint kHalfBody = arena.halfBody;
    cActor* boss = secondArenaBoss(drv, arena.stage, arena.firstType, arena.bossType);
    ASSERT_NE(boss, nullptr) << "the anchor boss never came into play";
    ShortArray* painted = game::world::layerCells(2);
    ASSERT_NE(painted, nullptr);
    const jint columns = game::world::layerWidth(2);
    int stands = 0;
    std::set<jint> anchors;
    for (int step = 0; step < 900; ++step) {
        drv.step();
        if (!boss->motion || boss->aiState == kRise || boss->aiState == kSunk || boss->aiState == 30) continue;
        const jint* m = boss->motion->data();
        if (m[2] != 0 || m[3] != 0) continue;
        ++stands;
        anchors.insert(boss->posX);
        const jint row = boss->posY / kCell;
        EXPECT_EQ(boss->posY % kCell, 0) << "the boss stands between cell tops at (" << boss->posX << ", "
                                         << boss->posY << "), state " << boss->aiState;
        for (jint x = boss->posX - kHalfBody; x <= boss->posX + kHalfBody; x += kHalfBody) {
            EXPECT_GE(game::world::collisionCell(x / kCell, row), 0)
                << "nothing holds the boss at (" << x << ", " << boss->posY << "), state " << boss->aiState;
            EXPECT_NE(painted->data()[row * columns + x / kCell], -1)
                << "nothing is drawn under the boss at (" << x << ", " << boss->posY << ")";
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(stands, 0);
    EXPECT_GE(anchors.size(), 2u) << "the boss stood at fewer than two anchors";
}

INSTANTIATE_TEST_SUITE_P(Stages, AnchorBossStands, testing::Values(AnchorArena{6, 102, 24, 10}, AnchorArena{8, 92, 33, 24}),
                         [](const testing::TestParamInfo<AnchorArena>& i) {
                             return "Stage" + std::to_string(i.param.stage) + "Type" + std::to_string(i.param.bossType);
                         });

// The melee boss of stage 10 (type 97, 18 hit points, a blow takes one):
// the first blow in one of its openings throws the hero against it and it
// reels, held long enough for him to see the reel and strike again, which
// lands (it takes two blows a reel at most); so it falls within nine reels
// of one life. After the reel it stands up before it winds up its next
// blow, long enough for the hero beside it to see it and step back out of
// the blow's reach. Seen in the screen-only player's play (seed 1), which
// strikes again when it sees the reel.
TEST(BossesInPlay, TheMeleeBossReelsLongEnoughForASecondBlowAndAStepBack) {
    // Its states: recovery (open), hit reactions, standing up, its blows.
    constexpr jint kRecovery = 52, kReel = 53, kReelBladeOut = 55, kStandUp = 54, kBlowA = 49, kBlowB = 50;
    constexpr int kHitPoints = 18, kMaxBlowsAReel = 2;
    // A person answers 4 steps after he sees; the hero walks out of the
    // blow's reach (from beside the boss, about 60 px) in about 10.
    constexpr int kReaction = 4, kStepOut = 10;
    struct Reel {
        int life = 0, blows = 0;
    };
    std::vector<Reel> reels;
    jint lastState = -1, lastHp = -1;
    int life = 0, reelEnd = -1, shortestToBlow = 1 << 30;
    const e2e::PlayResult r = e2e::playStageWith(10, 1, 12000, e2e::screenOnlyPlayer(10, 1), [&](int step) {
        if (game::cg().gameState != game::kStatePlay) return;
        cActor* a = activeOfType(97);
        if (!a || !a->parts) return;
        const jint state = a->aiState, hp = a->parts->data()[2];
        if (hp > lastHp && lastHp >= 0) ++life;  // set up again after a life lost
        const bool reeling = state == kReel || state == kReelBladeOut;
        // (The last blow takes it from its recovery to its defeat.)
        if ((reeling || state == 1) && lastState == kRecovery) reels.push_back({life, 0});
        if (!reels.empty() && hp < lastHp && hp >= 0 && (reeling || state == 1)) reels.back().blows += lastHp - hp;
        if (state == kStandUp && lastState != kStandUp) reelEnd = step;
        if ((state == kBlowA || state == kBlowB) && lastState != state && reelEnd >= 0) {
            shortestToBlow = std::min(shortestToBlow, step - reelEnd);
            reelEnd = -1;
        }
        if (state == 45 && lastState != kStandUp && lastState != 47) reelEnd = -1;
        lastState = state;
        lastHp = hp;
    });
    ASSERT_TRUE(r.finished) << r.stuckOn;
    ASSERT_FALSE(reels.empty()) << "the boss never reeled from a blow";
    int lastLife = 0, twice = 0, more = 0;
    for (const Reel& x : reels) {
        if (x.life == reels.back().life) ++lastLife;
        if (x.blows == kMaxBlowsAReel) ++twice;
        if (x.blows > kMaxBlowsAReel) ++more;
    }
    EXPECT_GT(twice, 0) << "no reel took a second blow";
    EXPECT_EQ(more, 0) << "a reel took more than two blows";
    EXPECT_LE(lastLife, (kHitPoints + kMaxBlowsAReel - 1) / kMaxBlowsAReel)
        << "reels in the life the boss fell: " << lastLife << " (two blows a reel would fell it in nine)";
    EXPECT_GE(shortestToBlow, kReaction + kStepOut) << "steps from the end of a reel to the boss's next blow";
}

// Stage 10's melee boss and a hero who waits where a person would, out of
// its blows' reach but in its sight: the first boss taken out of the level
// as beaten, the hero put in the second arena's first cells (which wakes
// its boss) and then 180 px from it, he stands still. He draws only its
// close blows (its throws and charges wait for a hero further off), which
// miss him, and after every third it kneels, open, for two and a half
// seconds at least: time for a person to see it, walk in and strike.
TEST(BossesInPlay, AHeroWaitingBeyondTheMeleeBossBlowsDrawsOnlyThemAndSeesItKneel) {
    constexpr jint kBlowA = 49, kBlowB = 50, kRecovery = 52, kThrow = 51, kCharge = 48;
    // Where he waits, and how long a kneel lasts at least (2.5 s).
    constexpr int kWaitAt = 180, kKneelSteps = 40, kWatchSteps = 900;
    stepdriver::StepDriver drv;
    // The first arena's boss out of the way, as beaten (its drops would
    // fall on the second arena too).
    cActor* boss = secondArenaBoss(drv, 10, 56, 97);
    ASSERT_NE(boss, nullptr) << "the melee boss never came into play";
    cActor* h = game::cg().hero;
    const jint health = game::getVariable(3);
    int closeBlows = 0, distanceAttacks = 0, kneels = 0, shortestKneel = 1 << 30, kneelFrom = -1;
    jint last = boss->aiState;
    for (int step = 0; step < kWatchSteps; ++step) {
        h = game::cg().hero;
        if (step == 0 || game::ca().heroState == 0) {
            cActor::moveTo(h, (boss->posX - kWaitAt) << 8, h->posY << 8);
        }
        drv.step();
        const jint now = boss->aiState;
        if (now != last) {
            if (now == kBlowA || now == kBlowB) ++closeBlows;
            if (now == kThrow || now == kCharge) ++distanceAttacks;
            if (now == kRecovery) kneelFrom = step;
            if (last == kRecovery && kneelFrom >= 0) {
                ++kneels;
                shortestKneel = std::min(shortestKneel, step - kneelFrom);
            }
        }
        last = now;
    }
    EXPECT_GT(closeBlows, 5) << "close blows drawn";
    EXPECT_EQ(distanceAttacks, 0) << "throws and charges at a hero " << kWaitAt << " px off";
    EXPECT_EQ(game::getVariable(3), health) << "health lost to blows that should miss";
    EXPECT_GT(kneels, 1);
    EXPECT_GE(shortestKneel, kKneelSteps) << "steps the boss knelt, open";
    for (const std::string& v : drv.violations()) ADD_FAILURE() << v;
}

// The first arena of stages 9 and 10: a hero who holds Left from the start,
// then Right until he stops, meets a wall on each side that the screen
// shows (solid cells drawn in the view's first and last columns), and is
// never drawn past the view's edge.
TEST(BossesInPlay, TheFirstArenasAreWalledOnBothSidesWithinTheView) {
    for (const int stage : {9, 10}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        stepdriver::StepDriver drv;
        stepdriver::Options o;
        o.level = "stage:" + std::to_string(stage);
        o.seed = 1;
        o.newGame = true;
        std::string error;
        ASSERT_TRUE(drv.load(o, error)) << error;
        int step = 0, outside = 0, leftMost = 1 << 30, rightMost = -(1 << 30);
        bool wallLeft = false, wallRight = false;
        for (const int32_t key : {-3, -4}) {
            drv.keyDown(key);
            for (int i = 0; i < 240; ++i) {
                drv.step();
                const e2e::ScreenView v = e2e::captureScreen(++step);
                if (v.screen != e2e::Screen::Play || !v.hasHero) continue;
                if (v.hero.drawn.left < v.view.left || v.hero.drawn.right > v.view.right) ++outside;
                leftMost = std::min(leftMost, v.hero.box.left);
                rightMost = std::max(rightMost, v.hero.box.right);
                // A solid cell beside the hero, in the view, at his height.
                const int row = (v.hero.box.top + v.hero.box.bottom) / 2 / e2e::kCellSize;
                const int edgeL = v.view.left / e2e::kCellSize, edgeR = (v.view.right - 1) / e2e::kCellSize;
                wallLeft = wallLeft || (v.map.at(edgeL, row) >= 0 && v.hero.box.left - (edgeL + 1) * e2e::kCellSize < 4);
                wallRight = wallRight || (v.map.at(edgeR, row) >= 0 && edgeR * e2e::kCellSize - v.hero.box.right < 4);
            }
            drv.keyUp(key);
        }
        EXPECT_EQ(outside, 0) << "steps with the hero drawn past the view's edge; left-most " << leftMost;
        EXPECT_TRUE(wallLeft) << "no wall seen against the hero on the left; left-most " << leftMost;
        EXPECT_TRUE(wallRight) << "no wall seen against the hero on the right; right-most " << rightMost;
        for (const std::string& v : drv.violations()) ADD_FAILURE() << v;
    }
}

// Stage 11's second arena (the swordsman's) closes behind the hero: from
// its first cells, where its boss comes into play, he walks a few steps in
// (to 220 px from the view's left edge); then, holding Left,
// jumping up and to the left again and again, is stopped at the view's
// left edge and is never drawn past it (but for his drawing's rim), nor
// does the view turn back to the way. (Nothing stopped him: he walked out
// of sight, and on back to the way.)
TEST(BossesInPlay, TheSwordsmansArenaHoldsTheHeroWithinTheView) {
    stepdriver::StepDriver drv;
    cActor* boss = secondArenaBoss(drv, 10, 56, 97);
    ASSERT_NE(boss, nullptr) << "the swordsman never came into play";
    constexpr int kRim = 2;
    int outside = 0, leftMost = 1 << 30, boxLeft = 1 << 30, step = 0, viewLeft = -1;
    bool stopped = false, viewMoved = false;
    drv.keyDown(-4);
    for (int i = 0; i < 60 && game::cg().hero->posX < 30 * 36 + 36 + 220; ++i) {
        game::setVariable(3, 10, false);
        drv.step();
    }
    drv.keyUp(-4);
    drv.keyDown(-3);
    for (int i = 0; i < 160; ++i) {
        game::setVariable(3, 10, false);
        // A jump up and to the left ('1'), then Left again.
        if (i % 24 == 0) drv.keyDown('1');
        if (i % 24 == 12) drv.keyUp('1'), drv.keyDown(-3);
        drv.step();
        const e2e::ScreenView v = e2e::captureScreen(++step);
        if (v.screen != e2e::Screen::Play || !v.hasHero) continue;
        // (His drawing's rim reaches 2 px past his box.)
        if (v.hero.drawn.left < v.view.left - kRim) ++outside;
        leftMost = std::min(leftMost, v.hero.drawn.left - v.view.left);
        if (viewLeft < 0) viewLeft = v.view.left;
        viewMoved = viewMoved || v.view.left != viewLeft;
        stopped = stopped || v.hero.box.left - v.view.left < 4;
        boxLeft = std::min(boxLeft, v.hero.box.left - v.view.left);
    }
    drv.keyUp(-3);
    EXPECT_EQ(outside, 0) << "steps with the hero drawn past the view's left edge; the most " << -leftMost << " px";
    EXPECT_TRUE(stopped) << "the hero never reached the view's left edge; his box's left " << boxLeft
                         << " px from it at the closest";
    EXPECT_FALSE(viewMoved) << "the view turned away from the arena";
    for (const std::string& v : drv.violations()) ADD_FAILURE() << v;
}

// Stage 10's first boss chases the hero's x along the top, stops over him,
// crouches in the air and dives. A hero who stands still until the crouch
// shows and rolls out from under it a reaction time later (toward the
// arena's middle) is clear when it lands: the crouch is held long enough.
// (Drawn two frames of 4 steps, the dive reached him before the roll
// carried him clear.)
TEST(BossesInPlay, AHeroWhoRollsAReactionAfterTheWaypointBossCrouchesIsClearOfItsDive) {
    constexpr jint kWaypointBoss = 21, kCrouching = 23, kDiving = 9, kLanded = 21;
    constexpr int32_t kRollRight = '9', kRollLeft = '7';
    constexpr jint kArenaMiddle = 436;
    stepdriver::StepDriver drv;
    stepdriver::Options o;
    o.level = "stage:9";
    o.seed = 1;
    o.newGame = true;
    std::string error;
    ASSERT_TRUE(drv.load(o, error)) << error;
    int crouchedAt = -1, step = 0;
    jint healthAtCrouch = -1, landedAt = -1;
    bool met = false;
    for (; step < 3000 && landedAt < 0; ++step) {
        drv.step();
        cActor* b = activeOfType(kWaypointBoss);
        cActor* h = game::cg().hero;
        if (!b || !h) continue;
        if (crouchedAt < 0 && b->aiState == kCrouching) {
            crouchedAt = step;
            healthAtCrouch = game::getVariable(3);
        }
        if (crouchedAt < 0) continue;
        const int32_t roll = h->posX < kArenaMiddle ? kRollRight : kRollLeft;
        if (step == crouchedAt + e2e::kReactionSteps) drv.keyDown(roll);
        if (step == crouchedAt + e2e::kReactionSteps + 8) drv.keyUp(roll);
        met = met || (b->aiState == kDiving && touches(b, h));
        if (b->aiState == kLanded) landedAt = step;
    }
    ASSERT_GE(crouchedAt, 0) << "the boss never crouched over the hero";
    ASSERT_GE(landedAt, 0) << "the boss never landed";
    EXPECT_FALSE(met) << "the dive met the hero, " << landedAt - crouchedAt << " steps after the crouch showed";
    EXPECT_EQ(game::getVariable(3), healthAtCrouch) << "the hero was hurt by the dive";
    for (const std::string& v : drv.violations()) ADD_FAILURE() << v;
}

// Stage 10's first boss, flying (state 3, its touch hurting): between its
// waypoints its feet keep over a standing hero's head, wherever he stands;
// leaping up from the floor (from a landing, and at the fight's start) to
// its first waypoint, high at the left, its body is down at a standing
// hero's height for less than the first 60% of the way (at the floor's
// height, it was the whole way): a hero who sees it come from afar has it
// over his head as it reaches him, or rolls out of its way (a roll
// outruns its flight). Watched over the screen-only player's play.
TEST(BossesInPlay, TheWaypointBossFliesOverAStandingHeroButNearWhereItLeapsFrom) {
    constexpr jint kWaypointBoss = 21, kFlying = 3, kStanding = 0;
    constexpr int kOnTheFloor = 420;
    constexpr int kFloorLine = 432;
    int headTop = kFloorLine;  // the top of a standing hero's box on the floor
    int flights = 0, lowBetween = 0, leaps = 0, worstLow = 0, worstSpan = 0;
    jint lastState = -1, fromX = 0, lowX = 0;
    bool leap = false;
    auto endLeap = [&](jint toX) {
        const int span = std::abs(toX - fromX), low = std::abs(lowX - fromX);
        if (leap && low * 10 > span * 6 && low > worstLow) {
            worstLow = low;
            worstSpan = span;
        }
    };
    const e2e::PlayResult r = e2e::playStageWith(9, 1, 12000, e2e::screenOnlyPlayer(9, 1), [&](int) {
        cActor* h = game::cg().hero;
        if (h && h->box && game::ca().heroState == kStanding)
            headTop = std::min<int>(headTop, kFloorLine - (h->box->data()[3] - h->box->data()[1]));
        cActor* b = activeOfType(kWaypointBoss);
        if (!b || !b->box) return;
        if (b->aiState == kFlying && lastState != kFlying) {
            leap = b->posY >= kOnTheFloor;
            ++(leap ? leaps : flights);
            fromX = lowX = b->posX;
        }
        if (b->aiState != kFlying && lastState == kFlying) endLeap(b->posX);
        if (b->aiState == kFlying && b->box->data()[3] > headTop) {
            if (leap) lowX = b->posX;
            else ++lowBetween;
        }
        lastState = b->aiState;
    });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    ASSERT_GT(flights, 0);
    ASSERT_GT(leaps, 1) << "the boss never leapt from a landing";
    EXPECT_EQ(lowBetween, 0) << "steps of flights between waypoints down at a standing hero's head (top " << headTop << ")";
    EXPECT_EQ(worstLow, 0) << "a leap of " << worstSpan << " px flew " << worstLow << " px down at a standing hero's height";
}

// Stage 10's first boss's drops from above (each shown by a mark at the
// view's top as it lets them go) come down from high enough that a hero
// standing where one falls has it over his head for at least
// kSeenBeforeHead steps: a reaction (4 steps) and a roll of 4 more, which
// carries him some 45 px, clear of it (a drop lets go at its boss's
// height less 50 to 100 px; from its flight height of 340 the nearest
// reached his head in 5 steps). Watched over the screen-only player's
// play.
TEST(BossesInPlay, TheWaypointBossDropsFallLongEnoughForARollFromUnderThem) {
    constexpr jint kDrop = 15;
    constexpr int kFloorLine = 432, kSeenBeforeHead = 8;
    int headTop = kFloorLine, drops = 0, shortest = 1 << 30;
    std::map<cActor*, int> falling;  // a drop in the air: the steps since it was let go
    const e2e::PlayResult r = e2e::playStageWith(9, 1, 12000, e2e::screenOnlyPlayer(9, 1), [&](int) {
        cActor* h = game::cg().hero;
        if (h && h->box && game::ca().heroState == 0)
            headTop = std::min<int>(headTop, kFloorLine - (h->box->data()[3] - h->box->data()[1]));
        std::map<cActor*, int> still;
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || a->type != kDrop || !a->box) continue;
            auto it = falling.find(a);
            const int steps = it == falling.end() ? 0 : it->second + 1;
            if (it == falling.end() && a->box->data()[3] >= headTop) continue;  // not one let go from above
            if (a->box->data()[3] >= headTop) {
                ++drops;
                shortest = std::min(shortest, steps);
                continue;
            }
            still[a] = steps;
        }
        falling = std::move(still);
    });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    ASSERT_GT(drops, 0) << "no drop came down to a hero's head height";
    EXPECT_GE(shortest, kSeenBeforeHead) << "a drop reached a standing hero's head this many steps after it was let go";
}


// Stage 10's second arena. The screen-only player walks the hero in; as
// the companion-throwing boss's fight starts and holds him, a thumb first
// holds the action key with no companion in reach (a mistimed catch: it
// dashes him toward the boss as far as it carries), then answers each
// throw as a person who sees it come does: its key reaches the game a
// reaction after the frame it decided on, the action key for a catchable
// companion (due a step after it comes within his reach), a jump straight
// up for a fast one (due well before it reaches him, so that he is in the
// air as it passes under him): the strike as a thrown imp reaches him, as
// the help says. The boss is hurt only by a companion he threw back, and
// each hurt shows as its gauge drawn lower.
// A throw as the test saw it: its first step thrown, the hero's distance
// from the boss then, and whether it was caught or hurt him.
struct Throw {
    int seenAt = -1;
    bool fast = false;
    jint heroToBoss = 0;
    bool caught = false, hurt = false;
    int windowFrom = -1, windowTo = -1;  // steps an action would catch it
};

class AnswersEachThrowAReactionLater : public e2e::Thumb {
public:
    // How far in front of his body a standing hero's catch reaches.
    static constexpr int kReach = 62;
    static constexpr int kJumpLead = 8;
    static constexpr int kDashSteps = 40;
    explicit AnswersEachThrowAReactionLater(e2e::KeyLine& keys)
        : keys_(keys), walker_(e2e::screenOnlyPlayer(9, 1)(keys)) {}
    void see(const e2e::ScreenView& v) override {
        cActor* boss = activeOfType(94);
        if (!boss || boss->aiState == 0 || boss->aiState == 30) {
            if (!took_) walker_->see(v);
            return;
        }
        if (!took_) {
            // A mistimed catch first: the action key held with no companion
            // in reach dashes him toward the boss as far as it carries.
            walker_->liftAll();
            took_ = true;
            keys_.press(v.step, -5);
            held_ = -5;
            liftAt_ = v.step + kDashSteps;
        }
        if (v.step < liftAt_ && held_ == -5 && answered_.empty()) return;
        if (held_ && v.step >= liftAt_) {
            keys_.lift(v.step, held_);
            held_ = 0;
        }
        for (const e2e::Drawn& d : v.actors) {
            cActor* c = nullptr;
            for (jint k = 0; k < game::cg().activeActorCount && !c; ++k)
                if (cActor* a = game::activeActor(k); a && a->type == 111 && a->posX == d.x && a->posY == d.y) c = a;
            if (!c) continue;
            if (c->aiState != kThrown && c->aiState != kThrownFast) {
                answered_.erase(c);
                lastX_.erase(c);
                continue;
            }
            if (answered_.count(c)) continue;
            // Its speed from the last frame it was drawn in, and the steps
            // until it comes within reach (catchable) or to his body
            // (fast): the key goes down a reaction before it is a step
            // within.
            const auto last = lastX_.find(c);
            const int lastLeft = last == lastX_.end() ? -1 : last->second;
            lastX_[c] = d.box.left;
            if (lastLeft <= d.box.left) continue;
            const int speed = lastLeft - d.box.left;
            const bool fast = c->aiState == kThrownFast;
            const int gap = d.box.left - v.hero.box.right - (fast ? 0 : kReach);
            if (gap > speed * (e2e::kReactionSteps + (fast ? kJumpLead : -1))) continue;
            answered_.insert(c);
            if (held_) keys_.lift(v.step, held_);
            held_ = fast ? '2' : -5;
            keys_.press(v.step, held_);
            liftAt_ = v.step + (fast ? 8 : 1);
        }
    }
    void liftAll() override {
        walker_->liftAll();
        if (held_) keys_.lift(0, held_);
        held_ = 0;
    }
    std::string describe() const override { return took_ ? "answering throws" : walker_->describe(); }

private:
    e2e::KeyLine& keys_;
    std::unique_ptr<e2e::Thumb> walker_;
    bool took_ = false;
    int32_t held_ = 0;
    int liftAt_ = 0;
    std::set<cActor*> answered_;
    std::map<cActor*, int> lastX_;
};

TEST(BossesInPlay, AHeroHeldByTheThrowerCatchesOrClearsEachThrowAReactionAfterItShows) {
    std::map<cActor*, Throw> throws;
    std::vector<Throw> done;
    jint healthAtStart = -1, healthAtEnd = -1, heldAtX = 0, bossX = 0, nearest = 1 << 30;
    int fightSteps = 0;
    // The boss's hurts: each credited to a companion the hero threw back
    // (flying back at it on the step before) and seen as the gauge drawn
    // lower.
    constexpr jint kBouncedOff = 1;
    std::map<cActor*, jint> lastState;
    jint bossHp = -1;
    int gaugeDrawn = -1, bossHurts = 0, credited = 0, gaugeDrops = 0;
    const e2e::PlayResult r = e2e::playStageWith(
        9, 1, 9000, [](e2e::KeyLine& keys) { return std::make_unique<AnswersEachThrowAReactionLater>(keys); },
        [&](int step) {
            cActor* boss = activeOfType(94);
            cActor* h = game::cg().hero;
            if (!boss || !h || boss->aiState == 0 || boss->aiState == 30) return;
            if (healthAtStart < 0) {
                healthAtStart = healthAtEnd = game::getVariable(3);
                heldAtX = h->posX;
                bossX = boss->posX;
            }
            ++fightSteps;
            nearest = std::min(nearest, std::abs(boss->posX - h->posX));
            const jint hp = boss->parts ? boss->parts->data()[2] : -1;
            if (bossHp >= 0 && hp < bossHp) {
                ++bossHurts;
                for (const auto& [c, was] : lastState)
                    if (was == kBack && c->aiState == kBouncedOff && std::abs(c->posX - boss->posX) < 80) {
                        ++credited;
                        break;
                    }
            }
            bossHp = hp;
            const e2e::ScreenView v = e2e::captureScreen(step);
            if (v.hud.gauge) {
                if (gaugeDrawn >= 0 && v.hud.gaugeValue < gaugeDrawn) ++gaugeDrops;
                gaugeDrawn = v.hud.gaugeValue;
            }
            lastState.clear();
            for (jint k = 0; k < game::cg().activeActorCount; ++k)
                if (cActor* c = game::activeActor(k); c && c->type == 111) lastState[c] = c->aiState;
            const jint health = game::getVariable(3);
            for (jint k = 0; k < game::cg().activeActorCount; ++k) {
                cActor* c = game::activeActor(k);
                if (!c || c->type != 111) continue;
                auto it = throws.find(c);
                if ((c->aiState == kThrown || c->aiState == kThrownFast) && it == throws.end()) {
                    Throw t;
                    t.seenAt = step;
                    t.fast = c->aiState == kThrownFast;
                    t.heroToBoss = std::abs(boss->posX - h->posX);
                    it = throws.emplace(c, t).first;
                }
                if (it == throws.end()) continue;
                if (c->aiState == 48) it->second.caught = true;
                if (game::ca().partnerActor == c && game::ca().partnerMode == 8) {
                    if (it->second.windowFrom < 0) it->second.windowFrom = step;
                    it->second.windowTo = step;
                }
                if (touches(c, h) && health < healthAtEnd) it->second.hurt = true;
                if (c->aiState != kThrown && c->aiState != kThrownFast) {
                    done.push_back(it->second);
                    throws.erase(it);
                }
            }
            healthAtEnd = health;
        });
    ASSERT_GE(healthAtStart, 0) << "the thrower's fight never started; " << r.stuckOn;
    std::string list;
    int missed = 0;
    for (const Throw& t : done) {
        list += " [" + std::to_string(t.seenAt) + (t.fast ? " fast" : "") + " at " + std::to_string(t.heroToBoss) +
                " win " + std::to_string(t.windowFrom) + ".." + std::to_string(t.windowTo) + (t.caught ? " caught" : "") + (t.hurt ? " hurt" : "") + "]";
        if (t.hurt || (!t.fast && !t.caught)) ++missed;
    }
    const std::string figures = "held at x " + std::to_string(heldAtX) + ", the boss at " + std::to_string(bossX) +
                                ", nearest " + std::to_string(nearest) + " px, " + std::to_string(fightSteps) +
                                " steps; throws (step, px off, catch window):" + list;
    // Dashed as far as the action key carries him, he is still far enough
    // off that every throw comes a reaction and more before it reaches him:
    // each catchable one is caught, no fast one hurts him, and the fight is
    // won without a hurt.
    EXPECT_EQ(missed, 0) << "throws neither caught nor cleared; " << figures;
    // And a person needs no foresight for it: even the fastest catchable
    // throw of a rally (24 px a step, the rule's last) is drawn in flight
    // for two reactions and a step before it comes within his catch, a
    // reaction to see it come and judge its speed, another for his key,
    // and the step the key takes.
    int leastSight = 1 << 30;
    for (const Throw& t : done)
        if (!t.fast && t.windowFrom >= 0) leastSight = std::min(leastSight, t.windowFrom - t.seenAt);
    EXPECT_GE(leastSight, 2 * e2e::kReactionSteps + 1) << figures;
    // What hurts it: a companion he caught and threw back, which gets
    // through its catches to its body; the gauge drawn over the view goes
    // down with each.
    EXPECT_GT(bossHurts, 0) << figures;
    EXPECT_EQ(credited, bossHurts) << "hurts of the boss not by a companion thrown back; " << figures;
    EXPECT_GE(gaugeDrops, bossHurts) << "hurts not seen on the gauge";
    EXPECT_EQ(healthAtEnd, healthAtStart) << figures;
    EXPECT_TRUE(r.finished) << r.stuckOn << "; " << figures;
}

// --- stage 11's first boss as it rises ---------------------------------------

constexpr int32_t kKeyLeft = -3, kKeyRight = -4;

// Where a step's frame shows an actor: the bounds of the pixels its own
// paint gives it that the frame holds (what is painted in front of it, the
// ground in front of a boss sunk into it, hides the rest), and their count.
struct Shown {
    int l = 1 << 30, t = 1 << 30, r = -(1 << 30), b = -(1 << 30), pixels = 0;
};

Shown shownOf(cActor* a) {
    Shown s;
    const std::vector<uint16_t> own = e2e::ViewCover::actorAlone(a);
    ShortArray* frame = javax_microedition_lcdui_Image::getPixelShorts(game::cg().graphics->getTarget());
    const int left = game::world::getLayerX(a->layer) - 400, top = game::world::getLayerY(a->layer) - 240;
    // The canvas is the view turned: view (x, y) is canvas (479 - y, x).
    for (size_t i = 0; i < own.size(); ++i) {
        if (own[i] == e2e::ViewCover::kBlank || uint16_t(frame->data()[i]) != own[i]) continue;
        const int x = int(i / 480) + left, y = 479 - int(i % 480) + top;
        s = {std::min(s.l, x), std::min(s.t, y), std::max(s.r, x + 1), std::max(s.b, y + 1), s.pixels + 1};
    }
    return s;
}

// Stage 8's arena boss's rain, in the second half of its fight: each drop
// is drawn where it starts, on the step it comes into play (100 pixels or
// more of it in the frame: in view, clear of the heads-up display and the
// controls drawn over the play), and its drawing shows for a reaction and
// a walk of eight steps (the hero's width and its own at his pace) or more
// before it comes down to the head of a hero standing on the floor.
// (Spawned at the top of the camera limits, the view's top, the drops were
// drawn above the view at their start.) Watched over the screen-only
// player's play.
TEST(BossesInPlay, TheArenaBossDropsAreDrawnWhereTheyStartLongBeforeTheyReachAStandingHero) {
    constexpr jint kDropType = 100, kDropSubtype = 252;
    constexpr int kSeenPixels = 100, kStandingHeight = 85, kLead = e2e::kReactionSteps + 8;
    struct Drop {
        int spawned = -1, shownAt = -1, reachedAt = -1, startPixels = 0;
    };
    // By the unique id each drop is given as it is spawned; a drop that
    // lands on a ledge, above a standing hero's head, is not counted.
    std::map<jint, Drop> drops;
    e2e::playStageWith(8, 1, 2200, e2e::screenOnlyPlayer(8, 1), [&](int step) {
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || a->type != kDropType || a->subtype != kDropSubtype || !a->box) continue;
            const int pixels = shownOf(a).pixels;
            auto it = drops.find(a->uniqueId);
            if (it == drops.end()) it = drops.emplace(a->uniqueId, Drop{step, -1, -1, pixels}).first;
            Drop& d = it->second;
            if (d.shownAt < 0 && pixels >= kSeenPixels) d.shownAt = step;
            const int headY = game::ca().arenaFloorY + 5 - kStandingHeight;
            if (d.reachedAt < 0 && a->box->data()[3] >= headY) d.reachedAt = step;
        }
    });
    int reached = 0;
    for (const auto& [id, d] : drops) {
        EXPECT_GE(d.startPixels, kSeenPixels) << "a drop spawned at step " << d.spawned << " was not drawn where it started";
        if (d.reachedAt < 0) continue;
        ++reached;
        ASSERT_GE(d.shownAt, 0) << "a drop spawned at step " << d.spawned << " was never drawn";
        EXPECT_GE(d.reachedAt - d.shownAt, kLead)
            << "a drop spawned at step " << d.spawned << " showed first at step " << d.shownAt
            << " and reached a standing hero's head at step " << d.reachedAt;
    }
    EXPECT_GE(reached, 3) << "fewer than three drops came down to the floor";
}

// Stage 8's arena boss alights on its perch, high at the left, and waits
// there before each dive to the floor. Its wait has no pose of its own (it
// keeps the one it flew up in), so the demo draws the perch: a bough under
// its feet. Before each dive the frames show it standing still on the
// bough (the bough's own colours just under its feet) a reaction and 20
// steps or more: time for a hero who sees it there to walk out from under
// where it comes down. Watched over the screen-only player's play.
TEST(BossesInPlay, TheArenaBossStandsOnADrawnBoughLongBeforeEachDive) {
    constexpr jint kArenaBoss = 92, kChoosing = 6, kMoving = 3, kDiveCode = 6;
    constexpr int kBoughPixels = 20, kLead = e2e::kReactionSteps + 20;
    auto rgb565 = [](uint32_t argb) {
        return uint16_t(((argb >> 19) & 0x1F) << 11 | ((argb >> 10) & 0x3F) << 5 | ((argb >> 3) & 0x1F));
    };
    const uint16_t bough[] = {rgb565(0xFF5A3A1C), rgb565(0xFF7A5228), rgb565(0xFF3C2410)};
    // Pixels of the bough's colours in the frame just under the boss's feet.
    auto boughUnder = [&](cActor* b) {
        ShortArray* frame = javax_microedition_lcdui_Image::getPixelShorts(game::cg().graphics->getTarget());
        const int left = game::world::getLayerX(2) - 400, top = game::world::getLayerY(2) - 240;
        int n = 0;
        for (int y = b->posY + 1; y <= b->posY + 4; ++y)
            for (int x = b->posX - 12; x <= b->posX + 12; ++x) {
                const int vx = x - left, vy = y - top;
                if (vx < 0 || vx >= 800 || vy < 0 || vy >= 480) continue;
                const uint16_t c = uint16_t(frame->data()[(479 - vy) + vx * 480]);
                n += std::count(std::begin(bough), std::end(bough), c) > 0;
            }
        return n;
    };
    std::vector<int> leads;
    int perchedFrom = -1;
    jint lastX = -1, lastY = -1, lastState = -1;
    e2e::playStageWith(8, 1, 2200, e2e::screenOnlyPlayer(8, 1), [&](int step) {
        cActor* b = activeOfType(kArenaBoss);
        if (!b) return;
        IntArray* pattern = game::magician().stepTable;
        const jint i = game::ca().bossEventCount;
        const jint code = pattern && i >= 0 && i < pattern->length() ? pattern->data()[i] : -1;
        const bool still = b->posX == lastX && b->posY == lastY;
        if (!still || boughUnder(b) < kBoughPixels) perchedFrom = -1;
        else if (perchedFrom < 0) perchedFrom = step;
        if (lastState == kChoosing && b->aiState == kMoving && code == kDiveCode)
            leads.push_back(perchedFrom < 0 ? -1 : step - perchedFrom);
        lastX = b->posX;
        lastY = b->posY;
        lastState = b->aiState;
    });
    ASSERT_GE(leads.size(), 3u) << "fewer than three dives";
    for (size_t k = 0; k < leads.size(); ++k)
        EXPECT_GE(leads[k], kLead) << "dive " << k << ": the boss stood on a drawn bough " << leads[k]
                                   << " steps before it (-1: not at all)";
}

// Every catch of a rally is drawn: a companion flown back into the
// boss's reach is seen held up over its head, between its raised hands,
// for three reactions (three quarters of a second) and more before it is
// thrown again, the boss drawn in that catch pose all the while (and not
// as it stands), so that a person sees his return caught and knows to
// keep returning (its catch pose is the data's for its throwing state).
// Watched on the frames of the screen-only player's play
// of stage 10 (seed 1).
TEST(BossesInPlay, ACompanionThrownBackIsSeenCaughtOverTheThrowersHeadBeforeItComesAgain) {
    struct Catch {
        int heldSteps = 0, overheadSteps = 0, posesSeen = 0;
        std::set<int> bossImages;
    };
    constexpr int kSeenPixels = 100;
    constexpr jint kThrowing = 47;
    std::map<cActor*, jint> lastState;
    std::map<cActor*, Catch> open;
    std::vector<Catch> catches;
    std::set<int> standing;
    const e2e::PlayResult r = e2e::playStageWith(9, 1, 12000, e2e::screenOnlyPlayer(9, 1), [&](int step) {
        cActor* boss = activeOfType(94);
        if (!boss) return;
        const e2e::ScreenView v = e2e::captureScreen(step);
        const e2e::Drawn* b = nullptr;
        for (const e2e::Drawn& d : v.actors)
            if (d.id == static_cast<uint32_t>(boss->uniqueId)) b = &d;
        if (b && boss->aiState == 45 && boss->anim == 103) standing.insert(b->image);
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* c = game::activeActor(k);
            if (!c || c->type != 111) continue;
            const jint was = lastState.count(c) ? lastState[c] : -1;
            lastState[c] = c->aiState;
            if (c->aiState == kGrabbed && was == kBack) open[c] = Catch{};
            auto it = open.find(c);
            if (it == open.end()) continue;
            if (c->aiState != kGrabbed) {
                catches.push_back(it->second);
                open.erase(it);
                continue;
            }
            Catch& seen = it->second;
            ++seen.heldSteps;
            if (!b) continue;
            // Over its head: the imp's own pixels on the frame end above
            // the boss's head (its top 80 px over its feet; the raised
            // hands reach higher), within the boss's own pixels across.
            const Shown imp = shownOf(c), body = shownOf(boss);
            if (imp.pixels >= kSeenPixels && imp.b <= boss->posY - 85 && imp.l >= body.l - 4 && imp.r <= body.r + 4)
                ++seen.overheadSteps;
            // (Another companion that gets through to its body meanwhile
            // shows it hurt instead, as the rule has it.)
            if (boss->aiState == kThrowing) seen.bossImages.insert(b->image);
        }
    });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    ASSERT_FALSE(catches.empty()) << "no companion thrown back was caught by the boss";
    for (const Catch& c : catches) {
        EXPECT_GE(c.overheadSteps, 3 * e2e::kReactionSteps)
            << "a caught companion was drawn over the boss's head " << c.overheadSteps << " of the "
            << c.heldSteps << " steps it held it";
        for (const int image : c.bossImages)
            EXPECT_EQ(standing.count(image), 0u) << "the boss holding a caught companion was drawn as it stands";
    }
}

// Stage 11's first boss (type 56) rises out of the ground at one of its
// spots, stands a moment, then throws or calls down its drops, and sinks.
// Its body reaches no further than its figure shows: on every step it
// rises, stands or attacks, the part of its box above the floor line (the
// ground is drawn in front of what is below) lies within the bounds of
// the figure the frame shows, but for a few pixels. And a hero standing
// anywhere from its spot to 75 px off, on either side, who walks away a
// reaction (four steps) after the frame first shows it rising, is never
// hurt by it. Played on the stage by the run loop's own pass: at each
// rise the hero is put at the next distance and side before it shows.
// `showsWithin`, when not negative: each rise shows within that many steps
// of its start.
void risesAreClearedAReactionAfterTheyShow(stepdriver::StepDriver& drv, cActor* boss, int showsWithin = -1) {
    constexpr jint kRising = 3, kStanding = 4, kAttacking = 20, kFloorY = 432;
    constexpr int kSlack = 4, kSeenPixels = 100, kReachWatched = 75;
    const std::vector<int> distances = {0, 15, 30, 45, 60, kReachWatched};
    const size_t tries = 2 * distances.size();
    size_t rise = 0;
    int shownAt = -1, worstReach = 0, riseAt = -1, latestShow = 0;
    jint away = 0;
    std::string reachesBeyond;
    std::vector<std::string> hurts;
    jint last = boss->aiState;
    for (int step = 0; step < 6000 && rise <= tries; ++step) {
        // Its health kept: the watch lasts many rounds.
        game::setVariable(3, 10, false);
        cActor* h = game::cg().hero;
        // A rise toward a spot starts: the hero put at the next distance,
        // on the next side, standing, facing it.
        const bool rising = boss->aiState == kRising && boss->nextState == kStanding;
        if (rising && last != kRising) {
            if (away) drv.keyUp(away);
            away = 0;
            ++rise;
            if (rise > tries) break;
            const int d = distances[(rise - 1) / 2];
            const int side = rise % 2 ? 1 : -1;
            const jint spot = boss->parts->data()[0] >> 8;
            cActor::moveTo(h, (spot + side * d) << 8, h->posY << 8);
            cActor::stopHeroMotion();
            shownAt = -1;
            riseAt = step;
        }
        last = boss->aiState;
        const jint health = game::getVariable(3);
        drv.step();
        h = game::cg().hero;
        if (!rise || !h) continue;
        const Shown s = shownOf(boss);
        const bool watched = boss->aiState == kRising || boss->aiState == kStanding || boss->aiState == kAttacking;
        if (shownAt < 0 && watched && s.pixels >= kSeenPixels) {
            shownAt = step;
            latestShow = std::max(latestShow, shownAt - riseAt);
        }
        // A reaction after it first shows: a walk away from its spot.
        if (shownAt >= 0 && step == shownAt + e2e::kReactionSteps - 1 && !away) {
            away = h->posX >= (boss->parts->data()[0] >> 8) ? kKeyRight : kKeyLeft;
            drv.keyDown(away);
        }
        const jshort* b = boss->box->data();
        const jshort* hb = h->box->data();
        if (game::getVariable(3) < health && b[0] < hb[2] && hb[0] < b[2] && b[1] < hb[3] && hb[1] < b[3])
            hurts.push_back("rise " + std::to_string(rise) + ": the hero " + std::to_string(distances[(rise - 1) / 2]) +
                            " px off its spot hurt " + std::to_string(shownAt < 0 ? -1 : step - shownAt) +
                            " steps after it showed");
        const int top = b[1], bottom = std::min<int>(b[3], kFloorY);
        if (!watched || bottom <= top || s.pixels == 0) continue;
        const int beyond = std::max({s.l - b[0], b[2] - s.r, s.t - top, 0});
        if (beyond > worstReach) {
            worstReach = beyond;
            reachesBeyond = "state " + std::to_string(boss->aiState) + ", animation " + std::to_string(boss->anim) +
                            ": box " + std::to_string(b[0]) + "-" + std::to_string(b[2]) + " x " + std::to_string(top) + "-" +
                            std::to_string(bottom) + ", shown " + std::to_string(s.l) + "-" + std::to_string(s.r) + " x " +
                            std::to_string(s.t) + "-" + std::to_string(s.b);
        }
    }
    if (away) drv.keyUp(away);
    EXPECT_GT(rise, tries) << "the boss rose " << rise << " times";
    if (showsWithin >= 0)
        EXPECT_LE(latestShow, showsWithin) << "a rise first showed " << latestShow << " steps after it started";
    EXPECT_LE(worstReach, kSlack) << "its box reaches " << worstReach << " px beyond its figure, at " << reachesBeyond;
    for (const std::string& hurt : hurts) ADD_FAILURE() << hurt;
    for (const std::string& v : drv.violations()) ADD_FAILURE() << v;
}


TEST(BossesInPlay, TheFirstBossOfStage11HurtsOnlyWithWhatItShowsAndAStepAwayClearsItsRise) {
    stepdriver::StepDriver drv;
    std::string error;
    ASSERT_TRUE(loadInPlay(drv, 10, error)) << error;
    cActor* boss = nullptr;
    for (int i = 0; i < 60 && !(boss = activeOfType(56)); ++i) drv.step();
    ASSERT_NE(boss, nullptr);
    risesAreClearedAReactionAfterTheyShow(drv, boss);
}

// Stage 7's second boss (type 24, the digger) rises at its anchors in its
// arena, standing there on planks: the same watch, in its arena. Its rise
// starts 120 px under the planks (12 steps before it stands there and can
// hurt); its head and raised hands show over the floor at the spot from
// the rise's first drawn step on.
TEST(BossesInPlay, StageSevensDiggerHurtsOnlyWithWhatItShowsAndAStepAwayClearsItsRise) {
    stepdriver::StepDriver drv;
    cActor* boss = secondArenaBoss(drv, 6, 102, 24);
    ASSERT_NE(boss, nullptr) << "the digger never came into play";
    risesAreClearedAReactionAfterTheyShow(drv, boss, 0);
}

// Stage 7's digger ends each round of attacks kneeling open (animation 8)
// after a strike, and between rounds' strikes drops back into the ground:
// both strikes are drawn alike, as the round's end is settled only when
// the strike's animation is done. What a player sees first tells them
// apart: the round's last attack but one is its throw, so a strike right
// after a throw ends kneeling and every other strike in a drop. Watched
// through the screen-only player's play of the stage.
TEST(BossesInPlay, StageSevensDiggerKneelsAfterTheStrikeThatFollowsItsThrowAndDropsAfterOthers) {
    int strikes = 0, kneels = 0, wrong = 0;
    jint lastAttack = -1, prevAnim = -1, prevState = -1;
    std::string seen;
    const e2e::PlayResult r = e2e::playStageWith(6, 1, 12000, e2e::screenOnlyPlayer(6, 1), [&](int step) {
        cActor* boss = activeOfType(24);
        if (!boss || game::cg().gameState != 14) return;
        if (prevState == 20 && prevAnim == 2 && boss->aiState != 20 && boss->parts && boss->parts->data()[2] > 0) {
            ++strikes;
            const bool kneel = boss->aiState == 2 && boss->anim == 8;
            kneels += kneel;
            if (kneel != (lastAttack == 11) && !wrong++)
                seen = std::string(kneel ? "kneels" : "drops") + " after a strike at step " + std::to_string(step) +
                       (lastAttack == 11 ? " that followed a throw" : " that followed no throw");
        }
        if (prevState == 20 && boss->aiState != 20) lastAttack = prevAnim;
        prevAnim = boss->anim;
        prevState = boss->aiState;
    });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    EXPECT_GT(kneels, 0) << "the digger never ended a round kneeling after a strike";
    EXPECT_GT(strikes, kneels) << "the digger never dropped back after a strike";
    EXPECT_EQ(wrong, 0) << wrong << " of " << strikes << " strikes ended otherwise: " << seen;
}

// Stage 11's second boss (type 97, the swordsman) hurts by its touch while
// it charges, strikes and throws, its body then reaching out with the blow
// (94 px ahead of its feet in its blows, 50 in its charge). On every step
// of those, in the screen-only player's play, the box it hurts with lies
// within the bounds of the figure the frame shows, but for a few pixels,
// ahead, behind and above: a hero who keeps clear of the drawn sword is
// clear of the blow. Each blow (the lunge and the low sweep) is seen so.
// (Drawn with a hero's strike, the blow reached 45 px past its sword.)
TEST(BossesInPlay, StageElevensSwordsmanHurtsOnlyWithWhatItShows) {
    constexpr jint kCharge = 48, kLunge = 49, kSweep = 50, kThrow = 51;
    constexpr int kSlack = 4;
    std::map<jint, int> seen;
    int worst = 0;
    std::string worstAt;
    const e2e::PlayResult r = e2e::playStageWith(10, 1, 12000, e2e::screenOnlyPlayer(10, 1), [&](int step) {
        if (game::cg().gameState != game::kStatePlay) return;
        cActor* boss = activeOfType(97);
        if (!boss || !boss->box) return;
        const jint state = boss->aiState;
        if (state < kCharge || state > kThrow) return;
        const Shown s = shownOf(boss);
        if (s.pixels == 0) return;
        ++seen[state];
        const jshort* b = boss->box->data();
        const int beyond = std::max({s.l - b[0], b[2] - s.r, s.t - b[1], 0});
        if (beyond > worst) {
            worst = beyond;
            worstAt = "step " + std::to_string(step) + ", state " + std::to_string(state) + ", animation " +
                      std::to_string(boss->anim) + ": box " + std::to_string(b[0]) + "-" + std::to_string(b[2]) +
                      " x " + std::to_string(b[1]) + "-" + std::to_string(b[3]) + ", shown " + std::to_string(s.l) +
                      "-" + std::to_string(s.r) + " x " + std::to_string(s.t) + "-" + std::to_string(s.b);
        }
    });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    EXPECT_GT(seen[kLunge], 0) << "no lunge seen";
    EXPECT_GT(seen[kSweep], 0) << "no low sweep seen";
    EXPECT_LE(worst, kSlack) << "its box reaches " << worst << " px beyond its figure, at " << worstAt;
}

// The swordsman's thrown blade (type 99) skims the ground away from it,
// turns and comes back along the same way. Its way back reads on the
// frames: while it comes back it is drawn with drawings it never shows
// going out, and is seen (some of it shows over the ground drawn in front
// of it). (Drawn alike both ways, a hero who jumped it going out landed on
// it coming back.) Watched over the screen-only player's play, and over a
// hero who keeps out of its reach, 300 px off, where the boss throws.
TEST(BossesInPlay, TheSwordsmansBladeIsDrawnOtherwiseComingBack) {
    constexpr jint kBlade = 99;
    constexpr int kSeen = 20;
    struct Flight {
        int dir = 0, backSteps = 0, backSeen = 0;
        std::set<int> out, back;
    };
    std::map<jint, Flight> flights;
    stepdriver::StepDriver drv;
    cActor* boss = secondArenaBoss(drv, 10, 56, 97);
    ASSERT_NE(boss, nullptr) << "the swordsman never came into play";
    for (int step = 0; step < 1500; ++step) {
        game::setVariable(3, 10, false);
        cActor* h = game::cg().hero;
        if (step % 100 == 0) cActor::moveTo(h, (boss->posX - 300) << 8, h->posY << 8);
        drv.step();
        const e2e::ScreenView v = e2e::captureScreen(step);
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || a->type != kBlade || !a->motion || a->aiState == 30) continue;
            const jint vx = a->motion->data()[2];
            if (vx == 0) continue;
            Flight& f = flights[a->uniqueId];
            if (f.dir == 0) f.dir = vx > 0 ? 1 : -1;
            const bool back = (vx > 0 ? 1 : -1) != f.dir;
            for (const e2e::Drawn& d : v.actors) {
                if (d.id != static_cast<uint32_t>(a->uniqueId)) continue;
                (back ? f.back : f.out).insert(d.image);
            }
            if (back) {
                ++f.backSteps;
                if (shownOf(a).pixels >= kSeen) ++f.backSeen;
            }
        }
    }
    int returned = 0;
    for (const auto& [id, f] : flights) {
        if (f.backSteps == 0) continue;
        ++returned;
        for (const int image : f.back)
            EXPECT_EQ(f.out.count(image), 0u) << "blade " << id << ": drawing " << image << " shown both ways";
        EXPECT_GE(f.backSeen * 2, f.backSteps) << "blade " << id << " seen " << f.backSeen << " of the "
                                               << f.backSteps << " steps it came back";
    }
    EXPECT_GT(returned, 0) << "no blade came back";
    for (const std::string& v : drv.violations()) ADD_FAILURE() << v;
}

// The hero turns on the spot in stage 11's first arena: standing, a tap of
// the key against his facing (one step, 62 ms) turns him without moving
// him, as the game's rule for standing has it (the first press against the
// facing turns); held on, the next steps walk him.
TEST(BossesInPlay, AStandingHeroTurnsOnTheSpotByATapAgainstHisFacing) {
    stepdriver::StepDriver drv;
    std::string error;
    ASSERT_TRUE(loadInPlay(drv, 10, error)) << error;
    cActor* h = game::cg().hero;
    ASSERT_NE(h, nullptr);
    // The arena's opening over and a moment more: the hero free and
    // standing.
    for (int i = 0; i < 600 && (game::world::isAnyScriptActive() || game::cg().panelOffset != 0); ++i) drv.step();
    for (int i = 0; i < 30; ++i) drv.step();
    ASSERT_EQ(game::ca().heroState, 0) << "the hero does not stand";
    const jint facing = h->facing, x = h->posX;
    const int32_t against = facing == 0 ? kKeyLeft : kKeyRight;
    drv.keyDown(against);
    drv.step();
    drv.keyUp(against);
    for (int i = 0; i < 8; ++i) drv.step();
    EXPECT_NE(h->facing, facing) << "a tap against his facing did not turn him";
    EXPECT_EQ(h->posX, x) << "the tap that turned him moved him";
    // Held on against his new facing: he turns back, then walks.
    const int32_t back = facing == 0 ? kKeyRight : kKeyLeft;
    drv.keyDown(back);
    for (int i = 0; i < 4; ++i) drv.step();
    drv.keyUp(back);
    EXPECT_EQ(h->facing, facing) << "held, the key did not turn him back";
    EXPECT_NE(h->posX, x) << "held, the key did not walk him";
    for (const std::string& v : drv.violations()) ADD_FAILURE() << v;
}

// Stage 10's first boss lets its drops go from above, each shown at once
// by a mark on the ground where it will land. A hero standing where one
// lands, who walks out from under it a reaction after the first frame
// that shows it, is clear of it: the screen-only player plays the fight,
// and each time drops are let go the hero is put under the nearest,
// standing (the worst place), and from then on answers as a person does,
// walks a few steps and stands until they are gone. A walk, not a roll:
// the move a person makes first. (A drop reaches a standing hero's head
// 10 to 12 steps after it is let go, 8 or more after its star first
// shows whole under the view's top.)
class WalksFromUnderEachDrop : public e2e::Thumb {
public:
    // A few steps carry him some 35 px, out from under it.
    static constexpr int kWalkSteps = 4;
    explicit WalksFromUnderEachDrop(e2e::KeyLine& keys) : keys_(keys), walker_(e2e::screenOnlyPlayer(9, 1)(keys)) {}
    void see(const e2e::ScreenView& v) override {
        // A drop seen for the first time: its picture in view, coming down.
        for (const e2e::Drawn& d : v.actors) {
            cActor* a = nullptr;
            for (jint k = 0; k < game::cg().activeActorCount && !a; ++k)
                if (cActor* c = game::activeActor(k); c && c->type == kDrop && c->posX == d.x && c->posY == d.y) a = c;
            if (!a || seen_.count(a)) continue;
            seen_.insert(a);
            // (One already stuck in the ground is no longer coming down.)
            if (!v.hasHero || held_ || d.y >= v.hero.y) continue;
            const int heroMid = (v.hero.box.left + v.hero.box.right) / 2;
            if (std::abs(d.x - heroMid) > (d.box.right - d.box.left + v.hero.box.right - v.hero.box.left) / 2) continue;
            // Under it: walk out toward the side away from it (toward the
            // arena's middle when right under it).
            walker_->liftAll();
            held_ = d.x > heroMid || (d.x == heroMid && heroMid > 436) ? -3 : -4;
            keys_.press(v.step, held_);
            liftAt_ = v.step + kWalkSteps;
        }
        if (held_ && v.step >= liftAt_) {
            keys_.lift(v.step, held_);
            held_ = 0;
            waiting_ = true;
        }
        // Then he stands until no drop is drawn (those landed stay a while,
        // stuck in the ground).
        bool dropInView = false;
        for (const e2e::Drawn& d : v.actors)
            for (jint k = 0; k < game::cg().activeActorCount && !dropInView; ++k)
                if (cActor* c = game::activeActor(k); c && c->type == kDrop && c->posX == d.x && c->posY == d.y)
                    dropInView = true;
        if (waiting_ && !dropInView) waiting_ = false;
        if (held_ || waiting_) return;
        walker_->see(v);
    }
    void liftAll() override {
        walker_->liftAll();
        if (held_) keys_.lift(0, held_);
        held_ = 0;
    }
    std::string describe() const override { return held_ ? "walking from under a drop" : walker_->describe(); }
    static constexpr jint kDrop = 15;

private:
    e2e::KeyLine& keys_;
    std::unique_ptr<e2e::Thumb> walker_;
    std::set<cActor*> seen_;
    int32_t held_ = 0;
    int liftAt_ = 0;
    bool waiting_ = false;
};

TEST(BossesInPlay, AHeroWhoWalksAReactionAfterAWaypointBossDropShowsIsClearOfIt) {
    constexpr jint kDrop = 15;
    std::set<cActor*> known;
    int putUnder = 0, hurts = 0;
    std::string list;
    jint health = -1;
    const e2e::PlayResult r = e2e::playStageWith(
        9, 1, 12000, [](e2e::KeyLine& keys) { return std::make_unique<WalksFromUnderEachDrop>(keys); },
        [&](int step) {
            cActor* h = game::cg().hero;
            if (!h || game::cg().gameState != game::kStatePlay) return;
            const jint now = game::getVariable(3);
            // A drop just let go (from above the hero's head): the hero put
            // under the nearest one, standing, when he stands on the floor.
            cActor* nearest = nullptr;
            for (jint k = 0; k < game::cg().activeActorCount; ++k) {
                cActor* a = game::activeActor(k);
                if (!a || a->type != kDrop || known.count(a)) continue;
                known.insert(a);
                if (!nearest || std::abs(a->posX - h->posX) < std::abs(nearest->posX - h->posX)) nearest = a;
            }
            if (nearest && game::ca().heroState == 0 && h->timer <= 0 && activeOfType(21)) {
                cActor::moveTo(h, nearest->posX << 8, h->posY << 8);
                ++putUnder;
            }
            if (health >= 0 && now < health)
                for (jint k = 0; k < game::cg().activeActorCount; ++k)
                    if (cActor* a = game::activeActor(k); a && a->type == kDrop && touches(a, h)) {
                        ++hurts;
                        list += " [step " + std::to_string(step) + ", at x " + std::to_string(a->posX) + "]";
                    }
            health = now;
        });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    ASSERT_GT(putUnder, 0) << "the boss let no drop go";
    EXPECT_EQ(hurts, 0) << "drops that hurt a hero who walked from under them a reaction after they showed:" << list;
}

// Stage 10's first boss lands from its dive winded (kneeling, stars
// flickering at its feet) and a while later leaps back up to its first
// waypoint, its touch hurting from the leap's first step. A hero who rolled
// out from under the dive (to either side), walks back until he stands
// beside it and strikes it again and again, stops when he sees the ground
// burst up around its feet and steps back a reaction later: he is clear of
// the leap, on the side it leaps toward too. (Nothing showed the leap
// coming: a hero beside it on that side was hurt on its first step.)
struct TakeOff {
    bool landed = false, beside = false, warned = false, tookOff = false;
    int strikes = 0, warnedBefore = 0;
    jint heroMinusBoss = 0, healthLost = 0;
};

TakeOff strikeTheLandedWaypointBossUntilItWarns(bool fromTheRight) {
    constexpr jint kWaypointBoss = 21, kCrouching = 23, kWinded = 21, kFlying = 3;
    const int32_t roll = fromTheRight ? '9' : '7', toward = fromTheRight ? -3 : -4, away = fromTheRight ? -4 : -3;
    constexpr int32_t kStrike = -5;
    // The boss's drawn body reaches 16 px each side of its anchor.
    constexpr int kBodyHalf = 16, kStrikeEvery = 14, kStepBack = 12;
    TakeOff out;
    stepdriver::StepDriver drv;
    stepdriver::Options o;
    o.level = "stage:9";
    o.seed = 1;
    o.newGame = true;
    std::string error;
    EXPECT_TRUE(drv.load(o, error)) << error;
    if (!error.empty()) return out;
    int crouchedAt = -1, landedAt = -1, tookOffAt = -1, warnedAt = -1;
    jint healthAtLanding = -1, lastX = -1;
    bool walking = false;
    for (int step = 0; step < 4000 && (tookOffAt < 0 || step < tookOffAt + 40); ++step) {
        drv.step();
        cActor* b = activeOfType(kWaypointBoss);
        cActor* h = game::cg().hero;
        if (!b || !h) continue;
        if (crouchedAt < 0 && b->aiState == kCrouching) crouchedAt = step;
        if (crouchedAt < 0) continue;
        // Out from under the dive a reaction after the crouch shows.
        if (step == crouchedAt + e2e::kReactionSteps) drv.keyDown(roll);
        if (step == crouchedAt + e2e::kReactionSteps + 8) drv.keyUp(roll);
        if (landedAt < 0 && b->aiState == kWinded) {
            landedAt = step;
            healthAtLanding = game::getVariable(3);
            out.landed = true;
        }
        if (landedAt < 0 || step < crouchedAt + e2e::kReactionSteps + 12) continue;
        if (tookOffAt < 0 && b->aiState == kFlying) {
            tookOffAt = step;
            out.tookOff = true;
            out.heroMinusBoss = h->posX - b->posX;
            out.warnedBefore = warnedAt < 0 ? 0 : step - warnedAt;
        }
        // The burst around its feet, as the screen shows it.
        if (warnedAt < 0) {
            const e2e::ScreenView v = e2e::captureScreen(step);
            for (const e2e::Drawn& d : v.effects)
                if (d.image >= 2 && std::abs(d.x - b->posX) < 8 && std::abs(d.y - b->posY) < 8) warnedAt = step;
            if (warnedAt >= 0) {
                out.warned = true;
                drv.keyUp(kStrike);
                drv.keyUp(toward);
            }
        }
        if (warnedAt >= 0) {
            // He sees it and steps back, a reaction later.
            if (step == warnedAt + e2e::kReactionSteps) drv.keyDown(away);
            if (step == warnedAt + e2e::kReactionSteps + kStepBack) drv.keyUp(away);
            continue;
        }
        if (tookOffAt >= 0) continue;
        // Back to it until he stands beside its drawing (or against its
        // body), then strikes.
        if (!out.beside) {
            const bool blocked = walking && h->posX == lastX;
            lastX = h->posX;
            const jshort* hb = h->box->data();
            const bool far = fromTheRight ? hb[0] > b->posX + kBodyHalf + 4 : hb[2] < b->posX - kBodyHalf - 4;
            if (far && !blocked) {
                if (!walking) drv.keyDown(toward);
                walking = true;
                continue;
            }
            drv.keyUp(toward);
            out.beside = true;
        }
        const int since = step - landedAt;
        if (since % kStrikeEvery == 0) {
            drv.keyDown(kStrike);
            ++out.strikes;
        }
        if (since % kStrikeEvery == 2) drv.keyUp(kStrike);
    }
    out.healthLost = healthAtLanding - game::getVariable(3);
    for (const std::string& v : drv.violations()) ADD_FAILURE() << v;
    return out;
}

TEST(BossesInPlay, AHeroStrikingTheLandedWaypointBossSeesItsLeapComingAndIsClearOfIt) {
    for (const bool fromTheRight : {true, false}) {
        SCOPED_TRACE(fromTheRight ? "from its right" : "from its left");
        const TakeOff t = strikeTheLandedWaypointBossUntilItWarns(fromTheRight);
        ASSERT_TRUE(t.landed) << "the boss never landed from a dive";
        ASSERT_TRUE(t.tookOff) << "the boss never took off again";
        EXPECT_TRUE(t.beside);
        EXPECT_GT(t.strikes, 1);
        EXPECT_EQ(t.heroMinusBoss > 0, fromTheRight) << "the hero was not on the side he came from as it took off";
        EXPECT_TRUE(t.warned) << "nothing showed the leap coming";
        EXPECT_GE(t.warnedBefore, e2e::kReactionSteps + 8) << "steps from the burst to the leap";
        EXPECT_EQ(t.healthLost, 0) << "the hero beside it was hurt; it took off " << t.heroMinusBoss
                                   << " px from him, after " << t.strikes << " strikes";
    }
}

// Stage 10's first boss, winded after a dive, leaps at once on the step
// after a fourth hit lands on it (the game's rule: nothing shows it
// coming), and its touch hurts from the leap's first step. Every leap from
// the floor goes the same way, up and to the right, out of the view's top
// over its right-hand corner, where no hero can stand (as the fight opens
// with, in full view): a person learns the side it leaps to and strikes
// from the other. A hero lures it to dive where he stands (left or right
// of the arena's middle), rolls out to its left a reaction after it
// crouches, walks back and strikes it as fast as the keys allow: he is
// never hurt by the leap. (Its first waypoint stood at x 250, in view: from
// a landing right of that it leapt to its left, into a hero striking it
// from there.)
struct FastStrikes {
    bool landed = false, tookOff = false;
    int strikes = 0;
    jint landedX = 0, heroMinusBoss = 0, leapDx = 0, hits = 0, healthLost = 0;
};

FastStrikes strikeTheLandedWaypointBossAsFastAsTheKeysAllow(jint lureX) {
    constexpr jint kWaypointBoss = 21, kCrouching = 23, kWinded = 21, kFlying = 3, kRollSteps = 8;
    constexpr int32_t kLeft = -3, kRight = -4, kStrike = -5, kRollLeft = '7';
    FastStrikes out;
    stepdriver::StepDriver drv;
    std::string error;
    if (!loadInPlay(drv, 9, error)) {
        ADD_FAILURE() << error;
        return out;
    }
    int crouchedAt = -1, landedAt = -1, tookOffAt = -1;
    jint healthAtLanding = -1, hpAtLanding = -1, leapFrom = 0;
    int32_t held = 0;
    auto hold = [&](int32_t key) {
        if (held == key) return;
        if (held) drv.keyUp(held);
        if (key) drv.keyDown(key);
        held = key;
    };
    for (int step = 0; step < 4000 && (tookOffAt < 0 || step < tookOffAt + 40); ++step) {
        drv.step();
        cActor* b = activeOfType(kWaypointBoss);
        cActor* h = game::cg().hero;
        if (!b || !h || !b->box || !h->box) continue;
        if (crouchedAt < 0 && b->aiState == kCrouching) {
            crouchedAt = step;
            hold(0);
        }
        if (crouchedAt < 0) {
            // Where it is to dive: he waits there.
            hold(h->posX < lureX - 8 ? kRight : h->posX > lureX + 8 ? kLeft : 0);
            continue;
        }
        // Out from under the dive to its left a reaction after the crouch.
        if (step == crouchedAt + e2e::kReactionSteps) hold(kRollLeft);
        if (step == crouchedAt + e2e::kReactionSteps + kRollSteps) hold(0);
        if (landedAt < 0 && b->aiState == kWinded) {
            landedAt = step;
            healthAtLanding = game::getVariable(3);
            hpAtLanding = b->parts->data()[2];
            out.landed = true;
            out.landedX = b->posX;
        }
        if (landedAt < 0 || step <= crouchedAt + e2e::kReactionSteps + kRollSteps) continue;
        if (tookOffAt < 0 && b->aiState == kFlying) {
            tookOffAt = step;
            out.tookOff = true;
            out.heroMinusBoss = h->posX - b->posX;
            out.hits = hpAtLanding - b->parts->data()[2];
            leapFrom = b->posX;
            hold(0);
        }
        if (tookOffAt >= 0) {
            if (step == tookOffAt + 4) out.leapDx = b->posX - leapFrom;
            continue;
        }
        // Back to it, and strikes as fast as the keys allow: the key down
        // on one step, up on the next.
        const jint gap = b->box->data()[0] - h->box->data()[2];
        if (gap > 2 && game::ca().heroState != 12) {
            hold(kRight);
            continue;
        }
        if (held == kRight) hold(0);
        if (step % 2 == 0) {
            drv.keyDown(kStrike);
            ++out.strikes;
        } else {
            drv.keyUp(kStrike);
        }
    }
    out.healthLost = healthAtLanding - game::getVariable(3);
    for (const std::string& v : drv.violations()) ADD_FAILURE() << v;
    return out;
}

TEST(BossesInPlay, AHeroStrikingTheLandedWaypointBossAsFastAsHeCanIsClearOfItsLeap) {
    for (const jint lureX : {200, 560}) {
        SCOPED_TRACE("lured to dive at x " + std::to_string(lureX));
        const FastStrikes t = strikeTheLandedWaypointBossAsFastAsTheKeysAllow(lureX);
        ASSERT_TRUE(t.landed) << "the boss never landed from a dive";
        ASSERT_TRUE(t.tookOff) << "the boss never took off again";
        const std::string figures = "landed at x " + std::to_string(t.landedX) + ", " + std::to_string(t.strikes) +
                                    " strikes, " + std::to_string(t.hits) + " hits, the hero " +
                                    std::to_string(t.heroMinusBoss) + " px from it as it leapt, its first 4 steps " +
                                    std::to_string(t.leapDx) + " px across";
        EXPECT_GE(t.hits, 4) << "no fourth hit: " << figures;
        EXPECT_LT(t.heroMinusBoss, 0) << "the hero was not on its left as it leapt: " << figures;
        EXPECT_GT(t.leapDx, 0) << "it leapt toward him: " << figures;
        EXPECT_EQ(t.healthLost, 0) << "the hero striking it was hurt: " << figures;
    }
}

// Stage 7's second boss (the anchor boss, 24): a blow that lands cancels
// the hero's grab of it, and the round partner button, which offers an
// interaction with the actor the hero faces, is never drawn over the fight
// (the game paints it while heroFacesInteraction holds).
TEST(BossesInPlay, StageSevensAnchorBossIsNeverOfferedAsThePartnerAfterABlow) {
    int blows = 0, offered = 0;
    jint hitPoints = -1;
    const e2e::PlayResult r = e2e::playStageWith(6, 1, 12000, e2e::screenOnlyPlayer(6, 1), [&](int) {
        cActor* boss = activeOfType(24);
        if (!boss || game::cg().gameState != 14 || !boss->parts || boss->parts->length() < 3) return;
        const jint hp = boss->parts->data()[2];
        if (hitPoints >= 0 && hp < hitPoints) ++blows;
        hitPoints = hp;
        if (game::ca().partnerActor == boss && game::heroFacesInteraction()) ++offered;
    });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    EXPECT_GT(blows, 0) << "no blow landed on the anchor boss";
    EXPECT_EQ(offered, 0) << "the partner button was drawn over the fight on " << offered << " steps";
}

// What stage 7's bosses throw and set out (the pattern boss's stars beside
// her, 258, on the floor, 262, and thrown at the hero, 261; the digger's
// thrown stars, 38) ends:
// none is left in the arena, drawn where it stopped, long after it came.
// Each is followed by its slot from the step it shows until it leaves the
// active list. Seen in the screen-only player's plays of the stage.
TEST(BossesInPlay, NothingStageSevensBossesThrowIsLeftDrawnWhereItStopped) {
  for (uint32_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    constexpr int kLongest = 400;  // steps: a star crosses the arena in under 200
    const std::set<jint> thrown = {258, 262, 261, 38};
    std::map<cActor*, std::pair<jint, int>> since;  // actor -> (subtype, step it came)
    std::map<jint, int> seen;
    std::vector<std::string> left;
    const e2e::PlayResult r = e2e::playStageWith(6, seed, 12000, e2e::screenOnlyPlayer(6, seed), [&](int step) {
        std::map<cActor*, std::pair<jint, int>> now;
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || !thrown.count(a->subtype)) continue;
            auto it = since.find(a);
            const bool same = it != since.end() && it->second.first == a->subtype;
            now[a] = same ? it->second : std::make_pair(a->subtype, step);
            if (!same) ++seen[a->subtype];
            if (step - now[a].second == kLongest)
                left.push_back(std::to_string(a->subtype) + " (type " + std::to_string(a->type) + ", animation " +
                               std::to_string(a->anim) + ") still at (" + std::to_string(a->posX) + ", " +
                               std::to_string(a->posY) + ") " + std::to_string(kLongest) + " steps after it came");
        }
        since.swap(now);
    });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    EXPECT_GT(seen[258] + seen[262], 0) << "the pattern boss set out none";
    EXPECT_GT(seen[38], 0) << "the digger threw none";
    for (const std::string& l : left) ADD_FAILURE() << l;
  }
}

}  // namespace

}  // namespace bossplay_test
