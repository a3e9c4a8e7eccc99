// Text parameters, escape formatting, number grouping and the font draw
// wrappers (screen.h). The parameter table is BitmapFont's: one table for
// the game and the engine.
#include "display/lcdui/graphics.h"
#include "game/data/statics.h"
#include "game/data/textpack.h"
#include "game/flow/canvas.h"
#include "game/flow/flow_statics.h"
#include "game/flow/gmath.h"
#include "game/flow/screen.h"
#include "game/flow/screens.h"
#include "game/flow/states.h"
#include "game/sprite/sprite.h"
#include "game/sprite/statics.h"
#include "io/midlet.h"
#include "runtime/jint.h"
#include "runtime/log.h"
#include "runtime/statics.h"
#include "runtime/string.h"
#include "runtime/stringbuffer.h"

namespace game {

namespace {
// String constant n of the static pool.
String* pool(jint n) { return StaticClass::getStringConstant(n); }
}  // namespace

// Parameters are consumed in the order they are added. The pending flag makes the next draw format
// its text; once the count reaches the table length, further parameters are refused.
void addTextParam(String* s) {
    sprite::BitmapFontStatics& b = sprite::bf();
    if (!b.textParams || b.textParamCount < 0 || b.textParamCount >= b.textParams->length()) {
        logPrintf("text parameter %d refused: the table holds %d", b.textParamCount, kTextParams);
        return;
    }
    b.textParams->data()[b.textParamCount] = s;
    b.textParamCount += 1;
    b.textParamsPending = 1;
}

// The text is string constant 1 followed by the decimal digits of n.
void addIntParam(jint n) {
    StringBuffer* sb = StringBuffer::make(16);
    StringBuffer::append(sb, pool(1));
    StringBuffer::appendInt(sb, n);
    addTextParam(sb->toString());
}

// Groups with language 0 and returns the string it added.
String* addNumberParam(jint n) {
    String* s = formatNumber(n, 0, pool(110));
    addTextParam(s);
    return s;
}

// Resets the parameter count, then each \d, \D, \s or \S escape takes the next parameter as plain
// text, whatever its letter. \v or \V inserts the app property named by constant 88, and any other
// escape emits nothing. Example: "a\sb" with one parameter "X" gives a, X, and then the rest of
// the text.
String* formatText(BSprite*, String* text) {
    sprite::BitmapFontStatics& b = sprite::bf();
    b.textParamCount = 0;
    StringBuffer* sb = StringBuffer::make(16);
    if (!text) return sb->toString();
    const jint n = text->length();
    for (jint i = 0; i < n - 1; ++i) {
        const jchar c = text->charAt(i);
        if (c != '\\') {
            StringBuffer::appendChar(sb, c);
            continue;
        }
        if (i >= n - 2) break;
        const jchar code = text->charAt(++i);
        if (code == 'd' || code == 'D' || code == 's' || code == 'S') {
            ObjectArray* params = sprite::bf().textParams;
            const jint k = sprite::bf().textParamCount;
            if (params && params->inBounds(k)) {
                StringBuffer::append(sb, static_cast<String*>(params->data()[k]));
                sprite::bf().textParamCount = k + 1;
            } else {
                logPrintf("cGame.formatText: escape past the %d text parameters", kTextParams);
            }
        } else if (code == 'v' || code == 'V') {
            if (auto* m = static_cast<javax_microedition_midlet_MIDlet*>(cg().midlet))
                StringBuffer::append(sb, m->getAppProperty(pool(88)));
        }
    }
    return sb->toString();
}

// Values under 1000, negatives included, and unknown languages get no grouping. Groups of three
// are taken from the low end; the leading group is unpadded, and each later one is prefixed with
// constant 138 when under 10 or constant 13 when under 100. Example: 1234567 makes groups 567, 234
// and 1, written 1, sep, 234, sep, 567.
String* formatNumber(jint n, jint language, String* separator) {
    if (n < 1000) return String::concat(pool(1), String::valueOfInt(n));
    String* sep = nullptr;
    switch (language) {
    case 0: case 7: case 8: case 9: sep = pool(111); break;
    case 1: case 5: sep = pool(133); break;
    case 3: case 12: case 13: sep = separator; break;
    case 2: case 4: case 6: case 10: sep = n < 10000 ? pool(1) : separator; break;
    case 11: case 14: sep = n < 10000 ? pool(1) : pool(133); break;
    default: return String::concat(pool(1), String::valueOfInt(n));
    }
    // A positive jint has at most ten digits, so four groups are enough.
    jint groups[4];
    jint count = 0;
    for (jint v = n; v > 0; v /= 1000) groups[count++] = v % 1000;
    StringBuffer* sb = StringBuffer::make(16);
    StringBuffer::appendInt(sb, groups[count - 1]);
    for (jint k = count - 2; k >= 0; --k) {
        if (sep) StringBuffer::append(sb, sep);
        const jint g = groups[k];
        if (g < 10)
            StringBuffer::append(sb, pool(138));
        else if (g < 100)
            StringBuffer::append(sb, pool(13));
        StringBuffer::appendInt(sb, g);
    }
    return sb->toString();
}

String* formatNumberSep(jint n, jint language) { return formatNumber(n, language, pool(110)); }
String* formatNumberDefault(jint n) { return formatNumber(n, 0, pool(110)); }

namespace {
// A pending parameter set formats the text once and is consumed.
String* prepared(BSprite* font, String* text) {
    sprite::BitmapFontStatics& b = sprite::bf();
    if (!b.textParamsPending) return text;
    String* out = formatText(font, text);
    // formatText leaves the count at the number of parameters consumed, so it is cleared here for
    // the next text.
    sprite::bf().textParamCount = 0;
    sprite::bf().textParamsPending = 0;
    return out;
}

// Nothing to draw (a text or font missing from the data): the parameters
// meant for it go with it, so the next text formats only its own.
void dropPendingParams() {
    sprite::bf().textParamCount = 0;
    sprite::bf().textParamsPending = 0;
}
}  // namespace

void drawFontText(jint font, String* text, jint x, jint y, jint anchor) {
    BSprite* f = fontAt(font);
    if (!f || !text) return dropPendingParams();
    text = prepared(f, text);
    f->drawString(cg().graphics, text, x, y, anchor, false);
}

void drawTextById(jint font, jint textId, jint x, jint y, jint anchor) {
    drawFontText(font, getString(textId), x, y, anchor);
}

// Falls back to the unwrapped text if wrapping gives null; the last argument lets any number of
// lines be drawn.
void drawParagraph(jint font, String* text, jint x, jint y, jint width, jint anchor) {
    BSprite* f = fontAt(font);
    if (!f || !text) return dropPendingParams();
    text = prepared(f, text);
    String* wrapped = f->wrapText(text, width);
    f->drawMultilineString(cg().graphics, wrapped ? wrapped : text, x, y, anchor, 0, 0x7FFFFFFF);
}

// Each character is drawn separately so it can carry its own offset. Anchor bits 8 and 1 move x
// back by the full or half width, and bits 32 and 2 move y up by the full or half height; letters
// are then drawn with anchor 20. The animation phase t is the current state's entry counter.
void drawAnimatedText(jint font, String* text, jint x, jint y, jint anchor, jint mode) {
    BSprite* f = fontAt(font);
    if (!f || !text) return dropPendingParams();
    text = prepared(f, text);
    const jint width = f->getStringWidth(text);
    const jint height = f->getFontHeight();
    if (anchor & 8)
        x -= width;
    else if (anchor & 1)
        x -= width / 2;
    if (anchor & 32)
        y -= height;
    else if (anchor & 2)
        y -= height / 2;
    const jint t = getCurrentEntryValue();
    String* skip = pool(93);
    // An empty constant gives 0xFFFF. A matching character and the character after it are both
    // skipped.
    const jchar skipChar = skip && skip->length() > 0 ? skip->charAt(0) : 0xFFFF;
    const jint n = text->length();
    for (jint i = 0; i < n; ++i) {
        jchar c = text->charAt(i);
        if (c == skipChar) {
            ++i;
            continue;
        }
        // A \B pair or a character 8 is drawn as a single space.
        if (c == '\\' && i + 1 < n && text->charAt(i + 1) == 'B') {
            ++i;
            c = ' ';
        } else if (c == 8) {
            c = ' ';
        }
        jint dx = 0, dy = 0;
        // Mode 0 makes a wave whose phase moves with the letter index and t/2. Mode 2 lifts one
        // letter at a time for 6 ticks over a cycle of 6(n - 1) ticks. Example: n = 5, t = 13
        // gives r = 13, so letter 2 at step 1. Mode 1 jitters letters during the first two of
        // every four ticks.
        if (mode == 0) {
            dy = (4 * game::sin(512 - (i + t / 2) * 256)) >> 14;
        } else if (mode == 2 && n > 1) {
            const jint r = t % (6 * (n - 1));
            if (r / 6 == i) dy = (-4 * game::sin(512 - (r % 6) * 170)) >> 14;
        } else if (mode == 1 && t % 4 < 2) {
            dx = randomInt(-2, 3);
            dy = randomInt(-2, 3);
        }
        const char16_t one[1] = {static_cast<char16_t>(c)};
        String* letter = String::fromUtf16(std::u16string_view(one, 1));
        f->drawString(cg().graphics, letter, x + dx, y + dy, 20, false);
        x += f->getStringWidth(letter);
    }
}

}  // namespace game
