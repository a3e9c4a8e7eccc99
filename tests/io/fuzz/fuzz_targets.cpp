// The io fuzz targets over the pure readers.
#include "tests/io/fuzz/fuzz_targets.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <string>

#include "io/archive_index.h"
#include "io/jad.h"
#include "io/recordindex.h"
#include "io/recordjournal.h"
#include "runtime/log.h"
#include "tests/io/memory_store_files.h"

namespace iofuzz {

// Runs the io readers over arbitrary bytes and checks the rules their results must keep. Each
// target parses its input with one reader and returns false as soon as the result breaks such a
// rule, true otherwise. The record index, store and journal targets also encode what they read and
// check that it reads back whole. The store and journal targets settle their files in memory
// (framed ids or a map of named files), so no target touches disk or shares state with another.
// quietLog sends all log output nowhere.
void quietLog() {
    rt::setLogSink([](std::string_view) {});
}

bool archiveIndex(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    const bramble::io::ArchiveIndex index = bramble::io::parseArchiveIndex(file);
    // An index may name no more entries than (size - 2) / 10: a 42-byte file allows at most 4.
    if (size >= 2 && index.entries.size() > (size - 2) / 10) return false;
    uint32_t sum = 0;
    for (size_t i = 0; i < index.entries.size(); ++i) {
        const bramble::io::ArchiveIndexEntry& e = index.entries[i];
        if (!e.present) continue;
        // The widening to 64 bits keeps offset + length from wrapping before it is compared with
        // the file's size.
        if (e.offset < 0 || e.length < 0 || static_cast<uint64_t>(e.offset) + static_cast<uint64_t>(e.length) > size)
            return false;
        // Reading every byte of each present entry's range makes any out-of-range span show up
        // under the fuzzer's checks.
        for (uint8_t b : file.subspan(static_cast<size_t>(e.offset), static_cast<size_t>(e.length))) sum += b;
        // The look-up finds this entry or an earlier one of a matching name.
        const std::u16string request = u"/" + e.name;
        // The request carries a leading slash, as the look-up is given paths.
        const int found = bramble::io::findArchiveEntry(index, request);
        if (found < 0 || static_cast<size_t>(found) > i ||
            !bramble::io::archiveNameMatches(index.entries[static_cast<size_t>(found)].name, request))
            return false;
    }
    (void)sum;
    return true;
}

bool recordIndex(const uint8_t* data, size_t size) {
    const bramble::io::RecordIndexData index = bramble::io::parseRecordIndex(std::span<const uint8_t>(data, size));
    // Below 8 bytes there is room for no id; beyond that, one id per 4 bytes: a 20-byte file holds
    // at most 3.
    if (size < 8 ? !index.ids.empty() : index.ids.size() > (size - 8) / 4) return false;
    if (index.lastRecordId < 0) return false;
    std::set<int32_t> seen;
    for (int32_t id : index.ids)
        if (id < 1 || id > index.lastRecordId || !seen.insert(id).second) return false;
    // A damaged index restarts after the highest id it kept.
    if (index.problems && index.lastRecordId != (seen.empty() ? 0 : *seen.rbegin())) return false;
    // Encoding then parsing again must give a whole index with the same ids and last id.
    const std::vector<uint8_t> written = bramble::io::encodeRecordIndex(index.lastRecordId, index.ids);
    const bramble::io::RecordIndexData again = bramble::io::parseRecordIndex(written);
    return again.problems == 0 && again.lastRecordId == index.lastRecordId && again.ids == index.ids;
}

bool recordStore(const uint8_t* data, size_t size) {
    namespace bio = bramble::io;
    // A record file's name read back gives the name the store writes.
    const std::string_view name(reinterpret_cast<const char*>(data), std::min<size_t>(size, 16));
    // A name the store reads as an id must be exactly the decimal it writes, so a form such as a
    // leading zero must not be accepted.
    if (const std::optional<int64_t> id = bio::recordFileId(name, "", ""); id && std::to_string(*id) != name) return false;

    // Input framing: byte 0 mod 33 gives the number of 5-byte file entries, capped by what fits.
    // With size 12 and byte 0 of 7, min(7, 11 / 5) = 2 entries, and the index starts at byte 11.
    const size_t count = size == 0 ? 0 : std::min<size_t>(data[0] % 33, (size - 1) / 5);
    std::vector<bio::RecordFile> files;
    std::map<int64_t, bool> present;  // id -> holds bytes
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = data + 1 + 5 * i;
        const int32_t id = static_cast<int32_t>((uint32_t(e[0]) << 24) | (uint32_t(e[1]) << 16) | (uint32_t(e[2]) << 8) | e[3]);
        files.push_back({id, (e[4] & 1) != 0});
        // An id framed twice holds bytes when any of its entries does.
        present[id] = present[id] || (e[4] & 1);
    }
    const size_t at = size == 0 ? 0 : 1 + 5 * count;
    const std::span<const uint8_t> index(data + at, size - at);
    // An index larger than the limit for this many files is not parsed at all; it is taken as
    // unusable.
    const bool tooLarge = static_cast<int64_t>(index.size()) > bio::indexReadLimit(files.size());
    const bio::RecordIndexData parsed = tooLarge ? bio::unusableRecordIndex() : bio::parseRecordIndex(index);
    const bio::RecordStoreIds held = bio::reconcileRecordIndex(parsed, files);

