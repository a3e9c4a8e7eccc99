// The actor object: initialisers, the animation step, accessors, cActor's
// static fields and class initialiser, and the run-time unique ids.
#include "game/actor/actor.h"
#include "game/actor/contact.h"
#include "game/actor/levels.h"
#include "game/actor/tables.h"
#include "game/behaviour/routines.h"
#include "game/data/routines.h"
#include "game/data/statics.h"
#include "game/flow/gmath.h"
#include "game/flow/sound.h"
#include "game/flow/variables.h"
#include "game/sprite/sprite.h"
#include "game/world/body.h"
#include "runtime/log.h"
#include "runtime/statics.h"

#include <algorithm>

using namespace game;


namespace {


// Builds a new int array of the list's length and copies the values in order; the initialiser uses
// it for its constant tables.
IntArray* ints(std::initializer_list<jint> v) {
    IntArray* a = newIntArray(static_cast<jint>(v.size()));
    std::copy(v.begin(), v.end(), a->data());
    return a;
}

// One log line per subtype for reads and writes past an actor's arrays.
void logOutOfRangeOnce(jint subtype, const char* what, jint i) {
    // Without a marks array, or for a subtype with no row, nothing is remembered and every call
    // logs again; otherwise only the first bad index of each subtype row is logged.
    BoolArray* marks = cg().subtypeLogged;
    jint row = subtypeRow(subtype);
    if (marks && row >= 0) {
        if (marks->data()[row]) return;
        marks->data()[row] = 1;
    }
    logPrintf("Actor subtype %d: %s index %d out of range", subtype, what, i);
}

constexpr jint kSparkCount = 5;
constexpr jint kType2QueueLength = 8;

// Sets the scalar defaults first, then allocates every scratch array and table, and loads the
// actor tables last. The turn step comes from the angle constant: with 4096 angle steps it is
// 12288 / 360 = 34 and its quarter is 8, both truncated.
void cActor_clinit() {
    cActorStatics& s = ca();
    // One below the run-time range, so the first nextUniqueId returns 10000.
    s.idCounter = 9999;
    s.heroState = -1;
    s.heroInputMode = -1;
    s.levelMark = -1;
    s.grabMode = 10;
    s.hurtMark = -1;
    s.farX = s.farY = -1000000;
    s.orbitScale = 19;
    s.turnStep = 3 * cg().angleSteps / 360;
    s.turnStepQuarter = s.turnStep / 4;
    s.behaviourMark = -1;
    s.speedParam = 287232;
    s.heroFlagA = 1;
    s.heroParam = 3;
    s.heroScriptMark = -1;
    // The run speed factor starts at 1.0; counters that mean "idle" at -1.
    s.runSpeedFactor = 256;
    s.struckBlockId = -1;
    s.powerRunTimer = -1;
    s.floatTimer = -1;
    s.carryTicks = -1;
    s.lastStrikeStep = -1;
    s.orbitFlightTicks = -1;
    // Each array goes into its field at once: the field is a root.
    ca().boxA = newShortArray(4);
    ca().boxB = newShortArray(4);
    ca().boxC = newShortArray(4);
    ca().heroStateVars = newIntArray(9);
    ca().spareBox = newShortArray(4);
    ca().physicsA = newIntArray(4);
    ca().physicsB = newIntArray(4);
    ca().physicsBox = newShortArray(4);
    ca().effectPool = newObjectArray(cid::cActor, 64);
    ca().frameRect = newIntArray(4);
    ca().partRectsA = newIntArray(128);
    ca().partRectsB = newIntArray(128);
    ca().partBoxA = newShortArray(4);
    ca().partBoxB = newShortArray(4);
    // As with the other fill calls, the number after the array is the count of values that follow,
    // here 1, 1, 0, 0.
    ca().flagQuad = ShortArray::fill(newShortArray(4), 4, 1, 1, 0, 0);
    // Three rows of five ints, each allocated and stored into the table straight away.
    ca().heroHistory = newObjectArray(cid::IntArray, 3);
    for (jint i = 0; i < 3; ++i) {
        IntArray* e = newIntArray(5);
        ca().heroHistory->data()[i] = e;
    }
    ca().itemCounts = newIntArray(5);
    ca().segmentScratch = newIntArray(9);
    ca().screenBoxScratch = newShortArray(4);
    ca().segments = newObjectArray(cid::IntArray, 3);
    for (jint i = 0; i < 3; ++i) {
        IntArray* e = newIntArray(9);
        ca().segments->data()[i] = e;
    }
    // The row tables match the level tables' row widths: 128 shorts hold 32 four-short rectangles,
    // 576 shorts hold 64 nine-short items and 1280 ints hold 256 five-int links.
    ca().rectIds = newIntArray(64);
    ca().rects = newShortArray(128);
    ca().rectRow = newShortArray(4);
    ca().items = newShortArray(576);
    ca().itemIds = newIntArray(64);
    ca().linkIds = newIntArray(256);
    ca().links = newIntArray(1280);
    ca().linkRow = newIntArray(5);
    ca().trackA = newIntArray(5);
    ca().trackB = newIntArray(5);
    ca().trackC = newIntArray(5);
    // Twenty-three entries, indexed from 0.
    ca().heroStateAnims = ints({0, 2, 10, 6, 12, 5, 2, 19, 15, 82, 9, 16, -1, 22, -1, 37, 36, 2, 55, -1, 81, 77, 80});
    ca().heroStateEffects = newIntArray(24);
    // Twenty-four entries, all -1 except index 5, which holds 5.
    for (jint i = 0; i < 24; ++i) ca().heroStateEffects->data()[i] = i == 5 ? 5 : -1;
    ca().heroStateFlags = newIntArray(18);
    // Eighteen entries, zero except indices 5 and 8.
    ca().heroStateFlags->data()[5] = 0x202000;
    ca().heroStateFlags->data()[8] = 0x200000;
    // The grab combo's three strikes: animation, effect (-1 none) and the
    // animation tick the hit is dealt on.
    ca().strikeAnims = ints({25, 26, 27});
    ca().strikeEffects = ints({-1, -1, 29});
    ca().strikeHitFrames = ints({2, 2, 1});
    ca().offsetPairsA = ints({-11, -85, -39, -74, -41, -63, -41, -63, -8, -80, 27, -75, 33, -18});
    ca().launchLimits = ints({35, -22, 35, -22, 3, -52, 3, -52, 36, -36, 36, -36});
    ca().effectOffsets = ints({-10, -2, -2});
    // The jump curve (vy per step, scaled by the jump power >> 8): twelve
    // steps slowing evenly, so that a held jump (power 480) rises about
    // three cells (108 px); a tapped one (256) is cut short by the air control.
    ca().jumpCurve = ints({-2835, -2599, -2363, -2126, -1890, -1654, -1418, -1181, -945, -709, -473, -236});
    // The behaviours' scratch boxes and small tables exist from start-up,
    // so routines index them without a null test.
    ca().scratchBox = newShortArray(4);
    ca().scratchBox2 = newShortArray(4);
    ca().sparkTimers = newIntArray(kSparkCount);
    ca().sparkParts = newIntArray(kSparkCount);
    ca().sparkAngles = newIntArray(kSparkCount);
    ca().type2Queue = newIntArray(kType2QueueLength);
    // Framework stores.
    cg().subtypeLogged = newBoolArray(276);
    // Runs last, after every array it might index already exists.
    loadActorTablesResource();
}

}  // namespace

