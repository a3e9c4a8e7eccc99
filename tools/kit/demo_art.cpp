// The demo's painted art (demo_art.h): a backdrop that covers the whole view
// and the map tiles, drawn from filled primitives (rectangles, triangles,
// pie arcs), so no pixel leaves its frame's box.
#include "tools/kit/demo_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "tools/kit/demo.h"
#include "tools/kit/describe.h"
#include "tools/kit/font.h"
#include "tools/kit/hero_sprite.h"

namespace kit {

namespace {

// A frame under construction: modules are shared in the model, so each
// shape adds its module and places it.
struct Painter {
    SpriteModel& model;
    SpriteFrame frame;

    void put(const SpriteModule& m, int x, int y) {
        auto it = std::find(model.modules.begin(), model.modules.end(), m);
        const int index = static_cast<int>(it - model.modules.begin());
        if (it == model.modules.end()) model.modules.push_back(m);
        frame.modules.push_back(FrameModule{index, x, y, 0, 0});
    }
    // A filled box of any size, split into modules of at most 200 x 200.
    void box(uint32_t argb, int x, int y, int w, int h) {
        for (int oy = 0; oy < h; oy += 200)
            for (int ox = 0; ox < w; ox += 200)
                put(SpriteModule::fillRect(argb, std::min(200, w - ox), std::min(200, h - oy)), x + ox, y + oy);
    }
    void triangle(uint32_t argb, int x, int y, int x1, int y1, int x2, int y2) {
        put(SpriteModule::fillTriangle(argb, x1, y1, x2, y2), x, y);
    }
    void disc(uint32_t argb, int x, int y, int w, int h) { put(SpriteModule::fillArc(argb, w, h, 0, 360), x, y); }
    void done() { model.frames.push_back(std::move(frame)); frame = {}; }
    // Blocky capitals: the small demo font's 3 x 5 glyphs, each pixel a
    // cell x cell square, centred on x with its top at y. Answers the width.
    int lettering(const std::string& text, int x, int y, int cell, uint32_t argb, bool measureOnly = false) {
        static const FontDescription small = parseFontDescription(kDemoFont);
        auto glyphOf = [&](char c) -> const FontGlyph* {
            for (const FontGlyph& g : small.glyphs)
                if (g.ch == static_cast<char16_t>(c)) return &g;
            return nullptr;
        };
        int width = 0;
        for (char c : text) width += (c == ' ' ? small.spaceAdvance : glyphOf(c) ? glyphOf(c)->advance : 0) * cell;
        width -= cell;  // no gap after the last letter
        if (measureOnly) return width;
        int pen = x - width / 2;
        for (char c : text) {
            const FontGlyph* g = c == ' ' ? nullptr : glyphOf(c);
            if (!g) {
                pen += small.spaceAdvance * cell;
                continue;
            }
            // One box per run of set pixels in a glyph row.
            for (int gy = 0; gy < g->height; ++gy)
                for (int gx = 0; gx < g->width;) {
                    if (!g->pixels[size_t(gy * g->width + gx)]) {
                        ++gx;
                        continue;
                    }
                    int run = 1;
                    while (gx + run < g->width && g->pixels[size_t(gy * g->width + gx + run)]) ++run;
                    box(argb, pen + (g->xOffset + gx) * cell, y + (g->yOffset + gy) * cell, run * cell, cell);
                    gx += run;
                }
            pen += g->advance * cell;
        }
        return width;
    }
};

SpriteImages noImages() {
    SpriteImages img;
    img.colorCount = 2;
    img.palettes = {{0x00000000, 0xFFFFFFFF}};
    return img;
}

}  // namespace

SpriteModel demoBackdropSprite() {
    SpriteModel m;
    m.images = noImages();
    Painter p{m, {}};
    const int left = -kViewWidth / 2, top = -kViewHeight / 2;
    // Frame 0: dusk sky in bands, a moon, rolling hills and a thorn hedge.
    static const uint32_t kBands[] = {0xFF101830, 0xFF142038, 0xFF182840, 0xFF1C3048, 0xFF203850, 0xFF284058,
                                      0xFF304860, 0xFF385068, 0xFF405870, 0xFF486078, 0xFF506880, 0xFF587088};
    for (int b = 0; b < 12; ++b) p.box(kBands[b], left, top + b * 40, kViewWidth, 40);
    p.disc(0xFFF0E8C0, left + 600, top + 50, 60, 60);
    for (int h = 0; h < 5; ++h) p.disc(0xFF203828, left - 60 + h * 190, top + 300, 240, 200);
    p.box(0xFF203828, left, top + 400, kViewWidth, 80);
    for (int t = 0; t < 20; ++t) p.triangle(0xFF102014, left + t * 40, top + 480, 20, -50 - (t % 3) * 10, 40, 0);
    p.done();
    // Frame 1: the title's banner, a framed plate with bramble corners.
    p.box(0xC0302018, left + 120, top + 120, 560, 160);
    p.box(0xFFC09040, left + 120, top + 120, 560, 6);
    p.box(0xFFC09040, left + 120, top + 274, 560, 6);
    p.box(0xFFC09040, left + 120, top + 120, 6, 160);
    p.box(0xFFC09040, left + 674, top + 120, 6, 160);
    for (int c = 0; c < 4; ++c) {
        const int cx = left + (c % 2 ? 650 : 110), cy = top + (c / 2 ? 250 : 110);
        p.disc(0xFF60A040, cx, cy, 40, 40);
        p.disc(0xFFD03050, cx + 14, cy + 14, 12, 12);
    }
    // Thorn bands along the plate's top and bottom, the game's name between.
    for (int t = 0; t < 13; ++t) {
        p.triangle(0xFF60A040, left + 160 + t * 40, top + 148, 20, -16, 40, 0);
        p.triangle(0xFF60A040, left + 160 + t * 40, top + 252, 20, 16, 40, 0);
    }
    // The name's letters are frames 2 (shadow) and 3, nested in frame 1.
    p.frame.modules.push_back(FrameModule{2, 0, 0, 0, kFModuleNestedFrame});
    p.frame.modules.push_back(FrameModule{3, 0, 0, 0, kFModuleNestedFrame});
    p.done();
    p.lettering("BRAMBLE HOLLOW", 4, -76, 8, 0xFF402010);
    p.lettering("SAGA", 2, -28, 5, 0xFF402010);
    p.done();
    p.lettering("BRAMBLE HOLLOW", 0, -80, 8, 0xFFF0C050);
    p.lettering("SAGA", 0, -30, 5, 0xFFD03050);
    p.done();
    return m;
}

namespace {

// A sprite of one frame painted by paint, and one animation showing it.
SpriteModel oneFrameSprite(const std::function<void(Painter&)>& paint) {
    SpriteModel m;
    m.images = noImages();
    Painter p{m, {}};
    paint(p);
    p.done();
    SpriteAnim a;
    a.frames.push_back(AnimFrame{0, 4, 0, 0, 0});
    m.anims.push_back(a);
    return m;
}

// The movers' animations: each shows frame 0, and the odd ones frame 1
// after it (a two-frame turn).
void addMoverAnims(SpriteModel& m) {
    for (int a = 0; a < kDemoMoverAnims; ++a) {
        SpriteAnim anim;
        anim.frames = {AnimFrame{0, 2, 0, 0, 0}};
        if (a % 2) anim.frames.push_back(AnimFrame{1, 2, 0, 0, 0});
        m.anims.push_back(anim);
    }
}

}  // namespace

SpriteModel demoEndingSprite() {
    SpriteModel m;
    m.images = noImages();
    Painter p{m, {}};
    // Frame 0 from its top-left corner over the whole view: the hollow at
    // dawn, the sky dark where the text runs and brightening toward a low
    // sun, the hills quiet and the hedge parted in the middle.
    static const uint32_t kBands[] = {0xFF0C1228, 0xFF101630, 0xFF141A36, 0xFF181E3C, 0xFF1C2242, 0xFF222848,
                                      0xFF2A2C4C, 0xFF34304E, 0xFF40364E, 0xFF4C3C4C, 0xFF5A4248, 0xFF684844};
    for (int b = 0; b < 12; ++b) p.box(kBands[b], 0, b * 40, kViewWidth, 40);
    p.disc(0xFFF0B060, 620, 330, 120, 120);
    for (int h = 0; h < 5; ++h) p.disc(0xFF1C3024, -60 + h * 190, 380, 240, 160);
    p.box(0xFF1C3024, 0, 440, kViewWidth, 40);
    for (int t = 0; t < 20; ++t)
        if (t < 8 || t > 11) p.triangle(0xFF0E1A12, t * 40, 480, 20, -40 - (t % 3) * 10, 40, 0);
    p.done();
    return m;
}

SpriteModel demoLogoSprite() {
    // The maker's mark on the white logo screen: a green seal with a leaf
    // and a berry, the maker's name under it.
    return oneFrameSprite([](Painter& p) {
        p.disc(0xFF2C5020, -70, -150, 140, 140);
        p.disc(0xFF60A040, -62, -142, 124, 124);
        p.put(SpriteModule::fillArc(0xFFF0F0E0, 80, 50, 0, 180), -40, -100);
        p.put(SpriteModule::fillArc(0xFFF0F0E0, 80, 50, 180, 180), -40, -100);
        p.box(0xFF2C5020, -40, -76, 80, 3);
        p.disc(0xFFD03050, 18, -60, 22, 22);
        p.lettering("TINDRELL", 0, 20, 9, 0xFF2C5020);
        p.lettering("GAMES", 0, 80, 5, 0xFF608060);
    });
}

SpriteModel demoGameLogoSprite() {
    // The game's mark on black: a thorn arch over the name, in orange
    // letters: no yellow before the first menu, whose cursor row is the
    // first yellow the player sees.
    return oneFrameSprite([](Painter& p) {
        for (int t = 0; t < 9; ++t) p.triangle(0xFF60A040, -180 + t * 40, -60, 20, -30 - (t % 2) * 14, 40, 0);
        p.box(0xFF2C5020, -180, -60, 360, 8);
        p.disc(0xFFD03050, -196, -76, 24, 24);
        p.disc(0xFFD03050, 172, -76, 24, 24);
        p.lettering("BRAMBLE", 0, -36, 8, 0xFFF0A060);
        p.lettering("HOLLOW", 0, 14, 8, 0xFFF0A060);
    });
}

SpriteModel demoTileSprite() {
    SpriteModel m;
    m.images = noImages();
    Painter p{m, {}};
    const int s = kTileSize;
    // 0 sky: a soft dark blue with a faint star.
    p.box(0xFF1C3048, 0, 0, s, s);
    p.box(0xFF506880, 26, 8, 2, 2);
    p.done();
    // 1 ground: grass on earth with pebbles.
    p.box(0xFF704828, 0, 0, s, s);
    p.box(0xFF50A030, 0, 0, s, 8);
    p.box(0xFF387020, 0, 8, s, 3);
    p.box(0xFF906040, 6, 18, 5, 4);
    p.box(0xFF906040, 22, 27, 6, 4);
    p.box(0xFF583818, 0, s - 2, s, 2);
    p.done();
    // 2 ledge: a plank with supports, open below.
    p.box(0xFFB08040, 0, 0, s, 10);
    p.box(0xFF805828, 0, 8, s, 2);
    p.box(0xFF805828, 4, 10, 4, 14);
    p.box(0xFF805828, 28, 10, 4, 14);
    p.done();
    // 3 conveyor: a grey belt on dark rollers.
    p.box(0xFF303030, 0, 0, s, s);
    p.box(0xFF909090, 0, 0, s, 8);
    for (int k = 0; k < 3; ++k) p.box(0xFFE0C020, 2 + k * 12, 2, 6, 4);
    p.disc(0xFF606060, 2, 12, 14, 14);
    p.disc(0xFF606060, 20, 12, 14, 14);
    p.box(0xFF909090, 0, s - 6, s, 6);
    p.done();
    // 4 wall: stone blocks with mortar.
    p.box(0xFF606870, 0, 0, s, s);
    p.box(0xFF404850, 0, 17, s, 2);
    p.box(0xFF404850, 17, 0, 2, 17);
    p.box(0xFF404850, 8, 19, 2, 17);
    p.box(0xFF404850, 27, 19, 2, 17);
    p.box(0xFF788088, 1, 1, 15, 2);
    p.done();
    // 5 slope: earth rising to the right with a grass edge.
    p.triangle(0xFF704828, 0, s, s, -s, s, 0);
    p.triangle(0xFF50A030, 0, s, s, -s, s, -s + 6);
    p.done();
    // 6-9 far hills: a dusk sky with hill shapes in four cuts.
    for (int v = 0; v < 4; ++v) {
        p.box(0xFF182840, 0, 0, s, s);
        const int top = 10 + v * 5;
        p.box(0xFF20382C, 0, top, s, s - top);
        p.triangle(0xFF20382C, 0, top, s / 2, -(6 + v * 2), s, 0);
        p.done();
    }
    // 10-15 bramble clumps of the middle layer: open cells with a thorn bush
    // whose size and berry change with the variant.
    for (int v = 0; v < 6; ++v) {
        const int r = 16 + v * 3;
        const int x = (s - r) / 2, y = s - r;
        p.disc(0xFF2C5020, x, y, r, r);
        p.triangle(0xFF3C6828, x, y + r / 2, r / 2, -r / 2, r, 0);
        p.disc(0xFFC03050, x + r / 2 - 2, y + r / 2, 4, 4);
        p.done();
    }
    // 16 spikes.
    p.box(0xFF404040, 0, s - 6, s, 6);
    for (int k = 0; k < 4; ++k) p.triangle(0xFFD0D0D0, k * 9, s - 6, 4, -22, 9, 0);
    p.done();
    // 17 water: deep blue with a lighter glint.
    p.box(0xFF205090, 0, 0, s, s);
    p.box(0xFF4078C0, 4, 6, 12, 2);
    p.box(0xFF4078C0, 20, 22, 10, 2);
    p.done();
    // 18 mire: dark mud with bubbles.
    p.box(0xFF403820, 0, 0, s, s);
    p.disc(0xFF605030, 6, 8, 6, 6);
    p.disc(0xFF605030, 22, 20, 8, 8);
    p.done();
    // 19 ladder: two rails and three rungs, open between them.
    p.box(0xFF906030, 4, 0, 4, s);
    p.box(0xFF906030, 28, 0, 4, s);
    for (int k = 0; k < 3; ++k) p.box(0xFFB08040, 8, 4 + k * 12, 20, 3);
    p.done();
    // 20 ice: the ledge's slab frozen over, pale blue with glints and
    // icicles hanging under it, open below like the ledge.
    p.box(0xFFA8D8F0, 0, 0, s, 10);
    p.box(0xFFE8F8FF, 0, 0, s, 3);
    p.box(0xFF6098C0, 0, 8, s, 2);
    p.box(0xFFFFFFFF, 5, 4, 6, 2);
    p.box(0xFFFFFFFF, 22, 5, 4, 2);
    for (int k = 0; k < 3; ++k) p.triangle(0xFFC0E8FF, 3 + k * 12, 10, 8, 0, 4, 9 + (k % 2) * 5);
    p.done();
    // 21 tangle: thick bramble stems knotted over the ground, crossing and
    // looping up to 30 px, with white thorns and red berries; open above.
    // Drawn in front of the actors, it binds the legs of what stands in it
    // to the knees.
    {
        // A stem of thickness t from (x0, y0) to (x1, y1), as two triangles.
        auto stem = [&p](uint32_t c, int x0, int y0, int x1, int y1, int t) {
            p.triangle(c, x0, y0, x1 - x0, y1 - y0, 0, -t);
            p.triangle(c, x1, y1, 0, -t, x0 - x1, y0 - y1 - t);
        };
        const uint32_t dark = 0xFF24441A, mid = 0xFF3C6828, light = 0xFF5A8A34;
        p.box(dark, 0, s - 8, s, 8);
        stem(dark, 0, s - 2, s, s - 24, 5);
        stem(dark, 0, s - 24, s, s - 2, 5);
        stem(mid, 0, s - 14, s / 2, s - 30, 4);
        stem(mid, s / 2, s - 30, s, s - 14, 4);
        stem(light, 0, s - 6, s / 2, s - 18, 3);
        stem(light, s / 2, s - 18, s, s - 6, 3);
        for (const auto& [x, y] : std::initializer_list<std::pair<int, int>>{{4, s - 10}, {12, s - 27}, {22, s - 24}, {30, s - 12}, {17, s - 15}})
            p.triangle(0xFFF0E8C8, x, y, 4, 0, 2, -5);
        p.disc(0xFFC03050, 7, s - 20, 5, 5);
        p.disc(0xFFC03050, 26, s - 28, 5, 5);
        p.disc(0xFFC03050, 20, s - 9, 4, 4);
        p.done();
    }
    // 22 ring sign: a board on a post, standing on the ground; on the board
    // the ring that holds the hero (green over red, as it is drawn round
    // him) and beside it the key that lets him go, the digit 0.
    p.box(0xFF604020, 16, 24, 4, 12);
    p.box(0xFF604020, 0, 0, s, 25);
    p.box(0xFFE0C080, 1, 1, s - 2, 23);
    p.put(SpriteModule::fillArc(0xFF30C040, 16, 16, 0, 180), 3, 4);
    p.put(SpriteModule::fillArc(0xFFD03030, 16, 16, 180, 180), 3, 4);
    p.disc(0xFFE0C080, 6, 7, 10, 10);
    p.lettering("0", 27, 5, 3, 0xFF302010);
    p.done();
    // 23, 24 finish line: a band of black and white squares 9 px across on
    // a grey post at its left, open to its right; a column of them stands
    // across the way from the floor up, the top one with the post's
    // yellow pennant waving out over the band.
    for (int top = 0; top < 2; ++top) {
        constexpr int kSquare = 9;
        p.box(0xFF606870, 0, 0, 4, s);
        for (int row = 0; row * kSquare < s; ++row)
            for (int col = 0; col < 3; ++col)
                p.box((row + col) % 2 ? 0xFF101010 : 0xFFF8F8F8, 4 + col * kSquare, row * kSquare, kSquare, kSquare);
        if (top) p.triangle(0xFFF0D020, 4, 0, 0, 12, 26, 6);
        p.done();
    }
    // 25 board: a plank's top, 5 px thick, with no supports under it.
    p.box(0xFFB08040, 0, 0, s, 4);
    p.box(0xFF805828, 0, 4, s, 1);
    p.done();
    // 26 perch: over the sky, a gnarled bough across the cell, its top
    // kPerchTopInCell px down, with a knot, two twigs and a few leaves;
    // the arena boss alights on it before each dive.
    p.box(0xFF1C3048, 0, 0, s, s);
    p.box(0xFF5A3A1C, 0, kPerchTopInCell, s, 6);
    p.box(0xFF7A5228, 0, kPerchTopInCell, s, 2);
    p.box(0xFF3C2410, 0, kPerchTopInCell + 5, s, 1);
    p.disc(0xFF3C2410, 15, kPerchTopInCell + 1, 4, 4);
    p.triangle(0xFF5A3A1C, 4, kPerchTopInCell + 6, 6, 0, 10, 8);
    p.triangle(0xFF5A3A1C, 26, kPerchTopInCell + 6, 5, 0, 1, 10);
    p.disc(0xFF3C7A2C, 12, kPerchTopInCell + 11, 6, 5);
    p.disc(0xFF3C7A2C, 25, kPerchTopInCell + 14, 6, 5);
    p.disc(0xFF5AA03C, 29, kPerchTopInCell - 4, 5, 4);
    p.done();
    // 27, 28 half slopes: the ground falls 18 px over the cell, going down
    // to the right, from its top (27) or its middle (28); earth under the
    // line, a grass edge along it.
    for (int from = 0; from <= s / 2; from += s / 2) {
        const int to = from + s / 2;
        p.triangle(0xFF704828, 0, from, s, to - from, 0, s - from);
        p.triangle(0xFF704828, 0, s, s, to - s, s, 0);
        const int edge = std::min(to + 6, s) - from;  // the grass stays inside the cell
        p.triangle(0xFF50A030, 0, from, s, to - from, s, edge);
        p.triangle(0xFF50A030, 0, from, 0, 6, s, edge);
        p.done();
    }
    // 29 flight sign: the ring sign's board on its post; on the board the
    // gold glider the hero flies on, nose up, over two chevrons pointing
    // on (the view moves on by itself), and beside it the two arrows of
    // the keys that steer it, up and down.
    p.box(0xFF604020, 16, 24, 4, 12);
    p.box(0xFF604020, 0, 0, s, 25);
    p.box(0xFFE0C080, 1, 1, s - 2, 23);
    p.box(0xFFE0C040, 3, 8, 16, 3);
    p.box(0xFFE0C040, 17, 5, 3, 4);
    p.box(0xFF805828, 5, 11, 12, 1);
    for (int x : {5, 11}) p.triangle(0xFF302010, x, 15, 0, 6, 5, 3);
    p.triangle(0xFF302010, 28, 2, -5, 8, 5, 8);
    p.triangle(0xFF302010, 28, 22, -5, -8, 5, -8);
    p.done();
    return m;
}

// Gives every frame of m its drawing's bounds (a triangle's corners
// counted) as its rectangle.
void addDrawingBounds(SpriteModel& m) {
    for (SpriteFrame& f : m.frames) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        auto take = [&](int x, int y) {
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        };
        for (const FrameModule& fm : f.modules) {
            const SpriteModule& mod = m.modules[size_t(fm.index)];
            take(fm.x, fm.y);
            take(fm.x + mod.width, fm.y + mod.height);
            if (mod.marker == kMarkerFillTriangle && mod.params.size() == 4) {
                take(fm.x + mod.params[0], fm.y + mod.params[1]);
                take(fm.x + mod.params[2], fm.y + mod.params[3]);
            }
        }
        f.rects.push_back(FrameRect{x0, y0, x1 - x0, y1 - y0});
    }
}

