// Record stores over crash-safe file replacement and the store's journal,
// and their enumeration.
#include "io/recordstore.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <optional>
#include <set>
#include <string>

#include "io/file.h"
#include "io/recordindex.h"
#include "io/recordjournal.h"
#include "javalib/inputstreams.h"
#include "javalib/io_support.h"
#include "javalib/vector.h"
#include "javalib/wrappers.h"
#include "platform/fs/fs.h"
#include "runtime/application.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/string.h"
#include "runtime/threads.h"

namespace pfs = platform::fs;
using javaio::pending;

// Registers the store's statics under its class name and gives the offsets of sharedStore and
// sharedBytes, its two reference fields.
StaticsContribution g_RecordStoreStatics = StaticsContribution::of<RecordStore_Statics>(
    "javax_microedition_rms_RecordStore", kClinitLibrary, nullptr,
    {offsetof(RecordStore_Statics, sharedStore), offsetof(RecordStore_Statics, sharedBytes)});


namespace {

// The RecordStore_Statics block registered above; it holds the shared store and its bytes.
RecordStore_Statics* shared() { return statics<RecordStore_Statics>(g_RecordStoreStatics); }

// Returns the string-pool entry as UTF-16, or an empty string when the entry is null.
std::u16string pool(jint entry) {
    String* s = StaticClass::getStringConstant(entry);
    return s ? s->toUtf16() : std::u16string();
}

// Decimal text of v, including a leading '-', widened from ASCII to UTF-16.
std::u16string decimal(jint v) {
    std::u16string out;
    for (char c : std::to_string(v)) out.push_back(static_cast<char16_t>(c));
    return out;
}

// Lowercases the path through lowerCasePath, then keeps the low byte of each UTF-16 unit. A
// character above 0xFF therefore becomes its low byte.
std::string deviceFileOf(const std::u16string& path) {
    const std::u16string lower = bramble::io::lowerCasePath(path);
    std::string out(lower.size(), '\0');
    for (size_t i = 0; i < lower.size(); ++i) out[i] = static_cast<char>(lower[i] & 0xFF);
    return out;
}

// The exception message is the id as decimal text.
void throwInvalidId(jint value) {
    rt::throwNew(cid::javax_microedition_rms_InvalidRecordIDException, String::fromUtf16(decimal(value)));
}

void throwStoreException() {
    rt::throwNew(cid::javax_microedition_rms_RecordStoreException, StaticClass::getStringConstant(96));
}

enum class ReadResult { Ok, Missing, Failed };

// The whole file, read natively.
ReadResult readDeviceFile(const std::string& path, std::vector<uint8_t>& bytes) {
    // A file that will not open is Failed when it exists and Missing when it does not. Callers
    // tell a missing record from an unreadable one this way.
    BlockingRegion blocking;
    bytes.clear();
    pfs::File file = pfs::File::open(path, pfs::OpenMode::Read);
    if (!file) return pfs::exists(path) ? ReadResult::Failed : ReadResult::Missing;
    const int64_t size = file.size();
    // A negative size or one above 2^30 bytes (1 GiB) is treated as a failed read; nothing is
    // allocated.
    if (size < 0 || size > (int64_t(1) << 30)) return ReadResult::Failed;
    bytes.resize(static_cast<size_t>(size));
    // A short read fails the whole read; bytes may then hold part of the file, and callers must
    // ignore it.
    if (file.read(bytes.data(), bytes.size()) != bytes.size()) return ReadResult::Failed;
    return ReadResult::Ok;
}

// Replaces the file whole (temporary file, sync, rename) or leaves it as it was.
bool replaceDeviceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Any failure leaves the old file; callers decide whether that becomes an exception.
    BlockingRegion blocking;
    return pfs::replaceFile(path, bytes.data(), bytes.size());
}

// A store's files on the device, for the journaled change (recordjournal.h).
// Every call is one blocking region and touches no Java object.
class DeviceStoreFiles final : public bramble::io::RecordStoreFiles {
public:
    // The index path is folded once here. The record head stays UTF-16 so that record() can append
    // the id and suffix before folding.
    explicit DeviceStoreFiles(const std::u16string& path)
        : m_index(deviceFileOf(path)), m_recordHead(path + pool(97)), m_suffix(pool(95)) {}

    Read readIndex(std::vector<uint8_t>& bytes) override { return read(m_index, bytes); }
    bool replaceIndex(std::span<const uint8_t> bytes) override { return replace(m_index, bytes); }
    Read readRecord(int32_t id, std::vector<uint8_t>& bytes) override { return read(record(id), bytes); }
    bool replaceRecord(int32_t id, std::span<const uint8_t> bytes) override { return replace(record(id), bytes); }
    bool removeRecord(int32_t id) override { return remove(record(id)); }
    Read readJournal(std::vector<uint8_t>& bytes) override { return read(journal(), bytes); }
    bool replaceJournal(std::span<const uint8_t> bytes) override { return replace(journal(), bytes); }
    bool removeJournal() override { return remove(journal()); }
    void note(const std::string& line) override {
        logPrintf("javax_microedition_rms_RecordStore: %s: %s", m_index.c_str(), line.c_str());
    }

