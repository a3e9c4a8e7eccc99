// Parent-process watch over getppid() and /proc: re-parenting, or the end of
// the named process, marks the parent's end. The guard's last resort is
// _exit: no exit handler runs, since a thread stuck in a library may hold
// the locks they would take.
#include "platform/ipc/parent_watch.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace platform::ipc {

bool processRunning(int id) {
    if (id <= 0) return false;
    const std::string path = "/proc/" + std::to_string(id) + "/stat";
    std::FILE* f = std::fopen(path.c_str(), "re");
    if (!f) return false;
    char line[512];
    const size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = '\0';
    // "<pid> (<name>) <state> ...": the name may hold anything, the state
    // follows the last ')'.
    const char* close = std::strrchr(line, ')');
    if (!close || close[1] != ' ') return true;
    const char state = close[2];
    return state != 'Z' && state != 'X' && state != 'x';
}

int currentProcessId() { return static_cast<int>(::getpid()); }

ParentWatch::ParentWatch(int watchedId) : parent_(static_cast<int>(getppid())), watched_(watchedId) {}

bool ParentWatch::parentGone() const {
    if (watched_ > 0 && !processRunning(watched_)) return true;
    if (parent_ <= 1) return false;
    return static_cast<int>(getppid()) != parent_;
}

ParentGuard::ParentGuard(const ParentWatch& watch, std::chrono::milliseconds every, std::chrono::milliseconds grace,
                         int exitCode, std::string farewell)
    : exitCode_(exitCode), farewell_(std::move(farewell)) {
    thread_ = std::thread([this, watch, every, grace] { run(watch, every, grace); });
}

ParentGuard::~ParentGuard() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

void ParentGuard::run(ParentWatch parent, std::chrono::milliseconds every, std::chrono::milliseconds grace) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!cv_.wait_for(lock, every, [this] { return stopping_; })) {
        if (!parent.parentGone()) continue;
        if (cv_.wait_for(lock, grace, [this] { return stopping_; })) return;
        // Straight to the descriptor: another thread may hold the stream's lock.
        for (std::size_t done = 0; done < farewell_.size();) {
            const ssize_t n = ::write(1, farewell_.data() + done, farewell_.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(exitCode_);
    }
}

}  // namespace platform::ipc
