// What a person meets in the stages that end at a trigger (stages 0-5 and
// 7, shown 1-6 and 8), played by the whole program or stepped on the step
// driver: the on-screen controls hide nothing that hurts, at a stage's
// start, at each camp a life restarts from, and near the hero as it walks
// the stage, and in every stage what a running hero meets ahead shows
// clear of them before it passes under them, and what lies ahead of a
// standing hero shows clear of them most of his stand; stage 1's pit is crossed by
// the jumps a person makes by keys and by one touch on the pad, and its
// ledge's coins are taken by keys; stage 3's timed hazards each leave a way
// past that a reaction of four steps can take. The controls' cover is the
// game's own paint of them over a blank screen; the hazards' boxes and the
// jumps come from stepping the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "display/lcdui/graphics.h"
#include "display/lcdui/image.h"
#include "game/actor/actor.h"
#include "game/actor/screencalls.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/screens/levelstart.h"
#include "game/flow/variables.h"
#include "game/world/camera.h"
#include "game/world/hero/machine.h"
#include "game/world/hero/state.h"
#include "game/world/map.h"
#include "game/world/scripts.h"
#include "tests/game/e2e/controlscover.h"
#include "tests/game/e2e/effect_table.h"
#include "tests/game/e2e/player.h"
#include "tests/game/e2e/screenview.h"
#include "tests/support/gamedriver.h"
#include "tests/support/stepdriver.h"
#include "tools/kit/demo_game.h"
#include "tools/kit/demo_hazards.h"
#include "tools/kit/level.h"

namespace stagefair_test {

namespace {

constexpr int32_t kStatePlay = 14, kStateDying = 22, kStateIntro = 33, kStateLevelDone = 21;
constexpr int32_t kKeyFire = -5, kKeyRight = -4, kKeyUp = -1, kKeyJumpRight = '3';
// A way past a timed hazard a person can take: a window of this many steps
// for the key press, a reaction (4 steps) and as much again for its
// spread.
constexpr int kWayPastSteps = 2 * e2e::kReactionSteps + 2;
constexpr int kStill = 120;  // steps a still view is watched (a turn of the slowest hazard)
// The controls cover at least this many pixels of the view: the pad's disc
// alone covers more than 28,000.
constexpr int kControlsPixels = 28000;

// --- what hurts ---------------------------------------------------------------

// The actor types whose job is to hurt the hero (the effect table's rows
// that look for a hurt).
const std::set<int>& hurtingTypes() {
    static const std::set<int> types = [] {
        std::set<int> t;
        for (const e2e::ExpectedEffect& e : e2e::kExpectedEffects)
            if (std::string(e.facts).find("hurt") != std::string::npos) t.insert(e.type);
        return t;
    }();
    return types;
}

// The springing trap (27) is looked for as springing, and bites whoever
// it springs under.
bool hurts(const cActor* a) {
    return a && a != game::cg().hero && (a->flags & 0x80) && (hurtingTypes().count(a->type) || a->type == 27);
}

using Box = e2e::MapBox;

Box boxOf(const cActor* a) {
    const jshort* b = a->box->data();
    return {b[0], b[1], b[2], b[3]};
}

std::string text(const Box& b) {
    return "(" + std::to_string(b.l) + "," + std::to_string(b.t) + ")-(" + std::to_string(b.r) + "," + std::to_string(b.b) + ")";
}

// --- the whole program on a stage ---------------------------------------------

class StageRun {
public:
    explicit StageRun(int stage) : stage_(stage) {
        for (const kit::DemoStage& s : kit::demoStages()) fightsOnly_ = fightsOnly_ || (s.stage == stage && s.bossEnd);
        gamedriver::Options o;
        o.folder = std::filesystem::current_path().string() + "/fair-" + std::to_string(stage);
        o.seed = 5;
        std::string error;
        booted_ = d.boot(o, error);
        EXPECT_TRUE(booted_) << error;
    }
    bool start() {
        if (!booted_ || !d.stepUntil(24, 2000) || !d.pressUntil(kKeyFire, 3, 200) || !d.pressUntil(kKeyFire, 6, 800))
            return false;
        game::cg().difficulty = 2;
        game::startLevel(stage_);
        for (int i = 0; i < 3000 && d.gameState() != kStatePlay && !d.ended(); ++i) {
            if (d.gameState() == kStateIntro) d.pressUntil(kKeyFire, kStatePlay, 200);
            d.step();
        }
        // Lives enough for a life lost at each camp.
        game::setVariable(5, 9, false);
        // The opening scenes run, the side panel settles: the hero is free.
        for (int i = 0; i < 600 && !free(); ++i) d.step();
        return free();
    }
    bool free() const {
        return d.gameState() == kStatePlay && !game::cg().inTransition && game::cg().hero && !game::world::isAnyScriptActive() &&
               game::cg().panelOffset == 0;
    }
    int left() const { return game::world::getLayerX(game::cg().hero ? game::cg().hero->layer : 0) - 400; }
    int top() const { return game::world::getLayerY(game::cg().hero ? game::cg().hero->layer : 0) - 240; }

    // A still view (no key held) watched kStill steps: the hero where it
    // starts stands clear of the controls, and nothing that hurts stands
    // under them: each hurting thing in the view is under the controls at
    // most half the steps it is in view (a shot flying past a button is seen
    // before and after it), and never while near the hero. Problems are
    // added to `out` under `where`.
    void watchStill(const e2e::ControlsCover& c, const std::string& where, std::map<std::string, std::string>& out) {
        if (cActor* h = game::cg().hero; h && c.under(boxOf(h), left(), top()))
            out.emplace(where + ": the hero under the controls", text(boxOf(h)));
        struct Seen {
            int type = 0, inView = 0, under = 0;
            std::string first;
        };
        std::map<jint, Seen> seen;  // by the actor's own id
        for (int i = 0; i < kStill && d.gameState() == kStatePlay; ++i) {
            d.step();
            if (!game::cg().hero) continue;
            watchNearWay(c, where, out);
            forEachHurting([&](cActor* a, const Box& b) {
                if (b.r <= left() || b.l >= left() + 800 || b.b <= top() || b.t >= top() + 480) return;
                Seen& s = seen[a->uniqueId];
                s.type = a->type;
                ++s.inView;
                if (!c.under(b, left(), top())) return;
                ++s.under;
                if (s.first.empty()) s.first = text(b);
            });
        }
        for (const auto& [id, s] : seen)
            if (s.under * 2 > s.inView)
                out.emplace(where + ": type " + std::to_string(s.type) + " under the controls " + std::to_string(s.under) +
                                " of the " + std::to_string(s.inView) + " steps it is in view",
                            s.first);
    }
    // While the hero walks: what hurts near its way (from its back to a
    // standing jump ahead, from a jump's height above its head to its
    // feet) stands clear of the controls. While it runs, the view trails
    // it (at full speed the hero stands 24 px right of the view's centre)
    // and the buttons of the right corner stand 150-340 px ahead of it, so
    // whatever it runs toward passes under them on the way: what lies on
    // its way (from its feet to its head) within a reaction and a running
    // jump ahead may be under them only once it has shown in view clear of
    // them for a reaction's steps, itself or (a thrower's or a generator's
    // shots are alike) one of its kind earlier in the stage.
    void watchNearWay(const e2e::ControlsCover& c, const std::string& where, std::map<std::string, std::string>& out) {
        cActor* h = game::cg().hero;
        if (!h || d.gameState() != kStatePlay) return;
        const Box hb = boxOf(h);
        const bool right = h->facing == 0;
        const Box near{right ? hb.l : hb.l - kJumpReach, hb.t - kJumpHeight, right ? hb.r + kJumpReach : hb.r, hb.b};
        const jint vx = h->motion ? h->motion->data()[2] : 0;
        // A hero in the air goes on toward what lies ahead as a running one
        // does, and a person cannot stop a jump once it is made.
        const bool running = (right ? vx : -vx) >= kRunSpeed || ((game::ca().heroState == game::HeroState::JUMP || game::ca().heroState == game::HeroState::FALL) && (right ? vx : -vx) > 0);
        const Box ahead{right ? hb.r : hb.l - kRunSight, hb.t, right ? hb.r + kRunSight : hb.l, hb.b};
        const Box view{left(), top(), left() + 800, top() + 480};
        auto meets = [](const Box& p, const Box& q) { return p.l < q.r && q.l < p.r && p.t < q.b && q.t < p.b; };
        std::set<jint> present;
        forEachHurting([&](cActor* a, const Box& b) {
            const bool under = c.under(b, left(), top()) > 0;
            // What leaves the view is met anew when it comes back (a view
            // that rose with a jump and came down again, a restart at a
            // camp): it shows clear of the controls again first.
            present.insert(a->uniqueId);
            if (!meets(b, view)) idClear_[a->uniqueId] = 0;
            if (meets(b, view) && !under) ++idClear_[a->uniqueId], ++kindClear_[a->type];
            if (!under) return;
            if (meets(b, near)) {
                if (!fightsOnly_)
                    out.emplace(where + ", near the hero: type " + std::to_string(a->type) + " under the controls",
                                text(b) + " with the hero at x " + std::to_string(h->posX));
            } else if (running && meets(b, ahead) && idClear_[a->uniqueId] < e2e::kReactionSteps &&
                       kindClear_[a->type] < e2e::kReactionSteps) {
                out.emplace(where + ", ahead of the running hero: type " + std::to_string(a->type) +
                                " under the controls before it was seen",
                            text(b) + " with the hero at x " + std::to_string(h->posX));
            }
        });
        // What hid (a trap that sprang and waits to come back) is met anew.
        for (auto& [id, n] : idClear_)
            if (!present.count(id)) n = 0;
    }
    // While the hero stands still on the way, a person looks at what lies
    // ahead before walking on: what hurts on his way (from his feet to his
    // head) ahead of him in view is under the controls at most half the
    // steps of a stand longer than two reactions.
    void watchStanding(const e2e::ControlsCover& c, const std::string& where, std::map<std::string, std::string>& out) {
        cActor* h = game::cg().hero;
        if (!h || d.gameState() != kStatePlay || fightsOnly_) return;
        const jint vx = h->motion ? h->motion->data()[2] : 0;
        if (vx != 0) {
            if (standing_ > 2 * e2e::kReactionSteps)
                for (const auto& [id, s] : underStanding_)
                    if (s.first * 2 > standing_)
                        out.emplace(where + ", ahead of the standing hero: type " + std::to_string(s.second) +
                                        " under the controls " + std::to_string(s.first) + " of the " + std::to_string(standing_) +
                                        " steps he stood",
                                    "the hero at x " + std::to_string(standingX_));
            standing_ = 0;
            underStanding_.clear();
            return;
        }
        if (standing_++ == 0) standingX_ = h->posX;
        const Box hb = boxOf(h);
        const bool right = h->facing == 0;
        const Box ahead{right ? hb.r : left(), hb.t, right ? left() + 800 : hb.l, hb.b};
        forEachHurting([&](cActor* a, const Box& b) {
            if (b.l < ahead.r && ahead.l < b.r && b.t < ahead.b && ahead.t < b.b && c.under(b, left(), top()) > 0) {
                auto& s = underStanding_[a->uniqueId];
                ++s.first;
                s.second = a->type;
            }
        });
    }
    template <class F>
    void forEachHurting(F f) {
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (hurts(a) && a->box && a->box->length() >= 4) f(a, boxOf(a));
        }
    }

