// The record-store index file: big-endian lastRecordId, record count N,
// then N record ids. Pure functions over bytes and over the record files a
// store's folder holds (the store reads and writes the files).
//
// The record files are the truth where the index disagrees with them: a
// store's records are the ids its index names whose files exist, and every
// record file that holds bytes. An index that names an id without a file,
// leaves out a file that holds bytes, or cannot be read is damaged and is
// rebuilt from the files; a sound index is kept as it is, byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace bramble::io {

// An index file as the store reads it: a zero-length file is an empty
// store; a file shorter than its two words, a negative lastRecordId or count,
// a count larger than the file holds, bytes left over, repeated ids and ids above
// lastRecordId are repaired (problems counts them). A damaged index takes
// the highest id it kept as lastRecordId (0 when none); lastRecordId is
// never negative.
struct RecordIndexData {
    int32_t lastRecordId = 0;
    std::vector<int32_t> ids;
    int problems = 0;
};
RecordIndexData parseRecordIndex(std::span<const uint8_t> bytes);
std::vector<uint8_t> encodeRecordIndex(int32_t lastRecordId, std::span<const int32_t> ids);

// A record file found beside the index: its id and whether it holds bytes
// (an emptied file is a deleted record, or a record of no bytes).
struct RecordFile {
    int64_t id = 0;
    bool holdsBytes = false;
};

// The id of a record file's name: the name is prefix + id + suffix (all
// compared as given; the caller folds letter case), the id plain decimal
// with an optional '-' and without leading zeros, so that the file the
// store would name for that id is this very file. Nothing for other names.
std::optional<int64_t> recordFileId(std::string_view name, std::string_view prefix, std::string_view suffix);

// The largest index file a store with `recordFiles` record files is read
// from: 8 bytes and 4 per file (every id an index names has a file), with
// room for a small damaged one. A larger file cannot be its index; it is
// not read at all.
int64_t indexReadLimit(size_t recordFiles);

// What a store holds, given its index (as parsed; a missing, unreadable or
// too large index is a damaged one with nothing in it) and its record files
// (any order; ids below 1 are no records):
//   - a sound index that agrees with the files is kept: its ids and last id;
//   - otherwise (problems > 0) the index is rebuilt: the ids it names whose
//     files exist, in its order, then every other file that holds bytes, by
//     id; the last id is the highest of them, or a sound index's own last
//     id when that is higher (ids are never given out twice).
struct RecordStoreIds {
    int32_t lastRecordId = 0;
    std::vector<int32_t> ids;
    int problems = 0;   // the index's own, and each disagreement with the files
    int adopted = 0;    // files holding bytes the index did not name
    int dropped = 0;    // ids the index named without a file
};
RecordStoreIds reconcileRecordIndex(const RecordIndexData& index, std::span<const RecordFile> files);
// The index a store reads when it has no usable index file.
inline RecordIndexData unusableRecordIndex() { return RecordIndexData{0, {}, 1}; }

}  // namespace bramble::io