// A gold coin centred (cx, cy), 26 px across: the counted items' look.
void paintCoin(Painter& p, int cx, int cy) {
    p.disc(0xFFA07010, cx - 13, cy - 13, 26, 26);
    p.disc(0xFFF0C030, cx - 11, cy - 11, 22, 22);
    p.disc(0xFFFFF0A0, cx - 6, cy - 7, 6, 6);
}

// A blue gem 2w px across and as tall, centred (cx, cy): a crown band over a
// pavilion that comes to a point at the bottom, its left facet lit (with
// `glint`, a spark of light on its crown): the special items' look.
void paintGem(Painter& p, int cx, int cy, int w, bool glint) {
    p.box(0xFF3080E0, cx - w, cy - w, 2 * w, w / 2 + 1);
    p.triangle(0xFF2060C0, cx - w, cy - w / 2, 2 * w, 0, w, w + w / 2);
    p.triangle(0xFF80C0FF, cx - w, cy - w / 2, w, 0, w, w + w / 2);
    p.box(0xFFE0F0FF, cx - w + 3, cy - w + 1, w / 2, 2);
    if (glint) {
        p.box(0xFFFFFFFF, cx + w / 3, cy - w - 4, 2, 8);
        p.box(0xFFFFFFFF, cx + w / 3 - 3, cy - w - 1, 8, 2);
    }
}

// A small treasure chest centred (cx, cy), 32 x 26, its lid banded in gold:
// the secrets' look.
void paintSmallChest(Painter& p, int cx, int cy) {
    p.box(0xFF502810, cx - 16, cy - 13, 32, 26);
    p.box(0xFF9A5A28, cx - 14, cy - 3, 28, 14);
    p.box(0xFFB06A30, cx - 14, cy - 11, 28, 6);
    p.box(0xFFE0B040, cx - 16, cy - 5, 32, 3);
    p.box(0xFFE0B040, cx - 3, cy - 7, 6, 8);
    p.box(0xFF302010, cx - 1, cy - 4, 2, 3);
}

