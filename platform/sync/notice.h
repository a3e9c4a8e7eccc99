// A notice one thread rests on and any thread gives: a kernel semaphore
// whose count is 0 or 1, with no lock around it, so a rest that ends (by a
// notice or by its time) costs no call beyond the wait itself. Invariant:
// the count is 1 exactly while a notice is pending and no rest took it;
// only the give that finds none pending raises it, and only a rest that
// takes it clears the pending mark.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace platform {

class Notice {
 public:
  Notice();
  ~Notice();
  Notice(const Notice&) = delete;
  Notice& operator=(const Notice&) = delete;

  // Any thread: a rest under way ends at once; given while nobody rests,
  // the next rest ends at once. Notices given before a rest takes them
  // count as one.
  void give();
  // Rests up to `milliseconds` (not at all for 0 or less): true when a
  // notice ended it (and is taken), false when its time ran out.
  bool restFor(int64_t milliseconds);
  // Rests until a notice comes, and takes it.
  void rest();

 private:
  void taken();

  struct Semaphore;
  std::unique_ptr<Semaphore> semaphore_;
  std::atomic<bool> pending_{false};
};

}  // namespace platform