    // Builds the same name as recordDevicePath, so the journal and the store address the same
    // record files.
    std::string record(int32_t id) const { return deviceFileOf(m_recordHead + decimal(id) + m_suffix); }
    // The constructor checks for this same name to tell whether a journal is still unsettled.
    std::string journal() const { return m_index + ".journal"; }

private:
    static Read read(const std::string& path, std::vector<uint8_t>& bytes) {
        switch (readDeviceFile(path, bytes)) {
        case ReadResult::Ok: return Read::Ok;
        case ReadResult::Missing: return Read::Missing;
        case ReadResult::Failed: break;
        }
        return Read::Failed;
    }
    static bool replace(const std::string& path, std::span<const uint8_t> bytes) {
        BlockingRegion blocking;
        return pfs::replaceFile(path, bytes.data(), bytes.size());
    }
    static bool remove(const std::string& path) {
        BlockingRegion blocking;
        return pfs::removeFile(path);
    }

    std::string m_index;
    std::u16string m_recordHead;
    std::u16string m_suffix;
};

// Copies data[offset, offset + numBytes) out; false (exception pending) when
// the range lies outside the array. A null array is an empty record.
bool copyRecordBytes(ByteArray* data, jint offset, jint numBytes, std::vector<uint8_t>& out) {
    out.clear();
    // A null array gives an empty record whatever offset and numBytes hold; no range check is
    // made.
    if (!data) return true;
    if (!javaio::checkRange(data, offset, numBytes)) return false;
    // Reached only after checkRange accepted [offset, offset + numBytes) for this array.
    const auto* p = reinterpret_cast<const uint8_t*>(data->data()) + offset;
    out.assign(p, p + numBytes);
    return true;
}

// The record files of one store, found by one listing of its folder.
struct RecordFolder {
    // Empty when the index path has no separator.
    std::string folder;                         // device path of the folder
    // names[i] and files[i] describe the same file; the other helpers rely on this pairing to
    // build paths.
    std::vector<std::string> names;             // file names as listed
    std::vector<bramble::io::RecordFile> files;  // their ids, in the same order
};

RecordFolder listRecordFiles(const std::string& indexPath, const std::string& separator, const std::string& suffix) {
    RecordFolder found;
    // Either slash ends the folder part. Without one, the folder is empty and the whole path is
    // the file name.
    const size_t slash = indexPath.find_last_of("\\/");
    found.folder = slash == std::string::npos ? std::string() : indexPath.substr(0, slash);
    // The prefix is the index file's own name plus the separator, folded like the suffix. Example:
    // "Save.rms" with separator "." matches "save.rms.3" when the suffix is empty.
    const std::string prefix = pfs::foldCase(indexPath.substr(slash == std::string::npos ? 0 : slash + 1) + separator);
    const std::string tail = pfs::foldCase(suffix);
    BlockingRegion blocking;
    const std::optional<std::vector<std::string>> names = pfs::listFolder(found.folder);
    // A folder that cannot be listed gives no files, as if no record file existed.
    for (const std::string& name : names ? *names : std::vector<std::string>{}) {
        // The listed name is folded here because the prefix and suffix were folded above, so the
        // match ignores letter case.
        const std::optional<int64_t> id = bramble::io::recordFileId(pfs::foldCase(name), prefix, tail);
        if (!id) continue;
        found.names.push_back(name);
        found.files.push_back({*id, false});
    }
    return found;
}

// Marks which of the files hold bytes. Files the index names are records
// whatever their size and are not looked at.
void findFilesHoldingBytes(RecordFolder& found, const std::vector<int32_t>& named) {
    // The index ids become a set so each listed file is checked in logarithmic time.
    const std::set<int32_t> namedIds(named.begin(), named.end());
    BlockingRegion blocking;
    for (size_t i = 0; i < found.files.size(); ++i) {
        bramble::io::RecordFile& f = found.files[i];
        // Listing ids are int64; only ids in 1..kIntMax can be named by the index, so the range is
        // checked before the cast.
        if (f.id >= 1 && f.id <= java::kIntMax && namedIds.count(static_cast<int32_t>(f.id))) {
            f.holdsBytes = true;
            continue;
        }
        // Paths are built with a backslash. A size of zero or below counts as no bytes, so an
        // emptied file, a deleted record, holds none.
        f.holdsBytes = pfs::fileSize(found.folder + "\\" + found.names[i]) > 0;
    }
}

