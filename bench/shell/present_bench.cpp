// Presenting the 480x800 RGB565 back buffer to the main window on SDL's
// offscreen video driver (set here unless the environment names another):
// both screen drivers, one to one and scaled, upright and turned a quarter
// back into a landscape window as the game's window is, presented on the window thread
// (copy, conversion and display in the call), and from a game thread to the
// moment the window thread has shown the frame. The software path runs
// twice: on SDL's own window surface (the default) and on the surface SDL
// backs with a renderer's texture (SDL_FRAMEBUFFER_ACCELERATION=1), so the
// two roads are measured side by side. Each present changes the first and
// the last row, so the whole frame is drawn (an unchanged frame is not shown
// again, BM_PresentUnchanged; a band of changed rows is drawn alone,
// BM_PresentBand). Every
// benchmark reports the whole process's CPU time per present (the
// renderer's helper threads included) against the memcpy of one 800x480x4
// frame measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include <SDL.h>

#include "bench/common/anchor.h"
#include "platform/window/window.h"
#include "shell/screen_driver.h"

namespace {

enum Kind { kGdi, kDdraw };

struct Setup {
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<ScreenDriver> driver;

    // textureSurface: the software path's window surface is backed by a
    // renderer's texture; otherwise SDL's default road (the window layer's
    // choice, or the environment's).
    Setup(Kind kind, int hostWidth, int hostHeight, bool turned = false, bool textureSurface = false) {
        if (textureSurface) {
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1", SDL_HINT_OVERRIDE);
        } else {
            SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        }
        platform::WindowSettings settings;
        settings.turned = turned;
        settings.className = "TindrellClass";
        settings.title = "Tindrell - Bramble Hollow Saga";
        settings.hostWidth = hostWidth;
        settings.hostHeight = hostHeight;
        window = platform::Window::create(settings, [](platform::Window&, uint32_t, uintptr_t, intptr_t) -> intptr_t {
            return 0;
        });
        if (!window) return;
        if (kind == kGdi) driver = std::make_unique<GdiScreen>(480, 800, 480, 800);
        else driver = std::make_unique<DirectDrawScreen>(480, 800, 480, 800);
        if (!driver->open(window.get())) {
            driver.reset();
            return;
        }
        uint16_t* p = driver->backBuffer();
        for (int i = 0; i < 480 * 800; ++i) p[i] = uint16_t(i * 2654435761u >> 16);
    }
    ~Setup() {
        driver.reset();
        if (window) window->destroy();
    }
    bool ok() const { return window && driver; }
};

// Process CPU per iteration against the frame copy, measured after the loop.
void reportAgainstCopy(benchmark::State& state, double cpuSeconds) {
    const double perPresent = cpuSeconds / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    const double copy = bench::frameCopySeconds();
    state.counters["process_cpu_us"] = perPresent * 1e6;
    state.counters["memcpy_frame_us"] = copy * 1e6;
    state.counters["cpu_per_memcpy"] = perPresent / copy;
}

// Presented on the window thread: the frame is on the window when it returns.
// hostWidth is the window's size across the screen's width (480: one to
// one); turned windows are as wide as the screen is high.
void BM_PresentOnWindowThread(benchmark::State& state) {
    const int across = int(state.range(1)), along = across * 800 / 480;
    const bool turned = state.range(2) != 0;
    Setup s(Kind(state.range(0)), turned ? along : across, turned ? across : along, turned, state.range(3) != 0);
    if (!s.ok()) {
        state.SkipWithError("no window or presenter");
        return;
    }
    uint16_t* pixels = s.driver->backBuffer();
    const double c0 = bench::processCpuSeconds();
    for (auto _ : state) {
        // A new frame each time, changed in its first and last rows: the
        // whole frame is drawn again.
        pixels[0] ^= 1;
        pixels[480 * 800 - 1] ^= 1;
        benchmark::DoNotOptimize(s.driver->present());
    }
    reportAgainstCopy(state, bench::processCpuSeconds() - c0);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * 480 * 800 * 2);
}
BENCHMARK(BM_PresentOnWindowThread)
    ->ArgNames({"ddraw", "hostWidth", "turned", "texsurface"})
    ->Args({kGdi, 480, 0, 0})
    ->Args({kGdi, 240, 0, 0})
    ->Args({kGdi, 480, 0, 1})
    ->Args({kDdraw, 480, 0, 0})
    ->Args({kDdraw, 240, 0, 0})
    ->Args({kGdi, 480, 1, 0})
    ->Args({kGdi, 240, 1, 0})
    ->Args({kGdi, 480, 1, 1})
    ->Args({kDdraw, 480, 1, 0})
    ->Args({kDdraw, 240, 1, 0})
    ->Unit(benchmark::kMicrosecond);

// The same frame again, as the title screen hands it in most steps: compared
// with the last one and not shown.
void BM_PresentUnchanged(benchmark::State& state) {
    Setup s(Kind(state.range(0)), 800, 480, true);
    if (!s.ok()) {
        state.SkipWithError("no window or presenter");
        return;
    }
    s.driver->present();
    const double c0 = bench::processCpuSeconds();
    for (auto _ : state) benchmark::DoNotOptimize(s.driver->present());
    reportAgainstCopy(state, bench::processCpuSeconds() - c0);
}
BENCHMARK(BM_PresentUnchanged)->ArgNames({"ddraw"})->Arg(kGdi)->Arg(kDdraw)->Unit(benchmark::kMicrosecond);

// A frame changed in a band of `rows` rows in the middle of the screen (an
// animation on a still screen), in the game's turned window: only the band
// is drawn again on the software path.
void BM_PresentBand(benchmark::State& state) {
    Setup s(kGdi, 800, 480, true);
    if (!s.ok()) {
        state.SkipWithError("no window or presenter");
        return;
    }
    const int rows = int(state.range(0));
    uint16_t* pixels = s.driver->backBuffer();
    s.driver->present();
    const double c0 = bench::processCpuSeconds();
    for (auto _ : state) {
        pixels[size_t(400) * 480 + 7] ^= 1;
        pixels[size_t(400 + rows - 1) * 480 + 300] ^= 1;
        benchmark::DoNotOptimize(s.driver->present());
    }
    reportAgainstCopy(state, bench::processCpuSeconds() - c0);
}
BENCHMARK(BM_PresentBand)->ArgNames({"rows"})->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Presented on a game thread while the window thread sleeps in its loop:
// from the call until the window thread has shown that frame.
void BM_PresentFromGameThread(benchmark::State& state) {
    Setup s(Kind(state.range(0)), 480, 800);
    if (!s.ok()) {
        state.SkipWithError("no window or presenter");
        return;
    }
    std::atomic<bool> done{false};
    uint16_t* pixels = s.driver->backBuffer();
    std::thread game([&] {
        for (auto _ : state) {
            pixels[0] ^= 1;
            pixels[480 * 800 - 1] ^= 1;
            const uint64_t frame = s.window->shownFrame() + 1;  // the last one was shown: this is the next
            s.driver->present();
            s.window->waitUntilShown(frame, 1000);
        }
        done = true;
    });
    while (!done) s.window->sleep(5);
    game.join();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentFromGameThread)->ArgNames({"ddraw"})->Arg(kGdi)->Arg(kDdraw)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
