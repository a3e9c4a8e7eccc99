// The record store's journal and the crash-safe change of its files.
#include "io/recordjournal.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace bramble::io {

namespace {

// Every journal starts with these four bytes; decodeRecordJournal rejects any input whose first
// four bytes differ, before it checks the CRC.
constexpr uint8_t kMagic[4] = {'R', 'S', 'J', '1'};

// Builds a journal's big-endian bytes in out; encodeRecordJournal appends the fields in the same
// order in which decodeRecordJournal reads them back.
class Writer {
public:
    void u32(uint32_t v) {
        // The most significant byte comes first (shifts 24, 16, 8, 0), so 0x01020304 is written as
        // 01 02 03 04.
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void bytes(std::span<const uint8_t> b) { out.insert(out.end(), b.begin(), b.end()); }
    // A length of -1 marks a missing value, so an empty file (length 0, no bytes) and a missing
    // file (-1) stay distinct in the journal.
    void optionalBytes(const std::optional<std::vector<uint8_t>>& b) {
        if (!b) {
            i32(-1);
            return;
        }
        i32(static_cast<int32_t>(b->size()));
        bytes(*b);
    }
    std::vector<uint8_t> out;
};

// Reads big-endian fields from a span. Each read either succeeds and advances m_at or returns
// false and leaves m_at where it was, so m_at never passes the end.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> b) : m_bytes(b) {}
    bool u32(uint32_t& v) {
        // Written as bytes left rather than m_at + 4, so the test cannot overflow; it holds
        // because m_at never exceeds the size.
        if (m_bytes.size() - m_at < 4) return false;
        v = (uint32_t(m_bytes[m_at]) << 24) | (uint32_t(m_bytes[m_at + 1]) << 16) | (uint32_t(m_bytes[m_at + 2]) << 8) |
            m_bytes[m_at + 3];
        m_at += 4;
        return true;
    }
    bool i32(int32_t& v) {
        uint32_t u;
        if (!u32(u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    // A length (-1 allowed when optional) and that many bytes.
    bool optionalBytes(std::optional<std::vector<uint8_t>>& b, bool mayBeMissing) {
        int32_t n;
        if (!i32(n)) return false;
        // -1 means no file only where the caller allows it; otherwise it falls through to n < 0
        // and the read fails.
        if (n == -1 && mayBeMissing) {
            b.reset();
            return true;
        }
        // The length is checked against the bytes left before anything is copied, so a damaged
        // length larger than the journal fails instead of allocating.
        if (n < 0 || static_cast<size_t>(n) > m_bytes.size() - m_at) return false;
        b.emplace(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at + n));
        m_at += static_cast<size_t>(n);
        return true;
    }
    // A count of entries of at least `entryBytes` each that the rest can hold.
    bool count(int32_t& n, size_t entryBytes) {
        // Bounds the count by the bytes left divided by the smallest entry, so a huge count in a
        // short journal fails before any loop runs. Example: 40 bytes left and 8-byte entries
        // allow at most 5.
        return i32(n) && n >= 0 && static_cast<size_t>(n) <= (m_bytes.size() - m_at) / entryBytes;
    }
    size_t at() const { return m_at; }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_at = 0;
};

using Bytes = std::vector<uint8_t>;
using Read = RecordStoreFiles::Read;

// Ok keeps the bytes; any other result becomes no value, which the journal reads as no file.
// Callers reject Failed before calling this.
std::optional<Bytes> asOptional(Read read, Bytes&& bytes) {
    return read == Read::Ok ? std::optional<Bytes>(std::move(bytes)) : std::nullopt;
}

// Gives every file written before the index what it held; true when all are.
bool undoRecords(RecordStoreFiles& files, const RecordJournal& journal) {
    bool ok = true;
    // Goes backwards so that, when an id is listed twice, its first entry is written last. That
    // entry holds the file's contents from before the change.
    for (auto it = journal.oldRecords.rbegin(); it != journal.oldRecords.rend(); ++it) {
        const auto& [id, old] = *it;
        // ok stays on the right so every file is still tried after one fails. A file that did not
        // exist before the change is removed rather than emptied.
        ok = (old ? files.replaceRecord(id, *old) : files.removeRecord(id)) && ok;
    }
    return ok;
}

// Empties or removes the files the change leaves out; true when all are.
bool finishRecords(RecordStoreFiles& files, const RecordJournal& journal) {
    bool ok = true;
    // Every entry is tried, as in undoRecords. A removed entry deletes the file; an emptied one
    // replaces it with zero bytes.
    for (const auto& [id, removed] : journal.after) ok = (removed ? files.removeRecord(id) : files.replaceRecord(id, {})) && ok;
    return ok;
}

}  // namespace

// Table-driven reflected CRC-32; the table is built once, on the first call. The journal's last
// four bytes hold this value over every byte before them.
uint32_t crc32(std::span<const uint8_t> bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Magic, old index, new index, the old records, the after list, then the CRC. The CRC is taken
// over w.out, so it covers the magic as well.
std::vector<uint8_t> encodeRecordJournal(const RecordJournal& journal) {
    Writer w;
    w.bytes(kMagic);
    w.optionalBytes(journal.oldIndex);
    w.optionalBytes(journal.newIndex);
    w.i32(static_cast<int32_t>(journal.oldRecords.size()));
    for (const auto& [id, old] : journal.oldRecords) {
        w.i32(id);
        w.optionalBytes(old);
    }
    w.i32(static_cast<int32_t>(journal.after.size()));
    for (const auto& [id, removed] : journal.after) {
        w.i32(id);
        w.i32(removed ? 1 : 0);
    }
    w.u32(crc32(w.out));
    return std::move(w.out);
}

std::optional<RecordJournal> decodeRecordJournal(std::span<const uint8_t> bytes) {
    // Eight bytes is the magic plus the CRC; anything shorter cannot be a whole journal.
    if (bytes.size() < 8 || !std::equal(kMagic, kMagic + 4, bytes.begin())) return std::nullopt;
    // The CRC is checked before any field is parsed, so a journal torn by a crash is rejected as a
    // whole rather than half read.
    const std::span<const uint8_t> body = bytes.first(bytes.size() - 4);
    Reader check(bytes.subspan(bytes.size() - 4));
    uint32_t stored = 0;
    if (!check.u32(stored) || stored != crc32(body)) return std::nullopt;

    Reader r(body.subspan(4));
    RecordJournal journal;
    std::optional<Bytes> newIndex;
    // false for the new index: it must have bytes, so -1 there fails. That guarantees newIndex
    // holds a value when the next line dereferences it.
    if (!r.optionalBytes(journal.oldIndex, true) || !r.optionalBytes(newIndex, false)) return std::nullopt;
    journal.newIndex = std::move(*newIndex);
    int32_t n;
    // Each old-record entry takes at least 8 bytes (id and length), which bounds its count.
    if (!r.count(n, 8)) return std::nullopt;
    for (int32_t i = 0; i < n; ++i) {
        int32_t id;
        std::optional<Bytes> old;
        if (!r.i32(id) || !r.optionalBytes(old, true)) return std::nullopt;
        journal.oldRecords.emplace_back(id, std::move(old));
    }
    if (!r.count(n, 8)) return std::nullopt;
    for (int32_t i = 0; i < n; ++i) {
        int32_t id, what;
        // Only 0 (emptied) and 1 (removed) are accepted; any other value rejects the whole
        // journal.
        if (!r.i32(id) || !r.i32(what) || (what != 0 && what != 1)) return std::nullopt;
        journal.after.emplace_back(id, what == 1);
    }
    // The body must be used up exactly. r started after the magic, so its end position is the
    // body's size minus 4.
    if (r.at() != body.size() - 4) return std::nullopt;  // bytes left over
    return journal;
}

// Compares the index as it stands with the journal's two indexes. From that it undoes step 2,
// redoes step 4, or does both. It removes the journal only once every file step succeeded. Each
// outcome writes one note.
JournalOutcome settleRecordJournal(RecordStoreFiles& files) {
    Bytes bytes;
    switch (files.readJournal(bytes)) {
    case Read::Missing:
        return JournalOutcome::None;
    case Read::Failed:
        files.note("the journal of a change cut short cannot be read; it stays, and the store takes no change until it can be");
        return JournalOutcome::Failed;
    case Read::Ok:
        break;
    }
    const std::optional<RecordJournal> journal = decodeRecordJournal(bytes);
    if (!journal) {
        // A journal that fails its check cannot say what to undo, so it is removed and the index
        // is trusted as read.
        if (!files.removeJournal()) {
            files.note("the journal fails its check (damaged on the disk) and cannot be removed");
            return JournalOutcome::Failed;
        }
        files.note("the journal fails its check (damaged on the disk); removed, the index read as it is");
        return JournalOutcome::Dropped;
    }
    Bytes current;
    const Read read = files.readIndex(current);
    // Only Failed keeps the journal. Missing is a valid state: it becomes no value below, which
    // equals an oldIndex recorded as no index file.
    if (read == Read::Failed) {
        files.note("the index cannot be read to settle the change the journal holds; the journal stays");
        return JournalOutcome::Failed;
    }
    const std::optional<Bytes> index = asOptional(read, std::move(current));
    const bool tookEffect = index && *index == journal->newIndex;
    // Optionals compare equal when both are empty. So a first change cut short before its index
    // was written counts as asItWas, and its new record files are removed.
    const bool asItWas = index == journal->oldIndex;
    // The change took effect only when the index is the one to come and not
    // also the one it was (then nothing tells, and the old records are the
    // ones kept: the files named by neither are emptied all the same).
    const bool finished = tookEffect && !asItWas;
    bool ok = true;
    if (!finished) ok = undoRecords(files, *journal);
    // Runs after the undo when both indexes match. The files in after are named by neither index,
    // so they are emptied either way.
    if (tookEffect) ok = finishRecords(files, *journal) && ok;
    if (!ok || !files.removeJournal()) {
        files.note(finished ? "a change cut short had taken effect; its record files cannot all be emptied yet, the "
                              "journal stays"
                            : "a change cut short is undone only in part; the journal stays for the next try");
        return JournalOutcome::Failed;
    }
    char line[200];
    if (finished) {
        std::snprintf(line, sizeof line, "a change cut short had taken effect: finished (%zu record file(s) emptied or removed)",
                      journal->after.size());
    } else {
        std::snprintf(line, sizeof line, "a change cut short had not taken effect: undone (%zu record file(s) given back%s)",
                      journal->oldRecords.size(), tookEffect || asItWas ? "" : "; the index matches neither side of it");
    }
    files.note(line);
    return finished ? JournalOutcome::Finished : JournalOutcome::Undone;
}

// Settles any earlier journal, captures the old index and the old contents of every record to be
// written, then runs steps 1 to 5. Returns true only when the new index is in place and counts.
bool writeRecordStoreChange(RecordStoreFiles& files, const RecordStoreChange& change) {
    // A new journal would overwrite the one that could not be settled, and its change would be
    // lost. So no change starts until that one is settled.
    if (settleRecordJournal(files) == JournalOutcome::Failed) return false;
    // With no record files to touch, the index replacement alone is already whole or nothing, so
    // no journal is needed.
    if (change.records.empty() && change.emptied.empty() && change.removed.empty()) return files.replaceIndex(change.index);

    RecordJournal journal;
    Bytes bytes;
    const Read indexRead = files.readIndex(bytes);
    if (indexRead == Read::Failed) {
        files.note("the index cannot be read before a change");
        return false;
    }
    // Captured before the journal is written. A record with no file becomes no value, so an undo
    // removes the file.
    journal.oldIndex = asOptional(indexRead, std::move(bytes));
    journal.newIndex = change.index;
    for (const auto& [id, data] : change.records) {
        Bytes old;
        const Read read = files.readRecord(id, old);
        if (read == Read::Failed) {
            files.note("record " + std::to_string(id) + " cannot be read before it is replaced");
            return false;
        }
        journal.oldRecords.emplace_back(id, asOptional(read, std::move(old)));
    }
    for (int32_t id : change.emptied) journal.after.emplace_back(id, false);
    for (int32_t id : change.removed) journal.after.emplace_back(id, true);

    // 1. The journal.
    if (!files.replaceJournal(encodeRecordJournal(journal))) return false;
    // 2. The records, 3. the index; a failure undoes what was written.
    bool written = true;
    // Stops at the first failure. undoRecords then restores every entry, including those not yet
    // written, by rewriting their old contents.
    for (const auto& [id, data] : change.records) {
        written = files.replaceRecord(id, data);
        if (!written) break;
    }
    if (written) written = files.replaceIndex(change.index);
    if (!written) {
        if (!undoRecords(files, journal) || !files.removeJournal())
            files.note("a change that failed is undone only in part; the journal stays and the next open undoes it");
        return false;
    }
    // 4. The files left out, 5. the journal.
    const bool finished = finishRecords(files, journal) && files.removeJournal();
    if (finished) return true;
    // With an identical index, a journal left behind would make the next open undo the change
    // (asItWas). So the change is rolled back now and reported as not taken.
    if (journal.oldIndex && *journal.oldIndex == change.index) {
        // The same index before and after: an open that finds the journal
        // undoes the change, so it counts only once the journal is gone.
        if (!undoRecords(files, journal) || !files.removeJournal())
            files.note("a change that failed is undone only in part; the journal stays and the next open undoes it");
        return false;
    }
    files.note("a change took effect, but its record files are not all emptied or its journal is not removed; the "
               "next open finishes it");
    return true;
}

}  // namespace bramble::io
