// The boss stages of two arenas (stages 6, 8, 9 and 10), loaded as the game
// loads them: the first arena's boss with its camera limits, a gate the
// hero cannot pass; the first boss's defeat script opens the gate (its
// collision and painted cells) and lets the camera follow on; entering the second
// arena hands the camera to it and brings its boss into play; the second
// boss's defeat script ends the level. The folded trigger stages (3 and 4)
// are played to their ends by keys alone (stage 4's flight steered by the
// up and down keys as the hero's height asks).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/paint.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/screens/dialog.h"
#include "game/flow/variables.h"
#include "game/world/camera.h"
#include "game/world/map.h"
#include "game/world/scripts.h"
#include "tests/support/stepdriver.h"
#include "tools/kit/demo_platforms.h"
#include "tests/game/e2e/controlscover.h"
#include "tools/kit/demo_bosses.h"
#include "tools/kit/demo_game.h"

namespace {

constexpr int kGateColumn = 23, kArenaWidth = 30 * 36;
// The arenas' camera limits: 480 px high, the floor line (y 432)
// kStageArenaFloorInView px down the view (the arena boss's first arena,
// whose floor is higher, aside).
constexpr int kTop = 432 - kit::kStageArenaFloorInView, kBottom = kTop + 480;

cActor* activeOfType(jint type) {
    for (jint k = 0; k < game::cg().activeActorCount; ++k)
        if (cActor* a = game::activeActor(k); a && a->type == type) return a;
    return nullptr;
}

std::vector<jint> limits() {
    std::vector<jint> v;
    for (jint i = 0; i < 4; ++i) v.push_back(game::world::cameraLimit(i));
    return v;
}

struct Pair {
    int stage, first, second;
};

class TwoArenas : public testing::TestWithParam<Pair> {};

TEST_P(TwoArenas, TheFirstBossOpensTheWayToTheSecondWhoseDefeatEndsTheStage) {
    const Pair p = GetParam();
    // The first arena's camera band (higher for the arena boss's, whose
    // limits start a little below the view's top).
    const jint top = kit::stageArenaLimitsTop(p.first), bottom = kit::stageArenaViewTop(p.first) + 480;
    stepdriver::StepDriver drv;
    stepdriver::Options o;
    o.level = "stage:" + std::to_string(p.stage);
    o.input = {{0, stepdriver::InputEvent::Kind::Down, -4, 0, 0}};  // walk right
    std::string error;
    ASSERT_TRUE(drv.load(o, error)) << error;
    for (int i = 0; i < 5; ++i) drv.step();

    // The first arena: its boss in play, the second's not; its limits; the
    // gate stops the hero (put just before it, walking right).
    cActor* first = activeOfType(p.first);
    ASSERT_NE(first, nullptr) << "the first arena's boss is not in play";
    EXPECT_EQ(activeOfType(p.second), nullptr) << "the second arena's boss plays already";
    EXPECT_EQ(limits(), (std::vector<jint>{36, top, 836, bottom}));
    cActor* hero = game::cg().hero;
    ASSERT_NE(hero, nullptr);
    cActor::moveTo(hero, (kGateColumn * 36 - 80) << 8, hero->posY << 8);
    for (int i = 0; i < 30; ++i) drv.step();
    ASSERT_NE(game::cg().hero, nullptr);
    EXPECT_LT(game::cg().hero->posX, kGateColumn * 36) << "the hero passed the gate";
    EXPECT_EQ(game::world::collisionCell(kGateColumn, 5) & 0x1FFF, game::world::kWall);
    // The first boss's defeat names the script that opens the way (type 21
    // keeps the script's index in params[5], the others its id in params[6]).
    const jint openWay = game::world::findScriptById(kit::kFirstBossDefeatScript);
    ASSERT_GE(openWay, 0);
    if (p.first == 21) EXPECT_EQ(first->getParamOr(5), openWay);
    else EXPECT_EQ(first->getParamOr(6), kit::kFirstBossDefeatScript);

    // The boss defeated (out of play) and its defeat script: the gate's cells
    // are gone from the collision and the painted layer, the camera may
    // follow the hero on (short of the second arena).
    game::removeActor(first, true);
    game::world::endAllLevelScripts();
    game::world::startScript(openWay);
    drv.step();
    EXPECT_LT(game::world::collisionCell(kGateColumn, 5), 0);
    ShortArray* painted = game::world::layerCells(2);
    ASSERT_NE(painted, nullptr);
    EXPECT_EQ(painted->data()[5 * game::cg().collisionWidth + kGateColumn], -1);
    // The way on's limits start at the view's top.
    EXPECT_EQ(limits(), (std::vector<jint>{36, kit::stageArenaViewTop(p.first), kArenaWidth - 36, bottom}));

    // Walking on, the hero reaches the second arena, which takes the camera
    // and brings its boss into play.
    bool inSecond = false, secondEarly = false;
    for (int i = 0; i < 400 && !inSecond; ++i) {
        drv.step();
        inSecond = limits() == std::vector<jint>{kArenaWidth + 36, kTop, kArenaWidth + 836, kBottom};
        secondEarly = secondEarly || (!inSecond && activeOfType(p.second));
    }
    EXPECT_FALSE(secondEarly) << "the second boss came into play before the camera turned to its arena";
    ASSERT_TRUE(inSecond) << "the second arena never took the camera; hero at " << game::cg().hero->posX;
    for (int i = 0; i < 60 && !activeOfType(p.second); ++i) drv.step();
    EXPECT_NE(activeOfType(p.second), nullptr) << "the second arena's boss never came into play";
    EXPECT_EQ(game::cg().levelFinished, 0);

    // The second boss's defeat script ends the level.
    const jint end = game::world::findScriptById(kit::kBossDefeatScript);
    ASSERT_GE(end, 0);
    game::world::endAllLevelScripts();
    game::world::startScript(end);
    for (int i = 0; i < 10 && !game::cg().levelFinished; ++i) drv.step();
    EXPECT_NE(game::cg().levelFinished, 0);
    for (const std::string& v : drv.violations()) ADD_FAILURE() << v;
}

std::vector<Pair> pairs() {
    std::vector<Pair> v;
    const std::map<std::string, int> types = {{"arena102", 102}, {"arena92", 92}, {"arena21", 21},   {"arena24", 24},
                                              {"arena33", 33},   {"arena94", 94}, {"arena97", 97},
                                              {"arena56", 56}};
    for (const kit::DemoStage& d : kit::demoStages())
        if (d.bossEnd && d.folded) v.push_back({d.stage, types.at(d.folded), types.at(d.family)});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Demo, TwoArenas, testing::ValuesIn(pairs()),
                         [](const testing::TestParamInfo<Pair>& info) { return "stage" + std::to_string(info.param.stage); });

// The waypoint boss's last hit, as the hit leaves it: no hit points, the
// death animation, the dying state.
void lastHit(cActor* boss) {
    boss->parts->data()[2] = 0;
    boss->setAnim(8);
    boss->aiState = 1;
}

// Steps until the camera may follow the hero past the first arena (the
// first boss's defeat script ran); false when it does not within the bound.
bool wayOpens(stepdriver::StepDriver& drv) {
    for (int i = 0; i < 100; ++i) {
        drv.step();
        if (limits() == std::vector<jint>{36, kTop, kArenaWidth - 36, kBottom}) return true;
    }
    return false;
}

// A life lost after the first arena's boss was beaten: the stage resumes at
// its checkpoint (its start, in the first arena), where the boss is in play
// again; beaten again, its defeat script runs again from its start and
// opens the way on.
TEST(TwoArenaStage, AfterALostLifeTheFirstBossBeatenAgainOpensTheWayAgain) {
    stepdriver::StepDriver drv;
    stepdriver::Options o;
    o.level = "stage:9";
    o.seed = 9;
    o.newGame = true;
    std::string error;
    ASSERT_TRUE(drv.load(o, error)) << error;
    for (int i = 0; i < 5; ++i) drv.step();
    cActor* boss = activeOfType(21);
    ASSERT_NE(boss, nullptr);
    lastHit(boss);
    ASSERT_TRUE(wayOpens(drv)) << "the first defeat did not open the way";
    EXPECT_EQ(boss->aiState, 30);

    // The hero loses a life; the stage resumes at its start.
    const jint lives = game::getVariable(5);
    game::applyHeroDamage(1000, 53);
    bool died = false;
    for (int i = 0; i < 600 && !(died && game::cg().gameState == 14 && game::cg().hero); ++i) {
        drv.step();
        died = died || game::cg().gameState == 22;
    }
    ASSERT_TRUE(died) << "the hero did not die";
    ASSERT_EQ(game::cg().gameState, 14) << "play did not resume";
    EXPECT_EQ(game::getVariable(5), lives - 1);
    EXPECT_EQ(limits(), (std::vector<jint>{36, kTop, 836, kBottom})) << "the stage resumed outside the first arena";
    for (int i = 0; i < 10 && !activeOfType(21); ++i) drv.step();
    boss = activeOfType(21);
    ASSERT_NE(boss, nullptr) << "the first arena's boss is not in play again";
    EXPECT_NE(boss->aiState, 30);
    EXPECT_GT(boss->parts->data()[2], 0);

    // Beaten again, its defeat opens the way again.
    lastHit(boss);
    EXPECT_TRUE(wayOpens(drv)) << "the second defeat left the camera at x " << game::world::cameraLimit(2);
    EXPECT_EQ(boss->aiState, 30);
    EXPECT_LT(game::world::collisionCell(kGateColumn, 5), 0) << "the gate is closed";
    for (const std::string& v : drv.violations()) ADD_FAILURE() << v;
}

// The trigger stages that play a second family after their own, by keys
// alone: the hero walks right, jumps where the way asks for it, and meets
// the second family's actors on the way to the end.
struct KeyRun {
    int stage;
    std::string keys;
    std::vector<int> types;  // the second family's types, met on the way
    bool flight = false;     // the stage ends with the flight, steered by the up and down keys
    // A wall that only a thrown rock opens bars the way at this x: the walk
    // ends against it (the rock wall's test plays on from there).
    int wallX = 0;
};

// The height the flying hero keeps (the y of its box's bottom) by its x:
// over the first pillar from the floor, under the one from the ceiling,
// over the next from the floor, then low, under the next from the ceiling
// and the block in the middle, to the end.
int flightHeight(int x) {
    const int c0 = 170 * 36;  // the flight's first pixel
    if (x < c0 + 32 * 36) return 200;
    if (x < c0 + 45 * 36) return 300;
    if (x < c0 + 57 * 36) return 200;
    return 340;
}

// One step of steering in flight: the height to keep is the way's, or a
// foe's ahead near it (to shoot it: the shot flies at the hero's height);
// the fire key for a step when a foe ahead is at the hero's height, else
// the up or the down key while the hero is off the height it keeps,
// released on it. The key held is returned.
int32_t steerTheFlight(stepdriver::StepDriver& drv, int32_t held) {
    constexpr int32_t kUp = -1, kDown = -2, kFire = -5, kFly = 38;
    cActor* h = game::cg().hero;
    int32_t want = 0;
    if (h && game::ca().heroState == kFly && game::cg().gameState == 14) {
        int target = flightHeight(h->posX);
        bool shoot = false;
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || a->type != 6 || a->aiState == 1 || a->posX - h->posX <= 40 || a->posX - h->posX >= 400) continue;
            if (std::abs(a->posY - target) < 80) target = a->posY;
            shoot = shoot || std::abs(a->posY - h->posY) < 24;
        }
        if (shoot) want = held == kFire ? 0 : kFire;
        else if (h->posY > target + 4) want = kUp;
        else if (h->posY < target - 4) want = kDown;
    }
    if (want == held) return held;
    if (held) drv.keyUp(held);
    if (want) drv.keyDown(want);
    return want;
}

