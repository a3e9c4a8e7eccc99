// Writer, strict reader and damaged variants of the cross-promotion pack
// (format in showcase.h).
#include "tools/kit/showcase.h"

#include "tools/kit/describe.h"
#include "tools/kit/demo.h"
#include "tools/kit/demo_data.h"
#include "tools/kit/png.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace kit {

namespace {

// Writes a little-endian u16 length followed by the bytes: "abc" becomes 03 00 then the three
// bytes. Anything over 65535 bytes is refused, since the length would not fit.
void block(ByteWriter& w, ByteSpan data) {
    if (data.size() > 0xFFFF) throw KitError("showcase: a block longer than 65535 bytes");
    w.le16(static_cast<uint32_t>(data.size()));
    w.raw(data);
}
// The string's bytes are written exactly as held, with no conversion.
void shortText(ByteWriter& w, const std::string& latin1) {
    block(w, ByteSpan(reinterpret_cast<const uint8_t*>(latin1.data()), latin1.size()));
}
// A u16 count followed by each string as a length-prefixed block.
void stringList(ByteWriter& w, const std::vector<std::string>& list) {
    w.le16(static_cast<uint32_t>(list.size()));
    for (const std::string& s : list) shortText(w, s);
}
// Throws if the label is absent; showcaseEntries checks every label first, so inside it this throw
// is not reached.
void imageBlock(ByteWriter& w, const ShowcaseDescription& d, const std::string& label) {
    auto it = d.images.find(label);
    if (it == d.images.end()) throw KitError("showcase: no image \"" + label + "\"");
    block(w, it->second);
}

// Backslash-n gives a newline and backslash-b a backspace; any other escaped character stands for
// itself, so a doubled backslash gives one. A backslash at the very end is kept as it is.
std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char c = s[++i];
            out += c == 'n' ? '\n' : c == 'b' ? '\b' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

// An ARGB colour: 1-8 hexadecimal digits, "0x" allowed before them.
uint32_t hex(const std::string& s) {
    // "0x" is stripped only when digits follow, so "0x" alone fails as non-hex. At most 8 digits
    // keeps the value within 32 bits, so stoul cannot exceed uint32.
    const std::string digits = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') ? s.substr(2) : s;
    const bool ok = !digits.empty() && digits.size() <= 8 &&
                    std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!ok) throw KitError("expected an ARGB colour in hexadecimal, got \"" + s + "\"");
    return static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
}

}  // namespace

// Texts are concatenated with no separators. The block holds all bytes, then a zero u16, the text
// count, and the start of each text after the first, since the first always starts at 0.
// {"AB","CD","EF"} gives the 6-byte block "ABCDEF", then 0, 3, 2, 4.
Bytes showcaseTextBlock(const std::vector<std::string>& texts) {
    Bytes utf8;
    std::vector<size_t> starts;
    for (const std::string& t : texts) {
        starts.push_back(utf8.size());
        utf8.insert(utf8.end(), t.begin(), t.end());
    }
    ByteWriter w;
    block(w, utf8);
    w.le16(0);
    w.le16(static_cast<uint32_t>(texts.size()));
    for (size_t k = 1; k < starts.size(); ++k) w.le16(static_cast<uint32_t>(starts[k]));
    return w.take();
}

Bytes showcaseBox(int w, int h, uint32_t argb) {
    if (w < 1 || h < 1 || w > 2048 || h > 2048) throw KitError("showcase: box size out of range");
    // Keeps alpha and halves each RGB channel; the 0x7F mask stops a bit from shifting into the
    // next channel. 0xFF00B4EF gives a frame of 0xFF005A77.
    const uint32_t frame = (argb & 0xFF000000u) | ((argb >> 1) & 0x7F7F7Fu);
    std::vector<uint32_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.push_back(x == 0 || y == 0 || x == w - 1 || y == h - 1 ? frame : argb);
    return encodePngRgba(w, h, px);
}

