// Stage 4's way on (stage:3), played through the whole program by the keys
// the help names: a rock lying before the cracked wall is lifted with the
// action key (5 or Return) and rides over the hero's head; standing still
// he aims it at the swinging marker and the action key throws it; the
// wall's cells break where the thrown rock reaches them (and only then:
// walking into the wall or striking it breaks nothing; stone closes the way
// over it), and the way right is open. The thrown rock
// lies again where it was taken from once that place has left the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/behaviour/blocks.h"
#include "game/data/statics.h"
#include "game/world/camera.h"
#include "game/world/hero/machine.h"
#include "game/world/map.h"
#include "game/world/screencalls.h"
#include "tests/game/e2e/controlscover.h"
#include "tests/game/e2e/screenview.h"
#include "tests/support/stepdriver.h"
#include "tools/kit/demo_platforms.h"

namespace rockwall_test {

namespace {

constexpr jint kFloorY = 432, kCell = 36;
constexpr jint kAimThrow = 35, kStone = 6;
constexpr int32_t kRight = -4, kLeft = -3, kUp = -1, kReturn = -5, kFive = '5', kJumpRight = '3';
constexpr jint kRockSubtype = kit::platform_subtypes::kBreakingItem;
constexpr jint kWallSubtype = kit::platform_subtypes::kCrackedWall;

cActor* hero() { return game::cg().hero; }

cActor* activeOf(jint type, jint subtype) {
    for (jint k = 0; k < game::cg().activeActorCount; ++k)
        if (cActor* a = game::activeActor(k); a && a->type == type && a->subtype == subtype) return a;
    return nullptr;
}

// Every actor of the level pool of that subtype, whatever its state.
std::vector<cActor*> poolOf(jint subtype) {
    std::vector<cActor*> out;
    for (jint i = 0; i < game::cg().actorCount; ++i)
        if (cActor* a = game::poolActor(i); a && a->subtype == subtype && a->uniqueId < 9999) out.push_back(a);
    return out;
}

void tap(stepdriver::StepDriver& drv, int32_t key) {
    drv.keyDown(key);
    drv.step();
    drv.keyUp(key);
}

void steps(stepdriver::StepDriver& drv, int n) {
    for (int i = 0; i < n; ++i) drv.step();
}

// The wall's cells, top to bottom: intact or not.
std::vector<bool> wallCells(cActor* wall) {
    std::vector<bool> v;
    for (jint r = 0; r < game::behaviour::tileBlockRows(wall); ++r)
        v.push_back(game::behaviour::tileBlockCell(wall, 0, r) == game::behaviour::kCellIntact);
    return v;
}

struct Stage {
    stepdriver::StepDriver drv;
    cActor* wall = nullptr;
};

// Stage 4 loaded, the hero put on the floor `before` px short of the wall
// and the view with him; steps until the wall and the rocks before it have
// come to rest in view.
void loadAtTheWall(Stage& s, jint before) {
    stepdriver::Options o;
    o.level = "stage:3";
    std::string error;
    ASSERT_TRUE(s.drv.load(o, error)) << error;
    steps(s.drv, 5);
    ASSERT_NE(hero(), nullptr);
    const jint x = kit::kDemoRockWallColumn * kCell - before;
    cActor::moveTo(hero(), x << 8, kFloorY << 8);
    game::world::setCameraCentre(x, kFloorY - 100);
    for (int i = 0; i < 60 && !(s.wall = activeOf(4, kWallSubtype)); ++i) s.drv.step();
    ASSERT_NE(s.wall, nullptr) << "the wall never came into play";
    steps(s.drv, 40);
}

// The nearest rock lying on the floor left of the hero.
cActor* rockBehind() {
    cActor* best = nullptr;
    for (cActor* r : poolOf(kRockSubtype))
        if (r->type == 2 && r->posY == kFloorY && r->posX < hero()->posX && (!best || r->posX > best->posX)) best = r;
    return best;
}

// Walks toward x (left or right) until the hero's x is within 12 px of it
// or he stops moving; the key is let go after.
void walkTo(stepdriver::StepDriver& drv, jint x) {
    const int32_t key = x < hero()->posX ? kLeft : kRight;
    drv.keyDown(key);
    jint last = -1;
    int still = 0;
    for (int i = 0; i < 200 && std::abs(hero()->posX - x) > 12 && still < 6; ++i) {
        drv.step();
        still = hero()->posX == last ? still + 1 : 0;
        last = hero()->posX;
    }
    drv.keyUp(key);
    steps(drv, 12);
}

// Lifts `rock` with the action key: the hero walks up to it, lets the key
// go so as to come to a stand on it (nudged on by short taps when he
// stopped short), and presses `key`. True when the rock rides over his
// head.
bool lift(stepdriver::StepDriver& drv, cActor* rock, int32_t key) {
    auto dirKey = [&] { return rock->posX < hero()->posX ? kLeft : kRight; };
    const int32_t dir = dirKey();
    drv.keyDown(dir);
    for (int i = 0; i < 200 && std::abs(rock->posX - hero()->posX) > 60; ++i) drv.step();
    drv.keyUp(dir);
    steps(drv, 20);
    for (int i = 0; i < 20 && !cActor::rectsIntersect(hero()->box, rock->box); ++i) {
        tap(drv, dirKey());
        steps(drv, 8);
    }
    tap(drv, key);
    steps(drv, 12);
    return hero()->carried == rock && rock->posY < hero()->posY - 40;
}


// Where a paint sets pixels of the view (800 x 480): its bounding box in
// view pixels, and how many.
struct Painted {
    int left = 800, top = 480, right = -1, bottom = -1, pixels = 0;
};
constexpr int kViewW = 800, kViewH = 480;
uint16_t pixelAt(const std::vector<uint16_t>& canvas, int x, int y) {
    return canvas[static_cast<size_t>(kViewH - 1 - y) + static_cast<size_t>(x) * kViewH];
}
Painted extentOf(const std::vector<uint16_t>& canvas) {
    Painted p;
    for (int x = 0; x < kViewW; ++x)
        for (int y = 0; y < kViewH; ++y)
            if (pixelAt(canvas, x, y) != e2e::ViewCover::kBlank) {
                p.left = std::min(p.left, x), p.right = std::max(p.right, x);
                p.top = std::min(p.top, y), p.bottom = std::max(p.bottom, y);
                ++p.pixels;
            }
    return p;
}

// Of the pixels an actor's own paint sets, how many the play field's whole
// paint (the layers, the actors and the hero in the game's order) shows in
// the same colour: what of it a person sees.
int shownPixels(cActor* a) {
    const std::vector<uint16_t> alone = e2e::ViewCover::actorAlone(a);
    const std::vector<uint16_t> field = e2e::ViewCover::paintedPixels(&game::world::paintPlayField);
    int shown = 0;
    for (size_t i = 0; i < alone.size(); ++i) shown += alone[i] != e2e::ViewCover::kBlank && field[i] == alone[i];
    return shown;
}

}  // namespace

// Walked into and struck, the wall holds: the hero stays left of it and
// none of its cells breaks. Lifted by either action key, a rock rides over
// the hero's head to the wall; standing there he aims (the marker swings
// ahead) and throws it with the key once the marker is level with it or
// lower. The first of the wall's cells to break is the one the rock
// reaches, at the step it reaches it; a doorway opens under the stone, and
// the hero walks on past the wall.
TEST(StageFourRockWall, OnlyAThrownRockBreaksTheWallAndOpensTheWay) {
    for (int32_t key : {kReturn, kFive}) {
        SCOPED_TRACE(key == kReturn ? "Return" : "5");
        Stage s;
        loadAtTheWall(s, 200);
        if (testing::Test::HasFatalFailure()) return;
        cActor* wall = s.wall;
        const std::vector<bool> whole = wallCells(wall);
        ASSERT_EQ(whole.size(), 1u) << "the wall is one cell";
        const jint cellHeight = wall->box->data()[3] - wall->box->data()[1];
        EXPECT_EQ(cellHeight, kit::kDemoRockWallRows * kCell) << "taller than the hero, who walks through it broken";
        EXPECT_TRUE(std::all_of(whole.begin(), whole.end(), [](bool b) { return b; }));
        EXPECT_EQ(wall->box->data()[3], kFloorY);
        // Over the wall, stone up to the room's top: no way over it.
        const jint column = wall->box->data()[0] / kCell;
        for (jint r = 0; r < wall->box->data()[1] / kCell; ++r)
            EXPECT_EQ(game::world::collisionCell(column, r) & 0x1FFF, kStone) << "no stone over the wall in row " << r;
        const jint wallLeft = wall->box->data()[0];

        // Walked into, jumped at and struck: it holds.
        walkTo(s.drv, wallLeft + 100);
        EXPECT_LT(hero()->box->data()[2], wallLeft + 2) << "the hero walked into the wall";
        for (int i = 0; i < 3; ++i) {
            tap(s.drv, key);
            steps(s.drv, 12);
        }
        for (int32_t jump : {kUp, kJumpRight}) {
            s.drv.keyDown(kRight);
            tap(s.drv, jump);
            steps(s.drv, 30);
            s.drv.keyUp(kRight);
            steps(s.drv, 20);
        }
        EXPECT_EQ(wallCells(wall), whole) << "the wall broke without a thrown rock";
        EXPECT_LT(hero()->posX, wallLeft) << "the hero got past the wall";

        // A rock lifted and carried to the wall.
        cActor* rock = rockBehind();
        ASSERT_NE(rock, nullptr) << "no rock lies before the wall";
        const jint restX = rock->posX;
        ASSERT_TRUE(lift(s.drv, rock, key)) << "the action key did not lift the rock over the hero's head";
        walkTo(s.drv, wallLeft + 100);
        EXPECT_EQ(hero()->carried, rock) << "the rock fell from the hero's hands on the way";
        for (int i = 0; i < 10 && game::ca().heroState != kAimThrow; ++i) s.drv.step();
        ASSERT_EQ(game::ca().heroState, kAimThrow) << "standing with the rock, the hero does not aim";
        // Thrown once the marker, swinging down, is level with the rock.
        bool aimed = false;
        for (int i = 0; i < 80 && !aimed; ++i) {
            const cActor* m = game::ca().aimMarker;
            aimed = m && m->posY >= rock->posY && m->posY <= rock->posY + 30;
            if (!aimed) s.drv.step();
        }
        ASSERT_TRUE(aimed) << "the marker never swung level with the rock";
        tap(s.drv, key);

        // The first cell to break is the one the rock reaches, at that step.
        int brokeAt = -1;
        jint brokenRow = -1;
        for (int i = 0; i < 60 && brokeAt < 0; ++i) {
            const jint rx = rock->posX, ry = rock->posY, rtype = rock->type;
            s.drv.step();
            const std::vector<bool> now = wallCells(wall);
            for (size_t r = 0; r < now.size(); ++r)
                if (!now[r] && brokeAt < 0) {
                    brokeAt = i;
                    brokenRow = static_cast<jint>(r);
                    const jint top = wall->box->data()[1] + cellHeight * brokenRow;
                    EXPECT_EQ(rtype, 2) << "the rock had broken before the cell did";
                    EXPECT_GE(rock->posX + 12, wallLeft - 30) << "the cell broke with the rock " << wallLeft - rx << " px away";
                    EXPECT_GT(rock->posY, top - 30) << "the rock was above the cell that broke (y " << ry << ")";
                    EXPECT_LT(rock->posY - 24, top + cellHeight + 30) << "the rock was below the cell that broke";
                }
        }
        ASSERT_GE(brokeAt, 0) << "the thrown rock broke none of the wall";
        // Broken, the wall leaves a doorway under the stone.
        steps(s.drv, 10);
        const std::vector<bool> after = wallCells(wall);
        EXPECT_EQ(std::count(after.begin(), after.end(), true), 0) << "the wall still stands";

        // The thrown rock broke. It does not come back while the place it
        // was taken from is in view (a rock popping up in sight), neither
        // while the hero stands at the wall nor while he walks on through
        // the doorway (jumping to the right with 3 now and then, as a player
        // on his way does); once that place has left the view it lies there
        // again, and he finds it there when he walks back: a throw that
        // misses is no dead end.
        auto atItsPlace = [&]() -> cActor* {
            for (cActor* r : poolOf(kRockSubtype))
                if (r->type == 2 && (r->flags & 0x80) && r->posX == restX) return r;
            return nullptr;
        };
        // Its place is in view while any of its picture (22 px wide) is.
        auto placeInView = [&] { return std::abs(restX - game::world::getLayerX(rock->layer)) < 400 + 11; };
        auto checkStep = [&](const char* doing) {
            s.drv.step();
            if (placeInView() && atItsPlace())
                ADD_FAILURE() << "the broken rock came back in view, " << doing << " (its place " << restX
                              << " px, the view's centre " << game::world::getLayerX(rock->layer) << ")";
        };
        for (int i = 0; i < 60; ++i) checkStep("the hero standing at the wall");
        s.drv.keyDown(kRight);
        for (int i = 0; i < 240 && (hero()->posX < wallLeft + 200 || !atItsPlace()); ++i) {
            if (i % 20 == 5) s.drv.keyDown(kJumpRight);
            checkStep("the hero walking on");
            if (i % 20 == 5) s.drv.keyUp(kJumpRight);
        }
        s.drv.keyUp(kRight);
        // The way on is open.
        EXPECT_GT(hero()->posX, wallLeft + 200) << "the way past the broken wall is not open";
        ASSERT_NE(atItsPlace(), nullptr) << "the thrown rock never came back (its place x " << restX << ")";
        s.drv.keyDown(kLeft);
        for (int i = 0; i < 150 && !placeInView(); ++i) s.drv.step();
        s.drv.keyUp(kLeft);
        steps(s.drv, 10);
        cActor* back = atItsPlace();
        ASSERT_NE(back, nullptr) << "walked back, the hero does not find the rock where it lay";
        EXPECT_EQ(back->posY, kFloorY) << "the rock is not lying on the floor where it lay";
        for (const std::string& v : s.drv.violations()) ADD_FAILURE() << v;
    }
}

// Lifted, the rock is seen over the hero's head for as long as he carries
// it, standing, aiming and walking: the whole play field's paint shows
// nearly all of the rock's own pixels, and they lie over the hero's
// drawing, level with its top (his hands raised).
TEST(StageFourRockWall, TheCarriedRockIsSeenOverTheHerosHands) {
    Stage s;
    loadAtTheWall(s, 200);
    if (testing::Test::HasFatalFailure()) return;
    cActor* rock = rockBehind();
    ASSERT_NE(rock, nullptr) << "no rock lies before the wall";
    ASSERT_TRUE(lift(s.drv, rock, kReturn)) << "the action key did not lift the rock";
    const int frames[] = {0, 10, 0};  // standing, walking right, standing again
    int checked = 0;
    for (int walk : frames) {
        if (walk) s.drv.keyDown(kRight);
        for (int i = 0; i < 10; ++i) {
            s.drv.step();
            ASSERT_EQ(hero()->carried, rock) << "the rock left the hero's hands";
            const Painted r = extentOf(e2e::ViewCover::actorAlone(rock));
            const Painted h = extentOf(e2e::ViewCover::actorAlone(hero()));
            ASSERT_GT(r.pixels, 100) << "the rock paints nothing";
            const int shown = shownPixels(rock);
            SCOPED_TRACE("step " + std::to_string(checked) + (walk ? " walking" : " standing") + ": rock rows " +
                         std::to_string(r.top) + "-" + std::to_string(r.bottom) + ", hero rows " + std::to_string(h.top) +
                         "-" + std::to_string(h.bottom));
            EXPECT_GE(shown * 10, r.pixels * 9) << shown << " of the rock's " << r.pixels << " pixels are seen";
            const int middle = (r.left + r.right) / 2;
            EXPECT_TRUE(middle >= h.left && middle <= h.right) << "the rock is not over the hero";
            EXPECT_LE(r.bottom, h.top + 4) << "the rock is not over the hero's hands";
            EXPECT_GE(r.bottom, h.top - 12) << "the rock floats high over the hero's hands";
            ++checked;
        }
        if (walk) s.drv.keyUp(kRight);
    }
}

// A thrower who decides from what he sees: standing with the rock before
// the wall, he waits for the swinging marker to be over the cracked stone
// and presses the action key; the key reaches the game 4 steps (250 ms)
// after that frame, while the marker swings on. From a body's width before
// the wall out to 85 px (the rock nearest it lies 60 px out), each time
// the marker comes over the stone it stays there twice that reaction or
// longer, and the throw so timed breaks the wall first time, whichever way
// the marker swings as he sees it.
TEST(StageFourRockWall, AThrowAPersonTimesByTheMarkerBreaksTheWallFirstTime) {
    constexpr int kReaction = 4;
    // The marker swings from one end to the other in 24 steps: a whole
    // swing there and back is 48.
    constexpr int kSwing = 48;
    struct Place {
        jint gap;      // px from the hero's body to the wall's face
        int sighting;  // he throws at the marker's first or second coming over the stone
    };
    const Place places[] = {{25, 1}, {25, 2}, {50, 1}, {50, 2}, {75, 1}, {75, 2}, {85, 1}, {85, 2}};
    for (const Place& p : places) {
        SCOPED_TRACE("standing " + std::to_string(p.gap) + " px from the wall, sighting " + std::to_string(p.sighting));
        Stage s;
        loadAtTheWall(s, 200);
        if (testing::Test::HasFatalFailure()) return;
        cActor* wall = s.wall;
        const jint wallLeft = wall->box->data()[0];
        walkTo(s.drv, wallLeft + 100);
        cActor* rock = rockBehind();
        ASSERT_NE(rock, nullptr) << "no rock lies before the wall";
        ASSERT_TRUE(lift(s.drv, rock, kReturn)) << "the action key did not lift the rock";
        // Turned to the wall (a tap of the right key while he aims), and put
        // at the place, the rock in his hands with him.
        for (int i = 0; i < 20 && game::ca().heroState != kAimThrow; ++i) s.drv.step();
        ASSERT_EQ(game::ca().heroState, kAimThrow) << "standing with the rock, the hero does not aim";
        if (hero()->facing != 0) tap(s.drv, kRight);
        steps(s.drv, 2);
        ASSERT_EQ(game::ca().heroState, kAimThrow) << "turning, the hero stopped aiming";
        ASSERT_EQ(hero()->facing, 0) << "the hero does not face the wall";
        const jint dx = wallLeft - p.gap - hero()->box->data()[2];
        cActor::moveBy(hero(), dx << 8, 0);
        cActor::moveBy(rock, dx << 8, 0);
        s.drv.step();
        ASSERT_EQ(game::ca().heroState, kAimThrow) << "put at the place, the hero no longer aims";
        ASSERT_EQ(wallLeft - hero()->box->data()[2], p.gap);
        // The marker seen over the stone: what its picture paints meets the
        // cracked cell.
        auto overTheStone = [&] {
            cActor* m = game::ca().aimMarker;
            const jshort* b = wall->box->data();
            return m && e2e::paintedRect(m).meets(e2e::Rect{b[0], b[1], b[2], b[3]});
        };
        // A whole swing watched: how long each coming over the stone lasts
        // (one under way as the watch starts or ends is not counted).
        std::vector<int> stays;
        int run = 0;
        bool was = overTheStone(), cut = was;
        for (int i = 0; i < kSwing; ++i) {
            s.drv.step();
            const bool now = overTheStone();
            if (now) ++run;
            if (!now && was) {
                if (!cut) stays.push_back(run);
                cut = false;
                run = 0;
            }
            was = now;
        }
        ASSERT_FALSE(stays.empty()) << "in a whole swing the marker never came over the stone and left it";
        for (int n : stays) EXPECT_GE(n, 2 * kReaction) << "the marker was over the stone for " << n << " steps";
        // Then thrown 4 steps after the marker comes over the stone.
        int sightings = 0;
        for (int i = 0; i < 2 * kSwing && sightings < p.sighting; ++i) {
            s.drv.step();
            const bool now = overTheStone();
            sightings += now && !was;
            was = now;
        }
        ASSERT_EQ(sightings, p.sighting) << "the marker did not come over the stone again";
        steps(s.drv, kReaction - 1);
        tap(s.drv, kReturn);
        EXPECT_NE(hero()->carried, rock) << "the key did not throw the rock";
        bool broke = false;
        for (int i = 0; i < 40 && !broke; ++i) {
            s.drv.step();
            broke = wallCells(wall) != std::vector<bool>{true};
        }
        EXPECT_TRUE(broke) << "the throw timed by the marker missed the wall (the rock ended at " << rock->posX << ", "
                           << rock->posY << ")";
    }
}
}  // namespace rockwall_test

