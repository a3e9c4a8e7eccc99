// The boss stages (stages 6, 8, 9 and 10, shown 7, 9, 10 and 11) as a
// person meets them: neither the on-screen controls nor the heads-up
// display (controlscover.h) hides a part of a fight that matters. A table
// over the stages, each played by the screen-only player (seed 1) through
// the run loop's own pass: the hero where he starts and where a life
// restarts, the bosses' spots (the links their fights move between, a
// figure standing on each), the bosses' bodies above the floor line (the
// ground is drawn in front of what is below it) stand clear of the
// controls, and what hurts near the hero's way is seen clear of them for
// most of the steps it is there. Where a figure of the fight comes to rest
// (the hero where the fight takes him, a boss on its perch, its minions,
// its helpers at their post) it is seen: no HUD portrait or gauge is what
// it stands on, and most of its body is clear of the HUD and the controls;
// a minion at rest stands on the ground; the target's gauge and portrait
// are not drawn over the hero's panel. What the game's own rules place
// under the HUD in any layout is listed with its reason and reported.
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
#include "game/world/map.h"
#include "game/world/scripts.h"
#include "tests/game/e2e/bot.h"
#include "tests/game/e2e/controlscover.h"
#include "tests/game/e2e/effect_table.h"
#include "tests/game/e2e/player.h"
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
// A thing passing behind the HUD is hidden when more than this share of
// it is covered (one falling past the gauge's bar is seen in it).
constexpr int kHiddenShare = 3;  // a third

// A figure at rest: in the same place this many steps; a minion that
// stays this long stands there (one the boss makes appears a little over
// the floor and drops onto it 10 steps later).
constexpr int kRestSteps = 8, kStandSteps = 16;
// What a figure is seen to stand on: the rows under its feet, a tenth of
// its height (a bar drawn a few pixels under a boss's feet is what it
// stands on to the eye).
constexpr int kFooting = 10;
// At most this share of a figure at rest may be covered (a gauge crossing
// a boss's body leaves it in plain sight).
constexpr int kCoveredShareMax = 5;  // one pixel in five

// The figures of a fight besides the bosses: the helpers 95 and 96, and
// what the bosses summon (the minions 6 and 7, the second figure 103).
bool isHelperOrMinion(jint type) { return type == 95 || type == 96 || type == 6 || type == 7 || type == 103; }
bool isMinion(jint type) { return type == 6 || type == 7; }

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

// What the game itself puts under the HUD, whatever the arena's layout:
// a problem of this stage, named so, whose figure lies within `within`
// (map pixels), is reported as the game's and not failed.
struct PlacedByTheGame {
    int stage;
    const char* what;  // the problem's words, from the start
    MapBox within;
    const char* why;
};
// The top of a two-arena stage's camera limits (the floor line at 432),
// and the band under it where a boss held against it stands.
constexpr int kLimitsTop = 432 - kit::kStageArenaFloorInView, kHeldBand = 118;
const PlacedByTheGame kPlacedByTheGame[] = {
    {6, "the type-102 figure stands on the HUD", {0, kLimitsTop, 1080, kLimitsTop + kHeldBand},
     "the pattern boss's leap ends against the top of its fight's bounds (the game holds a fighting boss inside the "
     "camera's limits), which is the view's top in any arena: its feet stand a few pixels over the gauge's bar"},
    {6, "the type-103 figure stands on the HUD", {0, kLimitsTop, 1080, kLimitsTop + kHeldBand},
     "the pattern boss's second figure starts where the boss perches, and is held there the same way"},
    {8, "the type-96 figure", {56, -24, 104, 24},
     "the helpers' post is the map's top left corner (80, 13), which the game takes from the boss's parts (this "
     "boss's hold none); a view showing it clear of the hero's panel would reach past the map's left or top, and the "
     "boss's own marks (taken from the camera limits' left top) would lie outside the map"},
    {8, "the type-95 figure", {56, -24, 104, 24}, "as the type-96 figure: the same post"},
    {8, "the hero at rest mostly under the HUD", {36, 0, 144, 145},
     "under the post, on the ledge's far end, the hero stands beside the boss's portrait (the gauge's left end) in "
     "any view that shows the post"},
};

bool within(const MapBox& b, const MapBox& w) { return b.l >= w.l && b.t >= w.t && b.r <= w.r && b.b <= w.b; }

// The problems of one stage's play, and those the game itself makes.
struct Findings {
    int stage = 0;
    std::map<std::string, std::string> problems;
    std::map<std::string, std::pair<std::string, const char*>> placed;  // what: where first, why
    void add(const std::string& what, const MapBox& body, const std::string& where) {
        for (const PlacedByTheGame& p : kPlacedByTheGame)
            if (p.stage == stage && what.rfind(p.what, 0) == 0 && within(body, p.within)) {
                placed.emplace(what, std::make_pair(where, p.why));
                return;
            }
        problems.emplace(what, where);
    }
};

// A figure seen at rest: what it stands on is clear of the HUD, and most
// of its body clear of the HUD and the controls.
void checkAtRest(const std::string& who, const MapBox& body, int left, int top, const e2e::ControlsCover& controls,
                 const e2e::HudCover& hud, const std::string& at, Findings& out) {
    // (The controls are drawn see-through over the ground the fights
    // stand on; the HUD's bars and portraits are solid.)
    const MapBox footing{body.l, body.b, body.r, body.b + kFooting};
    if (hud.under(footing, left, top)) out.add(who + " stands on the HUD", body, text(body) + at);
    const int area = (body.r - body.l) * (body.b - body.t);
    const int covered = controls.under(body, left, top) + hud.under(body, left, top);
    if (area > 0 && covered * kCoveredShareMax > area)
        out.add(who + " at rest mostly under the HUD or the controls", body,
                text(body) + " " + std::to_string(covered) + " of " + std::to_string(area) + " pixels" + at);
}

