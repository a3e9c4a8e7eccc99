// Record stores: file names and both formats byte for byte after add, set
// and delete, exceptions and their messages, failures that leave the old
// data in place, damaged indexes, the shared-store utility and the
// enumeration over a store's ids.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include <sys/resource.h>
#include <unistd.h>

#include "io/recordindex.h"
#include "io/recordstore.h"
#include "javalib/inputstreams.h"
#include "javalib/vector.h"
#include "tools/kit/damage.h"
#include "tools/kit/recordstore.h"
#include "tests/io/io_fixture.h"

using namespace iotest;
namespace fs = std::filesystem;
using Store = javax_microedition_rms_RecordStore;

class RecordStoreTest : public IoTest {
protected:
    Store* open(const char* name, bool create = true) { return Store::openRecordStoreByName(str(name), create ? 1 : 0); }
    std::string indexFile(const char* name) { return appFolder() + "/" + kit::storeIndexFileName(name); }
    std::string recordFile(const char* name, int id) { return appFolder() + "/" + kit::recordFileName(name, id); }
    Bytes fileBytes(const std::string& path) { return fs::exists(path) ? kit::readFile(path) : Bytes{0xDE, 0xAD}; }
    ByteArray* arr(const Bytes& b) { return byteArrayOf(b); }
};

TEST_F(RecordStoreTest, AddSetDeleteWriteTheFormatsByteForByte) {
    Store* s = open("Game");
    EXPECT_FALSE(fs::exists(indexFile("game"))) << "a new store reaches the disk at its first change";
    EXPECT_EQ(s->addRecord(arr({1, 2, 3}), 0, 3), 1);
    EXPECT_EQ(s->addRecord(arr({9, 8, 7, 6}), 1, 2), 2);
    EXPECT_EQ(fileBytes(indexFile("game")), (Bytes{0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}));
    EXPECT_EQ(fileBytes(recordFile("game", 1)), (Bytes{1, 2, 3}));
    EXPECT_EQ(fileBytes(recordFile("game", 2)), (Bytes{8, 7}));
    EXPECT_EQ(toUtf8(s->getName()), "\\Program Files\\Tindrell\\Bramble Hollow Saga\\rs_Game.rms");

    s->setRecord(2, arr({5, 5, 5, 5, 5}), 0, 5);
    EXPECT_EQ(fileBytes(recordFile("game", 2)), (Bytes{5, 5, 5, 5, 5}));
    EXPECT_EQ(fileBytes(indexFile("game")), (Bytes{0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}));

    s->deleteRecord(1);
    EXPECT_EQ(fileBytes(indexFile("game")), (Bytes{0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}));
    EXPECT_EQ(fileBytes(recordFile("game", 1)), Bytes{}) << "a deleted record leaves a zero-length file";
    EXPECT_EQ(s->getNextRecordID(), 3);
    EXPECT_EQ(s->getNumRecords(), 1);
    s->deleteRecord(1);  // not held: silent
    EXPECT_EQ(takeException(), 0);

    EXPECT_EQ(s->addRecord(nullptr, 0, 0), 3);
    EXPECT_EQ(fileBytes(recordFile("game", 3)), Bytes{});
    EXPECT_EQ(s->getSize(), 5);

    // The kit's strict reader agrees with every file.
    kit::RecordStoreContents read = kit::readRecordStore(appFolder(), "Game");
    EXPECT_EQ(read.lastRecordId, 3);
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[0].id, 2);
    EXPECT_EQ(read.records[1].id, 3);

    // A fresh object sees what was saved.
    Store* again = open("game", false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getNumRecords(), 2);
    EXPECT_EQ(again->getNextRecordID(), 4);
    EXPECT_EQ(bytesOf(again->getRecord(2)), (Bytes{5, 5, 5, 5, 5}));
    EXPECT_EQ(takeException(), 0);
}

