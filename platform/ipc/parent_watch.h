// Watching the process that started this one: a helper process (the sound
// server) ends with its parent even when the parent died without a word.
// Polled, never signalled: a process whose parent dies is re-parented, and
// its parent id changes. A parent id that cannot change (1, or a subreaper
// that adopted this process before the watch began) tells nothing, so the
// starting process may also name itself: its id is then watched directly.
// A guard thread ends the process when the parent has gone and the process
// has not ended by itself soon after (blocked in a call that never returns).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace platform::ipc {

class ParentWatch {
public:
    // Remembers the current parent; `watchedId`, when above 0, is a process
    // whose end also counts as the parent's end (the process that started
    // this one, named by itself).
    explicit ParentWatch(int watchedId = 0);
    // True once the parent that started this process, or the watched
    // process, has ended (a process that is only a zombie has ended).
    bool parentGone() const;
    int parentId() const { return parent_; }

private:
    int parent_;
    int watched_;
};

// Looks at the watch every `every` on a thread of its own. Once the parent
// has gone, the process has `grace` to end by itself (destroying the guard
// on its way out); after that the guard writes `farewell` to standard output
// and ends the process at once with `exitCode`, whatever its other threads
// are doing.
class ParentGuard {
public:
    ParentGuard(const ParentWatch& watch, std::chrono::milliseconds every, std::chrono::milliseconds grace,
                int exitCode, std::string farewell);
    ~ParentGuard();  // stops the thread
    ParentGuard(const ParentGuard&) = delete;
    ParentGuard& operator=(const ParentGuard&) = delete;

private:
    void run(ParentWatch parent, std::chrono::milliseconds every, std::chrono::milliseconds grace);

    int exitCode_;
    std::string farewell_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool stopping_ = false;
    std::thread thread_;
};

// True while process `id` exists and has not ended.
bool processRunning(int id);

// This process's id.
int currentProcessId();

}  // namespace platform::ipc
