// cGame fields that the screens name (fireworks, level end and tally,
// dialogs and the sliding panel, the list box, the heads-up timers). All
// start at zero, null or false. The lists are part of cGame's one statics
// block (cGameStatics, game::cg(), game/data/statics.h).
#pragma once

#include "game/data/fields.h"
#include "runtime/array.h"
#include "runtime/string.h"

class BSprite;
class cActor;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;

#define SCREENS_FIREWORK_FIELDS(X)      \
    X(jboolean, fireworksOn)            \
    /* fireworkPhase: also named fireworksPhase */ \
    X(jint, fireworkPhase)              \
    X(ObjectArray*, fireworks)          \
    X(jint, fireworkCount)              \
    /* fireworksAlive: particles alive (also named fireworksLeft) */ \
    X(jint, fireworksAlive)             \
    X(jboolean, fireworkFlash)          \
    X(BSprite*, fireworkSpriteNow)

#define SCREENS_LEVEL_END_FIELDS(X)     \
    X(jint, tallyLine)                  \
    X(jint, tallyTarget)                \
    X(jboolean, tallyDone)              \
    X(jint, endPhase)                   \
    X(jint, irisRadius)                 \
    X(jint, endTimer)                   \
    X(jboolean, gameFinished)           \
    X(cActor*, endEffect)               \
    X(jint, endingScroll)

#define SCREENS_DIALOG_FIELDS(X)        \
    X(String*, dialogText)              \
    X(jint, dialogStep)                 \
    X(jint, dialogTextId)               \
    X(jint, dialogHold)                 \
    X(jint, dialogParam)                \
    X(jint, dialogFirstLine)            \
    X(jint, dialogLineCount)            \
    X(jint, dialogPageLines)            \
    X(jint, dialogScroll)               \
    X(jint, dialogScrollSpeed)          \
    /* panelPainted: written only (the offset painted last) */ \
    X(jint, panelPainted)               \
    X(jint, panelFadeMode)              \
    X(jint, panelFadeStep)              \
    X(IntArray*, fadeTile)              \
    X(jboolean, skipHintPending)

#define SCREENS_MENU_FIELDS(X)          \
    X(ObjectArray*, textBox)            \
    X(ObjectArray*, menuHeader)         \
    X(IntArray*, menuAttrs)             \
    X(jint, menuFlags)                  \
    X(jboolean, menuCyclic)             \
    X(ObjectArray*, menuCursorLayout)   \
    X(IntArray*, menuState)             \
    X(ObjectArray*, menuEntryLayout)    \
    X(Object*, menuExtra)               \
    X(ObjectArray*, menuItems)          \
    X(jint, menuCommittedCursor)        \
    X(jint, menuEntryTextId)            \
    X(jboolean, menuEntryIsCursor)      \
    X(jboolean, menuEntrySelectable)    \
    X(jint, marqueeOffset)              \
    /* backHeld: written only (the soft key reads backHeldTicks) */ \
    X(jboolean, backHeld)               \
    X(jint, backHeldTicks)              \
    X(jboolean, backFired)              \
    X(jboolean, restoreMenuPosition)    \
    /* promptFont: read only; the game never sets it (it keeps its start value) */ \
    X(jint, promptFont)                 \
    X(jint, introAnimFrame)             \
    X(jint, introAnimTicks)             \
    /* bonusAnimFrame: written only (the bonus animation runs on its ticks) */ \
    X(jint, bonusAnimFrame)             \
    X(jint, bonusAnimTicks)             \
    /* optionsReturnRow, continueChosen: written only (remembered; the */ \
    /* options screen opens at its own row, nothing asks how a game began) */ \
    X(jint, optionsReturnRow)           \
    X(jboolean, continueChosen)         \
    X(jint, textScroll)                 \
    X(String*, scrollText)              \
    /* scrollTextLines: written only (the scroll is not bounded by it) */ \
    X(jint, scrollTextLines)            \
    /* the clip the menu text painter saves and puts back (x, y, w, h) */ \
    X(Int4, menuClip)

#define SCREENS_HUD_FIELDS(X)           \
    /* bannerTimer: also named fireworksTicks */ \
    X(jint, bannerTimer)                \
    /* panelShownCounter: the counter value the panel icon last showed; a */ \
    /* level reset copies game variable 0 into it */ \
    X(jint, panelShownCounter)          \
    /* resultsRedraw: written only (the results screen's repaint mark) */ \
    X(jboolean, resultsRedraw)          \
    X(jint, endingPhase)                \
    X(jboolean, keepMusic)              \
    X(jboolean, skipIntro)              \
    X(jboolean, promoEnabled)           \
    X(jboolean, fillScreenOn)           \
    X(jint, effectCountdown)            \
    X(jboolean, skipArmed)              \
    X(ObjectArray*, buttonImages)       \
    X(ObjectArray*, buttonPixels)       \
    X(jint, fadeStep)                   \
    X(jint, fadeWipe)                   \
    X(jboolean, fadeOn)                 \
    X(ObjectArray*, skyImages)          \
    X(IntArray*, hudCounters)           \
    X(javax_microedition_lcdui_Image*, promoImage) \
    X(javax_microedition_lcdui_Graphics*, promoGraphics) \
    X(String*, captionText)

#define SCREENS_FIELDS(X)                                                             \
    SCREENS_FIREWORK_FIELDS(X) SCREENS_LEVEL_END_FIELDS(X) SCREENS_DIALOG_FIELDS(X) \
        SCREENS_MENU_FIELDS(X) SCREENS_HUD_FIELDS(X)
