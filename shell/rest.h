// The game thread's rest between its steps, and the events that end it
// early. The window thread tells of every event it hands the application
// (input, focus, pause, resume); a rest under way ends at once, and a
// notice that comes while no one rests ends the next rest at once (one
// notice serves one rest, so none is lost between two rests).
#pragma once

#include <cstdint>

namespace rest {

// Any thread: an event for the application came.
void notifyEvent();
// Rests up to `milliseconds` (nothing for 0 or less) in a blocking region,
// a safe point for the collector. True when an event ended it.
bool restFor(int64_t milliseconds);
// Rests in a blocking region until an event comes, however long.
void restUntilEvent();

}  // namespace rest