class FoldedStage : public testing::TestWithParam<KeyRun> {};

// Steps from the stage's start until the side panel is in: while it slides
// in the hero's keys are held back, so a key script counts from there.
int panelInSteps(int stage) {
    stepdriver::StepDriver drv;
    stepdriver::Options o;
    o.level = "stage:" + std::to_string(stage);
    std::string error;
    EXPECT_TRUE(drv.load(o, error)) << error;
    int n = 0;
    while (game::hasPanelOffset() && n < 200) {
        drv.step();
        ++n;
    }
    EXPECT_LT(n, 200) << "the panel never came in";
    return n;
}

// The options that start a stage with its walk's keys counted from the
// panel's coming in (seed 11). It runs a driver of its own to count them:
// call it before the test's driver is made.
stepdriver::Options walkOptions(const KeyRun& run) {
    const int offset = panelInSteps(run.stage);
    stepdriver::Options o;
    o.level = "stage:" + std::to_string(run.stage);
    o.seed = 11;
    std::string error;
    EXPECT_TRUE(stepdriver::parseInputScript(run.keys, o.input, error)) << error;
    for (stepdriver::InputEvent& e : o.input) e.step += offset;
    return o;
}

TEST_P(FoldedStage, PlaysToItsEndByKeys) {
    const KeyRun& k = GetParam();
    stepdriver::Options o = walkOptions(k);
    stepdriver::StepDriver drv;
    std::string error;
    ASSERT_TRUE(drv.load(o, error)) << error;
    std::set<int> met;
    int deaths = 0;
    int32_t flightKey = 0;
    auto atTheWall = [&] { return k.wallX > 0 && game::cg().hero && game::cg().hero->box->data()[2] >= k.wallX - 4; };
    for (int i = 0; i < 1600 && !game::cg().levelFinished && !atTheWall(); ++i) {
        if (k.flight) flightKey = steerTheFlight(drv, flightKey);
        drv.step();
        for (const std::string& line : drv.lastLines()) {
            if (line.find(" sound id=2") != std::string::npos && line.size() == line.find(" sound id=2") + 11) ++deaths;
            const size_t at = line.find(" type=");
            if (line.find(" actor ") != std::string::npos && at != std::string::npos) met.insert(std::atoi(line.c_str() + at + 6));
        }
    }
    if (k.wallX > 0) {
        EXPECT_TRUE(atTheWall()) << "hero at x " << game::cg().hero->posX << " after " << drv.stepIndex();
    } else {
        EXPECT_NE(game::cg().levelFinished, 0) << "hero at x " << game::cg().hero->posX << " after " << drv.stepIndex();
        EXPECT_EQ(game::cg().gameState, 21);
    }
    EXPECT_EQ(deaths, 0);
    for (int t : k.types) EXPECT_TRUE(met.count(t)) << "type " << t << " never in play";
    for (const std::string& v : drv.violations()) ADD_FAILURE() << v;
}

