// Painters of the non-menu screens (screenpaint.h).
#include "game/flow/screens/screenpaint.h"

#include "display/lcdui/graphics.h"
#include "game/actor/actor.h"
#include "game/actor/paint.h"
#include "game/actor/screencalls.h"
#include "game/data/progress.h"
#include "game/data/statics.h"
#include "game/data/textpack.h"
#include "game/flow/screens.h"
#include "game/flow/screens/flowseams.h"
#include "game/flow/screens/hud.h"
#include "game/flow/screens/levelend.h"
#include "game/flow/screens/levelstart.h"
#include "game/flow/screens/playpaint.h"
#include "game/flow/screens/screens.h"
#include "game/flow/screens/states_start.h"
#include "game/sprite/sprite.h"
#include "game/world/paint.h"
#include "game/world/panel.h"
#include "runtime/jint.h"
#include "runtime/statics.h"

namespace game {

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

// Resets the clip to the whole 480 x 800 canvas before filling, so a narrower clip left by an
// earlier painter cannot keep part of the screen unfilled; without a graphics context nothing is
// drawn.
void fill(jint colour) {
    Graphics* g = cg().graphics;
    if (!g) return;
    g->setClip(0, 0, 480, 800);
    g->setColor(colour);
    g->fillRect(0, 0, 480, 800);
}

// Draws the overlay picture at the canvas origin with anchor 20, which is top-left in lcdui, and
// only when both a graphics context and an overlay image exist.
void overlay() {
    if (Graphics* g = cg().graphics; g && cg().overlayImage) g->drawImage(cg().overlayImage, 0, 0, 20);
}

// Selects the font's palette first, so the text by id is drawn in that palette rather than in
// whichever one the last painter left set.
void text(jint font, jint palette, jint textId, jint x, jint y, jint anchor) {
    setFontPalette(font, palette);
    drawTextById(font, textId, x, y, anchor);
}

String* pool(jint i) { return StaticClass::getStringConstant(i); }

// Where the game-over screen stands the hero: where its falling effect starts.
constexpr jint kGameOverHeroY = 360;

}  // namespace

// A zero or negative period never draws, which also avoids dividing by zero. With period 8,
// counter values 0 to 7 give an even quotient and stay hidden, and 8 to 15 give 1 and show, so the
// text is visible half the time.
void drawBlinkingText(jint textId, jint font, jint palette, jint x, jint y, jint anchor, jint period) {
    if (period <= 0 || (getCurrentEntryValue() / period) % 2 == 0) return;
    text(font, palette, textId, x, y, anchor);
}

// Each row's parameters are added right before the text that formats them, in the order that text
// shows them. The count stands at x + 50, the unit points at x + 300, and the points are
// right-aligned (anchor 24) at x + 500.
void paintTallyRow(jint font, jint x, jint y, jint first, jint second, jint third, jint fourth, bool asTime) {
    if (asTime) {
        // In time mode the first two values are turned into ten digits. Each digit goes in as a
        // plain int parameter for format 38.
        jint d[10];
        tallyTimeDigits(first, second, d);
        for (jint v : d) addIntParam(v);
        drawFontText(font, pool(38), x + 50, y + 30, 20);
    } else {
        addNumberParam(first);
        addNumberParam(second);
        drawFontText(font, pool(35), x + 50, y + 30, 20);
    }
    addNumberParam(third);
    drawFontText(font, pool(34), x + 300, y + 30, 20);
    addNumberParam(fourth);
    drawFontText(font, pool(37), x + 500, y + 30, 24);
}

// Frames 0 and 1 of sprite 117 are painted at the same spot, one over the other. The blinking
// prompt and text 0x10086 are drawn under them.
void paintTitle() {
    paintSpriteFrame(117, 0, 400, 240);
    paintSpriteFrame(117, 1, 400, 240);
    drawBlinkingText(0, 0, 8, 400, 450, 3, 8);
    text(0, 8, 0x10086, 400, 468, 3);
}

// Paints only on a full redraw and clears the mark at once. Later calls leave the picture as it
// stands until something asks for a full redraw again.
void paintNotice(jint textId, jint y) {
    if (!cg().fullRedraw) return;
    cg().fullRedraw = false;
    fill(0);
    setFontPalette(0, 8);
    drawParagraph(0, getString(textId), 400, y, 780, 17);
}

