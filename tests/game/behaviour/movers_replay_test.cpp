// Replays of the movers' and enemies' demo levels: each level as the kit
// compiles it, run headless through the in-game passes (level objects,
// active list, hero frame, camera) for a fixed number of steps from a
// fixed seed, one trace record per step (hero; each active actor's type,
// AI state, position, animation, contact bits and hit points; pool spawns
// and removals), compared with a golden trace with the first divergence
// reported; the invariants (pool of 200, the hero out of solid cells and
// in the map) checked every step. BRAMBLE_UPDATE_GOLDEN=1 rewrites the
// goldens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "game/actor/pool.h"
#include "game/behaviour/fields.h"
#include "game/flow/flow_statics.h"
#include "game/flow/variables.h"
#include "game/sprite/sprite.h"
#include "game/world/camera.h"
#include "game/world/checkpoint.h"
#include "game/world/hero/machine.h"
#include "game/world/map.h"
#include "game/world/scripts.h"
#include "game/world/streaming.h"
#include "tests/game/behaviour/core_support.h"
#include "tests/support/stepdriver.h"
#include "tools/kit/demo_movers.h"
#include "tools/kit/hero_sprite.h"
#include "tools/kit/sprite.h"

namespace {

namespace w = game::world;
using game::behaviour::heroState;
using game::behaviour::runSpeedFactor;

// The sprites the demo rows name: the hero's and the numbered effect sprite (8, 18).
void installSprites() {
    worldtest::installSprites({{0, 19, kit::heroSprite()}, {8, 18, kit::heroEffectSprite(8)}});
}

// Formats as unsigned so negative contact bits print in two's complement rather than with a sign
// (a jint of -1 prints as 0xffffffff); the longest output, 0x and eight digits plus the
// terminator, fits the 16-byte buffer.
std::string hex(jint v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%x", static_cast<unsigned>(v));
    return b;
}

// Each test calls load once, then step once a frame; step appends the frame's records to trace and
// any broken invariant to violations, and compareWithGolden reports both at the end. live carries
// the pool snapshot from one frame to the next, so spawns and removals are found by difference.
class MoverReplay : public behaviourtest::BehaviourTest {
protected:
    // Loads a demo level and its hero (the level's first record).
    void load(const char* description) {
        installSprites();
        // The seed is set before the level loads, so loading and every later step draw the same
        // random sequence on each run.
        game::cg().randomSeed = 5;
        behaviourtest::loadLevel(description);
        // The hero is built from the level's first record, whose length recordLength(0) gives,
        // instead of coming from the level's own spawning.
        hero = game::spawnActor(game::cg().recordValues, w::recordLength(0), 0);
        ASSERT_NE(hero, nullptr);
        game::cg().hero = hero;
        if (!hero->motion) hero->allocMotionState();
        hero->physicsFlags |= 0x1000000 | 1;
        if (!hero->savedBox) hero->savedBox = newShortArray(4);
        game::setVariable(3, 3, false);
        game::hero::setHeroState(hero, 0);
        w::resetCamera();
        // Taken after everything is loaded, so actors present from the start never show up as
        // spawns at step 0.
        live = liveActors();
    }

    // Pairs each pool pointer with its uniqueId, so a freed slot refilled by a new actor at the
    // same address reads as a removal plus a spawn rather than as no change.
    std::map<cActor*, jint> liveActors() {
        std::map<cActor*, jint> m;
        for (jint i = 0; i < game::cg().actorCount; ++i)
            if (cActor* a = game::poolActor(i)) m[a] = a->uniqueId;
        return m;
    }

    // Runs the passes in a fixed order: layers, level objects, every actor, scripts only while one
    // is active (run, then resume any blocked one), the hero's frame, then the camera. The step is
    // recorded before it is checked, so a frame that breaks an invariant still has its records in
    // the trace.
    void step(int n) {
        w::updateLayerOffsets();
        w::updateLevelObjects();
        w::updateAllActors();
        if (w::isAnyScriptActive()) {
            w::runLevelScripts();
            w::resumeBlockedScript();
        }
        w::updateHeroFrame();
        w::updateCamera(1);
        record(n);
        check(n);
    }