// cActor runs eighth of the game's initialisers (after cGame, whose angle
// constant it uses).
StaticsContribution game::g_cActorStatics = game::contribution<cActorStatics>("cActor", kClinitActor, &cActor_clinit);

// Adds the contribution only if it is not already registered, so repeated calls leave one entry.
void game::registerActorStatics() {
    const auto& r = StaticClass::registered();
    if (std::find(r.begin(), r.end(), &g_cActorStatics) == r.end()) StaticClass::contribute(&g_cActorStatics);
}

jint game::nextUniqueId() {
    // Run-time ids stay in 10000..32767: past 32767 they start again at
    // 10000 rather than running into the level objects' ids.
    jint next = ca().idCounter + 1;
    // Worked: a counter at 32767 gives 32768, which is past the top, so 10000 is returned; a
    // counter below 9999 (say negative) also restarts at 10000. The stored value is at most 32767
    // and fits the short.
    if (next > 32767 || next < 10000) next = 10000;
    ca().idCounter = static_cast<jshort>(next);
    return next;
}

// --- construction -------------------------------------------------------------

cActor::cActor() : Object(cid::cActor) { initFields(); }

// Nulls the pool slot and all fifteen reference fields, then registers their offsets; a new
// object-reference field belongs both in the nulling and in this list.
void cActor::resetFields() {
    // newObject zero-fills; the reference fields are registered once per class.
    poolSlot = 0;
    box = attackBox = savedBox = params = nullptr;
    motion = parts = respawnRecord = bobTable = stageReturns = stageFastThrows = nullptr;
    linked = tileBlock = nullptr;
    carried = child = nullptr;
    sprite = nullptr;
    StaticClass::setRefFieldOffsets(this, {&box, &attackBox, &motion, &params, &parts, &linked, &carried,
                                           &respawnRecord, &savedBox, &sprite, &child, &tileBlock, &bobTable,
                                           &stageReturns, &stageFastThrows});
}

