// The record-store index file: big-endian lastRecordId, record count N,
// then N record ids. Pure functions over bytes and over the record files a
// store's folder holds (the store reads and writes the files).
//
// An index that reads whole is the truth for which records exist: it is
// kept as it is, byte for byte, and a record file it does not name is no
// record (a change cut short by a crash is finished or undone from the
// store's journal before the index is read, recordjournal.h). An index that
// is damaged is rebuilt from the record files.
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
// (any order; ids below 1 are no records).
//   - An index is whole when it reads without a problem, every id it names
//     has its file (a record's file is written before the index names it),
//     and it names a record when any record file holds bytes (an index that
//     names none beside a record holding bytes has lost its ids: a writer
//     that truncates it first and is cut off leaves it so; a store that
//     held no record has emptied every record file). A whole index is kept:
//     its ids and last id. Files holding bytes that it does not name are
//     strays, no records: the store keeps them aside.
//   - Any other index is damaged and rebuilt: the ids it names whose files
//     exist, in its order, then every other file that holds bytes, by id;
//     the last id is the highest of them, or the index's own last id when it
//     read without a problem and that is higher (ids are never given out
//     twice).
struct RecordStoreIds {
    int32_t lastRecordId = 0;
    std::vector<int32_t> ids;
    int problems = 0;   // the index's own, and each disagreement that makes it damaged; 0: whole
    int adopted = 0;    // rebuilt: files holding bytes the index did not name
    int dropped = 0;    // rebuilt: ids the index named without a file
    std::vector<int32_t> strays;  // whole: files holding bytes it does not name, by id
};
RecordStoreIds reconcileRecordIndex(const RecordIndexData& index, std::span<const RecordFile> files);
// The index a store reads when it has no usable index file.
inline RecordIndexData unusableRecordIndex() { return RecordIndexData{0, {}, 1}; }

}  // namespace bramble::io
