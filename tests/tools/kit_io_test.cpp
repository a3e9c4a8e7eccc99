// Content kit, file formats of the io layer: big-endian data, modified
// UTF-8, the data archive and its name matching, the string pool and its
// text form, the application descriptor, record-store files, damaged
// variants of each, and the demo device root.
#include "io/recordjournal.h"
#include "tools/kit/archive.h"
#include "tools/kit/damage.h"
#include "tools/kit/demo.h"
#include "tools/kit/font.h"
#include "tools/kit/jad.h"
#include "tools/kit/recordstore.h"
#include "tools/kit/sprite.h"
#include "tools/kit/stringpool.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

using namespace kit;
namespace fs = std::filesystem;

namespace {

// Casts each int to a byte, so a value such as -1 would be stored as 0xFF; this lets the tests
// write expected files as plain number lists.
Bytes B(std::initializer_list<int> v) {
    Bytes b;
    for (int x : v) b.push_back(static_cast<uint8_t>(x));
    return b;
}

// Copies the characters as bytes with no length prefix and no terminator, as they appear inside an
// archive name field.
Bytes ascii(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Joins the parts in the order given, so expected files can be written section by section.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A fresh folder inside the test's working directory.
fs::path scratch(const std::string& name) {
    // Removes whatever an earlier run left under this name before creating the folder again, so
    // every test starts from an empty folder; the path depends on the working directory the test
    // runs in.
    fs::path p = fs::current_path() / "scratch" / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

}  // namespace

// --- Big-endian data and modified UTF-8 --------------------------------

TEST(KitBytes, DataOutputStreamEncodings) {
    ByteWriter w;
    w.writeBoolean(true);
    w.writeByte(-128);
    w.writeShort(-2);
    w.writeChar(0xFFFE);
    w.writeInt(-2147483647);
    w.writeLong(0x0102030405060708LL);
    w.writeUTF(u"a\u00e9");
    EXPECT_EQ(w.bytes(), B({0x01, 0x80, 0xFF, 0xFE, 0xFF, 0xFE, 0x80, 0x00, 0x00, 0x01, 1, 2, 3, 4, 5, 6, 7, 8,
                            0x00, 0x03, 0x61, 0xC3, 0xA9}));

    // Each read uses the width its write used; the 64-bit value is read back as two big-endian
    // 32-bit halves, high half first.
    ByteReader r(w.bytes());
    EXPECT_EQ(r.u8(), 1);
    EXPECT_EQ(r.s8(), -128);
    EXPECT_EQ(r.bes16(), -2);
    EXPECT_EQ(r.be16(), 0xFFFE);
    EXPECT_EQ(r.bes32(), -2147483647);
    EXPECT_EQ(r.be32(), 0x01020304u);
    EXPECT_EQ(r.be32(), 0x05060708u);
    EXPECT_EQ(r.readUTF(), u"a\u00e9");
    EXPECT_TRUE(r.atEnd());
    // Once every byte is consumed, any further read throws KitError.
    EXPECT_THROW(r.u8(), KitError);
}

// NUL is written as C0 80 rather than a single zero byte, and U+1F600 is stored as its surrogate
// pair D83D DE00, each unit as its own three-byte form, giving six bytes where standard UTF-8 uses
// four.
TEST(KitBytes, ModifiedUtf8Table) {
    struct Case { std::u16string text; Bytes bytes; };
    const Case cases[] = {
        {u"", {}},
        {u"A", B({0x41})},
        {std::u16string(1, u'\0'), B({0xC0, 0x80})},
        {u"\u007F\u0080", B({0x7F, 0xC2, 0x80})},
        {u"\u07FF\u0800", B({0xDF, 0xBF, 0xE0, 0xA0, 0x80})},
        {u"\uFFFF", B({0xEF, 0xBF, 0xBF})},
        {u"\U0001F600", B({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80})},  // each surrogate on its own
    };
    for (const Case& c : cases) {
        // Labels any failure with the UTF-8 form of the case being checked.
        SCOPED_TRACE(utf16ToUtf8(c.text));
        EXPECT_EQ(encodeModifiedUtf8(c.text), c.bytes);
        EXPECT_EQ(decodeModifiedUtf8(c.bytes), c.text);
    }
    // readUTF's rejections: a lone continuation byte, a bad continuation, a
    // form cut by the end, the 4-byte lead.
    for (const Bytes& bad : {B({0x80}), B({0xC3, 0x41}), B({0xE2}), B({0xE2, 0x82}), B({0xF0, 0x9F, 0x98, 0x80})})
        EXPECT_FALSE(decodeModifiedUtf8(bad).has_value());

    // The 2-byte length prefix caps the encoded size at 65535 bytes: 65535 'x' fit exactly, while
    // 32768 two-byte characters need 65536 bytes and must throw.
    ByteWriter w;
    EXPECT_NO_THROW(w.writeUTF(std::u16string(65535, u'x')));
    EXPECT_THROW(w.writeUTF(std::u16string(32768, u'\u00e9')), KitError);  // 65536 bytes
}

TEST(KitBytes, ModifiedUtf8RoundTripsRandomStrings) {
    // A fixed seed makes the 500 strings the same on every run. The three ranges exercise the
    // one-, two- and three-byte forms; the default branch covers two of the four picks and spans
    // every 16-bit unit, lone surrogates included, and these must round-trip too.
    std::mt19937 rng(7);
    for (int i = 0; i < 500; ++i) {
        std::u16string s;
        size_t len = rng() % 40;
        for (size_t k = 0; k < len; ++k) {
            switch (rng() % 4) {
            case 0: s.push_back(static_cast<char16_t>(rng() % 0x80)); break;
            case 1: s.push_back(static_cast<char16_t>(rng() % 0x800)); break;
            default: s.push_back(static_cast<char16_t>(rng() % 0x10000)); break;
            }
        }
        ByteWriter w;
        w.writeUTF(s);
        ByteReader r(w.bytes());
        ASSERT_EQ(r.readUTF(), s);
        ASSERT_TRUE(r.atEnd());
    }
}

// A declared length of 5 with only 2 bytes following must throw without moving the position.
TEST(KitBytes, ReaderFailuresLeaveThePositionAlone) {
    Bytes data = B({0x00, 0x05, 'a', 'b'});  // a string longer than what follows
    ByteReader r(data);
    EXPECT_THROW(r.readUTF(), KitError);
    EXPECT_EQ(r.pos(), 0u);
    // Here the length of 2 fits, but C3 is followed by 0x41, which is not a continuation byte; the
    // read throws and the position again stays at 0.
    Bytes bad = B({0x00, 0x02, 0xC3, 0x41});
    ByteReader r2(bad);
    EXPECT_THROW(r2.readUTF(), KitError);
    EXPECT_EQ(r2.pos(), 0u);
    // After skipping one byte only three remain, so the 4-byte read throws and leaves the position
    // at 1; the next byte read is therefore the 0x02.
    r2.skip(1);
    EXPECT_THROW(r2.be32(), KitError);
    EXPECT_EQ(r2.pos(), 1u);
    EXPECT_EQ(r2.u8(), 2);
}

// --- Archive -----------------------------------------------------------

TEST(KitArchive, IndexBytesByHand) {
    // Each index entry is a 2-byte name length, the name, a 4-byte offset from the start of the
    // file and a 4-byte length. Data begins right after the 32-byte index, so "a" sits at offset
    // 32 and the second entry at 32 + 3 = 35, with length 0.
    ArchiveWriter w;
    w.add("a", B({1, 2, 3}));
    w.add("/Dir/B.txt", {});  // the leading '/' is dropped
    // Index: 2 + (2 + 1 + 8) + (2 + 9 + 8) = 32 bytes; data follows.
    Bytes expected = cat({B({0x00, 0x02}),
                          B({0x00, 0x01, 'a', 0, 0, 0, 32, 0, 0, 0, 3}),
                          B({0x00, 0x09}), ascii("Dir/B.txt"), B({0, 0, 0, 35, 0, 0, 0, 0}),
                          B({1, 2, 3})});
    Bytes bar = w.build();
    EXPECT_EQ(bar, expected);

    // The lookups show that find ignores one leading '/' and letter case: "/a" and "A" both find
    // the entry stored as "a".
    ArchiveReader r = ArchiveReader::parse(bar);
    ASSERT_EQ(r.entries().size(), 2u);
    EXPECT_EQ(r.indexSize(), 32u);
    EXPECT_EQ(r.entries()[1].utf8Name(), "Dir/B.txt");
    ASSERT_NE(r.find("/a"), nullptr);
    EXPECT_EQ(Bytes(r.data(*r.find("A")).begin(), r.data(*r.find("A")).end()), B({1, 2, 3}));
}

// An archive with no entries holds only its 2-byte count of zero, and parsing that count alone
// gives no entries.
TEST(KitArchive, EmptyArchiveIsTwoBytes) {
    EXPECT_EQ(ArchiveWriter().build(), B({0, 0}));
    EXPECT_TRUE(ArchiveReader::parse(B({0, 0})).entries().empty());
}

// The whole name must match; a prefix or a longer name does not. One leading '/' is ignored but
// two are not. Letter case folds, and U+0174 matches 't' because only its low byte 0x74 takes part
// in the comparison.
TEST(KitArchive, NameMatchingIsWholeAndCaseFree) {
    struct Case { const char16_t* request; bool match; };
    const Case cases[] = {
        {u"title.png", true}, {u"/title.png", true}, {u"Title.PNG", true}, {u"TITLE.png", true},
        {u"//title.png", false}, {u"title.pn", false}, {u"title.pngx", false}, {u"", false},
        {u"\u0174itle.png", true},  // low bytes fold: 0x74 't'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf16ToUtf8(c.request));
        EXPECT_EQ(archiveNameMatches(u"title.png", c.request), c.match);
    }
    EXPECT_TRUE(archiveNameMatches(u"\u00c9t\u00e9", u"\u00e9T\u00c9"));  // Latin-1 letters fold too
}

// add refuses a name that matches an existing one under the runtime's lookup rule, and refuses
// "/", which is empty once its slash is dropped. addUnchecked skips both checks so that fixtures
// can hold entries that the rule cannot tell apart.
TEST(KitArchive, WriterRefusesClashesAndOverfullIndex) {
    ArchiveWriter w;
    w.add("Data/Level1.bin", {});
    EXPECT_THROW(w.add("/data/LEVEL1.BIN", {}), KitError);
    EXPECT_THROW(w.add("/", {}), KitError);
    EXPECT_NO_THROW(w.addUnchecked(u"/data/level1.bin", {}));  // for lookup-rule fixtures

    // The writer's clash check agrees with the runtime's comparison for
    // every pair of one-unit names.
    for (char16_t a = 1; a < 256; ++a)
        for (char16_t b = 1; b < 256; ++b) {
            // A lone '/' would be an empty name after the slash is dropped, so it is left out.
            if (a == u'/' || b == u'/') continue;
            // A fresh writer for each pair makes the clash check compare just these two names.
            ArchiveWriter pair;
            pair.add(utf16ToUtf8(std::u16string(1, a)), {});
            bool clash = false;
            try {
                // The second name is b + 0x100, a unit above Latin-1 whose low byte is b, so the
                // pair tests the low-byte folding on both sides.
                pair.add(utf16ToUtf8(std::u16string(1, static_cast<char16_t>(b + 0x100))), {});
            } catch (const KitError&) {
                clash = true;
            }
            // ASSERT stops at the first disagreement instead of reporting thousands of pairs.
            ASSERT_EQ(clash, archiveNameMatches(std::u16string(1, a), std::u16string(1, static_cast<char16_t>(b + 0x100))))
                << int(a) << " " << int(b);
        }

    // The entry count is a signed 16-bit value, so 32767 entries is the most an index can hold and
    // the 32768th add throws even without the name check; the built file then begins 7F FF.
    ArchiveWriter full;
    for (int i = 0; i < 32767; ++i) full.addUnchecked(u"e", {});
    EXPECT_THROW(full.addUnchecked(u"e", {}), KitError);
    Bytes bar = full.build();
    EXPECT_EQ(bar[0], 0x7F);
    EXPECT_EQ(bar[1], 0xFF);
}

// The valid file is count 00 01, name length 00 01, 'x', a 4-byte offset, a 4-byte length, then 09
// 09. Its index is 13 bytes long.
TEST(KitArchive, StrictReaderRejectsDamage) {
    ArchiveWriter w;
    w.add("x", B({9, 9}));
    Bytes good = w.build();
    Bytes negative = good;
    // With the high byte at 0xFF the signed 16-bit count is negative.
    negative[0] = 0xFF;  // count -1
    Bytes outside = good;
    // Offset 12 is the low byte of the length field; setting it to 3 claims three data bytes where
    // only two follow.
    outside[2 + 2 + 1 + 4 + 3] = 3;  // length 3, one past the end
    // Six bytes end inside the first entry's offset field, and the single byte B({0}) cannot even
    // hold the count.
    Bytes shortIndex(good.begin(), good.begin() + 6);
    for (const Bytes& bad : {negative, outside, shortIndex, B({0})}) EXPECT_THROW(ArchiveReader::parse(bad), KitError);
}

// addFolder walks subfolders, joins each relative path with '/' after the given prefix, and orders
// the entries by name: a.txt comes first although it was written after b.txt.
TEST(KitArchive, FolderAndManifest) {
    fs::path dir = scratch("archive-folder");
    fs::create_directories(dir / "in" / "sub");
    std::ofstream(dir / "in" / "b.txt") << "bee";
    std::ofstream(dir / "in" / "a.txt") << "ay";
    std::ofstream(dir / "in" / "sub" / "c.bin") << "sea";
    ArchiveWriter fromFolder;
    fromFolder.addFolder((dir / "in").string(), "res/");
    Bytes bar = fromFolder.build();
    ArchiveReader r = ArchiveReader::parse(bar);
    ASSERT_EQ(r.entries().size(), 3u);
    EXPECT_EQ(r.entries()[0].utf8Name(), "res/a.txt");
    EXPECT_EQ(r.entries()[1].utf8Name(), "res/b.txt");
    EXPECT_EQ(r.entries()[2].utf8Name(), "res/sub/c.bin");

    // Manifest lines starting with '#' and blank lines are skipped. "name = path" gives the entry
    // an explicit name, while a bare path is stored under its file name only. Spaces and a
    // trailing CR are trimmed. Paths resolve from the manifest's own folder, because "in/a.txt"
    // exists only under dir.
    std::ofstream(dir / "list.txt") << "# demo\n\nconstants.bin = in/a.txt\n  in/sub/c.bin  \r\n";
    ArchiveWriter fromManifest;
    fromManifest.addManifest((dir / "list.txt").string());
    Bytes bar2 = fromManifest.build();
    ArchiveReader r2 = ArchiveReader::parse(bar2);
    ASSERT_EQ(r2.entries().size(), 2u);
    EXPECT_EQ(r2.entries()[0].utf8Name(), "constants.bin");
    EXPECT_EQ(r2.entries()[1].utf8Name(), "c.bin");
    ByteSpan d = r2.data(r2.entries()[1]);
    EXPECT_EQ(std::string(d.begin(), d.end()), "sea");

    // A manifest line naming a file that does not exist throws at addManifest, before any build.
    std::ofstream(dir / "bad.txt") << "x = missing-file\n";
    ArchiveWriter broken;
    EXPECT_THROW(broken.addManifest((dir / "bad.txt").string()), KitError);
}

// --- String pool -------------------------------------------------------

TEST(KitPool, BytesByHand) {
    // A pool is a 4-byte big-endian count, then each string in writeUTF form (a 2-byte length and
    // modified UTF-8); the empty string is just 00 00.
    StringPool pool = {u"", u"A", u"\u00e9"};
    EXPECT_EQ(encodeStringPool(pool), B({0, 0, 0, 3, 0, 0, 0, 1, 0x41, 0, 2, 0xC3, 0xA9}));
    EXPECT_EQ(decodeStringPool(encodeStringPool(pool)), pool);
    EXPECT_EQ(encodeStringPool({}), B({0, 0, 0, 0}));
}

TEST(KitPool, StrictDecoding) {
    // Decoding must consume the bytes exactly: the count must be non-negative and the file must
    // hold it, and each string must be whole and well formed.
    for (const Bytes& bad : {B({0xFF, 0xFF, 0xFF, 0xFF}),          // negative count
                             B({0, 0, 0, 2, 0, 0}),                // one string short
                             B({0x7F, 0xFF, 0xFF, 0xFF, 0, 0}),    // count beyond the file
                             B({0, 0, 0, 1, 0, 0, 0x41}),          // a byte left over
                             B({0, 0, 0, 1, 0, 1, 0x80})})         // malformed string
        EXPECT_THROW(decodeStringPool(bad), KitError);
}

TEST(KitPool, TextForm) {
    StringPool p = parsePoolText("first\r\n\nTab\\there\\\\\n\\0\\x41\\u00e9\\n\nUTF-8: \xC3\xA9\n");
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[0], u"first");
    EXPECT_EQ(p[1], u"");
    EXPECT_EQ(p[2], u"Tab\there\\");
    EXPECT_EQ(p[3], std::u16string(u"\0A\u00e9\n", 4));
    EXPECT_EQ(p[4], u"UTF-8: \u00e9");
    // A final newline adds no string: "a" gives one string and "a\n\n" gives two, "a" and "".
    EXPECT_EQ(parsePoolText("a").size(), 1u);
    EXPECT_EQ(parsePoolText("a\n\n").size(), 2u);
    for (const char* bad : {"bad \\q escape", "end \\", "\\x4", "\\u12G4"}) EXPECT_THROW(parsePoolText(bad), KitError);

    // The random strings mix control characters, backslashes and lone surrogates D800–DFFF, so
    // formatPoolText must escape each of these for the parse to give back the same pool.
    std::mt19937 rng(3);
    StringPool random;
    for (int i = 0; i < 200; ++i) {
        std::u16string s;
        for (size_t k = rng() % 12; k > 0; --k) {
            uint32_t pick = rng() % 6;
            s.push_back(static_cast<char16_t>(pick == 0 ? rng() % 0x20 : pick == 1 ? u'\\' : pick == 2 ? 0xD800 + rng() % 0x800 : rng() % 0x10000));
        }
        random.push_back(s);
    }
    EXPECT_EQ(parsePoolText(formatPoolText(random)), random);
}

// --- Application descriptor --------------------------------------------

TEST(KitJad, WritesAndReadsLikeTheRuntime) {
    // Each property becomes "key: value" plus CRLF, in the given order; an empty value still keeps
    // ": " and the line end.
    Bytes jad = encodeJad({{"MIDlet-Name", "Game"}, {"Url", "http://a:b/c"}, {"Empty", ""}});
    EXPECT_EQ(std::string(jad.begin(), jad.end()), "MIDlet-Name: Game\r\nUrl: http://a:b/c\r\nEmpty: \r\n");
    JadProperties back = parseJad(jad);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1], std::make_pair(std::string("Url"), std::string("http://a:b/c")));
    EXPECT_EQ(back[2].second, "");

    // The parser takes LF or CRLF and skips blank lines and lines without a colon. It trims spaces
    // around key and value. A repeated key replaces the earlier value in its first position, so
    // Name stays first with the value Other, and a last line without a line end is still read.
    Bytes text = ascii("Name: Game\r\n\nno colon here\n  Version :  1.0  \nName: Other");
    JadProperties p = parseJad(text);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0], std::make_pair(std::string("Name"), std::string("Other")));
    EXPECT_EQ(p[1], std::make_pair(std::string("Version"), std::string("1.0")));

    // Values are written as Latin-1 bytes: UTF-8 input is converted on write and back to UTF-8 on
    // read. Refused inputs are a colon in the key, a line break in the value, a space that the
    // reader would trim, a character outside Latin-1, and an empty key.
    EXPECT_EQ(parseJad(encodeJad({{"Caf\xC3\xA9", "\xC3\xBC"}}))[0].second, "\xC3\xBC");  // Latin-1 bytes
    for (const JadProperties& bad : {JadProperties{{"a:b", "v"}}, JadProperties{{"k", "two\nlines"}},
                                     JadProperties{{" k", "v"}}, JadProperties{{"k", "v "}},
                                     JadProperties{{"k", "\xE2\x82\xAC"}}, JadProperties{{"", "v"}}})
        EXPECT_THROW(encodeJad(bad), KitError);
}