TEST_F(RecordStoreTest, OpeningNamingAndDeletingStores) {
    Store* created = open("fresh");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(open("fresh", false), nullptr) << "nothing written yet";
    EXPECT_EQ(pendingMessage(), "\\Program Files\\Tindrell\\Bramble Hollow Saga\\rs_fresh.rms");
    EXPECT_EQ(takeException(), cid::javax_microedition_rms_RecordStoreNotFoundException);
    created->closeRecordStore();
    EXPECT_EQ(fileBytes(indexFile("fresh")), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_NE(open("fresh", false), nullptr);

    // ':' and '?' become '_'; letter case does not matter.
    Store* odd = open("a:b?C");
    odd->addRecord(arr({4}), 0, 1);
    EXPECT_TRUE(fs::exists(indexFile("a_b_c")));
    EXPECT_EQ(open("A_B_c", false)->getNumRecords(), 1);
    EXPECT_EQ(toUtf8(odd->getName()), "\\Program Files\\Tindrell\\Bramble Hollow Saga\\rs_a_b_C.rms");

    // With vendor and suite the store lives under Program Files.
    Store* vendor = Store::openRecordStore(str("v"), str("Maker"), str("Suite"), 1);
    EXPECT_EQ(toUtf8(vendor->getName()), "\\Program Files\\Maker\\Suite\\rs_v.rms");
    Store::openRecordStore(str("v"), str("Maker"), str("Suite"));
    EXPECT_EQ(takeException(), cid::javax_microedition_rms_RecordStoreNotFoundException);

    // Deleting empties every file and the index; reopening starts over.
    Store::deleteRecordStore(str("a:b?C"));
    EXPECT_EQ(fileBytes(indexFile("a_b_c")), Bytes{});
    EXPECT_EQ(fileBytes(kit::recordFileName("a:b?C", 1).insert(0, appFolder() + "/")), Bytes{});
    Store* reopened = open("a_b_c", false);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->getNumRecords(), 0);
    EXPECT_EQ(reopened->getNextRecordID(), 1);
    Store::deleteRecordStore(str("never"));
    EXPECT_EQ(takeException(), cid::javax_microedition_rms_RecordStoreNotFoundException);

    EXPECT_EQ(Store::listRecordStores()->length(), 0) << "folders are not listed";
    EXPECT_EQ(Store::getSizeAvailable(), 2147483647);
}