// Allocates box and savedBox; bobTable is sixteen offsets that rise from 0 to 20, fall to -20 and
// climb back toward 0.
void cActor::setInitialValues() {
    viewRating = 3;
    box = newShortArray(4);
    contactFlags = 1;
    savedBox = newShortArray(4);
    palette = -1;
    anim = -1;
    nextAnim = -1;
    fade = 255;
    scriptHold = 0;
    scriptValue = 0;
    work232 = 1;
    aux280 = 1;
    bobTable = IntArray::fill(newIntArray(16), 16, 0, 5, 10, 15, 20, 15, 10, 5, 0, -5, -10, -15, -20, -15, -10, -5);
    bobStep = 2;
    tune340 = 10;
    tune344 = 14;
    tune348 = 0;
    tune352 = 5;
    tune356 = 24;
    tune360 = 264;
    stageReturns = IntArray::fill(newIntArray(3), 3, 3, 4, 5);
    stageFastThrows = IntArray::fill(newIntArray(3), 3, 2, 4, 0);
}

// resetFields must come first so the reference fields are nulled and registered before
// setInitialValues allocates into them.
void cActor::initFields() {
    resetFields();
    setInitialValues();
    scale = 100;
    angle = 0;
}

// The actor is allocated zero-filled and then filled from the record at offset in the level table.
cActor* cActor::makeFromRecord(ShortArray* table, jint length, jint offset) {
    cActor* a = newObject<cActor>();
    game::behaviour::initFromLevelData(a, table, length, offset);
    return a;
}

// The child is released before the other fields are cleared. The box array is kept and zeroed
// rather than replaced. Type, subtype, scale, angle and savedBox are not touched here.
void cActor::resetForReuse() {
    releaseChild();
    viewRating = 3;
    respawnRecord = nullptr;
    linkIndex = physicsFlags = posX = posY = 0;
    if (box)
        for (jint i = 0; i < 4 && i < box->length(); ++i) box->data()[i] = 0;
    attackBox = nullptr;
    motion = nullptr;
    flags = 0;
    params = nullptr;
    parts = nullptr;
    linked = nullptr;
    timer = counter = 0;
    carried = nullptr;
    contactFlags = aux116 = aiState = nextState = recordIndex = 0;
    palette = -1;
    anim = -1;
    frame = frameTick = animTicks = paintFlags = nextAnim = animPasses = 0;
    fade = 255;
    auxFlag4 = 1;
    sprite = nullptr;
}

// --- slots ------------------------------------------------------------------

void cActor::release() {
    // Only a type-4 actor saves its tracked cells on release.
    releaseChild();
    sprite = nullptr;
    if (type == 4) game::behaviour::saveTrackedCells(this);
}

void cActor::freezeForScript() { game::behaviour::freezeForScript(this); }

// --- animation ----------------------------------------------------------------

jint cActor::setAnim(jint a) {
    // Asking for the running animation returns 0 and changes nothing, nextAnim included. A real
    // switch clears flag 0x40 (which makes updateAnimation skip the actor), turns table steps off,
    // drops any queued follow-up and returns 1.
    if (a == anim) return 0;
    paintFlags &= ~32;
    flags &= ~0x40;
    stepsByTable = 0;
    anim = a;
    nextAnim = -1;
    frame = frameTick = animTicks = animPasses = 0;
    return 1;
}

// nextAnim is set even when the animation is already running, so a follow-up can be queued without
// a restart; stepsByTable changes only on a real switch.
jint cActor::setAnimThen(jint a, jint next, jboolean steps) {
    nextAnim = next;
    if (a == anim) return 0;
    paintFlags &= ~32;
    flags &= ~0x40;
    anim = a;
    frame = frameTick = animTicks = animPasses = 0;
    stepsByTable = steps != 0;
    return 1;
}