// --- Record stores -----------------------------------------------------

TEST(KitRecordStore, IndexBytesAndNames) {
    // An index is the 4-byte last record id, a 4-byte count, then the ids, all big-endian: {2, {1,
    // 2}} gives 00000002 00000002 00000001 00000002.
    EXPECT_EQ(encodeRecordIndex({2, {1, 2}}), B({0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}));
    EXPECT_EQ(encodeRecordIndex({2, {2}}), B({0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}));
    RecordIndex idx = decodeRecordIndex(B({0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}));
    EXPECT_EQ(idx.lastRecordId, 2);
    EXPECT_EQ(idx.ids, std::vector<int32_t>{2});
    // An empty file reads as a store with last id 0 and no records.
    RecordIndex empty = decodeRecordIndex({});
    EXPECT_EQ(empty.lastRecordId, 0);
    EXPECT_TRUE(empty.ids.empty());
    // These throw: a file with no count, a negative count, a count of 2 with only one id, and a
    // stray byte after a count of 0.
    for (const Bytes& bad : {B({0, 0, 0, 2}), B({0, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF}), B({0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1}),
                             B({0, 0, 0, 2, 0, 0, 0, 0, 0})})
        EXPECT_THROW(decodeRecordIndex(bad), KitError);

    // A store's file name is "rs_", the lower-cased name and ".rms", with : ? * < > | / each
    // replaced by '_'. A record file appends "_r<id>.rms" to that name. Because case folds, "SAVE"
    // and "save" share their files. An empty name or a backslash throws.
    EXPECT_EQ(storeIndexFileName("Save"), "rs_save.rms");
    EXPECT_EQ(storeIndexFileName("a:b?c*d<e>f|g/h"), "rs_a_b_c_d_e_f_g_h.rms");
    EXPECT_EQ(recordFileName("Save", 12), "rs_save.rms_r12.rms");
    EXPECT_EQ(storeIndexFileName("SAVE"), storeIndexFileName("save"));
    EXPECT_THROW(storeIndexFileName(""), KitError);
    EXPECT_THROW(storeIndexFileName("a\\b"), KitError);
}

