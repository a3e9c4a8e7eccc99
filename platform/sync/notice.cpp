// Notice over a POSIX semaphore (notice.h): sem_post wakes the kernel only
// when a thread waits, and sem_clockwait on the monotonic clock waits
// without a lock and without spinning.
#include "platform/sync/notice.h"

#include <semaphore.h>

#include <cerrno>
#include <ctime>

namespace platform {

struct Notice::Semaphore {
  sem_t sem;
};

Notice::Notice() : semaphore_(new Semaphore) { ::sem_init(&semaphore_->sem, 0, 0); }

Notice::~Notice() { ::sem_destroy(&semaphore_->sem); }

void Notice::give() {
  // The notice that finds one pending joins it: the count stays at most 1.
  if (!pending_.exchange(true, std::memory_order_acq_rel)) ::sem_post(&semaphore_->sem);
}

// Reads the mark the last give left, so whatever the giver did before it
// is seen by the thread the notice woke.
void Notice::taken() { pending_.exchange(false, std::memory_order_acq_rel); }

bool Notice::restFor(int64_t milliseconds) {
  if (milliseconds <= 0) return false;
  timespec until{};
  ::clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_sec += time_t(milliseconds / 1000);
  until.tv_nsec += long(milliseconds % 1000) * 1000000L;
  if (until.tv_nsec >= 1000000000L) {
    until.tv_nsec -= 1000000000L;
    ++until.tv_sec;
  }
  for (;;) {
    if (::sem_clockwait(&semaphore_->sem, CLOCK_MONOTONIC, &until) == 0) {
      taken();
      return true;
    }
    if (errno != EINTR) return false;  // ETIMEDOUT
  }
}

void Notice::rest() {
  while (::sem_wait(&semaphore_->sem) != 0) {
    if (errno != EINTR) return;
  }
  taken();
}

}  // namespace platform
