// The list box: expansion, opening, input, confirmation, window and the
// small menu routines (menus.h).
#include "game/flow/screens/menus.h"

#include "game/data/progress.h"
#include "game/data/statics.h"
#include "game/data/textpack.h"
#include "game/flow/screens/flowseams.h"
#include "game/flow/screens/screens.h"
#include "runtime/jint.h"
#include "runtime/log.h"
#include "runtime/statics.h"
#include "runtime/string.h"
#include "runtime/stringbuffer.h"
#include "runtime/system.h"

namespace game {

namespace {

// Entries start at index 4 of a menu array; indices 0 to 3 hold the header, cursor layout, entry
// layout and extra that openTextBox reads one by one.
constexpr jint kFirstEntry = 4;
// Bit masks tested by isKeyPressed; updateMenu picks the horizontal pair when the menu flags carry
// kMenuHorizontal, else the vertical pair.
constexpr jint kNextKeysVertical = 0x8000 | 0x100;    // down, '8'
constexpr jint kPrevKeysVertical = 0x4000 | 0x4;      // up, '2'
constexpr jint kNextKeysHorizontal = 0x2000 | 0x40;   // right, '6'
constexpr jint kPrevKeysHorizontal = 0x1000 | 0x10;   // left, '4'
// The countdown getMenuActionDelayed runs in menuAnimTicks before it hands out the confirmed id.
constexpr jint kConfirmTicks = 10;
// Paints the marquee stands still after each cursor move (moveCursor loads it into menuMetricC).
constexpr jint kMarqueeWait = 30;
// The records menu's id and the ids of its 11 value rows; getMenuValueText turns an entry id into
// a row as entryId - kFirstRecordRow.
constexpr jint kRecordsMenuId = 0x10009;
constexpr jint kFirstRecordRow = 0x10017;
constexpr jint kRecordRows = 11;
// String constant placed between an option's label and its on/off text in getMenuItemText.
constexpr jint kPoolSeparator = 110;

template <typename T>
T* elementAs(ObjectArray* a, jint i) {
    return a && i >= 0 && i < a->length() ? static_cast<T*>(a->data()[i]) : nullptr;
}

jint intAt(IntArray* a, jint i, jint fallback = 0) {
    return a && i >= 0 && i < a->length() ? a->data()[i] : fallback;
}

// A null array stays null, so copyEntry keeps null parts as null.
IntArray* copyInts(IntArray* a) {
    if (!a) return nullptr;
    IntArray* c = newIntArray(a->length());
    java_lang_System::arraycopy(a, 0, c, 0, a->length());
    return c;
}

// A copy of an entry with its own int arrays (the entry int[] and each
// draw element).
ObjectArray* copyEntry(ObjectArray* entry) {
    // Each part of the entry, draw elements included, is copied as an int array, so a copy's
    // fields can change without touching the original.
    ObjectArray* c = newObjectArray(cid::IntArray, entry->length());
    for (jint i = 0; i < entry->length(); ++i) {
        IntArray* part = copyInts(static_cast<IntArray*>(entry->data()[i]));
        c->data()[i] = part;
    }
    return c;
}

// Every entry with a repeat count is repeated, whatever its type: the
// menus' data repeats entries of type 0 (the main menu's last row, the pause
// menu's second, the game menu's lower rows, the difficulty, stage and
// records rows, the help pages), which a test on the type would drop. So
// nothing else may be kept in field 5 of an entry.
jint repeatCount(ObjectArray* entry) {
    // Zero when the entry has no int[], the int[] is too short or the count is not positive.
    IntArray* ints = elementAs<IntArray>(entry, 0);
    return ints && ints->length() > kEntryRepeat && ints->data()[kEntryRepeat] > 0 ? ints->data()[kEntryRepeat] : 0;
}

// The menu's state int[] is element 0 of its cursor layout: [0] the saved cursor, [1] the id of
// the entry under it.
IntArray* stateInts(ObjectArray* menu) { return elementAs<IntArray>(elementAs<ObjectArray>(menu, 1), 0); }

// menuMetricA clamped to 0..kMenuItemCapacity, so a negative count lists nothing and a count above
// capacity never indexes past menuItems.
jint listedCount() {
    const jint n = cg().menuMetricA;
    return n < 0 ? 0 : n > kMenuItemCapacity ? kMenuItemCapacity : n;
}

bool cursorValid() {
    const jint c = cg().menuCursor;
    return c >= 0 && c < listedCount() && cg().menuItems;
}

// With 5 listed entries, cursor 0 and delta -1, a cyclic menu goes to irem(iadd(-1, 5), 5) = 4; a
// menu that is not cyclic stays put, with no sound and no marquee reset. A real move restarts the
// marquee from offset 0 after its pause.
void moveCursor(jint delta) {
    cGameStatics& s = cg();
    const jint count = listedCount();
    if (count == 0) return;
    jint next = cg().menuCursor + delta;
    if (s.menuCyclic) {
        next = java::irem(java::iadd(next, count), count);
    } else if (next < 0 || next >= count) {
        return;
    }
    cg().menuCursor = next;
    s.marqueeOffset = 0;
    cg().menuMetricC = kMarqueeWait;
    playSound(35);
}

}  // namespace

IntArray* menuHeaderInts(ObjectArray* menu) { return elementAs<IntArray>(elementAs<ObjectArray>(menu, 0), 0); }

IntArray* menuEntryInts(ObjectArray* menu, jint entry) {
    return elementAs<IntArray>(elementAs<ObjectArray>(menu, entry), 0);
}

IntArray* listedEntryInts(jint i) {
    if (i < 0 || i >= listedCount()) return nullptr;
    return elementAs<IntArray>(elementAs<ObjectArray>(cg().menuItems, i), 0);
}

// Every entry with that id is changed, not just the first. openTextBox returns at once for the
// menu already shown, so a change to the current menu reaches menuItems only when it is opened
// anew.
bool setEntryListed(ObjectArray* menu, jint id, bool listed) {
    bool found = false;
    for (jint e = kFirstEntry; menu && e < menu->length(); ++e) {
        IntArray* ints = menuEntryInts(menu, e);
        if (ints && ints->length() > kEntryListed && ints->data()[kEntryId] == id) {
            ints->data()[kEntryListed] = listed ? 1 : 0;
            found = true;
        }
    }
    return found;
}

// The cursor is reset even for a null menu. A first pass sums the repeat counts; with none the
// same array comes back. Otherwise indices 0 to 3 are taken as they are and each repeated entry is
// followed by its copies: id 20 with count 3 gives ids 20, 21, 22, 23, and a menu of length 6
// grows to 9.
ObjectArray* expandMenu(ObjectArray* menu) {
    resetMenuCursor(menu);
    if (!menu) return nullptr;
    jint extra = 0;
    for (jint e = kFirstEntry; e < menu->length(); ++e) extra += repeatCount(elementAs<ObjectArray>(menu, e));
    if (extra == 0) return menu;
    ObjectArray* out = newObjectArray(cid::ObjectArray, menu->length() + extra);
    jint k = 0;
    for (jint e = 0; e < menu->length(); ++e) {
        auto* entry = static_cast<ObjectArray*>(menu->data()[e]);
        out->data()[k++] = entry;
        if (e < kFirstEntry) continue;
        const jint n = repeatCount(entry);
        if (n == 0) continue;
        // The original's count is cleared in the source menu itself, so expanding the same menu
        // again adds no copies.
        elementAs<IntArray>(entry, 0)->data()[kEntryRepeat] = 0;
        jint id = elementAs<IntArray>(entry, 0)->data()[kEntryId];
        for (jint c = 0; c < n; ++c) {
            ObjectArray* copy = copyEntry(entry);
            id = java::iadd(id, 1);
            IntArray* ints = elementAs<IntArray>(copy, 0);
            ints->data()[kEntryId] = id;
            ints->data()[kEntryRepeat] = 0;
            out->data()[k++] = copy;
        }
    }
    return out;
}

void resetMenuCursor(ObjectArray* menu) { setMenuCursorOf(menu, 0); }

// For the menu on screen the committed cursor is set too, so the jump does not count as a move
// that would block confirm and back for a step.
void setMenuCursorOf(ObjectArray* menu, jint i) {
    if (IntArray* st = stateInts(menu); st && st->length() > 0) st->data()[0] = i;
    if (menu && menu == cg().textBox) {
        cg().menuCursor = i;
        cg().menuCommittedCursor = i;
    }
}

void setMenuCursor(jint i) { setMenuCursorOf(cg().textBox, i); }

// menuItems is allocated once and reused. Only entries whose field 4 is 1 are listed, in order;
// slots past the count are nulled so no entry of the previous menu stays in the list.
void openTextBox(ObjectArray* menu) {
    cGameStatics& s = cg();
    if (!menu || menu == s.textBox) return;
    if (!s.menuItems) s.menuItems = newObjectArray(cid::ObjectArray, kMenuItemCapacity);
    s.menuHeader = elementAs<ObjectArray>(menu, 0);
    s.menuAttrs = elementAs<IntArray>(s.menuHeader, 0);
    s.menuFlags = intAt(s.menuAttrs, kHeaderFlags);
    s.menuCyclic = (s.menuFlags & kMenuCyclic) != 0;
    s.menuCursorLayout = elementAs<ObjectArray>(menu, 1);
    s.menuState = elementAs<IntArray>(s.menuCursorLayout, 0);
    s.menuEntryLayout = elementAs<ObjectArray>(menu, 2);
    s.menuExtra = elementAs<Object>(menu, 3);
    jint count = 0, dropped = 0;
    for (jint e = kFirstEntry; e < menu->length(); ++e) {
        auto* entry = elementAs<ObjectArray>(menu, e);
        if (intAt(elementAs<IntArray>(entry, 0), kEntryListed) != 1) continue;
        if (count < kMenuItemCapacity) {
            cg().menuItems->data()[count++] = entry;
        } else {
            ++dropped;
        }
    }
    for (jint i = count; i < kMenuItemCapacity; ++i) cg().menuItems->data()[i] = nullptr;
    if (dropped > 0)
        logPrintf("menu %d: %d listed entries past the %d a list holds are left out", intAt(s.menuAttrs, kHeaderId),
                  dropped, kMenuItemCapacity);
    cg().menuMetricA = count;
    s.textBox = menu;
    // The cursor comes back from state [0] without clamping; cursorValid guards every later use of
    // it.
    cg().menuCursor = s.menuCommittedCursor = intAt(s.menuState, 0);
    // The touch list: the rows the painter shows (one page for the text
    // box), the window at the top and the menu's own cursor.
    cg().listWindowRows = menu == cg().textBoxMenu ? 1 : intAt(s.menuAttrs, kHeaderVisible);
    resetTouchList(cg().menuCursor);
    setInTransitionFlag();
    // The default layouts back at their first frames.
    if (IntArray* e1 = elementAs<IntArray>(cg().screenLayoutD, 1); e1 && e1->length() > 0) e1->data()[0] = 1;
    if (IntArray* e2 = elementAs<IntArray>(cg().screenLayoutD, 2); e2 && e2->length() > 0) e2->data()[0] = 0;
    if (IntArray* c1 = elementAs<IntArray>(cg().screenLayoutB, 1); c1 && c1->length() > 0) c1->data()[0] = 1;
    if (IntArray* c2 = elementAs<IntArray>(cg().screenLayoutB, 2); c2 && c2->length() > 0) c2->data()[0] = 0;
    // paintText reads element 7 as three palette bytes, so this gives palette 1 normally, 3 on the
    // cursor row and 4 when the entry is not selectable.
    if (IntArray* t = elementAs<IntArray>(cg().screenLayoutC, 1); t && t->length() > 7) t->data()[7] = 0x40301;
}

// backFired holds only this call's result; it is cleared first, also for a null menu.
void updateMenu(ObjectArray* menu) {
    cGameStatics& s = cg();
    if (menu != s.textBox) openTextBox(menu);
    s.backFired = false;
    if (!menu) return;
    // A passive menu takes no keys, but a screen that shows the back key
    // (a passive list such as the records) leaves by its touch as well.
    if (s.menuFlags & kMenuPassive) {
        s.backFired = intAt(s.menuAttrs, kHeaderBack, -1) != -1 && isBackTouched();
        return;
    }
    // The committed cursor is recorded before the key move, so after a move this step, cursor and
    // committed cursor differ and isBackTouched and getMenuAction refuse until the next call.
    s.menuCommittedCursor = cg().menuCursor;
    // The state keeps the cursor from the start of this step and its entry's id (-1 when none),
    // which getMenuSelectedId reads back.
    if (s.menuState && s.menuState->length() >= 2) {
        s.menuState->data()[0] = cg().menuCursor;
        s.menuState->data()[1] = intAt(listedEntryInts(cg().menuCursor), kEntryId, -1);
    }
    const bool horizontal = (s.menuFlags & kMenuHorizontal) != 0;
    // When the next and previous keys are both down, only next moves.
    if (isKeyPressed(horizontal ? kNextKeysHorizontal : kNextKeysVertical)) {
        moveCursor(1);
    } else if (isKeyPressed(horizontal ? kPrevKeysHorizontal : kPrevKeysVertical)) {
        moveCursor(-1);
    }
    s.backFired = intAt(s.menuAttrs, kHeaderBack, -1) != -1 && isBackTouched();
    if (s.backFired) playSound(36);
    const jint action = getMenuAction();
    if (action != -1 && intAt(s.menuAttrs, kHeaderConfirm, -1) != -1) {
        const jint state = cg().gameState;
        // Confirm sound when the header asks for one, except for action 9 in game states 31 and
        // 20.
        if (!(action == 9 && (state == 31 || state == 20))) playSound(34);
    }
}

// Any negative delta steps back one entry; any other value, zero included, steps forward one.
void stepMenuCursor(jint delta) { moveCursor(delta < 0 ? -1 : 1); }

namespace {
// The cursor entry's id when the cursor is stable and the entry selectable.
jint stableSelectableId() {
    // -1 while the cursor moved this step, names no listed entry, or its entry is not selectable.
    cGameStatics& s = cg();
    if (cg().menuCursor != s.menuCommittedCursor || !cursorValid()) return -1;
    IntArray* ints = listedEntryInts(cg().menuCursor);
    if (intAt(ints, kEntrySelectable) != 1) return -1;
    return intAt(ints, kEntryId, -1);
}
// A confirm key, or a touch on the list row that holds the cursor.
bool confirmInput() { return isKeyPressed(kConfirmKeys) || touchedListRow() == cg().menuCursor; }
}  // namespace

jint getMenuAction() {
    const jint id = stableSelectableId();
    return id != -1 && confirmInput() ? id : -1;
}

// Confirm starts a countdown in menuAnimTicks from 10 that goes on by itself once below 10: the
// 10th call, counting the confirm call, gets the id and reloads 10. An early -1 return (cursor
// moved, entry unselectable) pauses the count where it stands. The painter blinks arrow frames on
// the same counter's low bit.
jint getMenuActionDelayed() {
    const jint id = stableSelectableId();
    if (id == -1) return -1;
    jint& ticks = cg().menuAnimTicks;
    if (confirmInput() || ticks < kConfirmTicks) {
        ticks -= 1;
        if (ticks <= 0) {
            ticks = kConfirmTicks;
            return id;
        }
    }
    return -1;
}

// backHeld and backHeldTicks track a finger inside touchRect3 for the pressed look; true comes
// only when the touch is released inside it.
bool isBackTouched() {
    cGameStatics& s = cg();
    if (cg().menuCursor != s.menuCommittedCursor) return false;
    IntArray* zone = cg().touchRect3;
    if (isTouchInRect(zone)) {
        s.backHeld = true;
        s.backHeldTicks += 1;
    } else {
        s.backHeld = false;
        s.backHeldTicks = 0;
    }
    if (isTouchReleasedIn(zone)) {
        s.backHeld = false;
        s.backHeldTicks = 0;
        return true;
    }
    return false;
}

// Length = min(count, rows) * step. Bit 1 of the align field centres x on the header x, bit 8 ends
// the list there, bit 2 centres y. With x 240, 3 entries, 5 rows, step 60 and bit 1: length 180, x
// 150.
ListGeometry currentListGeometry() {
    IntArray* attrs = cg().menuAttrs;
    ListGeometry l{intAt(attrs, kHeaderX), intAt(attrs, kHeaderY), intAt(attrs, kHeaderRowHeight),
                   cg().listWindowRows};
    const jint count = listedCount();
    const jint length = java::imul(count < l.rows ? count : l.rows, l.step);
    const jint align = intAt(attrs, kHeaderAlign);
    if (align & 1) l.x = java::isub(l.x, length / 2);
    if (align & 8) l.x = java::isub(l.x, length);
    if (align & 2) l.y = java::isub(l.y, length / 2);
    return l;
}

// With y 100, 3 rows shown and step 60, the centre handed over is 100 + 90 = 190.
void setTouchMenuFromHeader() {
    const ListGeometry l = currentListGeometry();
    const jint count = listedCount();
    const jint n = count < l.rows ? count : l.rows;
    // The painter places its rows from y on, one step each.
    setTouchMenu(count, l.step, l.x, java::iadd(l.y, java::imul(n, l.step) / 2));
}

// Each call can move listFirstRow to follow the cursor; an empty list leaves it as it was, so the
// window returns where it stood once entries come back.
MenuWindow shownWindow() {
    cGameStatics& g = cg();
    const jint count = listedCount(), rows = g.listWindowRows;
    if (g.menuCyclic || rows <= 0) return menuWindow(g.menuCursor, rows, count, g.menuCyclic);
    const MenuWindow w = followWindow(g.listFirstRow, g.menuCursor, rows, count);
    if (count > 0) g.listFirstRow = w.first;
    return w;
}

jint paintedFirstEntry() { return shownWindow().first; }

// For a cyclic list of 5, index -1 gives 4 and 6 gives 1; other lists get the index back
// unchanged.
jint listEntryAt(jint index) {
    const jint count = listedCount();
    if (!cg().menuCyclic || count <= 0) return index;
    return java::irem(java::iadd(java::irem(index, count), count), count);
}

jint getMenuSelectedId(ObjectArray* menu) { return intAt(stateInts(menu), 1, -1); }

bool isEntrySelectable() { return cursorValid() && intAt(listedEntryInts(cg().menuCursor), kEntrySelectable) == 1; }

// visible / 2 on each side of the cursor: visible 5, cursor 1, count 10 gives -1..3, shifted to
// 0..4; cursor 9 gives 7..11, shifted to 5..9. An even visible shows one row more. A cyclic window
// gets one more row on each side, and the painter takes those indices modulo the count.
MenuWindow menuWindow(jint cursor, jint visible, jint count, bool cyclic) {
    MenuWindow w{cursor - visible / 2, cursor + visible / 2};
    if (count <= 0) return {0, -1};
    if (cyclic) return {w.first - 1, w.last + 1};
    if (w.first < 0) {
        w.first = 0;
        w.last = visible - 1 < count - 1 ? visible - 1 : count - 1;
    }
    if (w.last >= count) {
        w.last = count - 1;
        w.first = w.last - visible + 1 > 0 ? w.last - visible + 1 : 0;
    }
    return w;
}

// first 0, cursor 6, visible 4, count 10 moves first to 3 (rows 3..6). With count 3 and visible 4,
// first is 0 and last 2.
MenuWindow followWindow(jint first, jint cursor, jint visible, jint count) {
    if (count <= 0) return {0, -1};
    if (visible <= 0) visible = 1;
    if (cursor < first) first = cursor;
    if (cursor > first + visible - 1) first = cursor - visible + 1;
    const jint lastFirst = count > visible ? count - visible : 0;
    if (first > lastFirst) first = lastFirst;
    if (first < 0) first = 0;
    const jint last = first + visible - 1 < count - 1 ? first + visible - 1 : count - 1;
    return {first, last};
}

// Strings carry a terminator as their last char: pattern and replacement are cut before it, while
// the text's own terminator passes through. Matching goes left to right without overlaps; a
// pattern with no text of its own returns the text unchanged, and so does one that never matches.
String* replaceText(String* text, String* pattern, String* replacement) {
    if (!text || !pattern || pattern->length() <= 1) return text;
    const jint plen = pattern->length() - 1;
    const jint rlen = replacement ? replacement->length() - 1 : 0;
    std::u16string out;
    const std::u16string t = text->toUtf16();
    const std::u16string p = pattern->toUtf16().substr(0, plen);
    const std::u16string r = rlen > 0 ? replacement->toUtf16().substr(0, rlen) : std::u16string();
    size_t i = 0;
    bool changed = false;
    while (i < t.size()) {
        if (t.compare(i, p.size(), p) == 0) {
            out += r;
            i += p.size();
            changed = true;
        } else {
            out += t[i++];
        }
    }
    return changed ? String::fromUtf16(out) : text;
}

// Only ids 9 (sound) and 0x10085 (vibration) get a state text; every other id returns its plain
// label.
String* getMenuItemText(jint id) {
    String* label = getString(id);
    if (id != 9 && id != 0x10085) return label;
    const bool on = id == 9 ? isSoundOn() : cg().vibrationOn != 0;
    String* state = getString(on ? 11 : 12);
    StringBuffer* b = StringBuffer::make(32);
    auto withoutTerminator = [&](String* s) {
        if (s && s->length() > 1) StringBuffer::append(b, String::substring(s, 0, s->length() - 1));
    };
    // The label without its terminator, the pool's separator whole (pool
    // texts carry none), then the state text, whose terminator ends the
    // whole.
    withoutTerminator(label);
    if (String* separator = StaticClass::getStringConstant(kPoolSeparator)) StringBuffer::append(b, separator);
    if (state) StringBuffer::append(b, state);
    return b->toString();
}

// Null for any other menu, so paintText draws nothing. Record rows read the save: difficulty 2 and
// stage 3 read offset kSlotBytes + 27. Entries outside the 11 rows show levelScore.
String* getMenuValueText(jint menuId, jint entryId) {
    if (menuId != kRecordsMenuId) return nullptr;
    jint value = cg().levelScore;
    const jint row = entryId - kFirstRecordRow;
    if (row >= 0 && row < kRecordRows) {
        IntArray* order = cg().stageOrder;
        const jint stage = intAt(order, row, -1);
        const jint difficulty = cg().difficulty;
        if (stage < 0 || difficulty < 1 || difficulty > 3) {
            logPrintf("records row %d: stage or difficulty out of range, shown as 0", row);
            value = 0;
        } else {
            value = readSaveInt((difficulty - 1) * kSlotBytes + 12 + 5 * stage);
        }
    }
    return formatNumberSep(value, 0);
}

namespace {
// timers[i] is {duration, elapsed}.
IntArray* timer(jint i) { return elementAs<IntArray>(cg().timers, i); }
}  // namespace

void setTimer(jint i, jint steps) {
    if (IntArray* t = timer(i); t && t->length() >= 2) {
        t->data()[0] = steps;
        t->data()[1] = 0;
    }
}

// Only a timer with a positive duration advances; elapsed is not capped at the duration.
void tickTimer(jint i) {
    if (IntArray* t = timer(i); t && t->length() >= 2 && t->data()[0] > 0) t->data()[1] += 1;
}

// Timers past the end of the array are skipped, since timer() returns null for them.
void tickTimers() {
    for (jint i = 0; i < 16; ++i) tickTimer(i);
}

// Sets elapsed to the duration, so isTimerDone is true from the next check.
void finishTimer(jint i) {
    if (IntArray* t = timer(i); t && t->length() >= 2) t->data()[1] = t->data()[0];
}

// A duration of 0 counts as done at once; a missing timer is never done.
bool isTimerDone(jint i) {
    IntArray* t = timer(i);
    return t && t->length() >= 2 && t->data()[1] >= t->data()[0];
}

}  // namespace game

namespace game {

Object* currentTextBox() { return cg().textBox; }

}  // namespace game