TEST_F(RecordStoreTest, ReadingRecordsAndUnknownIds) {
    Store* s = open("r");
    s->addRecord(arr({1, 2, 3, 4}), 0, 4);
    ByteArray* buffer = newByteArray(6);
    EXPECT_EQ(s->getRecord(1, buffer, 2), 4);
    EXPECT_EQ(bytesOf(buffer), (Bytes{0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(s->getRecord(1, newByteArray(3), 0), 0) << "a buffer too short";
    EXPECT_EQ(s->getRecord(1, buffer, 3), 0);
    EXPECT_EQ(s->getRecord(1, buffer, -1), 0);
    EXPECT_EQ(s->getRecordSize(1), 4);

    struct Call {
        const char* what;
        std::function<void()> call;
    };
    const Call calls[] = {
        {"getRecord", [&] { s->getRecord(7); }},
        {"getRecord into", [&] { s->getRecord(7, buffer, 0); }},
        {"getRecordSize", [&] { s->getRecordSize(7); }},
        {"setRecord", [&] { s->setRecord(7, buffer, 0, 1); }},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.what);
        c.call();
        EXPECT_EQ(pendingMessage(), "7");
        EXPECT_EQ(takeException(), cid::javax_microedition_rms_InvalidRecordIDException);
    }
    // Ranges outside the array are refused before anything is written.
    s->addRecord(arr({1, 2}), 1, 2);
    EXPECT_EQ(takeException(), cid::java_lang_IndexOutOfBoundsException);
    s->setRecord(1, arr({1, 2}), -1, 1);
    EXPECT_EQ(takeException(), cid::java_lang_IndexOutOfBoundsException);
    EXPECT_EQ(s->getNumRecords(), 1);
    EXPECT_EQ(bytesOf(s->getRecord(1)), (Bytes{1, 2, 3, 4}));

    // A missing record file reads as nothing.
    fs::remove(recordFile("r", 1));
    EXPECT_EQ(s->getRecord(1), nullptr);
    EXPECT_EQ(s->getRecordSize(1), 0);
    EXPECT_EQ(s->getRecord(1, buffer, 0), 0);
    EXPECT_EQ(takeException(), 0);
}

TEST_F(RecordStoreTest, FailedWritesAndReadsRaiseAndKeepTheOldData) {
    Store* s = open("f");
    s->addRecord(arr({1}), 0, 1);
    s->addRecord(arr({2}), 0, 1);
    const Bytes index = fileBytes(indexFile("f"));

    // The next record's file cannot be written (a folder stands in its place).
    fs::create_directory(recordFile("f", 3));
    EXPECT_EQ(s->addRecord(arr({3}), 0, 1), 0);
    EXPECT_EQ(pendingMessage(), "Cannot write the record store");
    EXPECT_EQ(takeException(), cid::javax_microedition_rms_RecordStoreException);
    EXPECT_EQ(s->getNumRecords(), 2);
    EXPECT_EQ(s->getNextRecordID(), 3);
    EXPECT_EQ(fileBytes(indexFile("f")), index);
    fs::remove(recordFile("f", 3));

    // A record that cannot be read is an exception, not zeros.
    fs::remove(recordFile("f", 2));
    fs::create_directory(recordFile("f", 2));
    EXPECT_EQ(s->getRecord(2), nullptr);
    EXPECT_EQ(takeException(), cid::javax_microedition_rms_RecordStoreException);
    ByteArray* buffer = byteArrayOf({7, 7});
    EXPECT_EQ(s->getRecord(2, buffer, 0), 0);
    EXPECT_EQ(takeException(), cid::javax_microedition_rms_RecordStoreException);
    EXPECT_EQ(bytesOf(buffer), (Bytes{7, 7}));
    s->setRecord(2, arr({9}), 0, 1);
    EXPECT_EQ(takeException(), cid::javax_microedition_rms_RecordStoreException);
    fs::remove(recordFile("f", 2));

    // The index cannot be replaced: add, set and delete report it and the
    // store object stays as the disk has it.
    fs::remove(indexFile("f"));
    fs::create_directory(indexFile("f"));
    fs::create_directory(indexFile("f") + "/keep");
    EXPECT_EQ(s->addRecord(arr({3}), 0, 1), 0);
    EXPECT_EQ(takeException(), cid::javax_microedition_rms_RecordStoreException);
    EXPECT_EQ(s->getNumRecords(), 2);
    EXPECT_EQ(s->getNextRecordID(), 3);
    s->setRecord(1, arr({8}), 0, 1);
    EXPECT_EQ(takeException(), cid::javax_microedition_rms_RecordStoreException);
    EXPECT_EQ(fileBytes(recordFile("f", 1)), (Bytes{1})) << "the record is untouched";
    s->deleteRecord(1);
    EXPECT_EQ(takeException(), cid::javax_microedition_rms_RecordStoreException);
    EXPECT_EQ(s->getNumRecords(), 2);
    EXPECT_EQ(fileBytes(recordFile("f", 1)), (Bytes{1}));
    s->closeRecordStore();
    EXPECT_EQ(takeException(), cid::javax_microedition_rms_RecordStoreException);
}

TEST_F(RecordStoreTest, DamagedIndexesOpenWithTheReadableIds) {
    kit::RecordStoreContents contents;
    contents.lastRecordId = 9;
    for (int id : {2, 4, 5, 9}) contents.records.push_back({id, pattern(id * 3, id), false});
    kit::writeRecordStore(appFolder(), "d", contents);
    const Bytes valid = kit::readFile(indexFile("d"));
    auto variants = kit::damageFile(kit::FileKind::RecordIndex, valid);
    variants.push_back({"cut mid-id", Bytes(valid.begin(), valid.end() - 2)});
    variants.push_back({"huge count", Bytes{0, 0, 0, 9, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2}});
    variants.push_back({"repeated id", Bytes{0, 0, 0, 9, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 4}});
    variants.push_back({"id above last", Bytes{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 5}});
    for (const kit::DamagedFile& damaged : variants) {
        SCOPED_TRACE(damaged.name);
        kit::writeFile(indexFile("d"), damaged.bytes);
        Store* s = open("d", false);
        ASSERT_NE(s, nullptr);
        std::set<jint> ids;
        for (jint i = 0; i < s->getNumRecords(); ++i) {
            const jint id = s->idAt(i);
            EXPECT_TRUE(ids.insert(id).second) << "ids are distinct";
            EXPECT_GT(id, 0);
            EXPECT_LE(id, s->m_lastRecordId);
        }
        // The store stays usable and its next save is a sound index.
        const jint next = s->addRecord(arr({1}), 0, 1);
        if (s->m_lastRecordId == java::kIntMax && next == 0) {
            EXPECT_EQ(takeException(), cid::javax_microedition_rms_RecordStoreFullException) << "no id left";
            s->closeRecordStore();
        }
        EXPECT_EQ(takeException(), 0);
        EXPECT_FALSE(ids.count(next));
        EXPECT_NO_THROW(kit::decodeRecordIndex(kit::readFile(indexFile("d"))));
    }
}

// A damaged index is rebuilt from the record files: the ids it names whose
// files exist, then every file holding bytes it left out; the next id comes
// after the highest. An index that reads whole (every id it names has its
// file, and it names a record when a file holds bytes) is the truth: a file
// holding bytes that it does not name is no record and is kept aside as
// <file>.stray. Files that are no records otherwise go (ids below 1, emptied
// files beyond the last id); none holding bytes is removed.
TEST_F(RecordStoreTest, ADamagedIndexIsRebuiltFromTheRecordFiles) {
    struct Case {
        const char* name;
        Bytes index;
        std::vector<int> files;       // record files holding bytes
        std::vector<int> emptyFiles;  // emptied record files
        std::vector<jint> kept;
        jint next;
        bool logged;
        std::vector<int> strays = {};  // files kept aside
    } cases[] = {
        {"last id -16, no records", {0xFF, 0xFF, 0xFF, 0xF0, 0, 0, 0, 0}, {-15, -14, -13}, {}, {}, 1, true},
        {"last id -16 naming record 1", {0xFF, 0xFF, 0xFF, 0xF0, 0, 0, 0, 1, 0, 0, 0, 1}, {1, -15}, {}, {1}, 2, true},
        {"stray last id, count cut short", {0x6B, 0x36, 0x2E, 0xC6, 0x12, 0x00, 0x00, 0x07, 0, 0, 0, 4}, {1798686407, 4},
         {}, {4, 1798686407}, 1798686408, true},
        {"damaged entries", {0, 0, 0, 9, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF}, {2, 9},
         {}, {2, 9}, 10, true},
        {"entry without a file", {0, 0, 0, 7, 0, 0, 0, 3, 0, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0, 1}, {1}, {}, {1}, 2, true},
        {"no count", {0, 0, 0, 5}, {5, 6}, {}, {5, 6}, 7, true},
        {"cut short, record 1 intact", {0, 0, 0, 1, 0, 0}, {1}, {}, {1}, 2, true},
        {"emptied, record 1 intact", {}, {1}, {}, {1}, 2, true},
        {"whole, leaving out record 1 (a deleted record)", {0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 3}, {1, 3}, {}, {3}, 4, false,
         {1}},
        {"well formed, naming record 2 without a file", {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}, {1}, {}, {1}, 3, true},
        {"whole, a record beyond its last id (an add undone)", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 2}, {}, {1}, 2,
         false, {2}},
        {"well formed, naming no record beside record 1", {0, 0, 0, 1, 0, 0, 0, 0}, {1}, {}, {1}, 2, true},
        {"emptied, emptied records only", {}, {}, {1, 2}, {}, 1, false},
        {"sound, an emptied file beyond its last id", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {1}, {2}, {1}, 2, false},
        {"sound, a deleted record", {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}, {2}, {1}, {2}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(appFolder()))
            if (entry.path().filename().string().starts_with("rs_dmg")) fs::remove(entry.path());
        kit::writeFile(indexFile("dmg"), c.index);
        for (int id : c.files) kit::writeFile(recordFile("dmg", id), pattern(5, static_cast<uint32_t>(id)));
        for (int id : c.emptyFiles) kit::writeFile(recordFile("dmg", id), Bytes{});
        m_log.clear();
        Store* s = open("dmg", false);
        ASSERT_NE(s, nullptr);
        std::vector<jint> ids;
        for (jint i = 0; i < s->getNumRecords(); ++i) ids.push_back(s->idAt(i));
        EXPECT_EQ(ids, c.kept);
        EXPECT_EQ(m_log.contains("rebuilt from the record files"), c.logged);
        EXPECT_EQ(m_log.contains("kept aside as <file>.stray"), !c.strays.empty());
        for (int id : c.strays) {
            EXPECT_EQ(fileBytes(recordFile("dmg", id) + ".stray"), pattern(5, static_cast<uint32_t>(id))) << "kept, whole";
        }
        // A rebuilt index is on the disk at once, naming what the store holds.
        kit::RecordIndex written;
        EXPECT_NO_THROW(written = kit::decodeRecordIndex(kit::readFile(indexFile("dmg"))));
        if (c.logged) {
            EXPECT_EQ(written.ids, std::vector<int32_t>(c.kept.begin(), c.kept.end()));
            EXPECT_EQ(written.lastRecordId, c.next - 1);
        }
        EXPECT_EQ(s->addRecord(arr({7, 7}), 0, 2), c.next);
        EXPECT_EQ(takeException(), 0);
        // The kept records, the new one and emptied files inside the ids are
        // left, each one whole.
        std::set<std::string> left, expected{fs::path(recordFile("dmg", c.next)).filename().string()};
        for (const auto& entry : fs::directory_iterator(appFolder())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("rs_dmg.rms_r")) left.insert(name);
        }
        for (jint id : c.kept) expected.insert(fs::path(recordFile("dmg", id)).filename().string());
        for (int id : c.strays) expected.insert(fs::path(recordFile("dmg", id)).filename().string() + ".stray");
        for (int id : c.emptyFiles)
            if (id < c.next) expected.insert(fs::path(recordFile("dmg", id)).filename().string());
        EXPECT_EQ(left, expected);
        m_log.clear();
        Store* again = open("dmg", false);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(m_log.lines().empty()) << "the damage is logged once";
        EXPECT_EQ(bytesOf(again->getRecord(c.next)), (Bytes{7, 7}));
        for (jint id : c.kept) EXPECT_EQ(bytesOf(again->getRecord(id)), pattern(5, static_cast<uint32_t>(id)));
        EXPECT_EQ(takeException(), 0);
    }
}

