// Ground states on the kit's fixture maps through the real framework:
// values computed by hand from the rules of each state.
#include <gtest/gtest.h>

#include <vector>

#include "game/behaviour/fields.h"
#include "tests/game/world/hero/stage.h"

namespace herotest {
namespace {

using namespace game;
using namespace game::hero;

class HeroGround : public HeroStage {
protected:
    // A hero standing on the map's floor (feet at y 360): one actor update
    // leaves it landed (physics result 0x100008).
    void standOnFloor(jint x, kit::HeroFixture map = kit::HeroFixture::Flat) {
        start(map, x, 360);
        hero->update();
        ASSERT_EQ(collision(), 0x100008);
    }
};

TEST_F(HeroGround, SkidFromFullSpeed) {
    standOnFloor(200);
    m(2) = 4800;
    enter(HeroState::SKID);
    std::vector<jint> speeds;
    while (state() == HeroState::SKID && speeds.size() < 10) {
        hero->update();
        speeds.push_back(m(2));
        tick();
    }
    EXPECT_EQ(speeds, (std::vector<jint>{4680, 3600, 1680, 960}));
    EXPECT_EQ(state(), HeroState::STAND);
}

TEST_F(HeroGround, SkidStopsAtAnEdge) {
    standOnFloor(190, kit::HeroFixture::Ledge);
    m(2) = 4800;
    enter(HeroState::SKID);
    step(0);
    EXPECT_EQ(state(), HeroState::STAND);
}

TEST_F(HeroGround, WalkReleaseSkidsOnlyFromSpeed) {
    struct Case {
        jint vx;
        jint grab;
        jint state;
    } cases[] = {{2881, 10, HeroState::SKID}, {2880, 10, HeroState::STAND}, {4800, 3, HeroState::STAND}};
    for (const Case& c : cases) {
        standOnFloor(200);
        enter(HeroState::WALK);
        ca().grabMode = c.grab;
        actionMask() = act::RIGHT;
        for (int i = 0; i < 3; ++i) tick();
        actionMask() = 0;
        m(2) = c.vx;
        tick();
        EXPECT_EQ(state(), c.state) << c.vx;
    }
}

TEST_F(HeroGround, WalkWaitsThreeTicksBeforeGivingUp) {
    standOnFloor(200);
    enter(HeroState::WALK);
    tick();
    tick();
    tick();
    EXPECT_EQ(state(), HeroState::WALK);
    tick();
    EXPECT_EQ(state(), HeroState::STAND);
}

TEST_F(HeroGround, WalkAcceleratesToItsCeiling) {
    standOnFloor(200);
    enter(HeroState::WALK);
    EXPECT_EQ(m(0), 1152);
    std::vector<jint> v;
    for (int i = 0; i < 4; ++i) {
        step(act::RIGHT);
        v.push_back(m(2));
    }
    // 1152 within -1536..1536, then the window 2640..4800 with ax 2304, 3456.
    EXPECT_EQ(v, (std::vector<jint>{1152, 3456, 4800, 4800}));
}

TEST_F(HeroGround, StandTurnsOnAPressAgainstItsFacing) {
    standOnFloor(200);
    enter(HeroState::STAND);
    actionMask() = act::LEFT | act::LEFT_DOWN;
    tick();
    EXPECT_EQ(hero->facing, 1);
    EXPECT_EQ(state(), HeroState::STAND);
    tick();
    EXPECT_EQ(state(), HeroState::WALK);
}

TEST_F(HeroGround, IceDecaysToExactlyZero) {
    standOnFloor(12 * 36, kit::HeroFixture::Ice);
    m(2) = 1000;
    enterHeroState28(hero);
    std::vector<jint> v;
    for (int i = 0; i < 5; ++i) {
        tick();
        v.push_back(m(2));
    }
    EXPECT_EQ(v, (std::vector<jint>{760, 520, 280, 0, 0}));
    EXPECT_EQ(ca().heroIceMode, 1);
}

TEST_F(HeroGround, RollUnderALowCeilingKeepsGoingAndEndsCrouched) {
    // Under the ceiling of row 7: the standing height meets it.
    standOnFloor(12 * 36, kit::HeroFixture::LowCeiling);
    var(0) = 4320;
    enter(HeroState::ROLL);
    EXPECT_EQ(m(2), 4320);
    m(0) = 500;
    tick();
    EXPECT_EQ(m(0), 0);
    EXPECT_EQ(state(), HeroState::ROLL);
    m(2) = 900;
    tick();  // ax 0 now: the no-slope push and the stop test
    EXPECT_EQ(state(), HeroState::CROUCH);
}

TEST_F(HeroGround, ActionKeyWithNothingToActOnIsConsumed) {
    standOnFloor(200);
    enter(HeroState::STAND);
    actionMask() = act::ACTION;
    EXPECT_EQ(tryHeroAction(hero), 1);
    EXPECT_EQ(state(), HeroState::STAND);
    actionMask() = 0;
    EXPECT_EQ(tryHeroAction(hero), 0);
}

// A held item (grab mode 3) is handed a throw ahead: kind 1, the facing's
// direction, four wind-up steps; its behaviour takes it in AI state 24.
TEST_F(HeroGround, CarriedThrowHandsTheThrowFields) {
    standOnFloor(200);
    enter(HeroState::STAND);
    cActor* box = hold(5, 3);
    ASSERT_NE(box, nullptr);
    hero->facing = 1;
    actionMask() = act::ACTION;
    EXPECT_EQ(tryHeroAction(hero), 1);
    EXPECT_EQ(ca().throwA, 1) << "kind";
    EXPECT_EQ(ca().throwB, -1) << "direction";
    EXPECT_EQ(box->counterLimit, 4) << "wind-up steps";
    EXPECT_EQ(box->aiState, 24);
    EXPECT_EQ(state(), HeroState::PLAY_ACTION);
    EXPECT_EQ(ca().actionAnim, 30);
    EXPECT_EQ(ca().grabMode, 10);
}

TEST_F(HeroGround, CrouchAndStandUp) {
    standOnFloor(200);
    enter(HeroState::STAND);
    actionMask() = act::CROUCH;
    tick();
    EXPECT_EQ(state(), HeroState::PLAY_ACTION);
    EXPECT_EQ(ca().actionAnim, 11);
    EXPECT_EQ(boxH(), 50);
    finishAnim(hero);
    tick();
    EXPECT_EQ(state(), HeroState::CROUCH);
    actionMask() = act::STAND_UP;
    cg().keysHeld = act::STAND_UP;
    tick();
    EXPECT_EQ(ca().actionAnim, 14);
    EXPECT_EQ(boxH(), 85);
    EXPECT_EQ(cg().keysHeld, 0) << "the keys were reset";
}

}  // namespace
}  // namespace herotest
