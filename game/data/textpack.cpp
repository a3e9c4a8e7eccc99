// Text packs and game strings (see textpack.h).
#include "game/data/textpack.h"

#include <vector>

#include "game/data/pack.h"
#include "game/data/statics.h"
#include "javalib/inputstreams.h"
#include "runtime/runtime.h"

namespace game {
namespace {

// Builds the five per-slot tables on first need; a non-null textPackSlots marks them all as made.
// textPackSlots is indexed by pack entry and holds the slot that entry loaded into, so every entry
// starts at -1 (not loaded). The other four tables are indexed by slot.
void ensureTables() {
    cGameStatics& g = cg();
    if (g.textPackSlots) return;
    IntArray* slots = newIntArray(kTextSlots);
    for (jint i = 0; i < kTextSlots; ++i) slots->data()[i] = -1;
    g.textPackSlots = slots;
    g.textPackData = newObjectArray(cid::ByteArray, kTextSlots);
    g.textPackCounts = newIntArray(kTextSlots);
    g.textPackOffsets = newObjectArray(cid::IntArray, kTextSlots);
    g.textPackStrings = newObjectArray(cid::ObjectArray, kTextSlots);
}

// Reads and drops n bytes of s (stops at the end of the stream or limit).
void skipStream(java_io_InputStream* s, int64_t n) {
    ByteArray* buf = newByteArray(256);
    while (n > 0) {
        // Reads in pieces of at most 256 bytes: n = 600 reads 256, 256, then 88.
        const jint chunk = n > 256 ? 256 : static_cast<jint>(n);
        const jint got = readAvailable(s, buf, 0, chunk);
        cg().streamBytesRead = java::iadd(cg().streamBytesRead, got);
        // A short read means the stream ended, so the skip stops quietly and leaves the rest of n
        // unread.
        if (got < chunk) return;
        n -= got;
    }
}

// The bytes s can still give: the rest of the pack entry while a stream
// limit is set, otherwise what the stream says it holds (every stream the
// loader is handed answers that exactly).
int64_t bytesLeft(java_io_InputStream* s) {
    const jint limit = cg().streamLimit;
    // Counts down from the entry size: with a limit of 1000 and 20 bytes read, 980 remain.
    if (limit >= 0) return int64_t{limit} - cg().streamBytesRead;
    const jint n = s->available();
    // If available() throws, the exception is caught and 0 is answered, so readExactly then
    // refuses any positive length.
    return catchException() ? 0 : n;
}

// Reads len bytes into a new array; null when the stream (or its limit)
// ends first. A length past what the stream holds is refused before
// anything is allocated.
ByteArray* readExactly(java_io_InputStream* s, jint len) {
    if (len > bytesLeft(s)) return nullptr;
    ByteArray* buf = newByteArray(len);
    const jint got = readAvailable(s, buf, 0, len);
    cg().streamBytesRead = java::iadd(cg().streamBytesRead, got);
    // A short read still adds its bytes to streamBytesRead before null is returned.
    return got == len ? buf : nullptr;
}

}  // namespace

String* getString(jint id) {
    cGameStatics& g = cg();
    // The slot is in the high 16 bits and the string index in the low 16: id 0x00030005 is string
    // 5 of slot 3.
    const jint slot = id >> 16, index = id & 0xFFFF;
    // A null textPackCounts means no pack has been loaded yet, so no table exists.
    if (slot < 0 || slot >= kTextSlots || !g.textPackCounts) return nullptr;
    if (g.textPackStrings) {
        auto* cached = static_cast<ObjectArray*>(g.textPackStrings->data()[slot]);
        // A cached slot has had its offsets and data dropped, so the cache answers alone; an index
        // past its length gives null.
        if (cached) return index < cached->length() ? static_cast<String*>(cached->data()[index]) : nullptr;
    }
    auto* offsets = static_cast<IntArray*>(g.textPackOffsets->data()[slot]);
    auto* data = static_cast<ByteArray*>(g.textPackData->data()[slot]);
    // The offset table holds count + 1 entries, so index + 1 must fall inside it.
    if (!offsets || !data || index + 1 >= offsets->length()) return nullptr;
    const jint start = offsets->data()[index], end = offsets->data()[index + 1];
    // A zero-length string gives null rather than an empty String.
    if (end == start) return nullptr;
    String* s = newObject<String>();
    // Each call decodes a new String with the current text encoding.
    String::initBytesEncoding(s, data, start, end - start, cg().textEncoding);
    return s;
}

jint loadTextPack(java_io_InputStream* s) {
    // The first byte is the slot; a negative value means the stream was already at its end.
    const jint slot = readStreamByte(s);
    if (slot < 0) {
        logPrintf("text pack: empty");
        return -1;
    }
    if (slot >= kTextSlots) {
        logPrintf("text pack: slot %d outside 0..%d", slot, kTextSlots - 1);
        return -1;
    }
    ByteArray* head = readExactly(s, 4);
    if (!head) {
        logPrintf("text pack: slot %d: count cut short", slot);
        return -1;
    }
    const auto* h = reinterpret_cast<const uint8_t*>(head->data());
    // The string count is a little-endian 32-bit value.
    const jint stated = static_cast<jint>(h[0] | (h[1] << 8) | (h[2] << 16) | (static_cast<uint32_t>(h[3]) << 24));
    if (stated < 0) {
        logPrintf("text pack: slot %d: negative string count %d", slot, stated);
        return -1;
    }
    // Counts over kMaxTexts are capped; the offsets past the cap are skipped at the next step.
    const jint c = stated > kMaxTexts ? kMaxTexts : stated;
    ByteArray* raw = readExactly(s, c * 4);
    if (!raw) {
        logPrintf("text pack: slot %d: offset table cut short", slot);
        return -1;
    }
    IntArray* offsets = newIntArray(c + 1);
    {
        const auto* p = reinterpret_cast<const uint8_t*>(raw->data());
        jint* o = offsets->data();
        // Entry i + 1 holds the end offset of string i, so string i runs from o[i] to o[i + 1].
        for (jint i = 0; i < c; ++i, p += 4) {
            o[i + 1] = static_cast<jint>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
            // Offsets must never fall: ends of 5, 9, 9 give strings of 5, 4 and 0 bytes, but ends
            // of 5, 3 are refused.
            if (o[i + 1] < o[i]) {
                logPrintf("text pack: slot %d: end offset %d of string %d below the one before", slot, o[i + 1], i);
                return -1;
            }
        }
    }
    if (stated > c) skipStream(s, static_cast<int64_t>(stated - c) * 4);
    // The last end offset is the length of all the text data.
    const jint length = offsets->data()[c];
    // Taken before the read only for the failure message.
    const int64_t left = bytesLeft(s);
    ByteArray* data = readExactly(s, length);
    if (!data) {
        logPrintf("text pack: slot %d: text data shorter than %d bytes (%lld left)", slot, length,
                  static_cast<long long>(left));
        return -1;
    }
    // The tables are filled only after the whole pack has been read, so a failed load leaves the
    // slot as it was.
    ensureTables();
    cGameStatics& g = cg();
    g.textPackCounts->data()[slot] = c;
    ObjectArray::set(g.textPackOffsets, slot, offsets);
    ObjectArray::set(g.textPackData, slot, data);
    // New texts replace whatever the slot held, cached strings included.
    ObjectArray::set(g.textPackStrings, slot, nullptr);
    // Returns the slot named in the stream, which need not equal the pack entry.
    return slot;
}

// Decodes every string of a slot once, then drops the offsets and raw bytes so that getString
// answers from the cache. A slot that is empty or already cached is left as it is.
void cacheTextPack(jint slot) {
    cGameStatics& g = cg();
    if (slot < 0 || slot >= kTextSlots || !g.textPackCounts) return;
    const jint count = g.textPackCounts->data()[slot];
    if (count <= 0 || g.textPackStrings->data()[slot]) return;
    ObjectArray* strings = newObjectArray(cid::String, count);
    // The cache for this slot is still null here, so getString decodes each string from the
    // offsets and data.
    for (jint i = 0; i < count; ++i) ObjectArray::set(strings, i, getString((slot << 16) + i));
    ObjectArray::set(cg().textPackStrings, slot, strings);
    // From here on, getString can answer for this slot only through the cache.
    ObjectArray::set(cg().textPackOffsets, slot, nullptr);
    ObjectArray::set(cg().textPackData, slot, nullptr);
    java_lang_System::gc();
}

void loadTextPackResource(String* packName, jint r) {
    if (r < 0 || r >= kTextSlots) {
        logPrintf("text pack: pack entry %d outside 0..%d", r, kTextSlots - 1);
        return;
    }
    // Unloading first means a failed load leaves the entry marked as not loaded.
    unloadTextPack(r);
    if (!readPackHeader(packName)) return;
    const jint size = selectPack(r);
    if (size < 0) {
        closePack();
        return;
    }
    ensureTables();
    // A compressed entry is read whole and served from memory with no limit. An uncompressed entry
    // is read from the pack stream, bounded by the entry size.
    const bool compressed = cg().entryCompressed;
    java_io_InputStream* s;
    if (compressed) {
        ByteArray* bytes = loadResource(r);
        if (!bytes) {
            closePack();
            return;
        }
        s = newObject<java_io_ByteArrayInputStream>(bytes);
    } else {
        s = cg().packStream;
    }
    cGameStatics& g = cg();
    g.streamBytesRead = 0;
    g.streamLimit = compressed ? -1 : size;
    const jint slot = loadTextPack(s);
    // Resetting the limit means later reads through bytesLeft are not bounded by this entry.
    g.streamLimit = -1;
    if (slot >= 0) cg().textPackSlots->data()[r] = slot;
    closePack();
    // On failure the slot is -1, which cacheTextPack ignores.
    cacheTextPack(slot);
}

void unloadTextPack(jint r) {
    cGameStatics& g = cg();
    if (!g.textPackSlots || r < 0 || r >= kTextSlots) return;
    const jint slot = g.textPackSlots->data()[r];
    if (slot < 0) return;
    auto* cached = static_cast<ObjectArray*>(g.textPackStrings->data()[slot]);
    if (cached) {
        // The cached strings are cleared one by one before the array itself is dropped.
        for (jint i = 0; i < cached->length(); ++i) cached->data()[i] = nullptr;
        ObjectArray::set(g.textPackStrings, slot, nullptr);
    }
    ObjectArray::set(g.textPackOffsets, slot, nullptr);
    ObjectArray::set(g.textPackData, slot, nullptr);
    g.textPackCounts->data()[slot] = 0;
    g.textPackSlots->data()[r] = -1;
}

bool isTextPackLoaded(jint r) {
    IntArray* slots = cg().textPackSlots;
    return slots && r >= 0 && r < kTextSlots && slots->data()[r] >= 0;
}

}  // namespace game
