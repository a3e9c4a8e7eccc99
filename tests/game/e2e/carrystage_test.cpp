// Stage 4 ("Things to Carry") as a person sees it, played by the screen-only
// player on the run loop's own pass: what the hero stands on above the floor
// is drawn under his feet; a thing drawn as a coin that the hero takes counts
// on the results' coin row, one he reaches is taken, and the row's total is
// what the stage lets him take; and what makes the hero grow is drawn where he
// meets it, and not as a coin, and grown he is painted standing on his feet;
// what holds him while its coins fly out is drawn beside him.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/flow/screen.h"
#include "game/data/statics.h"
#include "tests/game/e2e/bot.h"
#include "tests/game/e2e/controlscover.h"
#include "tests/game/e2e/screenview.h"

namespace carrystage_test {

namespace {

constexpr int kStage = 3;
constexpr int kStepBound = 3000;
// The stage's floor (the hero's feet on it) and the coin's picture (the
// actor looks' group 19, its item look). The coins the game makes (what a
// container lets out, the ten a bursting sack throws) are drawn with the
// level's coin, the heads-up counter's turning coin.
constexpr int kFloorY = 432;
constexpr int kCoinPicture = 19005;
// The actor flag the paint pass draws by.
constexpr jint kDrawnFlag = 0x80;
// Steps a taken coin has to show on the coin row; steps the hero's feet
// stay at one height for him to be standing; how far from the hero (px)
// what made him grow lies when his growth shows (it starts a few steps
// after he touched it, and he walks on meanwhile).
constexpr int kCountWithin = 12, kStill = 3, kGrowReach = 48;
// Steps a coin may lie on the hero's body untaken (a coin flying in is
// taken the step it meets him).
constexpr int kUntakenSteps = 8;
// The hero's state while a container he stands at lets its coins out, and
// how big (px) and how near what holds him there is drawn.
constexpr jint kPickupState = 19;
constexpr int kHolderSize = 20, kHolderReach = 24;
// The scale item's size for the hero (percent), and the view's size.
constexpr int kGrownScale = 150, kViewW = 800, kViewH = 480;

struct Seen {
    std::vector<std::string> unseenFloors;  // the hero standing on nothing drawn
    std::vector<std::string> uncounted;     // a coin taken and not counted
    std::vector<std::string> untaken;       // a coin on the hero's body and not taken
    std::vector<std::string> growers;       // what the hero met as he grew
    int coinsTaken = 0, grown = 0;
    int rowTaken = 0, rowTotal = 0;  // the coin row as the stage's play ended
    int heldSteps = 0, heldBesideNothing = 0;  // steps held while a container opens
    std::vector<int> grownFeet;  // the grown hero's lowest painted row less his feet's
};

// The actors drawn with the level's coin (the counter's sprite) this step.
std::set<uintptr_t> levelCoins() {
    std::set<uintptr_t> ids;
    BSprite* coin = game::spriteAt(game::ca().itemId);
    for (jint k = 0; coin && k < game::cg().activeActorCount; ++k) {
        cActor* a = game::activeActor(k);
        if (a && a->sprite == coin && (a->flags & kDrawnFlag)) ids.insert(static_cast<uint32_t>(a->uniqueId));
    }
    return ids;
}

bool near(const e2e::Rect& a, const e2e::Rect& b, int margin) {
    return a.left - margin < b.right && b.left - margin < a.right && a.top - margin < b.bottom &&
           b.top - margin < a.bottom;
}

Seen playWatched(uint32_t seed, e2e::PlayResult& r) {
    Seen seen;
    int lastY = -1, lastScale = 100, still = 0;
    std::map<uintptr_t, e2e::Drawn> coinsNear;  // coins drawn beside the hero on the last step
    std::map<uintptr_t, int> onHero;            // steps each coin has lain on the hero's body
    // The coin row's count as the last step and the one before it ended: a
    // coin is counted on the step it reaches the hero, which is the last
    // step it is drawn on.
    jint countedLast = 0, countedBefore = 0;
    struct Pending {
        int step, countBefore;
        std::string what;
    };
    std::vector<Pending> pending;
    r = e2e::playStageWith(kStage, seed, kStepBound, e2e::screenOnlyPlayer(kStage, seed), [&](int step) {
        const e2e::ScreenView v = e2e::captureScreen(step);
        const jint counted = game::cg().levelStats ? game::cg().levelStats->data()[7] : 0;
        const jint beforeLastSeen = countedBefore;
        countedBefore = countedLast;
        countedLast = counted;
        for (auto it = pending.begin(); it != pending.end();) {
            if (counted > it->countBefore) {
                it = pending.erase(it);
            } else if (step - it->step > kCountWithin) {
                seen.uncounted.push_back(it->what);
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        if (v.screen != e2e::Screen::Play || !v.hasHero) {
            lastY = -1;
            coinsNear.clear();
            onHero.clear();
            return;
        }
        seen.rowTaken = counted;
        seen.rowTotal = game::cg().itemsTotal;
        const e2e::Drawn& h = v.hero;
        // Feet at one height above the floor for kStill steps (longer than
        // a jump's top or a step off an edge): something is drawn whose
        // top is under his feet.
        still = std::abs(h.y - lastY) <= 1 ? still + 1 : 0;
        if (still == kStill && h.y < kFloorY - 4) {
            bool under = false;
            for (jint k = 0; k < game::cg().activeActorCount; ++k) {
                cActor* a = game::activeActor(k);
                if (!a || a == game::cg().hero || !(a->flags & kDrawnFlag)) continue;
                const e2e::Rect p = e2e::paintedRect(a);
                under = under || (p.left < h.box.right && h.box.left < p.right && std::abs(p.top - h.y) <= 6);
            }
            if (!under)
                seen.unseenFloors.push_back("step " + std::to_string(step) + ": feet at (" + std::to_string(h.x) + ", " +
                                            std::to_string(h.y) + ")");
        }
        lastY = h.y;
        // A coin beside the hero last step and gone now was taken (and
        // counted by the step it was last seen on, or soon after); one
        // lying on his body step after step was not.
        std::map<uintptr_t, e2e::Drawn> coinsNow;
        std::map<uintptr_t, int> onHeroNow;
        const std::set<uintptr_t> made = levelCoins();
        for (const e2e::Drawn& a : v.actors) {
            if (a.picture != kCoinPicture && !made.count(a.id)) continue;
            if (near(a.box, h.box, 8)) coinsNow[a.id] = a;
            if (!near(a.box, h.box, 0)) continue;
            const int n = onHeroNow[a.id] = onHero.count(a.id) ? onHero[a.id] + 1 : 1;
            if (n == kUntakenSteps)
                seen.untaken.push_back("step " + std::to_string(step) + ": the coin at (" + std::to_string(a.x) + ", " +
                                       std::to_string(a.y) + ")");
        }
        onHero = onHeroNow;
        for (const auto& [id, c] : coinsNear) {
            bool still = false;
            for (const e2e::Drawn& a : v.actors) still = still || a.id == id;
            if (still) continue;
            ++seen.coinsTaken;
            pending.push_back({step, beforeLastSeen, "step " + std::to_string(step) + ": the coin at (" + std::to_string(c.x) +
                                                  ", " + std::to_string(c.y) + ")"});
        }
        coinsNear = coinsNow;
        // The hero starts to grow: what he meets is drawn, and not as a coin.
        if (h.scale > 100 && lastScale == 100) {
            ++seen.grown;
            std::string met;
            for (const e2e::Drawn& a : v.actors)
                if (near(a.box, h.box, kGrowReach)) met += " " + std::to_string(a.picture);
            seen.growers.push_back(met);
        }
        // Grown to his full size: drawn standing on his feet, neither
        // floating over the floor nor sunk into it.
        if (h.scale >= kGrownScale && lastScale < kGrownScale) {
            const std::vector<uint16_t> alone = e2e::ViewCover::actorAlone(game::cg().hero);
            int lowest = -1;
            for (int vx = 0; vx < kViewW; ++vx)
                for (int vy = kViewH - 1; vy > lowest; --vy)
                    if (alone[static_cast<size_t>(vx) * kViewH + static_cast<size_t>(kViewH - 1 - vy)] !=
                        e2e::ViewCover::kBlank)
                        lowest = vy;
            seen.grownFeet.push_back(lowest - (h.y - v.view.top));
        }
        lastScale = h.scale;
        // Held in place while a container lets its coins out: the thing
        // holding him is drawn beside him, bigger than a spark.
        if (game::ca().heroState == kPickupState) {
            ++seen.heldSteps;
            bool holder = false;
            for (jint k = 0; k < game::cg().activeActorCount; ++k) {
                cActor* a = game::activeActor(k);
                if (!a || a == game::cg().hero || !(a->flags & kDrawnFlag)) continue;
                const e2e::Rect p = e2e::paintedRect(a);
                holder = holder || (p.width() >= kHolderSize && p.height() >= kHolderSize && near(p, h.box, kHolderReach));
            }
            if (!holder) ++seen.heldBesideNothing;
        }
    });
    return seen;
}

// Seeds 1-3, each a play of its own. The player opens the stage's sack and
// takes what comes out of it: it takes all the coins the stage holds.
TEST(CarryStage, WhatItDrawsIsWhatItIsForThePlayer) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        e2e::PlayResult r;
        const Seen seen = playWatched(seed, r);
        std::printf("seed %u: %s in %d steps, %d lives lost; %d coins taken, %d growths, %zu steps on nothing drawn, "
                    "%d steps held by a container (%d beside nothing drawn); coin row %d/%d\n",
                    seed, r.finished ? "finished" : "not finished", r.steps, r.livesLost, seen.coinsTaken, seen.grown,
                    seen.unseenFloors.size(), seen.heldSteps, seen.heldBesideNothing, seen.rowTaken, seen.rowTotal);
        EXPECT_TRUE(r.finished) << r.stuckOn;
        for (const std::string& s : seen.unseenFloors) ADD_FAILURE() << "the hero stands on nothing drawn, " << s;
        for (const std::string& s : seen.uncounted) ADD_FAILURE() << "taken and not counted on the coin row, " << s;
        for (const std::string& s : seen.untaken)
            ADD_FAILURE() << "drawn as a coin on the hero for " << kUntakenSteps << " steps and not taken, " << s;
        EXPECT_GE(seen.coinsTaken, 1) << "no coin seen taken";
        EXPECT_EQ(seen.rowTaken, seen.rowTotal) << "the coin row: the total is not what the stage let him take";
        // The stage's scale item lies on the way: the hero meets it.
        EXPECT_GE(seen.grown, 1) << "the hero never grew";
        for (const std::string& met : seen.growers) {
            EXPECT_FALSE(met.empty()) << "the hero grew beside nothing drawn";
            EXPECT_EQ(met.find(std::to_string(kCoinPicture)), std::string::npos)
                << "the hero grew beside a coin (pictures met:" << met << ")";
        }
        EXPECT_EQ(seen.grownFeet.size(), static_cast<size_t>(seen.grown)) << "the grown hero is not painted";
        for (int off : seen.grownFeet)
            EXPECT_LE(std::abs(off), 3) << "the grown hero painted " << off << " px below his feet (negative: above)";
        EXPECT_GE(seen.heldSteps, 1) << "the container on the way never held the hero";
        EXPECT_EQ(seen.heldBesideNothing, 0) << "of " << seen.heldSteps << " steps held while a container opened";
        for (const std::string& v : r.violations) ADD_FAILURE() << v;
    }
}

}  // namespace

}  // namespace carrystage_test