// Stage 3: the items, then the platform items: the walk jumps every 22
// steps (over the pushers, the items and the container) up to the wall a
// thrown rock opens. Stage 4: the
// movers, then the carriers: onto the carrying platform, over the timed
// animation and the spinner, over the deadly zone risen from the floor,
// along the carriers, and off the bar the push zone lifts the hero to, over
// the timed hazard and the switch of the small movers and, after the
// bouncer, the contact hazard; then the flight, its
// pillars and block passed by the up and down keys, its push zones (type
// 80) met on the way.
std::vector<KeyRun> keyRuns() {
    std::string walk = "0 down right\n";
    for (int k = 6; k < 600; k += 22)
        walk += std::to_string(k) + " down up\n" + std::to_string(k + 8) + " up up\n" + std::to_string(k + 9) +
                " down right\n";
    std::string movers = "0 down right\n";
    for (int k : {18, 57, 77, 120, 277, 328, 382, 394, 440})
        movers += std::to_string(k) + " down up\n" + std::to_string(k + 8) + " up up\n" + std::to_string(k + 9) +
                  " down right\n";
    return {{3, walk, {39, 44, 45, 58}, false, kit::kDemoRockWallColumn * 36},
            {4, movers, {52, 53, 61, 64, 75, 80}, true}};
}