// Every kind of damage the content kit makes of a store whose record 1 is
// intact: the store opens with every record file that holds bytes, logs the
// damage once, writes a sound index, and saves go on. Two of the kinds leave
// an index that reads whole (one leaving record 1 out, one beside a file
// beyond its last id): such an index is the truth, as after a deletion or
// an add undone by a crash, and the file it leaves out is kept aside whole.
TEST_F(RecordStoreTest, EveryKindOfDamageKeepsTheRecordsAndSavesGoOn) {
    kit::RecordStoreContents valid;
    valid.lastRecordId = 3;
    valid.records = {{1, pattern(265, 1), false}, {2, pattern(40, 2), false}};
    const std::vector<kit::DamagedRecordStore> variants = kit::damageRecordStore(valid);
    for (const char* kind : {"index-random-bytes", "index-random-64k", "index-cut-short", "index-id-byte-flipped",
                             "index-emptied", "index-missing", "index-leaves-out-first-record",
                             "index-names-missing-record", "record-beyond-last-id", "index-huge", "index-huge-random"})
        EXPECT_TRUE(std::any_of(variants.begin(), variants.end(), [&](const auto& v) { return v.name == kind; })) << kind;
    for (const kit::DamagedRecordStore& variant : variants) {
        SCOPED_TRACE(variant.name);
        for (const auto& entry : fs::directory_iterator(appFolder()))
            if (entry.path().filename().string().starts_with("rs_vault")) fs::remove(entry.path());
        kit::writeDamagedRecordStore(appFolder(), "vault", variant);
        m_log.clear();
        Store* s = open("vault");
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(takeException(), 0);
        std::set<jint> held;
        for (jint i = 0; i < s->getNumRecords(); ++i) {
            EXPECT_TRUE(held.insert(s->idAt(i)).second) << "ids are distinct";
            EXPECT_LE(s->idAt(i), s->m_lastRecordId);
        }
        const bool whole = variant.name == "index-leaves-out-first-record" || variant.name == "record-beyond-last-id";
        for (const kit::StoredRecord& file : variant.files) {
            if (file.data.empty()) continue;
            if (!held.count(file.id)) {
                EXPECT_TRUE(whole) << "record " << file.id << " is lost";
                EXPECT_EQ(fileBytes(recordFile("vault", file.id) + ".stray"), file.data) << "record " << file.id;
                continue;
            }
            EXPECT_EQ(bytesOf(s->getRecord(file.id)), file.data) << "record " << file.id;
        }
        int rebuilt = 0;
        for (const std::string& line : m_log.lines()) rebuilt += line.find("rebuilt from the record files") != std::string::npos;
        if (whole) {
            EXPECT_EQ(rebuilt, 0);
            EXPECT_TRUE(m_log.contains("kept aside as <file>.stray"));
        } else if (!variant.name.starts_with("index:")) {
            EXPECT_EQ(rebuilt, 1) << "the damage is logged once";
        }
        EXPECT_LE(rebuilt, 1);
        kit::RecordIndex written;
        EXPECT_NO_THROW(written = kit::decodeRecordIndex(kit::readFile(indexFile("vault"))));
        EXPECT_EQ(written.ids.size(), held.size());
        if (variant.index && variant.index->size() > 64 * 1024 + 8) {
            EXPECT_EQ(fileBytes(indexFile("vault") + ".damaged"), *variant.index) << "kept aside, whole";
        }

        // Saves go on: record 1 (or 2 when 1 is no record) replaced, a
        // record added, both read back.
        const jint first = held.count(1) ? 1 : 2;
        s->setRecord(first, arr({5, 6, 7}), 0, 3);
        EXPECT_EQ(takeException(), 0);
        const jint added = s->addRecord(arr({8}), 0, 1);
        if (s->m_lastRecordId == java::kIntMax && added == 0) {
            EXPECT_EQ(takeException(), cid::javax_microedition_rms_RecordStoreFullException) << "no id left";
        }
        EXPECT_EQ(takeException(), 0);
        m_log.clear();
        Store* again = open("vault", false);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(m_log.lines().empty()) << "nothing left to mend";
        EXPECT_EQ(bytesOf(again->getRecord(first)), (Bytes{5, 6, 7}));
        if (added) {
            EXPECT_EQ(bytesOf(again->getRecord(added)), (Bytes{8}));
        }
        if (first != 2) {
            EXPECT_EQ(bytesOf(again->getRecord(2)), pattern(40, 2));
        }
        EXPECT_EQ(takeException(), 0);
    }
}

