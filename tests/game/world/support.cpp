// Fixture of the world tests.
#include "tests/game/world/support.h"

#include "game/actor/actor.h"

#include "display/lcdui/lcdui.h"
#include "game/actor/defaults.h"
#include "game/actor/hero.h"
#include "game/actor/tables.h"
#include "game/sprite/statics.h"
#include "game/world/camera.h"
#include "game/world/regions.h"
#include "game/world/scripts.h"
#include "game/world/streaming.h"
#include "game/world/world.h"
#include "runtime/resource.h"
#include "tools/kit/actortables.h"
#include "tools/kit/demo.h"

namespace worldtest {
namespace {

// Holds the statics contributions of the running application; startApplication refills it and
// hands its address to the config, so it has to stay unchanged until the application is closed.
std::vector<const StaticsContribution*> g_statics;

// Used as the config's loadConstants hook: builds a String array sized to the demo string pool and
// converts each UTF-16 entry in order, so pool index i lands in array slot i.
void loadPool(StaticClass& statics) {
    const kit::StringPool pool = kit::demoStringPool();
    ObjectArray* array = newObjectArray(cid::String, static_cast<jint>(pool.size()));
    statics.m_stringPool = array;
    for (size_t i = 0; i < pool.size(); ++i) {
        String* s = String::fromUtf16(pool[i]);
        statics.m_stringPool->data()[i] = s;
    }
}

// Encodes the demo actor tables once, with rows 1 and 6 overridden, and returns the same cached
// bytes on every later call; the resource reader in startApplication serves them.
const kit::Bytes& tables() {
    static const kit::Bytes bytes = [] {
        kit::ActorTables t = kit::demoActorTables();
        // Subtype 1: kind 10, margins 200 / 240, drawn and active by default.
        t.rows[1].values = {200, 240, -1, -145, -1, 10, 32, 32, 0xA0, 10, -1, 10};
        // Subtype 6: the tests' plain actor, type 0 with a 32 x 32 box on
        // layer 10 and no sprite, whatever the demo makes of that template.
        t.rows[6].values = {400, 240, -1, 18, 0, 0, 32, 32, 0, 10, -1, 10};
        return kit::encodeActorTables(t);
    }();
    return bytes;
}

// Copies the unsigned cells into a new ShortArray; values above 32767 wrap, so 0xFFFF reads back
// as -1.
ShortArray* shorts(const std::vector<uint16_t>& v) {
    ShortArray* a = newShortArray(static_cast<jint>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) a->data()[i] = static_cast<jshort>(v[i]);
    return a;
}

}  // namespace

// Byte-for-byte copy into a new ByteArray; bytes above 127 read back negative, e.g. 200 becomes
// -56.
ByteArray* javaBytes(const kit::Bytes& bytes) {
    ByteArray* a = newByteArray(static_cast<jint>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) a->data()[i] = static_cast<jbyte>(bytes[i]);
    return a;
}

// Slots count from 1, so slot 0 of the sprite list stays empty. Each group's IntArray is made on
// first use with room for 64 ids, and the index holds 32 groups; group and id are not
// range-checked. For example, entries (id 3, group 2) then (id 5, group 2) share one group array
// holding 1 at index 3 and 2 at index 5.
void installSprites(const std::vector<SpriteEntry>& entries) {
    // Group entries hold the slot in cGame's sprite list.
    ObjectArray* index = newObjectArray(cid::IntArray, 32);
    game::cg().spriteIndex = index;
    ObjectArray* sprites = newObjectArray(cid::Object, 1 + static_cast<jint>(entries.size()));
    game::cg().sprites = sprites;
    jint slot = 1;
    for (const SpriteEntry& e : entries) {
        if (!game::cg().spriteIndex->data()[e.group]) {
            IntArray* group = newIntArray(64);
            ObjectArray::set(game::cg().spriteIndex, e.group, group);
        }
        static_cast<IntArray*>(game::cg().spriteIndex->data()[e.group])->data()[e.id] = slot;
        ObjectArray::set(game::cg().sprites, slot++, spritetest::loadSprite(e.model));
    }
}

void startApplication(StaticsAppender extraStatics) {
    // Only the actor tables resource is answered; any other name returns false.
    rt::setResourceReader([](const char* name, std::vector<uint8_t>& bytes) {
        if (std::string(name) != game::kActorTablesResource) return false;
        bytes = tables();
        return true;
    });
    // Cleared so contributions from an earlier start do not pile up; the order is lcdui, sprite,
    // game, then any extras.
    g_statics.clear();
    g_statics.push_back(lcdui::staticsContribution());
    sprite::appendSpriteStatics(g_statics);
    game::appendGameStatics(g_statics);
    if (extraStatics) extraStatics(g_statics);
    Application::Config config;
    // 16 MiB object heap and 32 MiB data heap.
    config.objectHeapSize = 16 << 20;
    config.dataHeapSize = 32 << 20;
    config.statics = &g_statics;
    config.loadConstants = &loadPool;
    Application::init(config);
    // The world is installed only after Application::init, and the actor pool and camera are set
    // up after it.
    game::world::installWorld();
    // These tests run the hero's routines by hand after each actor update.
    game::setHeroUpdateRoutine(nullptr);
    game::createActorPool();
    game::cg().difficulty = 1;
    game::world::resetCamera();
}

// Undoes startApplication: world first, then the sprite host, then the application (only if one
// exists), and the resource reader last.
void closeApplication() {
    game::world::uninstallWorld();
    sprite::setSpriteHost(nullptr);
    if (Application::instance()) Application::instance()->close();
    rt::setResourceReader(nullptr);
}

void loadLevel(const std::string& description) {
    kit::LevelModel m = kit::parseLevelDescription(description);
    game::removeAllActors(true);
    game::cGameStatics& g = game::cg();
    // The map size restarts at zero and grows to the widest and tallest present layer at 36 pixels
    // per cell; layers 10 and 20 cells wide give 720.
    g.mapPixelWidth = g.mapPixelHeight = 0;
    for (jint l = 0; l < 5; ++l) {
        const auto& layer = m.layers[static_cast<size_t>(l)];
        ShortArray* size = static_cast<ShortArray*>(game::cg().layerSizes->data()[l]);
        // An absent layer gets a null map and a 0 x 0 size, so nothing from the previous level
        // survives in that slot.
        if (!layer) {
            game::cg().layerMaps->data()[l] = nullptr;
            size->data()[0] = size->data()[1] = 0;
            continue;
        }
        ShortArray* cells = shorts(layer->cells);
        ObjectArray::set(game::cg().layerMaps, l, cells);
        size = static_cast<ShortArray*>(game::cg().layerSizes->data()[l]);
        size->data()[0] = static_cast<jshort>(layer->width);
        size->data()[1] = static_cast<jshort>(layer->height);
        game::cg().mapPixelWidth = std::max(game::cg().mapPixelWidth, layer->width * 36);
        game::cg().mapPixelHeight = std::max(game::cg().mapPixelHeight, layer->height * 36);
        // Layer 4 doubles as the collision map and shares the same cells array with layerMaps.
        if (l == 4) {
            game::cg().collisionMap = cells;
            game::cg().collisionWidth = layer->width;
            game::cg().collisionHeight = layer->height;
        }
    }
    game::cg().levelObjectData = javaBytes(kit::encodeLevelObjects(m.objects));
    game::world::setupLevelMap();
    // Scripts are loaded with null when the description has none, while the region loader is
    // skipped entirely.
    game::world::loadLevelRecords(m.scripts ? javaBytes(kit::encodeLevelScripts(*m.scripts)) : nullptr);
    if (m.regions) game::world::loadMapRegions(javaBytes(kit::encodeMapRegions(*m.regions)));
    game::world::resetCamera();
}

cActor* spawnRecord(const std::vector<int16_t>& record) {
    ShortArray* r = newShortArray(static_cast<jint>(record.size()));
    for (size_t i = 0; i < record.size(); ++i) r->data()[i] = record[i];
    // EXPECT_NE records a failure without stopping the test, so callers still have to handle
    // nullptr.
    cActor* a = game::spawnActor(r, r->length(), 0);
    EXPECT_NE(a, nullptr);
    return a;
}

cActor* makeHero(jint x, jint y) {
    cActor* h = spawnRecord(kit::levelActorRecord(0, 1, x, y, 0, 0xA0, {-1, -1, -1, -1, -1}));
    if (!h) return nullptr;
    game::cg().hero = h;
    if (!h->motion) h->allocMotionState();
    h->physicsFlags = 0x1000000 | 1;
    // The box runs from x-17 to x+17 and from y-85 to y, putting (x, y) at the bottom centre.
    cActor::setBox(h->box, x - 17, y - 85, x + 17, y);
    // Motion state and saved box are allocated only when the spawn left them missing.
    if (!h->savedBox) h->savedBox = newShortArray(4);
    return h;
}

}  // namespace worldtest