void cActor::resetAnim() {
    paintFlags &= ~32;
    flags &= ~0x40;
    anim = nextAnim = -1;
    frame = frameTick = animTicks = animPasses = 0;
}

void cActor::clearSprite() {
    sprite = nullptr;
    anim = -1;
}

// True right after a wrap: at least one full pass with frame and frameTick both 0. One tick into
// the next pass it is false again.
bool cActor::isAnimDone() const { return animPasses > 0 && frame == 0 && frameTick == 0; }
// Animation 3 gives 8; a negative animation or one of 32 or above gives 0.
jint cActor::getAnimBit() const { return anim >= 0 && anim < 32 ? 1 << anim : 0; }
jint cActor::getChildAnim() const { return child ? child->anim : -1; }
bool cActor::isOnLastFrame() const { return sprite && anim >= 0 && frame >= sprite->getAFrameCount(anim) - 1; }
void cActor::setStepTable(ShortArray* table) { ca().stepTable = table; }

void cActor::updateAnimation() {
    // Flag 0x40, set by deactivateQuick and cleared by setAnim, freezes the animation, as do a
    // missing sprite and subtypes 83 and 84.
    if ((flags & 0x40) || !sprite || subtype == 83 || subtype == 84) return;
    // An animation the sprite does not have can never run: it counts as one
    // finished pass, so whoever waits for its end is not held for good.
    if (anim >= 0 && sprite->getAFrameCount(anim) <= 0) {
        if (animPasses == 0) {
            animPasses = 1;
            frame = frameTick = animTicks = 0;
        }
        return;
    }
    jint duration = sprite->getAFrameTime(anim, frame);
    // A frame time of 0 holds that frame indefinitely, and no ticks are counted.
    if (duration == 0) return;
    ++frameTick;
    ++animTicks;
    if (frameTick < duration) return;
    frameTick = 0;
    ++frame;
    // Worked: frame times 2 and 3 in a two-frame animation move to frame 1 after 2 ticks and to
    // frame 2 after 3 more; 2 reaches the count, so the queued animation starts or the animation
    // wraps to frame 0 with one more pass.
    if (frame >= sprite->getAFrameCount(anim)) {
        if (nextAnim >= 0 && nextAnim != anim) {
            setAnim(nextAnim);
        } else {
            frame = 0;
            animTicks = 0;
            ++animPasses;
            nextAnim = -1;
        }
    }
    ShortArray* steps = ca().stepTable;
    // The step pair is read at the tick count just advanced. A wrap resets animTicks to 0, so pair
    // 0 is used; a switch through setAnim turns table steps off, so no step is taken that tick.
    if (stepsByTable && steps && 2 * animTicks + 1 < steps->length() && 2 * animTicks + 1 >= 0) {
        jint dx = steps->data()[2 * animTicks];
        jint dy = steps->data()[2 * animTicks + 1];
        // The step turns round when the hero's facing differs from the
        // subtype's mirror group.
        cActor* hero = cg().hero;
        if (hero && (hero->facing != 0) != isSubtypeInHitGroupExt(this)) dx = -dx;
        // The table holds whole pixels; the shift by 8 gives the 1/256 units that allocMotionState
        // uses for positions.
        moveBy(this, java::ishl(dx, 8), java::ishl(dy, 8));
    }
}

// --- accessors ----------------------------------------------------------------

void cActor::deactivateQuick() {
    // Sets 0x1000 and 0x40, and 0x40 stops updateAnimation.
    flags |= 0x1040;
    scale = 100;
    angle = 0;
}

