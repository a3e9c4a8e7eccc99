// Static fields that the behaviour routines name. They belong to two
// classes and so to two blocks: BEHAVIOUR_ACTOR_FIELDS are cActor's
// (game::ca(), game/actor/actor.h), BEHAVIOUR_GAME_FIELDS are cGame's
// (game::cg(), game/data/statics.h). All start at zero except the scratch
// boxes and small tables that cActor's initialiser makes and the scripts'
// and the ambient field's switches that cGame's sets to 1.
#pragma once

#include "game/data/fields.h"
#include "runtime/array.h"

class cActor;

#define BEHAVIOUR_ACTOR_FIELDS(X)                                                    \
    /* bosses */                                                                     \
    X(jint, bossFloorY)  X(jboolean, bossGoesRightB)                                 \
    /* bossStep: the boss pattern's step (also named bossPhaseIndex) */               \
    X(jboolean, bossSide)  X(jint, bossStep)  X(jint, bossGroundY)  X(jint, bossGuarded) \
    /* bossShielded: written only (the pattern boss's hit step; no reader) */          \
    X(jint, arenaFloorY)  X(jboolean, bossShielded)                                  \
    /* tile blocks and pickups */                                                    \
    X(jint, breakSoundDelay)  X(jint, lastRevealedItem)  X(ShortArray*, scratchBox)  \
    X(ShortArray*, scratchBox2)                                                      \
    /* throws of the type-24 family */                                               \
    X(jint, throwA)  X(jint, throwB)  X(jint, throwC)  X(jint, throwD)  X(IntArray*, throwPath) \
    /* hazards, fly-bys, sparks, spinners, segments */                               \
    X(jint, flyByFrames)  X(IntArray*, sparkTimers)  X(IntArray*, sparkParts)        \
    X(IntArray*, sparkAngles)  X(jint, spinStep)                                   \
    X(jint, segmentScale)  X(jint, scaleSecondsLeft)  X(IntArray*, projectionScratch)  \
    /* messages: script event bits */                                                \
    X(jint, eventBits)                                                               \
    /* the type-88 pushers beside the hero (pool actors of type 88) */               \
    X(cActor*, pusherLeftOfHero)  X(cActor*, pusherRightOfHero)

// The boss fights' watched actors (collector roots), the intro frame
// counter and the level's drop chance of the type-21 throws; the scripts'
// switch (1 from start-up); the hero's alternate mode when it died; the
// block and pickup family's shared state.
#define BEHAVIOUR_GAME_FIELDS(X)                                                     \
    /* bossActor: the running boss, or none (also named boss and anchorActor) */      \
    X(cActor*, arenaActor) X(cActor*, bossActor) X(cActor*, bossMinion) X(cActor*, bossMinionB) \
    X(cActor*, bossSpawnA) X(cActor*, bossSlotL) X(cActor*, bossSlotR) X(cActor*, bossCompanion) \
    /* bossIntroTicks: frames of the pattern boss's fight, counted by the boss */  \
    /* itself (updateType102); levelDropChance: read only; the game never sets */   \
    /* it (it keeps its start value) */                                              \
    X(jint, bossIntroTicks) X(jint, levelDropChance)                                 \
    X(jint, scriptsEnabled)  X(jbyte, savedHeroAltMode)                               \
    /* where the hero's last pick-up started; the screen wave a held item */         \
    /* starts (nothing paints or clears it: see checkPickup); the pickup */           \
    /* event for the flow code, which no routine reads; the ambient field's */     \
    /* switch (1 from start-up) */                                                   \
    X(jint, pickupOriginX)  X(jint, pickupOriginY)  X(jbyte, screenWaveOn)            \
    X(jint, screenWaveStart)  X(jint, pickupEvent)  X(jboolean, ambientAnimOn)       \
    /* the break sound's once-a-frame mark and two once-only log marks */            \
    X(jint, breakSoundFrame)  X(jint, badKindLogged)  X(jboolean, trackedFullLogged)
