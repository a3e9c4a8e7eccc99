// Sprite-font builder and character map.
#include "tools/kit/font.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace kit {

// Turns font descriptions into a sprite and a hashed character map for the game's text engine.
// rasterFont renders a FreeType face into a FontDescription, or a caller builds glyphs with
// FontGlyph::fromRows. buildFont then appends each glyph's image module and frame to one
// SpriteModel, so module and frame indices follow call order, and passes the (character, frame)
// pairs to buildCharMap. lookupCharMap and checkCharMap walk that same layout, and encodeShortNode
// and decodeShortNode carry it to and from the game's short-array data node.
FontGlyph FontGlyph::fromRows(char16_t ch, int advance, const std::vector<std::string>& rows) {
    FontGlyph g;
    g.ch = ch;
    g.advance = advance;
    g.height = static_cast<int>(rows.size());
    // Width is fixed before any pixel is stored, so shorter rows are padded on the right with
    // index 0: rows {"#.", "3"} give a 2 x 2 glyph with pixels 1, 0, 3, 0.
    for (const std::string& r : rows) g.width = std::max(g.width, static_cast<int>(r.size()));
    for (const std::string& r : rows)
        for (int x = 0; x < g.width; ++x) {
            char c = x < static_cast<int>(r.size()) ? r[static_cast<size_t>(x)] : '.';
            int v;
            // Digits give 0-9 and 'a'-'z' give 10-35; uppercase and every other character throw.
            if (c == '.' || c == ' ') v = 0;
            else if (c == '#') v = 1;
            else if (c >= '0' && c <= '9') v = c - '0';
            else if (c >= 'a' && c <= 'z') v = c - 'a' + 10;
            else throw KitError(std::string("glyph row character '") + c + "' is not a pixel");
            g.pixels.push_back(static_cast<uint8_t>(v));
        }
    return g;
}

SpriteImages defaultFontImages() {
    SpriteImages img;
    img.paletteFormat = kPalette8888;
    img.pixelFormat = kPixels4;
    // A single palette of two entries, so '#' pixels (index 1) draw in its second colour.
    img.palettes = {{0x00000000, 0xFFFFFFFF}};
    return img;
}

std::vector<int16_t> buildCharMap(const std::vector<std::pair<char16_t, int>>& pairs, int size) {
    // The size is stored as map[0], a signed short, hence the 32767 ceiling; it is also the
    // modulus that picks each character's bucket.
    if (size < 1 || size > 0x7FFF) throw KitError("character map size must be 1-32767, not " + std::to_string(size));
    std::vector<std::vector<std::pair<char16_t, int>>> buckets(static_cast<size_t>(size));
    std::set<char16_t> seen;
    for (const auto& [c, frame] : pairs) {
        // Characters and frames are stored as int16_t, so both must lie in 0-32767; a repeated
        // character throws rather than hiding the first.
        if (c > 0x7FFF) throw KitError("character U+" + std::to_string(c) + " does not fit the map's signed shorts");
        if (frame < 0 || frame > 0x7FFF) throw KitError("glyph frame " + std::to_string(frame) + " outside 0-32767");
        if (!seen.insert(c).second) throw KitError("character " + std::to_string(c) + " mapped twice");
        // Pairs keep input order inside a bucket, and the first becomes its fixed pair. For size 2
        // with ('A' 65, 2), ('C' 67, 3), ('B' 66, 4), bucket 1 holds A then C and bucket 0 holds
        // B.
        buckets[c % static_cast<size_t>(size)].emplace_back(c, frame);
    }
    std::vector<int16_t> map;
    map.push_back(static_cast<int16_t>(size));
    for (int b = 0; b < size; ++b) {
        const auto& bucket = buckets[static_cast<size_t>(b)];
        if (!bucket.empty()) {
            map.push_back(static_cast<int16_t>(bucket[0].first));
            map.push_back(static_cast<int16_t>(bucket[0].second));
        } else {
            // A character that lands in another bucket never matches here.
            map.push_back(static_cast<int16_t>(size == 1 ? 0 : (b == 0 ? 1 : 0)));
            map.push_back(1);
        }
    }
    // Overflow groups follow all first pairs in ascending bucket order; the example above ends as
    // [2, 66, 4, 65, 2, 1, 1, 67, 3].
    for (int b = 0; b < size; ++b) {
        const auto& bucket = buckets[static_cast<size_t>(b)];
        if (bucket.size() < 2) continue;
        map.push_back(static_cast<int16_t>(b));
        map.push_back(static_cast<int16_t>(bucket.size() - 1));
        for (size_t i = 1; i < bucket.size(); ++i) {
            map.push_back(static_cast<int16_t>(bucket[i].first));
            map.push_back(static_cast<int16_t>(bucket[i].second));
        }
    }
    return map;
}

