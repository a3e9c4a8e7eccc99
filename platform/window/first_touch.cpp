// FirstTouch (first_touch.h): each region's whole pages are mapped for
// writing by the kernel first (cheaper than a fault a page), then written.
#include "platform/window/first_touch.h"

#include <cstdint>
#include <cstring>
#include <system_error>

#include <sys/mman.h>
#include <unistd.h>

namespace platform {
namespace {

void touch(void* p, size_t bytes) {
  static const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
  if (!p || bytes == 0) return;
  if (page != 0) {
    const uintptr_t first = (uintptr_t(p) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(p) + bytes) & ~(page - 1);
    // A kernel without the request leaves the mapping to the writes below.
    if (end > first) (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
  }
  std::memset(p, 0, bytes);
}

}  // namespace

void FirstTouch::start(std::vector<Region> regions) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (thread_.joinable()) thread_.join();
  try {
    thread_ = std::thread([regions = std::move(regions)] {
      for (const Region& r : regions) touch(r.first, r.second);
    });
  } catch (const std::system_error&) {
    // No thread: the pages come with their first use.
  }
}

void FirstTouch::finish() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (thread_.joinable()) thread_.join();
}

}  // namespace platform