// Keeps aside, as their name + ".stray", the record files holding bytes that
// a whole index does not name: they are no records of the store (a record
// is deleted, or an add undone, by a crash of a writer without a journal),
// and a later damaged index must not take them in. Nothing is removed.
void keepStraysAside(const RecordFolder& found, const std::vector<int32_t>& strays, const std::string& indexPath) {
    // Only ids reconcileRecordIndex reported as strays are renamed; the range check mirrors
    // findFilesHoldingBytes.
    const std::set<int32_t> stray(strays.begin(), strays.end());
    int kept = 0;
    std::string ids;
    {
        BlockingRegion blocking;
        for (size_t i = 0; i < found.files.size(); ++i) {
            const bramble::io::RecordFile& f = found.files[i];
            if (f.id < 1 || f.id > java::kIntMax || !stray.count(static_cast<int32_t>(f.id))) continue;
            const std::string path = found.folder + "\\" + found.names[i];
            // A failed rename leaves the file as it is and does not count it.
            if (!pfs::rename(path, path + ".stray")) continue;
            ++kept;
            // The logged id list stops growing once it reaches 80 characters; later files are
            // still counted.
            if (ids.size() < 80) ids += (ids.empty() ? "" : ", ") + std::to_string(f.id);
        }
    }
    if (kept)
        logPrintf("javax_microedition_rms_RecordStore: %d record file(s) that the index %s does not name are no records "
                  "of the store (id %s); kept aside as <file>.stray",
                  kept, indexPath.c_str(), ids.c_str());
}

// Removes the record files that are no records of the store: ids below 1,
// and emptied files beyond its last id (left by a crash in the add of an
// empty record, or by deleted records of a store whose index was lost), so
// that a later record may take the id. A file holding bytes with an id of
// 1 or more is always a record of the store and never removed.
void sweepEmptyRecordFiles(const RecordFolder& found, const std::string& indexPath, jint lastId) {
    // Only files are removed. A file is kept when its id is 1 or more and it either holds bytes or
    // lies at or below lastId. Example, lastId 5: an empty id 3 stays, since a deleted record
    // keeps its id used. An empty id 7 and any id 0 are removed.
    int removed = 0;
    {
        BlockingRegion blocking;
        for (size_t i = 0; i < found.files.size(); ++i) {
            const bramble::io::RecordFile& f = found.files[i];
            // Named ids were marked as holding bytes, so a record the index names is never removed
            // here, whatever its size.
            if (f.id >= 1 && (f.id <= lastId || f.holdsBytes)) continue;
            const std::string path = found.folder + "\\" + found.names[i];
            if (pfs::fileSize(path) >= 0 && pfs::remove(path)) ++removed;  // files only
        }
    }
    if (removed)
        logPrintf("javax_microedition_rms_RecordStore: removed %d record file(s) outside the ids of %s", removed,
                  indexPath.c_str());
}

enum class IndexRead { Ok, Missing, Failed, TooLarge };

// The index file, read in pieces, when it is no larger than `limit` bytes.
IndexRead readIndexFile(const std::string& path, int64_t limit, std::vector<uint8_t>& bytes, int64_t& size) {
    // The index is read in 64 KiB pieces, so a large file is never requested in one read.
    constexpr size_t kPiece = 64 * 1024;
    BlockingRegion blocking;
    bytes.clear();
    size = 0;
    pfs::File file = pfs::File::open(path, pfs::OpenMode::Read);
    if (!file) return pfs::exists(path) ? IndexRead::Failed : IndexRead::Missing;
    size = file.size();
    if (size < 0) return IndexRead::Failed;
    // The limit is checked before any read, so an oversized file costs nothing but its size query.
    if (size > limit) return IndexRead::TooLarge;
    while (bytes.size() < static_cast<size_t>(size)) {
        const size_t at = bytes.size();
        bytes.resize(at + std::min(kPiece, static_cast<size_t>(size) - at));
        // A short read keeps what arrived and loops for the rest. A read of zero before the full
        // size means the file ended early, and the read fails.
        const size_t got = file.read(bytes.data() + at, bytes.size() - at);
        bytes.resize(at + got);
        if (got == 0) return IndexRead::Failed;
    }
    return IndexRead::Ok;
}

}  // namespace

// --- opening ------------------------------------------------------------------------