INSTANTIATE_TEST_SUITE_P(Demo, FoldedStage, testing::ValuesIn(keyRuns()),
                         [](const testing::TestParamInfo<KeyRun>& info) { return "stage" + std::to_string(info.param.stage); });

// The mini-bosses (types 21, 24, 33 and 56) of the two-arena stages mark their
// anchors and drops with the screen marks sprite (10, 18): a loaded stage
// has it, and a mark made over the second arena stands inside the view,
// 5 px below its frame's height under the view's top + 50.
TEST_P(TwoArenas, MiniBossStagesHoldTheScreenMarks) {
    const Pair p = GetParam();
    stepdriver::StepDriver drv;
    stepdriver::Options o;
    o.level = "stage:" + std::to_string(p.stage);
    std::string error;
    ASSERT_TRUE(drv.load(o, error)) << error;
    drv.step();
    BSprite* marks = game::getSpriteById(10, 18);
    ASSERT_NE(marks, nullptr) << "stage " << p.stage;
    cActor* mark = game::spawnScreenEffect(kArenaWidth + 436, 50, 32, false);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->sprite, marks);
    EXPECT_EQ(mark->layer, 12);
    const jint viewY = mark->posY - game::cg().cameraY + 240;
    EXPECT_GT(viewY, 55);
    EXPECT_LT(viewY, 480);
    EXPECT_EQ(mark->timer, 32);
}

