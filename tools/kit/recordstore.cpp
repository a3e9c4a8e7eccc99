// Record-store index and record files.
#include "tools/kit/recordstore.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

#include "io/recordindex.h"
#include "io/recordjournal.h"
#include "platform/fs/fs.h"

namespace kit {

// Layout is lastRecordId, the id count, then each id, 8 + 4N bytes; lastRecordId 5 with ids {2, 5}
// gives 16 bytes.
Bytes encodeRecordIndex(const RecordIndex& index) {
    ByteWriter w;
    w.writeInt(index.lastRecordId);
    w.writeInt(static_cast<int32_t>(index.ids.size()));
    for (int32_t id : index.ids) w.writeInt(id);
    return w.take();
}

RecordIndex decodeRecordIndex(ByteSpan bytes) {
    RecordIndex idx;
    // A zero-length file decodes to lastRecordId 0 with no ids.
    if (bytes.empty()) return idx;
    ByteReader r(bytes);
    idx.lastRecordId = r.bes32();
    int32_t n = r.bes32();
    if (n < 0) throw KitError("record index count is negative (" + std::to_string(n) + ")");
    // The product is taken in 64 bits so a large count cannot wrap. Trailing or missing bytes are
    // both refused: for 16 bytes, 8 remain after the header, which fits exactly n = 2.
    if (r.remaining() != static_cast<uint64_t>(n) * 4)
        throw KitError("record index announces " + std::to_string(n) + " ids but holds " +
                       std::to_string(r.remaining()) + " bytes of them");
    for (int32_t i = 0; i < n; ++i) idx.ids.push_back(r.bes32());
    return idx;
}

namespace {

// Replaces the listed characters with '_' and lowercases only ASCII A-Z; '\\' is left as it is.
// For example, "rs_Scores.rms" becomes "rs_scores.rms".
std::string deviceFileName(std::string s) {
    for (char& c : s) {
        if (c == '/' || c == ':' || c == '*' || c == '?' || c == '<' || c == '>' || c == '|') c = '_';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return s;
}

// Refuses control bytes, bytes 0x7F and above, and '\\', which deviceFileName would otherwise pass
// through into the file name.
void checkStoreName(std::string_view name) {
    if (name.empty()) throw KitError("record store without a name");
    for (char c : name)
        if (static_cast<uint8_t>(c) < 0x20 || static_cast<uint8_t>(c) >= 0x7F || c == '\\')
            throw KitError("record store name \"" + std::string(name) + "\" must be printable ASCII without '\\'");
}

}  // namespace

// With the default naming, store "scores" gives "rs_scores.rms".
std::string storeIndexFileName(std::string_view storeName, const RecordStoreNaming& naming) {
    checkStoreName(storeName);
    return deviceFileName(naming.prefix + std::string(storeName) + naming.suffix);
}

// The suffix appears twice: store "scores" and id 3 give "rs_scores.rms_r3.rms". The id is written
// in decimal, minus sign included for a negative id.
std::string recordFileName(std::string_view storeName, int32_t id, const RecordStoreNaming& naming) {
    checkStoreName(storeName);
    return deviceFileName(naming.prefix + std::string(storeName) + naming.suffix + naming.recordSeparator +
                          std::to_string(id) + naming.suffix);
}

namespace {

// A store's files in a host folder, for the journaled change the game's
// store makes too (io/recordjournal.h).
class HostStoreFiles final : public bramble::io::RecordStoreFiles {
public:
    // The index path is built once here; record paths are rebuilt on each call from the folder,
    // the store name and the naming.
    HostStoreFiles(const std::string& hostFolder, std::string_view storeName, const RecordStoreNaming& naming)
        : m_folder(hostFolder), m_storeName(storeName), m_naming(naming),
          m_index((std::filesystem::path(hostFolder) / storeIndexFileName(storeName, naming)).string()) {}

    Read readIndex(Bytes& bytes) override { return read(m_index, bytes); }
    bool replaceIndex(std::span<const uint8_t> bytes) override { return replace(m_index, bytes); }
    Read readRecord(int32_t id, Bytes& bytes) override { return read(record(id), bytes); }
    bool replaceRecord(int32_t id, std::span<const uint8_t> bytes) override { return replace(record(id), bytes); }
    bool removeRecord(int32_t id) override { return platform::fs::removeHostFile(record(id)); }
    Read readJournal(Bytes& bytes) override { return read(journal(), bytes); }
    bool replaceJournal(std::span<const uint8_t> bytes) override { return replace(journal(), bytes); }
    bool removeJournal() override { return platform::fs::removeHostFile(journal()); }
    // Notes from the journal code go to stderr, tagged with the index path.
    void note(const std::string& line) override { std::fprintf(stderr, "record store %s: %s\n", m_index.c_str(), line.c_str()); }

    std::string record(int32_t id) const {
        return (std::filesystem::path(m_folder) / recordFileName(m_storeName, id, m_naming)).string();
    }
    // The journal sits beside the index, at the index path plus ".journal".
    std::string journal() const { return m_index + ".journal"; }