javax_microedition_rms_RecordStore::javax_microedition_rms_RecordStore(String* path, jboolean exists)
    : Object(cid::javax_microedition_rms_RecordStore) {
    // Both reference fields are null before their offsets are registered and before newObject runs
    // for m_ids.
    m_path = nullptr;
    m_ids = nullptr;
    StaticClass::setRefFieldOffsets(this, {&m_path, &m_ids});
    m_ids = newObject<java_util_Vector>(10, 0);
    m_path = path;
    m_open = 1;
    m_lastRecordId = 0;
    // The record files are listed before the index is read: their count limits how large an index
    // may be read.
    const std::string file = indexDevicePath();
    // The separator and suffix are folded exactly as in DeviceStoreFiles, so the files found here
    // match the names the store writes.
    const std::string separator = deviceFileOf(pool(97)), suffix = deviceFileOf(pool(95));
    RecordFolder found = listRecordFiles(file, separator, suffix);
    namespace bio = bramble::io;
    // A journal that the open could not settle (a device error) still owns
    // the record files of its change: the index is taken as it is (a missing
    // one as no store yet), and the files are left to the next try.
    bool settled;
    {
        // openRecordStore tried to settle the journal already. A journal still present means that
        // attempt failed.
        BlockingRegion blocking;
        settled = !pfs::exists(file + ".journal");
    }

    // The index, unless it is missing or larger than any index of these
    // record files can be (then it is not read at all).
    bio::RecordIndexData index = bio::unusableRecordIndex();
    IndexRead read = IndexRead::Missing;
    int64_t indexSize = 0;
    if (exists) {
        std::vector<uint8_t> bytes;
        // A missing index, one that fails to read, or one above the limit keeps the unusable index
        // (no ids, one problem), which reconcile treats as damaged.
        read = readIndexFile(file, bio::indexReadLimit(found.files.size()), bytes, indexSize);
        if (read == IndexRead::Ok) index = bio::parseRecordIndex(bytes);
    }
    // Uses the parsed ids (none for an unusable index) to decide which files are probed for bytes.
    findFilesHoldingBytes(found, index.ids);
    const bool anyBytes = std::any_of(found.files.begin(), found.files.end(),
                                      [](const bio::RecordFile& f) { return f.id >= 1 && f.holdsBytes; });
    // No index file: with no record file holding bytes this is a new empty store. With an
    // unsettled journal the files are left untouched. An index-less folder that does hold records
    // falls through and is rebuilt.
    if (!exists && (!anyBytes || !settled)) {
        // Empty leftovers are swept with last id 0, so a new store hands out ids from 1.
        if (settled) sweepEmptyRecordFiles(found, file, 0);  // a store made anew holds no record yet
        // A new store is refused when getSizeAvailable reports less than zero.
        if (getSizeAvailable() < 0)
            rt::throwNew(cid::javax_microedition_rms_RecordStoreFullException, StaticClass::getStringConstant(92));
        return;
    }

    bio::RecordStoreIds held;
    // With an unsettled journal, an index that reads whole is taken as it is. Record files the
    // journal owns are then neither taken in as records nor set aside as strays.
    if (!settled && exists && index.problems == 0) {
        held.lastRecordId = index.lastRecordId;  // as it reads: its journal owns the files
        held.ids = index.ids;
    } else {
        // Everything else goes through reconcile, including a damaged index beside an unsettled
        // journal.
        held = bio::reconcileRecordIndex(index, found.files);
    }
    // The ids are kept in the index's order; the list order becomes the enumeration order and the
    // order of the next index written.
    m_lastRecordId = held.lastRecordId;
    for (int32_t id : held.ids) m_ids->addElement(newObject<java_lang_Integer>(id));
    // Strays are set aside only for a whole index and a settled journal, so no later rebuild can
    // take them in.
    if (!held.problems && !held.strays.empty() && settled) keepStraysAside(found, held.strays, file);
    if (held.problems) {
        // A damaged index: it is rebuilt from the record files and replaced
        // whole, once; an index too large to be one is kept aside.
        char what[160];
        switch (read) {
        case IndexRead::Missing:
            std::snprintf(what, sizeof what, "is missing beside record files");
            break;
        case IndexRead::Failed:
            std::snprintf(what, sizeof what, "cannot be read");
            break;
        case IndexRead::TooLarge:
            std::snprintf(what, sizeof what, "holds %lld bytes, more than an index of %zu record file(s) can",
                          static_cast<long long>(indexSize), found.files.size());
            break;
        case IndexRead::Ok:
            std::snprintf(what, sizeof what, "does not match its record files (%d problem(s))", held.problems);
            break;
        }
        logPrintf("javax_microedition_rms_RecordStore: the index %s %s; rebuilt from the record files: %zu record(s) "
                  "(%d id(s) without a file dropped, %d unnamed file(s) taken in), the last id %d",
                  file.c_str(), what, held.ids.size(), held.dropped, held.adopted, m_lastRecordId);
        bool write = true;
        // An oversized file is renamed to .damaged first so the rebuilt index can take its name.
        // If the rename fails, nothing is written.
        if (read == IndexRead::TooLarge) {
            const std::string aside = file + ".damaged";
            {
                BlockingRegion blocking;
                write = pfs::rename(file, aside);
            }
            if (write)
                logPrintf("javax_microedition_rms_RecordStore: the index of %lld bytes is kept as %s",
                          static_cast<long long>(indexSize), aside.c_str());
        }
        // A failed write is only logged: the rebuilt ids stay in memory, and the next change
        // writes the index again.
        if (!write || !replaceDeviceFile(file, indexBytes()))
            logPrintf("javax_microedition_rms_RecordStore: the rebuilt index %s cannot be written; the store goes on "
                      "in memory",
                      file.c_str());
    }
    // Swept only when settled, against the last id just decided, which may be the rebuilt one.
    if (settled) sweepEmptyRecordFiles(found, file, m_lastRecordId);
}

javax_microedition_rms_RecordStore* javax_microedition_rms_RecordStore::openRecordStoreByName(String* name,
                                                                                            jboolean createIfNecessary) {
    // Passes an authmode of 0 and writable 1; the four-argument overload below ignores both.
    return openRecordStore(name, createIfNecessary, 0, 1);
}

javax_microedition_rms_RecordStore* javax_microedition_rms_RecordStore::openRecordStore(String* name,
                                                                                      jboolean createIfNecessary, jint,
                                                                                      jboolean) {
    // Pool entry 1 serves as both vendor and suite; the next overload takes an empty vendor or
    // suite as the application folder.
    String* empty = StaticClass::getStringConstant(1);
    return openRecordStore(name, empty, empty, createIfNecessary);
}

