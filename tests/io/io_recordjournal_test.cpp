// The record store's journal and its change routine over files kept in
// memory: the journal's bytes (every damaged copy refused), how a journal is
// settled for each state of the index, and, for several changes, every
// operation failed and every operation the last before a crash, then a
// crash at every operation of the mending too: the files always end as
// they were before the change or as it leaves them, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "io/recordindex.h"
#include "io/recordjournal.h"
#include "tests/io/memory_store_files.h"

namespace bio = bramble::io;
using Bytes = std::vector<uint8_t>;
using iotest::Crash;
using iotest::MemoryFiles;

namespace {

Bytes index(int32_t last, std::vector<int32_t> ids) { return bio::encodeRecordIndex(last, ids); }

// The files as an open reads them: the index, the records it names, and the
// other record files that hold bytes (an emptied or a missing one that it
// does not name is no matter).
std::map<std::string, Bytes> asOpened(std::map<std::string, Bytes> files) {
    const auto it = files.find("index");
    const bio::RecordIndexData parsed = bio::parseRecordIndex(it == files.end() ? Bytes{} : it->second);
    std::erase_if(files, [&](const auto& f) {
        if (f.first[0] != 'r' || !f.second.empty()) return false;
        return std::find(parsed.ids.begin(), parsed.ids.end(), std::stoi(f.first.substr(1))) == parsed.ids.end();
    });
    return files;
}

}  // namespace

TEST(RecordJournal, BytesRoundTripAndEveryDamagedCopyIsRefused) {
    bio::RecordJournal j;
    j.oldIndex = index(5, {1, 3, 4, 5});
    j.newIndex = index(8, {1, 4, 6});
    j.oldRecords = {{1, Bytes{1, 2, 3}}, {6, std::nullopt}, {4, Bytes{}}};
    j.after = {{3, true}, {5, false}};
    const Bytes bytes = bio::encodeRecordJournal(j);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{'R', 'S', 'J', '1'}));
    const std::optional<bio::RecordJournal> back = bio::decodeRecordJournal(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->oldIndex, j.oldIndex);
    EXPECT_EQ(back->newIndex, j.newIndex);
    EXPECT_EQ(back->oldRecords, j.oldRecords);
    EXPECT_EQ(back->after, j.after);

    bio::RecordJournal fresh;  // the first change of a store: no index before it
    fresh.newIndex = index(1, {1});
    fresh.oldRecords = {{1, std::nullopt}};
    const std::optional<bio::RecordJournal> freshBack = bio::decodeRecordJournal(bio::encodeRecordJournal(fresh));
    ASSERT_TRUE(freshBack);
    EXPECT_FALSE(freshBack->oldIndex);

    for (size_t at = 0; at < bytes.size(); ++at) {
        for (uint8_t mask : {0x01, 0x80, 0xFF}) {
            Bytes damaged = bytes;
            damaged[at] ^= mask;
            EXPECT_FALSE(bio::decodeRecordJournal(damaged)) << "byte " << at << " ^ " << int(mask);
        }
    }
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(bio::decodeRecordJournal(std::span(bytes.data(), length))) << "cut to " << length;
    Bytes longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(bio::decodeRecordJournal(longer));
}

