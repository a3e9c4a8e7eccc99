// The block family's shared cGame operations. Its state (the two pushers
// beside the hero, the pickup origin, the screen wave, the pickup event,
// the log marks) is in the class blocks: cg() and ca().
//
// Invariants: the pusher fields hold pool actors of type 88 only (the
// pool never frees an actor; a reused one is checked by type).
#pragma once

#include "game/actor/actor.h"
#include "game/data/fields.h"
#include "game/data/statics.h"
#include "runtime/array.h"
#include "runtime/statics.h"

namespace game::behaviour {

// Puts the saved camera limits back (cGame.restoreCameraLimits).
void restoreCameraLimits();

}  // namespace game::behaviour