javax_microedition_rms_RecordStore* javax_microedition_rms_RecordStore::openRecordStore(String* name, String* vendor,
                                                                                      String* suite) {
    return openRecordStore(name, vendor, suite, 0);
}

javax_microedition_rms_RecordStore* javax_microedition_rms_RecordStore::openRecordStore(String* name, String* vendor,
                                                                                      String* suite,
                                                                                      jboolean createIfNecessary) {
    MethodScope scope("javax_microedition_rms_RecordStore.openRecordStore");
    if (!name) {
        rt::throwNewDefault(cid::java_lang_NullPointerException);
        return nullptr;
    }
    const std::u16string separator = pool(93);
    std::u16string path;
    // A missing or empty vendor or suite gives the application folder; otherwise the path is the
    // program files path, then the vendor, then the suite.
    if (!vendor || !suite || vendor->length() == 0 || suite->length() == 0) {
        path = javax_microedition_io_File::getAppFolderPath()->toUtf16();
    } else {
        path = javax_microedition_io_File::getProgramFilesPath()->toUtf16() + separator + vendor->toUtf16() + separator +
               suite->toUtf16();
    }
    // The index file is pool entries 94 and 95 around the store name. Record files add entry 97,
    // an id and entry 95 to this path.
    path += separator + pool(94) + name->toUtf16() + pool(95);
    // The characters are replaced across the whole path, folder part included, not only in the
    // name.
    for (char16_t c : std::u16string(u"/:*?<>|")) std::replace(path.begin(), path.end(), c, u'_');
    String* pathString = String::fromUtf16(path);

    const std::string file = deviceFileOf(path);
    {
        // Saves cut short by a crash leave their temporary files behind.
        BlockingRegion blocking;
        // Runs before the journal is settled, so settling reads only the real index, record and
        // journal files.
        pfs::removeStaleTemporaries(file);
    }
    {
        // A change cut short is finished or undone first, from the store's
        // journal: then the index is the truth for which records exist (and
        // whether the store exists: a first change undone leaves none).
        DeviceStoreFiles files(path);
        // The outcome is not used here. A journal that stays is detected by the constructor, which
        // then leaves the record files alone.
        bramble::io::settleRecordJournal(files);
    }
    bool exists;
    {
        BlockingRegion blocking;
        // The store exists when its index file opens for reading after the journal was settled; a
        // first change undone leaves no index.
        exists = pfs::File::open(file, pfs::OpenMode::Read).isOpen();
    }
    // Without createIfNecessary, a missing index throws RecordStoreNotFoundException with the full
    // path.
    if (!exists && !createIfNecessary) {
        rt::throwNew(cid::javax_microedition_rms_RecordStoreNotFoundException, pathString);
        return nullptr;
    }
    return newObject<javax_microedition_rms_RecordStore>(pathString, exists ? 1 : 0);
}

void javax_microedition_rms_RecordStore::deleteRecordStore(String* name) {
    // Opens without creating, so a missing store throws NotFound. An existing one has its records
    // emptied and its index replaced through deleteAllRecords; the files themselves stay.
    javax_microedition_rms_RecordStore* store = openRecordStoreByName(name, 0);
    if (pending() || !store) return;
    store->deleteAllRecords();
}

ObjectArray* javax_microedition_rms_RecordStore::listRecordStores() {
    auto* folder = newObject<javax_microedition_io_File>(javax_microedition_io_File::getAppFolderPath());
    String* prefix = StaticClass::getStringConstant(94);
    String* suffix = StaticClass::getStringConstant(95);
    ObjectArray* names = folder->listMatching(prefix, suffix);
    if (pending() || !names) return names;
    // Each listed name is cut by the prefix and suffix lengths; names from listMatching are taken
    // to start and end with them.
    const jint head = prefix ? prefix->length() : 0;
    const jint tail = suffix ? suffix->length() : 0;
    for (jint i = 0; i < names->length(); ++i) {
        auto* n = static_cast<String*>(names->data()[i]);
        const std::u16string text = n->toUtf16();
        String* bare = String::fromUtf16(text.substr(static_cast<size_t>(head), text.size() - head - tail));
        names->data()[i] = bare;
    }
    return names;
}

// --- paths and ids ----------------------------------------------------------------------

std::string javax_microedition_rms_RecordStore::indexDevicePath() const {
    // A null m_path gives an empty path.
    return deviceFileOf(m_path ? m_path->toUtf16() : std::u16string());
}

std::string javax_microedition_rms_RecordStore::recordDevicePath(jint id) const {
    // The same name DeviceStoreFiles::record builds: path, pool 97, decimal id, pool 95, folded.
    return deviceFileOf((m_path ? m_path->toUtf16() : std::u16string()) + pool(97) + decimal(id) + pool(95));
}

String* javax_microedition_rms_RecordStore::getName() { return m_path; }

// The number of ids in memory; no file is read.
jint javax_microedition_rms_RecordStore::getNumRecords() { return m_ids->size(); }

// Each element of m_ids is an Integer; the caller keeps index within 0..size-1.
jint javax_microedition_rms_RecordStore::idAt(jint index) {
    return static_cast<java_lang_Integer*>(m_ids->elementAt(index))->intValue();
}

