// fillRect (the whole screen, and the small cells of a frame of tiles),
// drawImage / drawRegion per transform and source type, and
// drawRGB with alpha, on the 480x800 RGB565 screen; pixman doing the same
// operation runs beside each (fill; source copy with the same transform;
// OVER of a8r8g8b8 or a4r4g4b4 onto r5g6b5). Prints ours/pixman per
// operation after the run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "display/graphics.h"
#include "display/log.h"
#include "display/surface.h"

#ifdef BRAMBLE_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

using namespace display;
using java::jint;

constexpr jint kW = 480, kH = 800, kSprite = 256;

struct Screen {
    // Each benchmark builds its own screen, so runs do not share pixels; surface() wraps it with a
    // stride of kW*2 = 960 bytes, two bytes per pixel.
    std::vector<uint16_t> pixels = std::vector<uint16_t>(kW * kH, 0x4208);
    Surface surface() { return Surface::wrap16(pixels.data(), kW, kH, kW * 2); }
};

// A sprite-like picture: a third transparent, a third opaque, the rest in
// between (for ARGB sources); a third key pixels for the keyed source.
std::vector<uint32_t> spriteArgb(int n) {
    // The fixed seed gives the same picture on every run, and the ours and pixman versions of a
    // test get identical sources.
    std::mt19937 rng(5);
    std::vector<uint32_t> v(static_cast<size_t>(n));
    for (auto& p : v) {
        const uint32_t rgb = rng() & 0xFFFFFF;
        // Case 0 leaves alpha at 0, case 1 sets it to 0xFF, and the default takes rng() % 255,
        // which is 0..254 and so never fully opaque.
        switch (rng() % 3) {
        case 0: p = rgb; break;
        case 1: p = 0xFF000000 | rgb; break;
        default: p = (rng() % 255) << 24 | rgb; break;
        }
    }
    return v;
}

Image makeSprite(PixelType type) {
    Image img = *Image::allocate(kSprite, kSprite, static_cast<uint32_t>(type));
    std::vector<uint32_t> argb = spriteArgb(kSprite * kSprite);
    Surface s = img.surface();
    for (jint y = 0; y < kSprite; ++y)
        for (jint x = 0; x < kSprite; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y * kSprite + x)];
            // Only ARGB4444 keeps an alpha channel; the other two types get the colour alone as
            // RGB565.
            uint16_t v = type == PixelType::Argb4444 ? argb4444(p) : rgb565(p);
            // In the keyed sprite every fully transparent ARGB pixel becomes the key colour, so
            // about a third of its pixels are keys.
            if (type == PixelType::Rgb565Keyed && (p >> 24) == 0) v = kKeyColour565;
            s.at16(x, y) = v;
        }
    return img;
}

// The small rectangles a frame of tiles is filled with: cells of 36
// pixels and their details (a few pixels to a cell wide), over the screen.
struct Cell {
    jint x, y, w, h;
};
std::vector<Cell> tileCells() {
    std::vector<Cell> cells;
    // The fields of each entry are read as {y offset, x offset, height, width}; for example {0, 8,
    // 36, 3} becomes a rectangle at x+8, y that is 3 wide and 36 high.
    const jint parts[][4] = {{0, 0, 36, 36}, {0, 0, 36, 8}, {0, 8, 36, 3}, {6, 18, 5, 4}, {22, 27, 6, 4}, {17, 0, 2, 17}};
    // Only whole 36-pixel cells are used: 13 across (468 of 480) and 22 down (792 of 800), which
    // gives 286 cells and 1716 rectangles.
    for (jint y = 0; y + 36 <= kH; y += 36)
        for (jint x = 0; x + 36 <= kW; x += 36)
            for (const auto& p : parts) cells.push_back({x + p[1], y + p[0], p[3], p[2]});  // turned a quarter
    return cells;
}
// Overlapping rectangles are counted each time they are filled: one cell adds
// 1296+288+108+20+24+34 = 1770, so the whole frame counts 506,220 pixels.
size_t cellPixels(const std::vector<Cell>& cells) {
    size_t n = 0;
    for (const Cell& c : cells) n += size_t(c.w) * size_t(c.h);
    return n;
}

