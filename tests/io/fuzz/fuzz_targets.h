// The io fuzz targets: each reads arbitrary bytes as one of the formats the
// program loads from the device and checks what the reader promises. They
// answer false when a promise is broken (the fuzzers then abort; the replay
// test reports it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "io/recordindex.h"
#include "io/recordjournal.h"

namespace iofuzz {

// "data.bar": the index reader keeps only entries inside the file, never
// more than the file can hold, and the look-up finds each kept name.
bool archiveIndex(const uint8_t* data, size_t size);
// A record-store index file: ids distinct, positive, not above lastRecordId,
// no more than the file holds; what the store writes back reads the same.
bool recordIndex(const uint8_t* data, size_t size);
// A record store's index beside its record files. The input: a byte k (at
// most 32 files), k entries of 5 bytes (a big-endian id, then a byte whose
// low bit says the file holds bytes), then the index file. What the store
// holds: ids distinct, 1 to the last id, each with a file; every file that
// holds bytes held, or (beside a whole index only) a stray; a whole index
// kept byte for byte, and naming a record when a file holds bytes; a
// rebuilt index whole beside the same files. Also: a record file's id names
// that very file.
bool recordStore(const uint8_t* data, size_t size);
// The input of recordStore for these files (id, holds bytes) and index.
inline std::vector<uint8_t> recordStoreInput(const std::vector<std::pair<int32_t, bool>>& files,
                                             std::span<const uint8_t> index) {
    std::vector<uint8_t> out{static_cast<uint8_t>(files.size())};
    for (const auto& [id, holdsBytes] : files) {
        const uint32_t u = static_cast<uint32_t>(id);
        out.insert(out.end(), {static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8),
                               static_cast<uint8_t>(u), static_cast<uint8_t>(holdsBytes ? 1 : 0)});
    }
    out.insert(out.end(), index.begin(), index.end());
    return out;
}
// A record store's journal: what the reader accepts is exactly what the
// writer writes; a store that finds it beside the index to come (or the
// index as it was) finishes (or undoes) it, keeps no journal and leaves the
// index as it is; a journal the reader refuses is removed, nothing else
// touched.
bool recordJournal(const uint8_t* data, size_t size);
// A journal as a store writes it, of a change that adds a record, rewrites
// one and removes two (the seed of the replay and the fuzzer).
inline std::vector<uint8_t> sampleRecordJournal() {
    namespace bio = bramble::io;
    bio::RecordJournal j;
    j.oldIndex = bio::encodeRecordIndex(5, std::vector<int32_t>{1, 3, 4, 5});
    j.newIndex = bio::encodeRecordIndex(8, std::vector<int32_t>{1, 4, 6});
    j.oldRecords = {{1, std::vector<uint8_t>{1, 2, 3}}, {6, std::nullopt}};
    j.after = {{3, true}, {5, true}, {2, false}};
    return bio::encodeRecordJournal(j);
}
// "app.jad" (one character per byte): keys and values trimmed, single-line,
// keys distinct.
bool descriptor(const uint8_t* data, size_t size);

// Silences the readers' log lines.
void quietLog();

}  // namespace iofuzz
