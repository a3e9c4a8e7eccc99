// Screen drawing routines (screen.h): fills, bars, gauge, iris mask,
// painting sprites and fonts by number, the loading picture, undoing a
// loading step.
#include "game/flow/screen.h"

#include <algorithm>


#include "display/lcdui/graphics.h"
#include "display/lcdui/image.h"
#include "game/data/statics.h"
#include "game/flow/canvas.h"
#include "game/flow/flow_statics.h"
#include "game/flow/gmath.h"
#include "game/flow/input.h"
#include "game/flow/loading.h"
#include "game/flow/states.h"
#include "game/flow/variables.h"
#include "game/sprite/sprite.h"
#include "runtime/jint.h"
#include "runtime/log.h"
#include "runtime/statics.h"
#include "runtime/stringbuffer.h"

namespace game {

namespace {
// The shared canvas Graphics from the game's core. It may be null, and most drawers below then
// return without painting.
javax_microedition_lcdui_Graphics* gfx() { return cg().graphics; }
}  // namespace

// The clip is reset to the whole 480 by 800 canvas before the fill, so a narrower clip left by
// earlier drawing cannot limit the clear. The clip stays full afterwards.
void clearScreen(jint colour) {
    auto* g = gfx();
    if (!g) return;
    g->setColor(colour);
    g->setClip(0, 0, 480, 800);
    g->fillRect(0, 0, 480, 800);
}

// Paints white only while clearPending is nonzero, then clears the flag. Repeated calls paint once
// until something sets the flag again.
void clearScreenOnce() {
    if (!cg().clearPending) return;
    clearScreen(0xFFFFFF);
    cg().clearPending = 0;
}

// Draws one line per step along the length. Each channel is held with 7 fraction bits (times 128),
// so the colour moves by fractions of a level. Example: red 0 to 255 over h = 10 gives a step of
// 255*128/10 = 3264. After ten steps that is 32640, and 32640 >> 7 = 255. When mirrored, the steps
// turn negative after the middle line. The colour then climbs about halfway toward c2 and falls
// back toward c1.
void fillGradientRect(javax_microedition_lcdui_Graphics* g, jint x, jint y, jint w, jint h, jint c1, jint c2,
                      bool mirrored, bool byColumns) {
    if (!g) return;
    if (c1 == c2) {
        g->setColor(c1);
        g->fillRect(x, y, w, h);
        return;
    }
    // The gradient runs across the width when byColumns is set and down the height otherwise. A
    // length of zero or less returns before it would divide by the length.
    const jint length = byColumns ? w : h;
    if (length <= 0) return;
    jint ch[3], step[3];
    for (int k = 0; k < 3; ++k) {
        // k = 0, 1 and 2 read red, green and blue. Any alpha byte of the inputs is dropped.
        const jint a = (c1 >> (16 - 8 * k)) & 255, b = (c2 >> (16 - 8 * k)) & 255;
        ch[k] = a << 7;
        step[k] = (b - a) * 128 / length;
    }
    const jint middle = length / 2;
    // The loop runs through length inclusive, so it draws length + 1 lines. The last one lies on x
    // + w or y + h.
    for (jint i = 0; i <= length; ++i) {
        if (mirrored && i == middle + 1)
            for (int k = 0; k < 3; ++k) step[k] = -step[k];
        g->setColor(((ch[0] >> 7) & 255) << 16 | ((ch[1] >> 7) & 255) << 8 | ((ch[2] >> 7) & 255));
        if (byColumns)
            g->drawLine(x + i, y, x + i, y + h);
        else
            g->drawLine(x, y + i, x + w, y + i);
        for (int k = 0; k < 3; ++k) ch[k] += step[k];
    }
}

// Takes isqrt32 of b*b − a*a, with the products wrapping as ints do, and keeps only the low 8
// bits. For a = 3 and b = 5 the argument is 16.
jint halfChord(jint a, jint b) {
    return isqrt32(java::isub(java::imul(b, b), java::imul(a, a))) & 255;
}

// Fills the region outside a circle of radius r centred at (cx, cy). The region is the whole
// canvas unless the region array holds at least x, y, w and h. The fill is black unless keepColour
// keeps the current colour. A negative r counts as 0, and then the above and below fills cover
// every row, so the whole region is filled.
void fillScreen(javax_microedition_lcdui_Graphics* g, jint cx, jint cy, jint r, IntArray* region, bool keepColour) {
    if (!g) return;
    if (r < 0) r = 0;
    jint rx = 0, ry = 0, rw = 480, rh = 800;
    if (region && region->length() >= 4) {
        rx = region->data()[0];
        ry = region->data()[1];
        rw = region->data()[2];
        rh = region->data()[3];
    }
    if (!keepColour) g->setColor(0);
    // Every sum, difference and product wraps as ints do.
    using java::iadd;
    using java::imul;
    using java::isub;
    const jint bottom = iadd(ry, rh);
    // The circle's band is the 2r rows from top + 1 through cy + r. The fills above and below it
    // cover rows ry..top and below..bottom − 1.
    const jint top = isub(cy, r), below = iadd(iadd(cy, r), 1);
    const jint left = isub(cx, r), right = iadd(iadd(cx, r), 1), edge = iadd(rx, rw);
    // Above and below the circle's rows.
    if (top >= ry) g->fillRect(rx, ry, rw, iadd(isub(top, ry), 1));
    if (bottom > below) g->fillRect(rx, below, rw, isub(bottom, below));
    // Left and right strips over the circle's rows.
    if (r > 0) {
        // Over the band, these strips cover the columns left of left and from right up to the
        // region's right edge.
        if (left > rx) g->fillRect(rx, iadd(top, 1), isub(left, rx), imul(2, r));
        if (edge > right) g->fillRect(right, iadd(top, 1), isub(edge, right), imul(2, r));
    }
    // Only the chord rows inside the region are walked (rows cy + 1 + k
    // below the centre, cy - k above it): a huge radius or a far centre
    // costs no time.
    const jlong lastRow = jlong(ry) + rh - 1;
    // firstK starts at r and endK at 0, so when neither range meets [0, r) the loop below does not
    // run. jlong keeps the row bounds from wrapping.
    jlong firstK = jlong(r), endK = 0;
    // Widens [firstK, endK) to hold this range of k, after clamping it to [0, r − 1].
    auto take = [&](jlong lo, jlong hi) {  // k in [lo, hi], within [0, r)
        lo = std::max<jlong>(lo, 0);
        hi = std::min<jlong>(hi, jlong(r) - 1);
        if (lo > hi) return;
        firstK = std::min(firstK, lo);
        endK = std::max(endK, hi + 1);
    };
    // A row cy + 1 + k lies in ry..lastRow exactly when k is in [ry − cy − 1, lastRow − cy − 1].
    take(jlong(ry) - cy - 1, lastRow - cy - 1);  // rows below the centre
    take(jlong(cy) - lastRow, jlong(cy) - ry);   // rows above it
    // For each k, c is the chord's half-width. On both the row below and the row above, the band
    // is filled from left to cx − c and from cx + c to cx + r, which leaves the disc open.
    // Example: r = 5 and k = 3 give isqrt32(16), so the gaps start at cx − c and cx + c.
    for (jint k = static_cast<jint>(firstK); k < endK; ++k) {
        const jint c = isqrt32(isub(imul(r, r), imul(k, k))) & 255;
        for (jint row : {iadd(iadd(cy, 1), k), isub(cy, k)}) {
            g->drawLine(left, row, isub(cx, c), row);
            g->drawLine(iadd(cx, c), row, iadd(cx, r), row);
        }
    }
}

// lo is tested first, so when lo > hi the result is lo.
jint clampValue(jint v, jint lo, jint hi) { return v < lo ? lo : (v > hi ? hi : v); }
jint min4(jint a, jint b, jint c, jint d) {
    jint m = a < b ? a : b;
    m = m < c ? m : c;
    return m < d ? m : d;
}
jint max4(jint a, jint b, jint c, jint d) {
    jint m = a > b ? a : b;
    m = m > c ? m : c;
    return m > d ? m : d;
}

// value is clamped to [0, max]. The filled length uses 8 fraction bits: ((w << 8) / max) * value
// >> 8. Example: w = 100, max = 3 and value = 2 give 25600 / 3 = 8533, then 8533 * 2 = 17066, and
// 17066 >> 8 = 66 pixels. The fill starts one pixel right of the frame.
void drawBar(jint x, jint y, jint w, jint h, jint max, jint value, jint fill, jint frame) {
    auto* g = gfx();
    if (!g) return;
    if (value > max) value = max;
    if (value < 0) value = 0;
    g->setClip(x, y, w + 2, h + 2);
    // max <= 0 (a data value) would divide by zero: the bar stays empty.
    const jint filled = max > 0 ? java::imul(java::idiv(java::ishl(w, 8), max), value) >> 8 : 0;
    if (filled > 0) {
        g->setColor(fill);
        g->fillRoundRect(x + 1, y, filled, h, 2, 2);
    }
    g->setColor(frame);
    g->drawRoundRect(x, y, w, h, 2, 2);
}

// The same bar in a turned view. The view's (x, y) lands on canvas column 480 − y − h and canvas
// row x. Example: y = 10 and h = 20 give columns 450..469, which are view rows 29 down to 10.
void drawViewBar(jint x, jint y, jint w, jint h, jint max, jint value, jint fill, jint frame) {
    auto* g = gfx();
    if (!g) return;
    if (value > max) value = max;
    if (value < 0) value = 0;
    // View row r lies on canvas column 479 - r, so the rows y .. y + h - 1
    // are the columns left .. left + h - 1; view columns are canvas rows.
    const jint left = 480 - y - h;
    g->setClip(left - 2, x, h + 2, w + 2);
    const jint filled = max > 0 ? java::imul(java::idiv(java::ishl(w, 8), max), value) >> 8 : 0;
    if (filled > 0) {
        g->setColor(fill);
        g->fillRoundRect(left, x + 1, h, filled, 2, 2);
    }
    g->setColor(frame);
    g->drawRoundRect(left, x, h, w, 2, 2);
}

// The pulse below uses the game clock's current time. drawGaugeAt takes that time as an argument
// instead.
void drawGauge(jint x, jint y, jint length, jint thickness, jint max, jint value) {
    drawGaugeAt(x, y, length, thickness, max, value, gameClock().now());
}

// Draws a turned gauge, laid out like drawViewBar. It has a black case, an orange rim and a yellow
// fill. While not full, it also has a grey divider and grey empty part.
void drawGaugeAt(jint x, jint y, jint length, jint thickness, jint max, jint value, jlong nowMs) {
    auto* g = gfx();
    if (!g) return;
    jint colours[7] = {0x000000, 0xD45A04, 0xFCC204, 0xFCFE0C, 0x54525C, 0x54525C, 0x747664};
    // Below a value of 4, the two fill colours pulse toward pure red. t runs 0..250..0 over each
    // 500 ms, and the outer modulo keeps negative times in 0..499. At t = 250, red is 255 and
    // green and blue are 0. Example: nowMs = 1125 gives t = 125, which is halfway.
    if (value < 4) {
        jint t = static_cast<jint>(((nowMs % 500) + 500) % 500);
        if (t > 250) t = 500 - t;
        for (int k = 2; k <= 3; ++k) {
            jint r = (colours[k] >> 16) & 255, gr = (colours[k] >> 8) & 255, b = colours[k] & 255;
            r += (255 - r) * t / 250;
            gr -= gr * t / 250;
            b -= b * t / 250;
            colours[k] = r << 16 | gr << 8 | b;
        }
    }
    const jint v = value > 0 ? value : 0;
    // The fill length is worked out like drawBar's, over length − 4 pixels. A negative value
    // counts as empty.
    const jint f = max > 0 ? java::imul(java::idiv(java::ishl(length - 4, 8), max), v) >> 8 : 0;
    // x1 lies two columns inside the case and x2 three columns inside it. They are used for the
    // rim and for the fill with its highlight column.
    const jint x1 = 483 - thickness - (y + 2), x2 = 484 - thickness - (y + 2);
    g->setClip(479 - y - thickness, x, thickness + 1, length + 1);
    g->setColor(colours[0]);
    g->fillRect(479 - y - thickness, x, thickness, length);
    g->setColor(colours[1]);
    g->fillRect(x1, x + 2, thickness - 4, f + 1);
    g->setColor(colours[2]);
    g->fillRect(x2, x + 3, thickness - 6, f);
    g->setColor(colours[3]);
    g->fillRect(x2, x + 3, 1, f);
    // Only a gauge that is not full gets the divider after the fill's end and the shaded empty
    // part.
    if (v != max) {
        g->setColor(colours[4]);
        g->fillRect(x1, x + f + 1, thickness - 4, 2);
        g->setColor(colours[5]);
        g->fillRect(x1, x + f + 3, 2, length - 5 - f);
        g->setColor(colours[6]);
        g->fillRect(485 - thickness - (y + 4), x + f + 3, thickness - 6, length - 5 - f);
    }
}

// Returns null when the table is missing or n is out of range. A slot can also be null after
// freeLoadStep.
BSprite* spriteAt(jint n) {
    ObjectArray* s = cg().sprites;
    return s && s->inBounds(n) ? static_cast<BSprite*>(s->data()[n]) : nullptr;
}

BSprite* fontAt(jint n) {
    ObjectArray* s = cg().fonts;
    return s && s->inBounds(n) ? static_cast<BSprite*>(s->data()[n]) : nullptr;
}

// rotation is given in degrees and turned into 2048 steps per circle. Example: 90 gives 512 and
// 450 gives 512. irem keeps the sign, so −90 gives −512. An anim of −1 paints plain frame f. The
// scale and rotation stay set on the sprite afterwards.
void drawSpriteFrame(BSprite* sprite, jint anim, jint f, jint x, jint y, jint flags, jint scale, jint rotation) {
    if (!sprite) return;
    sprite->setScale(scale);
    sprite->setRotation(java::irem(java::idiv(java::imul(rotation, 2048), 360), 2048));
    if (anim == -1)
        sprite->paintFrame(gfx(), f, x, y, flags, 0, 0);
    else
        sprite->paintAFrame(gfx(), anim, f, x, y, flags, 0, 0);
}

// Writes x, y, width and height into the shared frameRect, measured at the origin with no flags.
// It leaves frameRect untouched for a null sprite or a rect shorter than four.
void getFrameRect(BSprite* sprite, jint frame) {
    IntArray* rect = cg().frameRect;
    if (!rect || !sprite || rect->length() < 4) return;
    const sprite::Box b = sprite->measureFrame(frame, 0, 0, 0);
    rect->data()[0] = b.minX;
    rect->data()[1] = b.minY;
    rect->data()[2] = b.maxX - b.minX;
    rect->data()[3] = b.maxY - b.minY;
}

jint getAnimDuration(BSprite* sprite, jint anim) {
    if (!sprite) return 0;
    jint total = 0;
    const jint n = sprite->getAFrameCount(anim);
    for (jint i = 0; i < n; ++i) total += sprite->getAFrameTime(anim, i);
    return total;
}

// Returns the first frame whose running time passes t. Example: frame times 3, 5 and 2 with t = 7
// give 1. A t at or past the total returns n, one past the last frame.
jint getAnimFrameAt(BSprite* sprite, jint anim, jint t) {
    if (!sprite) return 0;
    const jint n = sprite->getAFrameCount(anim);
    jint sum = 0;
    for (jint i = 0; i < n; ++i) {
        sum += sprite->getAFrameTime(anim, i);
        if (sum > t) return i;
    }
    return n;
}

// t wraps modulo the duration, and negative remainders are moved up by d, so t = −1 with d = 10
// plays at 9. A duration of zero or less paints nothing. This also covers a null sprite.
void drawAnimFrame(BSprite* sprite, jint anim, jint t, jint x, jint y, jint flags) {
    const jint d = getAnimDuration(sprite, anim);
    if (d <= 0) return;
    const jint f = getAnimFrameAt(sprite, anim, java::irem(t, d) < 0 ? java::irem(t, d) + d : java::irem(t, d));
    sprite->paintAFrame(gfx(), anim, f, x, y, flags, 0, 0);
}

void paintSpriteAnim(jint n, jint anim, jint t, jint x, jint y) { drawAnimFrame(spriteAt(n), anim, t, x, y, 0); }

namespace {
// A finger is wider than a small arrow: a zone is at least this many view
// pixels across, centred on its image.
constexpr jint kMinArrowZone = 48;

// Spans already 48 wide are left alone. Shorter ones are recentred at 48. Example: 100..120 has
// its centre at 110 and becomes 86..134.
void widenToFinger(jint& lo, jint& hi) {
    if (hi - lo >= kMinArrowZone) return;
    const jint c = (lo + hi) / 2;
    lo = c - kMinArrowZone / 2;
    hi = lo + kMinArrowZone;
}
}  // namespace

// Picks the same frame of sprite 107 that drawAnimFrame would, then turns its box into zone as x,
// y, w and h. The box's y range [y0, y1) becomes the first axis from 480 − y1, and its x range
// becomes the second. This is the same formula drawViewBar applies. It returns false, with zone
// untouched, for a missing sprite, a zero duration or an empty box.
bool paintedArrowZone(jint anim, jint t, jint x, jint y, jint flags, jint zone[4]) {
    BSprite* s = spriteAt(107);
    if (!s) return false;
    const jint d = getAnimDuration(s, anim);
    if (d <= 0) return false;
    const jint f = getAnimFrameAt(s, anim, java::irem(t, d) < 0 ? java::irem(t, d) + d : java::irem(t, d));
    const sprite::Box b = s->measureAFrame(anim, f, x, y, flags);
    if (b.maxX <= b.minX || b.maxY <= b.minY) return false;
    jint x0 = b.minX, x1 = b.maxX, y0 = b.minY, y1 = b.maxY;
    widenToFinger(x0, x1);
    widenToFinger(y0, y1);
    zone[0] = 480 - y1;
    zone[1] = x0;
    zone[2] = y1 - y0;
    zone[3] = x1 - x0;
    return true;
}

void paintSpriteFrameFlags(jint n, jint frame, jint x, jint y, jint flags) {
    if (BSprite* s = spriteAt(n)) s->paintFrame(gfx(), frame, x, y, flags, 0, 0);
}
void paintSpriteFrame(jint n, jint frame, jint x, jint y) { paintSpriteFrameFlags(n, frame, x, y, 0); }

void setSpritePalette(jint n, jint p) {
    if (BSprite* s = spriteAt(n)) s->setPalette(p);
}
void setFontPalette(jint n, jint p) {
    if (BSprite* s = fontAt(n)) s->setPalette(p);
}
jint getFontPalette(jint n) {
    BSprite* s = fontAt(n);
    return s ? s->getCurrentPalette() : 0;
}
void setFontAlpha(jint n, jint a) {
    if (BSprite* s = fontAt(n)) s->setAlpha(a);
}
// Every line but the last carries a spacing gap. Example: height 20, spacing 4 and 3 lines give 24
// * 3 − 4 = 68.
jint getLinesHeight(jint n, jint lines) {
    BSprite* s = fontAt(n);
    if (!s) return 0;
    return (s->getFontHeight() + s->getLineSpacing()) * lines - s->getLineSpacing();
}

// Each pip stands for two points of the shown value, which is variable 3 less twice healthOffset.
// Frame 29 is full, 31 is half and 30 is empty. Example: a shown value of 5 gives full, full,
// half, then empty. The first five pips sit on row 28 from x 74. Later pips go on row 52, starting
// at x 86.
void paintHealthBar() {
    BSprite* s = getSpriteById(1, 18);
    if (!s) return;
    const jint pips = getVariable(9);
    const jint shown = java::isub(getVariable(3), 2 * cg().healthOffset);
    for (jint k = 0; k < pips; ++k) {
        const jint frame = 2 * k + 1 < shown ? 29 : (2 * k < shown ? 31 : 30);
        const jint x = k < 5 ? 74 + 24 * k : -34 + 24 * k;
        s->paintFrame(gfx(), frame, x, k < 5 ? 28 : 52, 0, 0, 0);
    }
}

// The timer counts 16 ticks a second and 960 a minute. Example: 1000 ticks give 1 minute and (1000
// − 960) / 16 = 2 seconds, so the parameters added are 1, 0 and 2. Nothing is drawn at zero or
// below.
void paintLevelTimer() {
    const jint t = cg().levelTimer;
    if (t <= 0) return;
    const jint minutes = t / 960;
    const jint seconds = (t - minutes * 960) / 16;
    addIntParam(minutes);
    addIntParam(seconds < 10 ? 0 : seconds / 10);
    addIntParam(seconds % 10);
    drawTextById(0, 25, 385, 6, 20);
}

// Font 0 is left on palette 8. The previous arrow is hidden on page 1 and the next arrow on the
// last page. A held arrow plays its other animation: 3 for previous and 2 for next.
void paintPageIndicator(jint x, jint y, jint page, jint count) {
    setFontPalette(0, 8);
    StringBuffer* sb = StringBuffer::make(16);
    StringBuffer::appendInt(sb, page);
    StringBuffer::append(sb, StaticClass::getStringConstant(76));
    StringBuffer::appendInt(sb, count);
    drawFontText(0, sb->toString(), x, y, 3);
    BSprite* arrows = spriteAt(107);
    // The arrows' touch zones: the next page's over the right arrow, the
    // previous page's over the left one.
    const jint h = arrows && arrows->getFrameCount() > 0 ? arrows->getFrameHeight(0) : 0;
    setPageArrowZones((h >> 2) + 750, 240, 50, 240);
    const jint t = getCurrentEntryValue();
    const jint prevAnim = cg().listArrowHeld == 1 ? 3 : 1, nextAnim = cg().listArrowHeld == 0 ? 2 : 0;
    if (page != 1) drawAnimFrame(arrows, prevAnim, t, 50, 240, 4);
    if (page != count) drawAnimFrame(arrows, nextAnim, t, 750, 240, 5);
    // The zones lie over the arrows as painted, a finger wide: the anchor
    // frame the zone setter measures need not be an arrow at all.
    jint z[4];
    // Both zones are set even when an arrow is hidden. Zone 0 is the next arrow and zone 1 the
    // previous one, matching listArrowHeld.
    if (paintedArrowZone(nextAnim, t, 750, 240, 5, z)) setListArrowZone(0, z[0], z[1], z[2], z[3]);
    if (paintedArrowZone(prevAnim, t, 50, 240, 4, z)) setListArrowZone(1, z[0], z[1], z[2], z[3]);
}

namespace {
void buttonFrame(jint frame, jint x, jint y) {
    if (BSprite* s = spriteAt(112)) s->paintFrame(gfx(), frame, x, y, 0, 0, 0);
}
}  // namespace

// Each set bit of buttonBits paints its frame of sprite 112 at the same point, in table order, so
// later frames lie over earlier ones. Example: buttonBits 5 paints frame 11 and then frame 10.
void paintButtonFrames(jint x, jint y) {
    static const jint kBits[][2] = {{1, 11}, {2, 9}, {64, 14}, {128, 12}, {4, 10}, {8, 8}, {16, 15}, {32, 13}};
    for (const auto& b : kBits)
        if (cg().buttonBits & b[0]) buttonFrame(b[1], x, y);
}
void paintButtonFrames2(jint x, jint y) {
    if (cg().buttonBits & 0x200) buttonFrame(7, x, y);
    if (cg().buttonBits & 0x100) buttonFrame(5, x, y);
}
void paintButtonFrames3(jint x, jint y) {
    if (cg().buttonBits & 0x400) buttonFrame(6, x, y);
}
// Blinks, showing on 4 of every 6 ticks. A negative tick count gives a negative remainder and so
// also shows.
void paintButtonFrames4(jint x, jint y) {
    if (java::irem(cg().stateTicks, 6) < 4) buttonFrame(16, x, y);
}
void paintButtonFrames5(jint x, jint y) {
    if (java::irem(cg().stateTicks, 6) < 4) buttonFrame(19, x, y);
}
void paintButtonFrames6(jint x, jint y) {
    if (cg().buttonBits & 0x400) buttonFrame(17, x, y);
}

// Each channel becomes a + (b − a) * t / n, and the result's alpha byte is zero. Example: black to
// 0x0000FF with t = 1 and n = 2 gives 0x00007F.
jint blendColour(jint c1, jint c2, jint t, jint n) {
    jint out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const jint a = (c1 >> shift) & 255, b = (c2 >> shift) & 255;
        out |= (java::iadd(a, guardedDiv(java::imul(b - a, t), n, "cGame.blendColour")) & 255) << shift;
    }
    return out;
}

