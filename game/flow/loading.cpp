// The loading table, the group conditions and the step executor
// (loading.h). File values that index tables are checked once at set-up
// (a bad record becomes a no-op); the interpreter bounds its stack and
// recursion and turns every data error into a group value of 0.
#include "game/flow/loading.h"
#include "game/flow/screens/levelobjects.h"

#include <algorithm>
#include <array>

#include "game/data/datanode.h"
#include "game/data/level.h"
#include "game/data/pack.h"
#include "game/data/progress.h"
#include "game/data/statics.h"
#include "game/data/textpack.h"
#include "game/data/util.h"
#include "game/actor/pool.h"
#include "game/flow/flow_statics.h"
#include "game/flow/gmath.h"
#include "game/flow/screen.h"
#include "game/flow/screens.h"
#include "game/flow/sound.h"
#include "game/flow/states.h"
#include "game/sprite/sprite.h"
#include "game/world/regions.h"
#include "game/world/scripts.h"
#include "game/world/streaming.h"
#include "io/resource.h"
#include "javalib/inputstreams.h"
#include "javalib/lang.h"
#include "javalib/outputstreams.h"
#include "runtime/application.h"
#include "runtime/jint.h"
#include "runtime/log.h"
#include "runtime/statics.h"
#include "runtime/string.h"
#include "runtime/stringbuffer.h"
#include "runtime/system.h"

