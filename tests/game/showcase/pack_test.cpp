// The pack header and entries, the entry list built from the descriptor's
// properties, the loading steps and the decoding of the texts.
#include "tests/game/showcase/support.h"

#include <map>

#include "tools/kit/demo_showcase.h"

namespace showcasetest {
namespace {

using game::Showcase;
using game::showcaseStatics;

// Writes a pack as a little-endian 16-bit entry count, then one 32-bit offset per value, then the
// data. A count of -1 writes the real number of offsets, while any other count lets the header
// disagree with the table, as in the case with count 300 and two offsets.
kit::Bytes rawPack(const std::vector<int32_t>& offsets, const kit::Bytes& data, int count = -1) {
    kit::ByteWriter w;
    w.le16(static_cast<uint32_t>(count < 0 ? offsets.size() : static_cast<size_t>(count)));
    for (int32_t o : offsets) w.le32(static_cast<uint32_t>(o));
    w.raw(data);
    return w.take();
}

// Returns the entry's bytes as text, or "<null>" when readPackEntry gives none.
std::string entryText(jint i) {
    ByteArray* e = Showcase::readPackEntry(i);
    if (!e) return "<null>";
    return std::string(reinterpret_cast<const char*>(e->data()), static_cast<size_t>(e->length()));
}

using PackHeaderTest = ShowcaseTest;

// Offsets count from the end of the offset table, and entry i spans offsets[i] to offsets[i+1].
// For example, {0, 2, 5} over "abcde" gives "ab" and "cde". Entry 2 has no end offset and reads as
// null. An empty span, a negative or backwards span, or one past the data reads as null. The cases
// show only a table that cannot fit in the pack, or a pack too short for its count, failing to
// open.
TEST_F(PackHeaderTest, OffsetsCountFromTheTableEndAndBadEntriesAreNull) {
    struct Case {
        const char* name;
        kit::Bytes pack;
        bool opens;
        std::vector<std::string> entries;  // entries 0.. read back ("<null>" for none)
    };
    const kit::Bytes abc = {'a', 'b', 'c', 'd', 'e'};
    // With {3, 1, 5} entry 0 runs backwards and is null, yet entry 1 spans offsets 1 to 5 and
    // reads "bcde".
    const Case cases[] = {
        {"count 0", rawPack({}, {}), true, {"<null>"}},
        {"count 1", rawPack({0}, abc), true, {"<null>"}},
        {"two entries from the table end", rawPack({0, 2, 5}, abc), true, {"ab", "cde", "<null>"}},
        {"equal offsets give an empty entry", rawPack({0, 0, 3}, abc), true, {"<null>", "abc"}},
        {"negative offset", rawPack({-4, 2}, abc), true, {"<null>"}},
        {"decreasing offsets", rawPack({3, 1, 5}, abc), true, {"<null>", "bcde"}},
        {"offset beyond the pack", rawPack({0, 2, 900}, abc), true, {"ab", "<null>"}},
        {"huge offset", rawPack({0, 0x7FFFFFF0}, abc), true, {"<null>"}},
        {"skip past the 32-bit range", rawPack({0x7FFFFFF0, 0x7FFFFFF4}, abc), true, {"<null>"}},
        {"stream ends inside the entry", rawPack({0, 9}, abc), true, {"<null>"}},
        {"table longer than the pack", rawPack({0, 2}, abc, 300), false, {"<null>"}},
        {"one byte only", kit::Bytes{7}, false, {"<null>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.pack = c.pack;
        start(world);
        LogCapture log;
        EXPECT_EQ(Showcase::openPack(), c.opens);
        if (!c.opens) {
            // Only a failed open is required to log the header problem.
            EXPECT_TRUE(log.contains("pack header"));
        }
        for (size_t i = 0; i < c.entries.size(); ++i) EXPECT_EQ(entryText(static_cast<jint>(i)), c.entries[i]) << i;
        // A negative index gives null in every case, even where the pack did not open.
        EXPECT_EQ(Showcase::readPackEntry(-1), nullptr);
        stop();
    }
}

// Variant 0 has no pack at all. Variants 1 and 2 repack the demo entries with entry 0 cut by one
// byte or emptied. Each variant leaves the screen unusable, logs something, and lets select close
// the screen.
TEST_F(PackHeaderTest, MissingPackOrDamagedCatalogueLeavesTheScreenUnusable) {
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        World world;
        std::vector<kit::Bytes> entries = kit::showcaseEntries(kit::demoShowcase());
        if (variant == 1) entries[0].resize(entries[0].size() - 1);
        if (variant == 2) entries[0].clear();
        if (variant > 0) world.pack = kit::packShowcase(entries);
        start(world);
        LogCapture log;
        setupScreen();
        EXPECT_FALSE(showcaseStatics()->usable);
        EXPECT_FALSE(Showcase::hasEntries());
        EXPECT_EQ(Showcase::firstEntryOrNone(), -1);
        EXPECT_FALSE(log.lines().empty());
        EXPECT_TRUE(Showcase::doAction(game::kActSelect));
        stop();
    }
}

// --- The entry list ------------------------------------------------------------

using EntryListTest = ShowcaseTest;

TEST_F(EntryListTest, ValuesAndLookups) {
    World world;
    world.pack = kit::encodeShowcase(kit::demoShowcase());
    start(world);
    // The same value can pass or fail by its flags. An empty string or null fails with 1 and
    // passes with 6, "none" passes with 5 but not 7, and "0" passes with 3 but not 7.
    struct Valid { const char* value; jint flags; bool ok; };
    const Valid valid[] = {
        {"http://a", 7, true}, {"   ", 7, false}, {"", 1, false}, {"", 6, true}, {" none ", 7, false},
        {"none", 5, true}, {"Off", 7, false}, {"0", 7, false}, {"0", 3, true}, {nullptr, 1, false}, {nullptr, 6, true},
    };
    for (const Valid& v : valid)
        EXPECT_EQ(Showcase::isValidValue(v.value ? String::fromUtf8(v.value) : nullptr, v.flags), v.ok)
            << (v.value ? v.value : "null") << " " << v.flags;

    struct Lookup { const char* text; const char* key; const char* base; const char* result; };
    // Pairs are split on ';' and the key's value replaces "[ID]" in the base. A base without the
    // marker comes back unchanged. A missing key, a blank base, or a value of "0", "off" or empty
    // gives "". The rows also show "none" and the value of key BASE returned as they are.
    const Lookup lookups[] = {
        {"A=x;B=y", "B", "http://h/[ID]/p", "http://h/y/p"},
        {"A=x;B=y", "A", "http://h/[ID]", "http://h/x"},
        {"A= x ;B=y", "A", "no marker", "no marker"},
        {"A=x", "C", "http://h/[ID]", ""},
        {"A=x", "A", "   ", ""},
        {"A=0;B=y", "A", "http://h/[ID]", ""},
        {"A=off", "A", "http://h/[ID]", ""},
        {"A=none", "A", "http://h/[ID]", "none"},
        {"A=", "A", "http://h/[ID]", ""},
        {"BASE=kept", "BASE", "http://h/[ID]", "kept"},
    };
    for (const Lookup& l : lookups)
        EXPECT_EQ(utf8(Showcase::lookupValue(String::fromUtf8(l.text), String::fromUtf8(l.key), String::fromUtf8(l.base))),
                  l.result)
            << l.text << " / " << l.key;
    // A null text gives "", not null.
    EXPECT_EQ(utf8(Showcase::lookupValue(nullptr, String::fromUtf8("A"), String::fromUtf8("b"))), "");
}

// The slots expected enabled, in order, and the exact link expected in some of them.
struct ListCase {
    const char* name;
    kit::JadProperties properties;
    std::vector<int> enabled;           // enabled slots
    std::vector<std::pair<int, const char*>> links;
};

TEST_F(EntryListTest, SlotsFollowTheProperties) {
    // Demo: 3 catalogue entries; slots 3 more, 4 and 5 the sub-lists, 6 and 7 the last two.
    const ListCase cases[] = {
        {"separate properties", demoProperties(), {0, 1, 2, 3, 4, 5, 6},
         {{0, "http://promo.example.com/garden"}, {3, "http://promo.example.com/all"}, {6, "http://promo.example.com/about"}}},
        {"blank, none, off and zero values",
         {{"Promo-Game-GARDEN", ""}, {"Promo-Game-RIVER", "none"}, {"Promo-Game-SKY", "OFF"},
          {"Promo-More-Url", "0"}, {"Promo-Url", "http://t"}},
         {6}, {{6, "http://t"}}},
        {"missing keys", {{"Promo-Game-SKY", "http://s"}}, {2}, {{2, "http://s"}}},
        {"combined with language",
         {{"Promo-Links", "http://c/?g=[ID]&LANG"}, {"Promo-Games", "GARDEN=g1;SKY=s3;RIVER=none"},
          {"Promo-Url", "http://t/?x=1"}, {"Promo-More", "MORE=m;BASE=b"}},
         {0, 2, 3, 6},
         {{0, "http://c/?g=g1&LANG&n=01"}, {2, "http://c/?g=s3&LANG&n=02"}, {3, "http://t/?x=1&p=m"},
          {6, "http://t/?x=1&all=1"}}},
        {"combined without a base", {{"Promo-Links", ""}, {"Promo-Games", "GARDEN=g1"}}, {}, {}},
        {"combined, last slot needs the base key",
         {{"Promo-Links", "http://c/[ID]"}, {"Promo-Url", "http://t"}, {"Promo-More", "MORE=m"}}, {3}, {{3, "http://t"}}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.pack = kit::encodeShowcase(kit::demoShowcase());
        world.properties = c.properties;
        start(world);
        setupScreen();
        std::vector<int> enabled;
        for (jint i = 0; i < showcaseStatics()->slotCount; ++i)
            if (ByteArray::at(showcaseStatics()->entryEnabled, i)) enabled.push_back(i);
        EXPECT_EQ(enabled, c.enabled);
        // The screen is usable exactly when at least one slot is enabled.
        EXPECT_EQ(showcaseStatics()->usable, !c.enabled.empty());
        EXPECT_EQ(Showcase::getFirstEntry(), c.enabled.empty() ? -1 : c.enabled[0]);
        for (const auto& [slot, link] : c.links)
            EXPECT_EQ(utf8(static_cast<String*>(ObjectArray::at(showcaseStatics()->entryLinks, slot))), link) << slot;
        stop();
    }
}

// Eleven catalogue entries cross from one digit to two. The number is the slot plus one in two
// digits, so slot 8 gives 09 and slot 10 gives 11; "LANG" stays literal here.
TEST_F(EntryListTest, CatalogueLinksAreNumberedWithTwoDigits) {
    kit::ShowcaseDescription d = kit::demoShowcase();
    d.catalogue.clear();
    kit::JadProperties props = {{"Promo-Links", "http://c/[ID]LANG"}};
    std::string games;
    for (int i = 0; i < 11; ++i) {
        d.catalogue.push_back("K" + std::to_string(i));
        // Each catalogue entry gets a page image named after its index.
        d.images["page " + std::to_string(i)] = kit::showcaseBox(4, 4, 0xFF00FF00);
        games += "K" + std::to_string(i) + "=v" + std::to_string(i) + ";";
    }
    props.push_back({"Promo-Games", games});
    World world;
    world.pack = kit::encodeShowcase(d);
    world.properties = props;
    start(world);
    setupScreen();
    auto link = [](jint i) { return utf8(static_cast<String*>(ObjectArray::at(showcaseStatics()->entryLinks, i))); };
    EXPECT_EQ(link(0), "http://c/v0LANG&n=01");
    EXPECT_EQ(link(8), "http://c/v8LANG&n=09");
    EXPECT_EQ(link(9), "http://c/v9LANG&n=10");
    EXPECT_EQ(link(10), "http://c/v10LANG&n=11");
}

// Without the option slot 6 is enabled and the release comes at step 9. With it slot 7 replaces
// slots 6 and 3, the option step is 9 and the release moves to 10. Page image 7 is loaded only
// with the option, and the pack's offsets are released after loading either way.
TEST_F(EntryListTest, OptionFlagMovesTheLastSlotAndTheReleaseStep) {
    for (bool option : {false, true}) {
        SCOPED_TRACE(option);
        kit::ShowcaseDescription d = kit::demoShowcase();
        d.option = option;
        d.images["slot4"] = kit::showcaseBox(10, 10, 0xFF0000FF);
        World world;
        world.pack = kit::encodeShowcase(d);
        start(world);
        setupScreen();
        game::ShowcaseStatics* s = showcaseStatics();
        EXPECT_EQ(s->releaseStep, option ? 10 : 9);
        EXPECT_EQ(s->optionStep, option ? 9 : -2);
        EXPECT_EQ(ByteArray::at(s->entryEnabled, 6), option ? 0 : 1);
        EXPECT_EQ(ByteArray::at(s->entryEnabled, 7), option ? 1 : 0);
        EXPECT_EQ(ByteArray::at(s->entryEnabled, 3), option ? 0 : 1);
        enterAndLoad();
        EXPECT_EQ(s->screenState, game::kShowPage);
        EXPECT_EQ(ObjectArray::at(s->pageImages, 7) != nullptr, option);
        EXPECT_EQ(s->packOffsets, nullptr);  // released
        stop();
    }
}

// --- Loading ----------------------------------------------------------------

using LoadingTest = ShowcaseTest;

TEST_F(LoadingTest, StepsFillImagesTextsAndFont) {
    World world;
    world.pack = kit::encodeShowcase(kit::demoShowcase());
    start(world);
    setupScreen();
    enterAndLoad(1);
    game::ShowcaseStatics* s = showcaseStatics();
    // Loading takes one step per slot and four steps more.
    EXPECT_EQ(s->loadStepCount, s->slotCount + 4);
    for (jint i = 0; i < Showcase::kImageSlots; ++i) EXPECT_NE(ObjectArray::at(s->images, i), nullptr) << i;
    for (jint i = 0; i < 4; ++i) EXPECT_NE(ObjectArray::at(s->pageImages, i), nullptr) << i;
    EXPECT_NE(s->languageImage, nullptr);
    EXPECT_NE(s->extraImage, nullptr);  // "DE" is one of the two extra languages
    EXPECT_EQ(s->languageImage->getWidth(), 30);
    EXPECT_EQ(utf8(Showcase::readText(game::kTextBack)), "ZUR\xC3\x9C" "CK");
    // An id out of range gives a null text, which utf8 shows as "null".
    EXPECT_EQ(utf8(Showcase::readText(999)), "null");
    EXPECT_EQ(utf8(Showcase::readText(-1)), "null");
    // The line height is the space's box; with any height but 13 the
    // letters stand a pixel closer.
    jint spaceHeight = -1;
    for (const kit::ShowcaseGlyph& g : kit::demoShowcase().font.glyphs)
        if (g.code == u' ') spaceHeight = g.height;
    EXPECT_EQ(s->lineHeight, spaceHeight);
    EXPECT_EQ(s->letterSpacing, spaceHeight == 13 ? 0 : -1);
    for (jint i = 0; i < 3; ++i) EXPECT_NE(ObjectArray::at(s->fontImages, i), nullptr);
    // Row 3 of sub-image table 1 is the same image object as image slot 11, not a copy.
    ObjectArray* rows = static_cast<ObjectArray*>(ObjectArray::at(s->subImages, 1));
    EXPECT_EQ(ObjectArray::at(rows, 3), ObjectArray::at(s->images, 11));
}

// Replaces only the English texts in the demo description.
kit::Bytes packWithTexts(const std::vector<std::string>& texts) {
    kit::ShowcaseDescription d = kit::demoShowcase();
    d.texts["EN"] = texts;
    return kit::encodeShowcase(d);
}

// Texts come back upper-cased and an empty text stays null. The first malformed or cut sequence
// stops decoding: the texts before it are kept, the broken text and all texts after it stay null,
// and "bad UTF-8" is logged.
TEST_F(LoadingTest, TextDecoding) {
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        std::vector<std::string> expected;  // "<null>" for a text left null
        bool logged;
    };
    const Case cases[] = {
        {"one-byte forms, upper case", {"ok", "abc xyz"}, {"OK", "ABC XYZ"}, false},
        {"two bytes", {"\xC3\xA4\xC3\xB6"}, {"\xC3\x84\xC3\x96"}, false},
        {"three bytes", {"\xE2\x82\xAC", "\xEF\xBC\x8C"}, {"\xE2\x82\xAC", "\xEF\xBC\x8C"}, false},
        {"empty text stays null", {"a", "", "b"}, {"A", "<null>", "B"}, false},
        {"bad lead ends decoding", {"a", "b\xFF" "c", "later"}, {"A", "B", "<null>"}, true},
        {"bad follow", {"a", "b\xC3" "c", "later"}, {"A", "B", "<null>"}, true},
        {"two-byte sequence cut at the text's end", {"ab\xC3", "later"}, {"AB", "<null>"}, true},
        {"three-byte sequence cut", {"x\xE2\x82", "later"}, {"X", "<null>"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.pack = packWithTexts(c.texts);
        start(world);
        setupScreen();
        LogCapture log;
        // Only steps -1, 0 and 1 run, so the texts must be decoded by then.
        Showcase::open(nullptr, 0);
        Showcase::loadStep(-1);
        Showcase::loadStep(0);
        Showcase::loadStep(1);
        for (size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_EQ(utf8(static_cast<String*>(ObjectArray::at(showcaseStatics()->texts, static_cast<jint>(k)))),
                      c.expected[k])
                << k;
        EXPECT_EQ(log.contains("bad UTF-8"), c.logged);
        stop();
    }
}

// Each damaged pack from the kit logs its own line while the screen is set up or loaded.
TEST_F(LoadingTest, DamagedPacksFailOneStepWithALogLine) {
    const kit::ShowcaseDescription d = kit::demoShowcase();
    struct Case { const char* variant; const char* logged; };
    const Case cases[] = {
        {"fewer-language-blocks", "fewer language blocks"},
        {"text-start-beyond", "starts outside"},
        {"text-start-backwards", "starts outside"},
        {"glyph-codes-above-highest", "above"},
        {"glyph-table-cut", "glyph table runs past"},
        {"strip-without-plte", "no palette"},
        {"strip-plte-past-end", "runs past the bytes"},
        {"strip-short-plte", "beyond the palette"},
        {"images-3-cut", "runs past its pack entry"},
        {"table-longer-than-pack", "pack header"},
    };
    std::map<std::string, kit::Bytes> variants;
    for (const kit::DamagedFile& f : kit::damageShowcase(d)) variants[f.name] = f.bytes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        // Fails early if the kit no longer produces a variant of that name.
        ASSERT_TRUE(variants.count(c.variant));
        World world;
        world.pack = variants[c.variant];
        start(world);
        LogCapture log;
        setupScreen();
        // A pack that leaves the screen unusable is never loaded, so its line must come from
        // setup.
        if (showcaseStatics()->usable) enterAndLoad();
        EXPECT_TRUE(log.contains(c.logged));
        size_t recolourLines = 0;
        for (const std::string& line : log.lines()) recolourLines += line.find("recolourPng") != std::string::npos;
        // A damaged strip may log at most one recolourPng line.
        EXPECT_LE(recolourLines, 1u);  // one line for one damaged strip
        // Damage in the text blocks leaves the whole text table null.
        if (std::string(c.variant).rfind("text", 0) == 0 || std::string(c.variant) == "fewer-language-blocks") {
            EXPECT_EQ(showcaseStatics()->texts, nullptr);
        }
        if (std::string(c.variant) == "images-3-cut") {
            // Images read before the cut entry stay loaded, while those inside it do not.
            EXPECT_NE(ObjectArray::at(showcaseStatics()->images, 0), nullptr);  // read before the cut
            EXPECT_EQ(ObjectArray::at(showcaseStatics()->images, 13), nullptr);
        }
        stop();
    }
}

}  // namespace
}  // namespace showcasetest
