// Stage 8 ("The Chase") as a person sees it, played by the screen-only
// player on the run loop's own pass: the chaser starts in sight, drawn
// clear of the on-screen controls; nothing is drawn as a coin in a stage
// whose results count no coins (the run-speed pickup is drawn as what it
// is).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "tests/game/e2e/bot.h"
#include "tests/game/e2e/controlscover.h"
#include "tests/game/e2e/screenview.h"

namespace chasestage_test {

namespace {

constexpr int kStage = 7;
constexpr int kStepBound = 3000;
constexpr jint kChaserType = 109;
constexpr jint kDrawnFlag = 0x80;
// The coin's picture (the actor looks' group 19, its item look).
constexpr int kCoinPicture = 19005;
// The first steps of play, in which the chaser is to be seen.
constexpr int kOpeningSteps = 12;

cActor* chaser() {
    for (jint k = 0; k < game::cg().activeActorCount; ++k)
        if (cActor* a = game::activeActor(k); a && a->type == kChaserType) return a;
    return nullptr;
}

TEST(ChaseStage, TheChaserStartsInSightAndNothingLooksLikeACoin) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        e2e::ControlsCover controls;
        bool measured = false;
        int playSteps = 0, chaserSeen = 0, chaserCovered = 0, coinsDrawn = 0, coinsCounted = 0;
        std::string where;
        const e2e::PlayResult r =
            e2e::playStageWith(kStage, seed, kStepBound, e2e::screenOnlyPlayer(kStage, seed), [&](int step) {
                const e2e::ScreenView v = e2e::captureScreen(step);
                if (v.screen != e2e::Screen::Play || !v.hasHero) return;
                if (!measured) {
                    controls.measure();
                    measured = true;
                }
                for (const e2e::Drawn& a : v.actors) coinsDrawn += a.picture == kCoinPicture;
                coinsCounted = std::max(coinsCounted, static_cast<int>(game::cg().itemsTotal));
                if (++playSteps > kOpeningSteps) return;
                cActor* c = chaser();
                if (!c) return;
                if (!(c->flags & kDrawnFlag)) return;
                const e2e::Rect p = e2e::paintedRect(c);
                const e2e::MapBox b{p.left, p.top, p.right, p.bottom};
                // Seen whole: its picture within the view's edges.
                const bool inView = b.r > b.l && b.l >= v.view.left && b.r <= v.view.right && b.t >= v.view.top &&
                                    b.b <= v.view.bottom;
                if (!inView) return;
                ++chaserSeen;
                const int under = controls.under(b, v.view.left, v.view.top);
                if (under > 0) {
                    ++chaserCovered;
                    if (where.empty())
                        where = "step " + std::to_string(step) + ": drawn at view x " + std::to_string(b.l - v.view.left) +
                                ".." + std::to_string(b.r - v.view.left) + ", " + std::to_string(under) +
                                " pixels under the controls";
                }
            });
        std::printf("seed %u: %s in %d steps, %d lives lost; the chaser seen %d of the first %d steps, covered %d\n", seed,
                    r.finished ? "finished" : "not finished", r.steps, r.livesLost, chaserSeen, kOpeningSteps,
                    chaserCovered);
        EXPECT_TRUE(r.finished) << r.stuckOn;
        EXPECT_EQ(chaserSeen, kOpeningSteps) << "the chaser is not wholly in view as the run starts";
        EXPECT_EQ(chaserCovered, 0) << "the chaser under the controls, first at " << where;
        EXPECT_EQ(coinsCounted, 0) << "the results count coins here";
        EXPECT_EQ(coinsDrawn, 0) << "a coin drawn where the results count none";
        for (const std::string& v : r.violations) ADD_FAILURE() << v;
    }
}

}  // namespace

}  // namespace chasestage_test