// Without replace the top byte is kept: aiState 0x05000003 with s = 7 becomes 0x05000007.
void cActor::setAiState(jint s, bool replace) { aiState = replace ? s : (aiState & 0xFF000000) | (s & 0xFFFFFF); }
void cActor::setRecordIndex(jint tag, jint index) {
    // The tag's top byte over the index's low 24 bits: tag 0x02000000 with index 0x01234567 gives
    // 0x02234567.
    recordIndex = static_cast<jint>((static_cast<uint32_t>(tag) & 0xFF000000u) | (static_cast<uint32_t>(index) & 0xFFFFFFu));
}
void cActor::setAiState5For(jint t) {
    // A zero or negative time leaves state and timer as they were.
    if (t > 0) {
        aiState = 5;
        timer = t;
    }
}
void cActor::setAiState42If2(jint t) {
    if (aiState == 2) {
        aiState = 42;
        timer = t;
    }
}
// Works with updateStateTimer in the level code, which counts the timer down each step: with t = 3
// the state becomes p on the third step.
void cActor::setTimedState8(jint t, jint p) {
    aiState = 8;
    timer = t;
    nextState = p;
}
void cActor::setFacingRaw(jint f) {
    // Any nonzero value counts as facing 1; paint bit 0 mirrors the facing.
    facing = f != 0;
    paintFlags = (paintFlags & ~1) | facing;
}
void cActor::startFlyAway(jint ax, jint t) {
    // allocMotionState is called only when there is no motion state yet; it also seeds the
    // fixed-point position from posX and posY.
    if (!motion) allocMotionState();
    motion->data()[0] = java::ishl(ax, 8);
    // The limits of ±25600 are ±100 pixels in 1/256 units.
    setVelocityLimitsX(-25600, 25600);
    timer = t;
    aiState = 31;
    anchorX = posX;
}
// Returns 1 if any of the bits in m were set and clears them in either case, so a second call with
// the same mask returns 0.
jint cActor::takeHitBits(jint m) {
    jint r = (contactFlags & m) != 0;
    contactFlags &= ~m;
    return r;
}
void cActor::clearRider() {
    if (!carried) return;
    // The hero's flag 0x10000000 is cleared only when something was actually carried.
    carried = nullptr;
    if (cg().hero) cg().hero->flags &= ~0x10000000;
}

namespace {

// Index of parameter i of subtype in the table, or -1 (logged once per
// subtype) when there is no table, no row or i lies outside the row.
jint paramIndex(jint subtype, jint i) {
    IntArray* table = ca().subtypeParams;
    IntArray* starts = ca().subtypeParamStart;
    jint row = subtypeRow(subtype);
    if (table && starts && row >= 0) {
        jint start = starts->data()[row];
        // A row spans from its start to the next row's start, or to the table's end for the last
        // row. With starts {0, 5, 9}, row 1 and i = 3 give index 8; i = 4 gives 9, which is not
        // below 9, so -1.
        jint end = row + 1 < starts->length() ? starts->data()[row + 1] : table->length();
        if (i >= 0 && start + i < end) return start + i;
    }
    logOutOfRangeOnce(subtype, "subtype parameter", i);
    return -1;
}

}  // namespace

jint cActor::getSubtypeParam(jint subtype, jint i) {
    jint k = paramIndex(subtype, i);
    // A failed lookup returns 0, which cannot be told apart from a stored 0.
    return k < 0 ? 0 : ca().subtypeParams->data()[k];
}

void cActor::setTypeParam(jint i, jint v) {
    jint k = paramIndex(subtype, i);
    // Writes into the shared subtype table, so every actor of this subtype sees the new value.
    if (k >= 0) ca().subtypeParams->data()[k] = v;
}

jint cActor::getParam(jint i) {
    if (!params || i < 0 || i >= params->length()) {
        logOutOfRangeOnce(subtype, "parameter", i);
        return 0;
    }
    return params->data()[i];
}

void cActor::setParam(jint i, jint v) {
    if (!params || i < 0 || i >= params->length()) return logOutOfRangeOnce(subtype, "parameter", i);
    // The value is stored as a short and wraps: 40000 is stored as -25536.
    params->data()[i] = java::i2s(v);
}

void cActor::setParams1to4(jint a, jint b, jint c, jint d) {
    setParam(1, a);
    setParam(2, b);
    setParam(3, c);
    setParam(4, d);
}

jint cActor::getPart(jint i) {
    if (!parts || i < 0 || i >= parts->length()) {
        logOutOfRangeOnce(subtype, "part", i);
        return 0;
    }
    return parts->data()[i];
}

void cActor::setPart(jint i, jint v) {
    if (!parts || i < 0 || i >= parts->length()) return logOutOfRangeOnce(subtype, "part", i);
    parts->data()[i] = v;
}

