// The fuzz targets over the content kit's damaged variants of valid files
// and over seeded random bytes: every reader keeps its promises (this runs
// in every build; the libFuzzer programs explore further under clang).
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "io/recordjournal.h"
#include "tests/io/fuzz/fuzz_targets.h"
#include "tools/kit/archive.h"
#include "tools/kit/damage.h"
#include "tools/kit/demo.h"
#include "tools/kit/jad.h"
#include "tools/kit/recordstore.h"

namespace {

using Target = bool (*)(const uint8_t*, size_t);

// Each input must make the target return true: first the valid file, then every damaged variant
// the kit makes of it with 64 random flips asked for, then 500 seeded random inputs. A failure is
// labelled with the variant's name or the random input's number.
void replay(Target target, kit::FileKind kind, const kit::Bytes& valid) {
    EXPECT_TRUE(target(valid.data(), valid.size())) << "the valid file";
    kit::DamageOptions options;
    options.randomFlips = 64;
    for (const kit::DamagedFile& d : kit::damageFile(kind, valid, options)) {
        EXPECT_TRUE(target(d.bytes.data(), d.bytes.size())) << d.name;
    }
    // The fixed seed gives the same 500 inputs in every run, so "random input i" in a failure
    // names a case that can be reproduced.
    std::mt19937 rng(77);
    for (int i = 0; i < 500; ++i) {
        // The lengths run from 0 to 95 bytes, so the empty input is among them.
        kit::Bytes bytes(rng() % 96);
        // With one chance in four a byte takes the low 8 bits of a full random value; otherwise it
        // is 0 to 7, so most bytes are small numbers.
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng() % 4 == 0 ? rng() : rng() % 8);
        EXPECT_TRUE(target(bytes.data(), bytes.size())) << "random input " << i;
    }
}

class FuzzReplay : public testing::Test {
protected:
    void SetUp() override { iofuzz::quietLog(); }
};

}  // namespace

TEST_F(FuzzReplay, ArchiveIndex) {
    kit::ArchiveWriter archive;
    // Eight entries e0 to e7 of i*9 bytes of value 1 are added, so their sizes run 0, 9, ..., 63
    // and e0 is empty.
    for (int i = 0; i < 8; ++i) archive.add("e" + std::to_string(i), std::vector<uint8_t>(static_cast<size_t>(i * 9), 1));
    // "E3" differs from the earlier "e3" only in letter case, and it goes in through addUnchecked.
    archive.addUnchecked(u"E3", {2});
    archive.addUnchecked(u"/lead", {3});  // a stored name may itself begin with '/'
    replay(&iofuzz::archiveIndex, kit::FileKind::Archive, archive.build());
    replay(&iofuzz::archiveIndex, kit::FileKind::Archive, kit::buildDemoArchive());
}

TEST_F(FuzzReplay, RecordIndex) {
    // The index has last id 12 and ids 1, 5, 7 and 12; the one after it has last id 0 and no ids
    // at all.
    replay(&iofuzz::recordIndex, kit::FileKind::RecordIndex, kit::encodeRecordIndex({12, {1, 5, 7, 12}}));
    replay(&iofuzz::recordIndex, kit::FileKind::RecordIndex, kit::encodeRecordIndex({0, {}}));
}

TEST_F(FuzzReplay, RecordJournal) {
    replay(&iofuzz::recordJournal, kit::FileKind::RecordJournal, iofuzz::sampleRecordJournal());
    bramble::io::RecordJournal fresh;  // the first change of a store
    fresh.newIndex = kit::encodeRecordIndex({1, {1}});
    // Record 1 has no earlier content, so undoing this change leaves it absent rather than
    // restored.
    fresh.oldRecords = {{1, std::nullopt}};
    replay(&iofuzz::recordJournal, kit::FileKind::RecordJournal, bramble::io::encodeRecordJournal(fresh));
}

