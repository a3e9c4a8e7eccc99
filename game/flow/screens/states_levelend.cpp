// Level complete, results, game over and the end of the game
// (states_levelend.h). Painting lives with the screen painters.
#include "game/flow/screens/states_levelend.h"

#include "display/lcdui/graphics.h"
#include "game/data/progress.h"
#include "game/data/routines.h"
#include "game/data/statics.h"
#include "game/showcase/showcase.h"
#include "game/flow/screens/firework.h"
#include "game/flow/screens/flowseams.h"
#include "game/flow/screens/levelend.h"
#include "game/flow/screens/levelstart.h"
#include "game/flow/screens/playpaint.h"
#include "game/flow/screens/progressrules.h"
#include "game/flow/screens/screenpaint.h"
#include "game/flow/screens/screens.h"
#include "game/actor/actor.h"
#include "game/actor/paint.h"
#include "game/actor/screencalls.h"
#include "game/flow/screens/states_start.h"
#include "game/world/camera.h"
#include "game/world/paint.h"
#include "game/world/panel.h"
#include "game/world/scripts.h"
#include "game/sprite/sprite.h"
#include "runtime/jint.h"

namespace game {

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
constexpr jint kConfirmKeys = 0x50020;
constexpr jint kStartKeys = 0x10020;
// The iris shrinks from 176 by 10 a step and reaches zero or below after 18 steps (176 - 180 =
// -4).
constexpr jint kIrisStart = 176;
constexpr jint kIrisStep = 10;
// The fireworks must run 48 steps before a key press can end them.
constexpr jint kShowMinimumSteps = 48;
constexpr jint kGameOverSteps = 80;
constexpr jint kLastStage = 10;

bool confirmed(jint keys) { return isKeyPressed(keys) || isConfirmTouched(); }

}  // namespace

// Marks the game completed, records progress byte 193 and saves before restarting at level 0 with
// the music kept. gameFinished is cleared so the finish is not run twice.
void finishGame() {
    cGameStatics& s = cg();
    s.keepMusic = true;
    s.gameFinished = false;
    cg().gameCompleted = true;
    setProgressByte(193, 1);
    saveProgress();
    startLevel(0);
}

// Uses the hero's parameter 3 as a script id. A script that is found runs in play, with the panel
// offset set to 480. Otherwise, or with no hero, the level goes to the bonus screen (32) if its
// stage is in the bonus list, else to the results (30).
void leaveCompletedLevel() {
    const jint script = cg().hero ? cg().hero->getParam(3) : 0;
    const jint found = cg().hero ? game::world::findScriptById(script) : -1;
    if (found < 0) {
        bool bonus = false;
        IntArray* b = cg().bonusStages;
        for (jint i = 0; b && i < b->length(); ++i) bonus |= b->data()[i] == cg().stage;
        requestSetState(bonus ? 32 : 30);
        return;
    }
    cg().panelOffset = 480;
    game::world::startScript(found);
    requestSetState(kStatePlay);
}

namespace {

// Where the closing iris centres: on the hero while it stands in the view
// (the middle of its painted frame, or a body's height above its feet when
// its frame shows nothing), else on the screen's centre. Canvas pixels: view
// (x, y) is canvas (480 - y, x).
constexpr jint kBodyCentreAboveFeet = 40;
// Starts at the canvas centre (240, 400). A hero 100 right of and 50 below the camera with an
// empty frame gives view (500, 250), which is canvas (230, 500).
void irisCentre(jint* cx, jint* cy) {
    *cx = 240;
    *cy = 400;
    cActor* hero = cg().hero;
    if (!hero) return;
    const jint hx = hero->posX, hy = hero->posY;
    const jint dx = java::isub(hx, cg().cameraX), dy = java::isub(hy, cg().cameraY);
    // Outside 400 pixels either side of the camera, or outside -1 to 240 below it, the hero counts
    // as out of view.
    if (dx < -400 || dx > 400 || dy < -1 || dy > 240) return;
    jint vx = 400 + dx, vy = 240 + dy - kBodyCentreAboveFeet;
    if (BSprite* look = hero->sprite) {
        // Measuring may change the sprite's current palette, so it is saved and restored.
        const jint palette = look->currentPalette;
        const sprite::Box b = hero->anim < 0 ? look->measureFrame(hero->frame, 0, 0, hero->paintFlags)
                                             : look->measureAFrame(hero->anim, hero->frame, 0, 0, hero->paintFlags);
        look->currentPalette = palette;
        if (b.maxX > b.minX && b.maxY > b.minY) {
            vx = 400 + dx + (b.minX + b.maxX) / 2;
            vy = 240 + dy + (b.minY + b.maxY) / 2;
        }
    }
    *cx = 480 - vy;
    *cy = vx;
}

}  // namespace

