// Stage 2's goal (stage:1) as the intro shows it says what a person does
// there, and the stage played by the screen-only player bears it out: the
// intro, reached through the whole program's menus, shows "Over the walls
// to the far side." (in German "Über die Mauern zur anderen Seite."), and
// the player, deciding from the frames alone, gets to the stage's end over
// every wall in the way (the block wall, the raised ledge climbed by its
// ladder, the high wall the launcher carries him over): each time he passes
// a wall his feet are at its top or above, and the walls stand.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/behaviour/blocks.h"
#include "game/data/statics.h"
#include "game/data/textpack.h"
#include "game/flow/screens/levelstart.h"
#include "game/world/map.h"
#include "runtime/string.h"
#include "tests/game/e2e/bot.h"
#include "tests/support/gamedriver.h"
#include "tools/kit/demo_screens.h"

namespace wallsgoal_test {

namespace {

constexpr int kStage = 1;
constexpr int32_t kFire = -5, kSoundQuestion = 24, kTitle = 3, kMainMenu = 6, kIntro = 33;
constexpr int kGoalText = 0x73;  // the stages' goals, one a stage
constexpr int kCell = 36, kFloorRow = 12, kStone = 6, kBlockType = 4;
constexpr int kStepBound = 3000;

// A wall in the way: the columns it fills (map pixels), the top of each.
struct Wall {
    int left = 0, right = 0;
    std::vector<int> tops;
    std::string what;
    int topAt(int x) const { return tops[static_cast<size_t>((x - left) / kCell)]; }
};

// The walls standing on the floor: runs of columns whose stone rises two
// cells or more from the floor (the room's own side walls left out), and
// the level's blocks on the floor.
std::vector<Wall> wallsOf() {
    std::vector<Wall> walls;
    const jint columns = game::cg().mapPixelWidth / kCell;
    auto rise = [](jint c) {
        jint r = kFloorRow;
        while (r > 0 && (game::world::collisionCell(c, r - 1) & 0x1FFF) == kStone) --r;
        return kFloorRow - r;
    };
    for (jint c = 1; c < columns - 1; ++c) {
        if (rise(c) < 2) continue;
        Wall w;
        w.left = c * kCell;
        jint end = c;
        for (; end < columns - 1 && rise(end) >= 2; ++end) w.tops.push_back((kFloorRow - rise(end)) * kCell);
        w.right = end * kCell;
        w.what = "the stone at columns " + std::to_string(c) + "-" + std::to_string(end - 1);
        walls.push_back(w);
        c = end;
    }
    for (jint i = 0; i < game::cg().actorCount; ++i) {
        cActor* a = game::poolActor(i);
        if (!a || a->type != kBlockType || !a->box || a->box->data()[3] != kFloorRow * kCell) continue;
        const jshort* b = a->box->data();
        Wall w;
        w.left = b[0];
        w.right = b[2];
        w.tops.assign(static_cast<size_t>((b[2] - b[0] + kCell - 1) / kCell), b[1]);
        w.what = "the block of subtype " + std::to_string(a->subtype);
        walls.push_back(w);
    }
    return walls;
}

// The cells of the level's blocks on the floor (the walls among them) in
// the pool now, by their ids.
std::map<jint, std::vector<jint>> blockCells() {
    std::map<jint, std::vector<jint>> out;
    for (jint i = 0; i < game::cg().actorCount; ++i) {
        cActor* a = game::poolActor(i);
        if (!a || a->type != kBlockType || !a->box || a->box->data()[3] != kFloorRow * kCell) continue;
        std::vector<jint> cells;
        for (jint c = 0; c < game::behaviour::tileBlockColumns(a); ++c)
            for (jint r = 0; r < game::behaviour::tileBlockRows(a); ++r)
                cells.push_back(game::behaviour::tileBlockCell(a, c, r));
        out[a->uniqueId] = cells;
    }
    return out;
}

// A text of the pack without its end marks.
std::string shown(std::string t) {
    while (!t.empty() && static_cast<unsigned char>(t.back()) < 0x20) t.pop_back();
    return t;
}

}  // namespace

// The goal the intro draws (its text from the game's own text pack, as the
// whole program loaded it), and the German pack's.
TEST(StageTwoGoal, TheIntroSaysOverTheWalls) {
    gamedriver::GameDriver d;
    gamedriver::Options o;
    o.folder = std::filesystem::current_path().string() + "/wallsgoal";
    std::string error;
    ASSERT_TRUE(d.boot(o, error)) << error;
    ASSERT_TRUE(d.stepUntil(kSoundQuestion, 2000));
    ASSERT_TRUE(d.pressUntil(kFire, kTitle, 200));
    ASSERT_TRUE(d.pressUntil(kFire, kMainMenu, 800));
    game::startLevel(kStage);
    ASSERT_TRUE(d.stepUntil(kIntro, 3000)) << "stage 2's intro never showed";
    d.step();
    EXPECT_EQ(game::cg().stage, kStage);
    EXPECT_EQ(shown(toUtf8(game::getString(0x10000 + kGoalText + game::cg().stage))), "Over the walls to the far side.");
    EXPECT_EQ(shown(kit::screenTexts(1, true).at(kGoalText + kStage)), "\xC3\x9C" "ber die Mauern zur anderen Seite.");
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// Played by the screen-only player (seeds 1-3): the stage's end reached,
// every wall passed at its top or above, and every block wall standing.
TEST(StageTwoGoal, ThePlayerGetsOverEveryWall) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<Wall> walls;
        std::vector<bool> passed;
        std::vector<std::string> through;
        std::map<jint, std::vector<jint>> blocks;  // as each block was first seen
        bool broken = false;
        const e2e::PlayResult r =
            e2e::playStageWith(kStage, seed, kStepBound, e2e::screenOnlyPlayer(kStage, seed), [&](int step) {
                cActor* h = game::cg().hero;
                if (!h || game::cg().stage != kStage || game::cg().actorCount == 0) return;
                if (walls.empty()) {
                    walls = wallsOf();
                    passed.assign(walls.size(), false);
                }
                for (const auto& [id, cells] : blockCells()) {
                    const auto first = blocks.emplace(id, cells).first;
                    if (first->second != cells) broken = true;
                }
                for (size_t w = 0; w < walls.size(); ++w) {
                    passed[w] = passed[w] || h->posX >= walls[w].right;
                    if (h->posX < walls[w].left || h->posX >= walls[w].right) continue;
                    const int top = walls[w].topAt(h->posX);
                    if (h->posY > top)
                        through.push_back("step " + std::to_string(step) + ": feet at (" + std::to_string(h->posX) +
                                          ", " + std::to_string(h->posY) + ") in " + walls[w].what + " (top " +
                                          std::to_string(top) + ")");
                }
            });
        std::printf("seed %u: %s in %d steps, %d lives lost, %zu walls\n", seed, r.finished ? "finished" : "not finished",
                    r.steps, r.livesLost, walls.size());
        EXPECT_TRUE(r.finished) << r.stuckOn;
        EXPECT_GE(walls.size(), 3u) << "the stage has fewer walls than its block wall, ledge and high wall";
        for (size_t w = 0; w < walls.size(); ++w) EXPECT_TRUE(passed[w]) << "the hero never got past " << walls[w].what;
        for (const std::string& t : through) ADD_FAILURE() << "the hero went through a wall, " << t;
        EXPECT_FALSE(broken) << "a block wall was broken on the way";
        for (const std::string& v : r.violations) ADD_FAILURE() << v;
    }
}

}  // namespace wallsgoal_test
