// The rest between steps (rest.h): one notice, given by notifyEvent and
// taken by the rest it ends.
#include "shell/rest.h"

#include "platform/sync/notice.h"
#include "runtime/threads.h"

namespace rest {
namespace {

platform::Notice& notice() {
    static auto* n = new platform::Notice;  // used by the game thread to the end
    return *n;
}

}  // namespace

void notifyEvent() { notice().give(); }

bool restFor(int64_t milliseconds) {
    if (milliseconds <= 0) return false;
    BlockingRegion blocking;
    return notice().restFor(milliseconds);
}

void restUntilEvent() {
    BlockingRegion blocking;
    notice().rest();
}

}  // namespace rest