// lastRecordId is not set here, yet the written index says 3, the largest id. Ids stay in the
// given order (3, then 1), and an empty record is still written as a zero-length file.
TEST(KitRecordStore, FilesRoundTrip) {
    fs::path dir = scratch("store");
    RecordStoreContents s;
    s.records = {{3, B({1, 2, 3}), false}, {1, {}, false}};
    writeRecordStore(dir.string(), "Progress", s);
    EXPECT_EQ(readFile((dir / "rs_progress.rms").string()), B({0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1}));
    EXPECT_EQ(readFile((dir / "rs_progress.rms_r3.rms").string()), B({1, 2, 3}));
    EXPECT_EQ(fs::file_size(dir / "rs_progress.rms_r1.rms"), 0u);

    // With record 1's file deleted, reading through the lower-case name still lists both ids; the
    // one without a file is marked missing instead of failing the read.
    fs::remove(dir / "rs_progress.rms_r1.rms");
    RecordStoreContents back = readRecordStore(dir.string(), "progress");
    EXPECT_EQ(back.lastRecordId, 3);
    ASSERT_EQ(back.records.size(), 2u);
    EXPECT_EQ(back.records[0].data, B({1, 2, 3}));
    EXPECT_TRUE(back.records[1].missing);

    // Writing refuses duplicate ids, an id above the given last id, and id 0, and reading a store
    // with no index file throws.
    RecordStoreContents dup;
    dup.records = {{1, {}, false}, {1, {}, false}};
    EXPECT_THROW(writeRecordStore(dir.string(), "x", dup), KitError);
    RecordStoreContents low;
    low.lastRecordId = 1;
    low.records = {{2, {}, false}};
    EXPECT_THROW(writeRecordStore(dir.string(), "x", low), KitError);
    RecordStoreContents zero;
    zero.records = {{0, {}, false}};
    EXPECT_THROW(writeRecordStore(dir.string(), "x", zero), KitError);
    EXPECT_THROW(readRecordStore(dir.string(), "absent"), KitError);
}