// Linear scan of the id list, so every checkHeld costs one pass over all ids.
bool javax_microedition_rms_RecordStore::holds(jint id) {
    const jint n = m_ids->size();
    for (jint i = 0; i < n; ++i)
        if (idAt(i) == id) return true;
    return false;
}

// Throws InvalidRecordIDException for any id not in the list; callers return as soon as this is
// false.
bool javax_microedition_rms_RecordStore::checkHeld(jint id) {
    if (holds(id)) return true;
    throwInvalidId(id);
    return false;
}

// The index is always encoded from memory: the current id list in order and m_lastRecordId.
std::vector<uint8_t> javax_microedition_rms_RecordStore::indexBytes() {
    std::vector<int32_t> ids;
    const jint n = m_ids->size();
    ids.reserve(static_cast<size_t>(n));
    for (jint i = 0; i < n; ++i) ids.push_back(idAt(i));
    return bramble::io::encodeRecordIndex(m_lastRecordId, ids);
}

// --- reading --------------------------------------------------------------------------

jint javax_microedition_rms_RecordStore::getRecordSize(jint id) {
    // An id the store does not hold throws and reports 0.
    if (!checkHeld(id)) return 0;
    return storedSize(id);
}

jint javax_microedition_rms_RecordStore::storedSize(jint id) {
    const std::string file = recordDevicePath(id);
    int64_t size;
    {
        BlockingRegion blocking;
        size = pfs::fileSize(file);
    }
    // A missing file gives a negative size, clamped to 0; a size beyond kIntMax is clamped to
    // kIntMax.
    return static_cast<jint>(std::clamp<int64_t>(size, 0, java::kIntMax));
}

jint javax_microedition_rms_RecordStore::getSize() {
    jint total = 0;
    const jint n = m_ids->size();
    // Every id of the list is held: each size is read without looking it up.
    for (jint i = 0; i < n; ++i) total = java::iadd(total, storedSize(idAt(i)));
    return total;
}

ByteArray* javax_microedition_rms_RecordStore::getRecord(jint id) {
    if (!checkHeld(id)) return nullptr;
    const std::string file = recordDevicePath(id);
    std::vector<uint8_t> bytes;
    // An id the index names whose file is missing reads as a null record; a read error throws
    // RecordStoreException.
    switch (readDeviceFile(file, bytes)) {
    case ReadResult::Missing:
        return nullptr;
    case ReadResult::Failed:
        logPrintf("javax_microedition_rms_RecordStore::getRecord: cannot read %s", file.c_str());
        throwStoreException();
        return nullptr;
    case ReadResult::Ok:
        break;
    }
    ByteArray* record = newByteArray(static_cast<jint>(bytes.size()));
    if (!bytes.empty()) std::memcpy(record->data(), bytes.data(), bytes.size());
    return record;
}

jint javax_microedition_rms_RecordStore::getRecord(jint id, ByteArray* buffer, jint offset) {
    if (!checkHeld(id)) return 0;
    const std::string file = recordDevicePath(id);
    std::vector<uint8_t> bytes;
    switch (readDeviceFile(file, bytes)) {
    case ReadResult::Missing:
        return 0;
    case ReadResult::Failed:
        logPrintf("javax_microedition_rms_RecordStore::getRecord: cannot read %s", file.c_str());
        throwStoreException();
        return 0;
    case ReadResult::Ok:
        break;
    }
    const jint length = static_cast<jint>(bytes.size());
    // Checks that offset + length fits the buffer, written as a subtraction so it cannot overflow.
    // A record that does not fit returns 0, copies nothing and throws nothing.
    if (!buffer || offset < 0 || offset > buffer->length() - length) return 0;  // does not fit: nothing copied
    if (length > 0) std::memcpy(buffer->data() + offset, bytes.data(), bytes.size());
    return length;
}

// --- writing ----------------------------------------------------------------------------

void javax_microedition_rms_RecordStore::writeStoreFile() {
    const std::string file = indexDevicePath();
    // On failure the old index stays on disk and RecordStoreException is thrown; memory is not
    // rolled back here.
    if (!replaceDeviceFile(file, indexBytes())) {
        logPrintf("javax_microedition_rms_RecordStore::writeStoreFile: cannot write %s; the old index stays", file.c_str());
        throwStoreException();
    }
}

bool javax_microedition_rms_RecordStore::writeChange(bramble::io::RecordStoreChange& change) {
    DeviceStoreFiles files(m_path ? m_path->toUtf16() : std::u16string());
    // The index comes from memory at this moment, so callers update m_ids and m_lastRecordId first
    // and undo them when this returns false.
    change.index = indexBytes();
    return bramble::io::writeRecordStoreChange(files, change);
}