ShowcaseFont showcaseFontFrom(const FontDescription& font, const ShowcaseFontStyle& style) {
    ShowcaseFont out;
    out.variant = style.variant;
    // A cellHeight of 0 or less falls back to the font's ascent plus descent, and a negative drop
    // counts as 0.
    const int cell = style.cellHeight > 0 ? style.cellHeight : font.ascent + font.descent;
    const int drop = std::max(0, style.drop);
    // A halo needs a pixel of room on every side of the ink: each box gets
    // a column more (the ink one column in, so the letters stand a pixel
    // further apart) and a row more below.
    const int margin = style.halo ? 1 : 0;
    const int pitch = drop + cell + margin;  // a strip row: the blank rows, the cell, the margin
    // The variant layout stores 16-bit positions and wraps rows at 1024 pixels; the plain layout
    // stores byte positions and wraps at 255.
    const int rowLimit = style.variant ? 1024 : 255;
    // For example, cell 20, drop 11 and a halo give a pitch of 32; a pitch over 255 cannot be
    // stored in a glyph's u8 height.
    if (cell < 1 || pitch > 255) throw KitError("showcase: a glyph box must be 1-255 pixels high, not " + std::to_string(pitch));
    // The screen draws a space like any glyph, as a region of the strip, and
    // takes the line height from its record: a font without a space gets a
    // blank cell of its own (g null).
    struct Placed { const FontGlyph* g; char16_t ch; int x, y, w; };
    std::vector<Placed> placed;
    int x = 0, y = 0, stripW = 1;
    auto place = [&](const FontGlyph* g, char16_t ch, int advance) {
        // A glyph of advance 9 with a halo gets an 11-pixel box. Since w is at most 255 and
        // rowLimit at least 255, a box on a fresh row always fits.
        const int w = advance + 1 + margin;  // the text box takes one pixel of spacing off
        if (w > 255) throw KitError("showcase: a glyph wider than 255 pixels");
        // A box that would pass the row limit starts a new row one pitch lower; stripW tracks the
        // widest row.
        if (x + w > rowLimit) {
            x = 0;
            y += pitch;
        }
        placed.push_back({g, ch, x, y, w});
        x += w;
        stripW = std::max(stripW, x);
    };
    bool hasSpace = false;
    for (const FontGlyph& g : font.glyphs) {
        hasSpace = hasSpace || g.ch == u' ';
        place(&g, g.ch, g.advance);
    }
    // The added space goes after every font glyph, with the font's spaceAdvance.
    if (!hasSpace) place(nullptr, u' ', font.spaceAdvance);
    // The strip's height is the top of the last row plus one pitch.
    const int stripH = y + pitch;
    // Only the last row's top needs checking, since rows only go down; in the plain layout x stays
    // within 255 through rowLimit.
    if (!style.variant && y > 255)
        throw KitError("showcase: the plain glyph layout places glyphs within 255 pixels of the strip's top, "
                       "these need " + std::to_string(y));
    // Index 0 is transparent, 1 is ink and 2 is halo, matching the palette built below.
    std::vector<uint8_t> idx(static_cast<size_t>(stripW) * stripH, 0);
    auto at = [&](int tx, int ty) -> uint8_t& { return idx[static_cast<size_t>(ty) * stripW + tx]; };
    for (const Placed& p : placed) {
        if (p.g) {
            // The glyph's ink, `drop` rows below the box's top, kept inside
            // its own box so no neighbour's region shows a piece of it.
            const FontGlyph& g = *p.g;
            for (int gy = 0; gy < g.height; ++gy)
                for (int gx = 0; gx < g.width; ++gx) {
                    // The margin shifts ink one column right of the box's left edge, and drop
                    // pushes it down; pixels outside the box or in its bottom margin row are
                    // skipped.
                    const int tx = p.x + margin + g.xOffset + gx, ty = p.y + drop + g.yOffset + gy;
                    if (tx < p.x || ty < p.y || tx >= p.x + p.w || ty >= p.y + pitch - margin) continue;
                    // The threshold is never below 1, so a zero coverage pixel never becomes ink.
                    if (g.pixels[static_cast<size_t>(gy) * g.width + gx] >= std::max(1, style.inkFrom)) at(tx, ty) = 1;
                }
            // The halo: every blank pixel of the box beside (or corner to
            // corner with) an ink pixel.
            if (style.halo)
                for (int ty = p.y; ty < p.y + pitch; ++ty)
                    for (int tx = p.x; tx < p.x + p.w; ++tx) {
                        // Only ink (1) counts as a neighbour, so halo pixels set earlier in the
                        // scan do not grow the halo further.
                        if (at(tx, ty) != 0) continue;
                        bool beside = false;
                        // The neighbour search is clamped to the glyph's own box, so ink in the
                        // next box never marks a halo here.
                        for (int ny = std::max(p.y, ty - 1); ny <= std::min(p.y + pitch - 1, ty + 1) && !beside; ++ny)
                            for (int nx = std::max(p.x, tx - 1); nx <= std::min(p.x + p.w - 1, tx + 1) && !beside; ++nx)
                                beside = at(nx, ny) == 1;
                        if (beside) at(tx, ty) = 2;
                    }
        }
        // The space's box is the line's height; a glyph's reaches its blank rows too.
        const int h = p.ch == u' ' ? cell : pitch;
        out.glyphs.push_back({static_cast<uint16_t>(p.ch), static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y),
                              static_cast<uint8_t>(p.w), static_cast<uint8_t>(h)});
        // highest ends as the largest code placed, the added space included.
        out.highest = std::max<uint16_t>(out.highest, static_cast<uint16_t>(p.ch));
    }
    std::vector<uint32_t> palette = {0x00000000u, style.colour};
    // A halo colour of 0 adds no third entry and, as above, no halo pixels.
    if (style.halo) palette.push_back(style.halo);
    out.strip = encodePngIndexed(stripW, stripH, idx, palette);
    return out;
}

