// Fixture of the hero's state tests (see stage.h).
#include "tests/game/world/hero/stage.h"

#include "game/actor/pool.h"
#include "game/flow/variables.h"
#include "game/sprite/sprite.h"
#include "game/world/map.h"
#include "tools/kit/hero_sprite.h"

namespace herotest {

// The base fixture is set up first, then sound is switched on and the kit's hero sprite is
// installed. start() repeats the last two steps after a restart.
void HeroStage::SetUp() {
    worldtest::WorldTest::SetUp();
    game::cg().soundOn = 1;
    installSprites(kit::heroSprite());
}

// The model is kept so that a restart in start() reinstalls the same hero sprite. The hero is
// sprite 0 of group 19; the effects are sprites 8, 10 and 11 of group 18.
void HeroStage::installSprites(const kit::SpriteModel& heroModel) {
    heroModel_ = heroModel;
    worldtest::installSprites({{0, 19, heroModel},
                               {8, 18, kit::heroEffectSprite(8)},
                               {10, 18, kit::heroEffectSprite(10)},
                               {11, 18, kit::heroEffectSprite(11)}});
    // Null before start() and during a restart, so only a live hero takes the new sprite.
    if (hero) hero->sprite = game::getSpriteById(0, 19);
}

cActor* HeroStage::start(kit::HeroFixture map, jint x, jint y) {
    if (hero) {
        // A second hero in one test: a fresh application, as for a new test.
        hero = nullptr;
        worldtest::closeApplication();
        worldtest::startApplication();
        game::cg().soundOn = 1;
        installSprites(heroModel_);
    }
    worldtest::loadLevel(kit::heroFixtureLevel(map));
    hero = worldtest::makeHero(x, y);
    hero->sprite = game::getSpriteById(0, 19);
    game::setVariable(3, 3, false);  // health
    // Played sounds are forgotten here, so played() only sees what a test does after start().
    forgetSounds();
    return hero;
}

void HeroStage::setVars(std::initializer_list<jint> v) {
    jint i = 0;
    // Values go into state vars 0, 1, 2 and so on. Later vars keep their values.
    for (jint x : v) var(i++) = x;
}

void HeroStage::setCurve(std::initializer_list<jint> values) {
    // The array has one entry per value. It is stored first and then filled through
    // ca().jumpCurve.
    IntArray* curve = newIntArray(static_cast<jint>(values.size()));
    game::ca().jumpCurve = curve;
    jint i = 0;
    for (jint v : values) game::ca().jumpCurve->data()[i++] = v;
}

void HeroStage::step(jint mask) {
    // The actor update runs before this step's mask is set. The state's UPDATE then reads the new
    // mask, the same order world_trace_test uses.
    hero->update();
    actionMask() = mask;
    tick();
}

void HeroStage::finishAnim(cActor* a) {
    // One pass counted, with the frame, frame tick and animation ticks at 0: state code reads the
    // animation as just finished.
    a->animPasses = 1;
    a->frame = a->frameTick = a->animTicks = 0;
}

cActor* HeroStage::spawn(jint subtype, jint x, jint y) {
    // Ids start at 900 and follow the active actor count.
    cActor* a = worldtest::spawnRecord(kit::levelActorRecord(subtype, 900 + game::cg().activeActorCount, x, y, 0,
                                                            0xA0, {-1, -1, -1, -1, -1}));
    // Motion is allocated only when the record gave none, so m(a, i) can be used on the result.
    if (a && !a->motion) a->allocMotionState();
    return a;
}

cActor* HeroStage::hold(jint subtype, jint mode) {
    cActor* a = spawn(subtype, hero->posX + 40, hero->posY);
    // On failure the test is marked failed, but the null actor is still stored as grabbed.
    EXPECT_NE(a, nullptr) << "subtype " << subtype;
    game::ca().grabbedActor = a;
    game::ca().grabMode = mode;
    return a;
}

namespace {
IntArray* intsOf(std::initializer_list<jint> values) {
    IntArray* a = newIntArray(static_cast<jint>(values.size()));
    jint i = 0;
    for (jint v : values) a->data()[i++] = v;
    return a;
}
}  // namespace

void HeroStage::setParams(cActor* a, std::initializer_list<jint> values) {
    // Each value is cast to jshort, so it keeps only its low 16 bits.
    ShortArray* p = newShortArray(static_cast<jint>(values.size()));
    a->params = p;
    jint i = 0;
    for (jint v : values) a->params->data()[i++] = static_cast<jshort>(v);
}
void HeroStage::setParts(cActor* a, std::initializer_list<jint> values) { a->parts = intsOf(values); }

int HeroStage::fillPool() {
    int made = 0;
    // At most 4096 subtype-5 records, with ids from 2000, all at (20, 20). It stops at the first
    // spawn that fails.
    for (int i = 0; i < 4096; ++i) {
        const std::vector<int16_t> r = kit::levelActorRecord(5, 2000 + i, 20, 20, 0, 0xA0, {-1, -1, -1, -1, -1});
        ShortArray* record = newShortArray(static_cast<jint>(r.size()));
        for (size_t k = 0; k < r.size(); ++k) record->data()[k] = r[k];
        if (!game::spawnActor(record, record->length(), 0)) break;
        ++made;
    }
    return made;
}

void HeroStage::setCell(jint col, jint row, jint cls) {
    // The map is stored row by row, collisionWidth cells per row. For example, cell (3, 10) is at
    // 10 * width + 3.
    game::cg().collisionMap->data()[row * game::cg().collisionWidth + col] = static_cast<jshort>(cls);
}

bool HeroStage::played(jint sound) const {
    ObjectArray* lines = game::cg().soundTraceLines;
    // False while no trace exists, and false for an id outside the trace or an entry never set.
    return lines && sound >= 0 && sound < lines->length() && lines->data()[sound] != nullptr;
}

void HeroStage::forgetSounds() { game::cg().soundTraceLines = nullptr; }

// Layer 1 of the map is the one the hero's probes and the wall check read.
jint cellClass(jint col, jint row) { return game::world::getTile(col, row, 1); }

}  // namespace herotest