TEST(TwoArenaStages, AreTheBossStagesSixEightNineAndTen) {
    std::vector<int> stages;
    for (const Pair& p : pairs()) stages.push_back(p.stage);
    EXPECT_EQ(stages, (std::vector<int>{6, 8, 9, 10}));
}

// Stage 4's flight as a person meets it. The person sees what is drawn:
// the stone in the view, the foes and the hero on screen, and acts on what
// it saw four steps before (about a quarter of a second): the fire key for
// a foe ahead at the hero's height (let go the next step), else the up or
// down key toward the middle of the gap in the nearest stone ahead in the
// view. Some hold Up
// for a while first, as a hand player trying the keys does, or Right all
// along (which keeps the hero near the view's right edge), or Left all
// along (which keeps him as near the scrolling edge behind him as the keys
// take him: a column he meets there must still leave him a way round it).
constexpr int32_t kLeftHeld = -3, kRightHeld = -4;
struct Flyer {
    const char* name;
    int upFirst;    // steps of Up held as the flight starts (-1: all along)
    int32_t along;  // a key held all along besides (0: none)
};

struct Seen {
    int heroX = 0, heroY = 0, viewRight = 0;
    bool foeInLine = false;
};

Seen see(cActor* h) {
    Seen s{h->posX, h->posY, game::cg().cameraX + 400, false};
    for (jint j = 0; j < game::cg().activeActorCount; ++j) {
        cActor* a = game::activeActor(j);
        if (a && a->type == 6 && a->aiState != 1 && a->posX > h->posX + 40 && a->posX < s.viewRight &&
            std::abs(a->posY - h->posY) < 30)
            s.foeInLine = true;
    }
    return s;
}

// The key the person wants from what it saw: 0 for none.
int32_t flyerKey(const Seen& s, int32_t held) {
    constexpr int32_t kUp = -1, kDown = -2, kFire = -5;
    if (s.foeInLine && held != kFire) return kFire;
    for (int c = s.heroX / 36 + 1; c <= s.viewRight / 36; ++c) {
        // Two columns at a time (the stone stands two wide); row 0 is the
        // ceiling, rows 1-11 the way.
        bool free[12], any = false;
        for (int r = 0; r < 12; ++r) {
            free[r] = game::world::collisionCell(c, r) <= 0 && game::world::collisionCell(c + 1, r) <= 0;
            any = any || (r > 0 && !free[r]);
        }
        if (!any) continue;
        int best = -1, top = 0, bottom = 0;
        const int heroRow = s.heroY / 36;
        for (int r = 0; r < 12;) {
            if (!free[r]) {
                ++r;
                continue;
            }
            const int t = r;
            while (r < 12 && free[r]) ++r;
            const int dist = heroRow < t ? t - heroRow : heroRow >= r ? heroRow - r + 1 : 0;
            if (best < 0 || dist < best) best = dist, top = t, bottom = r;
        }
        const int target = (top + bottom) * 18 + 13;
        return s.heroY > target + 6 ? kUp : s.heroY < target - 6 ? kDown : 0;
    }
    return 0;
}