// --- ours -----------------------------------------------------------------------

void BM_FillOurs(benchmark::State& state) {
    Screen screen;
    GraphicsState st = GraphicsState::forTarget(kW, kH);
    Graphics g(st, screen.surface());
    g.setColor(0x336699);
    for (auto _ : state) {
        g.fillRect(0, 0, kW, kH);
        // Keeps the fill's stores from being optimised away across iterations.
        benchmark::ClobberMemory();
    }
    // Counting pixels makes the reported items/s a pixel rate that can be compared with the pixman
    // run.
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BM_FillCellsOurs(benchmark::State& state) {
    Screen screen;
    const std::vector<Cell> cells = tileCells();
    GraphicsState st = GraphicsState::forTarget(kW, kH);
    Graphics g(st, screen.surface());
    g.setColor(0x336699);
    for (auto _ : state) {
        for (const Cell& c : cells) g.fillRect(c.x, c.y, c.w, c.h);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(cellPixels(cells)));
}

void BM_FillTranslucentOurs(benchmark::State& state) {
    Screen screen;
    GraphicsState st = GraphicsState::forTarget(kW, kH);
    // The colour is set directly in the state with 0x80 in the top byte, so this fill blends; the
    // pixman version uses the matching alpha 0x8080.
    st.colour = 0x80336699;
    Graphics g(st, screen.surface());
    for (auto _ : state) {
        g.fillRect(0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BM_RegionOurs(benchmark::State& state, PixelType type) {
    // The transform index 0..7 comes from the Arg(t) given in main.
    const int t = static_cast<int>(state.range(0));
    Screen screen;
    Image sprite = makeSprite(type);
    Surface src = sprite.surface();
    GraphicsState st = GraphicsState::forTarget(kW, kH);
    Graphics g(st, screen.surface());
    for (auto _ : state) {
        // The whole 256x256 sprite goes at (100,200) and stays inside the screen for every
        // transform (356 <= 480, 456 <= 800), so no clipping is timed.
        g.drawRegion(&src, 0, 0, kSprite, kSprite, t, 100, 200, kTop | kLeft);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}

void BM_DrawRgbAlphaOurs(benchmark::State& state) {
    Screen screen;
    std::vector<uint32_t> argb = spriteArgb(kW * kH);
    GraphicsState st = GraphicsState::forTarget(kW, kH);
    Graphics g(st, screen.surface());
    for (auto _ : state) {
        // This draws the full-screen ARGB array with offset 0 and scan length kW over the whole
        // screen, with alpha processing on.
        g.drawRGB(reinterpret_cast<const jint*>(argb.data()), argb.size(), 0, kW, 0, 0, kW, kH, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

// --- pixman ------------------------------------------------------------------------

#ifdef BRAMBLE_HAVE_PIXMAN

pixman_image_t* screenImage(Screen& s) {
    // This wraps the same pixel vector the benchmark's own screen uses. The stride is in bytes
    // (960), which is a multiple of 4 as pixman requires.
    return pixman_image_create_bits(PIXMAN_r5g6b5, kW, kH, reinterpret_cast<uint32_t*>(s.pixels.data()), kW * 2);
}

void BM_FillPixman(benchmark::State& state) {
    Screen screen;
    // Multiplying by 0x10001 puts the 16-bit pixel in both halves of a 32-bit word, the form
    // pixman_fill takes for a 16 bpp fill.
    const uint32_t value = rgb565(0x336699) * 0x10001u;
    for (auto _ : state) {
        // The stride is given in 32-bit words: kW/2 = 240 words, which is 960 bytes.
        pixman_fill(reinterpret_cast<uint32_t*>(screen.pixels.data()), kW / 2, 16, 0, 0, kW, kH, value);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BM_FillCellsPixman(benchmark::State& state) {
    Screen screen;
    const std::vector<Cell> cells = tileCells();
    const uint32_t value = rgb565(0x336699) * 0x10001u;
    for (auto _ : state) {
        for (const Cell& c : cells)
            pixman_fill(reinterpret_cast<uint32_t*>(screen.pixels.data()), kW / 2, 16, c.x, c.y, c.w, c.h, value);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(cellPixels(cells)));
}

void BM_FillTranslucentPixman(benchmark::State& state) {
    Screen screen;
    pixman_image_t* dst = screenImage(screen);
    // pixman colours are 16 bits per channel; each channel is halved so that it is premultiplied
    // by an alpha of about one half.
    pixman_color_t colour = {0x3333 / 2, 0x6666 / 2, 0x9999 / 2, 0x8080};  // premultiplied
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(solid);
    pixman_image_unref(dst);
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

// Destination-to-source matrix of each transform over a square sprite.
pixman_transform_t transformFor(int t) {
    const double n = kSprite;
    // Each row holds the top two matrix rows, so sx = a*x + b*y + c and sy = d*x + e*y + f; for
    // example t=2 gives sx = 256 - x and sy = y, a horizontal mirror.
    const double m[8][6] = {
        {1, 0, 0, 0, 1, 0},  {1, 0, 0, 0, -1, n},  {-1, 0, n, 0, 1, 0},  {-1, 0, n, 0, -1, n},
        {0, 1, 0, 1, 0, 0},  {0, 1, 0, -1, 0, n},  {0, -1, n, 1, 0, 0},  {0, -1, n, -1, 0, n},
    };
    pixman_transform_t x;
    // The identity sets the third row, which the loop leaves untouched.
    pixman_transform_init_identity(&x);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) x.matrix[r][c] = pixman_double_to_fixed(m[t][r * 3 + c]);
    return x;
}

void BM_RegionPixman(benchmark::State& state, PixelType type) {
    const int t = static_cast<int>(state.range(0));
    Screen screen;
    Image sprite = makeSprite(type);
    // Sources as pixman sees them: r5g6b5 copied (key and all), or the
    // ARGB4444 pixels as a4r4g4b4 composited OVER.
    pixman_image_t* src = pixman_image_create_bits(type == PixelType::Argb4444 ? PIXMAN_a4r4g4b4 : PIXMAN_r5g6b5,
                                                   kSprite, kSprite, static_cast<uint32_t*>(sprite.surface().pixels),
                                                   sprite.stride());
    pixman_transform_t x = transformFor(t);
    pixman_image_set_transform(src, &x);
    // Nearest filtering copies whole source pixels instead of interpolating them, as a pixel-exact
    // drawRegion does.
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_t* dst = screenImage(screen);
    // The RGB565 and keyed sprites are copied with SRC, so pixman writes key pixels as ordinary
    // colours; only ARGB4444 blends.
    const pixman_op_t op = type == PixelType::Argb4444 ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
    for (auto _ : state) {
        pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 100, 200, kSprite, kSprite);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}

void BM_DrawRgbAlphaPixman(benchmark::State& state) {
    Screen screen;
    std::vector<uint32_t> argb = spriteArgb(kW * kH);
    // pixman wants premultiplied colours.
    for (auto& p : argb) {
        const uint32_t a = p >> 24;
        auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
        // Premultiplies with rounding: for c = 200 and a = 128, (25600 + 127) / 255 = 100.
        p = a << 24 | mul((p >> 16) & 0xFF) << 16 | mul((p >> 8) & 0xFF) << 8 | mul(p & 0xFF);
    }
    // The stride is kW*4 bytes; the premultiplied vector must outlive src, which it does until the
    // unref below.
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, argb.data(), kW * 4);
    pixman_image_t* dst = screenImage(screen);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

#endif

// Keeps each run's time per iteration so that the pairs can be compared.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The normal console output is printed first; the map only collects numbers for the table
        // after the run.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    // Maps each run name to its time per iteration in the run's unit, which is nanoseconds because
    // no unit is set here.
    std::map<std::string, double> times;
};

// This log sink drops every message, so library logging does not mix into the console tables.
void quiet(const char*) {}

}  // namespace

int main(int argc, char** argv) {
    setLogSink(&quiet);
    // Position t names transform t; the order must stay in step with the rows of transformFor.
    const char* names[] = {"none", "mirror_rot180", "mirror", "rot180", "mirror_rot270", "rot90", "rot270",
                           "mirror_rot90"};
    struct Pair {
        std::string op, ours, pixman;
    };
    std::vector<Pair> pairs;
    // The pair is recorded even when pixman is absent; the final table then prints "-" for the
    // pixman side.
    auto add = [&](const std::string& op, auto ours, auto pixman) {
        benchmark::RegisterBenchmark((op + "/ours").c_str(), ours);
#ifdef BRAMBLE_HAVE_PIXMAN
        benchmark::RegisterBenchmark((op + "/pixman").c_str(), pixman);
#else
        (void)pixman;
#endif
        // Benchmarks registered without arguments keep exactly the registered name, so these keys
        // match the reporter's map.
        pairs.push_back({op, op + "/ours", op + "/pixman"});
    };
#ifdef BRAMBLE_HAVE_PIXMAN
#define PIXMAN(f) f
#else
// Without pixman the BM_*Pixman functions are not compiled, so the macro passes nullptr to keep
// add() callable.
#define PIXMAN(f) nullptr
#endif
    add("fillRect", BM_FillOurs, PIXMAN(BM_FillPixman));
    add("fillRect_cells", BM_FillCellsOurs, PIXMAN(BM_FillCellsPixman));
    add("fillRect_translucent", BM_FillTranslucentOurs, PIXMAN(BM_FillTranslucentPixman));
    const PixelType types[] = {PixelType::Rgb565, PixelType::Rgb565Keyed, PixelType::Argb4444};
    const char* typeNames[] = {"rgb565", "keyed", "argb4444"};
    // 3 source types times 8 transforms give 24 drawRegion pairs.
    for (int k = 0; k < 3; ++k)
        for (int t = 0; t < 8; ++t) {
            const std::string op = std::string("drawRegion_") + typeNames[k] + "_" + names[t];
            const PixelType type = types[k];
            benchmark::RegisterBenchmark((op + "/ours").c_str(), BM_RegionOurs, type)->Arg(t);
#ifdef BRAMBLE_HAVE_PIXMAN
            benchmark::RegisterBenchmark((op + "/pixman").c_str(), BM_RegionPixman, type)->Arg(t);
#endif
            // Arg(t) appends "/t" to the run names, so the keys must carry that suffix to be
            // found.
            pairs.push_back({op, op + "/ours/" + std::to_string(t), op + "/pixman/" + std::to_string(t)});
        }
    add("drawRGB_alpha", BM_DrawRgbAlphaOurs, PIXMAN(BM_DrawRgbAlphaPixman));

    // Called after registration so that command-line flags such as a filter apply to every
    // benchmark.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-36s %12s %12s %8s\n", "operation", "ours ns", "pixman ns", "ratio");
    for (const Pair& p : pairs) {
        auto o = reporter.times.find(p.ours), x = reporter.times.find(p.pixman);
        // A pair is skipped when our run is missing, for example because it was filtered out or
        // failed.
        if (o == reporter.times.end()) continue;
        if (x == reporter.times.end()) {
            std::printf("%-36s %12.0f %12s %8s\n", p.op.c_str(), o->second, "-", "-");
            continue;
        }
        // A ratio above 1 means ours took longer than pixman for that operation.
        std::printf("%-36s %12.0f %12.0f %8.2f\n", p.op.c_str(), o->second, x->second, o->second / x->second);
    }
    benchmark::Shutdown();
    return 0;
}
