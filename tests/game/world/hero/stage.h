// Fixture of the hero's state tests: the real game library with a kit-made
// level (one of the hero fixture maps), a hero actor made from a level
// record, and the real state machine, framework, map and statics. A test
// puts the hero in a state and steps the state's UPDATE (tick), the hero's
// behaviour routine (updateHero) or one whole actor update (step); it reads
// the real fields back. Sounds are seen through the game's own record of
// the sound ids it has played.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "game/actor/actor.h"
#include "game/data/statics.h"
#include "game/world/hero/machine.h"
#include "game/world/hero/state.h"
#include "tests/game/world/support.h"
#include "tools/kit/hero_fixtures.h"
#include "tools/kit/sprite.h"

namespace herotest {

using jint = int32_t;

class HeroStage : public worldtest::WorldTest {
protected:
    void SetUp() override;
    // The hero's sprite (the kit's by default; the hero, once made, takes
    // it) and the effect sprites 8, 10 and 11 of group 18.
    void installSprites(const kit::SpriteModel& heroModel);

    // Loads the fixture map and makes the hero standing at (x, y) (feet),
    // its state number 0 but no state entered; health 3. A second start in
    // one test begins from a fresh application (statics as at start-up).
    cActor* start(kit::HeroFixture map = kit::HeroFixture::Flat, jint x = 200, jint y = 360);

    // The hero's motion entry (ax 0, ay 1, vx 2, vy 3, fine x 4, fine y 5,
    // limits 6-9).
    jint& m(jint i) { return hero->motion->data()[i]; }
    static jint& m(cActor* a, jint i) { return a->motion->data()[i]; }
    jint& var(jint i) { return game::ca().heroStateVars->data()[i]; }
    void setVars(std::initializer_list<jint> v);
    jint& state() { return game::ca().heroState; }
    jint& ticks() { return game::ca().heroStateTicks; }
    jint& actionMask() { return game::ca().heroActionMask; }
    jint& collision() { return game::ca().collisionResult; }
    jint boxW() const { return hero->box->data()[2] - hero->box->data()[0]; }
    jint boxH() const { return hero->box->data()[3] - hero->box->data()[1]; }
    // The level's jump curve.
    void setCurve(std::initializer_list<jint> values);

    void enter(jint s) { game::hero::setHeroState(hero, s); }
    // The current state's UPDATE, ticks counted.
    void tick() { game::hero::tickHeroState(hero); }
    // One actor update of the hero (acceleration, physics, move) with this
    // step's input bits, then its state's UPDATE.
    void step(jint mask);
    // The hero's behaviour routine once.
    void behave() { game::hero::updateHero(hero); }
    // One pass of the actor's current animation has played.
    static void finishAnim(cActor* a);
    // The actor at (x, y) (feet) from a level record of the subtype, with
    // motion state.
    cActor* spawn(jint subtype, jint x, jint y);
    // An actor of the subtype 40 px ahead of the hero, held in the grab
    // mode (1 struck, 2 opened, 3 carried, 7 pushed, 10 none).
    cActor* hold(jint subtype, jint mode);
    // An actor's params and parts, made anew.
    static void setParams(cActor* a, std::initializer_list<jint> values);
    static void setParts(cActor* a, std::initializer_list<jint> values);
    // Fills the actor pool with level actors: the next spawn finds no slot.
    // Answers how many it made.
    int fillPool();
    // A cell of the collision map (class in the low bits).
    void setCell(jint col, jint row, jint cls);

    // Played since the last forgetSounds.
    bool played(jint sound) const;
    void forgetSounds();

    cActor* hero = nullptr;

private:
    kit::SpriteModel heroModel_;
};

// Suites whose tests live in more than one file.
class HeroVehicle : public HeroStage {};

// The class of a cell as the hero's probes read it.
jint cellClass(jint col, jint row);

}  // namespace herotest