SpriteModel demoHudSprite() {
    SpriteModel m;
    m.images = noImages();
    Painter p{m, {}};
    // Frames by number, each taken as it is drawn; the frames no piece
    // names show nothing.
    std::vector<SpriteFrame> f(32);
    for (SpriteFrame& e : f) e.modules.push_back(FrameModule{0, 0, 0, 0, 0});
    m.modules.push_back(SpriteModule::sizeOnly(1, 1));
    auto take = [&](int n) {
        if (n >= static_cast<int>(f.size())) f.resize(size_t(n) + 1);
        f[size_t(n)] = std::move(p.frame);
        p.frame = {};
    };
    // 29 and 31: the health pips, full and half. 30, a pip of health the
    // hero does not have, shows nothing: the bar lays out a pip for every
    // unit of the energy a level starts with, two units filling a pip, so
    // its second row could never fill and would stand there dark.
    for (int k : {0, 2}) {
        p.disc(0xFF402020, -10, -10, 20, 20);
        p.put(SpriteModule::fillArc(0xFFE03040, 16, 16, 90, 180), -8, -8);
        if (k == 0) p.put(SpriteModule::fillArc(0xFFE03040, 16, 16, 270, 180), -8, -8);
        p.disc(0xFFFFC0C0, -5, -6, 4, 4);
        take(29 + k);
    }
    // 18: the collect counter's coin, still, right of the counter's text
    // (painted at (666, 60)); 32-35 the coin turning around its anchor,
    // a little above it: the level intro paints it at (391, 387) beside the
    // count it stands for (drawn from (414, 381)), the panel at (677, 90).
    p.disc(0xFFF0C030, -1, -50, 24, 24);
    p.disc(0xFFFFF0A0, 5, -45, 6, 6);
    take(18);
    for (int k = 0; k < 4; ++k) {
        const int w = k == 0 ? 24 : k == 1 ? 16 : k == 2 ? 6 : 16;
        p.disc(0xFFF0C030, -w / 2, -18, w, 24);
        take(32 + k);
    }
    // 36-41: the hero's face, a variant per hero kind, two frames (a blink).
    static const uint32_t kHair[3] = {0xFF603018, 0xFF202020, 0xFFC0A030};
    for (int kind = 0; kind < 3; ++kind)
        for (int blink = 0; blink < 2; ++blink) {
            p.box(0xFF203040, 6, 4, 56, 56);
            p.box(0xFF3070D0, 8, 44, 52, 16);
            p.disc(0xFFE0B080, 16, 12, 36, 38);
            p.put(SpriteModule::fillArc(kHair[kind], 40, 30, 0, 180), 14, 8);
            p.box(blink ? 0xFF805030 : 0xFF101010, 24, 28, 6, blink ? 2 : 6);
            p.box(blink ? 0xFF805030 : 0xFF101010, 38, 28, 6, blink ? 2 : 6);
            p.box(0xFFA04030, 29, 42, 10, 3);
            take(36 + 2 * kind + blink);
        }
    // 42: nothing (the in-game bar's plate is not drawn by the demo); 43
    // the speech panel's page arrow.
    p.triangle(0xFF8DC63F, -20, -14, 10, 14, 20, 0);
    take(43);
    // 0: the special item (the coin the intro counts), whole around its
    // anchor: the results' third row shows it as its icon.
    paintCoin(p, 0, 0);
    take(0);
    // 51: a clock around its anchor, the results' time row's icon.
    p.disc(0xFF303848, -15, -15, 30, 30);
    p.disc(0xFFF0F0F0, -12, -12, 24, 24);
    p.box(0xFF202020, -1, -10, 3, 11);
    p.box(0xFF202020, -1, -1, 8, 3);
    p.box(0xFFC03028, -2, -17, 4, 3);
    take(51);
    // 52: nothing, the frame of every animation that shows nothing.
    take(52);
    for (SpriteFrame& e : f)
        if (e.modules.empty()) e.modules.push_back(FrameModule{0, 0, 0, 0, 0});
    m.frames = std::move(f);
    auto anim = [](std::initializer_list<std::pair<int, int>> frames) {
        SpriteAnim a;
        for (auto [frame, time] : frames) a.frames.push_back(AnimFrame{frame, time, 0, 0, 0});
        return a;
    };
    m.anims.assign(48, anim({{52, 4}}));
    m.anims[0] = anim({{32, 3}, {33, 3}, {34, 3}, {35, 3}, {32, 3}});
    m.anims[10] = anim({{43, 4}});
    for (int kind = 0; kind < 3; ++kind) m.anims[size_t(45 + kind)] = anim({{36 + 2 * kind, 40}, {37 + 2 * kind, 4}});
    return m;
}

SpriteModel demoButtonSprite() {
    SpriteModel m;
    m.images = noImages();
    Painter p{m, {}};
    const uint32_t kRim = 0xFFE0E0E0, kFace = 0xFF406080, kMark = 0xFFF0F0F0, kLit = 0xFFFFE060;
    // A button frame: its box pinned from (0, 0) so the panel's image holds
    // it whole.
    auto pinned = [&](int size) {
        p.put(SpriteModule::sizeOnly(size, size), 0, 0);
        p.frame.rects.push_back(FrameRect{0, 0, size, size});
    };
    std::vector<SpriteFrame> f(20);
    auto take = [&](int n) {
        f[size_t(n)] = std::move(p.frame);
        p.frame = {};
    };
    // 0: the pad, a disc with four arrows, each wholly within its cell (the
    // disc's middle, between them, is no cell), and four small ones on its
    // rim where its corner cells lie (the upper two jump to the left and
    // right, the lower two roll): those cells reach into the disc only at
    // its rim.
    pinned(190);
    p.disc(kRim, 0, 0, 190, 190);
    p.disc(kFace, 6, 6, 178, 178);
    p.triangle(kMark, 95, 12, -18, 36, 18, 36);    // up
    p.triangle(kMark, 95, 178, -18, -36, 18, -36); // down
    p.triangle(kMark, 12, 95, 36, -18, 36, 18);    // left
    p.triangle(kMark, 178, 95, -36, -18, -36, 18); // right
    p.triangle(kMark, 160, 30, -23, 8, -8, 23);    // up and right
    p.triangle(kMark, 30, 30, 23, 8, 8, 23);       // up and left
    p.triangle(kMark, 160, 160, -23, -8, -8, -23); // down and right
    p.triangle(kMark, 30, 160, 23, -8, 8, -23);    // down and left
    take(0);
    // 1: the right corner's two round buttons, each marked with what it
    // does: the larger, lower left, strikes (a sword); the smaller, upper
    // right, jumps (an arrow pointing up).
    pinned(200);
    p.disc(kRim, 5, 95, 100, 100);
    p.disc(kFace, 11, 101, 88, 88);
    p.disc(kRim, 105, 5, 90, 90);
    p.disc(kFace, 111, 11, 78, 78);
    {
        // The sword across the larger disc's centre (55, 145), its point up
        // and right: s runs along the blade, t across it.
        auto at = [](double s, double t) {
            const double k = 0.70710678;
            return std::pair<int, int>{int(std::lround(55 + (s + t) * k)), int(std::lround(145 + (t - s) * k))};
        };
        auto quad = [&](std::pair<int, int> a, std::pair<int, int> b, std::pair<int, int> c, std::pair<int, int> d) {
            p.triangle(kMark, a.first, a.second, b.first - a.first, b.second - a.second, c.first - a.first, c.second - a.second);
            p.triangle(kMark, a.first, a.second, c.first - a.first, c.second - a.second, d.first - a.first, d.second - a.second);
        };
        quad(at(-6, -5), at(26, -5), at(26, 5), at(-6, 5));      // blade
        const auto tip = at(38, 0), left = at(26, -5), right = at(26, 5);
        p.triangle(kMark, tip.first, tip.second, left.first - tip.first, left.second - tip.second, right.first - tip.first,
                   right.second - tip.second);                      // point
        quad(at(-13, -16), at(-6, -16), at(-6, 16), at(-13, 16));  // guard
        quad(at(-28, -4), at(-13, -4), at(-13, 4), at(-28, 4));    // grip
        const auto pommel = at(-31, 0);
        p.disc(kMark, pommel.first - 6, pommel.second - 6, 12, 12);
    }
    p.triangle(kMark, 150, 22, -22, 28, 22, 28);  // the arrow's head
    p.box(kMark, 142, 50, 16, 26);                // and its shaft
    take(1);
    // 2: the action button.
    pinned(100);
    p.disc(kRim, 0, 0, 100, 100);
    p.disc(kFace, 6, 6, 88, 88);
    p.box(kMark, 30, 44, 40, 12);
    p.box(kMark, 44, 30, 12, 40);
    take(2);
    // 3: the partner button.
    pinned(83);
    p.disc(kRim, 0, 0, 83, 83);
    p.disc(0xFF508040, 5, 5, 73, 73);
    p.disc(kMark, 28, 20, 27, 27);
    p.box(kMark, 24, 50, 35, 14);
    take(3);
    // 4: the action button pressed, around its centre.
    p.disc(kLit, -44, -44, 88, 88);
    take(4);
    // 5 and 7: the round buttons pressed, from the corner (767, 446).
    p.disc(kLit, -190, -99, 88, 88);
    take(5);
    p.disc(kLit, -90, -189, 78, 78);
    take(7);
    // 6 and 17: the partner button pressed; 16 and 19 its blink; 18 the
    // carrying hero's button.
    p.disc(kLit, 5, 5, 73, 73);
    take(6);
    p.disc(kLit, 5, 5, 73, 73);
    take(17);
    p.put(SpriteModule::arc(kLit, 83, 83, 0, 360), 0, 0);
    take(16);
    p.put(SpriteModule::arc(kLit, 83, 83, 0, 360), 0, 0);
    take(19);
    pinned(83);
    p.disc(kRim, 0, 0, 83, 83);
    p.disc(0xFF805030, 5, 5, 73, 73);
    p.box(kMark, 22, 30, 40, 24);
    take(18);
    // 8-15: the pad's cells pressed, around the pad's centre (right, down,
    // left, up, down-right, up-right, down-left, up-left).
    static const int kCells[8][3] = {{8, 60, 0},  {9, 0, 60},   {10, -60, 0}, {11, 0, -60},
                                     {12, 55, 55}, {13, 55, -55}, {14, -55, 55}, {15, -55, -55}};
    for (const auto& c : kCells) {
        p.disc(kLit, c[1] - 22, c[2] - 22, 44, 44);
        take(c[0]);
    }
    m.frames = std::move(f);
    return m;
}

SpriteModel demoMenuRowSprite() {
    SpriteModel m;
    m.images = noImages();
    Painter p{m, {}};
    m.modules.push_back(SpriteModule::sizeOnly(1, 1));
    std::vector<SpriteFrame> f(8);
    for (SpriteFrame& e : f) e.modules.push_back(FrameModule{0, 0, 0, 0, 0});
    auto take = [&](int n) {
        f[size_t(n)] = std::move(p.frame);
        p.frame = {};
    };
    // 1: the highlight, a lit rim around the row.
    p.box(0xFFF0C040, -170, -32, 340, 3);
    p.box(0xFFF0C040, -170, 29, 340, 3);
    p.box(0xFFF0C040, -170, -29, 3, 58);
    p.box(0xFFF0C040, 167, -29, 3, 58);
    take(1);
    // 2: the plate behind every row.
    p.box(0x70000000, -160, -28, 320, 56);
    take(2);
    // 4 and 5: the side marks, arrows at the bar's ends pointing inwards.
    for (int n : {4, 5}) {
        p.triangle(0xFFFFE070, -164, -12, 0, 24, 16, 12);
        p.triangle(0xFFFFE070, 164, -12, 0, 24, -16, 12);
        take(n);
    }
    m.frames = std::move(f);
    auto anim = [](int frame) {
        SpriteAnim a;
        a.frames.push_back(AnimFrame{frame, 8, 0, 0, 0});
        return a;
    };
    m.anims.assign(8, anim(0));
    m.anims[1] = m.anims[2] = anim(1);
    m.anims[3] = m.anims[4] = anim(2);
    return m;
}

