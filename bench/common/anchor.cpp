// Anchors for benchmark figures (anchor.h).
#include "bench/common/anchor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

namespace bench {

// The result is the median time of one copy, in seconds. The count is raised to at least 1, so
// zero or a negative count still times one copy and index size/2 stays valid.
double frameCopySeconds(int copies) {
    // The buffers are static, so they are allocated and filled once per program; later calls time
    // only the copy and not the first touch of the pages.
    static std::vector<unsigned char> from(kFrameBytes, 0x5A), to(kFrameBytes, 0);
    std::vector<double> times;
    times.reserve(size_t(std::max(1, copies)));
    for (int i = 0; i < std::max(1, copies); ++i) {
        // One source byte changes before each copy, so no two rounds copy the same contents.
        from[size_t(i) % kFrameBytes] = static_cast<unsigned char>(i);
        const auto t0 = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), kFrameBytes);
        // Forces the copy's stores to count as done before the clock is read again.
        benchmark::ClobberMemory();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    benchmark::DoNotOptimize(to.data());
    // Moves the median to index size/2; with the default 101 copies that is index 50.
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace bench