// Whole stores: the kit's damaged variants beside their record files, each
// also with a file gone or emptied, and seeded random stores.
TEST_F(FuzzReplay, RecordStore) {
    // Records 1, 2 and 4 are held, under last id 6, so ids 3, 5 and 6 have no file; record 2 is
    // empty.
    kit::RecordStoreContents store;
    store.lastRecordId = 6;
    store.records = {{1, {1, 2, 3}, false}, {2, {}, false}, {4, {9}, false}};
    for (const kit::DamagedRecordStore& d : kit::damageRecordStore(store)) {
        // A variant without an index is fed as an index of zero bytes.
        const kit::Bytes index = d.index.value_or(kit::Bytes{});
        std::vector<std::pair<int32_t, bool>> files;
        // Each pair is a record file's id and whether the file holds bytes.
        for (const kit::StoredRecord& r : d.files) files.emplace_back(r.id, !r.data.empty());
        // This runs files.size()+1 passes. Each pass flips one file between holding bytes and
        // empty, and the last pass (change == size) feeds the list unchanged. For example, with 3
        // files, passes 0 to 2 flip a file and pass 3 flips none.
        for (size_t change = 0; change <= files.size(); ++change) {
            std::vector<std::pair<int32_t, bool>> changed = files;
            if (change < files.size()) changed[change].second = !changed[change].second;
            const std::vector<uint8_t> input = iofuzz::recordStoreInput(changed, index);
            EXPECT_TRUE(iofuzz::recordStore(input.data(), input.size())) << d.name << ", file " << change;
        }
        // This is the same list without its first file.
        std::vector<std::pair<int32_t, bool>> fewer(files.begin() + 1, files.end());
        const std::vector<uint8_t> input = iofuzz::recordStoreInput(fewer, index);
        EXPECT_TRUE(iofuzz::recordStore(input.data(), input.size())) << d.name << ", the first file gone";
    }
    std::mt19937 rng(78);
    for (int i = 0; i < 2000; ++i) {
        std::vector<std::pair<int32_t, bool>> files;
        // There are 0 to 5 files, with ids from -1 to 6 (rng()%8 - 1), so ids below 1 are
        // included; each file holds bytes or is empty at random.
        for (uint32_t k = rng() % 6; k > 0; --k) files.emplace_back(static_cast<int32_t>(rng() % 8) - 1, rng() % 2);
        // The last id is 0 to 8 while the ids are 1, 2 and 4, so it can fall below the ids it
        // names.
        kit::Bytes index = kit::encodeRecordIndex({static_cast<int32_t>(rng() % 9), {1, 2, 4}});
        // Half the time the 20-byte index is resized to rng()%24 bytes. Anything from 0 to 19 cuts
        // it short, and 21 to 23 pads it with up to 3 zero bytes.
        if (rng() % 2) index.resize(rng() % (index.size() + 4));
        for (uint8_t& b : index)
            if (rng() % 6 == 0) b = static_cast<uint8_t>(rng() % 8);
        const std::vector<uint8_t> input = iofuzz::recordStoreInput(files, index);
        EXPECT_TRUE(iofuzz::recordStore(input.data(), input.size())) << "random store " << i;
    }
    // These are text forms of numbers, fed as whole inputs: a sign, leading zeros, 2147483648 (one
    // past the int32 maximum), a trailing letter and the empty string.
    for (const char* name : {"1", "0", "-7", "2147483648", "007", "-0", "+1", "1a", ""})
        EXPECT_TRUE(iofuzz::recordStore(reinterpret_cast<const uint8_t*>(name), std::strlen(name))) << name;
}

TEST_F(FuzzReplay, Descriptor) {
    replay(&iofuzz::descriptor, kit::FileKind::Jad,
           kit::encodeJad({{"MIDlet-Name", "Bramble"}, {"Url", "a:b"}, {"K", ""}}, "\r\n"));
    // This descriptor has spaces around a key and its colon, an empty line, a line with both key
    // and value empty, and a line without a colon. It also has a lone CR and a last line with no
    // line end.
    const std::string odd = " a : b \n\n:\nno colon\r\nk:v\r\rx";
    EXPECT_TRUE(iofuzz::descriptor(reinterpret_cast<const uint8_t*>(odd.data()), odd.size()));
}