class FlightByHand : public testing::TestWithParam<Flyer> {};

TEST_P(FlightByHand, KeepsUpWithTheViewToTheEnd) {
    constexpr int32_t kUp = -1, kRight = -4, kFly = 38;
    const Flyer& f = GetParam();
    stepdriver::Options o = walkOptions(keyRuns()[1]);
    stepdriver::StepDriver drv;
    std::string error;
    ASSERT_TRUE(drv.load(o, error)) << error;
    int flying = -1, deaths = 0, outOfView = 0;
    int32_t held = 0;
    std::vector<Seen> seen;
    for (int i = 0; i < 1600 && !game::cg().levelFinished && deaths == 0; ++i) {
        cActor* h = game::cg().hero;
        if (flying < 0 && h && game::ca().heroState == kFly) {
            // The walk's script ends here: its keys are let go.
            flying = i;
            o.input.clear();
            drv.keyUp(kRight);
            if (f.along) drv.keyDown(f.along);
        }
        if (flying >= 0 && h && game::ca().heroState == kFly) {
            seen.push_back(see(h));
            int32_t want = held;
            if (f.upFirst < 0 || i - flying < f.upFirst) want = kUp;
            else if (seen.size() > 4) want = flyerKey(seen[seen.size() - 5], held);
            if (want != held) {
                if (held) drv.keyUp(held);
                if (want) drv.keyDown(want);
                held = want;
            }
            const int top = game::cg().cameraY - 240;
            if (h->posY < top || h->posY - 26 > top + 480) ++outOfView;
        }
        drv.step();
        for (const std::string& line : drv.lastLines())
            if (line.find(" sound id=2") != std::string::npos && line.size() == line.find(" sound id=2") + 11) ++deaths;
    }
    ASSERT_GE(flying, 0) << "the walk never reached the flight";
    cActor* h = game::cg().hero;
    EXPECT_EQ(outOfView, 0) << f.name << ": steps with the hero above or below the view";
    if (f.upFirst >= 0) {
        EXPECT_EQ(deaths, 0) << f.name << ": lost a life at x " << h->posX << " y " << h->posY << ", the view's middle at x "
                             << game::cg().cameraX;
        EXPECT_NE(game::cg().levelFinished, 0) << f.name << ": hero at x " << h->posX << " y " << h->posY;
    }
}

INSTANTIATE_TEST_SUITE_P(Stage4, FlightByHand,
                         testing::Values(Flyer{"seeks the gaps", 0, 0}, Flyer{"seeks the gaps, right held", 0, kRightHeld},
                                         Flyer{"seeks the gaps, left held", 0, kLeftHeld},
                                         Flyer{"holds up for five seconds first", 80, 0},
                                         Flyer{"holds up and right for five seconds first", 80, kRightHeld},
                                         Flyer{"holds up all along", -1, 0}),
                         [](const testing::TestParamInfo<Flyer>& info) {
                             std::string n;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
                             return n;
                         });