// A journal found at an open, for each state of the index beside it.
TEST(RecordJournal, SettlingFinishesOrUndoesByTheIndex) {
    bio::RecordJournal j;
    j.oldIndex = index(3, {1, 2, 3});
    j.newIndex = index(4, {1, 3, 4});
    j.oldRecords = {{4, std::nullopt}, {1, Bytes{7}}};  // record 4 new, record 1 rewritten
    j.after = {{2, false}};                              // record 2 emptied
    const Bytes journal = bio::encodeRecordJournal(j);
    const std::map<std::string, Bytes> midway = {
        {"journal", journal}, {"r1", Bytes{8}}, {"r2", Bytes{2}}, {"r3", Bytes{3}}, {"r4", Bytes{4}}};
    struct Case {
        const char* name;
        std::optional<Bytes> index;
        bio::JournalOutcome outcome;
        std::map<std::string, Bytes> files;  // afterwards, the index aside
        const char* noted;
    } cases[] = {
        {"the index to come: finished", j.newIndex, bio::JournalOutcome::Finished,
         {{"r1", Bytes{8}}, {"r2", Bytes{}}, {"r3", Bytes{3}}, {"r4", Bytes{4}}}, "had taken effect: finished"},
        {"the index as it was: undone", j.oldIndex, bio::JournalOutcome::Undone,
         {{"r1", Bytes{7}}, {"r2", Bytes{2}}, {"r3", Bytes{3}}}, "had not taken effect: undone"},
        {"neither: undone", index(9, {9}), bio::JournalOutcome::Undone,
         {{"r1", Bytes{7}}, {"r2", Bytes{2}}, {"r3", Bytes{3}}}, "matches neither side"},
        {"no index: undone", std::nullopt, bio::JournalOutcome::Undone,
         {{"r1", Bytes{7}}, {"r2", Bytes{2}}, {"r3", Bytes{3}}}, "matches neither side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFiles m;
        m.files = midway;
        if (c.index) m.files["index"] = *c.index;
        EXPECT_EQ(bio::settleRecordJournal(m), c.outcome);
        std::map<std::string, Bytes> left = m.files;
        left.erase("index");
        EXPECT_EQ(left, c.files);
        ASSERT_EQ(m.notes.size(), 1u);
        EXPECT_NE(m.notes[0].find(c.noted), std::string::npos) << m.notes[0];
        EXPECT_EQ(bio::settleRecordJournal(m), bio::JournalOutcome::None);
    }

    // The same index before and after: nothing tells, the old records are
    // given back and the files named by neither emptied.
    bio::RecordJournal same = j;
    same.newIndex = *same.oldIndex;
    MemoryFiles m;
    m.files = midway;
    m.files["journal"] = bio::encodeRecordJournal(same);
    m.files["index"] = *same.oldIndex;
    EXPECT_EQ(bio::settleRecordJournal(m), bio::JournalOutcome::Undone);
    EXPECT_EQ(m.files["r1"], Bytes{7});
    EXPECT_EQ(m.files["r2"], Bytes{});
    EXPECT_FALSE(m.files.count("r4"));

    // A damaged journal is removed and nothing else touched.
    MemoryFiles damaged;
    damaged.files = midway;
    damaged.files["journal"].back() ^= 1;
    EXPECT_EQ(bio::settleRecordJournal(damaged), bio::JournalOutcome::Dropped);
    std::map<std::string, Bytes> expected = midway;
    expected.erase("journal");
    EXPECT_EQ(damaged.files, expected);

    // An operation that fails leaves the journal for the next try.
    for (int failAt = 1; failAt <= 4; ++failAt) {  // the journal read, the index read, the emptying, the removal
        SCOPED_TRACE(failAt);
        MemoryFiles f;
        f.files = midway;
        f.files["index"] = j.newIndex;
        f.failAt = failAt;
        EXPECT_EQ(bio::settleRecordJournal(f), bio::JournalOutcome::Failed);
        EXPECT_TRUE(f.files.count("journal"));
        f.failAt = 0;
        EXPECT_EQ(bio::settleRecordJournal(f), bio::JournalOutcome::Finished);
        EXPECT_EQ(f.files["r2"], Bytes{});
    }
}

// Each change, every operation failed, and every operation the last before a
// crash followed by an open that crashes at each operation of its mending
// and a last open that mends: the files (index and records, byte for byte)
// are those before the change or those after it, and no journal is left.
TEST(RecordJournal, EveryFailureAndEveryCrashLeavesTheFilesBeforeOrAfter) {
    const std::map<std::string, Bytes> store = {
        {"index", index(5, {1, 3, 4, 5})}, {"r1", Bytes{1, 1}}, {"r2", Bytes{}}, {"r3", Bytes{3}}, {"r4", Bytes{4, 4, 4}}, {"r5", Bytes{5}}};
    struct Case {
        const char* name;
        std::map<std::string, Bytes> before;
        bio::RecordStoreChange change;
    } cases[] = {
        {"add", store, {index(6, {1, 3, 4, 5, 6}), {{6, Bytes{6, 6}}}, {}, {}}},
        {"the first add", {}, {index(1, {1}), {{1, Bytes{1}}}, {}, {}}},
        {"delete", store, {index(5, {1, 4, 5}), {}, {3}, {}}},
        {"delete all", store, {Bytes{}, {}, {5, 4, 3, 1}, {}}},
        {"a whole store written over", store, {index(8, {1, 4, 6}), {{1, Bytes{9}}, {4, Bytes{9, 9}}, {6, Bytes{9, 9, 9}}}, {}, {3, 5, 2}}},
        {"written over with the same index", store, {index(5, {1, 3, 4, 5}), {{1, Bytes{7}}, {3, Bytes{7, 7}}}, {}, {2}}},
    };
    int runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Byte for byte; with the same index before and after, as an open
        // reads them (files named by neither may be gone).
        const bool sameIndex = c.before.count("index") && c.before.at("index") == c.change.index;
        auto matches = [&](const std::map<std::string, Bytes>& files, const std::map<std::string, Bytes>& expected) {
            return files == expected || (sameIndex && asOpened(files) == asOpened(expected));
        };
        MemoryFiles clean;
        clean.files = c.before;
        ASSERT_TRUE(bio::writeRecordStoreChange(clean, c.change));
        const std::map<std::string, Bytes> after = clean.files;
        const int ops = clean.ops;
        for (int n = 1; n <= ops; ++n) {
            SCOPED_TRACE(n);
            // Failed: a change that reports failure leaves the files before it;
            // one that reports success, after it.
            MemoryFiles failed;
            failed.files = c.before;
            failed.failAt = n;
            const bool done = bio::writeRecordStoreChange(failed, c.change);
            failed.failAt = 0;
            bio::settleRecordJournal(failed);  // the next open
            EXPECT_TRUE(matches(failed.files, done ? after : c.before)) << (done ? "done" : "not done");
            ++runs;
            // Crashed before operation n, then opened with a crash at each
            // operation of the mending, then opened to the end.
            for (int m = 1;; ++m) {
                MemoryFiles crashed;
                crashed.files = c.before;
                crashed.crashAt = n;
                EXPECT_THROW(bio::writeRecordStoreChange(crashed, c.change), Crash);
                crashed.ops = 0;
                crashed.crashAt = m;
                bool mended = false;
                try {
                    bio::settleRecordJournal(crashed);
                    mended = true;
                } catch (const Crash&) {
                }
                crashed.crashAt = 0;
                bio::settleRecordJournal(crashed);
                EXPECT_FALSE(crashed.files.count("journal"));
                EXPECT_TRUE(matches(crashed.files, c.before) || matches(crashed.files, after))
                    << "crash at " << n << ", then at " << m;
                ++runs;
                if (mended) break;
            }
        }
    }
    std::printf("record journal in memory: %d runs, each before or after\n", runs);
}