jint javax_microedition_rms_RecordStore::addRecord(ByteArray* data, jint offset, jint numBytes) {
    MethodScope scope("javax_microedition_rms_RecordStore.addRecord");
    // The free-space check runs before the bytes are copied or any id is taken.
    if (getSizeAvailable() < numBytes) {
        rt::throwNew(cid::javax_microedition_rms_RecordStoreFullException, StaticClass::getStringConstant(92));
        return 0;
    }
    std::vector<uint8_t> bytes;
    if (!copyRecordBytes(data, offset, numBytes, bytes)) return 0;
    // Ids are never given out twice: once m_lastRecordId reaches kIntMax, no record can be added.
    if (m_lastRecordId == java::kIntMax) {  // no id left to give out
        rt::throwNew(cid::javax_microedition_rms_RecordStoreFullException, StaticClass::getStringConstant(92));
        return 0;
    }
    const jint id = m_lastRecordId + 1;
    m_ids->addElement(newObject<java_lang_Integer>(id));
    // When addElement leaves an exception, m_lastRecordId is left unchanged.
    if (pending()) return 0;
    m_lastRecordId = id;
    // The record's file, then the index that names it, under the journal.
    bramble::io::RecordStoreChange change;
    change.records.emplace_back(id, std::move(bytes));
    if (!writeChange(change)) {
        // The id just appended is the last element. Example: last id 4, record 5 fails, 5 is
        // dropped and the last id goes back to 4.
        m_ids->removeElementAt(m_ids->size() - 1);
        m_lastRecordId = id - 1;
        logPrintf("javax_microedition_rms_RecordStore::addRecord: cannot write record %d of %s; the store stays as it was",
                  id, indexDevicePath().c_str());
        throwStoreException();
        return 0;
    }
    return id;
}

void javax_microedition_rms_RecordStore::setRecord(jint id, ByteArray* data, jint offset, jint numBytes) {
    MethodScope scope("javax_microedition_rms_RecordStore.setRecord");
    if (!checkHeld(id)) return;
    // Calls checkHeld again through getRecordSize; the old size counts against the free space, so
    // only growth must fit.
    const jint old = getRecordSize(id);
    if (pending()) return;
    // Compared in jlong so numBytes minus old cannot overflow. Example: 100 new bytes over a
    // 60-byte record need 40 available.
    if (static_cast<jlong>(getSizeAvailable()) < static_cast<jlong>(numBytes) - old) {
        rt::throwNew(cid::javax_microedition_rms_RecordStoreFullException, StaticClass::getStringConstant(92));
        return;
    }
    std::vector<uint8_t> bytes;
    if (!copyRecordBytes(data, offset, numBytes, bytes)) return;
    // The index names the same ids before and after; it is rewritten first so
    // that a failure reports before the record changes.
    writeStoreFile();
    if (pending()) return;
    const std::string file = recordDevicePath(id);
    // The index was already rewritten unchanged, so a failure here leaves both the old record and
    // a valid index.
    if (!replaceDeviceFile(file, bytes)) {
        logPrintf("javax_microedition_rms_RecordStore::setRecord: cannot write %s; the old record stays", file.c_str());
        throwStoreException();
    }
}

void javax_microedition_rms_RecordStore::deleteRecord(jint id) {
    MethodScope scope("javax_microedition_rms_RecordStore.deleteRecord");
    jint at = -1;
    // Searches from the end. An id not held returns with no exception and no write.
    for (jint i = m_ids->size() - 1; i >= 0; --i) {
        if (idAt(i) == id) {
            at = i;
            break;
        }
    }
    if (at < 0) return;
    // The element is kept so a failed write can reinsert it at its old position. m_lastRecordId is
    // untouched, so the deleted id is never given out again.
    Object* element = m_ids->elementAt(at);
    m_ids->removeElementAt(at);
    // The index that forgets the id, then the record's file emptied, under
    // the journal.
    bramble::io::RecordStoreChange change;
    change.emptied.push_back(id);
    if (!writeChange(change)) {
        m_ids->insertElementAt(element, at);
        logPrintf("javax_microedition_rms_RecordStore::deleteRecord: cannot delete record %d of %s; the old index stays",
                  id, indexDevicePath().c_str());
        throwStoreException();
    }
}

void javax_microedition_rms_RecordStore::deleteAllRecords() {
    // One change: the index emptied, then every record's file, under the
    // journal (the ids from the last to the first).
    bramble::io::RecordStoreChange change;
    // change.index stays empty here, so the index file is replaced by zero bytes, which
    // parseRecordIndex reads as an empty store.
    for (jint i = m_ids->size() - 1; i >= 0; --i) change.emptied.push_back(idAt(i));
    DeviceStoreFiles files(m_path ? m_path->toUtf16() : std::u16string());
    if (!bramble::io::writeRecordStoreChange(files, change)) {
        logPrintf("javax_microedition_rms_RecordStore::deleteAllRecords: cannot empty %s; the store stays as it was",
                  indexDevicePath().c_str());
        throwStoreException();
        return;
    }
    // The list in memory is cleared only after the change took effect; on failure it still matches
    // the old index.
    m_ids->removeAllElements();
}

Object* javax_microedition_rms_RecordStore::enumerateRecords(Object*, Object*, jboolean) {
    return newObject<javax_microedition_rms_RecordEnumerationImpl>(this);
}

// --- shared-store utility -------------------------------------------------------------------

void javax_microedition_rms_RecordStore::openSharedStore(String* name) {
    javax_microedition_rms_RecordStore* store = openRecordStoreByName(name, 1);
    // The shared slot is set only when opening left no exception pending.
    if (!pending()) shared()->sharedStore = store;
}

