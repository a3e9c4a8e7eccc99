// The game thread's rest between steps: ended at once by an event told
// from another thread, or by one told before it began (one notice, one
// rest), and otherwise by its time. Time bounds here are hang guards only.
#include "shell/rest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(RestTest, AnEventFromAnotherThreadEndsTheRestAtOnce) {
    rest::restFor(1);  // no notice left from before
    std::atomic<bool> resting{false};
    std::thread window([&] {
        while (!resting) std::this_thread::yield();
        rest::notifyEvent();
    });
    resting = true;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(rest::restFor(60000));  // a minute: the hang guard
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    window.join();
}

TEST(RestTest, ANoticeBeforeTheRestEndsItAndServesOneRest) {
    rest::restFor(1);
    rest::notifyEvent();
    rest::notifyEvent();  // two notices before one rest: still one
    EXPECT_TRUE(rest::restFor(60000));
    EXPECT_FALSE(rest::restFor(5));  // nothing left: ends by its time
}

TEST(RestTest, NothingToWaitFor) {
    rest::notifyEvent();
    EXPECT_FALSE(rest::restFor(0));
    EXPECT_FALSE(rest::restFor(-5));
    EXPECT_TRUE(rest::restFor(60000));  // the notice is still there for a real rest
}

}  // namespace
