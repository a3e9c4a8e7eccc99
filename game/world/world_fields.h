// Static fields that the world code names (tile map, physics, camera, level
// records, scripts, painting). They belong to two classes and so to two
// blocks: WORLD_GAME_FIELDS are cGame's (game::cg(), game/data/statics.h),
// WORLD_ACTOR_FIELDS are cActor's (game::ca(), game/actor/actor.h). The
// shared camera, layer, script and record fields are in cGame's own lists.
// All start at zero.
#pragma once

#include "game/data/fields.h"
#include "runtime/array.h"

class cActor;

#define WORLD_GAME_FIELDS(X)               \
    /* tile map */                         \
    X(jbyte, tileMirrored)                 \
    /* camera */                           \
    X(jint, lookAheadX)                    \
    X(jint, lookAheadY)                    \
    X(jint, cameraDivX)                    \
    X(jint, cameraDivY)                    \
    /* level records */                    \
    /* levelTally4: written only (zeroed with the level's totals) */ \
    X(jint, levelTally4)                   \
    X(jint, sectorFilterOff)               \
    X(jboolean, heroMissingLogged)         \
    /* scripts */                          \
    X(jbyte, scriptKeepsCamera)            \
    X(jbyte, checkpointAtSceneEnd)         \
    /* scriptFlagA, scriptFlagB, levelVariant, markedActorId, scriptMusic: */ \
    /* written only (set by script commands and the hero's death; no */  \
    /* routine reads them) */              \
    X(jint, scriptFlagA)                   \
    X(jint, scriptFlagB)                   \
    X(jint, levelVariant)                  \
    X(jint, markedActorId)                 \
    X(jint, scriptMusic)                   \
    /* firstLevelMode: read only; the game never sets it (it keeps its start value) */ \
    X(jbyte, firstLevelMode)               \
    /* heroFallKillOff: read only; the game never sets it (it keeps its start value) */ \
    X(jbyte, heroFallKillOff)              \
    /* painting */                         \
    X(IntArray*, tileCacheRange)           \
    X(IntArray*, layerList)                \
    X(jint, panelActorTimer)               \
    /* climbExitDir: read only; the game never sets it (it keeps its start value) */ \
    X(jint, climbExitDir)                  \
    X(jint, bossCounter)

#define WORLD_ACTOR_FIELDS(X)              \
    /* tile map */                         \
    X(cActor*, tileOwner)                  \
    /* physics */                          \
    X(ShortArray*, sweptBox)               \
    /* sweepStartBox, sweepEndBox: the box before and after a move; no */ \
    /* routine copies it there or reads it */ \
    X(IntArray*, sweepStartBox)            \
    X(IntArray*, sweepEndBox)              \
    X(jint, standOnId)                     \
    /* blockerSubtype: written only (the sweep's last blocker) */ \
    X(jint, blockerSubtype)                \
    X(ShortArray*, worldBounds)            \
    /* worldBoundsOn: read only; the game never sets it (it keeps its start value) */ \
    X(jbyte, worldBoundsOn)                \
    /* carriedMove: written only (cleared before each physics step) */ \
    X(jbyte, carriedMove)                  \
    /* heroMireMode: also named heroModeB */ \
    X(jbyte, heroMireMode)                 \
    /* the last checkpoint was taken in hero state 38: the hero's y is kept */ \
    /* and a restart enters state 38 (also named startInState38) */ \
    X(jbyte, checkpointKeepsY)             \
    /* camera */                           \
    X(jbyte, heroSkipScroll)