// Written over an earlier store of the name, the folder holds the new store
// only: the earlier one's records it does not hold are gone (so that no
// reader takes them for records), and no journal or temporary file is left.
// A journal that a killed writer left is settled by the next read: the
// store it had not yet replaced comes back whole.
TEST(KitRecordStore, WritingOverAStoreLeavesTheNewStoreOnly) {
    // The second write drops records 1 and 2, replaces record 3 and adds record 5, so only the
    // index and the files for records 3 and 5 may remain.
    fs::path dir = scratch("store-over");
    RecordStoreContents first;
    first.records = {{1, B({1}), false}, {2, B({2, 2}), false}, {3, B({3}), false}};
    writeRecordStore(dir.string(), "Save", first);
    RecordStoreContents second;
    second.lastRecordId = 6;
    second.records = {{3, B({9, 9}), false}, {5, B({5}), false}};
    writeRecordStore(dir.string(), "Save", second);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"rs_save.rms", "rs_save.rms_r3.rms", "rs_save.rms_r5.rms"}));
    RecordStoreContents back = readRecordStore(dir.string(), "save");
    EXPECT_EQ(back.lastRecordId, 6);
    ASSERT_EQ(back.records.size(), 2u);
    EXPECT_EQ(back.records[0].data, B({9, 9}));

    // A writer killed after it replaced record 3 and wrote record 5, before
    // the index: its journal gives the first store back.
    writeRecordStore(dir.string(), "Save", first);
    // The journal records the first store's index as the one to restore. oldRecords holds record
    // 3's earlier bytes, and nullopt for record 5 because it had no file before. The writes that
    // follow copy the files of a writer cut off after replacing record 3 and creating record 5.
    bramble::io::RecordJournal cut;
    cut.oldIndex = readFile((dir / "rs_save.rms").string());
    cut.newIndex = encodeRecordIndex({6, {3, 5}});
    cut.oldRecords = {{3, B({3})}, {5, std::nullopt}};
    cut.after = {{1, true}, {2, true}};
    writeFile((dir / "rs_save.rms.journal").string(), bramble::io::encodeRecordJournal(cut));
    writeFile((dir / "rs_save.rms_r3.rms").string(), B({9, 9}));
    writeFile((dir / "rs_save.rms_r5.rms").string(), B({5}));
    // The read undoes the cut write: the last id goes back to 3, all three records return with
    // record 3's first bytes, and record 5's file and the journal are removed.
    back = readRecordStore(dir.string(), "save");
    EXPECT_EQ(back.lastRecordId, 3);
    ASSERT_EQ(back.records.size(), 3u);
    EXPECT_EQ(back.records[2].data, B({3}));
    EXPECT_FALSE(fs::exists(dir / "rs_save.rms.journal"));
    EXPECT_FALSE(fs::exists(dir / "rs_save.rms_r5.rms"));
}

