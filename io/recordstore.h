// Record stores: javax_microedition_rms_RecordStore over files in the
// application folder (one index file per store, one file per record) and
// the enumeration over a store's ids.
//
// File names (entry k = string-pool entry k): folder + 93 + 94 + name + 95
// for the index (folder: the application folder; with a vendor and suite,
// the Program Files folder + 93 + vendor + 93 + suite), with '/', ':', '*',
// '?', '<', '>' and '|' replaced by '_'; a record's file is the index path
// + 97 + id + 95. Both are opened lower-cased.
// Index file, big-endian: lastRecordId, N, N ids (a zero-length file is an
// empty store). Record file: exactly the record's bytes.
//
// Saves are never lost and a change is never half made: every index and
// record file is written whole to a temporary file in the same folder,
// synced and renamed over the old one, and a change of more than one file
// (add, delete, delete-all and so deleteRecordStore) goes under the store's
// journal (index path + ".journal", recordjournal.h): the journal, the new
// record's file, the index, the deleted records' files emptied, the journal
// removed. A store opened after a crash first finishes the change the
// journal holds (the index had been replaced) or undoes it (it had not), so
// it holds exactly what it held before the change or after it. setRecord
// and closeRecordStore change one file (setRecord writes the index again
// as it was, then the record) and need no journal. A failed write
// raises javax_microedition_rms_RecordStoreException and leaves the files
// and the store object as they were before the change; a failed read
// raises it too.
//
// An index that reads whole is the truth for which records exist: record
// files holding bytes that it does not name (left by a writer without a
// journal) are no records and are kept aside as their name + ".stray".
// Opening a store lists its folder once; an index that is damaged (it does
// not read whole: cut, unparsable, naming an id without a file, or naming no
// record beside record files that hold bytes), or missing beside such files,
// is rebuilt from the files (the ids it names whose files exist, then every
// other file holding bytes; the last id the highest of them), logged once
// and replaced whole. An index is read in pieces and only when no larger
// than an index of the files present can be (8 bytes and 4 per file, or a
// small damaged one); a larger one is not read, and is kept aside as the
// index path + ".damaged". Opening also removes record files that are no
// records: ids below 1, and emptied files beyond the last id. One process
// owns a store's files at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/statics.h"

class String;
class java_util_Vector;
class java_io_InputStream;
namespace bramble::io {
struct RecordStoreChange;
}

class javax_microedition_rms_RecordStore : public Object {
public:
    // The constructor body (path, exists): reads the index when it exists.
    javax_microedition_rms_RecordStore(String* path, jboolean exists);

    virtual String* getName();  // slot 6: the index path
    virtual jint getSize();     // slot 7: the sum of the record sizes

    // --- opening ----------------------------------------------------------------
    static javax_microedition_rms_RecordStore* openRecordStoreByName(String* name, jboolean createIfNecessary);
    static javax_microedition_rms_RecordStore* openRecordStore(String* name, jboolean createIfNecessary, jint authmode,
                                                              jboolean writable);
    static javax_microedition_rms_RecordStore* openRecordStore(String* name, String* vendor, String* suite);
    // javax_microedition_rms_RecordStoreNotFoundException (message: the
    // path) when the index does not exist and createIfNecessary is false.
    static javax_microedition_rms_RecordStore* openRecordStore(String* name, String* vendor, String* suite,
                                                              jboolean createIfNecessary);
    static void deleteRecordStore(String* name);
    static ObjectArray* listRecordStores();
    static jint getSizeAvailable() { return 0x7FFFFFFF; }

