// A change of a record store's files that a crash cannot leave half done:
// the store's journal, and the one routine that writes a change and the one
// that finishes or undoes a change a crash cut short. Shared by the game's
// record store (io/recordstore.cpp, through the device's files) and the
// content kit's store writer (tools/kit/recordstore.cpp, through host
// files); pure C++ over the file operations each of them gives.
//
// A change is: the index after it, record files written before that index
// (each journaled with what its file held before: nothing, or its bytes),
// and record files emptied or removed after it (ids the new index does not
// name). The order of writes:
//   1. the journal, whole (a temporary file synced and renamed into place):
//      the index as it is, the index to come, the old contents of the files
//      written in step 2, the ids of step 4, and a CRC-32 of all of it;
//   2. the record files the change writes, each replaced whole;
//   3. the index, replaced whole: the change takes effect here;
//   4. the record files the change empties or removes;
//   5. the journal removed (the folder synced).
// A store that finds a journal when it is opened (or before its next
// change) compares the index with the journal's two indexes. The index to
// come: the change took effect, and step 4 is done again. Any other index:
// it did not, and step 2 is undone (each file given back what it held).
// (When the two indexes are the same nothing tells: step 2 is undone and
// step 4 done, its files being named by neither; such a change counts only
// once its journal is removed.) Every step is safe to
// repeat, and the journal goes last, so a crash during the mending only
// means the next open mends again. A journal that fails its check was
// damaged on the disk: it is removed and the store is read as the index has
// it.
//
// The journal file: the index path + ".journal". Big-endian:
//   "RSJ1"; the index as it was: int32 length (-1: no index file) and its
//   bytes; the index to come: int32 length and its bytes; int32 B, then B
//   times: int32 id, int32 length of the old file (-1: no file) and its
//   bytes; int32 A, then A times: int32 id, int32 what (0: emptied, 1:
//   removed); uint32 CRC-32 (IEEE) of every byte before it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace bramble::io {

// The files of one store. Every replace writes a temporary file, syncs it
// and renames it over the file, so that it answers true when the file is
// wholly new and false when it is wholly as it was.
class RecordStoreFiles {
public:
    enum class Read { Ok, Missing, Failed };
    virtual ~RecordStoreFiles() = default;
    virtual Read readIndex(std::vector<uint8_t>& bytes) = 0;
    virtual bool replaceIndex(std::span<const uint8_t> bytes) = 0;
    virtual Read readRecord(int32_t id, std::vector<uint8_t>& bytes) = 0;
    virtual bool replaceRecord(int32_t id, std::span<const uint8_t> bytes) = 0;
    // True when no file of the record is left (also when there was none).
    virtual bool removeRecord(int32_t id) = 0;
    virtual Read readJournal(std::vector<uint8_t>& bytes) = 0;
    virtual bool replaceJournal(std::span<const uint8_t> bytes) = 0;
    // True when the journal is gone (also when there was none).
    virtual bool removeJournal() = 0;
    // One line for the log, about this store.
    virtual void note(const std::string& line) = 0;
};

struct RecordStoreChange {
    std::vector<uint8_t> index;                                        // the index after the change
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> records;    // written before it
    std::vector<int32_t> emptied;                                      // emptied after it
    std::vector<int32_t> removed;                                      // removed after it
};

// The journal's contents.
struct RecordJournal {
    std::optional<std::vector<uint8_t>> oldIndex;  // nothing: there was no index file
    std::vector<uint8_t> newIndex;
    std::vector<std::pair<int32_t, std::optional<std::vector<uint8_t>>>> oldRecords;  // nothing: no file
    std::vector<std::pair<int32_t, bool>> after;  // id, removed (else emptied)
};
std::vector<uint8_t> encodeRecordJournal(const RecordJournal& journal);
// Nothing when the bytes are not a whole journal (wrong length, magic or check).
std::optional<RecordJournal> decodeRecordJournal(std::span<const uint8_t> bytes);
uint32_t crc32(std::span<const uint8_t> bytes);

// Writes a change in the order above. True when it took effect (the index
// was replaced); the emptying and the journal's removal may then have failed
// and be left to the next open (noted). False when it did not: what was
// written is undone (when that fails too, the journal stays and the next
// open undoes it). A journal left by an earlier change is settled first; a
// change is refused (false) while one cannot be. A change without record
// files is the index alone, replaced whole, without a journal.
bool writeRecordStoreChange(RecordStoreFiles& files, const RecordStoreChange& change);

enum class JournalOutcome {
    None,      // no journal
    Finished,  // the change had taken effect: its emptying done again
    Undone,    // it had not: its record files given back what they held
    Dropped,   // a journal that fails its check, removed
    Failed,    // it could not be read or settled: it stays for the next try
};
// Settles a journal left by a change that was cut short (see above); noted.
JournalOutcome settleRecordJournal(RecordStoreFiles& files);

}  // namespace bramble::io