// Damaged whole stores: the same every time, named once each, every kind of
// damage a player's device meets among them, written as given.
TEST(KitRecordStore, DamagedStores) {
    // Two calls must give the same variants in the same order, with unique names. The exact bytes
    // checked below come from this two-record store, whose last id is 4.
    RecordStoreContents valid;
    valid.records = {{1, B({1, 2, 3}), false}, {4, B({9}), false}};
    const std::vector<DamagedRecordStore> variants = damageRecordStore(valid);
    const std::vector<DamagedRecordStore> again = damageRecordStore(valid);
    ASSERT_EQ(variants.size(), again.size());
    std::set<std::string> names;
    for (size_t i = 0; i < variants.size(); ++i) {
        EXPECT_EQ(variants[i].name, again[i].name);
        EXPECT_EQ(variants[i].index, again[i].index) << variants[i].name;
        EXPECT_TRUE(names.insert(variants[i].name).second) << variants[i].name;
    }
    auto find = [&](const std::string& name) -> const DamagedRecordStore& {
        for (const DamagedRecordStore& v : variants)
            if (v.name == name) return v;
        throw KitError("no variant " + name);
    };
    EXPECT_EQ(find("index-cut-short").index, B({0, 0, 0, 4, 0, 0}));
    // The flip sets the high bit of the first id's low byte: 0x01 becomes 0x81.
    EXPECT_EQ(find("index-id-byte-flipped").index, B({0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 0x81, 0, 0, 0, 4}));
    EXPECT_EQ(find("index-emptied").index, B({}));
    EXPECT_FALSE(find("index-missing").index.has_value());
    EXPECT_EQ(find("index-leaves-out-first-record").index, encodeRecordIndex({4, {4}}));
    EXPECT_EQ(find("index-names-missing-record").index, encodeRecordIndex({5, {1, 4, 5}}));
    EXPECT_EQ(find("record-beyond-last-id").files.back().id, 5);
    EXPECT_EQ(find("index-huge").index->size(), 1u << 20);
    // The huge index fills 1 MiB: (1048576 - 8) / 4 = 262142 ids after the two header fields.
    EXPECT_EQ(decodeRecordIndex(*find("index-huge").index).ids.size(), 262142u);
    EXPECT_EQ(find("index-huge-random").index->size(), 1u << 20);
    EXPECT_TRUE(names.count("index:extra-byte"));
    // A store with no records cannot be damaged and throws.
    EXPECT_THROW(damageRecordStore(RecordStoreContents{}), KitError);

    // Writing a variant whose index is nullopt deletes the index file but leaves the record files;
    // a variant with index bytes is written exactly as given.
    fs::path dir = scratch("damaged-store");
    writeRecordStore(dir.string(), "Vault", valid);
    writeDamagedRecordStore(dir.string(), "Vault", find("index-missing"));
    EXPECT_FALSE(fs::exists(dir / "rs_vault.rms"));
    EXPECT_EQ(readFile((dir / "rs_vault.rms_r4.rms").string()), B({9}));
    writeDamagedRecordStore(dir.string(), "Vault", find("index-cut-short"));
    EXPECT_EQ(readFile((dir / "rs_vault.rms").string()), B({0, 0, 0, 4, 0, 0}));
}