// Divides first, truncating toward zero, then clamps. Example: 300 gives 75, which clamps to 48.
// −7 gives −1.
jint clampQuarter(jint v) { return clampValue(v / 4, -48, 48); }

void setCameraScrollStep(jint x, jint y) {
    cg().scrollDelay = -1;
    cg().scrollStepX = x;
    cg().scrollStepY = y;
}

// Anchor 20 is TOP | LEFT in the lcdui Graphics constants.
void drawImageTopLeft(javax_microedition_lcdui_Graphics* g, jint x, jint y) {
    if (g && cg().overlayImage) g->drawImage(cg().overlayImage, x, y, 20);
}

// The 540 by 864 image and its Graphics are made only once. overlayDirty is set on every call,
// even when the image already exists or could not be made.
void createOffscreenBuffer() {
    if (!cg().overlayImage) {
        auto* img = javax_microedition_lcdui_Image::createImage(540, 864);
        cg().overlayImage = img;
        if (img) {
            auto* g = img->getGraphics();
            cg().overlayGraphics = g;
        }
    }
    cg().overlayDirty = 1;
}

void drawLoadingImage() {
    if (cg().overlayImage && gfx()) gfx()->drawImage(cg().overlayImage, 0, 0, 20);
}

// Example: 60 seconds gives 960 ticks, which paintLevelTimer shows as one minute.
void startLevelTimer(jint hold, jint seconds) {
    cg().levelTimerHold = hold;
    cg().levelTimer = java::imul(seconds, 16);
}

