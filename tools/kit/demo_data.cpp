// The demo device root's game data (see demo_data.h). Deterministic: the
// same bytes on every run.
#include "tools/kit/demo_data.h"

#include <cmath>

#include "tools/kit/demo_art.h"
#include "tools/kit/describe.h"
#include "tools/kit/font.h"
#include "tools/kit/png.h"

namespace kit {
namespace {

// One string-pool text the data code reads: the pool index it must sit at and its UTF-8 text.
struct PoolText {
    size_t index;
    const char* text;
};
// addDemoDataPool writes each of these; an index that already holds a different non-empty text
// stops the build with a KitError.
constexpr PoolText kPoolTexts[] = {
    {13, "0"},      {48, "UTF-8"}, {52, "Camp"}, {76, kDemoPackPrefix}, {108, "BrambleProgress"},
    {133, "."},     {137, "Text pack not read: "}, {138, "00"},
};

// Each call encodes the sprite again from the one font demoGameFont builds on its first call; pack
// 0 uses this sprite for three entries.
Bytes fontSprite() { return encodeSprite(demoGameFont().sprite); }
Bytes charMapNode() { return encodeShortNode(demoGameFont().charMap); }
Bytes heroSprite() { return encodeSprite(parseSpriteDescription(kDemoHeroSprite)); }
// The map tiles every layer of every stage draws with.
Bytes tilesSprite() { return encodeSprite(demoTileSprite()); }

// A 40 x 24 opaque gradient stored row by row (pixel y * 40 + x): red grows with x by 6, green
// with y by 10, blue fixed at 0x40; at x 10, y 5 the pixel is 0xFF3C3240.
Bytes screenPicture() {
    const int w = 40, h = 24;
    std::vector<uint32_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.push_back(0xFF000000u | static_cast<uint32_t>(x * 6) << 16 | static_cast<uint32_t>(y * 10) << 8 | 0x40);
    return encodePngRgba(w, h, px);
}

// The first file, named `name`, holds the pack's header; each further start in `firsts` adds one
// sub-pack file, and file k takes subPacks[k - 1]. With {0, 6} that gives two files. Each file's
// lambda captures copies of `entries` and `firsts` and builds the whole pack when called.
void addPack(std::vector<DemoEntry>& out, const std::string& name, std::function<std::vector<PackEntry>()> entries,
             std::vector<int> firsts = {0}) {
    // Each file is built from the whole pack; the pack is cheap to build.
    out.push_back({name, [entries, firsts] { return buildPack(entries(), firsts).header; }});
    for (size_t k = 1; k < firsts.size(); ++k)
        out.push_back({subPackFileName(name, ".", static_cast<int>(k)),
                       [entries, firsts, k] { return buildPack(entries(), firsts).subPacks[k - 1]; }});
}

}  // namespace

const FontBuild& demoGameFont() {
    // The static is built by the lambda on the first call only; later calls return the same
    // FontBuild.
    static const FontBuild font = [] {
        RasterFontRequest wanted;
        wanted.file = kDemoFontFile;
        wanted.pixelSize = kDemoFontPixels;
        wanted.lineSpacing = 3;
        // Printable ASCII, 0x20 to 0x7E.
        for (char16_t c = 0x20; c < 0x7F; ++c) wanted.chars += c;
        for (char16_t c = 0xA1; c <= 0xFF; ++c)
            if (c != 0xAD) wanted.chars += c;  // no soft hyphen: it is never drawn
        wanted.chars += u"\u2013\u2014\u2018\u2019\u201C\u201D\u2022\u2026\u20AC";
        // The palettes the screens pick by number: white, yellow, green,
        // white, orange, sky blue, white, gold, white, pale blue.
        wanted.colours = {0xFFFFFFFF, 0xFFFFE040, 0xFF80FF80, 0xFFFFFFFF, 0xFFFF8040,
                        0xFF40C0FF, 0xFFFFFFFF, 0xFFFFD070, 0xFFFFFFFF, 0xFFA0E0FF};
        // Rethrows any KitError from rasterizing or building with a prefix that names the demo
        // font.
        try {
            return buildFont(rasterFont(wanted));
        } catch (const KitError& e) {
            throw KitError(std::string("the demo font (fonts-dejavu-core): ") + e.what());
        }
    }();
    return font;
}

// Converts the text to UTF-16 before checking, and builds the font if this is its first use.
void checkDemoText(const std::string& utf8, const std::string& where) {
    checkFontCovers(demoGameFont(), utf8ToUtf16(utf8), where);
}

// 140 placeholder texts "TEXT 0" to "TEXT 139" in either language; the first twelve are then
// replaced by the named screen texts below.
std::vector<std::string> demoTexts(bool german) {
    std::vector<std::string> t;
    for (int i = 0; i < 140; ++i) t.push_back((german ? "TEXT " : "TEXT ") + std::to_string(i));
    const char* const named[][2] = {
        {"HAUPTMENU", "MAIN MENU"}, {"SPIEL", "GAME"},       {"OPTIONEN", "OPTIONS"},   {"ENDE", "QUIT"},
        {"NEUES SPIEL", "NEW GAME"}, {"WEITER", "RESUME"},    {"STUFEN", "STAGES"},      {"HILFE", "HELP"},
        {"FORTSETZEN", "CONTINUE"}, {"TON", "SOUND"},         {"REKORDE", "RECORDS"},    {"ZURUCK", "BACK"},
    };
    // Row i gives text i: column 0 when German, column 1 when English.
    for (size_t i = 0; i < sizeof named / sizeof named[0]; ++i) t[i] = named[i][german ? 0 : 1];
    return t;
}

DataNode demoSineNode() {
    std::vector<int64_t> v;
    // 513 samples of a quarter wave, angle i * pi / 1024 from 0 to pi / 2, scaled so 16384 stands
    // for 1: i 256 gives lround(11585.2) = 11585, i 512 gives 16384.
    for (int i = 0; i <= 512; ++i) v.push_back(std::lround(std::sin(i * M_PI / 1024.0) * 16384.0));
    return DataNode::ints(v, 2, true);
}

std::array<std::optional<LayerGrid>, 5> demoLevelLayers() {
    std::array<std::optional<LayerGrid>, 5> layers;
    // Cell i picks tile index (i * 7 + seed) mod the tile count, so `tiles` must not be empty.
    // Cell flags are 1 on every 11th cell, including cell 0, and 2 on every 13th cell that is not
    // also an 11th. For layer 0 (4 tiles, seed 1) the cells begin 1, 0, 3.
    auto grid = [](int w, int h, std::vector<uint16_t> tiles, int seed) {
        LayerGrid g;
        g.width = w;
        g.height = h;
        g.tiles = std::move(tiles);
        for (int i = 0; i < w * h; ++i) {
            g.cells.push_back(static_cast<uint8_t>((i * 7 + seed) % g.tiles.size()));
            g.flags.push_back(static_cast<uint8_t>(i % 11 == 0 ? 1 : (i % 13 == 0 ? 2 : 0)));
        }
        return g;
    };
    // Layers 2 and 3 stay empty.
    layers[0] = grid(30, 8, {0, 1, 2, 3}, 1);
    layers[1] = grid(40, 14, {0, 5, 6, 7, 8, 9}, 2);
    layers[4] = grid(40, 14, {0, 1, 17, 22, 4}, 3);
    return layers;
}

// Checks each text against the font before it touches the pool, so a text the font cannot draw
// fails before it is written.
void addDemoDataPool(StringPool& pool) {
    for (const PoolText& t : kPoolTexts) {
        checkDemoText(t.text, "string pool entry " + std::to_string(t.index));
        std::u16string want = utf8ToUtf16(t.text);
        if (t.index < pool.size() && !pool[t.index].empty() && pool[t.index] != want)
            throw KitError("string pool entry " + std::to_string(t.index) + " already holds another text");
        setPoolEntry(pool, t.index, t.text);
    }
}

void addDemoData(std::vector<DemoEntry>& out) {
    addPack(
        out, demoPackName(0),
        [] {
            // Both languages' texts are checked each time this pack is built, that is, once per
            // file addPack makes from it.
            for (bool german : {false, true})
                for (const std::string& t : demoTexts(german)) checkDemoText(t, "pack0 text");
            return std::vector<PackEntry>{
                {.payload = fontSprite()},
                {.payload = fontSprite(), .compress = true},
                {.payload = fontSprite()},
                {.payload = charMapNode()},
                {.payload = tilesSprite()},
                {.payload = screenPicture()},
                {.payload = buildTextPack(1, demoTexts(false)), .compress = true},
                {.payload = buildTextPack(1, demoTexts(true))},
            };
        },
        {0, 6});
    addPack(out, demoPackName(1), [] {
        return std::vector<PackEntry>{{.payload = encodeNode(demoSineNode()), .compress = true},
                                      {.payload = encodeNode(DataNode::ints({0, 1, 2, 4, 8, 16}, 1))}};
    });
    addPack(out, demoPackName(2), [] {
        return levelPackEntries(demoLevelLayers(), {Bytes{}, Bytes{0, 0}, Bytes{0}}, true);
    });
    addPack(out, demoPackName(18), [] {
        std::vector<PackEntry> e;
        // Thirteen copies of the hero sprite, every odd entry compressed. The entries replaced
        // below keep that compress flag.
        for (int i = 0; i < 13; ++i) e.push_back({.payload = heroSprite(), .compress = i % 2 == 1});
        // Entry 3 is the screens' backdrop (sprite 117), which covers the view;
        // entry 1 the heads-up display's pieces, entry 13 the corner buttons
        // (sprite 112).
        e[3].payload = encodeSprite(demoBackdropSprite());
        e[1].payload = encodeSprite(demoHudSprite());
        // Entry 0 is the screens' indicator sprite (107: scroll arrows, soft
        // keys), entry 5 the menus' row pieces (105: the highlight).
        e[0].payload = encodeSprite(demoIndicatorSprite(parseSpriteDescription(kDemoHeroSprite)));
        e[5].payload = encodeSprite(demoMenuRowSprite());
        // Entry 6 (sprite 106) is the ending's backdrop, the whole view.
        e[6].payload = encodeSprite(demoEndingSprite());
        // Entry 4 (sprite reference 4) adds the results' item icon.
        e[4].payload = encodeSprite(demoItemIconSprite(parseSpriteDescription(kDemoHeroSprite)));
        // Entry 9 (the bonus picture, reference 9) shows a chest.
        e[9].payload = encodeSprite(demoSecretIconSprite(parseSpriteDescription(kDemoHeroSprite)));
        // Entry 13: the corner buttons.
        e.push_back({.payload = encodeSprite(demoButtonSprite())});
        // Entries 14 and 15: the logos of the first screens.
        e.push_back({.payload = encodeSprite(demoLogoSprite())});
        e.push_back({.payload = encodeSprite(demoGameLogoSprite())});
        return e;
    });
    addPack(out, demoPackName(19), [] { return std::vector<PackEntry>{{.payload = heroSprite()}}; });
    // The order sets the content-type indices the sound pack's entries use: 0 MIDI, 1 WAVE.
    out.push_back({"types.bin", [] { return buildContentTypes({"audio/midi", "audio/x-wav", "audio/ogg"}); }});
}

}  // namespace kit