    static constexpr int kJumpReach = 100, kJumpHeight = 110;
    // Running: from half the walk's top speed (4800, 1/256 px a step) on;
    // what it meets ahead within a reaction of 4 steps at that speed (75
    // px) and a running jump's length (about 180 px).
    static constexpr jint kRunSpeed = 2400;
    static constexpr int kRunSight = 75 + 180;
    gamedriver::GameDriver d;
    // A boss stage: its fights' figures against the controls, where the
    // ground drawn in front hides a boss sunk into it, are the boss-clear
    // test's; here only what the running hero meets ahead.
    bool fightsOnly() const { return fightsOnly_; }

private:
    int stage_;
    bool booted_ = false, fightsOnly_ = false;
    std::map<jint, int> idClear_;    // steps each hurting actor showed in view clear of the controls, by id
    std::map<jint, int> kindClear_;  // the same by type
    int standing_ = 0;               // steps the hero has stood still on the way
    jint standingX_ = 0;
    std::map<jint, std::pair<int, int>> underStanding_;  // steps under the controls while he stood, and the type, by id
};

// Every stage: stage 0 and the demo's.
std::vector<int> allStages() {
    std::vector<int> v = {0};
    for (const kit::DemoStage& d : kit::demoStages()) v.push_back(d.stage);
    return v;
}

class ControlsClear : public testing::TestWithParam<int> {};

// At the stage's start, at each camp a life restarts from, and near the
// hero's way while the project's player walks the stage to its end, the
// on-screen controls hide nothing that hurts, and the hero starts clear of
// them; what the running hero meets ahead shows clear of them first. In
// the boss stages, only the last.
TEST_P(ControlsClear, NothingThatHurtsStandsUnderThem) {
    const int stage = GetParam();
    StageRun run(stage);
    ASSERT_TRUE(run.start()) << "stage " << stage << " did not come into play";
    e2e::ControlsCover cover;
    cover.measure();
    ASSERT_GE(cover.pixels(), kControlsPixels) << "the controls are painted over the play view";
    std::map<std::string, std::string> problems;
    if (!run.fightsOnly()) run.watchStill(cover, "at the start", problems);

    e2e::KeyLine keys(e2e::kReactionSteps);
    e2e::Player player(stage, 1, keys);
    std::set<std::pair<jint, jint>> camps = {{game::cg().checkpointCameraX, game::cg().checkpointCameraY}};
    int step = 0, campsSeen = 0;
    bool finished = false;
    for (; step < 12000 && !finished; ++step) {
        for (e2e::KeyEvent e; keys.next(step, e);) e.down ? run.d.keyDown(e.code) : run.d.keyUp(e.code);
        run.d.step();
        player.see(e2e::captureScreen(step));
        run.watchNearWay(cover, "on the way", problems);
        run.watchStanding(cover, "on the way", problems);
        finished = game::cg().levelFinished || run.d.gameState() == kStateLevelDone;
        const std::pair<jint, jint> camp{game::cg().checkpointCameraX, game::cg().checkpointCameraY};
        if (finished || run.d.gameState() != kStatePlay || camps.count(camp)) continue;
        // A new camp: a life lost here, and the view it restarts in watched.
        camps.insert(camp);
        ++campsSeen;
        player.liftAll();
        for (e2e::KeyEvent e; keys.next(step + keys.delay(), e);) e.down ? run.d.keyDown(e.code) : run.d.keyUp(e.code);
        game::applyHeroDamage(1000, 53);
        bool died = false;
        for (int i = 0; i < 600 && !(died && run.free()); ++i) {
            run.d.step();
            died = died || run.d.gameState() == kStateDying;
        }
        ASSERT_TRUE(died && run.free()) << "no restart at the camp of stage " << stage;
        if (!run.fightsOnly()) run.watchStill(cover, "at camp " + std::to_string(campsSeen), problems);
    }
    EXPECT_TRUE(finished) << "stage " << stage << " not walked to its end: " << player.describe();
    std::printf("stage %d: walked in %d steps, %d camps; the controls cover %d pixels\n", stage, step, campsSeen, cover.pixels());
    for (const auto& [what, box] : problems) ADD_FAILURE() << "stage " << stage << " " << what << ", first at " << box;
}

INSTANTIATE_TEST_SUITE_P(Demo, ControlsClear, testing::ValuesIn(allStages()),
                         [](const testing::TestParamInfo<int>& info) { return "stage" + std::to_string(info.param); });

// Stage 3 crossed to the right from a restart at its start, kept in
// health, in each of these ways: in jumps (the jump key held 12 steps, let
// go 4), and at a run, the right key held with a dash of the action key
// every 24 steps and a jump over what stands on the floor. What the hero
// comes down or runs toward shows clear of the controls before it is under
// them, and what left the view (a view that rose with a jump and came down
// again) shows clear again first. How far the view rises, for how many
// steps the floor is out of it, and the hero's top speed are printed.
TEST(ControlsClearJumping, Stage3CrossedInJumpsAndAtARun) {
    constexpr int kStage = 2;
    constexpr jint kFloorTop = 648;
    struct Way {
        const char* name;
        void (*keys)(gamedriver::GameDriver&, int step);
    };
    const Way ways[] = {
        {"jumps", [](gamedriver::GameDriver& d, int step) {
             if (step % 16 == 0) d.keyDown(kKeyJumpRight);
             if (step % 16 == 12) d.keyUp(kKeyJumpRight);
         }},
        {"a run", [](gamedriver::GameDriver& d, int step) {
             if (step % 24 == 0) d.keyDown(kKeyRight);
             if (step % 24 == 2) d.keyDown(kKeyFire);
             if (step % 24 == 4) d.keyUp(kKeyFire), d.keyDown(kKeyRight);
             if (step % 24 == 12) d.keyDown(kKeyJumpRight);
             if (step % 24 == 20) d.keyUp(kKeyJumpRight), d.keyDown(kKeyRight);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        StageRun run(kStage);
        ASSERT_TRUE(run.start());
        e2e::ControlsCover cover;
        cover.measure();
        std::map<std::string, std::string> problems;
        // A life lost at the start: the crossing starts from the restart.
        game::applyHeroDamage(1000, 53);
        bool died = false;
        for (int i = 0; i < 600 && !(died && run.free()); ++i) {
            run.d.step();
            died = died || run.d.gameState() == kStateDying;
        }
        ASSERT_TRUE(died && run.free()) << "no restart at the stage's start";
        int steps = 0, floorHidden = 0, highestTop = 1 << 30;
        jint topSpeed = 0;
        bool finished = false;
        for (; steps < 4000 && !finished; ++steps) {
            way.keys(run.d, steps);
            game::setVariable(3, 10, false);
            run.d.step();
            run.watchNearWay(cover, way.name, problems);
            finished = game::cg().levelFinished || run.d.gameState() == kStateLevelDone;
            if (run.d.gameState() != kStatePlay || !game::cg().hero) continue;
            if (game::cg().hero->motion) topSpeed = std::max(topSpeed, game::cg().hero->motion->data()[2]);
            highestTop = std::min(highestTop, run.top());
            // The floor's top and a hazard's height on it (40 px) in view.
            floorHidden += run.top() + 480 < kFloorTop + 40;
        }
        EXPECT_TRUE(finished) << "stage 3 not crossed in " << steps << " steps";
        std::printf("stage 3 in %s: %d steps, the hero's top speed %d (1/256 px a step), the view's highest top %d, the floor "
                    "out of view %d steps\n",
                    way.name, steps, topSpeed, highestTop, floorHidden);
        for (const auto& [what, box] : problems) ADD_FAILURE() << "stage 3 " << what << ", first at " << box;
    }
}

// --- the step driver on one stage ---------------------------------------------

cActor* hero() { return game::cg().hero; }

// Loads a stage as a new game starts it and steps until the hero is free.
bool loadStage(stepdriver::StepDriver& drv, int stage) {
    stepdriver::Options o;
    o.level = "stage:" + std::to_string(stage);
    o.seed = 3;
    o.newGame = true;
    std::string error;
    if (!drv.load(o, error)) {
        ADD_FAILURE() << error;
        return false;
    }
    for (int i = 0; i < 600 && (game::world::isAnyScriptActive() || game::cg().panelOffset != 0 || !hero()); ++i) drv.step();
    return hero() != nullptr;
}

// Puts the hero standing at x on the floor at y and lets it settle.
void standAt(stepdriver::StepDriver& drv, jint x, jint y) {
    game::hero::resetHero(hero(), x, y);
    cActor::stopHeroMotion();
    for (int i = 0; i < 8; ++i) drv.step();
}

// --- stage 1's pit ------------------------------------------------------------

// The pit of stage 0's floor row: its first empty column's left edge and
// its far edge, past `from`.
struct Pit {
    jint near = 0, far = 0;
};

Pit findPit(jint from, jint floorRow) {
    Pit p;
    jint c = from / game::world::kCell;
    while (game::world::collisionCell(c, floorRow) == game::world::kWall) ++c;
    p.near = c * game::world::kCell;
    while (game::world::collisionCell(c, floorRow) != game::world::kWall) ++c;
    p.far = c * game::world::kCell;
    return p;
}

constexpr jint kFloorY = 648, kFloorRow = 18, kRunUpX = 1100;
// The lip before the pit: a ramp up one cell, then its top, from x kLipX
// to the pit's edge, at y kLipY.
constexpr jint kLipX = 1332, kLipY = kFloorY - game::world::kCell;

// A way over the pit: the keys or touches of a jump, played from where
// the hero stands, then steps until the hero is down again.
struct Attempt {
    bool crossed = false;
    jint takeOff = 0, landing = 0;
};

// The keys or touches of a way over, by the step i of the attempt; `at`
// is the step the jump is given.
using Play = void (*)(stepdriver::StepDriver&, int i, int at);

Attempt attempt(jint from, Play play, int at, const Pit& pit) {
    stepdriver::StepDriver drv;
    Attempt a;
    if (!loadStage(drv, 0)) return a;
    standAt(drv, from, from >= kLipX ? kLipY : kFloorY);
    bool airborne = false, fell = false;
    for (int i = 0; i < 120 && !fell; ++i) {
        play(drv, i, at);
        drv.step();
        cActor* h = hero();
        if (!h || game::cg().gameState != kStatePlay) return a;
        if (!airborne && game::ca().heroState == game::HeroState::JUMP) {
            airborne = true;
            a.takeOff = h->posX;
        }
        if (airborne && !a.landing && h->posY == kFloorY) a.landing = h->posX;
        fell = h->posY > kFloorY + 20;
    }
    // Still on the floor, past the near edge: the far side (the pit has no
    // floor, and a hero run over its edge has fallen by now).
    a.crossed = !fell && hero() && hero()->posY == kFloorY && hero()->posX > pit.near;
    return a;
}

// The canvas points of the pad's right cell, its upper right cell (a jump
// to the right), its up cell and the jump button.
constexpr jint kPadUpX = 242, kPadUpY = 130;
constexpr jint kPadRightX = 130, kPadRightY = 242, kPadUpRightX = 227, kPadUpRightY = 227, kJumpButtonX = 174,
               kJumpButtonY = 726;

// A jump key pressed at `at` and held kHold steps; a right key held until
// then is let go by the press (the game knows one key at a time) and
// pressed again when the jump key comes up, as the window's keyboard does.
template <int32_t kJumpKey, int kHold, bool kRunning>
void keysJump(stepdriver::StepDriver& d, int i, int at) {
    if (kRunning && i == 0) d.keyDown(kKeyRight);
    if (i == at) d.keyDown(kJumpKey);
    if (i == at + kHold) {
        d.keyUp(kJumpKey);
        if (kRunning) d.keyDown(kKeyRight);
    }
}

// One touch on the pad's upper right cell, held kHold steps.
template <int kHold>
void touchUpRight(stepdriver::StepDriver& d, int i, int at) {
    if (i == at) d.touchDown(kPadUpRightX, kPadUpRightY);
    if (i == at + kHold) d.touchUp(kPadUpRightX, kPadUpRightY);
}

// One touch: the finger on the pad's right cell, slid to its upper right
// cell at `at`, lifted a while later.
void runAndSlide(stepdriver::StepDriver& d, int i, int at) {
    if (i == 0) d.touchDown(kPadRightX, kPadRightY);
    if (i == at) d.touchDrag(kPadUpRightX, kPadUpRightY);
    if (i == at + 10) d.touchUp(kPadUpRightX, kPadUpRightY);
}

// Two clicks: the pad's right cell held for the run, then the jump button
// a third of a second after it is let go (the jump button jumps toward the
// side of a cell touched within ten steps before), held kHold steps.
template <int kHold>
void rightThenJumpButton(stepdriver::StepDriver& d, int i, int at) {
    if (i == 0) d.touchDown(kPadRightX, kPadRightY);
    if (i == std::max(at - 5, 1)) d.touchUp(kPadRightX, kPadRightY);
    if (i == at) d.touchDown(kJumpButtonX, kJumpButtonY);
    if (i == at + kHold) d.touchUp(kJumpButtonX, kJumpButtonY);
}

// From a run-up at kRunUpX, the jump given at each step of the run: the
// longest run of consecutive steps whose jump crosses the pit.
int runningWindow(Play play, const Pit& pit, std::string& seen) {
    int best = 0, run = 0;
    for (int at = 4; at < 30; ++at) {
        const Attempt a = attempt(kRunUpX, play, at, pit);
        seen += a.crossed ? 'Y' : '.';
        run = a.crossed ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

TEST(Stage1Pit, IsCrossedByTheJumpsAPersonMakesByKeysAndByOneTouch) {
    Pit pit;
    jint halfWidth = 0;
    {
        stepdriver::StepDriver drv;
        ASSERT_TRUE(loadStage(drv, 0));
        pit = findPit(kRunUpX, kFloorRow);
        halfWidth = boxOf(hero()).r - hero()->posX;
    }
    // Standing with the front of its box at the edge.
    const jint edge = pit.near - halfWidth;
    std::printf("pit %d px (x %d-%d)\n", pit.far - pit.near, pit.near, pit.far);

    // Standing on the lip at the edge or a little back from it: a jump to
    // the right tapped, or held (the longer jump), by a key or by one touch
    // of the pad's upper right cell.
    struct Standing {
        const char* what;
        Play play;
        jint back;  // the farthest back it must cross from
    };
    const Standing standing[] = {
        {"'3' tapped", &keysJump<kKeyJumpRight, 1, false>, 0},
        {"'3' tapped (0.2 s)", &keysJump<kKeyJumpRight, 3, false>, 0},
        {"'3' held 0.25 s", &keysJump<kKeyJumpRight, 4, false>, 0},
        {"'3' held 0.6 s", &keysJump<kKeyJumpRight, 10, false>, 40},
        {"the pad's upper right cell tapped", &touchUpRight<2>, 0},
        {"the pad's upper right cell held 0.3 s", &touchUpRight<5>, 20},
        {"the pad's upper right cell held 0.6 s", &touchUpRight<10>, 40},
    };
    for (const Standing& s : standing)
        for (jint back = 0; back <= 50; back += 10) {
            const Attempt a = attempt(edge - back, s.play, 10, pit);
            std::printf("standing %d px back from the edge, %s: %s (take-off %d, landing %d)\n", back, s.what,
                        a.crossed ? "over" : "in the pit", a.takeOff, a.landing);
            if (back <= s.back) {
                EXPECT_TRUE(a.crossed) << s.what << ", " << back << " px back from the edge";
            }
        }

    // Running: the jump given at any step of the run-up; the steps that
    // cross the pit form a window. A running jump, by keys or by one
    // touch slid across the pad, has a window well over a person's
    // reaction (the lip before the pit gives it the longer fall); the jump
    // button after the right cell, a standing jump's length, has one at
    // least a reaction long.
    struct Running {
        const char* what;
        Play play;
        int window;  // the least window
    };
    constexpr int kRunningWindow = e2e::kReactionSteps + 2;
    const Running running[] = {
        {"the right key held, '3' tapped (0.2 s)", &keysJump<kKeyJumpRight, 3, true>, kRunningWindow},
        {"the right key held, '3' held 0.5 s", &keysJump<kKeyJumpRight, 8, true>, kRunningWindow},
        {"the right key held, up tapped (0.2 s)", &keysJump<kKeyUp, 3, true>, kRunningWindow},
        {"one touch: the pad's right cell slid to its upper right cell", &runAndSlide, kRunningWindow},
        {"two clicks: the pad's right cell, then the jump button tapped", &rightThenJumpButton<3>, e2e::kReactionSteps},
        {"two clicks: the pad's right cell, then the jump button held", &rightThenJumpButton<20>, kRunningWindow},
    };
    for (const Running& r : running) {
        std::string seen;
        const int window = runningWindow(r.play, pit, seen);
        std::printf("running, %s: %d steps cross [%s]\n", r.what, window, seen.c_str());
        EXPECT_GE(window, r.window) << r.what;
    }

    // The pit stays a hazard: a run over its edge with no jump falls in.
    const Attempt walk = attempt(kRunUpX, &keysJump<kKeyRight, 200, true>, 200, pit);
    EXPECT_FALSE(walk.crossed) << "a run with no jump crossed the pit";
}

// The jump button after a run on the pad's right cell: the jump goes to
// the right when the finger comes onto the button within nine steps (about
// half a second) of the last step it held the cell, however long it held
// it; later, straight up. The window is counted from the cell's letting go,
// not from its touch: a run of 2.7 s, then the button 1-9 steps after the
// lift, jumps to the right.
TEST(Stage1Pad, TheJumpButtonJumpsTowardTheCellLetGoWithinNineSteps) {
    constexpr int kRun = 44;  // 2.7 s on the right cell
    struct Case {
        int after;    // steps from the lift to the button's touch
        bool toward;  // a jump to the right expected
    };
    const Case cases[] = {{1, true}, {2, true}, {3, true}, {5, true}, {9, true}, {10, false}, {14, false}};
    for (const Case& c : cases) {
        stepdriver::StepDriver drv;
        ASSERT_TRUE(loadStage(drv, 0));
        standAt(drv, 200, kFloorY);
        jint vx = 0;
        bool jumped = false;
        for (int i = 0; i < kRun + c.after + 20 && !jumped; ++i) {
            if (i == 0) drv.touchDown(kPadRightX, kPadRightY);
            if (i == kRun) drv.touchUp(kPadRightX, kPadRightY);
            if (i == kRun + c.after) drv.touchDown(kJumpButtonX, kJumpButtonY);
            if (i == kRun + c.after + 2) drv.touchUp(kJumpButtonX, kJumpButtonY);
            const jint y = hero()->posY;
            drv.step();
            // The first step of the rise: its speed across.
            if (i > kRun && hero()->posY < y) {
                jumped = true;
                vx = hero()->motion->data()[2];
            }
        }
        ASSERT_TRUE(jumped) << "no jump from the button " << c.after << " steps after the lift";
        if (c.toward) {
            EXPECT_GT(vx, 0) << "the button " << c.after << " steps after the lift jumped straight up";
        } else {
            EXPECT_EQ(vx, 0) << "the button " << c.after << " steps after the lift jumped across";
        }
    }
}

// A finger slid from the pad's right cell while the hero runs, and held
// where it comes: onto the pad's upper right cell, or onto the jump button
// within nine steps of leaving the cell, it makes a jump to the right as
// long as a standing one held as long (the hold, not the run, makes a
// jump long); lifted from the button two steps after it came, a short one.
// It jumps straight up onto the pad's up cell, onto the button more than
// nine steps after it left the cell, or by way of the sword button (whose
// square takes the button's lower left corner and comes first in the
// pad's order); held on the corner of the button that the sword's square
// takes, it strikes and never jumps. Every slide is taken as the cells and
// buttons it passes say; the README and the help pages tell these ways.
TEST(Stage1Pad, AFingerSlidFromTheRightCellJumpsAsWhatItComesOntoSays) {
    // How far across a jump after `play` carries, from its take-off to
    // its landing on the floor (-1: no jump); first a standing one, '3'
    // held.
    auto jumpLength = [](auto play, int steps) {
        stepdriver::StepDriver drv;
        if (!loadStage(drv, 0)) return jint(-1);
        standAt(drv, 760, kFloorY);
        jint takeOff = -1;
        for (int i = 0; i < steps; ++i) {
            play(drv, i);
            drv.step();
            if (takeOff < 0 && game::ca().heroState == game::HeroState::JUMP) takeOff = hero()->posX;
            if (takeOff >= 0 && hero()->posY == kFloorY && game::ca().heroState != game::HeroState::JUMP)
                return jint(hero()->posX - takeOff);
        }
        return jint(-1);
    };
    const jint standing = jumpLength(
        [](stepdriver::StepDriver& d, int i) {
            if (i == 0) d.keyDown(kKeyJumpRight);
        },
        40);
    ASSERT_GT(standing, 0) << "no standing jump to the right";
    struct Slide {
        const char* what;
        jint x, y;   // where the finger ends
        int travel;  // steps it takes from the cell to there
        int held;    // steps it stays there before it is lifted
        char jump;   // 'A' across as far as the held standing jump, 'T' a short one, 'U' straight up, 'N' none
    };
    constexpr int kHeld = 60;
    const Slide slides[] = {
        {"onto the upper right cell", kPadUpRightX, kPadUpRightY, 1, kHeld, 'A'},
        {"onto the up cell", kPadUpX, kPadUpY, 1, kHeld, 'U'},
        {"onto the jump button in 3 steps", kJumpButtonX, kJumpButtonY, 3, kHeld, 'A'},
        {"onto the jump button in 8 steps", kJumpButtonX, kJumpButtonY, 8, kHeld, 'A'},
        {"onto the jump button in 3 steps, lifted 2 steps later", kJumpButtonX, kJumpButtonY, 3, 2, 'T'},
        {"onto the jump button in 12 steps", kJumpButtonX, kJumpButtonY, 12, kHeld, 'U'},
        {"across the sword button onto the jump button's lower left", 130, 700, 4, kHeld, 'U'},
        {"onto the jump button's corner under the sword button's square", 130, 676, 4, kHeld, 'N'},
    };
    constexpr int kRun = 12;  // steps on the right cell: the run's top speed
    for (const Slide& sl : slides) {
        const jint length = jumpLength(
            [&](stepdriver::StepDriver& d, int i) {
                if (i == 0) d.touchDown(kPadRightX, kPadRightY);
                if (i > kRun && i <= kRun + sl.travel) {
                    const int k = i - kRun;
                    d.touchDrag(kPadRightX + (sl.x - kPadRightX) * k / sl.travel,
                                kPadRightY + (sl.y - kPadRightY) * k / sl.travel);
                }
                if (i == kRun + sl.travel + sl.held) d.touchUp(sl.x, sl.y);
            },
            kRun + sl.travel + 40);
        if (length < 0) std::printf("slid %s: no jump\n", sl.what);
        else std::printf("slid %s: a jump %d px across (standing, held: %d px)\n", sl.what, length, standing);
        if (sl.jump == 'N') {
            EXPECT_EQ(length, -1) << "slid " << sl.what << ": a jump";
            continue;
        }
        ASSERT_GE(length, 0) << "slid " << sl.what << ": no jump";
        if (sl.jump == 'A') EXPECT_GE(length, standing - standing / 8) << "slid " << sl.what;
        if (sl.jump == 'T') {
            EXPECT_GT(length, standing / 4) << "slid " << sl.what;
            EXPECT_LT(length, standing * 2 / 3) << "slid " << sl.what;
        }
        if (sl.jump == 'U') EXPECT_LT(length, standing / 4) << "slid " << sl.what;
    }
}

// What kills in the pit is drawn where it kills. A running jump given at
// any step of the run-up either crosses or comes down in the pit; one that
// comes down there (its middle over the pit, whatever its front overlaps)
// drops onto the pit's floor of cells that kill, and on the step the
// countdown to the hero's death starts, the frame shows those cells' spikes
// right under his feet, and his feet stand below the grass, in the pit.
TEST(Stage1Pit, WhatKillsInItIsDrawnUnderTheFeetOfAHeroItKills) {
    Pit pit;
    {
        stepdriver::StepDriver drv;
        ASSERT_TRUE(loadStage(drv, 0));
        pit = findPit(kRunUpX, kFloorRow);
    }
    // The spikes' light grey, as the screen holds it (RGB565).
    const uint16_t kSpike = uint16_t(((0xD0 >> 3) << 11) | ((0xD0 >> 2) << 5) | (0xD0 >> 3));
    constexpr int kCanvasW = 480, kSeenSpikes = 40;
    int killed = 0;
    std::string seen;
    for (int at = 4; at < 30; ++at) {
        stepdriver::StepDriver drv;
        ASSERT_TRUE(loadStage(drv, 0));
        standAt(drv, kRunUpX, kFloorY);
        bool counting = false;
        for (int i = 0; i < 80 && !counting && game::cg().gameState == kStatePlay && hero(); ++i) {
            keysJump<kKeyUp, 3, true>(drv, i, at);
            drv.step();
            counting = game::ca().deathCountdown > 0;
        }
        seen += counting ? 'K' : '.';
        if (!counting) continue;
        ++killed;
        cActor* h = hero();
        const Box body = boxOf(h);
        EXPECT_GT(body.b, kFloorY + 20) << "run-up jump at step " << at << ": killed by the pit while standing on the grass, feet at y "
                                        << body.b;
        // The frame's spikes in the cell under his feet, across his body.
        ShortArray* frame = javax_microedition_lcdui_Image::getPixelShorts(game::cg().graphics->getTarget());
        const int left = game::world::getLayerX(h->layer) - 400, top = game::world::getLayerY(h->layer) - 240;
        int spikes = 0;
        for (int y = std::max(0, body.b - 8 - top); y < std::min(kCanvasW, body.b + game::world::kCell - top); ++y)
            for (int x = std::max(0, body.l - left); x < std::min(800, body.r - left); ++x)
                spikes += uint16_t(frame->data()[size_t(kCanvasW - 1 - y) + size_t(x) * kCanvasW]) == kSpike;
        EXPECT_GE(spikes, kSeenSpikes) << "run-up jump at step " << at << ": the hero dies in the pit (x " << h->posX << ", pit "
                                       << pit.near << "-" << pit.far << ") over " << spikes << " pixels of spikes";
    }
    std::printf("run-up jumps, K where the pit kills: [%s]\n", seen.c_str());
    EXPECT_GT(killed, 0) << "no run-up jump came down in the pit";
}

// --- stage 3's foes -------------------------------------------------------------

// What the stage of hazards draws as a foe (the red beetle a strike fells)
// is one: a hero put where it is, pressing the strike key, is hurt by it
// where it meets him or has it offered to his strike. A thing that does
// neither is drawn as what it is (a machine, a pad), not as a foe.
TEST(Stage3Foes, WhatIsDrawnAsAFoeHurtsOrTakesAStrike) {
    constexpr int kStage = 2, kBeetlePixels = 100;
    const uint16_t kBeetle = uint16_t(((0xC0 >> 3) << 11) | ((0x30 >> 2) << 5) | (0x28 >> 3));
    auto beetlePixels = [&](cActor* a) {
        int n = 0;
        for (uint16_t px : e2e::ViewCover::actorAlone(a)) n += px == kBeetle;
        return n;
    };
    // The actors drawn as a foe along the stage, by their ids, from a hero
    // standing every 400 px.
    std::map<jint, Box> foes;  // id -> its body where it was seen
    {
        stepdriver::StepDriver drv;
        ASSERT_TRUE(loadStage(drv, kStage));
        for (jint x = 400; x < kit::kHazardsStageEndX; x += 400) {
            standAt(drv, x, kFloorY);
            for (jint k = 0; k < game::cg().activeActorCount; ++k) {
                cActor* a = game::activeActor(k);
                if (a && a != hero() && beetlePixels(a) >= kBeetlePixels) foes.emplace(a->uniqueId, boxOf(a));
            }
        }
    }
    std::printf("stage 3: %zu actors drawn as a foe\n", foes.size());
    for (const auto& [id, seen] : foes) {
        stepdriver::StepDriver drv;
        ASSERT_TRUE(loadStage(drv, kStage));
        // The hero's feet at the bottom of its body, in its middle.
        game::hero::resetHero(hero(), (seen.l + seen.r) / 2, seen.b);
        bool hurt = false, offered = false;
        for (int i = 0; i < 16 && hero() && game::cg().gameState == kStatePlay; ++i) {
            if (i % 4 == 0) drv.keyDown(kKeyFire);
            if (i % 4 == 2) drv.keyUp(kKeyFire);
            const jint health = game::getVariable(3);
            drv.step();
            cActor* foe = nullptr;
            for (jint k = 0; k < game::cg().activeActorCount; ++k)
                if (cActor* a = game::activeActor(k); a && a->uniqueId == id) foe = a;
            if (!foe || !hero()) continue;
            offered = offered || game::ca().partnerActor == foe;
            const Box f = boxOf(foe), h = boxOf(hero());
            const bool meets = f.l < h.r + 8 && h.l - 8 < f.r && f.t < h.b + 8 && h.t - 8 < f.b;
            hurt = hurt || (meets && game::getVariable(3) < health);
        }
        EXPECT_TRUE(hurt || offered) << "stage 3's actor " << id << " at " << text(seen)
                                     << " is drawn as a foe, but neither hurts the hero that meets it nor takes his strike";
    }
}

// --- stage 2's slide -----------------------------------------------------------

// Stage 2's slide: half-slope cells two to a row, each falling 18 px to
// the right (class 18 from the cell's top to its middle, 19 from its
// middle to its bottom). Seen from a hero standing at its top, the painted
// ground of every column of it starts (earth or its grass edge) within 3
// px of the height the hero's feet take there.
TEST(Stage2Slide, ItsGroundIsDrawnAsItFalls) {
    constexpr int kStage = 1, kCanvasW = 480, kNear = 3;
    auto rgb565 = [](uint32_t c) { return uint16_t(((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F)); };
    const std::set<uint16_t> ground = {rgb565(0x704828), rgb565(0x50A030)};
    stepdriver::StepDriver drv;
    ASSERT_TRUE(loadStage(drv, kStage));
    struct Cell {
        jint column, row, cls;
    };
    std::vector<Cell> slide;
    for (jint c = 0; c < 600; ++c)
        for (jint r = 0; r < 20; ++r)
            if (const jint v = game::world::collisionCell(c, r); v >= 0 && ((v & 0x1FFF) == 18 || (v & 0x1FFF) == 19))
                slide.push_back({c, r, v & 0x1FFF});
    ASSERT_GE(slide.size(), 4u) << "no slide in stage 2";
    const Cell& first = slide.front();
    standAt(drv, first.column * game::world::kCell - 30, first.row * game::world::kCell);
    for (int i = 0; i < 40; ++i) drv.step();
    ShortArray* frame = javax_microedition_lcdui_Image::getPixelShorts(game::cg().graphics->getTarget());
    const int left = game::world::getLayerX(2) - 400, top = game::world::getLayerY(2) - 240;
    const Box hb = boxOf(hero());
    int checked = 0;
    std::string wrong;
    for (const Cell& cell : slide)
        for (int d = 1; d < game::world::kCell - 1; d += 2) {
            const int x = cell.column * game::world::kCell + d, cellTop = cell.row * game::world::kCell;
            if (x - left < 0 || x - left >= 800 || (x >= hb.l - 4 && x < hb.r + 4)) continue;
            const int feet = cellTop + (d + (cell.cls - 18) * game::world::kCell) / 2;
            int drawn = -1;
            for (int y = cellTop - 4; y < cellTop + game::world::kCell && drawn < 0; ++y) {
                const int sy = y - top;
                if (sy < 0 || sy >= kCanvasW) continue;
                if (ground.count(uint16_t(frame->data()[size_t(kCanvasW - 1 - sy) + size_t(x - left) * kCanvasW])))
                    drawn = y;
            }
            if (drawn < 0) continue;  // covered where it is checked
            ++checked;
            if (std::abs(drawn - feet) > kNear && wrong.size() < 400)
                wrong += " x " + std::to_string(x) + ": feet at " + std::to_string(feet) + ", ground drawn from " +
                         std::to_string(drawn) + ";";
        }
    std::printf("stage 2's slide: %zu cells, %d columns checked\n", slide.size(), checked);
    EXPECT_GE(checked, int(slide.size()) * 8) << "the slide is not in view";
    EXPECT_TRUE(wrong.empty()) << "the slide's drawn ground does not follow its shape:" << wrong;
}

// --- stage 1's ledge ----------------------------------------------------------

// The special items on the wooden ledge (its top at y 468, 144 px over the
// block beside the ramp and 180 over the floor) taken by the whole program
// from the stage's start, by keys alone: the right key up the ramp onto
// the block; from its right end '3' (a jump to the right) lands on the
// plank below the ledge; from the plank '3' again lands on the ledge; the
// right key along it. Each one taken is one more on the results' special
// row (and none on the item row: the collect counter stays). The hero's
// highest jump is measured there too: it stays short of the ledge from the
// block (the plank is needed), and reaches the plank from the block and
// the ledge from the plank.
TEST(Stage1Ledge, ItsSpecialItemsAreTakenByKeysFromTheStagesStart) {
    constexpr jint kBlockY = 612, kPlankY = 540, kLedgeY = 468;
    gamedriver::GameDriver d;
    gamedriver::Options o;
    o.folder = std::filesystem::current_path().string() + "/stage1-ledge";
    o.seed = 9;
    std::string error;
    ASSERT_TRUE(d.boot(o, error)) << error;
    ASSERT_TRUE(d.pressUntil(kKeyFire, kStatePlay, 2000)) << "play not reached by the confirm key";
    for (int i = 0; i < 600 && (game::world::isAnyScriptActive() || game::cg().panelOffset != 0); ++i) d.step();
    ASSERT_EQ(d.gameState(), kStatePlay);
    ASSERT_NE(hero(), nullptr);
    const jint counter = game::getVariable(0);
    auto taken = [] { return game::specialItemCount(); };
    ASSERT_EQ(taken(), 0);

    // The right key until the hero stands near the block's right end.
    d.keyDown(kKeyRight);
    for (int i = 0; i < 200 && !(hero()->posY == kBlockY && hero()->posX >= 680); ++i) d.step();
    d.keyUp(kKeyRight);
    ASSERT_EQ(hero()->posY, kBlockY) << "not on the block; at x " << hero()->posX;
    // A jump to the right, held; then steps until the hero stands again.
    // The highest point of each jump is kept.
    auto jumpRight = [&](jint& top) {
        top = hero()->posY;
        d.keyDown(kKeyJumpRight);
        for (int i = 0; i < 12; ++i) {
            d.step();
            top = std::min(top, hero()->posY);
        }
        d.keyUp(kKeyJumpRight);
        for (int i = 0; i < 60 && game::ca().heroState != 0; ++i) {
            d.step();
            top = std::min(top, hero()->posY);
        }
        for (int i = 0; i < 4; ++i) d.step();
    };
    jint top = 0;
    jumpRight(top);
    EXPECT_GT(top, kLedgeY) << "the jump from the block rises above the ledge's top: no plank needed";
    EXPECT_LT(top, kPlankY) << "the jump from the block stays below the plank's top";
    ASSERT_EQ(hero()->posY, kPlankY) << "the jump from the block did not land on the plank; at x " << hero()->posX;
    jumpRight(top);
    EXPECT_LT(top, kLedgeY) << "the jump from the plank stays below the ledge's top";
    ASSERT_EQ(hero()->posY, kLedgeY) << "the jump from the plank did not land on the ledge; at x " << hero()->posX;
    d.keyDown(kKeyRight);
    for (int i = 0; i < 40 && hero()->posY == kLedgeY; ++i) d.step();
    d.keyUp(kKeyRight);
    for (int i = 0; i < 30; ++i) d.step();

    EXPECT_EQ(taken(), 2) << "special items taken on the ledge";
    EXPECT_EQ(game::cg().levelStats->data()[7], 0) << "the item row";
    EXPECT_EQ(game::getVariable(0), counter) << "the collect counter";
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// --- stage 3's timed hazards -------------------------------------------------

// A hazard that comes and goes, by the subtype of its record in stage 3's
// level: the jaws, the chain, the bouncing ball, the link mover, the
// gazing creature (it floats still while the hero faces it), and the lobs
// and the columns the generators send out.
struct Timed {
    const char* what;
    int subtype;
};
const Timed kTimed[] = {
    {"the chain", kit::hazard_subtypes::kChain},
    {"the jaws", kit::hazard_subtypes::kTrap4},
    {"the bouncing ball", kit::hazard_subtypes::kBall},
    {"the link mover", kit::hazard_subtypes::kLinkMover},
    {"the gazing creature", kit::hazard_subtypes::kGaze},
    {"the lobs", kit::hazard_subtypes::kLobGenerator},
    {"the columns", kit::hazard_subtypes::kColumnGenerator},
};

constexpr int kHazardsStage = 2;
constexpr jint kZoneBefore = 150, kZoneAfter = 250;  // what belongs to a hazard, around its record's x
constexpr int kRecord = 800;                          // steps a hazard's motion is recorded

jint recordX(int subtype) {
    for (const kit::DemoStage& d : kit::demoStages())
        if (d.stage == kHazardsStage)
            for (const kit::LevelRecord& r : kit::parseLevelDescription(d.level).objects)
                if (r.values.size() > 3 && r.values[0] == subtype) return r.values[2];
    return -1;
}

// The hurting boxes within the hazard's zone this step.
std::vector<Box> zoneBoxes(jint x) {
    std::vector<Box> out;
    for (jint k = 0; k < game::cg().activeActorCount; ++k) {
        cActor* a = game::activeActor(k);
        if (!hurts(a) || !a->box || a->box->length() < 4) continue;
        const Box b = boxOf(a);
        if (b.r > x - kZoneBefore && b.l < x + kZoneAfter) out.push_back(b);
    }
    std::sort(out.begin(), out.end(), [](const Box& p, const Box& q) { return std::tie(p.l, p.t, p.r, p.b) < std::tie(q.l, q.t, q.r, q.b); });
    return out;
}

bool sameBoxes(const std::vector<Box>& p, const std::vector<Box>& q) {
    return p.size() == q.size() && std::equal(p.begin(), p.end(), q.begin(), [](const Box& u, const Box& v) {
               return u.l == v.l && u.t == v.t && u.r == v.r && u.b == v.b;
           });
}

// The hero parked out of the way, stepping: the hazard's boxes step by
// step, their sweep, and the period after which they repeat (0: none).
struct Motion {
    std::vector<std::vector<Box>> steps;
    Box sweep{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    int period = 0;
};

Motion record(stepdriver::StepDriver& drv, jint x) {
    Motion m;
    standAt(drv, x - kZoneBefore - 100, kFloorY);
    for (int i = 0; i < kRecord; ++i) {
        game::setVariable(3, 10, false);
        drv.step();
        m.steps.push_back(zoneBoxes(x));
        for (const Box& b : m.steps.back())
            m.sweep = {std::min(m.sweep.l, b.l), std::min(m.sweep.t, b.t), std::max(m.sweep.r, b.r), std::max(m.sweep.b, b.b)};
    }
    // The first steps let the generators fill their paths.
    const int from = kRecord / 4;
    for (int p = 8; p < kRecord / 2 && !m.period; ++p) {
        bool repeats = true;
        for (int t = from; t + p < kRecord && repeats; ++t) repeats = sameBoxes(m.steps[size_t(t)], m.steps[size_t(t + p)]);
        if (repeats) m.period = p;
    }
    return m;
}

// From the spot where a person waits for it (standing a little before the
// hazard's sweep, out of its reach, its whole sweep in view clear of the
// on-screen controls), the right key held at each step of the hazard's
// period: the hero gets past unhurt for a run of steps that a reaction of
// four steps can use (and, a jump of two steps, at every step of it when
// the hazard is low enough to be jumped). Measured on the game, the hero
// put back at the waiting spot between tries.
TEST(Stage3TimedHazards, EachLeavesAWayPastThatAReactionCanTake) {
    stepdriver::StepDriver drv;
    ASSERT_TRUE(loadStage(drv, kHazardsStage));
    e2e::ControlsCover cover;
    cover.measure();
    game::setVariable(5, 9, false);
    for (const Timed& t : kTimed) {
        SCOPED_TRACE(t.what);
        const jint x = recordX(t.subtype);
        ASSERT_GT(x, 0);
        const Motion m = record(drv, x);

        ASSERT_GT(m.period, 0) << "its motion does not repeat within " << kRecord / 2 << " steps";
        // The waiting spot: the hero's box 40 px before the sweep.
        const jint spot = m.sweep.l - 40 - (boxOf(hero()).r - hero()->posX);
        standAt(drv, spot, kFloorY);
        for (int i = 0; i < 24; ++i) drv.step();
        const int health = game::getVariable(3);
        int hiddenSteps = 0;
        for (int i = 0; i < m.period; ++i) {
            drv.step();
            for (const Box& b : zoneBoxes(x)) hiddenSteps += cover.under(b, game::world::getLayerX(hero()->layer) - 400,
                                                                        game::world::getLayerY(hero()->layer) - 240) > 0;
        }
        EXPECT_EQ(game::getVariable(3), health) << "the waiting spot is in its reach";
        EXPECT_EQ(hiddenSteps, 0) << "seen from the waiting spot it passes under the on-screen controls";
        // A try at each step of the period, counted from the frame tick.
        std::vector<bool> passed(size_t(m.period), false);
        for (int phase = 0; phase < m.period; ++phase) {
            standAt(drv, spot, kFloorY);
            hero()->timer = 0;
            game::setVariable(3, 10, false);
            while (game::cg().playFrames % m.period != phase) drv.step();
            drv.keyDown(kKeyRight);
            bool hurt = false;
            for (int i = 0; i < 80 && hero()->posX < m.sweep.r + 40 && !hurt; ++i) {
                drv.step();
                hurt = game::getVariable(3) < 10;
            }
            drv.keyUp(kKeyRight);
            passed[size_t(phase)] = !hurt && hero()->posX >= m.sweep.r + 40;
        }
        // The longest run of passing steps, round the period (a way past at
        // every step counts as a run of the whole period, however short).
        int best = 0, run = 0;
        std::string seen;
        for (int i = 0; i < 2 * m.period; ++i) {
            const bool ok = passed[size_t(i % m.period)];
            if (i < m.period) seen += ok ? 'Y' : '.';
            run = ok ? run + 1 : 0;
            best = std::max(best, std::min(run, m.period));
        }
        if (best == m.period) best = std::max(best, kWayPastSteps);
        std::printf("%s: sweep %s, period %d steps, the right key held from x %d gets past at %d steps in a row [%s]\n",
                    t.what, text(m.sweep).c_str(), m.period, spot, best, seen.c_str());
        EXPECT_GE(best, kWayPastSteps);
    }
}

// The fire vent hurts in both of its phases: the tall flame, and the low
// fire it burns down to between flames (its body the low drawing's box).
// Walked into at any step of its cycle, the step it hurts the hero shows
// the colours of its fire where it meets him, whichever phase it is in.
TEST(Stage3Vent, HurtsOnlyWhereItsFireShows) {
    constexpr int kStage = 2, kSeenFire = 20, kCanvasW = 480;
    auto rgb565 = [](uint32_t c) { return uint16_t(((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F)); };
    const std::set<uint16_t> fire = {rgb565(0xE02010), rgb565(0xFF8020), rgb565(0xFFE060)};
    const jint x = recordX(kit::hazard_subtypes::kFlame);
    ASSERT_GT(x, 0);
    std::set<jint> phases;  // the vent's animations at the hits
    for (int wait = 0; wait < 32; wait += 2) {
        stepdriver::StepDriver drv;
        ASSERT_TRUE(loadStage(drv, kStage));
        standAt(drv, x - 150, kFloorY);
        const jint health = game::getVariable(3);
        for (int i = 0; i < wait + 30 && game::getVariable(3) == health; ++i) {
            if (i == wait) drv.keyDown(kKeyRight);
            drv.step();
        }
        ASSERT_LT(game::getVariable(3), health) << "walked past the vent unhurt, the right key from step " << wait;
        cActor* vent = nullptr;
        for (jint k = 0; k < game::cg().activeActorCount; ++k)
            if (cActor* a = game::activeActor(k); a && a->subtype == kit::hazard_subtypes::kFlame) vent = a;
        ASSERT_NE(vent, nullptr);
        phases.insert(vent->anim);
        const Box b = boxOf(vent);
        ShortArray* frame = javax_microedition_lcdui_Image::getPixelShorts(game::cg().graphics->getTarget());
        const int left = game::world::getLayerX(vent->layer) - 400, top = game::world::getLayerY(vent->layer) - 240;
        int shown = 0;
        for (int y = std::max(0, b.t - top); y < std::min(kCanvasW, b.b - top); ++y)
            for (int px = std::max(0, b.l - left); px < std::min(800, b.r - left); ++px)
                shown += fire.count(uint16_t(frame->data()[size_t(kCanvasW - 1 - y) + size_t(px) * kCanvasW])) > 0;
        EXPECT_GE(shown, kSeenFire) << "the vent hurt the hero (right key from step " << wait << ", its animation " << vent->anim
                                    << ") showing " << shown << " pixels of fire in its box " << text(b);
    }
    std::printf("the vent hurt in its animations:");
    for (jint a : phases) std::printf(" %d", a);
    std::printf("\n");
}


// The mortars of stage 3 (types 81 and 83) fire from where they stand: the
// first leaves its shot resting on its mouth, the second drops it below
// its foot. Met from 600 px before each, walking, dashing, in jumps, and
// walking in starts and stops (a person who stops to look, under a mortar
// too), at each step of a few phases: every shot it makes shows pixels of
// its own in the frame, all of them above the floor's top (never in the
// ground); every step a shot hurts the hero, the shot is drawn over its
// box and showed in the frame clear of the on-screen controls for a
// reaction (4 steps) before; and to a hero on the ground a mortar in sight
// shows fire in its mouth for a reaction before each shot it makes.
TEST(Stage3Mortars, WhatTheyFireShowsAboveTheFloorAReactionBeforeItHurts) {
    constexpr int kStage = 2, kCanvasW = 480, kSeen = 100;
    constexpr uint16_t kBlank = e2e::ViewCover::kBlank;
    auto rgb565 = [](uint32_t c) { return uint16_t(((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F)); };
    const std::set<uint16_t> fire = {rgb565(0xE02010), rgb565(0xFF8020), rgb565(0xFFE060)};
    struct Mortar {
        int subtype, shot;
    };
    // The keys of a way past, from a stand `from` px before the mortar, by
    // the step since the way began and how far before the mortar the hero
    // is (`mark`: the way's own note, -1 as it begins).
    struct Way {
        const char* name;
        jint from;
        bool onGround;  // the view stays with the floor: the mortar's mouth is watched
        void (*keys)(stepdriver::StepDriver&, int i, jint before, int& mark);
    };
    const Way ways[] = {
        {"walking", 600, true, [](stepdriver::StepDriver& d, int i, jint, int&) {
             if (i == 0) d.keyDown(kKeyRight);
         }},
        // The action key with nothing in reach dashes the hero ahead.
        {"dashing", 600, true, [](stepdriver::StepDriver& d, int i, jint, int&) {
             if (i == 0) d.keyDown(kKeyRight);
             if (i % 20 == 2) d.keyDown(kKeyFire);
             if (i % 20 == 4) d.keyUp(kKeyFire), d.keyDown(kKeyRight);
         }},
        {"jumping", 600, false, [](stepdriver::StepDriver& d, int i, jint, int&) {
             if (i % 16 == 0) d.keyDown(kKeyJumpRight);
             if (i % 16 == 12) d.keyUp(kKeyJumpRight);
         }},
        // Six steps on, ten standing: a person looking where he goes.
        {"walking and stopping", 600, true, [](stepdriver::StepDriver& d, int i, jint, int&) {
             if (i % 16 == 0) d.keyDown(kKeyRight);
             if (i % 16 == 6) d.keyUp(kKeyRight);
         }},
        // Walking on from a stand nearer it (a life restarted nearby).
        {"walking from near", 200, true, [](stepdriver::StepDriver& d, int i, jint, int&) {
             if (i == 0) d.keyDown(kKeyRight);
         }},
        // Stopped under it a while, then on.
        {"stopping under it", 600, true, [](stepdriver::StepDriver& d, int i, jint before, int& stoppedAt) {
             if (i == 0) d.keyDown(kKeyRight);
             if (stoppedAt < 0 && before <= 60) stoppedAt = i, d.keyUp(kKeyRight);
             if (stoppedAt >= 0 && i == stoppedAt + 40) d.keyDown(kKeyRight);
         }},
    };
    e2e::ControlsCover controls;  // measured once a stage is loaded
    const Mortar mortars[] = {{kit::hazard_subtypes::kTurret81, kit::hazard_subtypes::kShot81}, {kit::hazard_subtypes::kTurret83, kit::hazard_subtypes::kShot83}};
    for (const Mortar& m : mortars) {
        const jint x = recordX(m.subtype);
        ASSERT_GT(x, 0);
        int shots = 0, hits = 0, nearestWarning = 1 << 30;
        for (const Way& way : ways)
            for (int wait = 0; wait < 16; wait += 3) {
                stepdriver::StepDriver drv;
                ASSERT_TRUE(loadStage(drv, kStage));
                if (controls.pixels() == 0) controls.measure();
                standAt(drv, x - way.from, kFloorY);
                game::setVariable(3, 10, false);
                std::map<jint, int> clearSteps;  // a shot's id: the steps it showed clear of the controls
                std::set<jint> made, seenOnce;
                int lastCold = 0;  // the last step the mortar showed no fire in its mouth
                bool mortarSeen = false;
                int mark = -1, lastHurt = -100;
                for (int step = 0; step < 400 && hero()->posX < x + 200; ++step) {
                    if (step >= wait) way.keys(drv, step - wait, x - hero()->posX, mark);
                    const jint health = game::getVariable(3);
                    drv.step();
                    ShortArray* frame = javax_microedition_lcdui_Image::getPixelShorts(game::cg().graphics->getTarget());
                    const Box body = boxOf(hero());
                    const int coldBefore = lastCold;
                    const bool seenBefore = mortarSeen;
                    for (jint k = 0; k < game::cg().activeActorCount; ++k) {
                        cActor* a = game::activeActor(k);
                        if (!a || !a->box) continue;
                        const int left = game::world::getLayerX(a->layer) - 400, top = game::world::getLayerY(a->layer) - 240;
                        if (a->subtype == m.subtype) {
                            // Its fire counts where it shows, and under the controls'
                            // plates, which let it show through.
                            const std::vector<uint16_t> own = e2e::ViewCover::actorAlone(a);
                            int lit = 0;
                            for (size_t i = 0; i < own.size(); ++i) {
                                if (own[i] == kBlank || !fire.count(own[i])) continue;
                                const int mx = left + int(i / kCanvasW), my = top + kCanvasW - 1 - int(i % kCanvasW);
                                lit += uint16_t(frame->data()[i]) == own[i] || controls.under({mx, my, mx + 1, my + 1}, left, top) > 0;
                            }
                            if (lit < 20) lastCold = step;
                            int shown = 0;
                            for (size_t i = 0; i < own.size(); ++i) shown += own[i] != kBlank && uint16_t(frame->data()[i]) == own[i];
                            mortarSeen = shown >= kSeen;
                        }
                        if (a->subtype != m.shot) continue;
                        // (A jumping hero's view rises until the floor leaves it: the
                        // mortar's mouth is then out of sight, its shot is not.)
                        if (made.insert(a->uniqueId).second && way.onGround && seenBefore) {
                            EXPECT_GE(step - 1 - coldBefore, e2e::kReactionSteps)
                                << "the mortar at x " << x << " fired at step " << step << " (" << way.name << ", from step "
                                << wait << ") with fire in its mouth " << step - 1 - coldBefore << " steps before";
                        }
                        const std::vector<uint16_t> own = e2e::ViewCover::actorAlone(a);
                        const Box b = boxOf(a);
                        int shown = 0, below = 0, overBox = 0;
                        for (size_t i = 0; i < own.size(); ++i) {
                            if (own[i] == kBlank) continue;
                            const int mx = left + int(i / kCanvasW), my = top + kCanvasW - 1 - int(i % kCanvasW);
                            if (my >= kFloorY) ++below;
                            overBox += mx >= b.l && mx < b.r && my >= b.t && my < b.b;
                            shown += uint16_t(frame->data()[i]) == own[i];
                        }
                        EXPECT_EQ(below, 0) << "a shot of the mortar at x " << x << " drawn in the ground at (" << a->posX
                                            << ", " << a->posY << ")";
                        if (shown >= kSeen && seenOnce.insert(a->uniqueId).second) ++shots;
                        const bool hurtNow = game::getVariable(3) < health && b.l < body.r + 8 && body.l - 8 < b.r &&
                                             b.t < body.b + 8 && body.t - 8 < b.b;
                        if (hurtNow) {
                            ++hits;
                            const int warning = clearSteps[a->uniqueId];
                            nearestWarning = std::min(nearestWarning, warning);
                            EXPECT_GE(warning, e2e::kReactionSteps)
                                << "the mortar at x " << x << " hurt the hero at x " << hero()->posX << " (" << way.name
                                << ", from step " << wait << ") with a shot at (" << a->posX << ", " << a->posY
                                << ") seen clear of the controls " << warning << " steps before";
                            EXPECT_GE(overBox * 2, (b.r - b.l) * (b.b - b.t))
                                << "a shot of the mortar at x " << x << " hurt the hero with its box " << text(b)
                                << " drawn over " << overBox << " of its pixels";
                        }
                        if (!hurtNow && shown >= kSeen && controls.under(b, left, top) == 0) ++clearSteps[a->uniqueId];
                    }
                    // Kept in health, and the guard a hurt gives lifted once he is
                    // up again: each shot he meets counts.
                    if (game::getVariable(3) < health) game::setVariable(3, 10, false), lastHurt = step;
                    if (step == lastHurt + 12) hero()->timer = 0;
                }
                drv.keyUp(kKeyRight);
                drv.keyUp(kKeyJumpRight);
                drv.keyUp(kKeyFire);
            }
        std::printf("the mortar at x %d: %d shots seen, %d hits, the shortest warning before a hit %d steps\n", x, shots, hits,
                    nearestWarning);
        EXPECT_GT(shots, 0) << "the mortar at x " << x << " showed no shot";
    }
}

}  // namespace

}  // namespace stagefair_test