bool hiddenByHud(const e2e::HudCover& hud, const MapBox& b, int left, int top) {
    return hud.under(b, left, top) * kHiddenShare > (b.r - b.l) * (b.b - b.t);
}

// The feet at (x, y) stand on the ground: y is the top of a cell the
// collision map fills, under an empty one.
bool onGround(jint x, jint y) {
    const jint c = x / game::world::kCell, r = y / game::world::kCell;
    return y % game::world::kCell == 0 && game::world::collisionCell(c, r) > 0 &&
           game::world::collisionCell(c, r - 1) <= 0;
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
    e2e::HudCover hud;
    Findings found;
    found.stage = stage;
    std::map<std::string, std::string>& problems = found.problems;
    // Figures in the same place step after step, by their own id: where,
    // and for how many steps.
    struct Rest {
        jint x = 0, y = 0;
        int steps = 0;
    };
    std::map<jint, Rest> rest;
    int hudMeasures = 0;
    std::set<jint> spotsSeen;
    struct Near {
        int type = 0, steps = 0, under = 0, hidden = 0;
        std::string first, firstHidden;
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
        hudMeasures += hud.measure();
        if (hud.panelUnderGauge())
            problems.emplace("the target's gauge or portrait drawn over the hero's panel",
                             std::to_string(hud.panelUnderGauge()) + " pixels" + at);
        // The figures that come to rest: checked once, as they settle.
        for (jint k = -1; k < game::cg().activeActorCount; ++k) {
            cActor* a = k < 0 ? h : game::activeActor(k);
            if (!a || !a->box || a->box->length() < 4 || !(a->flags & 0x80)) continue;
            if (a != h && !isBoss(a->type) && !isHelperOrMinion(a->type)) continue;
            Rest& s = rest[a->uniqueId];
            s.steps = s.x == a->posX && s.y == a->posY ? s.steps + 1 : 0;
            s.x = a->posX;
            s.y = a->posY;
            const std::string who = a == h ? "the hero" : "the type-" + std::to_string(a->type) + " figure";
            MapBox body = boxOf(a);
            if (a != h && isBoss(a->type)) body.b = std::min(body.b, top + kit::kStageArenaFloorInView);
            if (s.steps == kRestSteps && body.b > body.t) checkAtRest(who, body, left, top, cover, hud, at, found);
            if (s.steps == kStandSteps && isMinion(a->type) && !onGround(a->posX, a->posY))
                problems.emplace(who + " at rest off the ground",
                                 "feet at (" + std::to_string(a->posX) + "," + std::to_string(a->posY) + ")" + at);
        }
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
            // those it is under the controls or hidden by the HUD.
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
            if (hiddenByHud(hud, b, left, top) && n.hidden++ == 0)
                n.firstHidden = text(b) + " with the hero at x " + std::to_string(h->posX) + at;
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
            checkAtRest("a figure on link " + std::to_string(game::ca().linkIds->data()[n]), spot, left, top, cover, hud,
                        at, found);
        }
    });
    // A thing that hurts is seen clear of the controls for most of the
    // steps it is near the hero's way (one falling past a button is seen
    // before and after it), and the HUD hides it for no more than half of
    // them and less than a person's reaction (a drop falling fast past the
    // gauge's bar is behind it a step or two).
    for (const auto& [key, n] : nearWay) {
        if (n.under * 2 > n.steps)
            problems.emplace("type " + std::to_string(n.type) + " near the hero under the controls " +
                                 std::to_string(n.under) + " of the " + std::to_string(n.steps) + " steps it is there",
                             n.first);
        if (n.hidden * 2 > n.steps && n.hidden >= e2e::kReactionSteps)
            problems.emplace("type " + std::to_string(n.type) + " near the hero hidden by the HUD " +
                                 std::to_string(n.hidden) + " of the " + std::to_string(n.steps) + " steps it is there",
                             n.firstHidden);
    }
    EXPECT_TRUE(r.finished) << r.stuckOn;
    EXPECT_GE(cover.pixels(), kControlsPixels) << "the controls are painted over the play view";
    EXPECT_GT(fights, 0) << "no boss fight was seen";
    EXPECT_GT(hud.pixels(), 0) << "no HUD was painted over the play view";
    std::printf("stage %d: %d steps, %d of them in a fight, %zu spots seen; the controls cover %d pixels, the HUD %d "
                "(last of %d measures)\n",
                stage, r.steps, fights, spotsSeen.size(), cover.pixels(), hud.pixels(), hudMeasures);
    for (const auto& [what, seen] : found.placed)
        std::printf("stage %d, placed so by the game: %s, first at %s: %s\n", stage, what.c_str(), seen.first.c_str(),
                    seen.second);
    for (const auto& [what, where] : problems) ADD_FAILURE() << "stage " << stage << ": " << what << ", first at " << where;
}

INSTANTIATE_TEST_SUITE_P(Demo, BossStageControls, testing::ValuesIn(bossStages()),
                         [](const testing::TestParamInfo<int>& info) { return "stage" + std::to_string(info.param); });

}  // namespace

}  // namespace bossclear_test
