// The yardsticks of the window benches, measured on the machine as it is:
// the memcpy of one 800x480x4 frame (median of 201 copies between buffers
// already touched), and what a thread's wake-up costs here: an otherwise
// idle thread that waits 62 ms at a time on a condition variable for two
// seconds, as a share of one core and per wake-up.
//
// Prints: memcpy_us=<us> wake_share_pct=<% of a core> wake_us=<us a wake-up>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

int main() {
    constexpr size_t kFrame = 800 * 480 * 4;
    std::vector<unsigned char> from(kFrame, 0x5A), to(kFrame, 0);
    std::vector<double> copies;
    for (int i = 0; i < 201; ++i) {
        from[size_t(i) * 997 % kFrame] = static_cast<unsigned char>(i);
        const auto t0 = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), kFrame);
        asm volatile("" : : "r"(to.data()) : "memory");
        copies.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(copies.begin(), copies.begin() + 100, copies.end());

    double cpu = 0;
    int wakes = 0;
    std::thread waiter([&] {
        std::mutex m;
        std::condition_variable cv;
        const double start = threadCpuSeconds();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        std::unique_lock<std::mutex> lock(m);
        while (std::chrono::steady_clock::now() < end) {
            cv.wait_for(lock, std::chrono::milliseconds(62));
            ++wakes;
        }
        cpu = threadCpuSeconds() - start;
    });
    waiter.join();
    std::printf("memcpy_us=%.1f wake_share_pct=%.3f wake_us=%.0f\n", copies[100] * 1e6, cpu / 2.0 * 100.0,
                wakes ? cpu / wakes * 1e6 : 0.0);
    return 0;
}