SpriteModel demoIndicatorSprite(SpriteModel m) {
    if (!m.images) m.images = noImages();
    const int kept = static_cast<int>(m.frames.size());
    // The frames replaced below keep a copy for the animations that show
    // them.
    const int replaced[] = {11, 12, 13, 15, 22, 23};
    for (int r : replaced) {
        if (r >= kept) continue;
        const int copy = static_cast<int>(m.frames.size());
        m.frames.push_back(m.frames[size_t(r)]);
        for (SpriteAnim& a : m.anims)
            for (AnimFrame& af : a.frames)
                if (af.frame == r) af.frame = copy;
    }
    if (m.frames.size() < 24) m.frames.resize(24);
    Painter p{m, {}};
    auto take = [&](int n) {
        m.frames[size_t(n)] = std::move(p.frame);
        p.frame = {};
    };
    // The soft keys' plates, anchored at the view's bottom corners.
    for (int lit = 0; lit < 2; ++lit) {
        const uint32_t rim = lit ? 0xFFFFE070 : 0xFFC09040, face = lit ? 0xE0806020 : 0xC0302018;
        p.box(rim, -127, -60, 140, 60);
        p.box(face, -123, -56, 132, 52);
        take(lit ? 22 : 13);
        p.box(rim, -13, -60, 140, 60);
        p.box(face, -9, -56, 132, 52);
        take(lit ? 23 : 12);
    }
    // 15: the results' and the records' panel behind the rows and the
    // totals (painted at the view's centre): a dark plate with a gold rim
    // from y 30 to 416, x 120 to 680, clear of the title, of the prompt at
    // y 460 and of the soft key's plate (from y 420 down).
    p.box(0xFFC09040, -280, -210, 560, 386);
    p.box(0xE0182030, -276, -206, 552, 378);
    take(15);
    // 11: the title band along the view's top (painted at (0, 0)), under
    // the results' title and the loading screen's bar.
    p.box(0xFF302018, 0, 0, 800, 30);
    p.box(0xFFC09040, 0, 30, 800, 3);
    take(11);
    // The scroll arrows: up, down, and both lit. Each frame carries its
    // box as a module of its size (a triangle has no size the engine can
    // measure), so the arrows' touch zones can be laid over them.
    const int arrows = static_cast<int>(m.frames.size());
    for (int lit = 0; lit < 2; ++lit) {
        const uint32_t c = lit ? 0xFFFFE070 : 0xFFE0E0E0;
        p.put(SpriteModule::sizeOnly(40, 24), -20, -12);
        p.triangle(c, 0, -12, -20, 24, 20, 24);
        m.frames.push_back(std::move(p.frame));
        p.frame = {};
        p.put(SpriteModule::sizeOnly(40, 24), -20, -12);
        p.triangle(c, 0, 12, -20, -24, 20, -24);
        m.frames.push_back(std::move(p.frame));
        p.frame = {};
    }
    if (m.anims.size() < 4) m.anims.resize(4);
    for (int a = 0; a < 4; ++a) {
        m.anims[size_t(a)].frames = {AnimFrame{arrows + a % 2 + (a / 2) * 2, 8, 0, 0, 0}};
    }
    return m;
}

SpriteModel demoItemIconSprite(SpriteModel m) {
    if (!m.images) m.images = noImages();
    Painter p{m, {}};
    // The frames up to 10 that the base lacks show nothing.
    p.put(SpriteModule::sizeOnly(1, 1), 0, 0);
    const SpriteFrame blank = p.frame;
    p.frame = {};
    while (m.frames.size() < 11) m.frames.push_back(blank);
    // 10: a gold coin around its anchor, the look of the items the row counts.
    paintCoin(p, 0, 0);
    m.frames[10] = std::move(p.frame);
    return m;
}

SpriteModel demoSecretIconSprite(SpriteModel m) {
    if (!m.images) m.images = noImages();
    if (m.frames.empty()) m.frames.resize(1);
    Painter p{m, {}};
    // 0: a treasure chest around its anchor, its lid banded in gold.
    paintSmallChest(p, 0, 0);
    m.frames[0] = std::move(p.frame);
    return m;
}

SpriteModel demoActorSprite(ActorLook look) {
    SpriteModel m;
    m.images = noImages();
    Painter p{m, {}};
    for (int f = 0; f < 2; ++f) {
        const int bob = f;  // the second frame sits a pixel lower
        switch (look) {
        case ActorLook::Enemy:  // a red beetle with white eyes and legs
            p.disc(0xFFC03028, -16, -28 + bob, 32, 24);
            p.box(0xFF401010, -14, -6, 4, 6);
            p.box(0xFF401010, 10, -6, 4, 6);
            p.disc(0xFFFFFFFF, -10, -24 + bob, 8, 8);
            p.disc(0xFFFFFFFF, 2, -24 + bob, 8, 8);
            break;
        case ActorLook::Hazard:  // an orange spiked ball
            p.disc(0xFFE07020, -12, -26 + bob, 24, 24);
            for (int k = 0; k < 4; ++k) p.triangle(0xFFFFE040, -16 + k * 8, -26 + bob, 4, -6, 8, 0);
            break;
        case ActorLook::Platform:  // a blue-grey slab with rivets
            p.box(0xFF6080A0, -24, -12, 48, 12);
            p.box(0xFF90B0D0, -24, -12, 48, 3);
            p.box(0xFF304050, -20 + bob * 2, -7, 3, 3);
            p.box(0xFF304050, 17 - bob * 2, -7, 3, 3);
            break;
        case ActorLook::Item:  // a golden coin with a shine
            p.disc(0xFFF0C030, -10, -22 + bob * 2, 20, 20);
            p.disc(0xFFFFF0A0, -5, -18 + bob * 2, 6, 6);
            break;
        case ActorLook::Block:  // a stone block filling its cell, still
            p.box(0xFF505860, -18, -36, 36, 36);
            p.box(0xFF8A94A0, -16, -34, 32, 32);
            p.box(0xFF6A7480, -16, -19, 32, 3);
            p.box(0xFF6A7480, -2, -34, 3, 15);
            p.box(0xFF6A7480, -10, -16, 3, 14);
            p.box(0xFF6A7480, 8, -16, 3, 14);
            break;
        case ActorLook::Boss:  // a large purple brute with horns
            p.box(0xFF7030A0, -28, -60 + bob, 56, 60 - bob);
            p.triangle(0xFFF0F0F0, -28, -60 + bob, 6, -14, 12, 0);
            p.triangle(0xFFF0F0F0, 16, -60 + bob, 6, -14, 12, 0);
            p.box(0xFFFFE040, -16, -48 + bob, 8, 6);
            p.box(0xFFFFE040, 8, -48 + bob, 8, 6);
            break;
        }
        p.done();
    }
    // The beetle's moves: 2 a step with its legs apart, 3 a lunge with its
    // jaws open, 4 knocked flat. They keep the box of its frame 0.
    const size_t bobFrames = m.frames.size();
    if (look == ActorLook::Enemy) {
        p.disc(0xFFC03028, -16, -28, 32, 24);
        p.box(0xFF401010, -18, -6, 4, 6);
        p.box(0xFF401010, 14, -6, 4, 6);
        p.disc(0xFFFFFFFF, -10, -24, 8, 8);
        p.disc(0xFFFFFFFF, 2, -24, 8, 8);
        p.done();
        p.disc(0xFFC03028, -12, -30, 32, 24);
        p.triangle(0xFFF0E0A0, 18, -20, 8, -6, 8, 6);
        p.box(0xFF401010, -10, -6, 4, 6);
        p.box(0xFF401010, 12, -6, 4, 6);
        p.disc(0xFFFFFFFF, 4, -27, 8, 8);
        p.disc(0xFF000000, 8, -25, 4, 4);
        p.done();
        p.disc(0xFF802018, -18, -12, 36, 12);
        p.box(0xFFFFFFFF, -8, -9, 6, 2);
        p.box(0xFFFFFFFF, 3, -9, 6, 2);
        p.done();
    }
    if (look == ActorLook::Block) {
        // The cracked stone (animation kDemoCrackedStoneAnim): stones
        // stacked, 36 px wide and kDemoCrackedStones cells tall over its
        // anchor, split by dark cracks.
        for (int k = 0; k < kDemoCrackedStones; ++k) {
            const int y = -36 * (k + 1);
            p.box(0xFF3C3C44, -18, y, 36, 36);
            p.box(0xFF8A8A90, -17, y + 1, 34, 34);
            p.box(0xFF9E9EA6, -17, y + 1, 34, 4);
            p.triangle(0xFF26262C, -14 + k * 3, y + 1, 4, 0, 10, 16);
            p.triangle(0xFF26262C, -4 + k * 3, y + 17, 3, 0, 12, 12);
            p.triangle(0xFF26262C, 6 - k * 4, y + 1, 3, 0, -6, 14);
            p.triangle(0xFF26262C, -15, y + 26, 3, 0, 10, 9);
        }
        p.done();
    }
    for (size_t k = 0; k < m.frames.size(); ++k) {
        SpriteFrame& f = m.frames[k];
        if (k >= bobFrames) {
            f.rects = m.frames[0].rects;
            continue;
        }
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (const FrameModule& fm : f.modules) {
            const SpriteModule& mod = m.modules[size_t(fm.index)];
            x0 = std::min(x0, fm.x), y0 = std::min(y0, fm.y);
            x1 = std::max(x1, fm.x + mod.width), y1 = std::max(y1, fm.y + mod.height);
        }
        f.rects.push_back(FrameRect{x0, y0, x1 - x0, y1 - y0});
    }
    for (int a = 0; a < kDemoActorAnims; ++a) {
        SpriteAnim anim;
        anim.frames = {AnimFrame{0, 4, 0, 0, 0}, AnimFrame{1, 4, 0, 0, 0}};
        if (look == ActorLook::Enemy) {
            // Every animation keeps its two frames of 4 steps. The enemies'
            // state rows name 1-3 for moving, 5 and 6 for attacking, 4 and
            // 7 for being hit and defeated.
            if (a >= 1 && a <= 3) anim.frames[1].frame = 2;
            if (a == 5 || a == 6) anim.frames = {AnimFrame{2, 4, 0, 0, 0}, AnimFrame{3, 4, 0, 0, 0}};
            if (a == 4 || a == 7) anim.frames = {AnimFrame{1, 4, 0, 0, 0}, AnimFrame{4, 4, 0, 0, 0}};
        }
        if (look == ActorLook::Block && a == kDemoCrackedStoneAnim)
            anim.frames = {AnimFrame{int(bobFrames), 4, 0, 0, 0}, AnimFrame{int(bobFrames), 4, 0, 0, 0}};
        m.anims.push_back(anim);
    }
    return m;
}

