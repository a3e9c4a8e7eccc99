// Shorthands the hero handlers share: the motion entries by name (read and
// written in the actor's own motion array on every call, never through a
// kept element pointer; an actor without a motion state reads 0 and takes
// no write), the hero's state variables, the facing as a sign, the action
// mask test and small integer helpers.
#pragma once

#include "game/actor/actor.h"
#include "game/actor/hero.h"
#include "game/data/statics.h"
#include "game/flow/screen.h"
#include "game/world/hero/machine.h"
#include "game/world/hero/state.h"

namespace game::hero {

inline jint motionEntry(cActor* a, jint i) { return a->motion ? a->motion->data()[i] : 0; }
inline void setMotionEntry(cActor* a, jint i, jint v) {
    if (a->motion) a->motion->data()[i] = v;
}
inline jint ax(cActor* a) { return motionEntry(a, mo::AX); }
inline jint ay(cActor* a) { return motionEntry(a, mo::AY); }
inline jint vx(cActor* a) { return motionEntry(a, mo::VX); }
inline jint vy(cActor* a) { return motionEntry(a, mo::VY); }
inline void setAx(cActor* a, jint v) { setMotionEntry(a, mo::AX, v); }
inline void setAy(cActor* a, jint v) { setMotionEntry(a, mo::AY, v); }
inline void setVx(cActor* a, jint v) { setMotionEntry(a, mo::VX, v); }
inline void setVy(cActor* a, jint v) { setMotionEntry(a, mo::VY, v); }
// The hero's state variables (cActor.heroStateVars), read afresh.
inline jint* stateVars() { return ca().heroStateVars->data(); }
// -1 facing left, 1 facing right.
inline jint dirOf(cActor* h) { return h->facing == 1 ? -1 : 1; }
inline bool has(jint bits) { return (ca().heroActionMask & bits) != 0; }
inline jint clampi(jint v, jint lo, jint hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline jint absi(jint v) { return v < 0 ? -v : v; }
inline bool isKind113(cActor* h) { return h->subtype == 113 || h->subtype == 237; }
// floor(v / 36): the tile column or row of a pixel, negative ones too.
inline jint floorDiv36(jint v) { return v >= 0 ? v / 36 : -((-v + 35) / 36); }

}  // namespace game::hero