// An index of 64 MiB beside one record: it is not read (no time, no memory
// for it), it stays whole beside the store, and the record is kept.
TEST_F(RecordStoreTest, AHugeIndexIsNotReadAndIsKeptAside) {
    kit::RecordStoreContents valid;
    valid.records = {{1, pattern(265, 1), false}};
    kit::writeRecordStore(appFolder(), "big", valid);
    constexpr size_t kPiece = 1 << 20, kPieces = 64;
    {
        std::ofstream out(indexFile("big"), std::ios::binary | std::ios::trunc);
        std::mt19937 rng(5);
        std::vector<char> piece(kPiece);
        for (size_t p = 0; p < kPieces; ++p) {
            for (char& b : piece) b = static_cast<char>(rng());
            if (p == 0) {  // a sound-looking header: the last id 2^31-1, the count of ids the file holds
                const uint32_t count = static_cast<uint32_t>((kPiece * kPieces - 8) / 4);
                const char head[8] = {0x7F, -1, -1, -1, static_cast<char>(count >> 24), static_cast<char>(count >> 16),
                                      static_cast<char>(count >> 8), static_cast<char>(count)};
                std::copy(head, head + 8, piece.begin());
            }
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        }
    }
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const size_t heapBefore = Application::instance()->objectHeap().bytesInUse();
    const auto start = std::chrono::steady_clock::now();
    Store* s = open("big", false);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));  // hang guard
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    ASSERT_NE(s, nullptr);
    EXPECT_LT(Application::instance()->objectHeap().bytesInUse(), heapBefore + 256 * 1024);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024) << "kilobytes: the index is never read whole";
    EXPECT_EQ(s->getNumRecords(), 1);
    EXPECT_EQ(bytesOf(s->getRecord(1)), pattern(265, 1));
    EXPECT_TRUE(m_log.contains("more than an index of 1 record file(s) can"));
    EXPECT_EQ(fs::file_size(indexFile("big") + ".damaged"), kPiece * kPieces);
    EXPECT_EQ(fileBytes(indexFile("big")), (Bytes{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(s->addRecord(arr({3}), 0, 1), 2);
}

TEST_F(RecordStoreTest, SharedStoreUtility) {
    EXPECT_EQ(Store::readFirstRecord(str("shared")), nullptr) << "a new store has no record";
    Store* s = open("shared");
    s->addRecord(arr({6, 7}), 0, 2);
    EXPECT_EQ(bytesOf(Store::readFirstRecordBytes(str("shared"))), (Bytes{6, 7}));
    java_io_InputStream* in = Store::openFirstRecordStream(str("shared"));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->read(), 6);
    s->deleteRecord(1);
    s->addRecord(arr({8}), 0, 1);
    EXPECT_EQ(Store::readFirstRecord(str("shared")), nullptr) << "record 1 is gone: caught, null";
    EXPECT_EQ(takeException(), 0);
    Store::openSharedStore(str("other"));
    Store::closeSharedStore();
    EXPECT_TRUE(fs::exists(indexFile("other")));
}

// ---------------------------------------------------------------------------
// Enumeration

TEST_F(RecordStoreTest, EnumerationWalksTheIdsInOrder) {
    kit::RecordStoreContents contents;
    for (int id : {4, 7, 9}) contents.records.push_back({id, Bytes{static_cast<uint8_t>(id)}, false});
    kit::writeRecordStore(appFolder(), "walk", contents);
    Store* s = open("walk", false);
    Object* object = s->enumerateRecords(nullptr, nullptr, 1);
    auto* e = interfaceOf<javax_microedition_rms_RecordEnumeration>(object, cid::javax_microedition_rms_RecordEnumeration);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->numRecords(), 3);
    EXPECT_EQ(e->nextRecordId(), 4);
    EXPECT_EQ(e->nextRecordId(), 7);
    EXPECT_EQ(e->previousRecordId(), 9) << "the cursor names the element either direction returns";
    EXPECT_EQ(e->hasPreviousElement(), 1);
    EXPECT_EQ(e->nextRecordId(), 7);
    EXPECT_EQ(e->nextRecordId(), 9);
    EXPECT_EQ(e->hasNextElement(), 0);
    EXPECT_EQ(e->nextRecordId(), 0);
    EXPECT_EQ(pendingMessage(), "3");
    EXPECT_EQ(takeException(), cid::javax_microedition_rms_InvalidRecordIDException);
    EXPECT_EQ(e->nextRecord(), nullptr);
    EXPECT_EQ(pendingMessage(), "3");
    EXPECT_EQ(takeException(), cid::javax_microedition_rms_InvalidRecordIDException);

    e->reset();
    EXPECT_EQ(bytesOf(e->nextRecord()), (Bytes{4}));
    EXPECT_EQ(bytesOf(e->nextRecord()), (Bytes{7}));
    EXPECT_EQ(bytesOf(e->previousRecord()), (Bytes{9}));
    EXPECT_EQ(bytesOf(e->previousRecord()), (Bytes{7}));
    EXPECT_EQ(bytesOf(e->previousRecord()), (Bytes{4}));
    EXPECT_EQ(e->previousRecord(), nullptr) << "index -1";
    EXPECT_EQ(pendingMessage(), "-1");
    EXPECT_EQ(takeException(), cid::javax_microedition_rms_InvalidRecordIDException);

    // The live id list: a record added now shows up.
    s->addRecord(arr({10}), 0, 1);
    EXPECT_EQ(e->numRecords(), 4);
    e->keepUpdated(1);
    EXPECT_EQ(e->isKeptUpdated(), 0);
    e->rebuild();
    e->destroy();
}

