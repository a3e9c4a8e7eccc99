// The results screen's rows against play, the whole program stepped
// headless: the special items a stage places (records with pickup flag 4)
// each count on the special row when the hero takes them, and the tally
// gives them their points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/screencalls.h"
#include "game/data/statics.h"
#include "game/flow/screens/levelend.h"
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

}  // namespace

}  // namespace results_test