    void record(int step) {
        const std::string n = std::to_string(step);
        const jint* mo = hero->motion->data();
        trace.push_back(n + " hero state=" + std::to_string(heroState()) + " x=" + std::to_string(hero->posX) +
                        " y=" + std::to_string(hero->posY) + " vx=" + std::to_string(mo[2]) +
                        " vy=" + std::to_string(mo[3]) + " anim=" + std::to_string(hero->anim) +
                        " health=" + std::to_string(game::getVariable(3)) +
                        " actors=" + std::to_string(game::cg().activeActorCount));
        for (jint i = 0; i < game::cg().activeActorCount; ++i) {
            cActor* a = game::activeActor(i);
            if (!a || a == hero) continue;
            // Hit points are read from parts[2] when parts has more than two entries; otherwise
            // the record shows -1.
            const jint hp = a->parts && a->parts->length() > 2 ? a->parts->data()[2] : -1;
            trace.push_back(n + " actor id=" + std::to_string(a->uniqueId) + " type=" + std::to_string(a->type) +
                            " sub=" + std::to_string(a->subtype) + " ai=" + std::to_string(a->aiState) +
                            " x=" + std::to_string(a->posX) + " y=" + std::to_string(a->posY) +
                            " anim=" + std::to_string(a->anim) + " contact=" + hex(a->contactFlags) +
                            " hp=" + std::to_string(hp));
        }
        std::map<cActor*, jint> now = liveActors();
        for (const auto& [a, id] : now) {
            auto it = live.find(a);
            if (it == live.end() || it->second != id) spawned.push_back(a);
        }
        // The map is ordered by pointer value, which can change between runs, so spawns are sorted
        // by uniqueId to keep the trace identical from run to run.
        std::sort(spawned.begin(), spawned.end(), [](cActor* x, cActor* y) { return x->uniqueId < y->uniqueId; });
        for (cActor* a : spawned)
            trace.push_back(n + " spawn id=" + std::to_string(a->uniqueId) + " type=" + std::to_string(a->type) +
                            " sub=" + std::to_string(a->subtype));
        // Grows spawnedTypes by one zero per spawn, then fills those new tail slots with the
        // spawns' types in the same sorted order.
        spawnedTypes.insert(spawnedTypes.end(), spawned.size(), 0);
        for (size_t k = 0; k < spawned.size(); ++k) spawnedTypes[spawnedTypes.size() - spawned.size() + k] = spawned[k]->type;
        spawned.clear();
        std::vector<jint> gone;
        for (const auto& [a, id] : live) {
            auto it = now.find(a);
            if (it == now.end() || it->second != id) gone.push_back(id);
        }
        // Removed ids are sorted for the same reason as the spawns: the map's pointer order is not
        // stable between runs.
        std::sort(gone.begin(), gone.end());
        for (jint id : gone) trace.push_back(n + " remove id=" + std::to_string(id));
        removals += static_cast<int>(gone.size());
        // The current snapshot becomes the baseline for the next frame's comparison.
        live = std::move(now);
    }

    void check(int step) {
        const std::string at = "step " + std::to_string(step) + ": ";
        if (game::cg().actorCount > game::kActorPoolSize || game::cg().activeActorCount > game::kActorPoolSize)
            violations.push_back(at + "more than 200 actors");
        const jshort* b = hero->box->data();
        // Cells are 36 px. The +1 and -1 keep a box edge that lies exactly on a cell border out of
        // the next cell: a box from x 36 to x 72 checks column 1 only, since 37/36 and 71/36 are
        // both 1.
        for (jint r = (b[1] + 1) / 36; r <= (b[3] - 1) / 36; ++r)
            for (jint c = (b[0] + 1) / 36; c <= (b[2] - 1) / 36; ++c) {
                const jint cell = w::collisionCell(c, r);
                // Negative cells are skipped. A cell whose low 13 bits equal kWall counts as solid
                // only while bit 0x2000 is clear.
                if (cell >= 0 && (cell & 0x1FFF) == w::kWall && !(cell & 0x2000))
                    violations.push_back(at + "hero in a solid cell");
            }
        if (hero->posX < 0 || hero->posX > game::cg().mapPixelWidth || hero->posY > game::cg().mapPixelHeight)
            violations.push_back(at + "hero outside the map");
    }

    void compareWithGolden(const std::string& name) {
        for (const std::string& v : violations) ADD_FAILURE() << v;
        const char* root = std::getenv("BRAMBLE_SOURCE_DIR");
        // Without BRAMBLE_SOURCE_DIR the test stops here; the violations above have already been
        // reported.
        ASSERT_NE(root, nullptr);
        const std::string path = std::string(root) + "/tests/game/behaviour/golden/" + name + ".trace";
        // An empty string from the step driver means the trace matched the golden file.
        const std::string diff = stepdriver::checkGoldenTrace(path, trace);
        EXPECT_TRUE(diff.empty()) << diff;
    }

