// Names the enemy and mover routines use that the shared field map lacks:
// the boss's pattern (held by the boss constants' statics) and the landed
// mark of a boss helper. The boss and its helpers are cg().bossActor,
// cg().bossMinion and cg().bossMinionB.
#pragma once

#include "game/actor/actor.h"
#include "game/data/statics.h"

namespace game::behaviour {

// Constants_CstBossMordle.bossPattern: the type-102/103 pattern codes.
inline IntArray*& bossPattern() { return mordle().stepTable; }
// cActor.pickupLanded: set on the second helper when its pickup lands.
inline jint& pickupLanded(cActor* a) { return a->aux312; }

}  // namespace game::behaviour
