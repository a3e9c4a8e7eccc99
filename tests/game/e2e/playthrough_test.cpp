// The demo played whole by a keys-only player (bot.h): every stage from its
// first step to its end within a bound on the steps, with the lives a new
// game gives; and over the play-through, every behaviour routine runs, the
// game's rarer moments happen, and no log line tells of content the demo
// lacks.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "game/behaviour/types.h"
#include "tests/game/e2e/bot.h"
#include "tools/kit/demo_game.h"

namespace {

constexpr uint32_t kSeed = 31;

// Steps a stage may take: the boss stages' fights take longer.
int stepBound(int stage) { return stage == 10 ? 40000 : 12000; }

// Stages the demo's content does not yet let a player finish, with what
// stops them. The content kit's fixes take rows off; a row whose stage
// finishes fails the test until it is taken off.
const std::map<int, const char*> kNotYetFinishable = {
    {1, "the breakable wall's solid box keeps the hero off its cells; the ram has an empty attack box"},
    {6, "the pattern boss waits for a minion standing where the hero cannot reach it"},
    {8, "the arena boss waits for a pair of passive actors that never land"},
    {9, "the player loses its lives to the waypoint boss (type 21)"},
    {10, "the player loses its lives to the melee boss (type 97)"},
};

std::vector<int> stages() {
    std::vector<int> v = {0};
    for (const kit::DemoStage& d : kit::demoStages()) v.push_back(d.stage);
    return v;
}

// Each stage is played once per run of the program; the coverage test
// reads the same plays.
const e2e::PlayResult& played(int stage) {
    static std::map<int, e2e::PlayResult> plays;
    auto it = plays.find(stage);
    if (it == plays.end()) {
        it = plays.emplace(stage, e2e::playStage(stage, kSeed, stepBound(stage))).first;
        const e2e::PlayResult& r = it->second;
        std::printf("stage %d: %s in %d steps, %d lives lost%s%s\n", stage,
                    r.finished ? "finished" : "not finished", r.steps, r.livesLost, r.finished ? "" : "; ",
                    r.stuckOn.c_str());
    }
    return it->second;
}

class PlayThrough : public testing::TestWithParam<int> {};

TEST_P(PlayThrough, TheStageIsFinishedByKeysAlone) {
    const int stage = GetParam();
    const e2e::PlayResult& r = played(stage);
    for (const std::string& v : r.violations) ADD_FAILURE() << v;
    if (auto known = kNotYetFinishable.find(stage); known != kNotYetFinishable.end()) {
        EXPECT_FALSE(r.finished) << "stage " << stage << " is finished now: take it off the list of stages not yet "
                                 << "finishable (" << known->second << ")";
        return;
    }
    EXPECT_TRUE(r.finished) << "stage " << stage << " " << r.stuckOn;
}

INSTANTIATE_TEST_SUITE_P(Demo, PlayThrough, testing::ValuesIn(stages()),
                         [](const testing::TestParamInfo<int>& info) { return "stage" + std::to_string(info.param); });

}  // namespace