ShowcaseFont showcaseFontFrom(const FontDescription& font, int cellHeight, uint32_t colour, bool variant) {
    // Other style fields keep ShowcaseFontStyle's defaults.
    ShowcaseFontStyle style;
    style.cellHeight = cellHeight;
    style.colour = colour;
    style.variant = variant;
    return showcaseFontFrom(font, style);
}

std::u16string showcaseCharacters() {
    std::u16string chars;
    // 0x20 through 0x60 skips the lowercase range; together with the ranges below this makes 65 +
    // 4 + 62 + 2 = 133 characters.
    for (char16_t c = 0x20; c <= 0x60; ++c) chars += c;
    for (char16_t c = 0x7B; c <= 0x7E; ++c) chars += c;
    for (char16_t c = 0xA1; c <= 0xDF; ++c)
        if (c != 0xAD) chars += c;  // no soft hyphen: it is never drawn
    chars += u"\u00F7\u00FF";        // which upper-casing leaves as they are
    return chars;
}

Bytes encodeShowcaseFont(const ShowcaseFont& f) {
    ByteWriter w;
    block(w, f.strip);
    // Plain records take 6 bytes (code, x and y as bytes, width, height); variant records take 8,
    // with 16-bit x and y. For example, 100 plain glyphs give a table length of 600.
    const size_t record = f.variant ? 8 : 6;
    w.le16(static_cast<uint32_t>(f.glyphs.size() * record));
    w.le16(f.highest);
    for (const ShowcaseGlyph& g : f.glyphs) {
        w.le16(g.code);
        if (f.variant) {
            w.le16(g.x);
            w.le16(g.y);
        } else {
            // Positions over 255 cannot be stored in the plain layout, so they are refused rather
            // than cut.
            if (g.x > 255 || g.y > 255) throw KitError("showcase: glyph position beyond a byte in the plain layout");
            w.u8(g.x);
            w.u8(g.y);
        }
        w.u8(g.width);
        w.u8(g.height);
    }
    return w.take();
}

std::vector<Bytes> showcaseEntries(const ShowcaseDescription& d) {
    // Every image the pack needs, checked at once: the fault lists all missing.
    std::vector<std::string> needed;
    // Labels are built exactly as the writers below read them, so a pass here means no imageBlock
    // call below can fail.
    for (int i = 0; i < 14; ++i) needed.push_back("common " + std::to_string(i));
    for (size_t i = 0; i < d.catalogue.size(); ++i) needed.push_back("page " + std::to_string(i));
    needed.push_back("more");
    for (const std::string& code : d.languages) needed.push_back("language " + code);
    for (int list = 0; list < 2; ++list)
        for (size_t r = 0; r < d.subKeys[static_cast<size_t>(list)].size(); ++r)
            needed.push_back("row " + std::to_string(list) + " " + std::to_string(r));
    needed.push_back("slot3");
    if (d.option) needed.push_back("slot4");
    std::string missing;
    int missingCount = 0;
    for (const std::string& label : needed) {
        if (d.images.count(label)) continue;
        // For example, two missing labels give: 2 images missing: "page 1", "more".
        missing += (missing.empty() ? "\"" : ", \"") + label + "\"";
        ++missingCount;
    }
    if (missingCount)
        throw KitError("showcase: " + std::to_string(missingCount) + " image" + (missingCount > 1 ? "s" : "") +
                       " missing: " + missing + " (each needs a line \"image LABEL box W H ARGB\")");
    // There are nine entries, plus a tenth holding slot4 when option is set.
    std::vector<Bytes> e(d.option ? 10 : 9);
    {
        ByteWriter w;
        // Entry 0 holds a u16 1, the word "catalogue", the languages, the catalogue keys, every
        // sub-list, the option flag and the layout id; inspectShowcase reads it back in this
        // order.
        w.le16(1);
        shortText(w, "catalogue");
        stringList(w, d.languages);
        stringList(w, d.catalogue);
        for (const auto& keys : d.subKeys) stringList(w, keys);
        w.le16(d.option ? 1 : 0);
        shortText(w, d.layoutId);
        e[0] = w.take();
    }
    {
        ByteWriter w;
        for (const std::string& code : d.languages) {
            auto it = d.texts.find(code);
            // There is one text block per language, in language order, each wrapped in an outer
            // length block; a language with no texts gets an empty text block.
            block(w, showcaseTextBlock(it == d.texts.end() ? std::vector<std::string>{} : it->second));
        }
        e[1] = w.take();
    }
    e[2] = encodeShowcaseFont(d.font);
    {
        ByteWriter w;
        // The 14 common images go in label order 0 to 13.
        for (int i = 0; i < 14; ++i) imageBlock(w, d, "common " + std::to_string(i));
        e[3] = w.take();
    }
    {
        ByteWriter w;
        // There is one page image for each catalogue key.
        for (size_t i = 0; i < d.catalogue.size(); ++i) imageBlock(w, d, "page " + std::to_string(i));
        e[4] = w.take();
    }
    {
        ByteWriter w;
        imageBlock(w, d, "more");
        for (const std::string& code : d.languages) imageBlock(w, d, "language " + code);
        e[5] = w.take();
    }
    // Only sub-lists 0 and 1 get row images, in entries 6 and 7.
    for (int list = 0; list < 2; ++list) {
        ByteWriter w;
        for (size_t r = 0; r < d.subKeys[static_cast<size_t>(list)].size(); ++r)
            imageBlock(w, d, "row " + std::to_string(list) + " " + std::to_string(r));
        e[static_cast<size_t>(6 + list)] = w.take();
    }
    {
        ByteWriter w;
        imageBlock(w, d, "slot3");
        // "extra" is optional and not among the labels checked above; it follows slot3 when
        // present.
        if (d.images.count("extra")) imageBlock(w, d, "extra");
        e[8] = w.take();
    }
    if (d.option) {
        ByteWriter w;
        imageBlock(w, d, "slot4");
        e[9] = w.take();
    }
    return e;
}

