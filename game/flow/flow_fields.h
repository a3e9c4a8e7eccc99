// cGame fields that the game flow code names: life cycle, run loop, state
// machine, keys and touch, loading plan, sprite tables, random seed and
// trigonometry work tables. The lists are part of cGame's one statics block
// (cGameStatics, game::cg(), game/data/statics.h); this header declares
// nothing else.
//
// Fields written by the main thread's callbacks and read by the game thread
// (pause, resume, suspend request, pacing reference), and the count of
// suspends the game thread has serviced (read by others), are atomics; the key
// masks and the pointer points are guarded by one small lock (input.h).
#pragma once

#include <atomic>

#include "game/data/fields.h"
#include "runtime/array.h"

class cGame;
class RavitBHSG;
class java_lang_Thread;
class java_util_Random;
class javax_microedition_lcdui_Display;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;
class java_util_Hashtable;

namespace game {

using AtomicInt = std::atomic<jint>;
using AtomicLong = std::atomic<jlong>;

#define FLOW_LIFE_FIELDS(X)                                  \
    X(cGame*, instance)                                      \
    X(RavitBHSG*, midlet)                                    \
    X(javax_microedition_lcdui_Display*, display)            \
    X(java_lang_Thread*, gameThread)                         \
    X(java_util_Random*, randomGenerator)                    \
    X(AtomicInt, paused)                                     \
    X(AtomicInt, resumed)                                    \
    X(AtomicInt, suspendRequest)                             \
    X(AtomicLong, lastTick)                                  \
    X(jboolean, shown)                                       \
    X(jboolean, fullRedraw)                                  \
    X(jboolean, musicOnAtSuspend)                            \
    X(jboolean, suspendedBySystem)                           \
    X(AtomicInt, suspendsServiced)                           \
    X(jlong, stepTime)                                       \
    X(jint, stepDelta)                                       \
    X(jlong, gameClock)                                      \
    /* graphics: the Graphics all game painting goes to (also cActor's graphics) */ \
    X(javax_microedition_lcdui_Graphics*, graphics)          \
    X(javax_microedition_lcdui_Graphics*, screenGraphics)    \
    X(jint, altMode)                                         \
    X(IntArray*, type10Requests)

#define FLOW_STATE_FIELDS(X)                                 \
    X(jint, stateTicks)                                      \
    X(jint, stateParam)                                      \
    X(jint, pendingOp)                                       \
    X(jint, pendingState)                                    \
    X(jboolean, statePending)                                \
    X(jboolean, inTransition)                                \
    X(jboolean, outTransition)                               \
    X(jint, transitionTicks)                                 \
    X(jint, hudMode)                                         \
    X(jint, questionMenuParam)                               \
    X(jint, messageTextId)                                   \
    X(jboolean, levelFinished)                               \
    X(jint, inLevel)                                         \
    X(jint, dialogMode)                                      \
    X(jint, dialogScrollBase)                                \
    X(jboolean, dialogRedraw)                                \
    X(jboolean, soundOn)                                     \
    X(jboolean, musicOnAtPause)

#define FLOW_INPUT_FIELDS(X)                                 \
    X(jint, keysPressed)                                     \
    X(jint, keysCurrent)                                     \
    X(jint, keysHeld)                                        \
    X(jint, keysReleased)                                    \
    /* keyHoldTicks, lastPressedKeys, ticksSincePress: written only (the fold */ \
    /* keeps them; no routine reads them) */                 \
    X(jint, keyHoldTicks)                                    \
    X(jint, foldHeld)                                        \
    X(jint, keysUnseen)                                      \
    X(jint, releasesUnseen)                                  \
    X(jint, releasesDeferred)                                \
    X(jint, lastPressedKeys)                                 \
    X(jint, ticksSincePress)                                 \
    X(jint, sequenceStep)                                    \
    X(jint, flags)                                           \
    X(java_util_Hashtable*, keyMapA)                         \
    X(java_util_Hashtable*, keyMapB)                         \
    /* touchPressed: written only (a press sets it, a taken touch clears it) */ \
    X(jboolean, touchPressed)                                \
    X(jboolean, touchDragging)                               \
    /* also named touchControls */                        \
    X(jboolean, touchActive)                                 \
    X(ObjectArray*, listRowZones)                            \
    X(ObjectArray*, listArrowZones)                          \
    /* padZones: the on-screen pad's zones (also named touchZones) */ \
    X(ObjectArray*, padZones)                                \
    X(jint, buttonBits)                                      \
    X(jint, listFirstRow)                                    \
    X(jint, listWindowRows)                                  \
    X(jint, listLastCursor)                                  \
    /* listCursor, listTouchedRow: written only (the list's window update */ \
    /* compares the last cursor, not this one) */            \
    X(jint, listCursor)                                      \
    X(jint, listFirstShown)                                  \
    X(jint, listTouchedRow)                                  \
    X(jint, listArrowHeld)                                   \
    X(jint, touchRect2Ticks)                                 \
    X(jint, touchRect3Ticks)                                 \
    X(jint, menuCursor)                                      \
    X(jint, menuEntryCount)                                  \
    X(jint, menuRowHeight)                                   \
    X(jint, menuCentreX)                                     \
    X(jint, menuCentreY)

#define FLOW_LOAD_FIELDS(X)                                  \
    X(ByteArray*, loadingTable)                              \
    X(ObjectArray*, groupPrograms)                           \
    X(IntArray*, loadRequest)                                \
    X(IntArray*, groupValues)                                \
    X(BoolArray*, groupEvaluated)                            \
    X(BoolArray*, groupInProgress)                           \
    X(BoolArray*, stepNeeded)                                \
    X(jint, groupStackTop)                                   \
    X(jint, loadStepsDone)                                   \
    X(jint, loadCursor)                                      \
    X(jint, loadStepsTotal)                                  \
    X(jboolean, reuseLoadPlan)                               \
    X(ObjectArray*, spriteIndex)                             \
    X(jboolean, mathTablesLoaded)                            \
    X(ObjectArray*, sprites)                                 \
    X(ObjectArray*, fonts)                                   \
    X(IntArray*, soundTable)                                 \
    /* loadSlots: written only (made at start-up; the loading steps store */ \
    /* into their own tables) */                             \
    X(ObjectArray*, loadSlots)                               \
    X(IntArray*, offsetCurve)                                \
    X(IntArray*, rotationWork)                               \
    X(javax_microedition_lcdui_Image*, overlayImage)         \
    X(javax_microedition_lcdui_Graphics*, overlayGraphics)   \
    /* the loading picture is to be composed again (the text screen does it) */ \
    X(jboolean, overlayDirty)                                \
    /* the next paint fills the screen white (also named screenFlash) */ \
    X(jboolean, clearPending)                                \
    /* the in-game hint counters, zeroed by every level load; written only */ \
    X(jint, hintCount)                                       \
    X(jint, hintTimer)

#define FLOW_MATH_FIELDS(X)                                  \
    X(jint, randomSeed)                                      \
    X(IntArray*, computedSine)                               \
    X(IntArray*, tangentTable)                               \
    X(jint, intersectX)                                      \
    X(jint, intersectY)                                      \
    /* the last segment test's cross products: written only */ \
    X(jlong, intersectDenominator)                           \
    X(jlong, intersectNumeratorA)                            \
    X(jlong, intersectNumeratorB)                            \
    /* orbitCentreX: read only; the game never sets it (it keeps its start value) */ \
    X(jint, orbitCentreX)                                    \
    /* orbitCentreY: read only; the game never sets it (it keeps its start value) */ \
    X(jint, orbitCentreY)                                    \
    X(IntArray*, orbitScratch)                               \
    X(ObjectArray*, soundTraceLines)                         \
    /* displayChangedMask: written only (the display values' change bits) */ \
    X(jint, displayChangedMask)                              \
    X(jint, displayState)                                    \
    X(jint, contextValue)                                    \
    X(jboolean, frameLatched)                                \
    /* latchedPlayFrames: written only (the latch's copy of playFrames) */ \
    X(jint, latchedPlayFrames)                               \
    X(jint, levelScore)                                      \
    /* healthOffset: read only; the game never sets it (it keeps its start value) */ \
    X(jint, healthOffset)

#define FLOW_FIELDS(X) \
    FLOW_LIFE_FIELDS(X) FLOW_STATE_FIELDS(X) FLOW_INPUT_FIELDS(X) FLOW_LOAD_FIELDS(X) FLOW_MATH_FIELDS(X)

}  // namespace game