// Only the black clear waits for a full redraw. The notice text and the logo actor are painted on
// every call, so the logo can animate over the kept background.
void paintLogoNotice() {
    if (cg().fullRedraw) {
        cg().fullRedraw = false;
        fill(0);
    }
    setFontPalette(0, 8);
    drawParagraph(0, getString(0x10064), 400, 25, 780, 17);
    if (cActor* logo = cg().logoActor) paintScreenActor(logo);
}

void paintMessage() {
    // The overlay picture goes under the message only while a level is running.
    if (inLevel()) overlay();
    paintScreenBackground();
    setFontPalette(0, 0);
    // Anchor 3 centres the paragraph both ways on (400, 240); only the left soft key, text 17, is
    // shown.
    drawParagraph(0, getString(cg().messageTextId), 400, 240, 761, 3);
    paintSoftKeys(17, -1);
}

BSprite* specialItemSprite() { return spriteAt(ca().item4Id); }

// Steps animation 0 of the special item once per call. An out-of-range frame, such as one left
// over from another sprite, restarts at 0. When the ticks reach the current frame's time, the
// frame advances and wraps, so with 3 frames frame 2 goes to 0.
void stepIntroAnimation() {
    cGameStatics& s = cg();
    BSprite* sprite = specialItemSprite();
    const jint frames = sprite ? sprite->getAFrameCount(0) : 0;
    // No sprite, or an animation without frames, leaves the counters as they are.
    if (frames <= 0) return;
    if (s.introAnimFrame < 0 || s.introAnimFrame >= frames) s.introAnimFrame = 0;
    s.introAnimTicks += 1;
    if (s.introAnimTicks >= sprite->getAFrameTime(0, s.introAnimFrame)) {
        s.introAnimTicks = 0;
        s.introAnimFrame = s.introAnimFrame + 1 < frames ? s.introAnimFrame + 1 : 0;
    }
}

namespace {
// A row's icon, fitted into a 40 x 40 box centred left of the row's count
// (the count stands from x 210, its text at y + 30).
constexpr jint kIconBox = 40, kIconX = 185;
// Scales the frame so its larger side fits 40 pixels; an 80 x 50 frame gets scale 40 * 100 / 80 =
// 50. The box's scaled centre, (min + max) * scale / 200, is then placed on x 185 and half a font
// height below the row's text line.
void paintRowIcon(BSprite* icon, jint frame, jint rowY) {
    if (!icon || frame < 0 || frame >= icon->getFrameCount()) return;
    const sprite::Box b = icon->measureFrame(frame, 0, 0, 0);
    const jint w = b.maxX - b.minX, h = b.maxY - b.minY;
    if (w <= 0 || h <= 0) return;
    const jint big = w > h ? w : h;
    const jint scale = big > kIconBox ? kIconBox * 100 / big : 100;
    const jint font = fontAt(0) ? fontAt(0)->getFontHeight() : 0;
    const jint cy = rowY + 30 + font / 2;
    drawSpriteFrame(icon, -1, frame, kIconX - (b.minX + b.maxX) * scale / 200, cy - (b.minY + b.maxY) * scale / 200, 0,
                    scale, 0);
    // Puts the sprite's scale back to 100, so the fitting done here does not carry over to other
    // painters of the same sprite.
    icon->setScale(100);
}
}  // namespace

// For a font 14 high the step is the floor 20; for a font 18 high it is 24.
jint resultsLineStep() {
    const jint font = fontAt(0) ? fontAt(0)->getFontHeight() : 0;
    return font + 6 > 20 ? font + 6 : 20;
}