Bytes packShowcase(const std::vector<Bytes>& entries) {
    ByteWriter w;
    // There is one offset more than there are entries. Offsets count from the end of the offset
    // table, start at 0, and each gives where an entry ends: entries of 10, 0 and 4 bytes give
    // count 4 and offsets 0, 10, 10, 14.
    w.le16(static_cast<uint32_t>(entries.size() + 1));
    uint32_t at = 0;
    w.le32(0);
    for (const Bytes& e : entries) {
        at += static_cast<uint32_t>(e.size());
        w.le32(at);
    }
    for (const Bytes& e : entries) w.raw(e);
    return w.take();
}

Bytes encodeShowcase(const ShowcaseDescription& d) { return packShowcase(showcaseEntries(d)); }

ShowcaseDescription parseShowcaseDescription(std::string_view text) {
    ShowcaseDescription d;
    std::string fontSource = "demo", rasterFile;
    int rasterPixels = 0;
    ShowcaseFontStyle style;
    // The description is read line by line; a later line overrides an earlier one for option,
    // layout, the font settings and an image of the same label.
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // A trailing '\r' is dropped, so CRLF text parses the same as LF text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream ls(line);
        std::string kw;
        ls >> kw;
        // Blank lines, lines whose first word starts with '#', and the "showcase" header line are
        // skipped.
        if (kw.empty() || kw[0] == '#' || kw == "showcase") continue;
        // Throws go to the catch below, which prefixes the line number.
        auto fail = [&](const std::string& why) { throw KitError(why); };
        // The next word of the line, or a fault naming what was expected.
        auto word = [&](const std::string& what) {
            std::string w;
            if (!(ls >> w)) fail("expected " + what + " after \"" + kw + "\", got the end of the line");
            return w;
        };
        auto number = [&](const std::string& what, int64_t lo, int64_t hi) {
            return static_cast<int>(parseNumber(word(what), what, lo, hi));
        };
        try {
            if (kw == "language") {
                d.languages.push_back(word("a language code"));
            } else if (kw == "catalogue") {
                d.catalogue.push_back(word("a catalogue key"));
            } else if (kw == "sublist") {
                const int n = number("a sub-list number 0-2", 0, 2);
                d.subKeys[static_cast<size_t>(n)].push_back(word("a key"));
            } else if (kw == "option") {
                d.option = number("0 or 1", 0, 1) != 0;
            } else if (kw == "layout") {
                d.layoutId = word("a layout id");
            } else if (kw == "variant") {
                style.variant = number("0 or 1", 0, 1) != 0;
            } else if (kw == "text") {
                // Everything after the code is kept verbatim except a single leading space: "text
                // EN Hello  world" keeps both inner spaces.
                std::string code = word("a language code"), rest;
                std::getline(ls, rest);
                if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
                d.texts[code].push_back(unescape(rest));
            } else if (kw == "image") {
                std::vector<std::string> parts;
                std::string p;
                while (ls >> p && p != "box") parts.push_back(p);
                // If "box" never appears, p holds the last word read or stays empty; a label with
                // no words is also refused.
                if (p != "box" || parts.empty()) fail("expected SLOT box W H ARGB after \"image\"");
                const int w = number("a width 1-2048", 1, 2048);
                const int h = number("a height 1-2048", 1, 2048);
                const uint32_t argb = hex(word("an ARGB colour in hexadecimal"));
                std::string label;
                for (const std::string& s : parts) label += (label.empty() ? "" : " ") + s;
                d.images[label] = showcaseBox(w, h, argb);
            } else if (kw == "font") {
                fontSource = word("a font description file or demo");
                // A "font" line cancels any earlier font-raster line; a later font-raster line
                // takes over again.
                rasterFile.clear();
            } else if (kw == "font-raster") {
                rasterFile = word("a TrueType or OpenType font file");
                rasterPixels = number("a pixel size 4-200", 4, 200);
            } else if (kw == "font-cell") {
                // A cell height of 0 means the font's own ascent plus descent.
                style.cellHeight = number("a cell height", 0, 255);
            } else if (kw == "font-colour") {
                style.colour = hex(word("an ARGB colour in hexadecimal"));
            } else if (kw == "font-halo") {
                style.halo = hex(word("an ARGB colour in hexadecimal"));
            } else if (kw == "font-drop") {
                style.drop = number("a number of rows 0-200", 0, 200);
            } else {
                fail("unknown keyword \"" + kw + "\"");
            }
        } catch (const KitError& e) {
            throw KitError("showcase description line " + std::to_string(lineNo) + ": " + e.what());
        }
    }
    // A raster request wins over any font description. Any pixel at least half covered becomes
    // ink, and only the characters showcaseCharacters lists are rasterised.
    if (!rasterFile.empty()) {
        // A smoothed font made sharp: ink where a pixel is at least half covered.
        RasterFontRequest wanted;
        wanted.file = rasterFile;
        wanted.pixelSize = rasterPixels;
        wanted.chars = showcaseCharacters();
        style.inkFrom = kRasterShades / 2;
        d.font = showcaseFontFrom(rasterFont(wanted), style);
        return d;
    }
    // "demo" selects the built-in kDemoFont text; any other word is read as a file path.
    const std::string fontText = fontSource == "demo" ? std::string(kDemoFont) : [&] {
        const Bytes b = readFile(fontSource);
        return std::string(b.begin(), b.end());
    }();
    d.font = showcaseFontFrom(parseFontDescription(fontText), style);
    return d;
}