int lookupCharMap(const std::vector<int16_t>& map, char16_t c) {
    // An empty map, a size below 1 or a map too short for its first pairs gives 0; an unmatched
    // character gives 1, the missing-glyph frame.
    if (map.empty() || map[0] < 1) return 0;
    const size_t S = static_cast<size_t>(map[0]);
    if (map.size() < 1 + 2 * S) return 0;
    std::vector<std::vector<int16_t>> buckets(S);
    for (size_t i = 0; i < S; ++i) buckets[i] = {map[1 + 2 * i], map[2 + 2 * i]};
    for (size_t j = 1 + 2 * S; j + 1 < map.size();) {
        int b = map[j], n = map[j + 1];
        j += 2;
        // A bad bucket, a negative count or pairs running past the end stop the walk without
        // throwing, keeping the buckets read so far; checkCharMap throws for these same cases.
        if (b < 0 || static_cast<size_t>(b) >= S || n < 0 || j + 2 * static_cast<size_t>(n) > map.size()) break;
        std::vector<int16_t> bucket = {buckets[static_cast<size_t>(b)][0], buckets[static_cast<size_t>(b)][1]};
        bucket.insert(bucket.end(), map.begin() + static_cast<std::ptrdiff_t>(j),
                      map.begin() + static_cast<std::ptrdiff_t>(j + 2 * static_cast<size_t>(n)));
        buckets[static_cast<size_t>(b)] = std::move(bucket);
        j += 2 * static_cast<size_t>(n);
    }
    // With the example map, 'C' (67) falls in bucket 1, whose pairs are 65, 2, 67, 3, and returns
    // 3; 'D' (68) falls in bucket 0, finds only 66 and returns 1.
    const auto& bucket = buckets[c % S];
    for (size_t i = 0; i + 1 < bucket.size(); i += 2)
        if (static_cast<char16_t>(bucket[i]) == c) return bucket[i + 1];
    return 1;
}

Bytes encodeShortNode(const std::vector<int16_t>& values) {
    if (values.size() > 0xFFFF) throw KitError("a data node holds at most 65535 elements");
    ByteWriter w;
    // 0x19 gives kind 1 in the low three bits, the 8 bit for a u16 count and a nonzero high nibble
    // for 16-bit elements, the wide form decodeShortNode reads.
    w.u8(0x19);
    w.le16(static_cast<uint32_t>(values.size()));
    for (int16_t v : values) w.le16(static_cast<uint16_t>(v));
    return w.take();
}

std::vector<int16_t> decodeShortNode(ByteSpan bytes) {
    ByteReader r(bytes);
    uint8_t tag = r.u8();
    if ((tag & 7) != 1) throw KitError("data node of kind " + std::to_string(tag & 7) + ", not a short array");
    // The 8 bit picks a u16 or u8 count; any high nibble picks 16-bit elements over signed bytes.
    size_t count = (tag & 8) ? r.le16() : r.u8();
    bool wide = (tag >> 4) != 0;
    std::vector<int16_t> out;
    for (size_t i = 0; i < count; ++i) out.push_back(wide ? r.les16() : r.s8());
    // The node must fill the span exactly; leftover bytes throw.
    if (!r.atEnd()) throw KitError(std::to_string(r.remaining()) + " bytes after the data node");
    return out;
}

void checkCharMap(const std::vector<int16_t>& map) {
    if (map.empty()) throw KitError("empty character map");
    const int S = map[0];
    if (S < 1) throw KitError("character map size " + std::to_string(S) + " is below 1");
    if (map.size() < 1 + 2 * static_cast<size_t>(S)) throw KitError("character map lacks first pairs");
    // Walks groups as lookupCharMap does, but throws where that function silently stops.
    for (size_t j = 1 + 2 * static_cast<size_t>(S); j < map.size();) {
        if (j + 2 > map.size()) throw KitError("character map group cut short at " + std::to_string(j));
        int b = map[j], n = map[j + 1];
        if (b < 0 || b >= S) throw KitError("character map group names bucket " + std::to_string(b) + " outside the map");
        if (n < 0 || j + 2 + 2 * static_cast<size_t>(n) > map.size())
            throw KitError("character map group of " + std::to_string(n) + " pairs runs past the map");
        j += 2 + 2 * static_cast<size_t>(n);
    }
}