SpriteModel demoMoverSprite(MoverLook look) {
    SpriteModel m;
    m.images = noImages();
    Painter p{m, {}};
    for (int f = 0; f < 2; ++f) {
        const int bob = f;  // the second frame moves a pixel
        switch (look) {
        case MoverLook::Slab:  // planks on an iron frame
            p.box(0xFF404850, -48, -18, 96, 18);
            p.box(0xFFA07040, -46, -16, 92, 10);
            for (int k = 0; k < 4; ++k) p.box(0xFF704820, -46 + k * 23, -16, 2, 10);
            p.box(0xFFFFD060, -40 + bob * 4, -4, 6, 3);
            p.box(0xFFFFD060, 34 - bob * 4, -4, 6, 3);
            break;
        case MoverLook::Holder:  // a ring hanging from a post
            p.box(0xFF606870, -3, -60, 6, 40);
            p.put(SpriteModule::arc(0xFFD0A040, 24, 24, 0, 360), -12, -26 + bob);
            p.put(SpriteModule::arc(0xFFD0A040, 22, 22, 0, 360), -11, -25 + bob);
            p.put(SpriteModule::arc(0xFFD0A040, 20, 20, 0, 360), -10, -24 + bob);
            break;
        case MoverLook::SlowPickup:  // an hourglass
            p.box(0xFF805020, -10, -24, 20, 3);
            p.box(0xFF805020, -10, -3, 20, 3);
            p.triangle(0xFFC0E0F0, -8, -21, 16, 0, 8, 9);
            p.triangle(0xFFC0E0F0, -8, -3, 16, 0, 8, -9);
            p.triangle(0xFFF0D080, -4, -3 - bob, 8, 0, 4, -4);
            break;
        case MoverLook::Crate:  // a banded crate with a clock face
            p.box(0xFF603818, -12, -24, 24, 24);
            p.box(0xFFB07838, -10, -22, 20, 20);
            p.box(0xFF603818, -10, -13, 20, 2);
            p.disc(0xFFF0F0F0, -5, -17, 10, 10);
            p.box(0xFF202020, -1, -15 + bob, 2, 4);
            break;
        case MoverLook::ZoneCrest: {  // a flame 16 px wide, its tip at the top of the dark and its
            // base 18 px under it: all of it inside the zone's deadly box; its tongue sways
            p.box(0xFFC03010, 0, 14, 16, 4);
            p.triangle(0xFFF08020, 0, 14, 16, 0, 6 + bob * 4, -14);
            p.triangle(0xFFFFE060, 4, 14, 8, 0, 4, -6 - bob * 3);
            break;
        }
        case MoverLook::Spinner:  // a striped bar with a hub
            p.box(0xFF505860, -40, -5, 80, 10);
            for (int k = 0; k < 4; ++k) p.box(0xFFE0C040, -36 + k * 20 + bob * 4, -5, 8, 10);
            p.disc(0xFF303030, -7, -7, 14, 14);
            break;
        case MoverLook::Switch:  // a red button on a plate
            p.box(0xFF505860, -18, -6, 36, 6);
            p.box(0xFFD03020, -10, -14 + bob * 2, 20, 8 - bob * 2);
            break;
        case MoverLook::Bump:  // a green spring pad
            p.box(0xFF405030, -30, -8, 60, 8);
            for (int k = 0; k < 3; ++k) p.box(0xFFA0A0A0, -20, -20 - k * 12 + bob * 2, 40, 3);
            p.box(0xFF60C040, -30, -60 + bob * 6, 60, 10);
            break;
        case MoverLook::Enemy:  // a small beetle
            p.disc(0xFFC03028, -12, -20 + bob, 24, 18);
            p.box(0xFF401010, -10, -4, 3, 4);
            p.box(0xFF401010, 7, -4, 3, 4);
            p.disc(0xFFFFFFFF, -7, -17 + bob, 6, 6);
            p.disc(0xFFFFFFFF, 1, -17 + bob, 6, 6);
            break;
        case MoverLook::Hazard:  // a small spiked ball
            p.disc(0xFFE07020, -9, -20 + bob, 18, 18);
            for (int k = 0; k < 3; ++k) p.triangle(0xFFFFE040, -10 + k * 7, -20 + bob, 3, -5, 6, 0);
            break;
        case MoverLook::Item:  // a small green gem
            p.triangle(0xFF20A050, -10, -14 + bob, 20, 0, 10, 12);
            p.box(0xFF40D070, -10, -20 + bob, 20, 6);
            break;
        case MoverLook::Marker:  // a flag on a pole, lowered to its foot
            p.box(0xFF808080, -2, -40, 3, 40);
            p.box(0xFF505860, -8, -3, 16, 3);
            p.triangle(0xFF3070E0, 1, -15, 16, 6 + bob * 2, 0, 12);
            break;
        case MoverLook::Rock:  // a round grey rock with a dark rim and a lit top; it does not bob
            p.disc(0xFF303034, -11, -20, 22, 20);
            p.disc(0xFF8C8C94, -10, -19, 20, 18);
            p.disc(0xFFB8B8C0, -6, -17, 8, 6);
            p.box(0xFF505058, 2, -10, 5, 2);
            break;
        }
        p.done();
    }
    addMoverAnims(m);
    if (look == MoverLook::Rock) {
        // Animation 5 (what a thrown rock plays as it breaks): its pieces
        // flying apart, in the effect sprite's timing (the break's length
        // sets when it comes back).
        const size_t pieces = m.frames.size();
        for (int spread = 0; spread < 2; ++spread) {
            const int d = 4 + spread * 6;
            p.disc(0xFF8C8C94, -8 - d, -12 - d, 8, 7);
            p.disc(0xFF8C8C94, d, -14 - d, 7, 7);
            p.disc(0xFF6C6C74, -4 - d, -4, 7, 5);
            p.disc(0xFF6C6C74, 2 + d, -5, 6, 5);
            p.done();
        }
        m.anims[5].frames = {AnimFrame{int(pieces), 2, 0, 0, 0}, AnimFrame{int(pieces) + 1, 2, 0, 0, 0}};
        // Animation 4 (what a rock plays as the hero lifts it): the rock
        // itself, three frames of 2 steps. The lift moves it by the hero's
        // pick-up path at each new frame while this animation plays (its
        // points 2 and 4: 37 px up), from his chest to his raised hands. A
        // one-frame lift moved it nowhere: it stayed at his chest, hidden
        // behind him, for as long as he carried it.
        m.anims[kDemoRockLiftAnim].frames.assign(3, AnimFrame{0, 2, 0, 0, 0});
    }
    if (look == MoverLook::Marker) {
        // Animations 3 and 4 (what a switch's press plays on its target):
        // the flag run up to the top of the pole, in yellow.
        const size_t raised = m.frames.size();
        for (int bob = 0; bob < 2; ++bob) {
            p.box(0xFF808080, -2, -40, 3, 40);
            p.box(0xFF505860, -8, -3, 16, 3);
            p.triangle(0xFFF0D020, 1, -40, 16, 6 + bob * 2, 0, 12);
            p.done();
        }
        for (int a : {3, 4}) {
            m.anims[size_t(a)].frames = {AnimFrame{int(raised), 2, 0, 0, 0}};
            if (a % 2) m.anims[size_t(a)].frames.push_back(AnimFrame{int(raised) + 1, 2, 0, 0, 0});
        }
    }
    return m;
}

SpriteModel demoChainLinkSprite() {
    SpriteModel m;
    m.images = noImages();
    Painter p{m, {}};
    for (int f = 0; f < 20; ++f) {
        // An oval ring turning from upright to flat over the half turn.
        const int w = 6 + (f < 10 ? f : 19 - f), h = 16 - (f < 10 ? f : 19 - f);
        p.put(SpriteModule::fillArc(0xFFB0B8C0, w, h, 0, 360), -w / 2, -h / 2);
        p.put(SpriteModule::arc(0xFF505860, w, h, 0, 360), -w / 2, -h / 2);
        p.done();
    }
    // The grip at a chain's free end: a brass ring, twice a link's size,
    // hung below the last link (the painter draws animations 12 and 13 on
    // the last link only), turning with it.
    for (int f = 0; f < 20; ++f) {
        const int w = 14 + (f < 10 ? f : 19 - f), h = 30 - (f < 10 ? f : 19 - f);
        p.put(SpriteModule::fillArc(0xFFB0B8C0, 6, 14, 0, 360), -3, -7);
        p.put(SpriteModule::arc(0xFF505860, 6, 14, 0, 360), -3, -7);
        for (int k = 0; k < 3; ++k)
            p.put(SpriteModule::arc(k == 1 ? 0xFFF0C040 : 0xFF906010, w - 2 * k, h - 2 * k, 0, 360), -(w - 2 * k) / 2,
                  5 + k);
        p.done();
    }
    for (int a = 0; a < kDemoChainAnims; ++a) {
        SpriteAnim anim;
        const int first = a >= kDemoChainGripAnim ? 20 : 0;
        for (int f = 0; f < 20; ++f) anim.frames.push_back(AnimFrame{first + f, 4, 0, 0, 0});
        m.anims.push_back(anim);
    }
    return m;
}

SpriteModel demoFireworkSprite() {
    SpriteModel m;
    m.images = noImages();
    Painter p{m, {}};
    static const uint32_t kColours[kDemoFireworkAnims] = {0xFFFFF0C0, 0xFFFF5040, 0xFFFFE040, 0xFF60FF80, 0xFF60A0FF};
    for (int a = 0; a < kDemoFireworkAnims; ++a) {
        SpriteAnim anim;
        for (int f = 0; f < 3; ++f) {
            // 6, 4, 2 pixels across: the rockets burst high, where the
            // level end's title stands, and fifty small sparks leave its
            // letters readable.
            const int r = 6 - 2 * f;
            p.disc(kColours[a], -r / 2, -r / 2, r, r);
            if (f == 0) p.disc(0xFFFFFFFF, -1, -1, 2, 2);
            anim.frames.push_back(AnimFrame{static_cast<int>(m.frames.size()), 3, 0, 0, 0});
            p.done();
        }
        m.anims.push_back(anim);
    }
    return m;
}

SpriteModel demoShowGlowSprite() {
    // A soft disc of light, not a ring's line: the level end's texts stand
    // over the glow and stay legible on it. Filled shapes paint opaque in
    // the engine (only a filled rectangle blends its colour's alpha), so
    // the glow is a picture whose palette carries the alpha: index 0 is
    // clear, 1-15 warm white from the faintest at the rim to
    // kDemoGlowAlpha at the centre.
    SpriteModel m;
    SpriteImages img;
    img.paletteFormat = kPalette8888;
    img.pixelFormat = kPixels4;
    std::vector<uint32_t> palette(16, 0);
    for (uint32_t k = 1; k < 16; ++k) {
        const uint32_t alpha = kDemoGlowAlpha * k / 15, blue = 0xA0 + (0xFF - 0xA0) * k / 15;
        palette[k] = alpha << 24 | 0xFFF000u | blue;
    }
    img.palettes = {palette};
    m.images = img;
    SpriteAnim anim;
    for (int f = 0; f < 4; ++f) {
        const int d = 44 + 30 * f;  // 44, 74, 104, 134 pixels across
        const double r = d / 2.0;
        std::vector<uint8_t> px;
        for (int y = 0; y < d; ++y)
            for (int x = 0; x < d; ++x) {
                const double dx = x + 0.5 - r, dy = y + 0.5 - r, q = (dx * dx + dy * dy) / (r * r);
                px.push_back(q >= 1 ? 0 : static_cast<uint8_t>(std::ceil(15 * (1 - q))));
            }
        m.modules.push_back(SpriteModule::image(d, d, std::move(px)));
        SpriteFrame frame;
        frame.modules.push_back(FrameModule{f, -d / 2, -d / 2, 0, 0});
        m.frames.push_back(std::move(frame));
        anim.frames.push_back(AnimFrame{f, 4, 0, 0, 0});
    }
    m.anims.push_back(anim);
    return m;
}

SpriteModel demoSpeedStreakSprite() {
    SpriteModel m;
    m.images = noImages();
    Painter p{m, {}};
    SpriteAnim anim;
    for (int f = 0; f < 4; ++f) {
        // Five streaks at their rows, each a little further left a frame.
        for (int k = 0; k < 5; ++k) {
            const int y = -120 + 60 * k, x = 200 - 120 * f - 40 * (k % 2);
            p.box(0xFFE0F0FF, x, y - 2, 160, 4);
            p.box(0xFF80C0FF, x + 160, y - 1, 60, 2);
        }
        p.done();
        anim.frames.push_back(AnimFrame{f, 3, 0, 0, 0});
    }
    m.anims.push_back(anim);
    return m;
}

SpriteModel demoBossPortraitSprite() {
    SpriteModel m;
    m.images = noImages();
    Painter p{m, {}};
    // The faces of the bosses whose gauge names this sprite, by frame: the
    // pattern boss (17), the companion-throwing boss (18), the melee boss
    // (19) and the arena boss (20), each in its boss's colours: skin, hair,
    // and the frame in its tunic's colour.
    struct Face {
        int frame;
        uint32_t tunic, skin, hair;
    };
    static const Face kFaces[] = {{17, 0xFFC02890, 0xFFF0C8A0, 0xFF181818},
                                  {18, 0xFF8C1C28, 0xFFE8D8B8, 0xFF301010},
                                  {19, 0xFF9030B0, 0xFFE04040, 0xFF202020},
                                  {20, 0xFF282838, 0xFFE8E0D0, 0xFFC02020}};
    for (int f = 0; f < kDemoBossPortraits; ++f) {
        const Face* face = nullptr;
        for (const Face& k : kFaces)
            if (k.frame == f) face = &k;
        if (!face) {
            // Frames no gauge names: a plain framed mark.
            p.box(0xFFC09040, -20, -20, 40, 40);
            p.box(0xFF404040, -17, -17, 34, 34);
            p.done();
            continue;
        }
        p.box(0xFF101010, -21, -21, 42, 42);
        p.box(face->tunic, -19, -19, 38, 38);
        p.disc(face->skin, -13, -13, 26, 30);
        p.disc(face->hair, -14, -16, 28, 12);
        p.box(0xFFFFFFFF, -9, -3, 7, 6);
        p.box(0xFFFFFFFF, 3, -3, 7, 6);
        p.box(0xFF101010, -6, -2, 3, 4);
        p.box(0xFF101010, 6, -2, 3, 4);
        p.box(0xFF401010, -6, 9, 12, 3);
        p.done();
    }
    return m;
}

SpriteModel demoThrownSprite() {
    SpriteModel m;
    m.images = noImages();
    Painter p{m, {}};
    // Two drawings of a star 28 px across, its centre 13 px above the
    // anchor: its points up, down and to the sides, then a quarter of a
    // turn on; a dark rim under a yellow body with a white heart.
    for (int turn = 0; turn < 2; ++turn) {
        for (int layer = 0; layer < 2; ++layer) {
            const uint32_t c = layer == 0 ? 0xFF501000 : 0xFFFFD030;
            const int r = layer == 0 ? 15 : 12, w = layer == 0 ? 7 : 5;  // point length, half width
            const int cy = -13;
            if (turn == 0) {
                p.triangle(c, -w, cy, 2 * w, 0, w, -r);
                p.triangle(c, -w, cy, 2 * w, 0, w, r);
                p.triangle(c, 0, cy - w, 0, 2 * w, -r, w);
                p.triangle(c, 0, cy - w, 0, 2 * w, r, w);
            } else {
                const int d = r * 7 / 10, e = w * 7 / 10;
                p.triangle(c, -e, cy - e, 2 * e, 2 * e, -d, -d);  // toward the top left
                p.triangle(c, e, cy - e, -2 * e, 2 * e, d, -d);   // the top right
                p.triangle(c, -e, cy + e, 2 * e, -2 * e, -d, d);  // the bottom left
                p.triangle(c, e, cy + e, -2 * e, -2 * e, d, d);   // the bottom right
            }
            p.disc(c, -w - 1, cy - w - 1, 2 * w + 2, 2 * w + 2);
        }
        p.disc(0xFFFFFFFF, -2, -15, 5, 5);
        p.done();
    }
    addMoverAnims(m);
    SpriteAnim landed;
    for (int k = 0; k < kLandedDropSteps / 4; ++k) landed.frames.push_back(AnimFrame{k % 2, 4, 0, 0, 0});
    m.anims[3] = landed;
    return m;
}