void cActor::setRespawnInfo(jint x, jint y, jint p) {
    // An existing record is reused. Slot 0 starts at -1, which updateRespawn ignores until a
    // countdown is set.
    if (!respawnRecord) respawnRecord = newIntArray(7);
    jint* r = respawnRecord->data();
    r[0] = -1;
    r[1] = x;
    r[2] = y;
    r[3] = p;
    r[4] = type;
    r[5] = facing ? 1 : 0;
    r[6] = scale;
}

void cActor::setRespawnCountdown(jint v) {
    // With v = 1 the next updateRespawn brings it to 0 and respawns, unless the camera is still
    // near the respawn point.
    if (respawnRecord) respawnRecord->data()[0] = v;
}

void cActor::setBoxFromRect(IntArray* r) {
    const jint* v = r->data();
    // The rectangle is in 1/256 units relative to the position; the shift floors, so -2560 becomes
    // -10 and -100 becomes -1.
    setBox(box, posX + (v[0] >> 8), posY + (v[1] >> 8), posX + (v[2] >> 8), posY + (v[3] >> 8));
}

void cActor::getBounds(ShortArray* out) const { copyBox(box, out); }
void cActor::copyBox(ShortArray* src, ShortArray* dst) {
    if (!src || !dst) return rt::logNullPointer();
    for (jint i = 0; i < 4; ++i) dst->data()[i] = src->data()[i];
}

void cActor::setBoxAround() {
    // An 80 by 10 box centred on posX, from 5 pixels above posY to 5 below.
    jint l = posX - 40, t = posY - 5;
    setBox(box, l, t, l + 80, t + 10);
}

void cActor::boundsOfRecords(ShortArray* out, ObjectArray* recs, jint n) {
    jint l = java::kIntMax, t = java::kIntMax, r = java::kIntMin, b = java::kIntMin;
    if (n == 0) r = static_cast<jint>(0x80000000u);
    // Null entries are skipped; with no record counted, the output box holds the int extremes the
    // loop started from.
    for (jint i = 0; i < n && recs && i < recs->length(); ++i) {
        auto* rec = static_cast<IntArray*>(recs->data()[i]);
        if (!rec) continue;
        l = std::min(l, rec->data()[0]);
        t = std::min(t, rec->data()[1]);
        r = std::max(r, rec->data()[2]);
        b = std::max(b, rec->data()[3]);
    }
    setBox(out, l, t, r, b);
}

bool cActor::prevBoxIntersects(ShortArray* r) {
    // The current box is copied into savedBox before the test. Unlike rectsIntersect, the
    // comparisons are strict, so boxes that only touch do not intersect.
    copyBox(box, savedBox);
    const jshort* a = savedBox->data();
    const jshort* o = r->data();
    return a[0] < o[2] && a[2] > o[0] && a[1] < o[3] && a[3] > o[1];
}

jint cActor::getTileRow(jint mode) const {
    const jshort* b = box->data();
    jint y;
    switch (mode) {
    case game::TileRow::HEAD: y = b[1] - 18; break;
    case game::TileRow::BODY: y = b[1] + (b[3] - b[1]) / 2; break;
    case game::TileRow::FEET: y = b[3]; break;
    case game::TileRow::ABOVE_HEAD: y = b[1] - 54; break;
    case game::TileRow::BELOW_FEET: y = b[3] + 36; break;
    default: y = posY;
    }
    // Rows are 36 pixels high and the division truncates toward zero: a box top of 100 in HEAD
    // mode gives 82 / 36 = row 2, and y = -10 lands in row 0 like y = 10.
    return y / 36;
}

jint cActor::getTileColumn(jint dir) const {
    const jshort* b = box->data();
    jint x = posX;
    // Facing 1 takes the left edge as the front; any other facing takes the right edge.
    if (dir == game::TileColumn::FRONT) x = facing == 1 ? b[0] : b[2];
    else if (dir == game::TileColumn::BACK) x = facing == 1 ? b[2] : b[0];
    return x / 36;
}

jint cActor::getBoxYByMode(jint mode) const {
    const jshort* b = box->data();
    // Mode 0 is the top, mode 1 the middle, and any other mode the bottom.
    return mode == 0 ? b[1] : mode == 1 ? (b[1] + b[3]) / 2 : b[3];
}

bool cActor::isChildFinished() const {
    // No child counts as finished; otherwise the child must have completed a pass with paint bit
    // 0x8000 set and 0x200000 clear.
    return !child || (child->isAnimDone() && (child->paintFlags & 0x8000) && !(child->paintFlags & 0x200000));
}