namespace {

SpriteFrame glyphFrame(SpriteModel& sprite, const FontGlyph& g, int ascent, const std::string& what) {
    // Pixels are row-major; any count other than width * height throws, naming the glyph through
    // what.
    if (g.pixels.size() != static_cast<size_t>(g.width) * static_cast<size_t>(g.height))
        throw KitError(what + ": " + std::to_string(g.pixels.size()) + " pixels for " + std::to_string(g.width) + "x" +
                       std::to_string(g.height));
    SpriteFrame f;
    // The anchor uses module 0, the 0 x 0 size-only module buildFont adds first, placed at x =
    // advance.
    f.modules.push_back(FrameModule{0, g.advance, 0, 0, 0});
    // A glyph without a picture, such as an added space, keeps only the anchor. Otherwise its y is
    // yOffset - ascent, since frame 0 puts the cell top at -ascent: ascent 12 and yOffset 3 give
    // -9.
    if (g.width > 0 && g.height > 0) {
        sprite.modules.push_back(SpriteModule::image(g.width, g.height, g.pixels));
        f.modules.push_back(
            FrameModule{static_cast<int>(sprite.modules.size() - 1), g.xOffset, g.yOffset - ascent, 0, 0});
    }
    return f;
}

}  // namespace

namespace {

std::string characterName(char16_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    std::string name = buf;
    // Names look like U+0041 'A'; outside printable ASCII only the code is given.
    if (c >= 0x20 && c < 0x7F) name += std::string(" '") + static_cast<char>(c) + "'";
    return name;
}

// Rounds 26.6 fixed point to whole pixels.
int pixels(long v) { return static_cast<int>((v + 32) >> 6); }

}  // namespace

FontDescription rasterFont(const RasterFontRequest& wanted) {
    if (wanted.pixelSize < 4 || wanted.pixelSize > 200)
        throw KitError("font pixel size must be 4-200, not " + std::to_string(wanted.pixelSize));
    if (wanted.colours.empty()) throw KitError("a raster font needs at least one colour");
    const Bytes file = readFile(wanted.file);
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) throw KitError("FreeType could not start");
    // Declared in the opposite order, the guards free the face before the library on every exit;
    // file is declared first and outlives both, as a FreeType memory face reads that buffer in
    // place.
    std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libGuard(lib, &FT_Done_FreeType);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, file.data(), static_cast<FT_Long>(file.size()), 0, &face) != 0)
        throw KitError(wanted.file + " is not a font file FreeType reads");
    std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceGuard(face, &FT_Done_Face);
    if (!FT_IS_SCALABLE(face) || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(wanted.pixelSize)) != 0)
        throw KitError(wanted.file + " cannot be drawn at " + std::to_string(wanted.pixelSize) + " pixels");

    FontDescription font;
    // Metrics are 26.6 fixed point and pixels() rounds them: 800 (12.5 px) becomes 13. FreeType's
    // descender is negative, hence the negation.
    font.ascent = pixels(face->size->metrics.ascender);
    font.descent = pixels(-face->size->metrics.descender);
    font.lineSpacing = wanted.lineSpacing;
    font.images = SpriteImages{};
    font.images.paletteFormat = kPalette8888;
    font.images.pixelFormat = kPixels4;
    for (uint32_t colour : wanted.colours) {
        std::vector<uint32_t> palette(16, 0);
        const uint32_t alpha = colour >> 24, rgb = colour & 0xFFFFFF;
        // Entries 1-14 ramp alpha linearly over the same RGB: for 0xFFFFFFFF, entry 7 has alpha
        // 255 * 7 / 14 = 127. Entry 0 stays zero.
        for (int k = 1; k <= kRasterShades; ++k)
            palette[static_cast<size_t>(k)] = (alpha * static_cast<uint32_t>(k) / kRasterShades) << 24 | rgb;
        palette[kMissingGlyphIndex] = kMissingGlyphColour;
        font.images.palettes.push_back(std::move(palette));
    }

    // The missing glyph: a hollow box as tall as the capitals.
    const int boxW = std::max(3, wanted.pixelSize / 2), boxH = std::max(4, font.ascent * 3 / 4);
    FontGlyph& miss = font.missing;
    miss.advance = boxW + 2;
    miss.width = boxW;
    miss.height = boxH;
    // The box's bottom row rests on the baseline. At pixelSize 16 and ascent 15 it is 8 x 11 with
    // yOffset 4 and advance 10, and only its border uses index 15.
    miss.yOffset = font.ascent - boxH;
    for (int y = 0; y < boxH; ++y)
        for (int x = 0; x < boxW; ++x)
            miss.pixels.push_back(x == 0 || y == 0 || x == boxW - 1 || y == boxH - 1 ? kMissingGlyphIndex : 0);

    std::set<char16_t> seen;
    for (char16_t c : wanted.chars) {
        // Repeats in chars are skipped, so buildFont never receives a duplicate glyph.
        if (!seen.insert(c).second) continue;
        const FT_UInt index = FT_Get_Char_Index(face, c);
        // Index 0 means the face lacks the character; only the space passes, then loaded with
        // index 0.
        if (index == 0 && c != u' ') throw KitError(wanted.file + " has no glyph for " + characterName(c));
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            throw KitError(wanted.file + " could not draw " + characterName(c));
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.width > 255 || bm.rows > 255) throw KitError(characterName(c) + " is drawn larger than 255 pixels");
        FontGlyph g;
        g.ch = c;
        g.advance = pixels(slot->advance.x);
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.xOffset = slot->bitmap_left;
        // bitmap_top counts up from the baseline, so this measures down from the cell top: ascent
        // 15 and bitmap_top 11 give 4.
        g.yOffset = font.ascent - slot->bitmap_top;
        for (unsigned y = 0; y < bm.rows; ++y)
            for (unsigned x = 0; x < bm.width; ++x) {
                // Rows are pitch bytes apart. Coverage 0-255 rounds to 0-14: 255 gives 14, 128
                // gives 7, and anything below 10 gives 0, transparent.
                const unsigned v = bm.buffer[static_cast<ptrdiff_t>(y) * bm.pitch + x];
                g.pixels.push_back(static_cast<uint8_t>((v * kRasterShades + 127) / 255));
            }
        if (c == u' ') font.spaceAdvance = g.advance;
        font.glyphs.push_back(std::move(g));
    }
    return font;
}

