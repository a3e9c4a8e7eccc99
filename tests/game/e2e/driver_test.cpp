// The headless drivers' own guarantees: a whole-program run is the same
// run again in the same process, also after a step-driver run in between
// (no process-wide state leaks from one application to the next); frame
// hashes follow the painted screen; the step driver reports a state
// without a handler; a program over a damaged archive fails in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/actor/actor.h"
#include "game/data/statics.h"
#include "game/flow/states.h"
#include "game/world/scripts.h"
#include "game/flow/screens/dialog.h"
#include "tests/support/gamedriver.h"
#include "tests/support/stepdriver.h"
#include "tools/kit/demo.h"

namespace {

constexpr int kSteps = 1200;

std::vector<std::string> programRun(uint32_t seed) {
    gamedriver::Options o;
    o.folder = std::filesystem::current_path().string() + "/driver-program";
    o.seed = seed;
    o.frames = {300, 700, 1100};
    gamedriver::GameDriver d;
    std::string error;
    EXPECT_TRUE(d.boot(o, error)) << error;
    // Fire answers the questions and takes the menus' first rows into a
    // level; then seeded random keys, touches and drags in play.
    constexpr int32_t kPlay = 14;
    EXPECT_TRUE(d.pressUntil(-5, kPlay, 1000)) << "play not reached by the confirm key";
    d.addInput(stepdriver::randomInput(seed, kSteps - d.stepIndex(), false), d.stepIndex());
    while (d.stepIndex() < kSteps && d.step()) {
    }
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
    { std::string last; for (const std::string& l : d.trace()) if (l.find(" game state=") != std::string::npos) { std::string s = l.substr(l.find("state=")); s = s.substr(0, s.find(' ')); if (s != last) { printf("DBG %s %s\n", l.substr(0, l.find(' ')).c_str(), s.c_str()); last = s; } } }
    return d.trace();
}

TEST(Drivers, AWholeProgramRunRepeatsExactlyAlsoAfterAStepDriverRun) {
    const std::vector<std::string> first = programRun(7);
    ASSERT_FALSE(first.empty());
    {
        stepdriver::Options o;
        o.level = "enemies";
        o.steps = 200;
        o.input = stepdriver::randomInput(3, 200, false);
        const stepdriver::Run run = stepdriver::runLevel(o);
        ASSERT_TRUE(run.ok) << run.error;
    }
    const std::vector<std::string> second = programRun(7);
    const auto d = stepdriver::compareTraces(first, second);
    EXPECT_FALSE(d) << stepdriver::describe(*d);
    // The run reached play, and the frames at the three steps differ.
    size_t frames = 0, play = 0;
    std::vector<std::string> hashes;
    for (const std::string& l : first) {
        if (l.find(" frame hash=") != std::string::npos) {
            ++frames;
            hashes.push_back(l.substr(l.find("hash=")));
        }
        if (l.find(" hero game=14") != std::string::npos) ++play;
    }
    EXPECT_EQ(frames, 3u);
    EXPECT_GT(play, 0u);
    ASSERT_EQ(hashes.size(), 3u);
    EXPECT_NE(hashes[0], hashes[1]);
    EXPECT_NE(hashes[1], hashes[2]);
}

TEST(Drivers, TheStepDriverReportsAStateWithoutAHandler) {
    stepdriver::Options o;
    o.level = "flat";
    o.heroX = 200;
    o.heroY = 360;
    stepdriver::StepDriver d;
    std::string error;
    ASSERT_TRUE(d.load(o, error)) << error;
    d.step();
    EXPECT_TRUE(d.violations().empty());
    const game::StateHandler play = game::stateHandler(14);
    game::setStateHandler(14, nullptr);
    d.step();
    game::setStateHandler(14, play);
    ASSERT_EQ(d.violations().size(), 1u);
    EXPECT_EQ(d.violations()[0], "step 1: game state 14 has no handler");
    EXPECT_TRUE(stepdriver::stateIsHandled(16)) << "the end state is the run loop's";
}

// A finger on the on-screen pad's right cell for one step, then lifted:
// the hero's action mask step by step is the same whether stage 0 is
// played by the whole program (through the menus) or by the step driver,
// as both run the run loop's own pass. The touch goes down on a pass of
// the same place in the touch frame's two-pass rhythm in both.
constexpr int32_t kPadRightX = 130, kPadRightY = 242;
constexpr int kMaskSteps = 8;

template <typename Driver>
std::vector<jint> heroMasksAfterAPadTouch(Driver& d) {
    // Past the panel's slide and the stage's opening scene (which holds the
    // hero's input), then onto a pass whose touch frame stays open after it.
    auto held = [] { return game::hasPanelOffset() || (game::cg().inputBlock & 1) || game::world::isAnyScriptActive(); };
    for (int i = 0; i < 400 && held(); ++i) d.step();
    EXPECT_FALSE(held()) << "the hero's input stays held";
    for (int i = 0; i < 10; ++i) d.step();
    for (int i = 0; i < 2 && game::cg().touchFrameDelay != 1; ++i) d.step();
    EXPECT_EQ(game::cg().touchFrameDelay, 1);
    std::vector<jint> masks;
    d.touchDown(kPadRightX, kPadRightY);
    d.step();
    masks.push_back(game::ca().heroActionMask);
    d.touchUp(kPadRightX, kPadRightY);
    for (int i = 1; i < kMaskSteps; ++i) {
        d.step();
        masks.push_back(game::ca().heroActionMask);
    }
    return masks;
}

// Pointer input for the whole-program driver, as its scripted events.
struct ProgramTouch {
    gamedriver::GameDriver& d;
    void step() { d.step(); }
    void touchDown(int32_t x, int32_t y) { d.addInput({{0, stepdriver::InputEvent::Kind::Touch, 0, x, y}}, d.stepIndex()); }
    void touchUp(int32_t x, int32_t y) { d.addInput({{0, stepdriver::InputEvent::Kind::Lift, 0, x, y}}, d.stepIndex()); }
};

TEST(Drivers, APadTouchHeldOneStepGivesTheSameHeroMaskThroughBothDrivers) {
    std::vector<jint> program, stepped;
    {
        gamedriver::Options o;
        o.folder = std::filesystem::current_path().string() + "/driver-touch";
        gamedriver::GameDriver d;
        std::string error;
        ASSERT_TRUE(d.boot(o, error)) << error;
        constexpr int32_t kPlay = 14;
        ASSERT_TRUE(d.pressUntil(-5, kPlay, 2000)) << "play not reached by the confirm key";
        ASSERT_EQ(game::cg().stage, 0);
        ProgramTouch touch{d};
        program = heroMasksAfterAPadTouch(touch);
    }
    {
        stepdriver::Options o;
        o.level = "stage:0";
        stepdriver::StepDriver d;
        std::string error;
        ASSERT_TRUE(d.load(o, error)) << error;
        stepped = heroMasksAfterAPadTouch(d);
    }
    EXPECT_EQ(program, stepped);
    ASSERT_EQ(stepped.size(), size_t(kMaskSteps));
    // The pad's right cell walks the hero right while the touch counts, and
    // nothing is left once the finger is up.
    EXPECT_NE(stepped.front() & 0x800, 0) << "the touch gave no walk to the right";
    EXPECT_EQ(stepped.back(), 0);
}

}  // namespace

namespace {

// A device whose archive is cut short or missing: the program starts,
// logs what it cannot read and keeps running its states without a crash
// or a Java exception left over.
TEST(Drivers, AProgramOverADamagedArchiveFailsInOrder) {
    for (const size_t keep : {size_t(0), size_t(64), size_t(5000), size_t(40000)}) {
        SCOPED_TRACE("archive cut to " + std::to_string(keep) + " bytes");
        const std::string folder = std::filesystem::current_path().string() + "/driver-damaged";
        std::filesystem::remove_all(folder);
        const std::string bar = kit::buildDemoRoot(folder);
        std::filesystem::resize_file(bar, keep);
        gamedriver::Options o;
        o.folder = folder;
        o.freshDevice = false;
        o.input = stepdriver::randomInput(5, 600, false);
        gamedriver::GameDriver d;
        std::string error;
        if (!d.boot(o, error)) continue;  // refused at start: orderly too
        while (d.stepIndex() < 600 && d.step()) {
        }
        for (const std::string& v : d.violations()) ADD_FAILURE() << v;
    }
}

}  // namespace
