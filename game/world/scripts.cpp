// Level script tables, runner, waits, events and global commands (see
// scripts.h).
#include "game/world/scripts.h"

#include "game/actor/actor.h"
#include "game/actor/hero.h"
#include "game/actor/levels.h"
#include "game/actor/pool.h"
#include "game/data/routines.h"
#include "game/behaviour/blocks.h"
#include "game/behaviour/contact.h"
#include "game/behaviour/damage.h"
#include "game/behaviour/states.h"
#include "game/data/statics.h"
#include "game/flow/screens/dialog.h"
#include "game/flow/screens/firework.h"
#include "game/flow/sound.h"
#include "game/flow/states.h"
#include "game/flow/variables.h"
#include "game/sprite/sprite.h"
#include "game/world/body.h"
#include "game/world/camera.h"
#include "game/world/checkpoint.h"
#include "game/world/hero/machine.h"
#include "game/world/map.h"
#include "game/world/regions.h"
#include "game/world/tables.h"
#include "runtime/log.h"

namespace game::world {

namespace {

// Counts the usable scripts: 0 unless all five tables exist, otherwise the shorter of the id and
// state tables. Every loop and index check over scripts is bounded by this, so after clearScripts
// or a failed load each query sees no scripts at all.
jint scriptsIn() {
    ShortArray* ids = cg().scriptIds;
    ShortArray* st = cg().scriptStates;
    if (!ids || !st || !cg().scriptCommands || !cg().scriptReadOffsets || !cg().scriptTargets) return 0;
    return std::min(ids->length(), st->length());
}

// Each of these three returns script i's entry of one per-script table, or null when that table is
// missing or i is out of range. Callers check the result before using it.
ObjectArray* recordsOf(jint i) {
    ObjectArray* all = cg().scriptCommands;
    return all && all->inBounds(i) ? static_cast<ObjectArray*>(all->data()[i]) : nullptr;
}
IntArray* offsetsOf(jint i) {
    ObjectArray* all = cg().scriptReadOffsets;
    return all && all->inBounds(i) ? static_cast<IntArray*>(all->data()[i]) : nullptr;
}
IntArray* targetsOf(jint i) {
    ObjectArray* all = cg().scriptTargets;
    return all && all->inBounds(i) ? static_cast<IntArray*>(all->data()[i]) : nullptr;
}

// A read past the end answers 0 instead of faulting, and the wider readers are built on it, so a
// missing byte reads as zero in every width.
jint u8(ByteArray* b, jint i) { return b->inBounds(i) ? static_cast<uint8_t>(b->data()[i]) : 0; }
jint s8(ByteArray* b, jint i) { return static_cast<int8_t>(u8(b, i)); }
// Little-endian and sign-extended: the bytes 0x34, 0x12 give 0x1234, and the bytes FF FF give -1.
jint s16(ByteArray* b, jint i) { return static_cast<int16_t>(u8(b, i) | u8(b, i + 1) << 8); }
jint s32(ByteArray* b, jint i) {
    return static_cast<jint>(static_cast<uint32_t>(u8(b, i)) | static_cast<uint32_t>(u8(b, i + 1)) << 8 |
                             static_cast<uint32_t>(u8(b, i + 2)) << 16 | static_cast<uint32_t>(u8(b, i + 3)) << 24);
}

// Builds only the four tables that the per-script loop fills. The state table is made afterwards,
// once every script's records are in place.
void makeTables(jint n) {
    cGameStatics& g = cg();
    g.scriptCommands = newObjectArray(cid::ObjectArray, n);
    g.scriptReadOffsets = newObjectArray(cid::IntArray, n);
    g.scriptTargets = newObjectArray(cid::IntArray, n);
    g.scriptIds = newShortArray(n);
}

// Lifts the camera lock for exactly one camera update and then restores it, but only if it was set
// before. A call made while unlocked leaves the camera unlocked.
void cameraUpdateUnlocked(jint smooth) {
    const jbyte locked = cg().cameraLocked;
    cg().cameraLocked = 0;
    updateCamera(smooth);
    if (locked) cg().cameraLocked = 1;
}

}  // namespace


// --- loading ------------------------------------------------------------------------

void loadLevelRecords(ByteArray* table) {
    // Clears the input holds and any queued script first, so nothing left over from the previous
    // table set survives the load.
    cGameStatics& g = cg();
    g.inputBlock = 0;
    g.queuedScript = -1;
    // The script restarted after a loss names an entry of these tables: a
    // new table set starts with none (a level's bosses and scenes name it).
    g.currentScriptId = -1;
    std::vector<ScriptShape> shape;
    std::string error;
    bool ok = false;
    // The whole table is checked before any record is read. A null table or a refused one leaves
    // ok false, and the load then builds zero scripts.
    if (table) {
        ByteView view(reinterpret_cast<const uint8_t*>(table->data()), static_cast<size_t>(table->length()));
        ok = checkScriptTable(view, &shape, &error);
        if (!ok) logPrintf("level scripts: table refused (%s)", error.c_str());
    }
    // A failed check may leave partial results in shape; clearing it makes a refused table give
    // empty tables instead of half-built ones.
    if (!ok) shape.clear();
    const jint n = static_cast<jint>(shape.size());
    makeTables(n);
    for (jint i = 0; i < n; ++i) {
        const ScriptShape& s = shape[static_cast<size_t>(i)];
        cg().scriptIds->data()[i] = static_cast<jshort>(s.id);
        const jint c = static_cast<jint>(s.records.size());
        // Each script gets three parallel tables with one entry per record: the record bytes, the
        // read offset and the actor target.
        ObjectArray* records = newObjectArray(cid::ByteArray, c);
        ObjectArray::set(cg().scriptCommands, i, records);
        IntArray* offsets = newIntArray(c);
        ObjectArray::set(cg().scriptReadOffsets, i, offsets);
        IntArray* targets = newIntArray(c);
        ObjectArray::set(cg().scriptTargets, i, targets);
        for (jint j = 0; j < c; ++j) {
            const ScriptRecordShape& r = s.records[static_cast<size_t>(j)];
            // Each record is copied with two extra bytes at its end: its first keyframe offset,
            // then a zero. resetScriptCounters reads length-2 to rewind the record. For example, a
            // 10-byte record whose first keyframe is at 4 becomes 12 bytes, with byte 10 equal to
            // 4.
            ByteArray* copy = newByteArray(r.length + 2);
            ObjectArray::set(records, j, copy);
            const jbyte* src = table->data() + r.start;  // re-read after the allocation
            for (jint k = 0; k < r.length; ++k) copy->data()[k] = src[k];
            copy->data()[r.length] = static_cast<jbyte>(r.firstKeyframe);
            copy->data()[r.length + 1] = 0;
            // Only records of kind 2 drive an actor, so only they keep a target id. Every other
            // record stores 0.
            targets->data()[j] = r.kind == 2 ? r.target : 0;
            offsets->data()[j] = r.firstKeyframe;
        }
    }
    // All states start at -1 (not running) through resetAllScripts, which also rewinds every read
    // offset.
    cg().scriptStates = newShortArray(n);
    resetAllScripts();
}

// Without the tables, scriptsIn answers 0, so every query and the runner see no scripts until the
// next load.
void clearScripts() {
    cGameStatics& g = cg();
    g.scriptCommands = g.scriptReadOffsets = g.scriptTargets = nullptr;
    g.scriptIds = g.scriptStates = nullptr;
    g.currentScriptId = -1;
}

jint scriptCount() { return scriptsIn(); }

// Rewinds each record's read offset to the first keyframe saved in its copy's second-to-last byte.
// Records shorter than two bytes keep their offset.
void resetScriptCounters(jint i) {
    ObjectArray* records = recordsOf(i);
    IntArray* offsets = offsetsOf(i);
    if (!records || !offsets) return;
    for (jint j = 0; j < records->length() && j < offsets->length(); ++j) {
        ByteArray* r = static_cast<ByteArray*>(records->data()[j]);
        if (r && r->length() >= 2) offsets->data()[j] = u8(r, r->length() - 2);
    }
}

// A state of -1 means not running, 0 and above is the script's frame counter, and -2 means ended.
// The hold flag is cleared too, so no wait carries over.
void resetAllScripts() {
    cg().scriptBlocked = 0;
    const jint n = scriptsIn();
    for (jint i = 0; i < n; ++i) {
        cg().scriptStates->data()[i] = -1;
        resetScriptCounters(i);
    }
}

// Sets the frame counter to 0 without rewinding the read offsets; resumeBlockedScript is the path
// that rewinds first. Out-of-range indices are ignored.
void startScript(jint i) {
    if (i >= 0 && i < scriptsIn()) cg().scriptStates->data()[i] = 0;
}

// Linear search that returns the first index with this id, or -1. When ids repeat, only the first
// of them can be found.
jint findScriptById(jint id) {
    const jint n = scriptsIn();
    for (jint i = 0; i < n; ++i)
        if (cg().scriptIds->data()[i] == id) return i;
    return -1;
}

// Returns the frame counter of the first running script, not its index, and -1 when none runs. A
// result of 0 therefore means a script has just started.
jint getFirstActiveScript() {
    const jint n = scriptsIn();
    for (jint i = 0; i < n; ++i)
        if (cg().scriptStates->data()[i] >= 0) return cg().scriptStates->data()[i];
    return -1;
}

bool isAnyScriptActive() { return getFirstActiveScript() >= 0; }
// True when a script runs and is not held by a wait; scriptBlocked equal to 1 is the hold.
bool isScriptRunning() { return cg().scriptBlocked != 1 && isAnyScriptActive(); }

// Only running scripts count; idle (-1) and ended (-2) scripts are skipped.
bool isScriptTargetId(jint id) {
    const jint n = scriptsIn();
    for (jint i = 0; i < n; ++i) {
        if (cg().scriptStates->data()[i] < 0) continue;
        IntArray* t = targetsOf(i);
        for (jint j = 0; t && j < t->length(); ++j)
            if (t->data()[j] == id) return true;
    }
    return false;
}

bool isActorScriptTarget(cActor* a) { return a && isScriptTargetId(a->uniqueId); }

// Holds the scripts in the given wait mode until serveWait finds that mode's end. Only mode 3 is
// timed, in steps of 16 a second: 1000 ms gives 16 steps, and 250 ms gives (4000+500)/1000 = 4.
void lockCamera(jint mode, jint ms) {
    cg().scriptBlocked = 1;
    cg().scriptWaitMode = mode;
    if (mode == 3) cg().scriptWaitTicks = msToFrames(ms);
}

// Sets the hold without touching the wait mode, so serveWait keeps testing whatever mode is
// current. Under mode 9 nothing releases the hold there.
void pauseScripts() { cg().scriptBlocked = 1; }

// Mode 9 has no case in serveWait, so once it is set nothing is waited on.
void endScriptWait() {
    cg().scriptWaitMode = 9;
    cg().scriptBlocked = 0;
}

// Any mode other than 9 only changes what serveWait waits for. A hold already set stays set.
void setCameraLockMode(jint mode) {
    cg().scriptWaitMode = mode;
    if (mode == 9) cg().scriptBlocked = 0;
}

void releaseScriptWaitIfIdle() {
    if (cg().scriptWaitMode == 9) cg().scriptBlocked = 0;
}

// Starts the script queued by command 107, but only when no script is running. It rewinds the
// script's offsets and sets its frame counter to 0 before clearing the queue. It answers false on
// an empty queue, an out-of-range queue, or a busy runner.
bool resumeBlockedScript() {
    const jint q = cg().queuedScript;
    if (isAnyScriptActive() || q < 0 || q >= scriptsIn()) return false;
    resetScriptCounters(q);
    cg().scriptStates->data()[q] = 0;
    cg().queuedScript = -1;
    return true;
}

// The script is marked ended (-2) in every case. While another script is queued, the camera lock,
// the input holds and the deferred checkpoint are left for that script to use.
void endLevelScript(jint i) {
    if (i >= 0 && i < scriptsIn()) cg().scriptStates->data()[i] = -2;
    if (cg().queuedScript != -1) return;
    cGameStatics& g = cg();
    g.inputBlock &= ~1;
    // The camera snaps back to the hero: the snap runs with the lock
    // released (a locked camera would only be clamped and ease back later).
    if (g.cameraLocked && !cg().scriptKeepsCamera) cameraUpdateUnlocked(0);
    cg().cameraLocked = 0;
    cg().scriptKeepsCamera = 0;
    // When the current stage's region flag is set, every bit of the variable-change mask is
    // raised.
    if (isRegionFlagSet(cg().stage)) cg().variableChangedMask = -1;
    cg().cutsceneSkippable = 0;
    // All input holds are cleared, including the wait hold of command 118, not only the hero hold
    // cleared above.
    cg().inputBlock = 0;
    if (cg().checkpointAtSceneEnd) {
        setCheckpoint(hero());
        cg().checkpointAtSceneEnd = 0;
    }
}

// Each running script is ended in turn, so the restore steps can run more than once. Later calls
// find the lock and the holds already cleared.
void endAllLevelScripts() {
    const jint n = scriptsIn();
    for (jint i = 0; i < n; ++i)
        if (cg().scriptStates && cg().scriptStates->data()[i] >= 0) endLevelScript(i);
}

void clearHeroHold() { cg().inputBlock &= ~1; }
void setRestartScriptIndex(jint index) { cg().currentScriptId = index; }

// --- events -----------------------------------------------------------------------------

namespace {

// Sets a scroll delay of -1, a per-axis scroll step and camera flags of 74, and raises the hero's
// 0x200 flag.
void forcedScroll(jint sx, jint sy) {
    cGameStatics& g = cg();
    g.scrollDelay = -1;
    g.scrollStepX = static_cast<jshort>(sx);
    g.scrollStepY = static_cast<jshort>(sy);
    g.cameraFlags = 74;
    if (cActor* h = hero()) h->flags |= 0x200;
}

}  // namespace

// Events are chosen first by operand count (1 to 3, from the runner's opcode) and then by kind.
// The same kind number means different things under different counts, and combinations not listed
// are ignored. Only count 3 with kind 0 uses b.
void handleScriptEvent(jint kind, jint a, jint b, jint count) {
    cGameStatics& g = cg();
    if (count == 1) {
        switch (kind) {
        case 0: game::requestLevelEnd(); break;
        case 1: g.panelOffset = 50; break;
        case 2: g.cutsceneSkippable = 0, g.panelOffset = 0; break;
        case 3: game::resetTransition(), cg().scriptKeepsCamera = 1; break;
        case 4: g.cutsceneSkippable = 1; break;
        case 5: g.cutsceneSkippable = 0; break;
        // Kind 6 sets every bit of the hero input lock except the top bit; kind 7 clears those
        // same bits and keeps only the top bit.
        case 6: ca().heroInputLock |= 0x7FFFFFFF; break;
        case 7: ca().heroInputLock &= static_cast<jint>(0x80000000u); break;
        case 8:
            if (cActor* h = hero()) hero::resetHeroState(h);
            break;
        case 9: cameraUpdateUnlocked(0); break;
        case 10: game::stopHeroForScript(); break;
        case 11: game::requestSetState(30); break;
        case 12: cg().scriptFlagA = 1; break;
        case 13:
            cg().scriptFlagA = 0;
            // Unless the hero is of the checked subtype, kind 13 zeroes the hero's first state
            // variable before putting it into state 32.
            if (!game::isHeroSubtype(hero()))
                if (cActor* h = hero()) {
                    if (IntArray* v = ca().heroStateVars; v && v->length() > 0) v->data()[0] = 0;
                    hero::setHeroState(h, 32);
                }
            break;
        case 14: cg().scriptFlagB = 1; break;
        case 15: cg().scriptFlagB = 0; break;
        default: break;
        }
    } else if (count == 2) {
        switch (kind) {
        case 0: g.panelOffset = 240; break;
        case 1: game::closeDialog(), cg().panelOffset = 0; break;
        // Variants 0 to 10 are accepted; any other value leaves the variant as it was.
        case 2: if (a >= 0 && a < 11) cg().levelVariant = a; break;
        case 3: g.riseScrollStep = static_cast<jshort>(a), g.riseScroll = 1; break;
        case 4: g.riseScroll = 0; break;
        default: break;
        }
    } else if (count == 3) {
        switch (kind) {
        case 0: forcedScroll(a, b); break;
        case 1:
            ca().landingMode = 1;  // cruise after the landing
            if (hero()) game::resetHeroStateAfterLanding();
            forcedScroll(8, 0);
            break;
        // Stores the index of the found script, not its id, and -1 when no script has that id.
        case 2: cg().currentScriptId = findScriptById(a); break;
        default: break;
        }
    }
}

// --- global commands ----------------------------------------------------------------------

namespace {

// Command 128: the first of the level's sprites switches palette.
void setLevelPalette(jint palette) {
    // Only the first sprite of the level is changed. Nothing happens when the list is missing,
    // empty, or its first entry is null.
    ObjectArray* sprites = cg().levelSprites;
    if (!sprites || sprites->length() < 1) return;
    if (auto* s = static_cast<BSprite*>(sprites->data()[0])) s->setPalette(palette);
}

void heroSwitch(jint id, jint carryOver) {
    // The old hero's state, position, animation, motion table and timer are all read before
    // cg().hero is replaced. An unknown id logs and leaves the hero unchanged.
    cActor* old = hero();
    cActor* next = getActorSlotById(id);
    if (!next) {
        logPrintf("script command 119: no character %d; the hero stays", id);
        return;
    }
    const jint state = ca().heroState;
    const jint x = old ? old->posX : 0, y = old ? old->posY : 0;
    const jint anim = old ? old->anim : -1, follow = old ? old->nextAnim : -1;
    // The hit kind the hero carries is its state timer (cActor.stateTimer).
    const jint hitKind = old ? old->timer : 0;
    IntArray* oldMotion = old ? old->motion : nullptr;
    cg().hero = next;
    // With carryOver 0 the new hero keeps its own position and takes only the state. Otherwise it
    // is reset at the old position, takes as much motion as the shorter table holds, and resumes
    // the old animation. The timer passes over in both cases.
    if (carryOver == 0) {
        hero::setHeroState(next, state);
    } else {
        hero::resetHero(next, x, y);
        if (oldMotion && next->motion)
            for (jint k = 0; k < oldMotion->length() && k < next->motion->length(); ++k)
                next->motion->data()[k] = oldMotion->data()[k];
        hero::setHeroState(next, state);
        next->setAnimThen(anim, follow, 0);
    }
    next->timer = hitKind;
}

// Turns an (x, y, width, height) rectangle into its left, top, right and bottom edges. For
// example, (100, 50, 30, 20) gives 100, 50, 130, 70. Callers check findRectIndex first.
void rectCorners(jint id, jint out[4]) {
    const jint n = findRectIndex(id);
    out[0] = getRectField(n, 0);
    out[1] = getRectField(n, 1);
    out[2] = out[0] + getRectField(n, 2);
    out[3] = out[1] + getRectField(n, 3);
}

}  // namespace

// Any opcode outside 100-131 answers 0. Inside that range, the operand length from the table is
// returned even when the command does not act, either because its keyframe is not the current
// frame or because there is no record.
jint execScriptCommand(jint op, ByteArray* rec, jint p, jint frame, jint keyFrame) {
    if (op < 100 || op > 131) return 0;
    const jint length = kScriptCommandLengths[op - 100];
    if (keyFrame != frame || !rec) return length;
    // While a cut-scene skip runs, dialogs, sounds, waits, shakes and clear requests are passed
    // over, but state changes still apply, so the scene reaches the same end.
    const bool skipping = cg().skipCutscene != 0;
    // w(k) is the k-th little-endian 16-bit operand counted from p.
    auto w = [&](jint k) { return s16(rec, p + 2 * k); };
    // An operand of 16 is widened to 0x80010; every other value passes through as it is.
    auto withFlag16 = [](jint f) { return f == 16 ? 0x80010 : f; };
    switch (op) {
    case 100: {
        if (findRectIndex(w(0)) < 0) break;
        jint r[4];
        rectCorners(w(0), r);
        const jint layer = w(1);
        if (layer < 0 || layer > 4) {
            logPrintf("script command 100: layer %d is not a map layer", layer);
            break;
        }
        fillTileRect(layer, -1, r[0], r[1], r[2], r[3]);
        break;
    }
    case 101: game::setLevelObjectFlags(w(0), withFlag16(w(1))); break;
    // Operand layout: word 0, then a 32-bit text id in words 1 and 2, then word 3 in milliseconds.
    // Command 115 uses the same layout, plus a fifth word in place of the fixed 2 used here.
    case 102: if (!skipping) game::openDialog(s32(rec, p + 2), w(0), msToFrames(w(3)), 2); break;
    // The timer takes sixteen times word 1; for example, 5 gives 80.
    case 103: cg().levelTimer = w(1) * 16, cg().levelTimerHold = w(0); break;
    case 104: game::clearLevelObjectFlags(w(0), withFlag16(w(1))); break;
    case 105:
        if (cActor* a = getActorById(w(0))) behaviour::activateDropper(a), a->flags |= 0x20000;
        break;
    case 106:
        if (cActor* a = getActorById(w(0))) behaviour::despawnActor(a), a->flags &= ~0x20000;
        break;
    // An unknown id queues -1, which resumeBlockedScript refuses.
    case 107: cg().queuedScript = findScriptById(w(0)); break;
    case 108: if (!skipping) game::playSound(w(0)); break;
    case 109: game::stopSound(-1), cg().scriptMusic = -1; break;
    case 110: if (cActor* h = hero()) hero::setHeroState(h, w(0)); break;
    case 111: {
        if (findRectIndex(w(0)) < 0) {
            // An unknown rectangle opens the camera to the whole map.
            setCameraLimits(0, 0, cg().mapPixelWidth, cg().mapPixelHeight);
            break;
        }
        jint r[4];
        rectCorners(w(0), r);
        setCameraLimits(r[0], r[1], r[2], r[3]);
        break;
    }
    case 112: {
        if (findRectIndex(w(0)) < 0) break;
        jint r[4];
        rectCorners(w(0), r);
        setRegionStateInRect(w(1), r[0], r[1], r[2], r[3]);
        break;
    }
    case 113: if (cActor* a = getActorById(w(0))) game::stunByScript(a, w(1)); break;
    case 115: {
        const jint text = s32(rec, p + 2);
        const bool firstText = cg().firstLevelMode && text == 0x20001;
        if (firstText) cg().panelPosition = 240;  // the shown offset jumps out; the target stays
        else if (!skipping) game::openDialog(text, w(0), msToFrames(w(3)), w(4));
        break;
    }
    case 116: if (!skipping) lockCamera(w(0), w(1)); break;
    case 117:
        // 30000 on an axis keeps that axis's current forced look-ahead.
        if (w(0) != 30000) cg().lookAheadForcedX = w(0);
        if (w(1) != 30000) cg().lookAheadForcedY = w(1);
        break;
    case 118:
        // A nonzero operand sets input hold bit 2. While it is set, the runner stops moving the
        // camera and runLevelScripts updates the camera every frame. Operand 2 also waits in mode
        // 2, whose end clears the bit. Zero does a single unlocked snap.
        if (w(0) != 0) {
            cg().inputBlock |= 2;
            if (w(0) == 2) lockCamera(2, 0);
        } else {
            cameraUpdateUnlocked(0);
        }
        break;
    case 119: heroSwitch(w(0), w(1)); break;
    case 120:
        if (cActor* a = getActorById(w(0))) {
            if (skipping) {
                // The box is resized from its unscaled size, as the scale tween
                // does: the box as it stands already carries the old scale, and
                // sizing it again by the new one would multiply the two.
                const jint old = a->scale ? a->scale : 100;
                const jint width = java::idiv(java::imul(cActor::getWidth(a), 100), old);
                const jint height = java::idiv(java::imul(cActor::getHeight(a), 100), old);
                a->scale = w(1);
                setBoxSize(a, width, height);
            } else {
                cActor::startScaleTween(a, w(1), w(2));
            }
        }
        break;
    case 121: cg().markedActorId = w(0); break;
    case 122: if (!skipping) cg().clearPending = 1; break;
    case 123:
        // The two scripts the ring of state 37 starts (by the action key).
        ca().ringScriptLow = w(0);
        ca().ringScriptHigh = w(1);
        if (cActor* h = hero()) hero::setHeroState(h, 37);
        break;
    case 124:
        // Damages the hero by word 0 with kind 53; sound 29 plays unless a skip is running.
        behaviour::damageHeroBy(w(0), 53);
        if (!skipping) game::playSound(29);
        break;
    case 125:
        setCheckpoint(hero());
        cg().checkpointTimer = 64;
        break;
    // Only the low 16 bits are kept, so an operand of -1 gives 65535.
    case 126: if (!skipping) cg().shakeTimer = w(0) & 0xFFFF; break;
    case 127: if (cActor* h = hero()) hero::setHeroState(h, 38); break;
    case 128: cg().tileCacheDirty = 1, setLevelPalette(2); break;
    case 129:
        // The show is set up here, not at the next paint, so that a wait for
        // its end that follows at once has rockets to wait on.
        cg().fireworksOn = 1, cg().fireworkPhase = 0;
        spawnFireworks();
        break;
    case 130:
        // The script's factor lasts until the script changes it: a speed
        // pickup's frames still counting stop here, as a flight's entry
        // stops them, so that their end does not undo it.
        ca().speedBoostParam = 0;
        // A nonzero operand also spawns an effect at the camera position. The effect is kept on
        // the magician so that the zero branch can deactivate it; with none attached, the zero
        // branch only clears the field.
        if (w(0) != 0) {
            ca().runSpeedFactor = 460;
            magician().attachedEffect =
                cActor::spawnEffect(getSpriteById(50, 20), 0, cg().cameraX, cg().cameraY, 2, 8192);
        } else {
            ca().runSpeedFactor = 256;
            if (cActor* held = magician().attachedEffect) held->deactivate();
            magician().attachedEffect = nullptr;
        }
        break;
    case 131: if (cActor* h = hero()) hero::setHeroState(h, 40); break;
    default: break;
    }
    return length;
}

// --- the runner -------------------------------------------------------------------------

namespace {

// Runs every frame before the hold check, so a wait can end and the scripts run in the same frame.
// When its mode's condition is met, endScriptWait sets mode 9 and releases the hold. Mode 4 ends
// on its first call; modes 8, 9 and unknown modes never end here.
void serveWait() {
    cGameStatics& g = cg();
    bool done = false;
    switch (g.scriptWaitMode) {
    case 0: done = !game::isDialogActive(); break;
    case 1: done = !game::isPanelSliding(); break;
    case 2:
        done = !isCameraShaking();
        if (done) cg().inputBlock &= ~2;
        break;
    case 3:
        // The count is decremented before it is tested, so a wait of 4 steps ends on its fourth
        // call.
        if (g.scriptWaitTicks > 0) --g.scriptWaitTicks;
        done = g.scriptWaitTicks <= 0;
        break;
    case 4: done = true; break;
    case 5:
        done = cg().fireworksAlive <= 0;
        if (done) cg().fireworksOn = 0, cg().fireworkPhase = 0, clearFireworkState();
        break;
    case 6: {
        cActor* h = hero();
        const jint s = ca().heroState;
        // The wait ends when the hero is gone or reaches state 0, 14, 38 or 40. Until then each
        // frame halves motion[2] (100, 50, 25, ...) and unlocks the camera.
        done = !h || s == 0 || s == 14 || s == 38 || s == 40;
        if (!done) {
            if (h->motion && h->motion->length() > 2) h->motion->data()[2] /= 2;
            cg().cameraLocked = 0;
        }
        break;
    }
    case 7: done = (ca().heroActionMask & 128) != 0; break;
    default: break;
    }
    if (done) endScriptWait();
}

void runScript(jint i) {
    // t is this frame's number. The counter is raised first, so the next call sees t+1.
    const jint t = cg().scriptStates->data()[i];
    cg().scriptStates->data()[i] = static_cast<jshort>(t + 1);
    bool finished = true;
    ObjectArray* records = recordsOf(i);
    IntArray* offsets = offsetsOf(i);
    IntArray* targets = targetsOf(i);
    if (!records || !offsets || !targets) return;
    // At its read offset each record holds a keyframe: a 16-bit frame f, a signed operation count,
    // then the operations with their operands. Goal operations act while f >= t, so a future
    // keyframe steers movement toward it. Animation and facing operations act once f <= t, and
    // events and commands act only at f == t.
    for (jint j = 0; j < records->length(); ++j) {
        ByteArray* rec = static_cast<ByteArray*>(records->data()[j]);
        if (!rec || rec->length() < 2) continue;
        const jint length = rec->length() - 2;
        jint off = offsets->data()[j];
        if (off >= length) continue;
        const jint kind = u8(rec, 0);
        cActor* actor = nullptr;
        // Kind 1 records drive the camera and lock it. Kind 2 records drive their target actor,
        // which is null while that actor is not live, so only its goal-free operations are
        // skipped.
        if (kind == 1) cg().cameraLocked = 1;
        if (kind == 2) actor = getActorById(targets->data()[j]);
        const jint f = s16(rec, off);
        const jint ops = s8(rec, off + 2);
        jint p = off + 3;
        bool goal = false;
        jint lastOp = -1;
        jint gx = 0, gy = 0;
        auto currentX = [&]() { return actor ? actor->posX : cg().cameraX; };
        auto currentY = [&]() { return actor ? actor->posY : cg().cameraY; };
        for (jint k = 0; k < ops; ++k) {
            const jint op = u8(rec, p++);
            const jint len = scriptOperandBytes(op);
            switch (op) {
            case 11: case 12: case 21: case 31: case 41:
                if (f >= t) {
                    const jint x = s16(rec, p), y = s16(rec, p + 2);
                    const jint add = op == 11;
                    // A coordinate of -1 keeps the current position on that axis. Op 11 adds 400
                    // and 240, so (0, 0) becomes the goal (400, 240).
                    gx = x == -1 ? currentX() : x + 400 * add;
                    gy = y == -1 ? currentY() : y + 240 * add;
                    goal = true;
                }
                break;
            case 13:
                if (f >= t) {
                    // The byte operand indexes this script's own target table. The goal is that
                    // actor's position plus two 16-bit offsets, and it is skipped when the actor
                    // is not live.
                    const jint k2 = u8(rec, p);
                    IntArray* tg = targets;
                    cActor* other = tg->inBounds(k2) ? getActorById(tg->data()[k2]) : nullptr;
                    if (other) {
                        gx = other->posX + s16(rec, p + 1);
                        gy = other->posY + s16(rec, p + 3);
                        goal = true;
                    }
                }
                break;
            case 22: case 32: case 42:
                if (f <= t && actor) actor->setAnim(s8(rec, p));
                break;
            case 23: case 43: case 24: case 44:
                if (f <= t && actor) {
                    const jint F = u8(rec, p) + 256 * u8(rec, p + 1) + u8(rec, p + 2);
                    const bool left = op == 23 || op == 43;
                    // Bit 0 of F sets the facing: 1 for ops 23 and 43, 0 for the others. Otherwise
                    // bit 7 clears flag 0x80 for those two ops and sets it for the rest.
                    if (F & 1) cActor::setFacing(actor, left ? 1 : 0);
                    else if (F & 0x80) actor->flags = left ? actor->flags & ~0x80 : actor->flags | 0x80;
                }
                break;
            case 34: case 35: case 36:
                if (f == t) {
                    // Opcodes 34-36 carry 1 to 3 event operands after the actor id; operands that
                    // are not present are passed as -1.
                    const jint count = op - 33;
                    if (cActor* a = getActorById(s16(rec, p)))
                        a->handleEvent(s16(rec, p + 2), count > 1 ? s16(rec, p + 4) : -1, count > 2 ? s16(rec, p + 6) : -1,
                                       count);
                }
                break;
            case 37: case 38: case 39:
                if (f == t) {
                    const jint count = op - 36;
                    handleScriptEvent(s16(rec, p), count > 1 ? s16(rec, p + 2) : -1, count > 2 ? s16(rec, p + 4) : -1, count);
                }
                break;
            default:
                // The frame pair is passed as (t, f), so a command acts only on its keyframe's own
                // frame.
                if (op >= 100 && op <= 131) execScriptCommand(op, rec, p, t, f);
                break;
            }
            // The read position moves by the table's operand length whether or not the operation
            // acted. A negative length moves it by nothing.
            p += len < 0 ? 0 : len;
            lastOp = op;
            // A global command may have replaced the tables (a new level).
            if (recordsOf(i) != records) return;
        }
        // The offset moves past the keyframe only once its frame has come; before that the same
        // keyframe is read again every frame.
        if (f <= t) offsets->data()[j] = p;
        // The script counts as finished only when every record has been read to its end.
        if (offsets->data()[j] < length) finished = false;
        if (goal && f >= t) {
            // The remaining distance is split over the frames left. For example, a camera at 400
            // with a goal of 1000 at f = 10 and t = 7 has d = 4: it moves 150 to 550, then to 700,
            // 850, and reaches 1000 at t = 10.
            const jint d = f - t + 1;
            if (kind == 1) {
                if (!(cg().inputBlock & 2)) {
                    cGameStatics& g = cg();
                    // lastOp is the last operation of the keyframe, so the camera jumps straight
                    // to the goal only when op 13 comes last.
                    if (lastOp == 13) {
                        g.cameraX = gx;
                        g.cameraY = gy;
                    } else {
                        g.cameraX += (gx - g.cameraX) / d;
                        g.cameraY += (gy - g.cameraY) / d;
                    }
                    // Lower bound first, as the map may be smaller than the view.
                    if (g.cameraX < 400) g.cameraX = 400;
                    if (g.cameraX > g.mapPixelWidth - 400) g.cameraX = g.mapPixelWidth - 400;
                    if (g.cameraY < 240) g.cameraY = 240;
                    if (g.cameraY > g.mapPixelHeight - 240) g.cameraY = g.mapPixelHeight - 240;
                }
            } else if (kind == 2 && actor) {
                const jint dx = (gx - actor->posX) / d, dy = (gy - actor->posY) / d;
                // The step is shifted left by 8 before moveBy, so one pixel per frame is passed as
                // 256.
                cActor::moveBy(actor, java::ishl(dx, 8), java::ishl(dy, 8));
                cActor::updateScreenBox(actor);
                // The hero turns toward its direction of travel; a zero horizontal step keeps its
                // facing.
                if (isHero(actor)) {
                    if (dx < 0) cActor::setFacing(actor, 1);
                    if (dx > 0) cActor::setFacing(actor, 0);
                }
            }
        }
    }
    if (finished) endLevelScript(i);
}

}  // namespace

void runLevelScripts() {
    // While hold bit 2 is set, the camera is updated every frame with smoothing and the lock
    // lifted, even while a wait holds the scripts.
    if (cg().inputBlock & 2) cameraUpdateUnlocked(1);
    serveWait();
    if (cg().scriptBlocked == 1) return;
    const jint n = scriptsIn();
    // The count is checked again on each pass, as a command can clear or replace the tables while
    // scripts run.
    for (jint i = 0; i < n && i < scriptsIn(); ++i)
        if (cg().scriptStates->data()[i] >= 0) runScript(i);
}

}  // namespace game::world