SpriteModel demoScreenMarkSprite() {
    SpriteModel m = demoActorSprite(ActorLook::Item);
    const SpriteFrame coin = m.frames[0];
    while (m.frames.size() < 15) m.frames.push_back(coin);
    Painter p{m, {}};
    // The pointer's badge (painted unturned, whatever way it points): a red
    // disc with a white rim and a boss's eyes; the number the view writes
    // beside it is how far away the boss is.
    p.disc(0xFFFFFFFF, -16, -16, 32, 32);
    p.disc(0xFFC02020, -13, -13, 26, 26);
    p.box(0xFFFFFFFF, -8, -5, 6, 6);
    p.box(0xFFFFFFFF, 3, -5, 6, 6);
    p.box(0xFF101010, -6, -3, 3, 3);
    p.box(0xFF101010, 5, -3, 3, 3);
    p.box(0xFFFFFFFF, -6, 5, 13, 2);
    p.done();
    return m;
}

SpriteModel mirrorSprite(SpriteModel m) {
    std::vector<int> widths;
    for (SpriteModule& mod : m.modules) {
        widths.push_back(mod.width);
        if (mod.marker != kMarkerImage || mod.pixels.size() != size_t(mod.width) * size_t(mod.height)) continue;
        for (int y = 0; y < mod.height; ++y)
            std::reverse(mod.pixels.begin() + y * mod.width, mod.pixels.begin() + (y + 1) * mod.width);
    }
    for (SpriteFrame& f : m.frames) {
        for (FrameModule& fm : f.modules)
            if (!(fm.flags & kFModuleNestedFrame) && fm.index >= 0 && size_t(fm.index) < widths.size())
                fm.x = -(fm.x + widths[size_t(fm.index)]);
        for (FrameRect& r : f.rects) r.x = -(r.x + r.w);
    }
    return m;
}

namespace {

// The hero's palette layout: 0 clear, 1 tunic, 2 skin, 3 rim, 4 legs, 5
// hair, 6 eye white and blade, 7 boots, 8 gold trim, 9 black.
using Palette = std::vector<uint32_t>;
const Palette kMinionColours = {0x00000000, 0xFF5A6A30, 0xFFA8C098, 0xFF2A3018, 0xFF3A4020,
                                0xFF202810, 0xFFF0F0F0, 0xFF181C10, 0xFFB0A060, 0xFF101010};

// The hero's drawings and animation lengths, with the melee boss's wind-ups
// and recoveries drawn out to kMeleeBossWindUpSteps and
// kMeleeBossRecoverySteps (each animation k in three copies, k + its damage
// phase): the timing every figure-built boss of the arenas keeps, so that a
// routine that waits for an animation's end waits as long whatever the
// animation shows.
SpriteModel arenaSpriteFacingRight() {
    SpriteModel m = heroFigureSprite();
    m.images->palettes = {kMinionColours};
    auto drawingOf = [&m](int anim) { return m.anims[size_t(anim)].frames.front().frame; };
    const int stand = drawingOf(0), low = drawingOf(11), reach = drawingOf(28), strike = drawingOf(25),
              throwing = drawingOf(62), dash = drawingOf(5), hurt = drawingOf(9),
              dead = m.anims[7].frames.back().frame;
    const int walkA = m.anims[2].frames[0].frame, walkB = m.anims[2].frames[1].frame;
    auto pose = [&m](int anim, int drawing, int steps) {
        for (int phase = 0; phase < 3; ++phase)
            m.anims[size_t(anim + phase)] = SpriteAnim{{AnimFrame{drawing, steps, 0, 0, 0}}};
    };
    for (int still : {33, 63, 66, 69}) pose(still, stand, 4);
    for (int phase = 0; phase < 3; ++phase)
        m.anims[size_t(36 + phase)] = SpriteAnim{{AnimFrame{walkA, 2, 0, 0, 0}, AnimFrame{walkB, 2, 0, 0, 0}}};
    m.anims[92] = SpriteAnim{{AnimFrame{hurt, 4, 0, 0, 0}}};
    m.anims[93] = SpriteAnim{{AnimFrame{dead, 4, 0, 0, 0}}};
    for (int windUp : {39, 45, 54}) pose(windUp, reach, kMeleeBossWindUpSteps);
    pose(72, low, kMeleeBossWindUpSteps);
    for (int blow : {42, 48}) pose(blow, strike, 4);
    pose(57, throwing, 4);
    pose(75, dash, 4);
    for (int recovery : {51, 60, 78}) pose(recovery, low, kMeleeBossRecoverySteps);
    for (int reel : {81, 84, 87}) pose(reel, hurt, 4);
    return m;
}

// The drawings every boss look adds after the hero's, in this order.
constexpr FigureDrawing kBossDrawings[] = {
    FigureDrawing::SwordRaised, FigureDrawing::SwordDrawnLow, FigureDrawing::Slam,     FigureDrawing::Kneeling,
    FigureDrawing::ArmsSpread,  FigureDrawing::HandsOnHips,   FigureDrawing::Panting,  FigureDrawing::ArmsRaised,
    FigureDrawing::Hovering,    FigureDrawing::Crouched,      FigureDrawing::ArmOut,   FigureDrawing::BladeBack,
    FigureDrawing::Face,
};

// A boss look under construction: the base's drawings and timing, the boss
// drawings added, and animations redrawn without a change to their lengths.
struct BossFigure {
    SpriteModel m;
    int stand, low, jump, fall, reach, strike, strikeHigh, throwing, hurt, dead, walkA, walkB, dash, slide, fly;
    std::map<FigureDrawing, int> drawn;