    // --- records ------------------------------------------------------------------
    jint getNumRecords();
    jint getNextRecordID() { return java::iadd(m_lastRecordId, 1); }
    // javax_microedition_rms_InvalidRecordIDException (message: the id) for
    // an id the store does not hold, in the three below and setRecord.
    jint getRecordSize(jint id);     // a missing record file has size 0
    ByteArray* getRecord(jint id);   // null when the record file is missing
    // The record into buffer at offset; its length, or 0 when the file is
    // missing or the record does not fit.
    jint getRecord(jint id, ByteArray* buffer, jint offset);
    // data may be null (an empty record); else [offset, offset + numBytes)
    // must lie in it (java_lang_IndexOutOfBoundsException).
    jint addRecord(ByteArray* data, jint offset, jint numBytes);
    void setRecord(jint id, ByteArray* data, jint offset, jint numBytes);
    // An id the store does not hold is ignored.
    void deleteRecord(jint id);
    void closeRecordStore() { writeStoreFile(); }
    // Every record, then the index, emptied (the files stay).
    void deleteAllRecords();
    // Rewrites the index file.
    void writeStoreFile();
    // A javax_microedition_rms_RecordEnumerationImpl over this store; the
    // arguments are not used.
    Object* enumerateRecords(Object* filter, Object* comparator, jboolean keepUpdated);

    // Id membership: a scan of ids.
    bool holds(jint id);
    // The id at a position of ids (the enumeration reads it).
    jint idAt(jint index);

    // --- shared-store utility -------------------------------------------------------
    static void openSharedStore(String* name);
    static void closeSharedStore();
    static ByteArray* readFirstRecord(String* name);
    static ByteArray* readFirstRecordBytes(String* name) { return readFirstRecord(name); }
    static java_io_InputStream* openFirstRecordStream(String* name);

    String* m_path;
    java_util_Vector* m_ids;  // of java_lang_Integer
    jint m_lastRecordId;
    jint m_open;

private:
    std::string indexDevicePath() const;
    std::string recordDevicePath(jint id) const;
    // The size of a held record's file (0 when missing), without the lookup.
    jint storedSize(jint id);
    bool checkHeld(jint id);
    // Index bytes of the current ids.
    std::vector<uint8_t> indexBytes();
    // Writes a change with the index of the current ids (recordjournal.h).
    bool writeChange(bramble::io::RecordStoreChange& change);
};

// The enumeration interface (111), in slot order.
class javax_microedition_rms_RecordEnumeration {
public:
    virtual jint numRecords() = 0;
    virtual ByteArray* nextRecord() = 0;
    virtual jint nextRecordId() = 0;
    virtual ByteArray* previousRecord() = 0;
    virtual jint previousRecordId() = 0;
    virtual jboolean hasNextElement() = 0;
    virtual jboolean hasPreviousElement() = 0;
    virtual void reset() = 0;
    virtual void rebuild() = 0;
    virtual void keepUpdated(jboolean keepUpdated) = 0;
    virtual jboolean isKeptUpdated() = 0;
    virtual void destroy() = 0;

protected:
    ~javax_microedition_rms_RecordEnumeration() = default;
};

// A single cursor over the store's live id list: the cursor names the
// element that the next call of either direction returns. Out-of-range
// accesses raise javax_microedition_rms_InvalidRecordIDException with the
// cursor in decimal and leave the cursor unchanged.
class javax_microedition_rms_RecordEnumerationImpl : public Object, public javax_microedition_rms_RecordEnumeration {
public:
    explicit javax_microedition_rms_RecordEnumerationImpl(javax_microedition_rms_RecordStore* store);

    void* getInterface(jint interfaceId) override;  // 111

    jint numRecords() override;
    ByteArray* nextRecord() override;
    jint nextRecordId() override;
    ByteArray* previousRecord() override;
    jint previousRecordId() override;
    jboolean hasNextElement() override;
    jboolean hasPreviousElement() override { return m_index > 0 ? 1 : 0; }
    void reset() override { m_index = 0; }
    void rebuild() override {}
    void keepUpdated(jboolean) override {}
    jboolean isKeptUpdated() override { return 0; }
    void destroy() override {}

    jint currentId();

    jint m_index;
    javax_microedition_rms_RecordStore* m_store;
};

// Static fields of the record store class (the shared-store utility).
struct RecordStore_Statics {
    javax_microedition_rms_RecordStore* sharedStore;
    ByteArray* sharedBytes;
};
extern StaticsContribution g_RecordStoreStatics;