    // The ids of the store's record files in the folder (named as the store
    // names them).
    std::vector<int32_t> recordFilesPresent() const {
        // Derives the on-disk pattern from record 0's lowercased name: "rs_scores.rms_r0.rms"
        // gives suffix ".rms" and, dropping the suffix and the one digit "0", prefix
        // "rs_scores.rms_r".
        const std::string zero = recordFileName(m_storeName, 0, m_naming);
        const std::string suffix = zero.substr(zero.size() - m_naming.suffix.size());
        const std::string prefix = zero.substr(0, zero.size() - m_naming.suffix.size() - 1);
        std::vector<int32_t> ids;
        std::error_code ec;
        // If the folder cannot be listed, ec is set and the iterator is already at its end, so the
        // result is an empty list.
        for (const auto& entry : std::filesystem::directory_iterator(m_folder, ec)) {
            const std::optional<int64_t> id = bramble::io::recordFileId(entry.path().filename().string(), prefix, suffix);
            // Ids that do not fit in int32 are dropped, not truncated.
            if (id && *id >= std::numeric_limits<int32_t>::min() && *id <= std::numeric_limits<int32_t>::max())
                ids.push_back(static_cast<int32_t>(*id));
        }
        return ids;
    }

private:
    static Read read(const std::string& path, Bytes& bytes) {
        std::error_code ec;
        // A failing existence check reports Failed, so only a path confirmed absent counts as
        // Missing.
        if (!std::filesystem::exists(path, ec)) return ec ? Read::Failed : Read::Missing;
        try {
            // A KitError from readFile becomes Failed rather than escaping to the journal code.
            bytes = readFile(path);
        } catch (const KitError&) {
            return Read::Failed;
        }
        return Read::Ok;
    }
    static bool replace(const std::string& path, std::span<const uint8_t> bytes) {
        return platform::fs::replaceHostFile(path, bytes.data(), bytes.size());
    }

    std::string m_folder;
    std::string m_storeName;
    RecordStoreNaming m_naming;
    std::string m_index;
};

}  // namespace

void writeRecordStore(const std::string& hostFolder, std::string_view storeName, const RecordStoreContents& store,
                      const RecordStoreNaming& naming) {
    namespace fs = std::filesystem;
    // Every check below runs before the folder is created or any file is touched.
    RecordIndex idx;
    int32_t highest = 0;
    std::set<int32_t> seen;
    for (const StoredRecord& rec : store.records) {
        // Ids below 1 and repeated ids are refused; seen also serves to decide which old record
        // files to remove.
        if (rec.id < 1) throw KitError("record id " + std::to_string(rec.id) + " is not positive");
        if (!seen.insert(rec.id).second) throw KitError("record id " + std::to_string(rec.id) + " appears twice");
        highest = std::max(highest, rec.id);
        // The index lists ids in the order of store.records, not sorted.
        idx.ids.push_back(rec.id);
    }
    // With lastRecordId 0 and records 3 and 7, lastRecordId becomes 7; an explicit 5 would be
    // refused below, since it is under 7. An empty store keeps 0 and gets an 8-byte index.
    idx.lastRecordId = store.lastRecordId == 0 ? highest : store.lastRecordId;
    if (idx.lastRecordId < highest)
        throw KitError("lastRecordId " + std::to_string(idx.lastRecordId) + " is below record id " + std::to_string(highest));
    std::error_code ec;
    fs::create_directories(hostFolder, ec);
    if (ec) throw KitError("cannot create folder " + hostFolder + ": " + ec.message());
    // One change, as the game's store makes it: the records, then the index,
    // then the record files of an earlier store of the name that this one
    // does not hold removed, under the store's journal.
    HostStoreFiles files(hostFolder, storeName, naming);
    bramble::io::RecordStoreChange change;
    change.index = encodeRecordIndex(idx);
    for (const StoredRecord& rec : store.records) change.records.emplace_back(rec.id, rec.data);
    // Any record file in the folder whose id the new store does not hold is scheduled for removal
    // in the same change.
    for (int32_t id : files.recordFilesPresent())
        if (!seen.count(id)) change.removed.push_back(id);
    // On failure, writeRecordStoreChange reports false and the error text states that the previous
    // store is kept.
    if (!bramble::io::writeRecordStoreChange(files, change))
        throw KitError("cannot write the record store " + storeIndexFileName(storeName, naming) + " in " + hostFolder +
                       "; it stays as it was");
}

RecordStoreContents readRecordStore(const std::string& hostFolder, std::string_view storeName,
                                    const RecordStoreNaming& naming) {
    namespace fs = std::filesystem;
    // A change that a crash cut short is finished or undone first, as the
    // game's store does when it opens.
    std::error_code ec;
    // Settling needs the folder; without one there is no journal to settle, and the index read
    // below reports the missing store.
    if (fs::is_directory(hostFolder, ec)) {
        HostStoreFiles files(hostFolder, storeName, naming);
        bramble::io::settleRecordJournal(files);
    }
    // A zero-length index file gives an empty store.
    RecordIndex idx = decodeRecordIndex(readFile((fs::path(hostFolder) / storeIndexFileName(storeName, naming)).string()));
    RecordStoreContents store;
    store.lastRecordId = idx.lastRecordId;
    for (int32_t id : idx.ids) {
        StoredRecord rec;
        rec.id = id;
        fs::path p = fs::path(hostFolder) / recordFileName(storeName, id, naming);
        // A path that is absent, is not a regular file, or cannot be checked sets missing and
        // leaves data empty; records stay in index order.
        if (fs::is_regular_file(p, ec)) rec.data = readFile(p.string());
        else rec.missing = true;
        store.records.push_back(std::move(rec));
    }
    return store;
}

}  // namespace kit