// Saves cut short by a crash leave hidden temporary files beside the
// store's files; opening the store removes those of dead writers and no
// other file.
TEST_F(RecordStoreTest, OpeningRemovesTemporaryFilesOfDeadWriters) {
    Store* s = open("crash");
    s->addRecord(arr({1}), 0, 1);
    const std::string folder = appFolder() + "/";
    const std::string index = fs::path(indexFile("crash")).filename().string();
    const std::string record = fs::path(recordFile("crash", 1)).filename().string();
    const int live = static_cast<int>(getpid());
    struct Case {
        std::string name;
        bool removed;
    } cases[] = {
        {"." + index + ".999999999.3.1a2b.tmp", true},     // a writer that is gone
        {"." + record + ".999999998.0.ff.tmp", true},      // beside a record file
        {"." + index + "." + std::to_string(live) + ".1.2.tmp", false},  // this process: in flight
        {"." + index + ".1.0.0.tmp", false},               // a process that runs (init)
        {"." + index + ".x.0.0.tmp", false},               // not of the temporary shape
        {".other.rms.999999999.0.0.tmp", false},           // another store's
        {index + ".999999999.0.0.tmp", false},             // not hidden
    };
    for (const Case& c : cases) kit::writeFile(folder + c.name, Bytes{1, 2, 3});
    Store* again = open("crash", false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getNumRecords(), 1);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(folder + c.name), !c.removed) << c.name;
    EXPECT_EQ(fileBytes(recordFile("crash", 1)), (Bytes{1}));
}