// Nothing is painted unless the level's stats hold at least 12 values. The rows start at y 45 and
// step 60: items, secrets, the special item when shown, then the time.
void paintResults() {
    IntArray* stats = cg().levelStats;
    if (!stats || stats->length() < 12) return;
    // A copy: drawing allocates, and the array's elements may move.
    jint s[12];
    for (jint i = 0; i < 12; ++i) s[i] = stats->data()[i];
    fill(0);
    overlay();
    paintSpriteFrame(107, 15, 400, 240);
    paintSpriteFrame(107, 11, 0, 0);
    text(2, 3, 44, 4, 0, 20);
    drawBlinkingText(0, 0, 3, 400, 460, 3, 8);
    setFontPalette(0, 3);
    jint y = 45;
    paintRowIcon(getSpriteById(4, 18), 10, y);
    // Items found (s[7]) of the level's total, 100 points each, and the points earned (s[0]).
    paintTallyRow(0, 160, y, s[7], cg().itemsTotal, 100, s[0], false);
    y += 60;
    paintRowIcon(getSpriteById(9, 18), 0, y);
    paintTallyRow(0, 160, y, s[8], cg().secretsTotal, 300, s[1], false);
    const jint stage = cg().stage;
    const jint pending = pendingState();
    // While a load is pending, the special row is skipped only for stage 8. Otherwise it is
    // skipped for stages 7 and 10, the same stages whose intro leaves out the item count.
    const bool skipSpecial = pending == kStateLoading ? stage == 8 : (stage == 7 || stage == 10);
    if (!skipSpecial) {
        y += 60;
        paintRowIcon(specialItemSprite(), 0, y);
        paintTallyRow(0, 160, y, specialItemCount(), 5, 50, s[2], false);
    }
    y += 60;
    paintRowIcon(getSpriteById(1, 18), 51, y);
    // The time row gets s[10] / 16 and 300 for its digits, then 100 per unit and the points s[3].
    paintTallyRow(0, 160, y, s[10] / 16, 300, 100, s[3], true);
    // The lives lost and the penalty stand on lines of their own under the
    // last row's texts (which stand at y + 30), a font's height and a gap
    // apart, so the penalty never lands on the time bonus.
    const jint line = resultsLineStep();
    const jint livesY = y + 30 + line, penaltyY = livesY + line;
    // Lives lost (s[11]) and 500 are the parameters of texts 39 and 40, added in that order.
    addIntParam(s[11]);
    addIntParam(500);
    text(0, 2, 39, 135, livesY, 20);
    text(0, 2, 40, 135, penaltyY, 20);
    // A non-zero penalty (s[4]) is shown as a number. Otherwise text 24 is shown with a plain 0.
    if (s[4] != 0) {
        addNumberParam(s[4]);
        text(0, 3, 41, 660, penaltyY, 24);
    } else {
        addIntParam(0);
        text(0, 3, 24, 660, penaltyY, 24);
    }
    // The separator above the total.
    if (Graphics* g = cg().graphics) {
        g->setColor(static_cast<jint>(0xFFFDFFA2));
        g->fillRect(132, 134, 4, 534);
        g->setColor(static_cast<jint>(0xFF00DA00));
        g->drawLine(134, 135, 134, 665);
    }
    text(0, 3, 42, 135, 356, 20);
    addNumberParam(cg().tallyLine > 4 ? s[5] : 0);
    drawFontText(0, pool(37), 660, 356, 24);
    text(0, 8, 43, 135, 386, 20);
    // The stored best of this stage and difficulty; a better total counts
    // up over it once every line shows.
    jint best = s[6];
    // The save slot depends on stage and difficulty: stage 3 at difficulty 1 reads slot 3 * 5 + 1
    // * 62 - 50 = 27.
    const jint stored = readSaveInt(stage * 5 + cg().difficulty * 62 - 50);
    // The best counts up by kTallyStep on each paint from the larger of its current value and the
    // stored one, stopping at the total. A finished tally jumps straight to the total.
    if (cg().tallyLine >= kTallyLines && stored < s[5]) {
        if (best < stored) best = stored;
        best = cg().tallyDone ? s[5] : (best + kTallyStep < s[5] ? best + kTallyStep : s[5]);
    } else {
        best = stored;
    }
    // Writes the shown best back into the stats array, because that array, not the copy, carries
    // the count-up from one paint to the next.
    stats->data()[6] = best;
    addNumberParam(best);
    drawFontText(0, pool(37), 660, 386, 24);
    cg().resultsRedraw = false;
}

// The game-over text and the falling hero appear only when a hero exists. Layer 11's effects are
// painted in every case.
void paintGameOver() {
    fill(0);
    if (cActor* hero = cg().hero) {
        text(0, 3, 0x10060, 400, 120, 17);
        // The hero falls under the text with the falling-hero effect.
        if (hero->type == 0)
            drawAnimFrame(hero->sprite, hero->subtype == 3010 ? 52 : 51, getCurrentEntryValue(),
                          400, kGameOverHeroY, 0);
    }
    paintEffectLayer(11);
}

