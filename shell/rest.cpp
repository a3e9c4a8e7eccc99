// The rest between steps (rest.h): one flag and one condition variable.
// Invariant: the flag is set by notifyEvent and cleared only by the rest
// it ends, both under the mutex.
#include "shell/rest.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "runtime/threads.h"

namespace rest {
namespace {

std::mutex& mutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::condition_variable& wake() {
    static auto* c = new std::condition_variable;
    return *c;
}
bool g_event = false;

}  // namespace

void notifyEvent() {
    {
        std::lock_guard<std::mutex> lock(mutex());
        g_event = true;
    }
    wake().notify_all();
}

bool restFor(int64_t milliseconds) {
    if (milliseconds <= 0) return false;
    BlockingRegion blocking;
    std::unique_lock<std::mutex> lock(mutex());
    const bool woken = wake().wait_for(lock, std::chrono::milliseconds(milliseconds), [] { return g_event; });
    g_event = false;
    return woken;
}

void restUntilEvent() {
    BlockingRegion blocking;
    std::unique_lock<std::mutex> lock(mutex());
    wake().wait(lock, [] { return g_event; });
    g_event = false;
}

}  // namespace rest