// Stage 4's bouncer sunk in the floor before the flight: it is drawn with
// a look of its own (it was drawn with an effect's sparkle, and a hand
// player saw no spring), and a hero walking right over it comes down far
// enough short of the contact hazard after it that a person who sees the
// landing (four steps on) still has a step to jump: before, he came down
// onto the hazard's box.
TEST(StageFourBouncer, IsDrawnAndSetsAWalkerDownShortOfTheSpikes) {
    constexpr jint kBouncer = 74, kContact = 87, kWalkStep = 18;
    constexpr int32_t kUp = -1, kRight = -4;
    stepdriver::Options o = walkOptions(keyRuns()[1]);
    stepdriver::StepDriver drv;
    std::string error;
    ASSERT_TRUE(drv.load(o, error)) << error;
    cActor *bouncer = nullptr, *spikes = nullptr;
    bool own = false, bounced = false, inAir = false;
    int landedX = -1;
    for (int i = 0; i < 1000 && landedX < 0; ++i) {
        cActor* h = game::cg().hero;
        ASSERT_NE(h, nullptr);
        if (!own && h->posX > 5380) {
            // From here on only the right key, held.
            own = true;
            o.input.clear();
            drv.keyUp(kUp);
            drv.keyDown(kRight);
        }
        drv.step();
        h = game::cg().hero;
        for (jint k = 0; k < game::cg().activeActorCount; ++k)
            if (cActor* a = game::activeActor(k)) {
                if (a->type == kBouncer) bouncer = a;
                if (a->type == kContact) spikes = a;
            }
        // The bounce's sound, then the first step on the ground.
        for (const std::string& line : drv.lastLines())
            if (own && line.size() > 12 && line.compare(line.size() - 12, 12, " sound id=19") == 0) bounced = true;
        if (bounced && game::ca().heroState != 1) inAir = true;
        if (inAir && game::ca().heroState == 1) landedX = h->posX;
    }
    ASSERT_NE(bouncer, nullptr) << "the bouncer never came into play";
    ASSERT_NE(spikes, nullptr) << "the contact hazard never came into play";
    ASSERT_NE(bouncer->sprite, nullptr) << "the bouncer is drawn with no sprite";
    EXPECT_NE(bouncer->sprite, game::getSpriteById(28, 18)) << "the bouncer is drawn as an effect's sparkle";
    ASSERT_GT(landedX, 0) << "the walker was never bounced";
    // The hero's half width and the hazard's: the boxes meet at this gap.
    const int meet = spikes->posX - 32 - 18;
    EXPECT_GE(meet - landedX, 5 * kWalkStep) << "landed at x " << landedX << ", the hazard at x " << spikes->posX;
    EXPECT_GT(landedX, bouncer->posX + 64) << "the bounce carried the walker on less than a body";
}

// The path platform of stage 4's movers (subtype 194; 195 and 208 share
// its look) is drawn as wide as the body the hero stands on: drawn half as
// wide, the hero stood on its undrawn half, on nothing to be seen.
TEST(StageFourPathPlatform, IsDrawnAsWideAsItsBody) {
    constexpr int kCanvasW = 480;  // the canvas is the view turned a quarter
    KeyRun run = keyRuns()[1];
    run.types = {194};
    stepdriver::Options o = walkOptions(run);
    stepdriver::StepDriver drv;
    std::string error;
    ASSERT_TRUE(drv.load(o, error)) << error;
    std::map<jint, int> drawnWidth;  // by subtype, measured when first in the view
    for (int i = 0; i < 900 && drawnWidth.size() < run.types.size(); ++i) {
        drv.step();
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || !std::count(run.types.begin(), run.types.end(), a->subtype) || drawnWidth.count(a->subtype)) continue;
            if (std::abs(a->posX - game::cg().cameraX) > 300 || std::abs(a->posY - game::cg().cameraY) > 200) continue;
            const std::vector<uint16_t> px = e2e::ViewCover::actorAlone(a);
            int lo = 1 << 20, hi = -1;
            for (size_t j = 0; j < px.size(); ++j)
                if (px[j] != e2e::ViewCover::kBlank) {
                    const int vx = static_cast<int>(j / kCanvasW);
                    lo = std::min(lo, vx), hi = std::max(hi, vx);
                }
            drawnWidth[a->subtype] = hi < 0 ? 0 : hi - lo + 1;
            EXPECT_GE(drawnWidth[a->subtype], cActor::getWidth(a) - 4)
                << "subtype " << a->subtype << ": drawn " << drawnWidth[a->subtype] << " px wide, its body " << cActor::getWidth(a);
        }
    }
    EXPECT_EQ(drawnWidth.size(), run.types.size()) << "the path platform never came into the view";
}

}  // namespace