void paintDifficultyNotice() {
    fill(0);
    text(0, 6, 47, 400, 40, 17);
    setFontPalette(0, 8);
    drawParagraph(0, getString(49), 400, 235, 790, 17);
    drawParagraph(0, getString(48), 400, 275, 790, 17);
    // Anchor 33 is bottom-centre in lcdui, so the prompt's bottom edge stands on y 475.
    drawBlinkingText(0, 0, 3, 400, 475, 33, 8);
}

void paintEnding() {
    paintSpriteFrame(106, 0, 0, 0);
    // Clips the text to the band from x 27, 430 wide.
    if (Graphics* g = cg().graphics) g->setClip(27, 0, 430, 800);
    setFontPalette(0, 8);
    drawParagraph(0, getString(46), 400, cg().endingScroll, 770, 17);
    // The text rises one pixel per paint until its top reaches y 30. Started at 460 by state 18,
    // it takes 430 paints to stop.
    if (cg().endingScroll > 30) cg().endingScroll -= 1;
    // The prompt stands below the text's band: drawn inside that band's
    // clip it would never be seen, and the player not told to go on.
    if (Graphics* g = cg().graphics) g->setClip(0, 0, 480, 800);
    drawBlinkingText(0, 0, 3, 400, 475, 33, 8);
}

// The title, the stage's name through its list entry and the per-stage texts are drawn at ids
// offset by the stage number.
void paintIntro() {
    overlay();
    const jint stage = cg().stage;
    paintSpriteFrame(107, 4, 400, 240);
    paintSpriteAnim(107, 4, getCurrentEntryValue(), 80, 21);
    text(0, 6, 0x10066, 400, 3, 17);
    text(0, 6, 0x10017 + findListEntry(stage), 400, 80, 17);
    text(0, 9, 0x10067 + stage, 400, 26, 17);
    drawParagraph(0, getString(0x10022 + stage), 400, 110, 760, 17);
    // Stages 7 and 10 show only the goal paragraph, set lower. The others add two texts, the count
    // 5 and the special item's current intro frame.
    if (stage == 7 || stage == 10) {
        text(0, 9, 0x1007F, 400, 200, 17);
        drawParagraph(0, getString(0x10073 + stage), 400, 230, 800, 17);
    } else {
        text(0, 9, 0x1007F, 400, 140, 17);
        drawParagraph(0, getString(0x10073 + stage), 400, 170, 760, 17);
        text(0, 9, 0x10080, 400, 260, 17);
        text(0, 9, 0x10081, 400, 290, 17);
        addIntParam(5);
        drawFontText(0, pool(34), 414, 381, 20);
        // Checks the frame against the animation's length, since the frame is stepped elsewhere
        // and may be stale.
        if (BSprite* item = specialItemSprite(); item && cg().introAnimFrame < item->getAFrameCount(0))
            item->paintAFrame(cg().graphics, 0, cg().introAnimFrame, 391, 387, 0, 0, 0);
    }
    drawBlinkingText(0, cg().promptFont, 6, 400, 447, 17, 8);
}

// Each label is centred over its key frame by the inset (frame width - text width) / 2. A 100-wide
// frame with 60-wide text gives 20, so the left label sits at x 20 and the right one at 780, both
// bottom-anchored (36 left, 40 right). Text wider than the frame gets inset 0.
void paintSoftKeys(jint leftTextId, jint rightTextId) {
    setFontPalette(1, 0);
    BSprite* keys = spriteAt(107);
    BSprite* font = fontAt(1);
    Graphics* g = cg().graphics;
    auto label = [&](jint id, jint frame, bool right) {
        String* t = getString(id);
        const jint fw = keys && frame < keys->getFrameCount() ? keys->getFrameWidth(frame) : 0;
        const jint tw = font && t ? font->getStringWidth(t) : 0;
        const jint inset = fw > tw ? (fw - tw) / 2 : 0;
        if (t) drawFontText(1, t, right ? 800 - inset : inset, 455, right ? 40 : 36);
    };
    if (rightTextId != -1) {
        // Shows the lit frame on one step in three while the back key's ticks run, and only if the
        // sprite has frame 22.
        const bool lit = keys && java::irem(cg().backHeldTicks, 3) == 2 && keys->getFrameCount() > 22;
        if (keys) keys->paintFrame(g, lit ? 22 : 13, 787, 480, 0, 0, 0);
        label(rightTextId, 13, true);
    }
    if (leftTextId != -1) {
        // The left key blinks while its corner zone is held.
        const bool lit = keys && java::irem(cg().touchRect2Ticks, 3) == 2 && keys->getFrameCount() > 23;
        if (keys) keys->paintFrame(g, lit ? 23 : 12, 13, 480, 0, 0, 0);
        label(leftTextId, 12, false);
    }
}

