// The hazard family's view of the actor fields and shared statics: the
// behaviour names of fields.h and the shared spark tables. The frame clock
// (cg().playFrames), the quake counters (cg().shakeTimer, cg().shakeOffset)
// and the ambient switch (cg().ambientAnimOn) are named as they are.
//
// Invariant: every accessor answers live storage; the spark tables are
// handed out as element pointers, valid until the next allocation (callers
// use them at once).
#pragma once

#include "game/behaviour/fields.h"

namespace game::behaviour::hf {

using behaviour::animTicks;
using behaviour::boostFrames;
using behaviour::contactFlags;
using behaviour::counter;
using behaviour::cycleCount;
using behaviour::cycleCountB;
using behaviour::flyByFrames;
using behaviour::linked;
using behaviour::nextState;
using behaviour::originX;
using behaviour::originY;
using behaviour::physicsFlags;
using behaviour::runSpeedFactor;
using behaviour::setLinked;
using behaviour::spanRight;
using behaviour::timer;
using behaviour::worldFlags;


// The five shared sparks.
inline jint* sparkTimers() { return behaviour::sparkTimers()->data(); }
inline jint* sparkParts() { return behaviour::sparkParts()->data(); }
inline jint* sparkAngles() { return behaviour::sparkAngles()->data(); }

}  // namespace game::behaviour::hf