// A record that cannot be read raises, and the cursor still moves past it:
// a caller that catches and goes on reaches the next record.
TEST_F(RecordStoreTest, EnumerationMovesPastAnUnreadableRecord) {
    kit::RecordStoreContents contents;
    for (int id : {1, 2, 3}) contents.records.push_back({id, Bytes{static_cast<uint8_t>(id)}, false});
    kit::writeRecordStore(appFolder(), "bad", contents);
    fs::remove(recordFile("bad", 2));
    fs::create_directory(recordFile("bad", 2));
    Store* s = open("bad", false);
    auto* e = static_cast<javax_microedition_rms_RecordEnumerationImpl*>(s->enumerateRecords(nullptr, nullptr, 0));
    EXPECT_EQ(bytesOf(e->nextRecord()), (Bytes{1}));
    EXPECT_EQ(e->nextRecord(), nullptr);
    EXPECT_EQ(takeException(), cid::javax_microedition_rms_RecordStoreException);
    EXPECT_EQ(bytesOf(e->nextRecord()), (Bytes{3}));
    EXPECT_EQ(e->hasNextElement(), 0);
    e->reset();
    e->nextRecordId();
    e->nextRecordId();  // the cursor on the last record
    EXPECT_EQ(bytesOf(e->previousRecord()), (Bytes{3}));
    EXPECT_EQ(e->previousRecord(), nullptr);
    EXPECT_EQ(takeException(), cid::javax_microedition_rms_RecordStoreException);
    EXPECT_EQ(bytesOf(e->previousRecord()), (Bytes{1}));
}

