// The boss stages (stages 6, 8, 9 and 10, shown 7, 9, 10 and 11) as a
// person meets them: the on-screen controls (controlscover.h) hide no part
// of a fight. A table over the stages, each played by the screen-only
// player (seed 1) through the run loop's own pass: the hero where he starts
// and where a life restarts, the bosses' spots (the links their fights
// move between, a figure standing on each), the bosses' bodies above the
// floor line (the ground is drawn in front of what is below it) stand
// clear of the controls, and what hurts near the hero's way is seen clear
// of them for most of the steps it is there.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/world/camera.h"
#include "game/world/scripts.h"
#include "tests/game/e2e/bot.h"
#include "tests/game/e2e/controlscover.h"
#include "tests/game/e2e/effect_table.h"
#include "tools/kit/demo_bosses.h"
#include "tools/kit/demo_game.h"

namespace bossclear_test {

namespace {

using e2e::MapBox;

// The controls cover at least this many pixels of the view: the pad's disc
// alone covers more than 28,000.
constexpr int kControlsPixels = 28000;
// What stands near the hero's way: from his back to a standing jump ahead,
// from a jump's height above his head to his feet.
constexpr int kJumpReach = 100, kJumpHeight = 110;
// A figure standing on a spot: this wide and high above it.
constexpr int kFigureHalfWidth = 30, kFigureHeight = 90;

bool isBoss(jint type) {
    static const std::set<jint> bosses = {97, 94, 102, 92, 24, 33, 56, 21};
    return bosses.count(type) > 0;
}

// The actor types whose job is to hurt the hero (the effect table's rows
// that look for a hurt).
bool hurts(const cActor* a) {
    static const std::set<int> types = [] {
        std::set<int> t;
        for (const e2e::ExpectedEffect& e : e2e::kExpectedEffects)
            if (std::string(e.facts).find("hurt") != std::string::npos) t.insert(e.type);
        return t;
    }();
    return a && a != game::cg().hero && (a->flags & 0x80) && types.count(a->type) && a->box && a->box->length() >= 4;
}

MapBox boxOf(const cActor* a) {
    const jshort* b = a->box->data();
    return {b[0], b[1], b[2], b[3]};
}

std::string text(const MapBox& b) {
    return "(" + std::to_string(b.l) + "," + std::to_string(b.t) + ")-(" + std::to_string(b.r) + "," + std::to_string(b.b) +
           ")";
}

// The hero is free: in play, no script running, the side panel settled.
bool heroFree() {
    return game::cg().gameState == 14 && game::cg().hero && !game::cg().inTransition &&
           !game::world::isAnyScriptActive() && game::cg().panelOffset == 0;
}

std::vector<int> bossStages() {
    std::vector<int> v;
    for (const kit::DemoStage& d : kit::demoStages())
        if (d.bossEnd) v.push_back(d.stage);
    return v;
}

class BossStageControls : public testing::TestWithParam<int> {};

TEST_P(BossStageControls, NothingOfTheFightStandsUnderThem) {
    const int stage = GetParam();
    e2e::ControlsCover cover;
    std::map<std::string, std::string> problems;
    std::set<jint> spotsSeen;
    struct Near {
        int type = 0, steps = 0, under = 0;
        std::string first;
    };
    std::map<std::pair<cActor*, jint>, Near> nearWay;
    bool wasFree = false;
    int fights = 0;
    const e2e::PlayResult r = e2e::playStageWith(stage, 1, 12000, e2e::screenOnlyPlayer(stage, 1), [&](int step) {
        if (cover.pixels() == 0) cover.measure();
        cActor* h = game::cg().hero;
        const bool free = heroFree();
        if (!free || !h || !h->box) {
            wasFree = wasFree && free;
            return;
        }
        const int left = game::world::getLayerX(h->layer) - 400, top = game::world::getLayerY(h->layer) - 240;
        const std::string at = " (step " + std::to_string(step) + ")";
        // Where the hero starts, and where a life restarts.
        if (!wasFree && cover.under(boxOf(h), left, top))
            problems.emplace("the hero starts under the controls", text(boxOf(h)) + at);
        wasFree = true;
        bool fight = false;
        const int floorLine = top + kit::kStageArenaFloorInView;
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || !a->box || a->box->length() < 4 || !(a->flags & 0x80)) continue;
            MapBox b = boxOf(a);
            if (isBoss(a->type)) {
                // Its body as a person sees it: above the floor line.
                fight = true;
                b.b = std::min(b.b, floorLine);
                if (b.b > b.t && cover.under(b, left, top))
                    problems.emplace("the type-" + std::to_string(a->type) + " boss under the controls", text(b) + at);
                continue;
            }
            // What hurts near the hero's way: the steps it is there, and
            // those it is under the controls.
            const MapBox hb = boxOf(h);
            const bool right = h->facing == 0;
            const MapBox near{right ? hb.l : hb.l - kJumpReach, hb.t - kJumpHeight, right ? hb.r + kJumpReach : hb.r,
                              hb.b};
            if (!hurts(a) || b.r <= near.l || b.l >= near.r || b.b <= near.t || b.t >= near.b) continue;
            Near& n = nearWay[{a, a->uniqueId}];
            n.type = a->type;
            ++n.steps;
            if (cover.under(b, left, top) && n.under++ == 0)
                n.first = text(b) + " with the hero at x " + std::to_string(h->posX) + at;
        }
        if (!fight) return;
        ++fights;
        // The spots the fight moves between, as they come into view.
        const jint links = game::ca().linkCount;
        for (jint n = 0; n < links; ++n) {
            const jint* row = game::ca().links->data() + n * 5;
            const MapBox spot{row[0] - kFigureHalfWidth, row[1] - kFigureHeight, row[0] + kFigureHalfWidth, row[1]};
            if (spot.r <= left || spot.l >= left + 800 || spot.b <= top || spot.t >= top + 480) continue;
            if (!spotsSeen.insert(game::ca().linkIds->data()[n]).second) continue;
            if (cover.under(spot, left, top))
                problems.emplace("a boss's spot (link " + std::to_string(game::ca().linkIds->data()[n]) +
                                     ") under the controls",
                                 text(spot) + at);
        }
    });
    // A thing that hurts is seen clear of the controls for most of the
    // steps it is near the hero's way (one falling past a button is seen
    // before and after it).
    for (const auto& [key, n] : nearWay)
        if (n.under * 2 > n.steps)
            problems.emplace("type " + std::to_string(n.type) + " near the hero under the controls " +
                                 std::to_string(n.under) + " of the " + std::to_string(n.steps) + " steps it is there",
                             n.first);
    EXPECT_TRUE(r.finished) << r.stuckOn;
    EXPECT_GE(cover.pixels(), kControlsPixels) << "the controls are painted over the play view";
    EXPECT_GT(fights, 0) << "no boss fight was seen";
    std::printf("stage %d: %d steps, %d of them in a fight, %zu spots seen; the controls cover %d pixels\n", stage,
                r.steps, fights, spotsSeen.size(), cover.pixels());
    for (const auto& [what, where] : problems) ADD_FAILURE() << "stage " << stage << ": " << what << ", first at " << where;
}

INSTANTIATE_TEST_SUITE_P(Demo, BossStageControls, testing::ValuesIn(bossStages()),
                         [](const testing::TestParamInfo<int>& info) { return "stage" + std::to_string(info.param); });

}  // namespace

}  // namespace bossclear_test
