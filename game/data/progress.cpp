// The progress record: fresh records, loading and saving through the
// record store, the option and level-result writers, the slot fields (see
// progress.h for the layout and invariants).
#include "game/data/progress.h"

#include <cstring>
#include <optional>
#include <string>

#include "game/data/pack.h"
#include "game/data/routines.h"
#include "game/data/statics.h"
#include "game/showcase/showcase.h"
#include "game/world/regions.h"
#include "io/file.h"
#include "io/recordstore.h"
#include "platform/fs/fs.h"
#include "runtime/runtime.h"
#include "runtime/threads.h"

namespace game {
namespace {

using RecordStore = javax_microedition_rms_RecordStore;

// With no progress record, byteAt answers 0 and setByte does nothing.
jbyte* bytes() { return cg().progress ? cg().progress->data() : nullptr; }
jint byteAt(jint i) { return bytes() ? bytes()[i] : 0; }
void setByte(jint i, jint v) {
    if (bytes()) bytes()[i] = static_cast<jbyte>(v);
}

// Slots 1..3 lie back to back, kSlotBytes each, so slot 3 starts at 2 * kSlotBytes.
bool validSlot(jint n) { return n >= 1 && n <= 3; }
jint slotBase(jint n) { return (n - 1) * kSlotBytes; }

// Pool entry poolEntry names the store; an exception while opening gives null.
RecordStore* openStore(jint poolEntry, bool create) {
    RecordStore* s = RecordStore::openRecordStoreByName(StaticClass::getStringConstant(poolEntry), create ? 1 : 0);
    if (catchException()) return nullptr;
    return s;
}

void closeStore(RecordStore* s) {
    if (!s) return;
    s->closeRecordStore();
    catchException();
}

// A stored record shorter than the buffer: the file of record 1, as read,
// kept beside it as its name + ".damaged" (a copy, made whole or not at
// all) before any save replaces it. The file's name is the store's own
// (io/recordstore.h): the index path + pool entry 97 + the id + pool entry
// 95, lower-cased. Answers the name kept under, or nothing.
std::string keepRecordAside(RecordStore* store, ByteArray* stored) {
    String* index = store->getName();
    String* separator = StaticClass::getStringConstant(97);
    String* suffix = StaticClass::getStringConstant(95);
    if (!index || !separator || !suffix) return {};
    const std::u16string file =
        bramble::io::lowerCasePath(index->toUtf16() + separator->toUtf16() + u"1" + suffix->toUtf16());
    std::string aside(file.size(), '\0');
    // Each UTF-16 unit keeps only its low byte in the narrow path.
    for (size_t i = 0; i < file.size(); ++i) aside[i] = static_cast<char>(file[i] & 0xFF);
    aside += ".damaged";
    bool kept;
    {
        BlockingRegion blocking;
        kept = platform::fs::replaceFile(aside, stored->data(), static_cast<size_t>(stored->length()));
    }
    return kept ? aside : std::string();
}

// Reads record 1 into a new buffer; false when the store holds no record
// (or cannot be opened).
bool readRecord() {
    // The store is opened with create set, so a missing store is made empty and then reported as
    // holding no record.
    RecordStore* store = openStore(108, true);
    if (!store) return false;
    const jint records = store->getNumRecords();
    if (catchException() || records <= 0) {
        closeStore(store);
        return false;
    }
    ByteArray* stored = store->getRecord(1);
    const bool failed = catchException();
    // aside stays empty unless the record is short; it then holds the kept name, or an empty
    // string when keeping it failed, and adoptProgressRecord logs each case differently.
    std::optional<std::string> aside;
    if (!failed && stored && stored->length() < kProgressBytes) aside = keepRecordAside(store, stored);
    closeStore(store);
    if (failed) return false;
    adoptProgressRecord(stored, aside);
    java_lang_System::gc();
    return true;
}

}  // namespace

void adoptProgressRecord(ByteArray* stored, const std::optional<std::string>& keptAs) {
    // A null record yields an all-zero buffer, not the defaults from resetProgress.
    if (!stored) {
        cg().progress = newByteArray(kProgressBytes);
        return;
    }
    jint n = stored->length();
    if (n > kProgressBytes) {
        logPrintf("progress: stored record of %d bytes; its first %d kept", n, kProgressBytes);
        n = kProgressBytes;
    } else if (n < kProgressBytes) {
        // Cut short (a disk fault, a copy gone wrong): what it holds is
        // kept, and every byte past it is a fresh record's.
        const std::string where = !keptAs         ? std::string()
                                  : keptAs->empty() ? "; it could not be kept aside"
                                                    : "; the stored record is kept as " + *keptAs;
        logPrintf("progress: stored record of %d bytes, %d expected; the rest starts fresh%s", n, kProgressBytes,
                  where.c_str());
        // progress is cleared first so resetProgress carries over nothing from the record already
        // in memory. The stored prefix then overwrites the defaults: a 100-byte record fills bytes
        // 0..99, and the rest keeps the fresh values.
        cg().progress = nullptr;
        resetProgress(true);
        if (n > 0) std::memcpy(cg().progress->data(), stored->data(), static_cast<size_t>(n));
        return;
    }
    ByteArray* buf = newByteArray(kProgressBytes);
    if (n > 0) std::memcpy(buf->data(), stored->data(), static_cast<size_t>(n));
    cg().progress = buf;
}

// Big-endian, unlike the pack format: 00 00 01 2C gives 300. An offset out of range or a missing
// record gives 0.
jint readSaveInt(jint offset) {
    if (!bytes() || offset < 0 || offset + 4 > kProgressBytes) return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes() + offset);
    return static_cast<jint>((static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
}

void writeSaveInt(jint offset, jint value) {
    if (!bytes() || offset < 0 || offset + 4 > kProgressBytes) return;
    for (int i = 0; i < 4; ++i) bytes()[offset + i] = static_cast<jbyte>(value >> (24 - 8 * i));
}

void setSaveSlotShort(jint value, jint n) {
    if (!validSlot(n)) {
        logPrintf("progress: slot %d is no save slot", n);
        return;
    }
    // Stored big-endian in slot bytes 8..9: 300 becomes 01 2C, which loadLevelVariables reads back
    // as variable 1.
    setByte(slotBase(n) + 8, value >> 8);
    setByte(slotBase(n) + 9, value);
}

jint getSaveSlotField(jint s, jint n) {
    if (!validSlot(n) || s < 0 || s >= kStageRecords) return 0;
    // Each stage record is a 4-byte int on a 5-byte stride starting at slot byte 12: slot 2, stage
    // 3 is at kSlotBytes + 27.
    return readSaveInt(slotBase(n) + 12 + 5 * s);
}

void setSaveSlotField(jint s, jint n, jint value) {
    if (!validSlot(n) || s < 0 || s >= kStageRecords) {
        logPrintf("progress: stage %d of slot %d has no record", s, n);
        return;
    }
    writeSaveInt(slotBase(n) + 12 + 5 * s, value);
}

jint lastDifficulty() {
    const jint v = byteAt(kByteLastDifficulty);
    // A stored value outside 1..3 falls back to 2.
    return validSlot(v) ? v : 2;
}

jint currentSaveSlot() {
    // The difficulty doubles as the slot number; 0 means there is no slot and callers skip their
    // work.
    const jint n = cg().difficulty;
    if (!validSlot(n)) {
        logPrintf("progress: difficulty %d has no save slot; nothing read or written", n);
        return 0;
    }
    return n;
}

void resetLevelRecord(jint n) {
    if (!validSlot(n) || !bytes()) return;
    const jint b = slotBase(n);
    setByte(b + 5, 10);
    setByte(b + 6, 2);
    setByte(b + 10, 255);
    setByte(b + 7, 0);
    setByte(b + 8, 0);
    setByte(b + 9, 0);
    // Clears bit n of byte 192; for n = 2 that bit has value 4.
    setByte(192, byteAt(192) & ~(1 << n));
}

void resetCurrentLevelState() { setByte(slotBase(lastDifficulty()) + 6, 2); }

void resetProgress(bool full) {
    // The old bytes are read before the buffer is replaced. Byte 0 always carries over, and bytes
    // 2 and 3 carry over only when full is false.
    const jint kept0 = byteAt(0), kept2 = byteAt(2), kept3 = byteAt(3);
    cg().progress = newByteArray(kProgressBytes);
    for (jint n = 1; n <= 3; ++n) resetLevelRecord(n);
    setByte(kByteLastDifficulty, 2);
    setByte(1, 1);
    setByte(192, 0);
    setByte(0, kept0);
    // Sets the bits with values 2 and 4 in byte 198.
    setByte(198, byteAt(198) | 6);
    if (!full) {
        setByte(2, kept2);
        setByte(3, kept3);
    }
}

void saveProgress() {
    if (!cg().progress) return;
    RecordStore* store = openStore(108, true);
    if (!store) {
        logPrintf("progress: store cannot be opened; the record stays in memory");
        return;
    }
    jint records = store->getNumRecords();
    if (!catchException() && records > 0 && !store->holds(1)) {
        // Records, but none is record 1 (a damaged store's): the progress
        // could never be written or read back, so the store starts over and
        // the progress becomes its record 1 again.
        logPrintf("progress: the store holds %d record(s) but not record 1; it starts over", records);
        RecordStore::deleteRecordStore(StaticClass::getStringConstant(108));
        catchException();
        store = openStore(108, true);
        if (!store) {
            logPrintf("progress: store cannot be opened; the record stays in memory");
            return;
        }
        records = store->getNumRecords();
    }
    // An empty store gets its first record through addRecord; otherwise record 1 is overwritten.
    // Any failure only logs, and the buffer stays in memory.
    if (!catchException()) {
        if (records <= 0)
            store->addRecord(cg().progress, 0, kProgressBytes);
        else
            store->setRecord(1, cg().progress, 0, kProgressBytes);
        if (catchException()) logPrintf("progress: record not written; the record stays in memory");
    }
    closeStore(store);
    java_lang_System::gc();
}

void applyProgressSettings() {
    cGameStatics& g = cg();
    // Options come from bytes 1, 3 and 193, and the progress bits from the big-endian int at 194.
    g.optionFlag = byteAt(1) != 0;
    g.vibrationOn = byteAt(3) != 0;
    g.gameCompleted = byteAt(193) != 0;
    g.progressBits = readSaveInt(194);
}

void loadProgress() {
    // A successful read replaces cg().progress with the adopted copy, so the fresh buffer is kept
    // aside to fall back on.
    if (!readRecord()) {
        // No record (or no store): a fresh one, saved and read back once.
        java_lang_System::gc();
        resetProgress(true);
        saveProgress();
        ByteArray* fresh = cg().progress;
        if (!readRecord()) {
            logPrintf("progress: fresh record could not be stored; going on with it in memory");
            cg().progress = fresh;
        }
    }
    applyProgressSettings();
}

void saveOptions() {
    // Only bytes 1 and 3 change before the whole record is written.
    setByte(1, cg().optionFlag ? 1 : 0);
    setByte(3, cg().vibrationOn ? 1 : 0);
    saveProgress();
}

void saveVibrationOption() {
    setByte(3, cg().vibrationOn ? 1 : 0);
    saveProgress();
}

void saveLevelResult() {
    const jint n = currentSaveSlot();
    if (!n || !bytes()) return;
    const jint s = cg().stage;
    const jint b = slotBase(n);
    setByte(kByteLastDifficulty, n);
    setByte(b + 4, getVariable(0));
    // Bytes 5 and 6 are left unchanged when the stage's region flag is set; the stage score is
    // replaced only when the new one is higher.
    if (!game::world::isRegionFlagSet(s)) {
        setByte(b + 5, getVariable(9));
        setByte(b + 6, getVariable(5));
    }
    const jint score = computeLevelScore();
    if (s >= 0 && s < kStageRecords) {
        if (score > getSaveSlotField(s, n)) setSaveSlotField(s, n, score);
    } else {
        logPrintf("progress: stage %d has no record in slot %d", s, n);
    }
    saveProgress();
}

void loadLevelVariables() {
    const jint n = currentSaveSlot();
    if (n && bytes()) {
        const jint b = slotBase(n);
        setVariable(9, byteAt(b + 5), true);
        setVariable(5, byteAt(b + 6), true);
        setVariable(1, ((byteAt(b + 8) & 0xFF) << 8) | (byteAt(b + 9) & 0xFF), true);
        setVariable(3, cg().heroStatus ? cg().heroStatus->get(9) : 0, true);
        setVariable(0, byteAt(b + 4), true);
    }
    // The event mask is cleared even when there is no slot to read from.
    cg().eventMask = 0;
}

void ensureShowcaseRecordStore() {
    showcaseStatics()->displayFlagA = 1;
    showcaseStatics()->displayFlagB = 1;
    // An existing store is opened without create, and a new one is made only when that fails; the
    // store is closed right away, since only its existence matters.
    RecordStore* s = openStore(52, false);
    if (!s) s = openStore(52, true);
    closeStore(s);
}

}  // namespace game
