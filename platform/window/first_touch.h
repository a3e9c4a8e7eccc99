// Memory nobody uses yet, touched by a thread of its own while the program
// goes on: the first write to each page of fresh memory costs a fault (and
// on a virtual machine a costly first access besides), and a frame's worth
// of them would otherwise fall on the first frame's way to the screen. The
// thread writes zeros over memory that already holds zeros (fresh from the
// system, or cleared by its owner), so what it holds does not change; the
// owner calls finish() before anyone else reads or writes it, and before
// it goes.
#pragma once

#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

class FirstTouch {
public:
  using Region = std::pair<void*, size_t>;  // first byte, size in bytes

  FirstTouch() = default;
  FirstTouch(const FirstTouch&) = delete;
  FirstTouch& operator=(const FirstTouch&) = delete;
  ~FirstTouch() { finish(); }

  // Touches the regions, in their order (an earlier start is finished
  // first). Without a thread to spare, the pages are left to their first
  // use.
  void start(std::vector<Region> regions);
  // Waits until the regions are touched; at once when they are, or when
  // none were given. Any thread.
  void finish();

private:
  std::mutex mutex_;
  std::thread thread_;
};

}  // namespace platform
