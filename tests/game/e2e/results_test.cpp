// What the results screen and the heads-up display show against play, the
// whole program stepped headless: the special items a stage places
// (records with pickup flag 4) each count on the special row when the hero
// takes them, and the tally gives them their points; the boss pointer at
// the view's edge leads only to a live boss that is drawn, through the
// two-arena stages played by the screen-only player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/screencalls.h"
#include "game/data/statics.h"
#include "game/flow/screens/levelend.h"
#include "game/world/camera.h"
#include "tests/game/e2e/bot.h"
#include "tests/support/stepdriver.h"

namespace results_test {

namespace {

struct Special {
    jint x, y;
};

// The records of the running level whose pickup flags (value 8) hold 4.
std::vector<Special> placedSpecials() {
    std::vector<Special> out;
    ShortArray* starts = game::cg().recordStarts;
    ShortArray* values = game::cg().recordValues;
    for (jint k = 0; starts && values && k + 1 < starts->length(); ++k) {
        const jint s = starts->data()[k], e = starts->data()[k + 1];
        if (e - s <= 8 || cActor::getSubtypeParam(values->data()[s], 5) != 2) continue;
        if (values->data()[s + 8] & 4) out.push_back({values->data()[s + 2], values->data()[s + 3]});
    }
    return out;
}

// The stage with the counted collectibles: each one the hero stands on is
// one more on the special row, up to the five it places, and the tally's
// special line gives 50 points each.
TEST(ResultsRows, EachSpecialItemTakenCountsOnTheSpecialRow) {
    stepdriver::StepDriver d;
    stepdriver::Options o;
    o.level = "stage:3";
    o.seed = 4;
    o.newGame = true;
    std::string error;
    ASSERT_TRUE(d.load(o, error)) << error;
    for (int i = 0; i < 4; ++i) d.step();
    const std::vector<Special> specials = placedSpecials();
    ASSERT_EQ(specials.size(), 5u) << "the stage's special items";
    EXPECT_EQ(game::specialItemCount(), 0);
    int taken = 0;
    for (const Special& s : specials) {
        cActor* hero = game::cg().hero;
        ASSERT_NE(hero, nullptr);
        cActor::moveTo(hero, s.x << 8, (s.y - 1) << 8);
        for (int i = 0; i < 150 && game::specialItemCount() == taken; ++i) d.step();
        ++taken;
        EXPECT_EQ(game::specialItemCount(), taken) << "the special item at x " << s.x;
    }
    EXPECT_EQ(game::computeLevelScore(), game::cg().levelStats->data()[5]);
    EXPECT_EQ(game::cg().levelStats->data()[2], 5 * 50) << "the special line's points";
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// The stages of two arenas, played through by the screen-only player. At
// every step the target the gauge and the pointer follow is an actor of
// the pool's live part (a removed one stays in the pool for reuse, and a
// target left on it followed the next actor put there), and while it lies
// beyond the view, where the pointer points at it, it is drawn: the first
// boss, beaten and hidden, is no longer pointed at as the hero walks on.
TEST(ResultsRows, ThePointerLeadsOnlyToABossInPlay) {
    for (int stage : {6, 8, 9, 10}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        int dangling = 0, hidden = 0;
        const e2e::PlayResult r = e2e::playStageWith(stage, 3, 12000, e2e::screenOnlyPlayer(stage, 3), [&](int) {
            const cActor* t = game::cg().targetActor;
            if (!t || game::cg().gameState != 14) return;
            const jint slot = t->poolSlot;
            if (slot < 0 || slot >= game::cg().actorCount ||
                game::cg().actorPool->data()[slot] != reinterpret_cast<const Object*>(t)) {
                ++dangling;
                return;
            }
            const jint dx = t->posX - game::world::getLayerX(-1), dy = t->posY - game::world::getLayerY(-1);
            const bool beyond = dx < -400 || dx > 400 || dy < -240 || dy > 240;
            if (beyond && !(t->flags & 0x80)) ++hidden;
        });
        EXPECT_TRUE(r.finished) << r.stuckOn;
        EXPECT_EQ(dangling, 0) << "steps whose target had left the pool";
        EXPECT_EQ(hidden, 0) << "steps the pointer pointed at an actor not drawn";
        for (const std::string& v : r.violations) ADD_FAILURE() << v;
    }
}

}  // namespace

}  // namespace results_test
