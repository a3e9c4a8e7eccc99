// Static fields of the game's core classes, each declared once through a
// field list (game/data/fields.h) so every reference field is a collector
// root and tests can walk them:
//
//   game::cg()        cGame's one block: constant tables, menus, the
//                     camera, layers, hero and script fields, packs, text
//                     packs, level data, the progress record, and the fields
//                     the flow code, the screens, the world and the
//                     behaviours name (their lists are in their folders;
//                     struct cGameStatics)
//   game::util()      Util's stream reader (UtilStatics)
//   game::mordle()    Constants_CstBossMordle's tables
//   game::magician()  Constants_CstBossMagician's table and attached effect
//
// registerGameStatics() adds the contributions (idempotent) before
// Application::init; the class initialisers then run at their fixed steps
// among the game's (kClinitGame + step). cActor's one block is
// game::ca() (game/actor/actor.h).
#pragma once

#include <array>
#include <vector>

#include "game/behaviour/behaviour_fields.h"
#include "game/data/fields.h"
#include "game/flow/flow_fields.h"
#include "game/flow/screens/screens_fields.h"
#include "game/world/world_fields.h"
#include "runtime/array.h"
#include "runtime/statics.h"
#include "runtime/string.h"

class cActor;
class java_io_InputStream;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;

namespace game {

// Class-initialiser order keys (set-up steps among the game's).
constexpr int kClinitBossMordle = kClinitGame + 3;
constexpr int kClinitCGame = kClinitGame + 6;
constexpr int kClinitActor = kClinitGame + 8;
constexpr int kClinitShowcase = kClinitGame + 10;
constexpr int kClinitBossMagician = kClinitGame + 11;
constexpr int kClinitSoundPlayer = kClinitGame + 12;

// Sizes the rest of the code relies on.
constexpr jint kProgressBytes = 265;
constexpr jint kTextSlots = 32;
constexpr jint kLayers = 5;
constexpr jint kCellPixels = 36;

using Int4 = std::array<jint, 4>;
using Int6 = std::array<jint, 6>;
using Int13 = std::array<jint, 13>;

// cGame: angle and view constants, constant tables and menus (set by the
// class initialiser), then the state shared across the core and the
// libraries above it.
#define CGAME_CONSTANT_FIELDS(X)                                                      \
    /* canvasWidth, canvasHeight: written only (the last size the canvas was given) */ \
    X(jint, canvasWidth)                                                              \
    X(jint, canvasHeight)                                                             \
    X(jint, angleSteps)                                                               \
    X(jint, quarterSteps)                                                             \
    /* halfSteps, threeQuarterSteps: written only (sin's quadrant limits are fixed); fullSteps: the modulus sin masks angles by */ \
    X(jint, halfSteps)                                                                \
    X(jint, threeQuarterSteps)                                                        \
    X(jint, fullSteps)                                                                \
    /* identityRuns, effectParams, colorQuadA, colorQuadB: written only (initial tables no routine reads) */ \
    X(IntArray*, identityRuns)                                                        \
    X(BoolArray*, startFlags)                                                         \
    X(Int6, effectParams)                                                             \
    X(IntArray*, colorQuadA)                                                          \
    X(IntArray*, colorQuadB)                                                          \
    X(IntArray*, cameraLimits)                                                        \
    X(IntArray*, stageOrder)                                                          \
    X(ObjectArray*, panelButtons)                                                     \
    X(IntArray*, touchRect1)                                                          \
    X(IntArray*, touchRect2)                                                          \
    X(IntArray*, touchRect3)                                                          \
    X(IntArray*, touchRect4)                                                          \
    X(IntArray*, touchRect5)                                                          \
    X(IntArray*, touchRect6)                                                          \
    /* touchRect7 to touchRect11: written only (no screen tests these zones) */ \
    X(IntArray*, touchRect7)                                                          \
    X(IntArray*, touchRect8)                                                          \
    X(IntArray*, touchRect9)                                                          \
    X(IntArray*, touchRect10)                                                         \
    X(IntArray*, touchRect11)                                                         \
    X(IntArray*, touchRect12)                                                         \
    /* pageIndexes, tileRowFlags: written only (initial tables no routine reads) */ \
    X(IntArray*, pageIndexes)                                                         \
    X(ShortArray*, tileRowFlags)                                                      \
    /* also named scriptCommandLengths */ \
    X(IntArray*, scriptOperandLengths)                                                \
    X(ObjectArray*, keySequences)                                                     \
    X(ObjectArray*, stageStartPoints)                                                 \
    /* countdownSteps, digitRows: written only (initial tables no routine reads) */ \
    X(ShortArray*, countdownSteps)                                                    \
    X(IntArray*, screenTriples)                                                       \
    X(IntArray*, bonusStages)                                                         \
    X(IntArray*, splashOffsets)                                                       \
    X(IntArray*, shakeOffsets)                                                        \
    X(IntArray*, variableBounds)                                                      \
    X(ObjectArray*, digitRows)                                                        \
    /* dropFlags: also named levelDropPath */ \
    X(ByteArray*, dropFlags)                                                          \
    /* type33Values, levelTriples1, levelTriples2, triangleFlags: written only (initial tables) */ \
    X(ByteArray*, type33Values)                                                       \
    X(ByteArray*, levelTriples1)                                                      \
    X(ByteArray*, levelTriples2)                                                      \
    X(ObjectArray*, triangleFlags)                                                    \
    /* pathTables: also named pathTable */ \
    X(ObjectArray*, pathTables)                                                       \
    /* stepTables: written only (an initial table no routine reads) */ \
    X(ObjectArray*, stepTables)                                                       \
    /* carryOffsetsA: also named carryPathA */ \
    X(ShortArray*, carryOffsetsA)                                                     \
    /* carryOffsetsB: also named carryPathB */ \
    X(ShortArray*, carryOffsetsB)                                                     \
    /* carryOffsetsC: also named carryPathC */ \
    X(ShortArray*, carryOffsetsC)                                                     \
    X(IntArray*, levelAddTable)                                                       \
    X(IntArray*, levelMulTable)                                                       \
    /* tenFours: written only (an initial table) */ \
    X(IntArray*, tenFours)                                                            \
    X(IntArray*, resourceRanges)                                                      \
    /* layerSettings: the tile sprite of each level (also named levelTileSet) */ \
    X(IntArray*, layerSettings)                                                       \
    X(IntArray*, regionFlags)                                                         \
    /* layerParams: the parallax rows (also named parallaxTable) */ \
    X(IntArray*, layerParams)                                                         \
    /* menuTextsA to menuTextsC, sevenIndexes, state6Values, pairThirteenSixteen, textIdTriple: written only (initial tables) */ \
    X(IntArray*, menuTextsA)                                                          \
    X(IntArray*, menuTextsB)                                                          \
    X(IntArray*, menuTextsC)                                                          \
    X(IntArray*, sevenIndexes)                                                        \
    X(IntArray*, state6Values)                                                        \
    X(IntArray*, pairThirteenSixteen)                                                 \
    X(IntArray*, textIdTriple)                                                        \
    X(ObjectArray*, loadingHintLayouts)                                               \
    X(ObjectArray*, loadingHintTexts)                                                 \
    /* loadingHintOrder: written only (the hint is picked by index) */ \
    X(IntArray*, loadingHintOrder)                                                    \
    X(ObjectArray*, screenLayoutA)                                                    \
    X(ObjectArray*, screenLayoutB)                                                    \
    X(ObjectArray*, screenLayoutC)                                                    \
    X(ObjectArray*, screenLayoutD)                                                    \
    X(ObjectArray*, mainMenu)                                                         \
    X(ObjectArray*, gameMenu)                                                         \
    X(ObjectArray*, difficultyMenu)                                                   \
    X(ObjectArray*, stageMenu)                                                        \
    X(ObjectArray*, pauseMenu)                                                        \
    X(ObjectArray*, optionsMenu)                                                      \
    X(ObjectArray*, questionMenu)                                                     \
    X(ObjectArray*, textBoxMenu)                                                      \
    X(ObjectArray*, recordsMenu)                                                      \
    /* scalar starting values */                                                      \
    /* levelTimer: also named heroTimer */ \
    X(jint, levelTimer)                                                               \
    /* the script an arena restarts (also named restartScriptIndex) */             \
    X(jint, currentScriptId)                                                          \
    X(jint, portraitActorId)                                                          \
    X(jboolean, cameraSnap)                                                           \
    X(jint, touchFrameDelay)                                                          \
    X(jint, loadingHint)                                                              \
    X(jint, stateStackDepth)                                                          \
    X(jint, gameState)                                                                \
    /* stateSpareA, stateSpareB: written only (starting values) */ \
    X(jint, stateSpareA)                                                              \
    X(jint, stateSpareB)                                                              \
    X(jint, orbitRadiusX)                                                             \
    X(jint, orbitRadiusY)                                                             \
    X(jint, orbitPhase)                                                               \
    /* orbitRise: the orbit's rise a turn (also named orbitFactor) */ \
    X(jint, orbitRise)                                                                \
    /* scrollDelay: also named cameraScrollCountdown */ \
    X(jint, scrollDelay)                                                    \
    /* lookAheadForcedX: also named viewTargetX */ \
    X(jint, lookAheadForcedX)                                                              \
    /* lookAheadForcedY: also named viewTargetY */ \
    X(jint, lookAheadForcedY)                                                              \
    /* lookMode: also named viewMode */ \
    X(jint, lookMode)                                                                 \
    X(jint, previousState)                                                            \
    /* markerId, markerParamA, markerParamB: written only (starting values; the target pointer uses fixed values) */ \
    X(jint, markerId)                                                                 \
    X(jint, markerParamA)                                                             \
    X(jint, markerParamB)                                                             \
    X(jint, buttonKeyColour)                                                          \
    X(jint, buttonAlphaMask)                                                          \
    X(jint, pressX)                                                                   \
    X(jint, pressY)                                                                   \
    X(jint, touchX)                                                                   \
    X(jint, touchY)                                                                   \
    X(jint, releaseX)                                                                 \
    X(jint, releaseY)                                                                 \
    X(jint, tapX)                                                                     \
    X(jint, tapY)                                                                     \
    /* touchParamA, touchParamB: written only (starting values) */ \
    X(jint, touchParamA)                                                              \
    X(jint, touchParamB)                                                              \
    X(jint, panelItem)                                                                \
    X(jint, panelPeriod)                                                              \
    /* listScrollDown: written only (the list's last direction) */ \
    X(jboolean, listScrollDown)                                                       \
    /* displayIdB: written only (set with displayIdA; only displayIdA is tested) */ \
    X(jint, displayIdA)                                                               \
    X(jint, displayIdB)                                                               \
    X(jint, contextChoiceA)                                                           \
    X(jint, contextChoiceB)                                                           \
    X(jint, contextChoiceC)                                                           \
    X(jint, contextChoiceD)                                                           \
    /* hudColors: written only (starting values) */ \
    X(Int4, hudColors)                                                                \
    X(Int13, hudLayout)                                                               \
    X(jint, bossMaskCount)                                                            \
    X(jint, scriptWaitMode)                                                           \
    /* queuedScript: also named blockedScript */ \
    X(jint, queuedScript)                                                            \
    X(jint, sequenceIndex)                                                            \
    X(jint, lastKeyCode)                                                              \
    X(jint, scriptRestartMark)                                                        \
    X(jint, currentMusic)                                                             \
    X(jint, levelMusic)                                                               \
    /* scaleHalf, scaleOne, scaleOneB: written only (starting values) */ \
    X(jfloat, scaleHalf)                                                              \
    X(jfloat, scaleOne)                                                               \
    X(jfloat, scaleOneB)                                                              \
    X(jint, menuMetricA)                                                              \
    /* menuMetricB: written only (a starting value) */ \
    X(jint, menuMetricB)                                                              \
    X(jint, menuMetricC)                                                              \
    X(jint, menuAnimTicks)                                                            \
    /* work arrays (contents start at zero) */                                        \
    /* levelSprites: the level's tile sprites by layer (also named extraSprites) */ \
    X(ObjectArray*, levelSprites)                                                     \
    X(ByteArray*, tileAttributes)                                                     \
    /* checkpointHeroStats: also named heroStatsSaved */ \
    X(IntArray*, checkpointHeroStats)                                                      \
    /* the level tallies as at the last checkpoint (also named checkpointLevelStats) */ \
    X(IntArray*, pickupCounts)                                                        \
    /* heroStatus: also named heroStats */ \
    X(IntArray*, heroStatus)                                                          \
    /* regionCoverage: the view cells under a map region (also named layerOffsets) */ \
    X(IntArray*, regionCoverage)                                                        \
    /* spareObjects, spareInts, listA, listB, listObjects, scratchBytes, effectListA, effectListB: written only (made at set-up; no routine uses them) */ \
    X(ObjectArray*, spareObjects)                                                     \
    X(IntArray*, levelStats)                                                          \
    X(ShortArray*, boxScratch)                                                        \
    X(ShortArray*, activationArea)                                                    \
    X(IntArray*, stateStack)                                                          \
    X(IntArray*, stateStackHudModes)                                                  \
    X(IntArray*, stateStackParams)                                                    \
    X(ObjectArray*, stateTable)                                                       \
    X(IntArray*, spareInts)                                                           \
    /* checkpointCameraLimits: also named checkpointLimits */ \
    X(IntArray*, checkpointCameraLimits)                                                    \
    X(IntArray*, savedCameraLimits)                                                   \
    X(IntArray*, listA)                                                               \
    X(IntArray*, listB)                                                               \
    X(ObjectArray*, listObjects)                                                      \
    X(ByteArray*, scratchBytes)                                                       \
    X(ObjectArray*, effectListA)                                                      \
    X(ObjectArray*, effectListB)                                                      \
    X(ObjectArray*, tweenActors)                                                      \
    X(IntArray*, tweenFrom)                                                           \
    X(IntArray*, tweenTo)                                                             \
    X(IntArray*, tweenElapsed)                                                        \
    X(IntArray*, tweenSlots)                                                          \
    X(IntArray*, tweenBoxW)                                                           \
    X(IntArray*, tweenBoxH)                                                           \
    /* layerPositions: also named layerPos */ \
    X(ObjectArray*, layerPositions)                                                         \
    X(IntArray*, displayValues)                                                       \
    X(IntArray*, frameCache)                                                          \
    /* mapCellSizes: the level-object parse's scratch of 24 values (also named */ \
    /* recordScratch); the parse keeps its values in a local array */ \
    X(ShortArray*, mapCellSizes)                                                      \
    /* resourceNeeded, pointPair, poolNames: written only (made at set-up) */ \
    X(BoolArray*, resourceNeeded)                                                     \
    /* layerMaps: also named mapLayers */ \
    X(ObjectArray*, layerMaps)                                                        \
    X(ObjectArray*, layerSizes)                                                       \
    X(IntArray*, frameRect)                                                           \
    X(IntArray*, groupStack)                                                          \
    X(ObjectArray*, timers)                                                           \
    X(ObjectArray*, pointPair)                                                        \
    /* pool strings */                                                                \
    X(String*, textEncoding)                                                          \
    X(ObjectArray*, poolNames)                                                        \
    X(cActor*, logoActor)

// cGame state shared by the core, the world and hero code and the actor
// framework: camera, layers, hero, scripts, level records, game variables.
#define CGAME_SHARED_FIELDS(X)                                                        \
    /* also named levelIndex */                                         \
    X(jint, stage)                                                                    \
    X(jint, nextStage)                                                                \
    /* also named levelNumber; the 1-based save slot of the game (also named saveSlot) */ \
    X(jint, difficulty)                                                               \
    X(jint, cameraX)                                                                  \
    X(jint, cameraY)                                                                  \
    X(jint, cameraOffsetX)                                                            \
    X(jint, cameraOffsetY)                                                            \
    X(jint, cameraStepX)                                                              \
    X(jint, cameraStepY)                                                              \
    X(cActor*, cameraTarget)                                                          \
    /* cameraFlags: also named cameraMode */ \
    X(jint, cameraFlags)                                                              \
    /* scrollStepX: also named cameraScrollStepX */ \
    X(jint, scrollStepX)                                                        \
    /* scrollStepY: also named cameraScrollStepY */ \
    X(jint, scrollStepY)                                                        \
    /* riseScroll: also named cameraLockOnHero */ \
    X(jint, riseScroll)                                                         \
    /* riseScrollStep: also named cameraRiseStep */ \
    X(jint, riseScrollStep)                                                           \
    /* also named quakeFrames */                                        \
    X(jint, shakeTimer)                                                               \
    /* shakeOffset: also named quakeOffset */ \
    X(jint, shakeOffset)                                                              \
    /* also named frameTick */                                          \
    X(jint, playFrames)                                                               \
    X(cActor*, hero)                                                                  \
    /* checkpointActor: also cActor's checkpointActor */ \
    X(cActor*, checkpointActor)                                                       \
    X(cActor*, targetActor)                                                           \
    X(ObjectArray*, characterSlots)                                                   \
    /* the level's type-2 items (also named collectibleTotal) */                   \
    X(jint, itemsTotal)                                                               \
    X(jboolean, spawnFixedActors)                                                     \
    X(cActor*, panelActor)                                                            \
    X(cActor*, portraitActor)                                                         \
    /* panelPosition: the side panel's offset as painted (also named panelOffsetShown) */ \
    X(jint, panelPosition)                                                            \
    X(jint, panelOffset)                                                              \
    /* the corner touch buttons are drawn (the game runs on a touch screen) */       \
    X(jboolean, touchButtons)                                                         \
    /* offscreenFlag: written only (a level reset sets it) */ \
    X(jboolean, offscreenFlag)                                                        \
    /* the game variables' changed mask (also named panelEvents) */                \
    X(jint, variableChangedMask)                                                      \
    /* eventMask: also named gameEventBits; written only (no routine acts on the bits) */ \
    X(jint, eventMask)                                                                \
    /* scriptStates: also named scriptState */ \
    X(ShortArray*, scriptStates)                                                       \
    /* recordStarts: also named recordIndex */ \
    X(ShortArray*, recordStarts)                                                      \
    /* recordValues: also named records and levelRecords */ \
    X(ShortArray*, recordValues)                                                      \
    /* mapPixelWidth: also named mapWidthPx */ \
    X(jint, mapPixelWidth)                                                            \
    /* mapPixelHeight: also named mapHeightPx */ \
    X(jint, mapPixelHeight)                                                           \
    X(jint, collisionWidth)                                                           \
    X(jint, collisionHeight)                                                          \
    X(ShortArray*, collisionMap)                                                      \
    X(Object*, sineTable)                                                             \
    /* extraMathTable: written only (loaded with the sine table; no routine reads it) */ \
    X(Object*, extraMathTable)                                                        \
    X(Object*, charMap)                                                               \
    /* level records, scripts, regions and actor passes (world and flow) */          \
    X(ByteArray*, levelObjectData)                                                    \
    X(ShortArray*, recordIds)                                                         \
    /* recordPendingFlags: also named recordFlagNibbles */ \
    X(ByteArray*, recordPendingFlags)                                                 \
    X(ByteArray*, tileAttributesAlt)                                                  \
    X(ObjectArray*, scriptCommands)                                                   \
    X(ShortArray*, scriptIds)                                                         \
    X(ObjectArray*, scriptReadOffsets)                                                \
    X(ObjectArray*, scriptTargets)                                                    \
    X(jint, scriptWaitTicks)                                                          \
    /* a skip of the running scene was taken (also named scriptSkipping) */          \
    X(jbyte, skipCutscene)                                                            \
    /* the running scene may be skipped (also named sceneSkippable) */               \
    X(jbyte, cutsceneSkippable)                                                       \
    X(jbyte, cameraLocked)                                                            \
    X(ObjectArray*, regionRects)                                                      \
    X(ObjectArray*, regionSizes)                                                      \
    X(ObjectArray*, regionCells)                                                      \
    X(ByteArray*, regionStates)                                                       \
    X(javax_microedition_lcdui_Image*, tileCacheImage)                                \
    X(javax_microedition_lcdui_Graphics*, tileCacheGraphics)                          \
    X(jint, tileCacheDirty)                                                           \
    /* checkpointCameraX, checkpointCameraY: also named checkpointCentre */ \
    X(jint, checkpointCameraX)                                                        \
    X(jint, checkpointCameraY)

// Resource packs, text packs, the progress record and the fill row.
#define CGAME_RESOURCE_FIELDS(X)                                                      \
    X(String*, packName)                                                              \
    X(java_io_InputStream*, packStream)                                               \
    X(jint, packPosition)                                                             \
    X(jint, packEntryCount)                                                           \
    X(jshort, subPackCount)                                                           \
    X(ShortArray*, subPackFirstIds)                                                   \
    X(jint, currentSubPack)                                                           \
    X(IntArray*, packOffsets)                                                         \
    X(jshort, entryType)                                                              \
    X(jboolean, entryCompressed)                                                      \
    X(ByteArray*, skipBuffer)                                                         \
    X(ByteArray*, lzmaOutput)                                                         \
    X(jint, streamBytesRead)                                                          \
    X(ObjectArray*, contentTypes)                                                     \
    /* packOpens: written only (a count for the log) */ \
    X(jint, packOpens)                                                                \
    X(jint, packFileLength)                                                           \
    X(jint, streamLimit)                                                              \
    X(IntArray*, textPackSlots)                                                       \
    X(ObjectArray*, textPackData)                                                     \
    X(IntArray*, textPackCounts)                                                      \
    X(ObjectArray*, textPackOffsets)                                                  \
    X(ObjectArray*, textPackStrings)                                                  \
    X(ByteArray*, progress)                                                           \
    X(jboolean, optionFlag)                                                           \
    X(jboolean, vibrationOn)                                                          \
    X(jboolean, gameCompleted)                                                        \
    X(jint, progressBits)                                                             \
    X(jint, fillColor)                                                                \
    X(IntArray*, fillRow)

// The level pool, the active list, the level's object marks and timers,
// the results totals, the script holds, the inert effect and the
// once-per-level and once-per-subtype log marks.
#define CGAME_ACTOR_FIELDS(X)                                                         \
    X(ObjectArray*, actorPool)                                                        \
    X(jint, actorCount)                                                               \
    X(ObjectArray*, activeActors)                                                     \
    X(jint, activeActorCount)                                                         \
    /* one mark per level record (also named recordRegionMasks) */                  \
    X(Long64Array*, levelObjectMarks)                                                 \
    /* animationsFrozen: read only; the game never sets it (it keeps its start value) */ \
    X(jint, animationsFrozen)                                                         \
    /* frames the checkpoint caption shows (also named checkpointNoticeTicks) */     \
    X(jint, checkpointTimer)                                                          \
    /* the level timer is held (also named heroTimerMode) */                         \
    X(jint, levelTimerHold)                                                           \
    /* the level's type-6 specials (also named type6Total) */                        \
    X(jint, specialsTotal)                                                            \
    /* the level's type-19 secrets (also named type19Total) */                       \
    X(jint, secretsTotal)                                                             \
    /* bit 1: a level script holds the hero (also named scriptFlags) */              \
    X(jint, inputBlock)                                                               \
    /* runCounter: written only (a launch with a duration sets it) */ \
    X(jint, runCounter)                                                               \
    /* 1 while a wait mode holds all scripts (also named scriptsWaiting) */          \
    X(jint, scriptBlocked)                                                            \
    X(cActor*, inertEffect)                                                           \
    X(jboolean, inertLogged)                                                          \
    X(BoolArray*, subtypeLogged)

// One block for the class: the core's lists and those of the flow code,
// the screens, the world and the behaviours (each name in one list only).
#define CGAME_FIELDS(X)                                                               \
    CGAME_CONSTANT_FIELDS(X) CGAME_SHARED_FIELDS(X) CGAME_RESOURCE_FIELDS(X) CGAME_ACTOR_FIELDS(X) \
    FLOW_FIELDS(X) SCREENS_FIELDS(X) WORLD_GAME_FIELDS(X) BEHAVIOUR_GAME_FIELDS(X)

BRAMBLE_STATICS(cGameStatics, CGAME_FIELDS)

#define UTIL_FIELDS(X)                \
    X(java_io_InputStream*, stream)   \
    /* bytesRead: written only (a running count of the bytes read) */ \
    X(jint, bytesRead)

BRAMBLE_STATICS(UtilStatics, UTIL_FIELDS)

#define BOSS_MORDLE_FIELDS(X)    \
    /* also named bossPattern */ \
    X(IntArray*, stepTable)      \
    X(IntArray*, maskTable)      \
    /* also named bossSpawnOffsets */ \
    X(IntArray*, valueTriple)

BRAMBLE_STATICS(BossMordleStatics, BOSS_MORDLE_FIELDS)

#define BOSS_MAGICIAN_FIELDS(X)  \
    /* also named bossPatternB */ \
    X(IntArray*, stepTable)      \
    /* also named heldItem */    \
    X(cActor*, attachedEffect)

BRAMBLE_STATICS(BossMagicianStatics, BOSS_MAGICIAN_FIELDS)

extern StaticsContribution g_cGameStatics;
extern StaticsContribution g_UtilStatics;
extern StaticsContribution g_BossMordleStatics;
extern StaticsContribution g_BossMagicianStatics;

inline cGameStatics& cg() { return *statics<cGameStatics>(g_cGameStatics); }
inline UtilStatics& util() { return *statics<UtilStatics>(g_UtilStatics); }
inline BossMordleStatics& mordle() { return *statics<BossMordleStatics>(g_BossMordleStatics); }
inline BossMagicianStatics& magician() { return *statics<BossMagicianStatics>(g_BossMagicianStatics); }

// Adds the core library's contributions, the flow code's included
// (idempotent); call before Application::init, after the sprite engine's.
void registerGameStatics();
// The contributions, for an application configured with an explicit list.
void appendGameStatics(std::vector<const StaticsContribution*>& list);

// The class initialisers (run by the statics block at set-up).
void cGame_clinit();
void BossMordle_clinit();
void BossMagician_clinit();

// cGame.poolNames: the fifteen pool strings taken at set-up.
constexpr jint kPoolNameCount = 15;

}  // namespace game