// --- Damage of the io formats ------------------------------------------

namespace {

// Holds a string pool and two plain entries, one of them with a non-ASCII UTF-8 name, so the name
// damage has multibyte input to work on.
Bytes sampleArchive() {
    ArchiveWriter w;
    w.add("constants.bin", encodeStringPool({u"", u"x"}));
    w.add("a", B({1, 2, 3, 4}));
    w.add("Gr\xC3\xBC\xC3\x9F" "e.txt", ascii("hello"));
    return w.build();
}

// Linear search by variant name.
bool hasName(const std::vector<DamagedFile>& v, const std::string& name) {
    for (const DamagedFile& d : v)
        if (d.name == name) return true;
    return false;
}

}  // namespace

// For each format, damageFile must give the same variants on two calls. Every variant must differ
// from the valid bytes and names must be unique. The listed names must all appear, though more may
// exist beyond them.
TEST(KitDamage, IoFormatsAreDeterministicAndCovered) {
    struct Case { FileKind kind; Bytes valid; std::vector<std::string> expected; };
    const Case cases[] = {
        {FileKind::Archive, sampleArchive(),
         {"truncate@start", "truncate@entry[0]", "truncate@entry[1]", "truncate@index-end", "truncate@entry-data[2]",
          "count=negative", "count=plus-one", "count=huge", "entry.name-length[0]=huge", "entry.name[2]=bad-128",
          "entry.offset[1]=past-end", "entry.offset[1]=negative", "entry.length[2]=plus-one", "entry.length[0]=past-end",
          "entry.length[0]=huge"}},
        {FileKind::StringPool, encodeStringPool({u"", u"abc", u"\u00e9"}),
         {"truncate@string[1]", "truncate@string[1]-1", "count=negative", "count=huge", "string.length[1]=past-end",
          "string.byte[1]=bad-128"}},
        {FileKind::RecordIndex, encodeRecordIndex({5, {1, 4, 5}}),
         {"truncate@count", "truncate@id[2]", "count=negative", "count=plus-one", "id[1]=negative", "id[2]=first-outside",
          "id[0]=zero", "id[1]=duplicate", "extra-byte"}},
        {FileKind::Jad, encodeJad({{"MIDlet-Name", "Game"}, {"MIDlet-Version", "1.0"}}),
         {"truncate@line[1]", "line-without-colon", "blank-lines", "colon-only", "cr-line-ends", "no-line-ends",
          "long-value", "high-bytes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fileKindName(c.kind));
        std::vector<DamagedFile> a = damageFile(c.kind, c.valid);
        std::vector<DamagedFile> b = damageFile(c.kind, c.valid);
        ASSERT_EQ(a.size(), b.size());
        std::set<std::string> names;
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].name, b[i].name);
            EXPECT_EQ(a[i].bytes, b[i].bytes);
            EXPECT_NE(a[i].bytes, c.valid) << a[i].name;
            EXPECT_TRUE(names.insert(a[i].name).second) << a[i].name;
        }
        for (const std::string& n : c.expected) EXPECT_TRUE(hasName(a, n)) << n;
    }
}

