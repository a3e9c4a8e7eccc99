// Small helpers of the hazard family over the actor framework: hero box
// tests, run-time spawn records, the frame rectangle box. The shared
// behaviour routines (damage, state operations, link-path movers) are
// called by their own names.
#pragma once

#include "game/actor/actor.h"

namespace game::behaviour::hz {

// --- helpers ------------------------------------------------------------------
cActor* hero();
// The body box (or attack box) meets the hero's body box.
bool heroMeetsBox(cActor* self);
bool heroMeetsAttackBox(cActor* self);
// A run-time actor from a record {template, new id, x, y, 0, anim, flags,
// extra...} of length shorts, marked spawned (0x80000) and made active;
// null when nothing could be made.
cActor* spawnRecordActor(jint templateId, jint x, jint y, jint anim, jint flags, jint length,
                         const jint* extra = nullptr, jint extraCount = 0);
// Body box = the current animation frame's rectangle at the position.
void boxFromFrameRect(cActor* self);
// Total ticks of an animation of the actor's sprite (0 without one).
jint animDuration(cActor* self, jint anim);
// Ms to steps (16 a second, rounded).
constexpr jint msToSteps(jint ms) { return (ms * 16 + 500) / 1000; }

}  // namespace game::behaviour::hz