namespace {

struct Strict {
    ByteReader r;
    explicit Strict(ByteSpan s) : r(s) {}
    // A block is a u16 little-endian length followed by that many bytes.
    ByteSpan block() { return r.take(r.le16()); }
    std::string text() {
        ByteSpan b = block();
        return std::string(b.begin(), b.end());
    }
    std::vector<std::string> list() {
        std::vector<std::string> v(r.le16());
        for (auto& s : v) s = text();
        return v;
    }
};

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}

}  // namespace

// Offsets are read as signed so that a value with the top bit set shows up as negative in the
// check below.
std::string inspectShowcase(ByteSpan pack) {
    ByteReader r(pack);
    const uint16_t n = r.le16();
    std::vector<int32_t> off(n);
    for (auto& o : off) o = r.les32();
    // Entry offsets are relative to the end of the table: 2 bytes of count plus 4 bytes per
    // offset.
    const size_t base = 2 + 4 * size_t(n);
    std::ostringstream out;
    out << "showcase pack: " << n << " offsets, " << (n ? n - 1 : 0) << " entries\n";
    std::vector<ByteSpan> entries;
    for (size_t i = 0; i + 1 < off.size(); ++i) {
        // A pair is refused when it starts below 0, runs backwards, or ends past the pack; a count
        // of 0 or 1 gives no entries.
        if (off[i] < 0 || off[i + 1] < off[i] || base + size_t(off[i + 1]) > pack.size())
            throw KitError("showcase: entry " + std::to_string(i) + " has bad offsets");
        entries.push_back(pack.subspan(base + size_t(off[i]), size_t(off[i + 1] - off[i])));
        out << "  entry " << i << ": " << entries.back().size() << " bytes\n";
    }
    if (entries.empty()) return out.str();
    Strict c(entries[0]);
    // Skips the leading u16 and the "catalogue" word.
    c.r.le16();
    c.text();
    const auto langs = c.list();
    const auto cat = c.list();
    out << "languages: " << joined(langs) << "\ncatalogue: " << joined(cat) << "\n";
    // Three sub-lists are read, matching the parser's range of 0-2.
    for (int l = 0; l < 3; ++l) out << "sub-list " << l << ": " << joined(c.list()) << "\n";
    const uint16_t option = c.r.le16();
    const std::string layout = c.text();
    out << "option: " << option << "\nlayout: " << layout << "\n";
    if (entries.size() > 1) {
        Strict t(entries[1]);
        for (const std::string& code : langs) {
            // Each language's outer block holds the text bytes, the zero u16 and the count; the
            // starts that follow are not read.
            Strict b(t.block());
            const ByteSpan utf8 = b.block();
            b.r.le16();
            const uint16_t count = b.r.le16();
            out << "texts " << code << ": " << count << " in " << utf8.size() << " bytes\n";
        }
    }
    if (entries.size() > 2) {
        Strict f(entries[2]);
        const ByteSpan strip = f.block();
        // This is the table length in bytes followed by the highest code, as encodeShowcaseFont
        // writes them.
        const uint16_t length = f.r.le16(), highest = f.r.le16();
        out << "font: strip " << strip.size() << " bytes, table " << length << " bytes, highest code " << highest << "\n";
    }
    return out.str();
}