// Points cg().graphics at the loading picture, so every painter below draws into it. The play
// view, panels and dialog are painted in order, darkened, and then the screen context is put back.
void capturePlayView(jint) {
    Graphics* g = ensureLoadingPicture();
    if (!g) return;
    Graphics* saved = cg().graphics;
    cg().graphics = g;
    g->setClip(0, 0, 480, 800);
    game::world::paintLayerView(0, 0, 0);
    paintGameplay();
    game::world::paintSidePanel();
    paintPanel();
    paintDialog();
    fillTiledRect(0, 0, 480, 800, static_cast<jint>(0xAF000000), g);
    cg().graphics = saved;
    // Clearing the flag makes callers that check it, such as the pause view and the level-complete
    // screen, capture only once.
    cg().levelFinished = false;
}

// In a level the darkened play view is captured first; outside one the picture is simply cleared
// to black.
void preparePanelBackground() {
    Graphics* g = ensureLoadingPicture();
    if (!g) return;
    if (inLevel()) {
        capturePlayView(1);
    } else {
        g->setClip(0, 0, 480, 800);
        g->setColor(0);
        g->fillRect(0, 0, 480, 800);
    }
    Graphics* saved = cg().graphics;
    // The title frame and veil must also go into the picture, so the context is redirected again
    // after capturePlayView has put it back.
    cg().graphics = g;
    paintSpriteFrame(117, 0, 400, 240);
    fillTiledRect(0, 0, 480, 800, 0x5F000000, g);
    cg().graphics = saved;
}

void paintPauseView() {
    if (cg().levelFinished) capturePlayView(1);
    paintScreen(cg().pauseMenu);
}

void paintBonus() {
    overlay();
    const jint t = cg().bonusAnimTicks;
    text(0, 6, 0x10084, 400, 30, 17);
    if (BSprite* s = getSpriteById(9, 18)) drawAnimFrame(s, 0, t, 400, 160, 0);
    // Frame 60 is drawn only when the sprite has more than 60 frames.
    if (BSprite* s = getSpriteById(0, 19); s && s->getFrameCount() > 60) s->paintFrame(cg().graphics, 60, 400, 280, 0, 0, 0);
    setFontPalette(0, 6);
    drawParagraph(0, getString(0x10083), 400, 330, 800, 17);
    drawBlinkingText(0, cg().promptFont, 6, 400, 420, 17, 8);
}

void paintScrollingText() {
    cGameStatics& s = cg();
    Graphics* g = cg().graphics;
    fill(0);
    overlay();
    // Clips the paragraph to its column from x 39, 376 wide, and restores the full clip before the
    // arrows are painted.
    if (g) g->setClip(39, 0, 376, 800);
    setFontPalette(0, 8);
    if (s.scrollText) drawParagraph(0, s.scrollText, 400, s.textScroll, 770, 17);
    if (g) g->setClip(0, 0, 480, 800);
    const jint t = getCurrentEntryValue();
    // The arrows, pressed while a finger holds them, and their zones over
    // them as painted: the lower one scrolls on (zone 0), the upper one back.
    const jint upAnim = s.listArrowHeld == 1 ? 2 : 0, downAnim = s.listArrowHeld == 0 ? 3 : 1;
    paintSpriteAnim(107, upAnim, t, 400, 45);
    paintSpriteAnim(107, downAnim, t, 400, 435);
    jint z[4];
    // The touch zones are taken from the arrows as just painted, so they follow the animation
    // frame actually shown.
    if (paintedArrowZone(downAnim, t, 400, 435, 0, z)) setListArrowZone(0, z[0], z[1], z[2], z[3]);
    if (paintedArrowZone(upAnim, t, 400, 45, 0, z)) setListArrowZone(1, z[0], z[1], z[2], z[3]);
    paintSoftKeys(-1, 18);
}

}  // namespace game