    cActor* hero = nullptr;
    // live holds the previous frame's pool snapshot. spawned is a per-frame scratch list, cleared
    // after use. spawnedTypes and removals add up over the whole test.
    std::map<cActor*, jint> live;
    std::vector<cActor*> spawned;
    std::vector<jint> spawnedTypes;
    int removals = 0;
    std::vector<std::string> trace, violations;
};

// 240 steps from load. After them, every type in the throw table must have spawned at least once,
// along with type 84, the walker's shot.
TEST_F(MoverReplay, EnemiesLevel) {
    load(kit::kDemoEnemies);
    for (int n = 0; n < 240; ++n) step(n);
    // The thrower's program throws each common-AI type in turn; the walker shoots.
    for (const kit::DemoThrow& t : kit::kDemoThrows)
        EXPECT_NE(std::find(spawnedTypes.begin(), spawnedTypes.end(), t.type), spawnedTypes.end()) << t.type;
    EXPECT_NE(std::find(spawnedTypes.begin(), spawnedTypes.end(), 84), spawnedTypes.end());
    EXPECT_GT(removals, 0) << "thrown actors leave";
    compareWithGolden("movers_enemies");
}

TEST_F(MoverReplay, MoversLevel) {
    load(kit::kDemoMovers);
    for (int n = 0; n < 120; ++n) step(n);
    // The slow-down has been picked up and has worn off within these 120 steps, so the factor is
    // back at 256.
    EXPECT_EQ(runSpeedFactor(), 256) << "the slow-down taken on the hero's start has worn off";
    // The platform hung from the spinner hangs at the end of its arm, the
    // spinner unturned (nobody has ridden it).
    cActor* spinner = nullptr;
    cActor* hung = nullptr;
    // Scans the whole pool in slot order; if a type appears more than once, the last one found is
    // the one kept.
    for (jint i = 0; i < game::cg().actorCount; ++i)
        if (cActor* a = game::poolActor(i)) {
            if (a->type == 101) spinner = a;
            if (a->type == 8) hung = a;
        }
    ASSERT_TRUE(spinner && hung);
    EXPECT_EQ(spinner->angle, 0);
    // With the angle at 0, the hung platform sits one arm length (param 3) right of the spinner
    // and 5 px above it.
    EXPECT_EQ(hung->posX, spinner->posX + spinner->getParam(3));
    EXPECT_EQ(hung->posY, spinner->posY - 5);
    compareWithGolden("movers_movers");
}

// The slow-down pickup's factor lasts its 128 frames of the hero's
// routine; then the hero runs at the normal speed again.
TEST_F(MoverReplay, TheSlowDownWearsOffAfterItsFrames) {
    load(kit::kDemoMovers);
    // Steps until the pickup takes effect, at most 400 frames; the test fails if it never does.
    for (int n = 0; n < 400 && runSpeedFactor() != 153; ++n) step(n);
    ASSERT_EQ(runSpeedFactor(), 153) << "the hero never took the slow-down pickup";
    // speedBoostParam holds the frames left, which must be between 1 and 128.
    const jint left = game::ca().speedBoostParam;
    ASSERT_GT(left, 0);
    ASSERT_LE(left, 128);
    // Calls the hero's routine directly, outside step. After left - 1 calls the slow-down must
    // still hold, and the left-th call ends it: with left = 128, 127 calls keep 153 and the 128th
    // restores 256 and zeroes the count.
    for (jint k = 1; k < left; ++k) game::hero::updateHero(hero);
    EXPECT_EQ(runSpeedFactor(), 153) << "one frame before its end";
    game::hero::updateHero(hero);
    EXPECT_EQ(runSpeedFactor(), 256) << "at its end";
    EXPECT_EQ(game::ca().speedBoostParam, 0);
}

TEST_F(MoverReplay, ThrownTypesLiveTheirLifeInTheLevelAndLeave) {
    load(kit::kDemoEnemies);
    std::vector<kit::DemoThrow> all(std::begin(kit::kDemoThrows), std::end(kit::kDemoThrows));
    all.push_back({192, 84});
    for (const kit::DemoThrow& t : all) {
        // Each template is spawned at (600, 300) and put on the active list by hand, since no
        // level program throws it here.
        cActor* a = game::spawnFromTemplate(t.templateId, 600, 300);
        ASSERT_NE(a, nullptr) << t.templateId;
        game::addActiveActor(a);
        const jint id = a->uniqueId;
        EXPECT_EQ(a->type, t.type);
        bool gone = false;
        std::vector<jint> states;
        // Gone means no pool slot still holds this pointer with this id. states keeps each change
        // of aiState in order, skipping repeats. Up to 200 steps are run for each template.
        for (int n = 0; n < 200 && !gone; ++n) {
            step(n);
            gone = true;
            for (jint i = 0; i < game::cg().actorCount; ++i)
                if (game::poolActor(i) == a && a->uniqueId == id) gone = false;
            if (!gone && (states.empty() || states.back() != a->aiState)) states.push_back(a->aiState);
            // Out of the active area a leaving actor waits there for the streaming pass.
            if (!gone && a->aiState == 1 && a->viewRating > 1) gone = true;
        }
        EXPECT_TRUE(gone) << "type " << t.type << " never left; states " << testing::PrintToString(states) << " x " << a->posX << " timer " << a->timer;
        ASSERT_FALSE(states.empty());
        // Every thrown type must reach state 6 at some point during its life.
        EXPECT_NE(std::find(states.begin(), states.end(), 6), states.end()) << "type " << t.type << " was active";
    }
    for (const std::string& v : violations) ADD_FAILURE() << v;
}

// The two traces agree on their first record and differ only in ai on the second. The expected
// divergence is step 1 (the record's leading number) and the field actor.ai (the record's kind,
// then the key).
TEST(MoverReplayCompare, FirstDivergenceNamesStepAndField) {
    const std::vector<std::string> a = {"0 hero state=0 x=1", "1 actor id=5 type=6 ai=3 x=10"};
    const std::vector<std::string> b = {"0 hero state=0 x=1", "1 actor id=5 type=6 ai=5 x=10"};
    auto d = stepdriver::compareTraces(a, b);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->step, 1);
    EXPECT_EQ(d->field, "actor.ai");
}

}  // namespace
