// The notice a thread rests on: no notice is lost between a give and a
// rest racing each other, and what the giver wrote before its give is seen
// by the rest it ended. Time bounds here are hang guards only.
#include "platform/sync/notice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(NoticeTest, GivesRacingRestsAreNeverLostAndTheirWritesAreSeen) {
  platform::Notice notice;
  constexpr int kRounds = 20000;
  int written = 0;                 // plain: ordered only by the notice
  std::atomic<int> answered{0};    // the rester's word back
  std::thread giver([&] {
    for (int i = 1; i <= kRounds; ++i) {
      written = i;
      notice.give();
      // The next write waits for the rester to have seen this one.
      while (answered.load(std::memory_order_acquire) < i) std::this_thread::yield();
    }
  });
  int seen = 0, timedOut = 0;
  while (seen < kRounds) {
    if (!notice.restFor(10000)) {  // ten seconds without a notice: one was lost
      ++timedOut;
      break;
    }
    if (written <= seen) {
      ADD_FAILURE() << "a rest ended before the write its notice covers was seen: " << written;
      break;
    }
    seen = written;
    answered.store(seen, std::memory_order_release);
  }
  answered.store(kRounds, std::memory_order_release);  // a giver left waiting goes on
  giver.join();
  EXPECT_EQ(timedOut, 0);
  EXPECT_EQ(seen, kRounds);
  EXPECT_FALSE(notice.restFor(1));  // every notice was taken by a rest
}

TEST(NoticeTest, ARestWithoutEndWaitsForTheGive) {
  platform::Notice notice;
  std::atomic<bool> rested{false};
  std::thread rester([&] {
    notice.rest();
    rested = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(rested.load());
  notice.give();
  rester.join();
  EXPECT_TRUE(rested.load());
  EXPECT_FALSE(notice.restFor(1));
}

}  // namespace
