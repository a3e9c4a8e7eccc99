// Every stage of the demo played as a person can play it: the screen-only
// player (player.h) sees only what the screen shows and its keys reach the
// game a reaction time after the frame it decided from. Each stage is
// started as a new game starts it and played once for each of the seeds
// 1-10, each seed a play of its own; each play finishes the stage within
// the lives a new game gives. Stage 1 is also played by one finger on the
// on-screen controls in place of the keys.
// One test a stage, so that the stages run side by side. The player's own
// code includes nothing of the game: it can read only the screen view.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/game/e2e/bot.h"
#include "tests/game/e2e/player.h"
#include "tools/kit/demo_game.h"

namespace stageplay_test {

namespace {

constexpr uint32_t kFirstSeed = 1, kLastSeed = 10;
// Steps a play may take (the longest, stage 8's two fights, takes under
// 4,000).
constexpr int kStepBound = 12000;

std::vector<int> stages() {
    std::vector<int> v = {0};
    for (const kit::DemoStage& d : kit::demoStages()) v.push_back(d.stage);
    return v;
}

class StagePlay : public testing::TestWithParam<int> {};

TEST_P(StagePlay, IsFinishedWithANewGamesLivesForEverySeed) {
    static_assert(e2e::kReactionSteps >= 4, "a person's reaction is 4 steps (250 ms) or more");
    const int stage = GetParam();
    std::set<uint64_t> plays;
    for (uint32_t seed = kFirstSeed; seed <= kLastSeed; ++seed) {
        const e2e::PlayResult r = e2e::playStage(stage, seed, kStepBound);
        std::printf("stage %d seed %u: %s in %d steps, %d lives lost\n", stage, seed,
                    r.finished ? "finished" : "not finished", r.steps, r.livesLost);
        plays.insert(r.keyPrint);
        EXPECT_TRUE(r.finished) << "stage " << stage << " seed " << seed << ": " << r.stuckOn;
        EXPECT_LE(r.livesLost, r.reserveLives) << "stage " << stage << " seed " << seed;
        EXPECT_GE(r.reserveLives, 1) << "a new game gives reserve lives";
        for (const std::string& v : r.violations) ADD_FAILURE() << "stage " << stage << " seed " << seed << ": " << v;
        // Every pose a drawn actor takes shows something.
        for (const std::string& l : r.missingContent)
            if (l.find(" plays animation ") != std::string::npos)
                ADD_FAILURE() << "stage " << stage << " seed " << seed << ": " << l;
    }
    // Each seed is a play of its own: the player's reactions, waits and
    // distances vary with it, so no two seeds press the same keys at the
    // same steps.
    std::printf("stage %d: %zu distinct plays of %u\n", stage, plays.size(), kLastSeed - kFirstSeed + 1);
    EXPECT_EQ(plays.size(), size_t(kLastSeed - kFirstSeed + 1)) << "stage " << stage << ": seeds that play alike";
}

// Stage 1 played with the mouse alone: the same player, its keys turned
// into one finger on the on-screen pad and buttons (a key changed for
// another is the finger slid across, as a mouse held down), finishes it
// within a new game's lives for every seed.
TEST(StagePlayByTouches, Stage1IsFinishedWithANewGamesLivesForEverySeed) {
    for (uint32_t seed = kFirstSeed; seed <= kLastSeed; ++seed) {
        const e2e::PlayResult r = e2e::playStageByTouches(0, seed, kStepBound);
        std::printf("stage 0 by touches, seed %u: %s in %d steps, %d lives lost\n", seed,
                    r.finished ? "finished" : "not finished", r.steps, r.livesLost);
        EXPECT_TRUE(r.finished) << "seed " << seed << ": " << r.stuckOn;
        EXPECT_LE(r.livesLost, r.reserveLives) << "seed " << seed;
        for (const std::string& v : r.violations) ADD_FAILURE() << "seed " << seed << ": " << v;
    }
}

// The keys reach the game a reaction time after the frame they were decided
// on, and the referee holds the line to that: a thumb that times its keys
// for an earlier frame than the one it sees (so that they act at once) is
// caught; the player's keys never are (the stage plays above fail on it).
constexpr int32_t kRightKey = -4;

TEST(KeyLineReferee, AKeyPressedSoonerThanAReactionTimeIsCaught) {
    class Hasty : public e2e::Thumb {
    public:
        explicit Hasty(e2e::KeyLine& keys) : keys_(keys) {}
        void see(const e2e::ScreenView& v) override {
            if (v.screen != e2e::Screen::Play || ++frames_ % 10 != 0) return;
            // Right, claimed as decided a reaction time ago: due at once.
            keys_.press(v.step - e2e::kReactionSteps, kRightKey);
            keys_.lift(v.step - e2e::kReactionSteps + 2, kRightKey);
        }
        void liftAll() override {}
        std::string describe() const override { return "hasty"; }

    private:
        e2e::KeyLine& keys_;
        int frames_ = 0;
    };
    const e2e::PlayResult hasty =
        e2e::playStageWith(0, 1, 200, [](e2e::KeyLine& keys) { return std::make_unique<Hasty>(keys); });
    ASSERT_FALSE(hasty.violations.empty());
    EXPECT_NE(hasty.violations.front().find("steps after the frame it was decided on"), std::string::npos)
        << hasty.violations.front();
    const e2e::PlayResult player = e2e::playStage(0, 1, 200);
    for (const std::string& v : player.violations) ADD_FAILURE() << v;
}

INSTANTIATE_TEST_SUITE_P(Demo, StagePlay, testing::ValuesIn(stages()),
                         [](const testing::TestParamInfo<int>& info) { return "stage" + std::to_string(info.param); });

// The player's files include the standard library, its own header and the
// screen view's, and nothing else: no game header gives it a state, a timer
// or a flag to read.
TEST(PlayerSource, IncludesOnlyTheScreenView) {
    const char* root = std::getenv("BRAMBLE_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "BRAMBLE_SOURCE_DIR is not set";
    const std::set<std::string> allowed = {"tests/game/e2e/player.h", "tests/game/e2e/screenview.h"};
    for (const char* file : {"tests/game/e2e/player.cpp", "tests/game/e2e/player.h"}) {
        std::ifstream in(std::string(root) + "/" + file);
        ASSERT_TRUE(in) << file;
        int includes = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("#include", 0) != 0) continue;
            ++includes;
            const size_t open = line.find('"');
            if (open == std::string::npos) continue;  // <...>: the standard library
            const std::string name = line.substr(open + 1, line.find('"', open + 1) - open - 1);
            EXPECT_TRUE(allowed.count(name)) << file << " includes " << name;
        }
        EXPECT_GT(includes, 0) << file;
    }
}

}  // namespace

}  // namespace stageplay_test
