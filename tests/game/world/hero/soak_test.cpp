// A seeded random soak over the hero's step on the real framework: random
// keys, random cells under the hero's row, forced states, animations cut
// short, and the actors the states act on given or taken away. Every step
// leaves a state with a handler, and one seed gives one history of states,
// twice.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "game/flow/variables.h"
#include "runtime/log.h"
#include "tests/game/world/hero/stage.h"

namespace herotest {
namespace {

using namespace game;
using namespace game::hero;

class HeroSoak : public HeroStage {
protected:
    std::vector<jint> soak(uint32_t seed, int steps) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
        start(kit::HeroFixture::Flat, 200, 360);
        setCurve({-4000, -3000, -2000, -1000, 0, 1000});
        for (jint c = 1; c < 12; ++c) setCell(c, 10, pick(3) == 0 ? pick(32) : 8);
        cActor* other = spawn(pick(2) ? 112 : 32, 260, 360);
        if (!other) return {};
        setParams(other, {3, pick(2), 0, 0, 0, 0, 0, 0, 0});
        setParts(other, {pick(1024), 0, 0, 0, 23040, 0, 0, 23040, 0, 0, 23040});
        enter(HeroState::STAND);
        std::vector<jint> history;
        for (int i = 0; i < steps; ++i) {
            const jint keys = static_cast<jint>(rng()) & 0x1FFFF;
            cg().keysHeld = cg().keysCurrent = keys;
            cg().keysPressed = pick(2) ? keys : 0;
            if (pick(3) == 0) finishAnim(hero);
            hero->animTicks = pick(5);
            ca().grabbedActor = pick(3) == 0 ? other : nullptr;
            ca().partnerActor = pick(3) == 0 ? other : nullptr;
            ca().partnerMode = pick(10);
            ca().heroChain = pick(2) ? other : nullptr;
            ca().heroHoldActor = pick(2) ? other : nullptr;
            ca().nextOrbitActor = pick(2) ? other : nullptr;
            ca().carryTicks = pick(40) - 5;
            if (pick(50) == 0) game::setVariable(3, 0, false);
            if (game::getVariable(3) < 1 && pick(4) == 0) game::setVariable(3, 3, false);
            if (pick(10) == 0) {
                jint s = pick(41);
                if (s != 24) enter(s);
            }
            // Keep the hero on the map: a fall out of it starts again at the start.
            if (hero->posY > 600 || hero->posX < 40 || hero->posX > 820) {
                cActor::moveTo(hero, 200 * 256, 360 * 256);
                cActor::setBox(hero->box, 183, 275, 217, 360);
            }
            if (pick(2)) hero->update();
            behave();
            EXPECT_TRUE(isHeroState(state())) << "seed " << seed << " step " << i << " state " << state();
            history.push_back(state());
        }
        return history;
    }
};

TEST_F(HeroSoak, EveryStepEndsInAStateWithAHandlerAndRepeats) {
    jint logged = 0;
    rt::setLogSink([&](std::string_view) { ++logged; });
    auto started = std::chrono::steady_clock::now();
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        std::vector<jint> a = soak(seed, 400);
        std::vector<jint> b = soak(seed, 400);
        ASSERT_EQ(a.size(), 400u) << "seed " << seed;
        EXPECT_EQ(a, b) << "seed " << seed;
        ASSERT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(100)) << "hang guard";
    }
    rt::setLogSink(nullptr);
    EXPECT_GT(logged, 0) << "states entered without their actor were logged";
}

}  // namespace
}  // namespace herotest