// The size of a store with many ids: the sum of its record files.
TEST_F(RecordStoreTest, SizeOfAStoreWithManyIds) {
    // Written directly (the kit's writer syncs every file it writes).
    kit::RecordIndex index{20000, {}};
    for (int id = 1; id <= 20000; ++id) {
        index.ids.push_back(id);
        std::ofstream record(recordFile("many", id), std::ios::binary);
        if (id == 7) record.write("\x01\x02\x03", 3);
        if (id == 20000) record.write("\x04\x05", 2);
    }
    kit::writeFile(indexFile("many"), kit::encodeRecordIndex(index));
    Store* s = open("many", false);
    ASSERT_EQ(s->getNumRecords(), 20000);
    EXPECT_EQ(s->getSize(), 5);
}

TEST_F(RecordStoreTest, EnumerationOfAnEmptyStore) {
    Store* s = open("none");
    auto* e = static_cast<javax_microedition_rms_RecordEnumerationImpl*>(s->enumerateRecords(nullptr, nullptr, 0));
    EXPECT_EQ(e->hasNextElement(), 0);
    EXPECT_EQ(e->hasPreviousElement(), 0);
    EXPECT_EQ(e->nextRecord(), nullptr);
    EXPECT_EQ(pendingMessage(), "0");
    EXPECT_EQ(takeException(), cid::javax_microedition_rms_InvalidRecordIDException);
    EXPECT_EQ(e->m_index, 0) << "the cursor is left unchanged";
}
