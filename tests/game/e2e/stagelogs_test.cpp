// Every stage of the demo as the game loads it (the loading table's records
// over the demo archive), through the step driver:
//  - played for 2,000 steps of seeded random input, and walked from its
//    start to its far end (the hero put a few cells on each time, so every
//    record of the stage streams in), the game finds everything it asks
//    for: a log line of a resource the archive lacks (no index entry, a
//    missing or empty sprite, a sprite that keeps no pixels, an entry that
//    is no sprite), of a level-object scan that stopped, or of an actor
//    whose record is shorter than its behaviour reads (padded arrays, reads
//    past its parameters) fails the stage;
//  - the walks together meet every behaviour family: the carriers and
//    platform items, every boss with an arena (the second of two arenas'
//    brought in as its arena's script does), and the other families'
//    types.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/variables.h"
#include "game/world/map.h"
#include "runtime/log.h"
#include "tests/game/e2e/missing_content.h"
#include "tests/support/stepdriver.h"
#include "game/actor/levels.h"
#include "tools/kit/demo_bosses.h"
#include "tools/kit/demo_game.h"

namespace {

constexpr int kRandomSteps = 2000;

// The one short array the demo keeps: the anchor boss of stage 8 (type 33)
// has subtype 122, whose own parts array the set-up makes 27 entries long,
// and the anchor bosses keep their attack kind in parts[27]: the set-up
// pads it to 28 (one line, the boss then plays as its type reads).
bool knownShort(std::string_view line) {
    return line.find("Actor subtype 122 (type 33): parts padded from 27 to 28") != std::string_view::npos;
}

// Collects the lines of missing content while it lives; the known padding
// is logged once at most.
class MissingContent : public e2e::MissingContent {
public:
    MissingContent() : e2e::MissingContent(&knownShort) {}
    void expectNone(const std::string& what) const {
        e2e::MissingContent::expectNone(what);
        EXPECT_LE(allowedCount(), 1) << what << ": the one known padding is logged once";
    }
};

std::vector<int> stages() {
    std::vector<int> v = {0};
    for (const kit::DemoStage& d : kit::demoStages()) v.push_back(d.stage);
    return v;
}

std::string stageName(const testing::TestParamInfo<int>& info) { return "stage" + std::to_string(info.param); }

class StageLogs : public testing::TestWithParam<int> {};

TEST_P(StageLogs, RandomPlayAsksForNothingTheDemoLacks) {
    MissingContent missing;
    stepdriver::Options o;
    o.level = "stage:" + std::to_string(GetParam());
    o.steps = kRandomSteps;
    o.seed = 1000u + static_cast<uint32_t>(GetParam());
    o.input = stepdriver::randomInput(o.seed, kRandomSteps, false);
    const stepdriver::Run run = stepdriver::runLevel(o);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_TRUE(run.violations.empty()) << run.violations.size() << " violations, first: " << run.violations.front();
    missing.expectNone(o.level);
}

INSTANTIATE_TEST_SUITE_P(Demo, StageLogs, testing::ValuesIn(stages()), stageName);

// The value of "key=" in a trace line, or -1.
int field(const std::string& line, const char* key) {
    const size_t at = line.find(std::string(" ") + key + "=");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + std::char_traits<char>::length(key) + 2);
}

// The foot of the open cell run resting on the ground in column c (the
// floor's top in pixels), or -1 for a column solid to the top.
int floorOf(int c) {
    const jint rows = game::cg().collisionHeight;
    int r = rows - 1;
    while (r >= 0 && (game::world::collisionCell(c, r) & 0x1FFF) == game::world::kWall) --r;
    return r < 0 ? -1 : (r + 1) * 36;
}

// Walks stage n from the hero's start to the map's far end, a cell and a
// half a time, three steps at each place, then waits a while at the end;
// answers the actor types that came into play.
std::set<int> walkStage(int n) {
    std::set<int> types;
    stepdriver::StepDriver drv;
    stepdriver::Options o;
    o.level = "stage:" + std::to_string(n);
    o.seed = 77;
    std::string error;
    EXPECT_TRUE(drv.load(o, error)) << error;
    if (!error.empty()) return types;
    auto collect = [&] {
        for (const std::string& line : drv.lastLines())
            if (line.find(" spawn ") != std::string::npos || line.find(" actor ") != std::string::npos)
                types.insert(field(line, "type"));
    };
    auto stepOnce = [&] {
        game::setVariable(3, 10, false);  // lives: the walk is not about surviving
        drv.step();
        collect();
    };
    cActor* hero = game::cg().hero;
    const int width = game::cg().mapPixelWidth;
    // A rising deadly zone (type 76) kills whatever the health: the walk
    // steps over it.
    auto inDeadlyZone = [](int x, int y) {
        for (jint k = 0; k < game::cg().activeActorCount; ++k)
            if (cActor* a = game::activeActor(k); a && a->type == 76 && a->box && x + 40 > ShortArray::at(a->box, 0) &&
                                                  x - 40 < ShortArray::at(a->box, 2) && y > ShortArray::at(a->box, 1) - 100)
                return true;
        return false;
    };
    for (int x = hero ? hero->posX : 100; x < width - 40 && !game::cg().levelFinished; x += 54) {
        const int y = floorOf(x / 36);
        if (y < 0 || inDeadlyZone(x, y)) continue;
        for (int k = 0; k < 3 && !game::cg().levelFinished; ++k) {
            if ((hero = game::cg().hero)) cActor::moveTo(hero, x << 8, (y - 1) << 8);
            stepOnce();
        }
    }
    // The boss of a stage's second arena comes into the level as the hero
    // enters that arena past the first arena's boss, which a walk does not
    // fight: it is brought in as the arena's script brings it (drawn and
    // active).
    const auto& all = kit::demoStages();
    const auto d = std::find_if(all.begin(), all.end(), [n](const kit::DemoStage& s) { return s.stage == n; });
    if (d != all.end() && d->bossEnd && d->folded) game::setLevelObjectFlags(kit::kSecondArenaBoss, 160);
    for (int k = 0; k < 60 && !game::cg().levelFinished; ++k) stepOnce();
    // (The hero put in place is no play: the invariants are the random
    // runs' to check.)
    return types;
}

TEST(StageWalks, EveryStageAsksForNothingTheDemoLacksAndTheGameMeetsEveryFamily) {
    std::map<int, std::set<int>> where;
    for (int n : stages()) {
        MissingContent missing;
        for (int t : walkStage(n)) where[t].insert(n);
        missing.expectNone("stage " + std::to_string(n) + " walked");
    }
    // Carriers (chains, push zone, bar, ramp, rider), platform items (scale
    // item, container, heavy item, flying holder), every boss with an arena,
    // and the other families' telling types: tile blocks (4), pushers (88),
    // the dropping carrier (17), movers (9, 41, 65, 72, 76, 101), enemies
    // (6 and the common AI's 14), hazards (31, 32, 40, 46) and the chaser's
    // stage, checkpoints and path platforms (12, 8), triggers (10).
    const std::vector<int> wanted = {52,  53, 61, 64, 75, 39, 44, 45, 58, 102, 92, 21, 24, 33, 94, 97, 4, 88, 17,
                                     9,   41, 65, 72, 76, 101, 6, 31, 32, 40, 46, 12, 8,  10, 2};
    std::string seen;
    for (const auto& [type, in] : where) seen += " " + std::to_string(type);
    for (int t : wanted) EXPECT_TRUE(where.count(t)) << "type " << t << " is in no stage of the game; seen:" << seen;
}

}  // namespace