void javax_microedition_rms_RecordStore::closeSharedStore() {
    javax_microedition_rms_RecordStore* store = shared()->sharedStore;
    if (!store) return;
    store->writeStoreFile();
    // The table passed to Application::findHandler when closing finds an exception; the shared
    // slot is cleared whatever happens.
    static const jint kHandlers[] = {cid::javax_microedition_rms_RecordStoreException, 1, 2, 0, 0, 0};
    if (Application::checkException(1)) Application::findHandler(kHandlers);
    shared()->sharedStore = nullptr;
}

ByteArray* javax_microedition_rms_RecordStore::readFirstRecord(String* name) {
    static const jint kHandlers[] = {cid::javax_microedition_rms_RecordStoreException, 1, 3, 0, 0, 0};
    openSharedStore(name);
    // When opening raised an exception, findHandler decides. A negative result returns null with
    // the store left open; otherwise the shared store is closed first.
    if (Application::checkException(1)) {
        if (Application::findHandler(kHandlers) < 0) return nullptr;
        closeSharedStore();
        return nullptr;
    }
    javax_microedition_rms_RecordStore* store = shared()->sharedStore;
    // An empty store is closed and gives null without reading any file.
    if (store->getNumRecords() == 0) {
        closeSharedStore();
        return nullptr;
    }
    // Asks for id 1, not the first id in the list; an id not held throws through checkHeld.
    ByteArray* bytes = store->getRecord(1);
    if (Application::checkException(2)) {
        if (Application::findHandler(kHandlers) < 0) return nullptr;
        closeSharedStore();
        return nullptr;
    }
    closeSharedStore();
    return bytes;
}

java_io_InputStream* javax_microedition_rms_RecordStore::openFirstRecordStream(String* name) {
    ByteArray* bytes = readFirstRecord(name);
    // sharedBytes is set even when the read gave null, replacing any earlier bytes.
    shared()->sharedBytes = bytes;
    if (pending() || !bytes) return nullptr;
    return newObject<java_io_ByteArrayInputStream>(bytes);
}

// --- enumeration ----------------------------------------------------------------------------

javax_microedition_rms_RecordEnumerationImpl::javax_microedition_rms_RecordEnumerationImpl(
    javax_microedition_rms_RecordStore* store)
    : Object(cid::javax_microedition_rms_RecordEnumerationImpl) {
    // Null before the offsets are registered; reset then runs with the store already set.
    m_index = 0;
    m_store = nullptr;
    StaticClass::setRefFieldOffsets(this, {&m_store});
    m_store = store;
    reset();
}

void* javax_microedition_rms_RecordEnumerationImpl::getInterface(jint interfaceId) {
    // Only the RecordEnumeration id yields a pointer; any other id yields null.
    return interfaceId == cid::javax_microedition_rms_RecordEnumeration
               ? static_cast<javax_microedition_rms_RecordEnumeration*>(this)
               : nullptr;
}

// The count is read live from the store, so records added or deleted during the enumeration change
// its bounds.
jint javax_microedition_rms_RecordEnumerationImpl::numRecords() { return m_store ? m_store->getNumRecords() : 0; }

// True while the cursor lies below the live record count.
jboolean javax_microedition_rms_RecordEnumerationImpl::hasNextElement() { return m_index < numRecords() ? 1 : 0; }

jint javax_microedition_rms_RecordEnumerationImpl::currentId() {
    // Both bounds are checked; an out-of-range cursor throws with the cursor position as the
    // message.
    if (m_index < 0 || m_index >= numRecords()) {
        throwInvalidId(m_index);
        return 0;
    }
    return m_store->idAt(m_index);
}

jint javax_microedition_rms_RecordEnumerationImpl::nextRecordId() {
    const jint id = currentId();
    if (pending()) return 0;
    // The cursor moves only after currentId succeeded.
    m_index += 1;
    return id;
}

jint javax_microedition_rms_RecordEnumerationImpl::previousRecordId() {
    const jint id = currentId();
    if (pending()) return 0;
    // The cursor may reach -1, after which currentId throws.
    m_index -= 1;
    return id;
}

ByteArray* javax_microedition_rms_RecordEnumerationImpl::nextRecord() {
    // Only the upper bound is checked here; currentId checks the lower bound.
    if (m_index >= numRecords()) {
        throwInvalidId(m_index);
        return nullptr;
    }
    const jint id = currentId();
    if (pending()) return nullptr;
    // The cursor moves on also past a record that cannot be read, so a
    // caller that catches the exception and goes on is not stuck on it.
    m_index += 1;
    return m_store->getRecord(id);
}

ByteArray* javax_microedition_rms_RecordEnumerationImpl::previousRecord() {
    // Only the lower bound is checked here; currentId checks the upper one. Unlike nextRecord, the
    // cursor moves back before the read.
    if (m_index < 0) {
        throwInvalidId(m_index);
        return nullptr;
    }
    const jint id = currentId();
    if (pending()) return nullptr;
    m_index -= 1;
    return m_store->getRecord(id);
}