    // The store can keep no more ids than there are distinct files.
    if (held.lastRecordId < 0 || held.ids.size() > present.size()) return false;
    std::set<int32_t> seen;
    for (int32_t id : held.ids)
        if (id < 1 || id > held.lastRecordId || !present.count(id) || !seen.insert(id).second) return false;
    // Every file holding bytes is a record, or (beside a whole index only) a stray.
    const std::set<int32_t> strays(held.strays.begin(), held.strays.end());
    // Strays are listed once each, and only when the index was whole.
    if (strays.size() != held.strays.size() || (held.problems && !strays.empty())) return false;
    for (int32_t id : strays)
        if (seen.count(id) || !present.count(id) || !present.at(id)) return false;
    for (const auto& [id, holdsBytes] : present)
        if (id >= 1 && holdsBytes && !seen.count(static_cast<int32_t>(id)) && !strays.count(static_cast<int32_t>(id)))
            return false;
    if (held.problems == 0) {
        // A whole index is kept byte for byte, and names a record when a file holds bytes.
        if (held.ids != parsed.ids || held.lastRecordId != parsed.lastRecordId) return false;
        if (!index.empty() && bio::encodeRecordIndex(held.lastRecordId, held.ids) !=
                                  std::vector<uint8_t>(index.begin(), index.end()))
            return false;
        if (held.ids.empty() && std::any_of(present.begin(), present.end(), [](const auto& p) { return p.first >= 1 && p.second; }))
            return false;
    }
    // What the store writes back is a whole index beside the same files.
    const bio::RecordStoreIds again =
        bio::reconcileRecordIndex(bio::parseRecordIndex(bio::encodeRecordIndex(held.lastRecordId, held.ids)), files);
    return again.problems == 0 && again.ids == held.ids && again.lastRecordId == held.lastRecordId &&
           again.strays == held.strays;
}

bool recordJournal(const uint8_t* data, size_t size) {
    namespace bio = bramble::io;
    const std::vector<uint8_t> bytes(data, data + size);
    const std::optional<bio::RecordJournal> journal = bio::decodeRecordJournal(bytes);
    if (!journal) {
        iotest::MemoryFiles m;
        // An undecodable journal is dropped; putting it back must give the files as they were, so
        // settling removed the journal and nothing else.
        m.files = {{"journal", bytes}, {"index", {0, 0, 0, 1}}, {"r1", {1}}};
        const auto before = m.files;
        if (bio::settleRecordJournal(m) != bio::JournalOutcome::Dropped) return false;
        m.files["journal"] = bytes;
        return m.files == before;
    }
    // A decodable journal must encode back to exactly its bytes.
    if (bio::encodeRecordJournal(*journal) != bytes) return false;
    const bool same = journal->oldIndex == journal->newIndex;
    // Settling is tried with the index as the journal's new one and as its old one (absent when
    // the journal has none).
    for (const std::optional<std::vector<uint8_t>>& index : {std::optional(journal->newIndex), journal->oldIndex}) {
        iotest::MemoryFiles m;
        m.files["journal"] = bytes;
        if (index) m.files["index"] = *index;
        const bio::JournalOutcome outcome = bio::settleRecordJournal(m);
        const bool toCome = index && *index == journal->newIndex;
        // Only an index already at the new state, when that differs from the old one, counts as
        // finished; every other case is undone.
        if (outcome != (toCome && !same ? bio::JournalOutcome::Finished : bio::JournalOutcome::Undone)) return false;
        // Either way the journal is gone, and the index is present exactly when it was and keeps
        // its bytes.
        if (m.files.count("journal") || m.files.count("index") != (index ? 1u : 0u)) return false;
        if (index && m.files["index"] != *index) return false;
    }
    return true;
}

bool descriptor(const uint8_t* data, size_t size) {
    std::u16string text(size, u'\0');
    // Each byte becomes one UTF-16 unit, so the parser sees Latin-1 text.
    for (size_t i = 0; i < size; ++i) text[i] = data[i];
    std::set<std::u16string> keys;
    for (const auto& [key, value] : bramble::io::parseJad(text)) {
        for (const std::u16string* s : {&key, &value}) {
            if (s->find(u'\n') != std::u16string::npos) return false;
            // Keys and values come out trimmed: none starts or ends with a space or a control
            // character.
            if (!s->empty() && (s->front() <= 0x20 || s->back() <= 0x20)) return false;
        }
        if (key.find(u':') != std::u16string::npos) return false;
        // A key may appear only once.
        if (!keys.insert(key).second) return false;
    }
    return true;
}

}  // namespace iofuzz