namespace game {

namespace {

String* pool(jint n) { return StaticClass::getStringConstant(n); }

std::array<jint, kLoadRecords> g_runCounts{};
jint g_rejected = 0;
jint g_conditionErrors = 0;

}  // namespace

// Returns null only when the resource cannot be opened. Otherwise it returns an array of
// min(maxBytes, available()) bytes, shrunk to what was actually read. For example, maxBytes 4200
// with 5000 available gives 4200 bytes; if the stream ends after 3000, a 3000-byte copy comes
// back, and callers that need the full length must check it.
ByteArray* readResource(String* name, jint maxBytes) {
    java_io_InputStream* in = openResource(name);
    if (!in) {
        logPrintf("loading: resource %s missing", name ? name->toUtf8().c_str() : "(null)");
        return nullptr;
    }
    // One array of the size wanted, or of what the resource holds when that
    // is less, filled by reads until it is full or the stream ends.
    jint held = in->available();
    // A failing or negative available() is treated as 0, so the result is an empty array rather
    // than a negative allocation.
    if (Application::pendingException() || held < 0) held = 0;
    const jint size = maxBytes < held ? maxBytes : held;
    ByteArray* buf = newByteArray(size);
    jint got = 0;
    while (got < size && !Application::pendingException()) {
        const jint n = in->read(buf, got, size - got);
        if (Application::pendingException() || n <= 0) break;
        got += n;
    }
    // The exception is caught before close() and cleared after it, so neither a read error nor a
    // close error is left pending for the caller.
    catchException();
    in->close();
    Application::clearPendingException();
    if (got == size) return buf;
    ByteArray* part = newByteArray(got);
    for (jint k = 0; k < got; ++k) part->data()[k] = buf->data()[k];
    return part;
}
void LoadSteps::openPack(String* name) {
    // The pack header is read again only when the requested name differs from the open pack, or
    // when either name is null, so consecutive records from one pack share one header read.
    if (!cg().packName || !name || !String::equals(cg().packName, name)) readPackHeader(name);
}
ByteArray* LoadSteps::loadResource(jint entry) { return game::loadResource(entry); }
jint LoadSteps::entryType() { return cg().entryType; }
bool LoadSteps::isTextPackLoaded(jint id) { return game::isTextPackLoaded(id); }
void LoadSteps::loadTextPack(String* packName, jint id) { loadTextPackResource(packName, id); }
void LoadSteps::unloadTextPack(jint id) { game::unloadTextPack(id); }
void LoadSteps::loadMathTables(String* packName) { game::loadMathTables(packName, 0, 1); }
void LoadSteps::loadSprite(ObjectArray* table, jint resource, jint slot, jint param) {
    game::loadSprite(table, resource, slot, param);
}
Object* LoadSteps::loadDataNode(jint resource) { return game::loadDataNode(resource); }
void LoadSteps::setCharMap(Object* font, Object* charMap) {
    // The map is attached only when both objects are present and the map really is a ShortArray;
    // anything else is ignored.
    if (font && charMap && charMap->classId() == cid::ShortArray)
        static_cast<BSprite*>(font)->setCharMap(static_cast<ShortArray*>(charMap));
}
void LoadSteps::loadLevelObjects(ByteArray* list) {
    // levelObjectData points at the list only while the asset load and map set-up run, so those
    // two calls must stay between the assignment and the reset.
    cg().levelObjectData = list;
    game::loadLevelObjectAssets(list);
    game::world::setupLevelMap();
    cg().levelObjectData = nullptr;  // read into the level's tables; not kept
}
void LoadSteps::loadLevelLayers(jint stage, jint param) { game::loadLevelLayers(stage, param); }
void LoadSteps::spawnLevelActors() { game::spawnLevelActors(); }
void LoadSteps::resetPlayState() { game::resetPlayState(); }
void LoadSteps::loadProgressIfMissing() {
    if (!cg().progress) loadProgress();
}
void LoadSteps::loadContentTypes() { game::loadContentTypes(pool(117)); }
void LoadSteps::frameBuffers() {
    // The frame cache is made once and kept across calls, while the rotation work array is
    // replaced on every call.
    if (!cg().frameCache) {
        IntArray* screen = newIntArray(384000);
        cg().frameCache = screen;
    }
    IntArray* work = newIntArray(19200);
    cg().rotationWork = work;
}
void LoadSteps::createActorPool() { game::createActorPool(); }
void LoadSteps::dropLevelScripts() { world::clearScripts(); }
void LoadSteps::dropMapRegions() { world::clearMapRegions(); }
void LoadSteps::dropLayers() { game::dropLevelLayers(); }

namespace {
LoadSteps g_builtinSteps;
// Every step reaches the game through g_steps, so behaviour can be swapped wholesale;
// setLoadSteps(nullptr) puts the built-in steps back.
LoadSteps* g_steps = &g_builtinSteps;
}  // namespace

LoadSteps& loadSteps() { return *g_steps; }
void setLoadSteps(LoadSteps* steps) { g_steps = steps ? steps : &g_builtinSteps; }

// Out-of-range record numbers read as 0 rather than failing.
jint loadStepRunCount(jint i) { return i >= 0 && i < kLoadRecords ? g_runCounts[size_t(i)] : 0; }
jint loadRecordsRejected() { return g_rejected; }
jint loadConditionErrors() { return g_conditionErrors; }

// --- records ---------------------------------------------------------------------

namespace {

// One decoded loading record. The fields are filled by readRecord from a 10-byte slice: op, slot,
// group, 4-byte param, pack and 2-byte resource.
struct Record {
    jint op, slot, group, param, pack, resource;
};

Record readRecord(ByteArray* table, jint i) {
    const jbyte* r = table->data() + i * kLoadRecordBytes;
    Record rec;
    // op and group keep the byte's sign, so a byte of 0x80 or above gives a negative value. slot
    // and pack are masked to 0-255.
    rec.op = r[0];
    rec.slot = r[1] & 255;
    rec.group = r[2];
    // param is big-endian: bytes 00 00 01 02 give 258. resource is also big-endian: 0x01 0x80
    // gives 384.
    rec.param = static_cast<jint>((uint32_t(uint8_t(r[3])) << 24) | (uint32_t(uint8_t(r[4])) << 16) |
                                  (uint32_t(uint8_t(r[5])) << 8) | uint32_t(uint8_t(r[6])));
    rec.pack = r[7] & 255;
    rec.resource = ((r[8] & 255) << 8) | (r[9] & 255);
    return rec;
}

bool tableReady() {
    // Every reader of the table goes through this test, so a missing or short table makes those
    // operations return their empty result.
    ByteArray* t = cg().loadingTable;
    return t && t->length() >= kLoadTableBytes;
}

// Why a record cannot run, or null.
const char* recordFault(const Record& r) {
    // Only the opcodes whose fields index a table in runLoadStep are checked, each against the
    // bound of the table it indexes. Every other opcode passes as it is.
    switch (r.op) {
    case 1:
        if (r.slot >= kSpriteSlots) return "sprite slot past 118";
        if (r.pack >= kIndexPacks || r.resource >= kIndexEntries) return "sprite index entry outside 27 x 128";
        return nullptr;
    case 2: return r.slot >= kFontSlots ? "font slot past 2" : nullptr;
    case 19:
        if (r.slot >= kSoundIds || r.resource >= kSoundIds) return "sound id or resource past 36";
        return nullptr;
    // Opcode 15 takes its level-sprite slot from param's low four bits, so those bits, not slot,
    // are what gets checked.
    case 15: return (r.param & 15) >= 5 ? "level sprite slot past 4" : nullptr;
    case 12:
    // Opcodes 12 and 18 use resource as the number of another record, so it must name a record in
    // the table.
    case 18: return r.resource >= kLoadRecords ? "record reference past 419" : nullptr;
    default: return nullptr;
    }
}

void makeNoOp(ByteArray* table, jint i) {
    jbyte* r = table->data() + i * kLoadRecordBytes;
    // Opcode 3 has no case in runLoadStep, and pack 255 skips openPack, so the record runs as
    // nothing while keeping its group byte for planning.
    r[0] = 3;
    r[7] = static_cast<jbyte>(0xFF);
}

void buildSpriteIndex() {
    // The index is rebuilt from scratch. Each pack gets its entry array only when some opcode-1
    // record uses that pack.
    ObjectArray* index = newObjectArray(cid::IntArray, kIndexPacks);
    cg().spriteIndex = index;
    for (jint i = 0; i < kLoadRecords; ++i) {
        const Record r = readRecord(cg().loadingTable, i);
        if (r.op != 1) continue;
        if (!cg().spriteIndex->data()[r.pack]) {
            IntArray* entries = newIntArray(kIndexEntries);
            cg().spriteIndex->data()[r.pack] = entries;
        }
        // Each entry packs the record number above the slot. Record 5 with slot 7 gives 0x50007,
        // and requireResource later takes the record back out with >>16. A later record with the
        // same pack and resource overwrites an earlier one.
        static_cast<IntArray*>(cg().spriteIndex->data()[r.pack])->data()[r.resource] = (i << 16) | r.slot;
    }
}

jint readU32BE(const jbyte* p) {
    return static_cast<jint>((uint32_t(uint8_t(p[0])) << 24) | (uint32_t(uint8_t(p[1])) << 16) |
                             (uint32_t(uint8_t(p[2])) << 8) | uint32_t(uint8_t(p[3])));
}

}  // namespace

namespace {

// Takes table (at least 4,200 bytes; the loader's own array from now on)
// as the loading table: a record that cannot run becomes a no-op.
void installLoadingTable(ByteArray* table) {
    // The table is patched in place before it is published, so no step can ever read a record that
    // failed its check.
    for (jint i = 0; i < kLoadRecords; ++i) {
        const Record r = readRecord(table, i);
        if (const char* why = recordFault(r)) {
            logPrintf("loading record %d (opcode %d) made a no-op: %s", i, r.op, why);
            makeNoOp(table, i);
            ++g_rejected;
        }
    }
    cg().loadingTable = table;
}

bool tableLongEnough(ByteArray* table) {
    // A null table is logged as 0 bytes.
    if (table && table->length() >= kLoadTableBytes) return true;
    logPrintf("loading table rejected: %d bytes, %d needed", table ? table->length() : 0, kLoadTableBytes);
    return false;
}

// What Util's stream still holds (every stream the loader opens answers
// this exactly); -1 after an exception.
int64_t utilBytesLeft() {
    // The wider return type lets -1 for an exception sit beside any int byte count in the
    // comparisons that follow.
    const jint n = util().stream->available();
    return Application::pendingException() ? -1 : n;
}

// Reads the condition file from Util's stream: the leading number, then per
// group its length and its program with one read, each length checked
// against what the stream still holds before its array is made. The
// programs replace the old ones only when all 36 arrive; false (logged)
// otherwise.
bool readConditionPrograms() {
    if (utilBytesLeft() < 4) {
        logPrintf("condition file rejected: %lld bytes", static_cast<long long>(std::max<int64_t>(utilBytesLeft(), 0)));
        return false;
    }
    // The leading number is consumed only so that the group lengths line up after it.
    utilReadInt32();  // not used
    ObjectArray* programs = newObjectArray(cid::ByteArray, kLoadGroups);
    for (jint g = 0; g < kLoadGroups; ++g) {
        if (Application::pendingException() || utilBytesLeft() < 4) {
            logPrintf("condition file rejected: group %d's length lies past the end", g);
            return false;
        }
        const jint len = utilReadInt32();
        // Each length is checked against the bytes left before anything is allocated, so a corrupt
        // huge length is rejected instead of allocated.
        if (len < 0 || len > utilBytesLeft()) {
            logPrintf("condition file rejected: group %d's %d bytes run past the end", g, len);
            return false;
        }
        ByteArray* prog = newByteArray(len);
        programs->data()[g] = prog;
        // An empty program is kept as a zero-length array; evaluating it later fails with "program
        // leaves no value", so the group becomes 0.
        if (len == 0) continue;
        const jint got = utilRead(prog);
        if (Application::pendingException() || got != len) {
            logPrintf("condition file rejected: group %d's program cut short (%d of %d bytes)", g, got, len);
            return false;
        }
    }
    // Programs are published only after all groups arrive. An early return keeps the previous
    // groupPrograms untouched.
    cg().groupPrograms = programs;
    return true;
}

// The condition file through Util's stream, which is closed and dropped
// afterwards whatever happened.
bool readConditionFile(java_io_InputStream* in) {
    // Util's stream is borrowed for the read and closed and cleared afterwards on every path,
    // including a rejected file.
    util().stream = in;
    const bool ok = readConditionPrograms();
    catchException();
    utilClose();
    Application::clearPendingException();
    return ok;
}

}  // namespace

bool acceptLoadingTable(ByteArray* table) {
    if (!tableLongEnough(table)) return false;
    // Exactly kLoadTableBytes are copied into a new array, so installLoadingTable's in-place
    // patching never touches the caller's array and any extra bytes are dropped.
    ByteArray* copy = newByteArray(kLoadTableBytes);
    for (jint k = 0; k < kLoadTableBytes; ++k) copy->data()[k] = table->data()[k];
    installLoadingTable(copy);
    return true;
}

bool acceptConditionFile(ByteArray* file) {
    if (!file) {
        logPrintf("condition file rejected: 0 bytes");
        return false;
    }
    // The bytes are wrapped in an in-memory stream, so they go through the same reader as the
    // packaged condition file.
    return readConditionFile(newObject<java_io_ByteArrayInputStream>(file));
}

void loadGameData() {
    cGameStatics& f = cg();
    // The request and group values are made fresh on every call. The table and programs are reused
    // when already present, so an accepted table or file takes the place of the packaged ones.
    IntArray* request = newIntArray(4);
    f.loadRequest = request;
    IntArray* values = newIntArray(kLoadGroups);
    cg().groupValues = values;
    if (!cg().loadingTable) {
        // The table's 4,200 bytes, whatever else the resource holds.
        ByteArray* table = readResource(pool(112), kLoadTableBytes);
        // When the table or the programs cannot be read, the function returns before
        // buildSpriteIndex, so the sprite index keeps whatever it held before.
        if (!table || !tableLongEnough(table)) return;
        installLoadingTable(table);
    }
    if (!cg().groupPrograms) {
        java_io_InputStream* in = openResource(pool(113));
        if (!in) {
            logPrintf("loading: resource %s missing", pool(113) ? pool(113)->toUtf8().c_str() : "(null)");
            return;
        }
        if (!readConditionFile(in)) return;
    }
    buildSpriteIndex();
}

// --- interpreter -------------------------------------------------------------------

namespace {

void conditionError(jint g, const char* what) {
    // The count goes up on every report, including errors in nested groups and the non-fatal
    // request-index and divide-by-zero cases.
    ++g_conditionErrors;
    logPrintf("loading group %d: %s; the group is 0", g, what);
}

// Evaluates one group's program. It keeps no stack of its own: it works on cg().groupStack above
// the caller's values, so nested group evaluations share it.
struct Machine {
    jint group;
    bool failed = false;