TEST(KitDamage, DamagedArchivesAndPoolsFailTheStrictReaders) {
    // Every variant built with these options must fail the strict archive reader except the two
    // skipped cases, and every string-pool variant must fail the strict pool decoder.
    for (const DamagedFile& d : damageFile(FileKind::Archive, sampleArchive(), {6, 0, 1})) {
        // One byte more of an entry that is not the last still lies in the file.
        if (d.name == "entry.length[0]=plus-one" || d.name == "entry.length[1]=plus-one") continue;
        EXPECT_THROW(ArchiveReader::parse(d.bytes), KitError) << d.name;
    }
    for (const DamagedFile& d : damageFile(FileKind::StringPool, encodeStringPool({u"", u"abc", u"z"}), {6, 0, 1}))
        EXPECT_THROW(decodeStringPool(d.bytes), KitError) << d.name;
}

// The two option sets differ only in their last field, which the test name calls the seed. Names
// must match one for one, only variants whose names start with "flip#" may change bytes, and at
// least one must change.
TEST(KitDamage, SeedChangesOnlyTheFlips) {
    Bytes valid = sampleArchive();
    auto a = damageFile(FileKind::Archive, valid, {6, 4, 1});
    auto b = damageFile(FileKind::Archive, valid, {6, 4, 2});
    ASSERT_EQ(a.size(), b.size());
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name, b[i].name);
        if (a[i].bytes != b[i].bytes) {
            ++differing;
            EXPECT_EQ(a[i].name.rfind("flip#", 0), 0u) << a[i].name;
        }
    }
    EXPECT_GT(differing, 0u);
    // Input that is not itself a valid archive is refused.
    EXPECT_THROW(damageFile(FileKind::Archive, B({0xFF, 0xFF})), KitError);  // needs a valid file
}