    explicit BossFigure(SpriteModel base) : m(std::move(base)) {
        stand = 0, low = 1, walkA = 4, walkB = 5, jump = 6, fall = 7, strike = 8, strikeHigh = 9, hurt = 13, reach = 15,
        throwing = 16, dead = 18, fly = 19, dash = 20, slide = 21;
        for (FigureDrawing d : kBossDrawings) drawn[d] = addFigureFrame(m, d);
    }
    int operator[](FigureDrawing d) {
        auto it = drawn.find(d);
        if (it == drawn.end()) it = drawn.emplace(d, addFigureFrame(m, d)).first;
        return it->second;
    }
    // Animation `anim` (and, with phases, its two copies after it) shows
    // the drawings in turn, frame by frame, keeping its frames and times.
    void redraw(int anim, std::initializer_list<int> drawings, int phases = 1) {
        const std::vector<int> d(drawings);
        for (int p = 0; p < phases; ++p) {
            SpriteAnim& a = m.anims[size_t(anim + p)];
            for (size_t k = 0; k < a.frames.size(); ++k) a.frames[k].frame = d[k % d.size()];
        }
    }
    // An animation of the given drawings and steps (for those the base
    // lacks, or whose length is the demo's choice).
    void set(int anim, std::initializer_list<std::pair<int, int>> frames) {
        if (m.anims.size() <= size_t(anim)) m.anims.resize(size_t(anim) + 1);
        SpriteAnim a;
        for (const auto& [frame, steps] : frames) a.frames.push_back(AnimFrame{frame, steps, 0, 0, 0});
        m.anims[size_t(anim)] = a;
    }
    // Frame k shows the boss's face (the gauge paints that frame of the
    // boss's own sprite); what it showed moves to a frame of its own.
    void faceAt(int k) {
        const int face = addFigureFrame(m, FigureDrawing::Face);
        std::swap(m.frames[size_t(k)], m.frames[size_t(face)]);
        for (SpriteAnim& a : m.anims)
            for (AnimFrame& f : a.frames)
                if (f.frame == k) f.frame = face;
        for (int* named : {&stand, &low, &jump, &fall, &reach, &strike, &strikeHigh, &throwing, &hurt, &dead, &walkA,
                           &walkB, &dash, &slide, &fly})
            if (*named == k) *named = face;
    }
};

// The melee boss (97): purple and red. Its stands, wind-ups, blows,
// recoveries and charge each show a drawing of their own (the first blow
// lunges far ahead, the last sweeps along the ground; after it, a
// throw or a charge it kneels winded, open to hits), its kneel, its reel
// after a hit and the stand up after it are held long enough to walk in,
// land a second blow and step back (demo_art.h), and its thrown blade (the
// projectile, 94) spins.
SpriteModel meleeLook() {
    BossFigure b(arenaSpriteFacingRight());
    b.m.images->palettes = {{0x00000000, 0xFF9030B0, 0xFFE04040, 0xFF401858, 0xFF502060, 0xFF202020, 0xFFF0F0F0,
                             0xFF301030, 0xFFF0E040, 0xFF101010}};
    using D = FigureDrawing;
    b.redraw(33, {b.stand}, 3);
    b.redraw(63, {b.stand}, 3);
    b.redraw(66, {b[D::ArmOut]}, 3);
    b.redraw(69, {b[D::ArmOut]}, 3);
    b.redraw(36, {b.walkA, b.walkB}, 3);
    b.redraw(39, {b[D::SwordRaised]}, 3);
    // What it hurts with is drawn as far as it reaches: its blows' lunge
    // and sweep 94 px ahead, its charge's sword 50, a throw's arms 34 px
    // either side (a hero's strike drawing reached half as far as the blow
    // and hurt a hero who stood clear of it).
    b.redraw(42, {b[D::Lunge]}, 3);
    b.redraw(45, {b[D::SwordDrawnLow]}, 3);
    b.redraw(48, {b[D::Sweep]}, 3);
    b.redraw(54, {b[D::BladeBack]}, 3);
    b.redraw(57, {b[D::ThrowRelease]}, 3);
    b.redraw(72, {b[D::Crouched]}, 3);
    b.redraw(75, {b[D::ChargeThrust]}, 3);
    for (int phase = 0; phase < 3; ++phase) {
        for (int recovery : {51, 60, 78}) b.set(recovery + phase, {{b[D::Kneeling], kMeleeBossKneelSteps}});
        for (int reel : {81, 84, 87}) b.set(reel + phase, {{b.hurt, kMeleeBossReelSteps}});
        b.set(63 + phase, {{b.stand, kMeleeBossRiseSteps}});
    }
    b.redraw(92, {b.hurt});
    b.redraw(93, {b.dead});
    // Its blade spins out, then from the step it turns comes back drawn
    // red with streaks trailing it (the rule's flight: it turns as its
    // time comes down to 35 of its 71 steps; the animation's first 37
    // steps cover its way out, as the frames show it).
    const int blade = b[D::Blade];
    const int turned = b[D::BladeTurned];
    const int coming = b[D::BladeComing];
    const int comingTurned = b[D::BladeComingTurned];
    b.m.anims[94] = SpriteAnim{};
    for (int k = 0; k < 9; ++k)
        for (int f : {blade, turned}) b.m.anims[94].frames.push_back(AnimFrame{f, 2, 0, 0, 0});
    b.m.anims[94].frames.push_back(AnimFrame{blade, 1, 0, 0, 0});
    for (int k = 0; k < 9; ++k)
        for (int f : {coming, comingTurned}) b.m.anims[94].frames.push_back(AnimFrame{f, 2, 0, 0, 0});
    return mirrorSprite(std::move(b.m));
}

// The pattern boss (102): magenta and gold. It waits between its moves
// with its arms folded (on its perch, or on the platform, open to hits:
// animation 11), stands braced behind its crossed arms after a hit in its
// wait (no hits then), taunts with its arms spread, then hands on hips
// (open to hits), pants bent over (open too), stands set to sprint for a
// second and a quarter before a dash across the arena (no hits then),
// raises its arms to summon, crouches, jumps and falls to and from its
// perch.
SpriteModel patternLook() {
    BossFigure b(arenaSpriteFacingRight());
    b.m.images->palettes = {{0x00000000, 0xFFC02890, 0xFFF0C8A0, 0xFF501040, 0xFF602050, 0xFF181818, 0xFFF0F0F0,
                             0xFF300828, 0xFFF0C020, 0xFF101010}};
    using D = FigureDrawing;
    b.redraw(0, {b.stand});
    b.redraw(11, {b[D::ArmsFolded]});
    b.redraw(12, {b.walkA, b.walkB});
    b.redraw(13, {b[D::ArmsSpread]});
    b.redraw(14, {b[D::HandsOnHips]});
    b.redraw(15, {b[D::ArmsSpread]});
    b.set(16, {{b[D::Poised], kPatternDashWindUpSteps}});
    b.redraw(17, {b.dash});
    b.redraw(18, {b.slide});
    b.redraw(19, {b[D::ArmsRaised]});
    b.redraw(20, {b[D::ArmsRaised]});
    b.redraw(21, {b.low});
    b.redraw(22, {b.low});
    b.redraw(27, {b.hurt});
    b.redraw(29, {b.hurt});
    // After a hit in her wait (and at her defeat) she takes no hits, to
    // the end of her getting up: she stands braced behind her crossed
    // arms, never down on her knees (a kneeling boss is open to hits).
    b.redraw(50, {b[D::Guarding]});
    b.redraw(51, {b[D::Guarding]});
    b.redraw(33, {b.low});
    b.redraw(34, {b.jump});
    b.redraw(35, {b.fall});
    b.redraw(36, {b.low, b.stand});
    b.redraw(42, {b.reach});
    b.redraw(43, {b.throwing});
    b.redraw(45, {b[D::Panting]});
    return mirrorSprite(std::move(b.m));
}

// The arena boss (92): black, pale and red, a flyer. It hovers, raises its
// arms over what it drops, crouches before a rush, stands panting at the
// wall after one (open to hits), reels when hit (still open), and is
// knocked down, collapsing and lying, when it has taken enough.
SpriteModel arenaBossLook() {
    BossFigure b(arenaSpriteFacingRight());
    b.m.images->palettes = {{0x00000000, 0xFF282838, 0xFFE8E0D0, 0xFF101018, 0xFF383848, 0xFFC02020, 0xFFF0F0F0,
                             0xFF080810, 0xFFD03030, 0xFF101010}};
    using D = FigureDrawing;
    b.redraw(0, {b[D::Hovering]});
    b.redraw(14, {b[D::Hovering]});
    b.redraw(15, {b.fly});
    b.redraw(64, {b[D::Hovering]});
    b.redraw(63, {b[D::ArmsRaised]});
    // The crouch before a rush is held long enough for a hero who sees it
    // on the far side of the arena to climb the ledge there out of the
    // rush's way (a step and two jumps up), a reaction time after it shows.
    b.set(66, {{b[D::Crouched], kArenaRushWindUpSteps}});
    b.redraw(67, {b[D::Panting]});
    b.redraw(43, {b.hurt});  // reeling from a hit, still open
    b.redraw(45, {b.low});   // knocked down: no longer
    b.redraw(46, {b.dead});
    return mirrorSprite(std::move(b.m));
}

// The companion-throwing boss (94) and its companion (111), facing right
// (their facing 1 is to the left): the boss in dark red and bone, the
// companion a small horned imp that walks in (111), waits (112), tucks up
// to be thrown (113), flies as a spiked ball (110), flails while the hero
// holds it (114) and tumbles away when knocked back (109).
SpriteModel throwerLook() {
    BossFigure b(arenaSpriteFacingRight());
    b.m.images->palettes = {{0x00000000, 0xFF8C1C28, 0xFFE8D8B8, 0xFF3C0C10, 0xFF2C2C2C, 0xFF301010, 0xFFF0F0F0,
                             0xFF200808, 0xFFD0B060, 0xFF101010}};
    using D = FigureDrawing;
    for (D imp : {D::ImpStepA, D::ImpStepB, D::ImpWaiting, D::ImpCurled, D::ImpBall, D::ImpHeld, D::ImpTumbling}) b[imp];
    b.redraw(103, {b.stand});
    b.redraw(104, {b.hurt});
    b.redraw(105, {b.hurt});
    b.redraw(106, {b.dead});
    b.redraw(109, {b[D::ImpTumbling]});
    b.redraw(110, {b[D::ImpBall]});
    b.set(111, {{b[D::ImpStepA], 2}, {b[D::ImpStepB], 2}});
    b.set(112, {{b[D::ImpWaiting], 4}});
    // Each throw, the first of a fight's and each of a rally's alike (a
    // companion flown back into its reach is caught), starts with the
    // companion tucked up and held over the boss's head in both hands
    // (the curled imp lifted to the raised hands, its own frame), long
    // enough to be read as a catch; the boss then throws as it lets go.
    // The wind-up and the hero's hold are the demo's to time (the hero
    // throws it back at once, ready for the next).
    const int curled = b[D::ImpCurled];
    SpriteFrame overhead = b.m.frames[size_t(curled)];
    for (FrameModule& fm : overhead.modules) fm.y -= kCompanionOverheadLift;
    for (FrameRect& r : overhead.rects) r.y -= kCompanionOverheadLift;
    b.m.frames.push_back(std::move(overhead));
    const int held = int(b.m.frames.size()) - 1;
    b.set(107, {{b[D::ArmsRaised], kCompanionWindUpSteps}, {b.throwing, kThrowerFollowThroughSteps}});
    b.set(113, {{held, kCompanionWindUpSteps}});
    b.set(114, {{b[D::ImpHeld], kCompanionHeldSteps}});
    return b.m;
}

// The anchor-hopping and waypoint bosses.
SpriteModel anchorLook(BossLook look) {
    BossFigure b(heroFigureSprite());
    // Tunic, skin, outline and trim of each boss, over the hero's palette
    // layout.
    static const Palette kPalettes[4] = {
        {0x00000000, 0xFF2E8A4A, 0xFF9AC860, 0xFF143820, 0xFF5A3A10, 0xFF1C2C14, 0xFFF0F0F0, 0xFF0C2010,
         0xFFE0D040, 0xFF101010},  // the anchor boss: moss green, olive skin
        {0x00000000, 0xFFC86418, 0xFFE8B070, 0xFF5A2808, 0xFF802010, 0xFF3A1808, 0xFFF0F0F0, 0xFF301004,
         0xFFFFE060, 0xFF101010},  // its first kin: rust orange
        {0x00000000, 0xFF2858C8, 0xFF70D0E0, 0xFF102050, 0xFF183078, 0xFF101830, 0xFFF0F0F0, 0xFF081028,
         0xFFE0F0FF, 0xFF101010},  // its second kin: deep blue, pale cyan skin
        {0x00000000, 0xFF707880, 0xFFD8C8A0, 0xFF303438, 0xFFC0A030, 0xFF202428, 0xFFF0F0F0, 0xFF181C20,
         0xFFF0C030, 0xFF101010},  // the waypoint boss: iron grey, gold crest
    };
    b.m.images->palettes = {kPalettes[static_cast<int>(look)]};
    // The gauge paints the anchor boss's frame 6, its kin's 14, the
    // waypoint boss's 11.
    b.faceAt(look == BossLook::Anchor ? 6 : look == BossLook::Waypoint ? 11 : 14);
    using D = FigureDrawing;
    const int kneel = b[D::Kneeling];
    auto anim = [](std::initializer_list<std::pair<int, int>> frames) {
        SpriteAnim a;
        for (const auto& [frame, steps] : frames) a.frames.push_back(AnimFrame{frame, steps, 0, 0, 0});
        return a;
    };
    // Rising from below the ground and waiting on an anchor; open to hits
    // (kneeling, winded); hurt.
    for (int a : {1, 10}) b.m.anims[size_t(a)] = anim({{b.jump, 4}});
    // The digger (the anchor boss) comes up out of the ground and goes down
    // into it with both arms raised over its head: its hands break the
    // ground first, across its body's width, where it is coming up.
    if (look == BossLook::Anchor)
        for (int a : {1, 10}) b.m.anims[size_t(a)] = anim({{b[D::ArmsRaised], 4}});
    for (int a : {0, 9}) b.m.anims[size_t(a)] = anim({{b.stand, 4}});
    b.m.anims[8] = anim({{kneel, 6}, {kneel, 6}});
    b.m.anims[3] = anim({{b.hurt, 4}});
    if (look == BossLook::Waypoint) {
        // Aloft it hovers; its throw series: two steps of drawing a blade
        // back, the throw on the third frame, a follow-through; its drop
        // with its arms raised; the stop over the hero before its dive
        // (crouched in the air); landed, it kneels winded (open to hits);
        // hit, it reels.
        const int hover = b[D::Hovering];
        b.m.anims[0] = anim({{hover, 4}});
        b.m.anims[2] = anim({{hover, 4}, {hover, 4}});
        b.m.anims[3] = anim({{b[D::BladeBack], 2}, {b[D::BladeBack], 2}, {b.throwing, 2}, {b.throwing, 2}});
        b.m.anims[4] = anim({{b[D::ArmsRaised], 4}, {b[D::ArmsSpread], 4}});
        b.m.anims[5] = anim({{hover, 4}});
        b.m.anims[13] = anim({{b[D::Crouched], kWaypointDiveWindUpSteps / 2}, {b[D::Crouched], kWaypointDiveWindUpSteps / 2}});
        b.m.anims[14] = anim({{b.fly, 4}});
        b.m.anims[6] = anim({{kneel, 6}, {kneel, 6}});
        b.m.anims[7] = anim({{b.hurt, 4}, {b.hurt, 4}, {kneel, 4}});
        b.m.anims[1] = anim({{b.jump, 4}});
        return mirrorSprite(std::move(b.m));
    }
    // The strike (animation 2): the sword raised on frames 0-6, the blow on
    // 7-10, drawing back on 11-13 (standing: its body stays as tall as the
    // figure shows, a low drawing left its top unseen), a second blow from
    // 14.
    SpriteAnim strikeAnim;
    for (int f = 0; f < 7; ++f)
        strikeAnim.frames.push_back(AnimFrame{b[D::SwordRaised], kBossStrikeWindUpSteps / 7, 0, 0, 0});
    for (int f = 7; f < 11; ++f) strikeAnim.frames.push_back(AnimFrame{b.strike, 1, 0, 0, 0});
    for (int f = 11; f < 14; ++f) strikeAnim.frames.push_back(AnimFrame{b.stand, 1, 0, 0, 0});
    for (int f = 14; f < 16; ++f) strikeAnim.frames.push_back(AnimFrame{b.strikeHigh, 2, 0, 0, 0});
    b.m.anims[2] = strikeAnim;
    // The throw (11): three frames of drawing a star back, the release on
    // the fourth (the second-last), a follow-through. The kin's drop from
    // above (5): arms raised three frames, spread on the release.
    const int back = b[D::BladeBack];
    b.m.anims[11] = anim({{back, kBossThrowWindUpSteps / 3},
                          {back, kBossThrowWindUpSteps / 3},
                          {back, kBossThrowWindUpSteps / 3},
                          {b.throwing, 3},
                          {b.throwing, 3}});
    if (look == BossLook::Anchor) {
        b.m.anims[4] = anim({{b.hurt, 4}, {b.low, 4}, {b.dead, 4}});  // its defeat
        b.m.anims[5] = anim({{b.dead, 4}});
    } else {
        const int raised = b[D::ArmsRaised], spread = b[D::ArmsSpread];
        b.m.anims[5] = anim({{raised, kBossThrowWindUpSteps / 3},
                             {raised, kBossThrowWindUpSteps / 3},
                             {raised, kBossThrowWindUpSteps / 3},
                             {spread, 3},
                             {spread, 3}});
        b.m.anims[4] = anim({{kneel, 6}, {kneel, 6}});  // a round's end, open to hits
    }
    return mirrorSprite(std::move(b.m));
}

}  // namespace

SpriteModel demoArenaSprite() { return mirrorSprite(arenaSpriteFacingRight()); }

SpriteModel demoBossSprite(BossLook look) {
    switch (look) {
    case BossLook::Melee: return meleeLook();
    case BossLook::Pattern: return patternLook();
    case BossLook::Arena: return arenaBossLook();
    case BossLook::Thrower: return throwerLook();
    default: return anchorLook(look);
    }
}