void paintLevelComplete() {
    cGameStatics& s = cg();
    // The play view is repainted except in the fireworks phase.
    if (s.endPhase != 1) {
        game::world::paintLayerView(0, 0, 0);
        paintGameplay();
        game::world::paintSidePanel();
    }
    Graphics* g = cg().graphics;
    if (g) g->setClip(0, 0, 480, 800);
    if (heroAnimationEnded()) {
        // The play view is kept darkened in the loading picture; the iris
        // closes over it.
        if (cg().levelFinished) capturePlayView(0);
        drawLoadingImage();
        if (!s.gameFinished && g) {
            jint cx = 0, cy = 0;
            irisCentre(&cx, &cy);
            g->setColor(static_cast<jint>(0x80000000));
            // The iris is drawn only when the game is not finished.
            fillScreen(g, cx, cy, s.irisRadius, nullptr, true);
        }
    }
    paintEffectLayer(2);
    if (s.endPhase == 1) {
        setFontPalette(0, 6);
        drawTextById(0, 44, 400, 25, 17);
        drawTextById(0, 45, 400, 255, 17);
        paintFireworks(cg().graphics);
    }
}

// The cases act as follows: message 2 sets up, 0 steps, 1 paints and 3 tears down the end effect.
void state21(jint message) {
    cGameStatics& s = cg();
    switch (message) {
    case 1: paintLevelComplete(); break;
    case 2:
        deactivateEffects();
        beginLevelEnd(s.gameFinished, cg().stage);
        if (!s.gameFinished) playSound(1);
        s.irisRadius = kIrisStart;
        cg().levelFinished = true;
        s.endTimer = 0;
        s.endPhase = 0;
        break;
    case 0:
        // The camera keeps following the hero unless its state is 38.
        if (ca().heroState != 38) game::world::updateCamera(0);
        updateEffectPool();
        // The hero's end animation plays to its end before the iris starts to close.
        if (!heroAnimationEnded()) {
            advanceHeroAnimation();
            break;
        }
        if (s.endPhase == 0) {
            // The wait runs only when the radius stands at exactly -1.
            if (s.irisRadius == -1 && s.endTimer > 0) {
                s.endTimer -= 1;
                break;
            }
            s.irisRadius -= kIrisStep;
            if (s.irisRadius > 0) break;
            s.endTimer = 0;
            if (s.gameFinished) {
                finishGame();
                break;
            }
            // Every level end gets a fresh show.
            s.endPhase = 1;
            s.fireworkPhase = 0;
            s.endEffect = spawnFireworksEffect();
        } else if (s.endPhase == 1) {
            s.endTimer += 1;
            spawnFireworks();
            const bool pressed = isAnyKeyPressed() || isConfirmTouched();
            // Ends the show on a key or touch after the minimum steps, or on its own once phase 1
            // has no fireworks left alive.
            if ((pressed && s.endTimer >= kShowMinimumSteps) || (s.fireworkPhase == 1 && s.fireworksAlive == 0)) {
                clearFireworkState();
                leaveCompletedLevel();
            }
        }
        break;
    case 3:
        if (s.endEffect) {
            setVariable(6, 0, true);
            endLevelEnd(s.endEffect);
            s.endEffect = nullptr;
        }
        break;
    default: break;
    }
}