std::u16string drawnCharacters(std::u16string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // The backslash and codes 1 and 2 drop themselves and the next character, so a, backslash,
        // x, b gives ab; new lines and 3 drop alone.
        if (c == u'\\' || c == 1 || c == 2) ++i;  // the code and its argument
        else if (c != u'\n' && c != 3) out += c;
    }
    return out;
}

void checkFontCovers(const FontBuild& font, std::u16string_view text, const std::string& where) {
    const std::u16string drawn = drawnCharacters(text);
    // Coverage means an entry in frameOf, which buildFont fills for every glyph including an added
    // space; the message quotes the whole text in UTF-8.
    for (size_t i = 0; i < drawn.size(); ++i)
        if (!font.frameOf.count(drawn[i]))
            throw KitError(where + ": the font has no glyph for " + characterName(drawn[i]) + " in \"" +
                           utf16ToUtf8(std::u16string(text)) + "\"");
}

FontBuild buildFont(const FontDescription& font) {
    FontBuild out;
    SpriteModel& s = out.sprite;
    s.images = font.images;
    if (s.images->palettes.empty()) s.images = defaultFontImages();
    // Module 0 must come first: every anchor refers to index 0 and glyphFrame appends images after
    // it.
    s.modules.push_back(SpriteModule::sizeOnly(0, 0));

    SpriteFrame metrics;
    metrics.modules.push_back(FrameModule{0, 0, -font.ascent, 0, 0});
    metrics.modules.push_back(FrameModule{0, 0, font.descent, 0, 0});
    metrics.modules.push_back(FrameModule{0, 0, font.descent + font.lineSpacing, 0, 0});
    s.frames.push_back(std::move(metrics));
    s.frames.push_back(glyphFrame(s, font.missing, font.ascent, "missing glyph"));

    std::vector<std::pair<char16_t, int>> pairs;
    bool haveSpace = false;
    for (const FontGlyph& g : font.glyphs) {
        if (g.ch == u' ') haveSpace = true;
        // A repeat throws before its frame is added, so glyph frames stay consecutive from 2.
        if (out.frameOf.count(g.ch)) throw KitError("glyph for character " + std::to_string(g.ch) + " given twice");
        int frame = static_cast<int>(s.frames.size());
        s.frames.push_back(glyphFrame(s, g, font.ascent, "glyph " + std::to_string(g.ch)));
        out.frameOf[g.ch] = frame;
        pairs.emplace_back(g.ch, frame);
    }
    // An absent space is appended last with spaceAdvance and no picture, so ' ' always has a
    // frame.
    if (!haveSpace) {
        FontGlyph space;
        space.ch = u' ';
        space.advance = font.spaceAdvance;
        int frame = static_cast<int>(s.frames.size());
        s.frames.push_back(glyphFrame(s, space, font.ascent, "space"));
        out.frameOf[u' '] = frame;
        pairs.emplace_back(u' ', frame);
    }
    // A charMapSize of zero or below picks one bucket per pair: the 95 codes 32-126 give 95
    // buckets, all distinct mod 95, so no overflow groups.
    int size = font.charMapSize > 0 ? font.charMapSize : std::max<int>(1, static_cast<int>(pairs.size()));
    out.charMap = buildCharMap(pairs, size);
    return out;
}

}  // namespace kit