SpriteModel demoHazardSprite(HazardLook look) {
    SpriteModel m;
    m.images = noImages();
    Painter p{m, {}};
    // Drawings: two of the first kind (0, 1), two of the second (2, 3);
    // looks with one kind repeat it.
    for (int kind = 0; kind < 2; ++kind)
        for (int f = 0; f < 2; ++f) {
            const int bob = f;
            switch (look) {
            case HazardLook::Flame:
                if (kind == 0) {  // a low fire on the stone: it burns too, in the flame's colours
                    p.box(0xFF505050, -12, -6, 24, 6);
                    p.triangle(0xFFE02010, -12, -6, 24, 0, 12 - bob * 2, -8);
                    p.triangle(0xFFFF8020, -8, -6, 16, 0, 8 + bob * 2, -6);
                    p.triangle(0xFFFFE060, -4, -6, 8, 0, 4, -4 + bob);
                } else {  // the flame: tongues of red, orange and yellow
                    p.box(0xFF505050, -12, -6, 24, 6);
                    p.triangle(0xFFE02010, -12, -6, 24, 0, 12 - bob * 3, -34);
                    p.triangle(0xFFFF8020, -8, -6, 16, 0, 8 + bob * 2, -26);
                    p.triangle(0xFFFFE060, -4, -6, 8, 0, 4, -15 + bob);
                }
                break;
            case HazardLook::Jaws:
                p.box(0xFF404040, -18, -4, 36, 4);  // the base plate
                if (kind == 0) {  // shut, teeth up: it bites
                    p.box(0xFF8A8A90, -18, -20 + bob, 36, 16 - bob);
                    for (int k = 0; k < 6; ++k) p.triangle(0xFFF0F0F0, -18 + k * 6, -20 + bob, 6, 0, 3, -8);
                } else {  // open and flat: safe to cross
                    p.box(0xFF8A8A90, -18, -8, 36, 4);
                    for (int k = 0; k < 6; ++k) p.box(0xFFC0C0C0, -17 + k * 6, -10, 4, 2);
                }
                break;
            case HazardLook::SpikeBall:  // a dark iron ball with white spikes
                p.disc(0xFF383848, -11, -24 + bob, 22, 22);
                for (int k = 0; k < 4; ++k) {
                    p.triangle(0xFFF0F0F0, -14 + k * 8, -24 + bob, 6, 0, 3, -6);
                    p.triangle(0xFFF0F0F0, -14 + k * 8, -2 + bob, 6, 0, 3, 5);
                }
                p.disc(0xFFE04030, -4, -17 + bob, 8, 8);
                break;
            case HazardLook::Ram:  // a banded log with an iron head, lying
                p.box(0xFF7A4A20, -15, -20, 24, 14);
                p.box(0xFF5A3010, -15, -20, 24, 3);
                p.box(0xFFB0B0B8, 9, -22 + bob, 8, 18);
                p.box(0xFF303030, -9, -20, 3, 14);
                p.box(0xFF303030, 2, -20, 3, 14);
                break;
            case HazardLook::Sack:  // a plump sack of coins tied at the neck, a coin at its mouth
                p.disc(0xFF5A4020, -24, -34 + bob, 48, 34 - bob);
                p.disc(0xFFB08850, -21, -31 + bob, 42, 28 - bob);
                p.disc(0xFFC8A468, -15, -27 + bob, 14, 10);
                p.triangle(0xFFB08850, -9, -32 + bob, 18, 0, 9, -12);
                p.box(0xFF6A3010, -10, -36 + bob, 20, 4);
                p.disc(0xFFF0C030, -5, -48 + bob, 10, 10);
                p.disc(0xFFFFF0A0, -2, -46 + bob, 3, 3);
                break;
            case HazardLook::Bridge: {  // planks on an iron frame, the arena platform's width
                constexpr int w = kArenaPlatformWidth, half = w / 2;
                p.box(0xFF404850, -half, -20, w, 20);
                p.box(0xFF90B0D0, -half, -20, w, 3);
                p.box(0xFF6080A0, -half + 2, -17, w - 4, 13);
                for (int k = 0; k < w / 48; ++k) {
                    p.box(0xFF304050, -half + k * 48, -17, 2, 13);
                    p.box(0xFFFFD060, -half + 20 + k * 48 + bob * 2, -12, 4, 3);
                }
                break;
            }
            case HazardLook::Launcher:
                // A throwing arm on its pivot (the anchor), pointing straight
                // up: drawn turned by the launcher's angle, it points where
                // the hero will fly, past the hero sitting under the pivot.
                // It does not bob: it stands still while it can fire.
                p.box(0xFF5A3010, -5, 0, 10, 16);         // the counterweight
                p.box(0xFF9A6030, -3, -92, 6, 94);        // the arm
                p.box(0xFF6A4020, -6, -64, 12, 4);        // its bands
                p.box(0xFF6A4020, -6, -34, 12, 4);
                p.triangle(0xFFFFC030, -10, -90, 20, 0, 10, -22);  // the tip
                p.disc(0xFF303030, -8, -8, 16, 16);       // the pivot
                p.disc(0xFF909090, -3, -3, 6, 6);
                break;
            case HazardLook::Turret:
                // A stone mortar on its plinth, the barrel's mouth up. It
                // does not bob: a machine stands still.
                p.box(0xFF4A4A52, -20, -10, 40, 10);  // the plinth
                p.box(0xFF8A8A92, -18, -12, 36, 3);
                p.box(0xFF2E3038, -11, -30, 22, 20);  // the barrel
                p.box(0xFF5A6068, -11, -24, 22, 3);   // its band
                p.box(0xFF70747C, -13, -34, 26, 5);   // the rim
                if (kind == 0) {
                    p.box(0xFF101014, -8, -33, 16, 3);  // the mouth, cold
                } else {  // awake and about to fire: fire in its mouth
                    p.box(0xFFE02010, -8, -33, 16, 3);
                    p.box(0xFFFF8020, -10, -30, 20, 4);
                    p.box(0xFFFFE060, -5, -33 + bob, 10, 2);
                }
                break;
            case HazardLook::Pusher:
                // A stone wall as big as the pusher's body, its anchor at the
                // middle of its foot, arrows on both faces: it moves and
                // pushes. It does not bob: its top is where the hero stands.
                p.box(0xFF404850, -36, -72, 72, 72);
                p.box(0xFF8A94A0, -34, -70, 68, 68);
                p.box(0xFF6A7480, -34, -37, 68, 3);
                p.box(0xFF6A7480, -2, -70, 3, 33);
                p.box(0xFF6A7480, -20, -34, 3, 32);
                p.box(0xFF6A7480, 16, -34, 3, 32);
                p.triangle(0xFFFFD040, -32, -50 + bob, 12, -8, 12, 8);
                p.triangle(0xFFFFD040, 20, -58 + bob, 12, 8, 0, 16);
                break;
            case HazardLook::Grower:  // a red mushroom with white spots on a pale stalk
                p.box(0xFFF0E8D0, -5, -12, 10, 12);
                p.disc(0xFFD02020, -13, -26 + bob, 26, 16);
                p.disc(0xFFFFFFFF, -8, -23 + bob, 5, 5);
                p.disc(0xFFFFFFFF, 3, -24 + bob, 5, 5);
                p.disc(0xFFFFFFFF, -2, -18 + bob, 4, 4);
                break;
            case HazardLook::Piece:  // a torn scrap of parchment with a red mark on it
                p.box(0xFFE8D8A8, -10, -24 + bob, 20, 20);
                p.triangle(0xFFC8B078, 4, -24 + bob, 6, 0, 6, 6);
                p.box(0xFF8A6A40, -7, -18 + bob, 10, 2);
                p.box(0xFF8A6A40, -7, -13 + bob, 8, 2);
                p.box(0xFFD03020, 2, -11 + bob, 5, 5);
                break;
            case HazardLook::Boost:  // a blue boot with a white wing
                p.box(0xFF2050C0, -6, -24 + bob, 10, 16);
                p.box(0xFF2050C0, -6, -10 + bob, 18, 6);
                p.box(0xFF102860, -6, -5 + bob, 18, 2);
                p.triangle(0xFFFFFFFF, -14, -26 + bob, 8, 4, 8, 14);
                p.triangle(0xFFE0E8FF, -12, -20 + bob, 6, 2, 6, 10);
                break;
            }
            p.done();
        }
    // Each frame's rectangle is its drawing's bounds (a triangle's corners
    // counted): the flame's and the jaws' routines hurt with it. The game
    // measures a frame by its modules' placed sizes, where a triangle
    // counts only its first corner: a size-only module over the bounds,
    // placed last, makes the measured box the drawing's too.
    addDrawingBounds(m);
    for (SpriteFrame& f : m.frames) {
        const FrameRect r = f.rects.back();
        // In pieces of at most 200 x 200, as a box is split (a module's
        // sides are bytes).
        for (int oy = r.y; oy < r.y + r.h; oy += 200)
            for (int ox = r.x; ox < r.x + r.w; ox += 200) {
                const SpriteModule bounds =
                    SpriteModule::sizeOnly(std::min(200, r.x + r.w - ox), std::min(200, r.y + r.h - oy));
                auto it = std::find(m.modules.begin(), m.modules.end(), bounds);
                const int index = static_cast<int>(it - m.modules.begin());
                if (it == m.modules.end()) m.modules.push_back(bounds);
                f.modules.push_back(FrameModule{index, ox, oy, 0, 0});
            }
    }
    for (int a = 0; a < kDemoActorAnims; ++a) {
        // The flame burns in its odd animations; the jaws lie open in
        // animation 2 only; the others show their one drawing.
        bool second = false;
        if (look == HazardLook::Flame) second = a % 2 == 1;
        if (look == HazardLook::Jaws) second = a == 2;
        // The mortars glow while awake and as they fire (the first's
        // animations 5 and 6, the second's 50): a shot is seen coming.
        if (look == HazardLook::Turret) second = a == 5 || a == 6 || a == 50;
        const int first = second ? 2 : 0;
        SpriteAnim anim;
        anim.frames = {AnimFrame{first, 4, 0, 0, 0}, AnimFrame{first + 1, 4, 0, 0, 0}};
        m.anims.push_back(anim);
    }
    return m;
}

SpriteModel demoSpecialItemSprite() {
    SpriteModel m;
    m.images = noImages();
    Painter p{m, {}};
    // 0: the gem around its anchor, 28 px; 1 and 2: a gem of 22 px standing
    // on its anchor, plain and glinting; 3: the small chest standing on its
    // anchor.
    paintGem(p, 0, 0, 14, false);
    p.done();
    paintGem(p, 0, -11, 11, false);
    p.done();
    paintGem(p, 0, -11, 11, true);
    p.done();
    paintSmallChest(p, 0, -13);
    p.done();
    addDrawingBounds(m);
    // The gem glints every 12 steps (its frames turn every 3).
    SpriteAnim gem, chest;
    gem.frames = {AnimFrame{1, 3, 0, 0, 0}, AnimFrame{1, 3, 0, 0, 0}, AnimFrame{1, 3, 0, 0, 0}, AnimFrame{2, 3, 0, 0, 0}};
    chest.frames = {AnimFrame{3, 4, 0, 0, 0}};
    m.anims.push_back(gem);
    for (int a = 1; a < kDemoActorAnims; ++a) m.anims.push_back(chest);
    return m;
}

SpriteModel demoHealthDropSprite() {
    SpriteModel m;
    m.images = noImages();
    Painter p{m, {}};
    // A red heart standing on its anchor, dark-rimmed, lit at its top left;
    // the second drawing a beat larger.
    for (int beat = 0; beat < 2; ++beat) {
        const int r = 7 + beat, cy = -16 - beat;
        p.disc(0xFF601018, -2 * r - 1, cy - r - 1, 2 * r + 2, 2 * r + 2);
        p.disc(0xFF601018, -1, cy - r - 1, 2 * r + 2, 2 * r + 2);
        p.triangle(0xFF601018, -2 * r - 1, cy + 1, 4 * r + 2, 0, 2 * r + 1, 2 * r + 3);
        p.disc(0xFFE03040, -2 * r, cy - r, 2 * r, 2 * r);
        p.disc(0xFFE03040, 0, cy - r, 2 * r, 2 * r);
        p.triangle(0xFFE03040, -2 * r, cy, 4 * r, 0, 2 * r, 2 * r);
        p.disc(0xFFFFC0C0, -r - 2, cy - r + 2, 4, 4);
        p.done();
    }
    addDrawingBounds(m);
    for (int a = 0; a < kDemoActorAnims; ++a) {
        SpriteAnim anim;
        anim.frames = {AnimFrame{0, 6, 0, 0, 0}, AnimFrame{1, 4, 0, 0, 0}};
        m.anims.push_back(anim);
    }
    return m;
}

}  // namespace kit