namespace {

// Writes that would fall outside b are skipped, so a variant built on a short entry keeps its
// size.
void setLe16(Bytes& b, size_t at, uint32_t v) {
    if (at + 2 > b.size()) return;
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void setLe32(Bytes& b, size_t at, uint32_t v) {
    if (at + 4 > b.size()) return;
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
// Returns the first position at or after 4 where the 4-byte chunk type appears, or 0 if none; the
// search starts at 4, so 0 is never a real hit and p-4 is always in range.
size_t findChunk(const Bytes& png, const char* type) {
    for (size_t i = 4; i + 4 <= png.size(); ++i)
        if (std::equal(type, type + 4, png.begin() + long(i))) return i;
    return 0;
}

}  // namespace

std::vector<DamagedFile> damageShowcase(const ShowcaseDescription& d) {
    const std::vector<Bytes> entries = showcaseEntries(d);
    const Bytes valid = packShowcase(entries);
    std::vector<DamagedFile> out;
    auto add = [&](std::string name, Bytes b) { out.push_back({std::move(name), std::move(b)}); };
    auto withEntry = [&](size_t i, const Bytes& e) {
        std::vector<Bytes> copy = entries;
        copy[i] = e;
        return packShowcase(copy);
    };
    // This is the size of the pack's header: the count plus one 4-byte offset per entry and one
    // more.
    const size_t table = 2 + 4 * (entries.size() + 1);

    // Header.
    add("count-0", Bytes{0, 0});
    add("count-1", Bytes{1, 0, 0, 0, 0, 0});
    {
        Bytes b = valid;
        // 0xFFFF announces an offset table far longer than the pack.
        setLe16(b, 0, 0xFFFF);
        add("table-longer-than-pack", b);
    }
    // Cut points lie inside the header, at its end and just past it, midway, and one byte short;
    // any point not below the full size is left out.
    for (size_t cut : {size_t(1), size_t(5), table - 1, table, table + 3, valid.size() / 2, valid.size() - 1})
        if (cut < valid.size()) add("truncated-at-" + std::to_string(cut), Bytes(valid.begin(), valid.begin() + long(cut)));
    for (size_t i : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(8)}) {
        Bytes b = valid;
        // 0xFFFFFFF0 reads as negative as a signed offset. The two lines below set the next offset
        // to 0, or to far past the pack's end.
        setLe32(b, 2 + 4 * i, 0xFFFFFFF0u);
        add("offset-" + std::to_string(i) + "-negative", b);
        b = valid;
        setLe32(b, 2 + 4 * (i + 1), 0);
        add("offset-" + std::to_string(i + 1) + "-decreasing", b);
        b = valid;
        setLe32(b, 2 + 4 * (i + 1), 0x7FFFFFF0u);
        add("offset-" + std::to_string(i + 1) + "-beyond-pack", b);
    }
    {
        Bytes b = valid;
        // Offset 1 set to 0 gives entry 0 no bytes, and entry 1 then starts at its data.
        setLe32(b, 2 + 4, 0);
        add("entry-0-empty", b);
    }
    // Catalogue.
    for (size_t cut : {size_t(1), size_t(3), entries[0].size() / 2, entries[0].size() - 1})
        add("catalogue-cut-" + std::to_string(cut), withEntry(0, Bytes(entries[0].begin(), entries[0].begin() + long(cut))));
    {
        Bytes e = entries[0];
        // The position is the leading u16, the u16 length of "catalogue", then its 9 bytes.
        const size_t at = 2 + 2 + 9;  // u16, "catalogue", then the language count
        setLe16(e, at, 0xFFFF);
        add("catalogue-language-count-huge", withEntry(0, e));
    }
    // Texts.
    for (size_t cut : {size_t(1), entries[1].size() / 2, entries[1].size() - 1})
        add("texts-cut-" + std::to_string(cut), withEntry(1, Bytes(entries[1].begin(), entries[1].begin() + long(cut))));
    if (!d.languages.empty()) {
        // Only the first language's texts are replaced; the others keep their real texts.
        auto textsWith = [&](const std::vector<std::string>& first) {
            ByteWriter w;
            for (size_t l = 0; l < d.languages.size(); ++l) {
                auto it = d.texts.find(d.languages[l]);
                const auto& texts = l == 0 ? first : (it == d.texts.end() ? std::vector<std::string>{} : it->second);
                block(w, showcaseTextBlock(texts));
            }
            return w.take();
        };
        // Each bad sequence sits in the middle text, between two valid ones: a byte that is never
        // a UTF-8 lead, a two-byte lead with no continuation, a lead at the end of the text, and a
        // three-byte lead with only one continuation.
        add("utf8-bad-lead", withEntry(1, textsWith({"OK", "A\xFF" "B", "LATER"})));
        add("utf8-bad-follow", withEntry(1, textsWith({"OK", "A\xC3" "B", "LATER"})));
        add("utf8-cut-at-end", withEntry(1, textsWith({"OK", "AB\xC3", "LATER"})));
        add("utf8-three-cut", withEntry(1, textsWith({"OK", "A\xE2\x80", "LATER"})));
        {
            ByteWriter w;
            // Entry 1 becomes a single language block, whatever the number of languages.
            block(w, showcaseTextBlock({"A", "B"}));
            add("fewer-language-blocks", withEntry(1, w.take()));
        }
        {
            Bytes blockBytes = showcaseTextBlock({"AB", "CD", "EF"});
            // The position is the block's length, "ABCDEF", the zero u16 and the count, which
            // places it at the start of "CD". "beyond" puts that start past the 6 bytes; "back"
            // sets the start of "EF" to 1, below the start of "CD" at 2.
            const size_t startsAt = 2 + 6 + 2 + 2;
            Bytes beyond = blockBytes;
            setLe16(beyond, startsAt, 0x7FFF);
            Bytes back = blockBytes;
            setLe16(back, startsAt + 2, 1);
            for (auto& [name, bb] : {std::pair<std::string, Bytes>{"text-start-beyond", beyond}, {"text-start-backwards", back}}) {
                ByteWriter w;
                for (size_t l = 0; l < d.languages.size(); ++l) block(w, bb);
                add(name, withEntry(1, w.take()));
            }
        }
    }
    // Font.
    {
        ShowcaseFont f = d.font;
        // highest is lowered to 10 while the glyph codes stay as they are.
        f.highest = 10;
        add("glyph-codes-above-highest", withEntry(2, encodeShowcaseFont(f)));
        f = d.font;
        // Each glyph box is widened to 250 pixels.
        for (auto& g : f.glyphs) g.width = 250;
        add("glyph-boxes-leave-strip", withEntry(2, encodeShowcaseFont(f)));
        Bytes e = encodeShowcaseFont(d.font);
        // The last 3 bytes of the font entry are cut, ending it partway through the final glyph
        // record.
        add("glyph-table-cut", withEntry(2, Bytes(e.begin(), e.end() - 3)));
        Bytes longer = e;
        // The table length u16 sits just after the strip's block: 2 bytes of length plus the
        // strip.
        setLe16(longer, 2 + d.font.strip.size(), 0xFFF0);
        add("glyph-table-length-huge", withEntry(2, longer));
        Bytes strip = d.font.strip;
        if (size_t p = findChunk(strip, "PLTE")) {
            Bytes noPlte = strip;
            // Renaming the chunk type leaves a strip with no PLTE chunk.
            std::copy(std::begin("XXXX"), std::begin("XXXX") + 4, noPlte.begin() + long(p));
            f = d.font;
            f.strip = noPlte;
            add("strip-without-plte", withEntry(2, encodeShowcaseFont(f)));
            Bytes longPlte = strip;
            // p-4 is the most significant byte of the chunk's big-endian length, so 0x7F makes the
            // palette claim far more bytes than the file holds.
            longPlte[p - 4] = 0x7F;
            f.strip = longPlte;
            add("strip-plte-past-end", withEntry(2, encodeShowcaseFont(f)));
        }
        f = d.font;
        // This is a 2x2 strip whose palette has a single colour.
        f.strip = encodePngIndexed(2, 2, {0, 0, 0, 0}, {0x00000000u});
        add("strip-short-plte", withEntry(2, encodeShowcaseFont(f)));
    }
    // Images.
    for (size_t i = 3; i < entries.size(); ++i) {
        // Each image entry is cut by 7 bytes, and in another copy the first block's length is set
        // to 0xFFFF.
        if (entries[i].size() < 4) continue;
        add("images-" + std::to_string(i) + "-cut", withEntry(i, Bytes(entries[i].begin(), entries[i].end() - 7)));
        Bytes e = entries[i];
        setLe16(e, 0, 0xFFFF);
        add("images-" + std::to_string(i) + "-block-huge", withEntry(i, e));
    }
    // A few seeded byte flips.
    uint64_t seed = 0x73686f77ull;
    for (int n = 0; n < 6; ++n) {
        Bytes b = valid;
        for (int k = 0; k < 2; ++k) {
            // This is a 64-bit linear congruential step from a fixed seed, so every run produces
            // the same flips. Each variant flips two bits: the byte comes from the high bits and
            // the bit number from bits 20-22.
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            b[size_t(seed >> 33) % b.size()] ^= uint8_t(1u << ((seed >> 20) & 7));
        }
        add("flip-" + std::to_string(n), b);
    }
    return out;
}

ShowcaseDescription demoShowcase() {
    // The game's own face at its size, 18 pixels: dark ink ringed in white,
    // which reads on the white page, on the red action button and on the
    // title's yellow-to-orange box alike, dropped half a line so that a
    // text centred on a box stands in its middle.
    static const std::string kDemo = std::string(R"(showcase
language EN
language DE
catalogue GARDEN
catalogue RIVER
catalogue SKY
sublist 0 NEWS
sublist 0 TIPS
sublist 1 CLUB
sublist 1 SHOP
sublist 1 HELP
option 0
layout PLAIN
font-colour FF202020
font-halo FFFFFFFF
font-drop 11
)") + "font-raster " + kDemoFontFile + " " + std::to_string(kDemoFontPixels) + "\n";
    // Parsing rasterises kDemoFontFile at kDemoFontPixels, so that font file must be readable
    // here.
    ShowcaseDescription d = parseShowcaseDescription(kDemo);
    // These are 26 texts per language; DE has the same number, in the same order.
    const std::vector<std::string> en = {
        "OK", "BACK", "MORE", "GET IT", "LOADING",
        "Garden Run", "Hop over the hedges and find every seed.",
        "River Race", "Paddle down the rapids, dodge the rocks!",
        "Sky Tower", "Climb the tower before the storm.",
        "More games", "Every game we make, in one place.",
        "News", "", "Club", "",
        "All about us", "Visit our site.", "", "",
        "Daily news", "Tips and tricks", "Join the club", "Our shop", "Help pages",
    };
    // UTF-8 bytes are written as hex escapes, and the literal is split after each so the next
    // letter is not read as another hex digit.
    const std::vector<std::string> de = {
        "OK", "ZUR\xC3\x9C" "CK", "MEHR", "HOLEN", "LADEN",
        "Gartenlauf", "Spring \xC3\xBC" "ber die Hecken.",
        "Flussrennen", "Paddle durch die Stromschnellen!",
        "Himmelsturm", "Klettere vor dem Sturm.",
        "Mehr Spiele", "Alle unsere Spiele.",
        "Neues", "", "Klub", "",
        "\xC3\x9C" "ber uns", "Besuche uns.", "", "",
        "Neuigkeiten", "Tipps", "Klub", "Laden", "Hilfe",
    };
    d.texts["EN"] = en;
    d.texts["DE"] = de;
    // These are the colour and size of common images 0 to 13, matched by index with kSizes.
    static const uint32_t kColours[14] = {0xFF808080, 0xFF808080, 0xFF808080, 0xFF808080, 0xFF00B4EF, 0xFF4060A0,
                                          0xFF00B4EF, 0xFF4060A0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF808080, 0xFFE0E0E0,
                                          0xFF3050A0, 0xFF5800F2};
    static const int kSizes[14][2] = {{8, 8}, {8, 8}, {8, 8}, {8, 8}, {24, 48}, {24, 48}, {24, 48},
                                      {24, 48}, {16, 16}, {16, 16}, {8, 8}, {40, 40}, {72, 40}, {72, 40}};
    for (int i = 0; i < 14; ++i) d.images["common " + std::to_string(i)] = showcaseBox(kSizes[i][0], kSizes[i][1], kColours[i]);
    const uint32_t pages[3] = {0xFF40A040, 0xFF4080D0, 0xFFA0A0F0};
    for (int i = 0; i < 3; ++i) d.images["page " + std::to_string(i)] = showcaseBox(200, 120, pages[i]);
    d.images["more"] = showcaseBox(200, 120, 0xFFD08040);
    d.images["language EN"] = showcaseBox(30, 20, 0xFF2040A0);
    d.images["language DE"] = showcaseBox(30, 20, 0xFFE0C000);
    // Two rows for sub-list 0 and three for sub-list 1, matching the sublist lines above.
    for (int r = 0; r < 2; ++r) d.images["row 0 " + std::to_string(r)] = showcaseBox(40, 40, 0xFF60C060);
    for (int r = 0; r < 3; ++r) d.images["row 1 " + std::to_string(r)] = showcaseBox(40, 40, 0xFFC06060);
    d.images["slot3"] = showcaseBox(200, 120, 0xFF8040D0);
    // "extra" is added even though optional; with option 0 there is no slot4, so the pack has nine
    // entries.
    d.images["extra"] = showcaseBox(30, 20, 0xFF000000);
    return d;
}

}  // namespace kit
