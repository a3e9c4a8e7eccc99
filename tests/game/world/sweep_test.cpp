// The tile sweep keeps the hero out of walls where a slope meets a block:
// a hop onto a ramp's top beside a block (the ramp-block fixture: the
// ramp ends a slope step below the block's top), then a walk right, once
// dropped the hero into the block; standing up under stage 1's crate once
// pushed it into the floor; a roll meets stage 1's wall cell by cell (the
// first touch of a tile block's cell is the block's to decide); and seeded
// random play of every stage never finds the hero's box inside a wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/behaviour/blocks.h"
#include "game/data/statics.h"
#include "game/world/hero/state.h"
#include "tests/support/stepdriver.h"
#include "tools/kit/demo_blocks.h"
#include "tools/kit/demo_game.h"

namespace sweep_test {

namespace {

using stepdriver::InputEvent;

int field(const std::string& line, const std::string& name) {
    const size_t at = line.find(" " + name + "=");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + name.size() + 2);
}

std::vector<std::string> wallViolations(const stepdriver::Run& run) {
    std::vector<std::string> out;
    for (const std::string& v : run.violations)
        if (v.find("overlaps solid cell") != std::string::npos) out.push_back(v);
    return out;
}

TEST(TileSweep, AHopOntoARampsTopThenAWalkRightStaysOutOfTheBlockBesideIt) {
    // From x 220 a jump to the right (held 12 steps) lands on the ramp's
    // last cell with the box's corner a little inside the block (cell 10,
    // 9, top y 324); then right is held.
    const std::string script = "2 down 3\n14 up 3\n40 down right\n160 up right\n";
    stepdriver::Options o;
    o.level = "ramp-block";
    o.heroX = 220;
    o.heroY = 360;
    o.steps = 160;
    std::string error;
    ASSERT_TRUE(stepdriver::parseInputScript(script, o.input, error)) << error;
    const stepdriver::Run run = stepdriver::runLevel(o);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_TRUE(run.violations.empty()) << run.violations.size() << " violations, first: " << run.violations.front();
    // Walking right from the ramp's top the hero stands against the block:
    // its feet never drop below the ramp's end (a slope step under the
    // block's top), nor its box further into the block than that step.
    int walked = 0;
    for (const std::string& line : run.trace) {
        if (line.find(" hero ") == std::string::npos) continue;
        const int step = std::atoi(line.c_str());
        if (step < 40) continue;
        ++walked;
        EXPECT_LE(field(line, "y"), 324 + 9) << line;
        EXPECT_LE(field(line, "x") + 17, 360 + 9) << "the box's right edge a slope step into the block at most; " << line;
    }
    EXPECT_GT(walked, 100);
}

// Stage 1's crate: a roll into it under its cells, then the hero stands up
// (ten input events of a random run). The standing box's room is refused
// above by the crate; the hero once was pushed down into the floor for it
// and rolled on inside the floor.
TEST(TileSweep, StandingUpUnderTheCrateOfStageOneStaysOutOfTheFloor) {
    const std::string script =
        "793 down left\n878 touch 163 667\n923 down 4\n1001 down 4\n1017 touch 424 297\n1023 down up\n"
        "1035 up up\n1035 down right\n1038 down down\n1051 touch 56 202\n";
    stepdriver::Options o;
    o.level = "stage:1";
    o.steps = 1300;
    o.seed = 1;
    std::string error;
    ASSERT_TRUE(stepdriver::parseInputScript(script, o.input, error)) << error;
    const stepdriver::Run run = stepdriver::runLevel(o);
    ASSERT_TRUE(run.ok) << run.error;
    const std::vector<std::string> walls = wallViolations(run);
    EXPECT_TRUE(walls.empty()) << walls.size() << " steps with the hero in a wall, first: " << walls.front();
}

// Stage 1's wall (hit bit 1: an attacking hero below a cell's middle breaks
// it) stands 79 px ahead of the hero's start. A roll from there is the
// hero's first touch of any tile block: the block's cells decide it, so the
// wall's two cells break and the roll goes on through where they stood.
TEST(TileSweep, ARollFromTheStartOfStageOneBreaksThroughItsWall) {
    constexpr int32_t kRollRight = '9';
    stepdriver::StepDriver d;
    stepdriver::Options o;
    o.level = "stage:1";
    o.newGame = true;
    std::string error;
    ASSERT_TRUE(d.load(o, error)) << error;
    cActor* wall = nullptr;
    int rollFrom = -1, furthest = 0;
    for (int i = 0; i < 200; ++i) {
        d.step();
        cActor* h = game::cg().hero;
        if (!h || game::cg().gameState != 14) continue;
        for (jint k = 0; k < game::cg().activeActorCount; ++k)
            if (cActor* a = game::activeActor(k); a && a->type == 4 && a->subtype == kit::kDemoWallSubtype) wall = a;
        if (rollFrom < 0 && i >= 60) {
            ASSERT_TRUE(wall) << "no wall in stage 1";
            ASSERT_LT(h->posX + 17, wall->box->data()[0] - 60) << "the hero starts too near the wall to roll";
            d.keyDown(kRollRight);
            rollFrom = i;
        }
        if (rollFrom >= 0 && i == rollFrom + 10) d.keyUp(kRollRight);
        if (rollFrom >= 0) furthest = std::max<int>(furthest, h->posX);
    }
    ASSERT_TRUE(wall);
    for (int row : {0, 1})
        EXPECT_NE(game::behaviour::tileBlockCell(wall, 0, row), game::behaviour::kCellIntact) << "cell row " << row;
    EXPECT_GT(furthest - 17, wall->box->data()[2]) << "the roll stopped at the wall";
    EXPECT_TRUE(d.violations().empty()) << d.violations().front();
}

// Random touches keep out of the pause corner, so that the runs play.
std::vector<InputEvent> playingInput(uint32_t seed, int steps) {
    std::vector<InputEvent> events = stepdriver::randomInput(seed, steps, false);
    for (InputEvent& e : events)
        if (e.kind != InputEvent::Kind::Down && e.kind != InputEvent::Kind::Up && e.x < 130 && e.y > 620) e.y -= 220;
    return events;
}

std::vector<int> stages() {
    std::vector<int> v{0};
    for (const kit::DemoStage& d : kit::demoStages()) v.push_back(d.stage);
    return v;
}

class StageSweep : public testing::TestWithParam<int> {};

TEST_P(StageSweep, SeededRandomPlayNeverPutsTheHeroInAWall) {
    constexpr int kSteps = 3000;
    for (uint32_t k = 0; k < 2; ++k) {
        stepdriver::Options o;
        o.level = "stage:" + std::to_string(GetParam());
        o.steps = kSteps;
        o.seed = 40u + 7u * static_cast<uint32_t>(GetParam()) + k;
        o.input = playingInput(o.seed, kSteps);
        const stepdriver::Run run = stepdriver::runLevel(o);
        ASSERT_TRUE(run.ok) << run.error;
        const std::vector<std::string> walls = wallViolations(run);
        EXPECT_TRUE(walls.empty()) << o.level << " seed " << o.seed << ": " << walls.size()
                                   << " steps with the hero in a wall, first: " << walls.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, StageSweep, testing::ValuesIn(stages()),
                         [](const testing::TestParamInfo<int>& info) { return "stage" + std::to_string(info.param); });

}  // namespace

}  // namespace sweep_test