// When a next stage exists below the last one, it is unlocked and made current for the checked
// difficulty. The progress bits, last difficulty, level result and progress are saved before the
// level is unloaded.
void saveResultsAndLeave() {
    cGameStatics& g = cg();
    const jint difficulty = checkedDifficulty(g.difficulty, "results");
    const jint stage = g.stage;
    const jint next = nextStageAfter(stage);
    if (stage < kLastStage && next >= 0) {
        setLevelFlag(next, difficulty);
        setCurrentStage(difficulty, next);
    }
    writeSaveInt(194, g.progressBits);
    setProgressByte(kByteLastDifficulty, difficulty);
    saveLevelResult();
    saveProgress();
    unloadLevel();
    stateParam() = 0;
    if (stage >= kLastStage || next < 0) {
        // State 18 pushed the results: back to it.
        requestPopState();
    } else {
        // The level load stays the one request of this step.
        startLevel(next);
    }
}

void state30(jint message) {
    cGameStatics& s = cg();
    switch (message) {
    case 2:
        resetKeys();
        s.resultsRedraw = true;
        s.tallyDone = false;
        cg().levelScore = computeLevelScore();
        s.tallyLine = -1;
        nextTallyLine();
        setDisplayValue(true, -1);
        setDisplayValue(false, 17);
        playSound(3);
        prepareLoadingScreen();
        break;
    case 0:
        updateEffectPool();
        stepTally();
        if (confirmed(kConfirmKeys)) {
            playSound(34);
            // A first confirm finishes a tally still counting; once the
            // tally stands whole on its own, the first one goes on.
            if (s.tallyDone || tallyShownWhole()) saveResultsAndLeave();
            finishTally();
            s.tallyDone = true;
        }
        break;
    case 5: s.resultsRedraw = true; break;
    case 1: paintResults(); break;
    default: break;
    }
}

void state19(jint message) {
    switch (message) {
    case 2:
        resetCurrentLevelState();
        if (heroType() == 0) spawnFallingHero();
        break;
    case 0:
        // At exactly step 80 the effects stop, and the question menu is pushed over a freshly
        // prepared menu background.
        if (stateTicks() == kGameOverSteps) {
            deactivateEffects();
            cg().fullRedraw = true;
            // The question menu 21 over the game-over screen, on the menus'
            // background.
            pushQuestionMenu(21, 0);
            preparePanelBackground();
        }
        // Layer 11 is the layer that paintGameOver paints.
        cActor::updateEffectsFrom(11);
        break;
    case 1: paintGameOver(); break;
    default: break;
    }
}

void state18(jint message) {
    cGameStatics& s = cg();
    // The timer grows by the step's delta on every message, paints included.
    s.endTimer = java::iadd(s.endTimer, stepDelta());
    switch (message) {
    case 1:
        if (s.endingPhase == 0) paintEnding();
        break;
    case 2:
        stopSound(-1);
        s.endingPhase = 0;
        s.endTimer = 0;
        setRecordFlag(storedDifficulty());
        s.endingScroll = 460;
        break;
    case 0:
        switch (s.endingPhase) {
        case 0:
            // The ending waits for a start key or a confirm touch. On difficulty 2 without bit 8
            // of the stage mask byte, the difficulty notice (17) is pushed.
            if (!confirmed(kStartKeys)) break;
            s.endingPhase = 1;
            if (storedDifficulty() == 2 && (progressByte(kStageMaskByte) & 8) == 0) requestPushState(17);
            break;
        // Each later step advances one phase, pushing states 30, 8, 35 and then 34 (when showcase
        // entries exist and the promo is enabled). The ending resumes from the next phase when a
        // pushed state returns.
        case 1: s.endingPhase = 2; break;
        case 2:
            s.endingPhase = 3;
            requestPushState(30);
            break;
        case 3:
            s.endingPhase = 4;
            requestPushState(8);
            break;
        case 4:
            s.endingPhase = 5;
            requestPushState(35);
            break;
        case 5:
            s.endingPhase = 6;
            if (Showcase::getEntryCount() > 0 && s.promoEnabled) requestPushState(34);
            break;
        case 6: s.endingPhase = 7; break;
        // With showcase entries, state 9 is requested and progress byte 0 is saved before the
        // return to the main menu.
        case 7:
            s.endingPhase = 8;
            if (Showcase::getEntryCount() > 0) {
                requestSetState(9);
                setProgressByte(0, 1);
                saveProgress();
            }
            returnToMainMenu();
            break;
        default: break;
        }
        break;
    default: break;
    }
}

}  // namespace game
