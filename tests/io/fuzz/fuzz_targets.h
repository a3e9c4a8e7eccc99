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
// "app.jad" (one character per byte): keys and values trimmed, single-line,
// keys distinct.
bool descriptor(const uint8_t* data, size_t size);

// Silences the readers' log lines.
void quietLog();

}  // namespace iofuzz