bool cActor::decrementPartsCounter(jint n) {
    if (!parts) return true;
    // Part 2 is the counter: from 3, n = 2 leaves 1 (false), and a second call leaves -1 (true).
    // With no parts the result is true and nothing changes.
    setPart(2, java::isub(getPart(2), n));
    return getPart(2) <= 0;
}

jint cActor::setAttackBox(jint dx, jint dy, jint w, jint h) {
    if (!attackBox) attackBox = newShortArray(4);
    jint f = flags & 1;
    // Mirrors the box when the facing differs from flag bit 0: dx 10 with w 20 becomes -30, so
    // posX+10..posX+30 turns into posX-30..posX-10.
    if (facing != f) dx = -(dx + w);
    jint l = posX + dx, t = posY + dy - 3;
    setBox(attackBox, l, t, l + w, t + h);
    return f;
}

bool cActor::rectsIntersect(ShortArray* a, ShortArray* b) {
    const jshort* p = a->data();
    const jshort* q = b->data();
    // Inclusive comparisons, so boxes that share an edge intersect.
    return p[0] <= q[2] && p[2] >= q[0] && p[1] <= q[3] && p[3] >= q[1];
}

bool cActor::boxContains(ShortArray* box, jint x, jint y) {
    const jshort* b = box->data();
    return b[0] <= x && x <= b[2] && b[1] <= y && y <= b[3];
}

jint cActor::overlapX(cActor* a, cActor* b) {
    // Positive means overlap: widths 40 and 20 with centres 25 apart give 20 + 10 - 25 = 5.
    return (getWidth(a) >> 1) + (getWidth(b) >> 1) - std::abs(a->posX - b->posX);
}

jint cActor::overlapY(cActor* a, cActor* b) {
    jint d = a->posY - b->posY;
    // With a below b by 10 (posY 100 and 90) and a 30 high, the result is 20. Equal positions give
    // 0, and a above b gives -d minus b's height.
    if (d > 0) return getHeight(a) - d;
    if (d == 0) return 0;
    return -d - getHeight(b);
}

bool cActor::isBelowOverlapping(ShortArray* a, ShortArray* b) {
    const jshort* p = a->data();
    const jshort* q = b->data();
    // a's top must be at or below b's bottom. The larger of the left-edge and right-edge gaps must
    // then be no more than the wider of the two widths.
    if (p[1] < q[3]) return false;
    jint wa = p[2] - p[0], wb = q[2] - q[0];
    jint dist = std::max(std::abs(p[0] - q[0]), std::abs(p[2] - q[2]));
    return dist <= std::max(wa, wb);
}

void cActor::getRecordBox(ShortArray* table, jint offset, ShortArray* out, cActor* actor, jint subtype) {
    jint x, y;
    if (actor) {
        x = actor->posX;
        y = actor->posY;
    } else {
        x = ShortArray::at(table, offset + 2);
        y = ShortArray::at(table, offset + 3);
    }
    jint w = getSubtypeParam(subtype, 13), h = getSubtypeParam(subtype, 12);
    // The box is bottom-centred on the point, with width from parameter 13 and height from 12. x
    // 100, y 200, w 40 and h 60 give 80, 140, 120, 200.
    setBox(out, java::isub(x, w / 2), java::isub(y, h), java::iadd(x, w / 2), y);
}

void cActor::allocMotionState() {
    // An existing motion state is kept, but its positions are re-seeded from posX and posY each
    // time.
    if (!motion) motion = newIntArray(10);
    motion->data()[4] = java::ishl(posX, 8);
    motion->data()[5] = java::ishl(posY, 8);
}

void cActor::setVelocityLimitsX(jint lo, jint hi) {
    // Without a motion state the limits are dropped.
    if (!motion) return;
    motion->data()[6] = lo;
    motion->data()[7] = hi;
}

void cActor::setVelocityLimitsY(jint lo, jint hi) {
    if (!motion) return;
    motion->data()[8] = lo;
    motion->data()[9] = hi;
}


void game::initTrackedLists() {
    // The arrays are allocated once and kept; each call resets only the count and leaves old
    // entries in place.
    if (!ca().trackedIds) ca().trackedIds = newShortArray(64);
    if (!ca().trackedCellMasks) ca().trackedCellMasks = newIntArray(64);
    ca().trackedCount = 0;
}