bool isLevel7() { return cg().stage == 7; }

void resetClip(javax_microedition_lcdui_Graphics* g) {
    if (g) g->setClip(0, 0, 480, 800);
}
void setGameClip(jint x, jint y, jint w, jint h) {
    if (gfx()) gfx()->setClip(x, y, w, h);
}

// Undoes one loading record. Byte 0 is the operation and byte 1 the unsigned slot. Byte 6 is a
// parameter, and bytes 8 and 9 are a big-endian resource, so 0x01, 0x02 give 258. A bad index or a
// short table does nothing.
void freeLoadStep(jint i) {
    ByteArray* table = cg().loadingTable;
    if (!table || i < 0 || i >= kLoadRecords || table->length() < kLoadTableBytes) return;
    const jbyte* r = table->data() + i * kLoadRecordBytes;
    const jint op = r[0], slot = r[1] & 255;
    const jint param = r[6] & 255;
    const jint resource = ((r[8] & 255) << 8) | (r[9] & 255);
    ObjectArray* sprites = cg().sprites;
    switch (op) {
    case 1:
        if (sprites && sprites->inBounds(slot)) sprites->data()[slot] = nullptr;
        break;
    case 2:
        if (cg().fonts && cg().fonts->inBounds(slot)) cg().fonts->data()[slot] = nullptr;
        break;
    case 4: loadSteps().unloadTextPack(resource); break;
    case 10: loadSteps().dropLevelScripts(); break;
    case 11: loadSteps().dropMapRegions(); break;
    case 12:
        loadSteps().dropLayers();
        cg().mapPixelWidth = cg().mapPixelHeight = 0;
        break;
    case 15:
        // Only the low four bits of the parameter pick the level sprite.
        if (cg().levelSprites && cg().levelSprites->inBounds(param & 15)) cg().levelSprites->data()[param & 15] = nullptr;
        break;
    case 16: cg().charMap = nullptr; break;
    case 19:
        // The restart mark is cleared only when it equals this record's slot.
        if (cg().scriptRestartMark == slot) cg().scriptRestartMark = -1;
        break;
    case 22:
        // Dropping both lets a later createOffscreenBuffer make a new image.
        cg().overlayImage = nullptr;
        cg().overlayGraphics = nullptr;
        break;
    default: break;
    }
}

}  // namespace game