    void push(jint v) {
        cGameStatics& f = cg();
        // On overflow the value is dropped and the group fails, so a runaway program ends instead
        // of writing past the stack.
        if (f.groupStackTop >= kGroupStack) {
            fail("stack overflow");
            return;
        }
        cg().groupStack->data()[f.groupStackTop++] = v;
    }
    jint pop() {
        cGameStatics& f = cg();
        // Underflow fails the group and yields 0, which lets the instruction in progress finish
        // harmlessly before the loop sees failed.
        if (f.groupStackTop <= 0) {
            fail("stack underflow");
            return 0;
        }
        return cg().groupStack->data()[--f.groupStackTop];
    }
    void fail(const char* what) {
        // Only the first error of a group is logged, so one fault does not cascade into a run of
        // further messages.
        if (!failed) conditionError(group, what);
        failed = true;
    }
};

jint requestElement(jint k) {
    IntArray* r = cg().loadRequest;
    // A missing request array, or an index outside it, reads as 0.
    return r && r->inBounds(k) ? r->data()[k] : 0;
}

}  // namespace

void evalLoadGroups() {
    cGameStatics& f = cg();
    // The needed, evaluated and in-progress flags are made new on every call, so nothing memoised
    // from an earlier plan carries over.
    BoolArray* needed = newBoolArray(kLoadRecords);
    f.stepNeeded = needed;
    BoolArray* evaluated = newBoolArray(kLoadGroups);
    cg().groupEvaluated = evaluated;
    BoolArray* inProgress = newBoolArray(kLoadGroups);
    cg().groupInProgress = inProgress;
    if (!cg().groupValues) {
        IntArray* values = newIntArray(kLoadGroups);
        cg().groupValues = values;
    }
    for (jint g = 0; g < kLoadGroups; ++g) cg().groupValues->data()[g] = 0;
    cg().groupStackTop = 0;
    // Groups are evaluated in order. A group already reached through opcode 6 from an earlier
    // group returns its memoised value here.
    for (jint g = 0; g < kLoadGroups; ++g) evalLoadGroup(g);
}

jint evalLoadGroup(jint g) {
    cGameStatics& f = cg();
    if (g < 0 || g >= kLoadGroups) {
        conditionError(g, "no such group");
        return 0;
    }
    // If the work arrays are missing, the result is 0 without marking the group evaluated, so a
    // later call can still evaluate it.
    if (!f.groupEvaluated || !f.groupInProgress || !f.groupValues || !cg().groupStack) return 0;
    if (f.groupEvaluated->data()[g]) return f.groupValues->data()[g];
    // A group reached again while its own program is still running is a cycle. For example, group
    // 3 pushing group 3 yields 0 there, and the outer evaluation carries on with that 0.
    if (f.groupInProgress->data()[g]) {
        conditionError(g, "refers to itself");
        return 0;
    }
    f.groupInProgress->data()[g] = 1;
    Machine m{g};
    // base is where this group's values start on the shared stack, so a failure can drop exactly
    // what this group pushed.
    const jint base = f.groupStackTop;
    ByteArray* prog = f.groupPrograms ? static_cast<ByteArray*>(f.groupPrograms->data()[g]) : nullptr;
    const jint n = prog ? prog->length() : 0;
    for (jint pc = 0; pc < n && !m.failed;) {
        // Re-read the program's bytes each instruction: group references
        // below may allocate nothing, but stay safe against moves.
        const jint op = prog->data()[pc++];
        // Opcodes 2, 4 and 6 carry a 4-byte big-endian operand. Opcode 2 pushes it as a constant,
        // 4 pushes that element of the load request, and 6 pushes that group's value, evaluated
        // recursively.
        if (op == 2 || op == 4 || op == 6) {
            // The test needs four bytes after the opcode. With n=5 and pc=1, bytes 1-4 are read;
            // with n=4, the operand is cut short and the group fails.
            if (pc > n - 4) {
                m.fail("operand cut short");
                break;
            }
            const jint k = readU32BE(prog->data() + pc);
            pc += 4;
            if (op == 2) {
                m.push(k);
            } else if (op == 4) {
                // An out-of-range element is logged but does not fail the group; requestElement
                // supplies 0.
                if (k < 0 || k > 3) conditionError(g, "request element outside 0-3 (0 pushed)");
                m.push(requestElement(k));
            } else {
                m.push(evalLoadGroup(k));
            }
            continue;
        }
        // Bytes with no meaning, including negative ones, 0, 1, 3, 5, 8 and 25, are skipped as
        // single-byte no-ops.
        if (op < 7 || op > 31 || op == 8 || op == 25) continue;
        if (op == 7) {
            // Operands pop in reverse push order, so the condition is the deepest value. Pushing
            // 1, 10, 20 and then opcode 7 gives 10; pushing 0 instead gives 20.
            const jint t = m.pop(), mid = m.pop(), c = m.pop();
            m.push(c > 0 ? mid : t);
            continue;
        }
        if (op >= 28) {
            const jint t = m.pop();
            // Opcode 28 is logical not, with any value ≤0 becoming 1. Opcode 29 is bitwise not, 30
            // negates and 31 leaves the value as it is.
            m.push(op == 28 ? (t <= 0 ? 1 : 0) : op == 29 ? ~t : op == 30 ? java::ineg(t) : t);
            continue;
        }
        // t is the top of the stack and s the value below it, so pushing 7, 2 and then opcode 23
        // gives 7−2=5, and opcode 16 gives 7<2, which is 0.
        const jint t = m.pop(), s = m.pop();
        jint v = 0;
        switch (op) {
        // Truth is value > 0 throughout, so negative values count as false in opcodes 9 and 10, as
        // well as in 7 and 28.
        case 9: v = (s > 0 || t > 0) ? 1 : 0; break;
        case 10: v = (s > 0 && t > 0) ? 1 : 0; break;
        case 11: v = s | t; break;
        case 12: v = s ^ t; break;
        case 13: v = s & t; break;
        case 14: v = s == t; break;
        case 15: v = s != t; break;
        case 16: v = s < t; break;
        case 17: v = s > t; break;
        case 18: v = s <= t; break;
        case 19: v = s >= t; break;
        case 20: v = deviceShl(s, t); break;
        case 21: v = deviceShr(s, t); break;
        case 22: v = java::iadd(s, t); break;
        case 23: v = java::isub(s, t); break;
        case 24: v = java::imul(s, t); break;
        case 26:
        case 27:
            // Division or remainder by zero is logged and gives 0, but evaluation continues rather
            // than failing the group.
            if (t == 0) {
                conditionError(g, "division by zero (0 pushed)");
                v = 0;
            } else {
                v = op == 26 ? java::idiv(s, t) : java::irem(s, t);
            }
            break;
        default: break;
        }
        m.push(v);
    }
    jint value = 0;
    if (!m.failed) {
        // A program must leave at least one value above base; the top value becomes the group's
        // value.
        if (cg().groupStackTop <= base)
            m.fail("program leaves no value");
        else
            value = m.pop();
    }
    if (m.failed) {
        value = 0;
        cg().groupStackTop = base;
    }
    cg().groupInProgress->data()[g] = 0;
    // A failed group is memoised as 0 too, so its error is reported once per evaluation pass.
    cg().groupEvaluated->data()[g] = 1;
    cg().groupValues->data()[g] = value;
    return value;
}

// --- planning and running ---------------------------------------------------------

void clearLoadRequest() {
    IntArray* r = cg().loadRequest;
    // Every element of the request is zeroed; a missing array is ignored.
    for (jint k = 0; r && k < r->length(); ++k) r->data()[k] = 0;
}

void planLoadSteps() {
    cGameStatics& f = cg();
    // A plan marked for reuse keeps the previous needed flags and step total and only restarts the
    // counters; the flag clears itself, so the next plan evaluates afresh.
    if (f.reuseLoadPlan) {
        java_lang_System::gc();
        f.loadStepsDone = 0;
        f.loadCursor = 0;
        f.reuseLoadPlan = 0;
        return;
    }
    f.loadStepsDone = 0;
    f.loadCursor = 0;
    f.loadStepsTotal = 0;
    evalLoadGroups();
    if (tableReady()) {
        for (jint i = 0; i < kLoadRecords; ++i) {
            // The group byte is read signed, so a negative or out-of-range group means the record
            // is not needed.
            const jint group = cg().loadingTable->data()[i * kLoadRecordBytes + 2];
            const bool needed = group >= 0 && group < kLoadGroups && cg().groupValues->data()[group] > 0;
            cg().stepNeeded->data()[i] = needed;
            if (needed)
                cg().loadStepsTotal += 1;
            else
                freeLoadStep(i);
        }
    }
    java_lang_System::gc();
}

jint getLoadStepParam(jint i) {
    if (!tableReady() || i < 0 || i >= kLoadRecords) return 0;
    // param sits in bytes 3-6 of the record, big-endian, the same bytes readRecord decodes.
    return readU32BE(cg().loadingTable->data() + i * kLoadRecordBytes + 3);
}

void setLoadStepParam(jint i, jint value) {
    if (!tableReady() || i < 0 || i >= kLoadRecords) return;
    jbyte* p = cg().loadingTable->data() + i * kLoadRecordBytes + 3;
    // This is the inverse of getLoadStepParam: 0x01020304 is stored as bytes 1, 2, 3, 4.
    p[0] = java::i2b(value >> 24);
    p[1] = java::i2b(value >> 16);
    p[2] = java::i2b(value >> 8);
    p[3] = java::i2b(value);
}

IntArray* decodeLoadStep(jint i) {
    // The array always has five elements: op, slot, pack, resource and param. A bad index or
    // missing table leaves them all 0.
    IntArray* out = newIntArray(5);
    if (!tableReady() || i < 0 || i >= kLoadRecords) return out;
    const Record r = readRecord(cg().loadingTable, i);
    IntArray::fill(out, {r.op, r.slot, r.pack, r.resource, r.param});
    return out;
}

namespace {

String* packName(jint pack) {
    // The pack name is pool string 76 followed by the decimal pack number.
    StringBuffer* sb = StringBuffer::make(16);
    StringBuffer::append(sb, pool(76));
    StringBuffer::appendInt(sb, pack);
    return sb->toString();
}

ObjectArray* ensureTable(ObjectArray*& field, jint n) {
    // The table is created on first use and stored back through the reference, so later records
    // fill the same array.
    if (!field) {
        ObjectArray* t = newObjectArray(cid::Object, n);
        field = t;
    }
    return field;
}

// A null table or an out-of-range slot counts as not empty, so such a load is skipped. An already
// filled slot is never loaded twice.
bool slotEmpty(ObjectArray* t, jint slot) { return t && t->inBounds(slot) && !t->data()[slot]; }

}  // namespace

void runLoadStep(jint i) {
    if (!tableReady() || i < 0 || i >= kLoadRecords) {
        logPrintf("runLoadStep(%d): no such record", i);
        return;
    }
    if (i < kLoadRecords) g_runCounts[size_t(i)] += 1;
    const Record r = readRecord(cg().loadingTable, i);
    LoadSteps& steps = loadSteps();
    String* name = packName(r.pack);
    // Pack 255, the value given to records turned into no-ops, opens no pack.
    if (r.pack != 255) steps.openPack(name);
    cGameStatics& f = cg();
    switch (r.op) {
    case 0:
        steps.frameBuffers();
        // The seed is the low 32 bits of the game clock.
        cg().randomSeed = java::l2i(cg().gameClock);
        steps.createActorPool();
        break;
    case 1: {
        ObjectArray* t = ensureTable(cg().sprites, kSpriteSlots);
        if (slotEmpty(t, r.slot)) steps.loadSprite(t, r.resource, r.slot, r.param);
        break;
    }
    case 2: {
        ObjectArray* t = ensureTable(cg().fonts, kFontSlots);
        if (slotEmpty(t, r.slot)) {
            steps.loadSprite(t, r.resource, r.slot, r.param);
            // The font gets a character map only when an opcode-16 record has already loaded one.
            // Records run in table order, so the map's record must come earlier than the font's.
            steps.setCharMap(cg().fonts->data()[r.slot], cg().charMap);
        }
        break;
    }
    case 4:
        if (!steps.isTextPackLoaded(r.resource)) steps.loadTextPack(name, r.resource);
        break;
    case 5:
        if (!f.mathTablesLoaded) {
            steps.loadMathTables(name);
            // The loaded flag is set only when no exception is pending, so a failed load is tried
            // again by the next opcode-5 record.
            if (!Application::pendingException()) cg().mathTablesLoaded = 1;
        }
        break;
    // Opcodes 9, 10 and 11 load fixed index entries 15, 16 and 17 whatever the record's resource
    // says.
    case 9: steps.loadLevelObjects(steps.loadResource(15)); break;
    case 10: game::world::loadLevelRecords(steps.loadResource(16)); break;
    case 11:
        if (ByteArray* regions = steps.loadResource(17)) game::world::loadMapRegions(regions);
        break;
    case 12: {
        // resource names another record. That record's pack is opened before the layers for the
        // current stage load.
        const Record other = readRecord(cg().loadingTable, r.resource);
        if (other.pack != 255) steps.openPack(packName(other.pack));
        steps.loadLevelLayers(cg().stage, r.param);
        break;
    }
    case 13: steps.spawnLevelActors(); break;
    case 14: steps.resetPlayState(); break;
    case 15: {
        ObjectArray* t = cg().levelSprites;
        // Level sprites go into param's low four bits as the slot. No table is created here, so
        // nothing loads while levelSprites is null.
        if (slotEmpty(t, r.param & 15)) steps.loadSprite(t, r.resource, r.param & 15, 1);
        break;
    }
    case 16:
        if (!cg().charMap) {
            Object* node = steps.loadDataNode(r.resource);
            cg().charMap = node;
        }
        break;
    case 18: {
        const Record other = readRecord(cg().loadingTable, r.resource);
        ObjectArray* t = ensureTable(cg().sprites, kSpriteSlots);
        // This record loads nothing. It only reports when the referenced record's sprite slot is
        // still empty.
        if (slotEmpty(t, other.slot) || !t->inBounds(other.slot))
            logPrintf("loading record %d: sprite slot %d of record %d is empty; nothing to load", i, other.slot,
                      r.resource);
        break;
    }
    case 19:
        if (!KTLibPlayer::isSoundLoaded(r.slot)) {
            if (!cg().soundTable) {
                IntArray* table = newIntArray(kSoundIds);
                cg().soundTable = table;
            }
            ByteArray* bytes = steps.loadResource(r.resource);
            if (bytes && bytes->length() > 0)
                KTLibPlayer::loadSound(bytes, steps.entryType(), r.slot, (r.param & 0x10000) == 0);
            cg().soundTable->data()[r.resource] = r.param;
            // A param whose low four bits are 3 makes this resource the level's music.
            if ((r.param & 15) == 3) cg().levelMusic = r.resource;
        }
        break;
    case 20: steps.loadProgressIfMissing(); break;
    case 21:
        if (!cg().contentTypes) {
            steps.loadContentTypes();
            // Each later step runs only when no exception is pending from the steps before it.
            if (!Application::pendingException()) KTLibPlayer::allocateChannelTables(kSoundIds);
            if (!Application::pendingException()) cg().soundOn = 0;
        }
        break;
    case 22: createOffscreenBuffer(); break;
    default: break;
    }
    // A collection follows every step, including no-ops.
    java_lang_System::gc();
}

void stateLoading() {
    cGameStatics& f = cg();
    // A count of −1 makes the first call only plan, and the steps start on the next call.
    if (f.loadStepsDone == -1) {
        planLoadSteps();
        return;
    }
    if (f.loadStepsDone < f.loadStepsTotal) {
        while (f.loadCursor < kLoadRecords && !(f.stepNeeded && f.stepNeeded->data()[f.loadCursor])) ++f.loadCursor;
        const jint record = f.loadCursor;
        if (record < kLoadRecords) runLoadStep(record);
        if (Application::pendingException()) {
            // If catchException returns false, the call ends without advancing the counters.
            if (!catchException()) return;
            StringBuffer* sb = StringBuffer::make(32);
            StringBuffer::append(sb, pool(115));
            StringBuffer::appendInt(sb, record);
            StringBuffer::append(sb, pool(116));
            // A failing record in 221-257 gets pool message 114 at the end of the line; any other
            // record gets message 1.
            StringBuffer::append(sb, pool(record >= 221 && record <= 257 ? 114 : 1));
            String* line = sb->toString();
            logPrintf("%s", line ? line->toUtf8().c_str() : "");
            if (java_lang_System_Statics* sys = systemStatics())
                if (sys->out) static_cast<java_io_PrintStream*>(sys->out)->println(line);
        }
        cg().loadCursor += 1;
        cg().loadStepsDone += 1;
    } else {
        f.loadStepsDone += 1;
    }
    // Each call performs at most one step. The closing work below runs once the done count reaches
    // the total.
    if (cg().loadStepsDone < cg().loadStepsTotal) return;
    // Finish: close the streams, collect, and go on to the requested state.
    if (java_io_InputStream* s = util().stream) {
        s->close();
        Application::clearPendingException();
        util().stream = nullptr;
    }
    java_lang_System::gc();
    if (java_io_InputStream* s = cg().packStream) {
        s->close();
        Application::clearPendingException();
    }
    cg().packStream = nullptr;
    cg().packPosition = 0;
    java_lang_System::gc();
    // Element 0 of the request selects the button and level settings and element 3 is the next
    // state. The state is requested before those settings are applied.
    const jint kind = IntArray::at(cg().loadRequest, 0);
    requestSetState(IntArray::at(cg().loadRequest, 3));
    if (kind == 4) {
        setLoadButtons(true);
        cg().inLevel = 0;
    }
    if (kind == 5) {
        setLoadButtons(false);
        cg().inLevel = 1;
        cg().hintCount = 0;
        cg().hintTimer = 0;
    }
}

void setLoadButtons(bool on) {
    ObjectArray* layout = cg().screenLayoutA;
    // Entries 1-3 of screenLayoutA each get element 0 set. With on, entries 2 and 3 become 1 and
    // entry 1 stays 0; with off, all three become 0.
    for (jint i = 1; i <= 3; ++i) {
        auto* e = layout && layout->inBounds(i) ? static_cast<IntArray*>(layout->data()[i]) : nullptr;
        if (e && e->length() > 0) e->data()[0] = i > 1 && on ? 1 : 0;
    }
}

jint requireResource(jint entry, jint group) {
    ObjectArray* idx = cg().spriteIndex;
    // group indexes the sprite index, which is keyed by pack number. An entry of 0 counts as
    // absent.
    IntArray* g = idx && idx->inBounds(group) ? static_cast<IntArray*>(idx->data()[group]) : nullptr;
    if (!g || !g->inBounds(entry) || g->data()[entry] == 0) {
        logPrintf("cGame.requireResource: no index entry %d in group %d", entry, group);
        return 0;
    }
    const jint record = (g->data()[entry] >> 16) & 0xFFFF;
    if (record >= kLoadRecords) return 0;
    BoolArray* needed = cg().stepNeeded;
    // A record not yet planned is marked needed and the step total grows, so a loading state still
    // running picks it up if its cursor has not passed that record.
    if (needed && !needed->data()[record]) {
        needed->data()[record] = 1;
        cg().loadStepsTotal += 1;
    }
    const jint param = getLoadStepParam(record);
    // A non-zero param is returned as it is. A zero param is replaced in the table by 17, so later
    // calls return 17 as well.
    if (param != 0) return param;
    setLoadStepParam(record, 17);
    return 17;
}

}  // namespace game