// --- Demo device root --------------------------------------------------

TEST(KitDemo, DeviceRootHoldsAReadableArchive) {
    // buildDemoRoot returns the path of data.bar inside the device folder tree and also creates
    // device/temp.
    fs::path dir = scratch("demo");
    std::string bar = buildDemoRoot(dir.string());
    EXPECT_EQ(fs::path(bar), dir / "device" / "Program Files" / "Tindrell" / "Bramble Hollow Saga" / "data.bar");
    EXPECT_TRUE(fs::is_directory(dir / "device" / "temp"));

    Bytes data = readFile(bar);
    // Comparing with a second build checks that the demo archive is the same on every build.
    EXPECT_EQ(data, buildDemoArchive());  // the same every time
    ArchiveReader r = ArchiveReader::parse(data);
    // A missing entry records a failure and yields an empty span, so later checks fail instead of
    // dereferencing null.
    auto entry = [&](const char* name) {
        const ArchiveEntry* e = r.find(name);
        EXPECT_NE(e, nullptr) << name;
        return e ? r.data(*e) : ByteSpan{};
    };

    // The lookup uses a leading '/' and later ones none, so both forms are exercised. The pool
    // must hold more than 205 strings, and the fixed indices below must hold the kit's constants;
    // string 1 is empty, so the marker check relies on string 87 alone.
    StringPool pool = decodeStringPool(entry("/constants.bin"));
    ASSERT_GT(pool.size(), 205u);
    EXPECT_EQ(pool[1], u"");
    EXPECT_EQ(utf16ToUtf8(pool[87]) + utf16ToUtf8(pool[1]), kRemapMarker);
    EXPECT_EQ(utf16ToUtf8(pool[94]), kStorePrefix);
    EXPECT_EQ(utf16ToUtf8(pool[95]), kStoreSuffix);
    EXPECT_EQ(utf16ToUtf8(pool[97]), kRecordSeparator);
    EXPECT_EQ(utf16ToUtf8(pool[73]), "VolumeControl");

    JadProperties jad = parseJad(entry("app.jad"));
    ASSERT_FALSE(jad.empty());
    EXPECT_EQ(jad[0], std::make_pair(std::string("MIDlet-Name"), std::string("Bramble Hollow Saga")));

    for (const char* s : {"hero.spr", "tiles.spr", "font0.spr"}) {
        SCOPED_TRACE(s);
        EXPECT_NO_THROW(parseSprite(entry(s)));
    }
    SpriteModel hero = parseSprite(entry("hero.spr"));
    EXPECT_TRUE(hero.remap.has_value());

    // The map file is a short node: the tag 0x19, a little-endian 16-bit count, then two bytes for
    // each element, so its size must be 3 + 2 × count.
    ByteSpan map = entry("font0.map");
    ASSERT_GE(map.size(), 3u);
    EXPECT_EQ(map[0], 0x19);
    EXPECT_EQ(map.size(), 3u + 2u * (map[1] | map[2] << 8));

    // libpng's simplified API reads the 48 × 32 image as RGBA. Pixel 0 is a border pixel with
    // alpha 0x80, and mid points at row 16, column 23: (16 × 48 + 23) × 4 = 3164, where alpha must
    // be 0xFF.
    ByteSpan png = entry("title.png");
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&img, png.data(), png.size()));
    EXPECT_EQ(img.width, 48u);
    EXPECT_EQ(img.height, 32u);
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
    ASSERT_TRUE(png_image_finish_read(&img, nullptr, px.data(), 0, nullptr));
    EXPECT_EQ(px[3], 0x80);                       // the border is half transparent
    size_t mid = (16 * 48 + 47 / 2) * 4;
    EXPECT_EQ(px[mid + 3], 0xFF);
}
