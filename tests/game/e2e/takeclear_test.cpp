// Where the hero stands still and where a stage leaves him, the on-screen
// controls hide nothing of his: stages 1 and 2 (stage:0 and stage:1)
// played through by the screen-only player, the whole program stepped
// headless. Wherever the hero has stood still for half a second (a ring
// holding him, a pause before a jump), what he can take in view (items
// and things to carry) lies clear of the controls, and where the stage's
// end takes him, he stands clear of them. The controls' cover is the
// game's own paint of them over a blank screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "game/world/camera.h"
#include "tests/game/e2e/controlscover.h"
#include "tests/game/e2e/player.h"
#include "tests/game/e2e/screenview.h"
#include "tests/support/gamedriver.h"

namespace takeclear_test {

namespace {

constexpr int32_t kStatePlay = 14, kStateLevelDone = 21;
constexpr int kStillSteps = 8;  // half a second without a move
// The actor types a hero takes: items, and the things he carries (the
// ram, the sack).
constexpr jint kItemType = 2, kCarriedType = 45;

e2e::MapBox boxOf(const cActor* a) {
    const jshort* b = a->box->data();
    return {b[0], b[1], b[2], b[3]};
}

std::string text(const e2e::MapBox& b) {
    return "(" + std::to_string(b.l) + "," + std::to_string(b.t) + ")-(" + std::to_string(b.r) + "," + std::to_string(b.b) + ")";
}

int viewLeft() { return game::world::getLayerX(game::cg().hero ? game::cg().hero->layer : 0) - 400; }
int viewTop() { return game::world::getLayerY(game::cg().hero ? game::cg().hero->layer : 0) - 240; }

bool takeable(const cActor* a) {
    return a && a != game::cg().hero && (a->flags & 0x80) && (a->type == kItemType || a->type == kCarriedType) && a->box &&
           a->box->length() >= 4;
}

class TakeablesClear : public testing::TestWithParam<int> {};

TEST_P(TakeablesClear, NothingToTakeAndNoEndPlaceUnderTheControls) {
    const int stage = GetParam();
    gamedriver::GameDriver d;
    gamedriver::Options o;
    o.folder = std::filesystem::current_path().string() + "/takeclear-" + std::to_string(stage);
    o.seed = 5;
    std::string error;
    ASSERT_TRUE(d.boot(o, error)) << error;
    ASSERT_TRUE(d.enterStage(stage, 2)) << "stage " << stage << " did not come into play";
    e2e::ControlsCover cover;
    cover.measure();
    ASSERT_GT(cover.pixels(), 0) << "the controls are painted over the play view";

    e2e::KeyLine keys(e2e::kReactionSteps);
    e2e::Player player(stage, 1, keys);
    std::map<std::string, std::string> problems;
    jint lastX = -1, lastY = -1, lastLeft = -1;
    int still = 0, stills = 0;
    bool finished = false;
    e2e::MapBox endPlace{};
    for (int step = 0; step < 12000 && !finished; ++step) {
        for (e2e::KeyEvent e; keys.next(step, e);) e.down ? d.keyDown(e.code) : d.keyUp(e.code);
        d.step();
        player.see(e2e::captureScreen(step));
        finished = game::cg().levelFinished || d.gameState() == kStateLevelDone;
        cActor* h = game::cg().hero;
        if (!h || !h->box) continue;
        if (finished) {
            endPlace = boxOf(h);
            if (cover.under(endPlace, viewLeft(), viewTop()))
                problems.emplace("the hero at the stage's end under the controls", text(endPlace));
            break;
        }
        if (d.gameState() != kStatePlay) continue;
        const bool same = h->posX == lastX && h->posY == lastY && viewLeft() == lastLeft;
        lastX = h->posX, lastY = h->posY, lastLeft = viewLeft();
        still = same ? still + 1 : 0;
        if (still < kStillSteps) continue;
        if (still == kStillSteps) ++stills;
        if (cover.under(boxOf(h), viewLeft(), viewTop()))
            problems.emplace("the hero standing still under the controls", text(boxOf(h)));
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!takeable(a)) continue;
            const e2e::MapBox b = boxOf(a);
            if (b.r <= viewLeft() || b.l >= viewLeft() + 800 || b.b <= viewTop() || b.t >= viewTop() + 480) continue;
            if (cover.under(b, viewLeft(), viewTop()))
                problems.emplace("type " + std::to_string(a->type) + " subtype " + std::to_string(a->subtype) +
                                     " under the controls while the hero stands still at x " + std::to_string(h->posX) +
                                     ", the view's left at " + std::to_string(viewLeft()),
                                 text(b));
        }
    }
    EXPECT_TRUE(finished) << "stage " << stage << " not played to its end: " << player.describe();
    std::printf("stage %d: %d still places; the end at %s, the view from x %d\n", stage, stills, text(endPlace).c_str(), viewLeft());
    for (const auto& [what, box] : problems) ADD_FAILURE() << "stage " << stage << ": " << what << ", at " << box;
}

INSTANTIATE_TEST_SUITE_P(Demo, TakeablesClear, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return "stage" + std::to_string(info.param); });

}  // namespace

}  // namespace takeclear_test
