// Soak: long runs of seeded random input (keys held and released, touches
// and drags) in every level the demo offers, through the step driver, and
// the whole program from its first logo through the game driver. Every
// step's invariants must hold: no state without a handler, no exception
// left pending, the hero never inside solid cells, the camera inside the
// map, the live actors within the pool. The level runs play: random
// touches leave out the pause corner (a pause there would hold the rest of
// the run in the pause menu), a level that has left play (paused, lost, won)
// for a while is loaded again with the next seed, and most of the steps
// must be in play. Built only with -DBRAMBLE_SOAK=ON (label soak), never
// part of the ordinary run.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/data/statics.h"
#include "tests/support/gamedriver.h"
#include "tests/support/stepdriver.h"
#include "tools/kit/demo_game.h"

namespace {

using stepdriver::InputEvent;

constexpr int kSteps = 1000;
constexpr int kProgramSteps = 4000;
constexpr int kMaxStages = 11;

// The least share of a level run's steps in play.
constexpr double kMinPlayShare = 0.75;
constexpr int32_t kPlayState = 14;

// Seeded random input whose touches, drags and lifts keep out of the pause
// corner (the device screen's bottom-left, x below 100 and y above 650,
// with a margin): those that would land there are moved 220 px up.
std::vector<InputEvent> playingInput(uint32_t seed, int steps, bool softKeys) {
    std::vector<InputEvent> events = stepdriver::randomInput(seed, steps, softKeys);
    for (InputEvent& e : events) {
        const bool pointer = e.kind != InputEvent::Kind::Down && e.kind != InputEvent::Kind::Up;
        if (pointer && e.x < 130 && e.y > 620) e.y -= 220;
    }
    return events;
}

// Steps out of play after which a level is loaded again.
constexpr int kAwayLimit = 30;

struct LevelSoak {
    bool ok = false;
    std::string error;
    int inPlay = 0;
    int loads = 0;
    std::vector<std::string> violations;
};

// `steps` steps of seeded random input in a level, loaded again (next seed)
// whenever the game has been out of play for kAwayLimit steps.
LevelSoak soakLevel(const std::string& level, uint32_t seed, int steps) {
    LevelSoak r;
    int done = 0;
    while (done < steps) {
        stepdriver::Options o;
        o.level = level;
        o.seed = seed + 7919u * static_cast<uint32_t>(r.loads);
        o.steps = steps - done;
        o.input = playingInput(o.seed, o.steps, true);
        stepdriver::StepDriver driver;
        if (!driver.load(o, r.error)) return r;
        ++r.loads;
        for (int away = 0; done < steps && away < kAwayLimit; ++done) {
            driver.step();
            if (game::cg().gameState == kPlayState) {
                ++r.inPlay;
                away = 0;
            } else {
                ++away;
            }
        }
        r.violations.insert(r.violations.end(), driver.violations().begin(), driver.violations().end());
    }
    r.ok = true;
    return r;
}

uint32_t seedOf(const std::string& name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

// The levels: the demo's named ones, then stage:0 to stage:10.
std::vector<std::string> soakLevels() {
    std::vector<std::string> levels = stepdriver::demoLevelNames();
    for (int n = 0; n < kMaxStages; ++n) levels.push_back("stage:" + std::to_string(n));
    return levels;
}

// A stage the kit's demo names (stage 0, the world's stage, and the joined
// stages): it must load. Any other stage number may be missing.
bool demoNamesStage(const std::string& level) {
    if (level.rfind("stage:", 0) != 0) return true;
    const int n = std::atoi(level.c_str() + 6);
    if (n == 0) return true;
    for (const kit::DemoStage& d : kit::demoStages())
        if (d.stage == n) return true;
    return false;
}

class SoakLevel : public testing::TestWithParam<std::string> {};

TEST_P(SoakLevel, RandomInput) {
    const std::string& level = GetParam();
    int played = 0;
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t seed = seedOf(level) + k;
        const LevelSoak run = soakLevel(level, seed, kSteps);
        if (!run.ok && !demoNamesStage(level)) GTEST_SKIP() << "the demo has no " << level << ": " << run.error;
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_TRUE(run.violations.empty()) << level << " seed " << seed << ": " << run.violations.size()
                                            << " violations, first: " << run.violations.front();
        std::printf("%s seed %u: %zu violations, %d of %d steps in play, %d loads\n", level.c_str(), seed,
                    run.violations.size(), run.inPlay, kSteps, run.loads);
        played += run.inPlay;
    }
    EXPECT_GE(played, kMinPlayShare * 2 * kSteps) << level << ": the runs were mostly not in play";
}

std::string levelName(const testing::TestParamInfo<std::string>& info) {
    std::string n;
    for (char c : info.param) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(DemoLevels, SoakLevel, testing::ValuesIn(soakLevels()), levelName);

// The whole program from its first logo under random keys: it may go
// anywhere the menus lead (and end when the player quits), but never into a
// state without a handler, never with an exception left over, and never
// stuck without a logic step.
class SoakProgram : public testing::TestWithParam<uint32_t> {};

TEST_P(SoakProgram, RandomInput) {
    const uint32_t seed = GetParam();
    gamedriver::Options o;
    o.folder = std::filesystem::current_path().string() + "/soak-program-" + std::to_string(seed);
    o.seed = seed;
    o.input = playingInput(seed, kProgramSteps, true);
    gamedriver::GameDriver driver;
    std::string error;
    ASSERT_TRUE(driver.boot(o, error)) << error;
    while (driver.stepIndex() < kProgramSteps && driver.step()) {
    }
    std::string states;
    for (int32_t s : driver.states()) states += " " + std::to_string(s);
    EXPECT_TRUE(driver.violations().empty()) << driver.violations().front() << "; states" << states;
    int inPlay = 0;
    for (const std::string& line : driver.trace())
        if (line.find(" game state=" + std::to_string(kPlayState) + " ") != std::string::npos) ++inPlay;
    std::printf("seed %u: %d steps (%d in play), states%s\n", seed, driver.stepIndex(), inPlay, states.c_str());
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakProgram, testing::Values(11u, 12u, 13u));

}  // namespace
