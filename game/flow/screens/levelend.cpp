// Level statistics, the score formula and the results tally (levelend.h).
#include "game/flow/screens/levelend.h"

#include "game/actor/screencalls.h"
#include "game/data/routines.h"
#include "game/data/statics.h"
#include "game/flow/screens/screens.h"
#include "runtime/jint.h"

namespace game {

namespace {

// Entries 7, 8, 10 and 11 are the level's inputs, 0 to 5 the score lines and their total, and
// entry 6 is compared against entry 5.
constexpr jint kStatCount = 12;
constexpr jint kBonusSeconds = 300;

// The statistics array when it has all its entries; null otherwise.
IntArray* stats() {
    IntArray* s = cg().levelStats;
    return s && s->length() >= kStatCount ? s : nullptr;
}

}  // namespace

// Writes each score line into the stats and returns the total. For example, s[7]=3, s[8]=2, 4
// special items, s[10]=1600 and s[11]=1 give 300 + 600 + 200 + (300-100)*100 = 20000 bonus, minus
// 500, which is 20600. A negative total is stored as 0.
jint computeLevelScore() {
    IntArray* a = stats();
    if (!a) return 0;
    jint* s = a->data();
    s[0] = java::imul(s[7], 100);
    s[1] = java::imul(s[8], 300);
    s[2] = java::imul(specialItemCount(), 50);
    const jint seconds = java::idiv(s[10], 16);
    s[3] = seconds < kBonusSeconds ? java::imul(kBonusSeconds - seconds, 100) : 0;
    s[4] = java::imul(s[11], 500);
    jint total = java::isub(java::iadd(java::iadd(s[0], s[1]), java::iadd(s[2], s[3])), s[4]);
    s[5] = total < 0 ? 0 : total;
    return s[5];
}

// Only the inputs 7 to 11 are cleared; the score lines keep their values until the next
// computeLevelScore.
void resetLevelStats() {
    IntArray* a = stats();
    if (!a) return;
    for (jint i = 7; i <= 11; ++i) a->data()[i] = 0;
}

// Moves to the next line, keeps its final value as the target and zeroes the entry so stepTally
// can count it up from 0. tallyLine still advances past the last line, which ends the tally.
void nextTallyLine() {
    cGameStatics& t = cg();
    t.tallyLine = java::iadd(t.tallyLine, 1);
    IntArray* a = stats();
    if (!a || t.tallyLine < 0 || t.tallyLine >= kTallyLines) return;
    t.tallyTarget = a->data()[t.tallyLine];
    a->data()[t.tallyLine] = 0;
}

// Shows the current line's final value at once and moves tallyLine past the end, so stepTally does
// nothing more.
void finishTally() {
    cGameStatics& t = cg();
    IntArray* a = stats();
    if (a && t.tallyLine >= 0 && t.tallyLine < kTallyLines) a->data()[t.tallyLine] = t.tallyTarget;
    t.tallyLine = kTallyLines;
}

// Each call raises the current line by kTallyStep, capped at its target. Once the target is
// reached, the next line starts unless tallyDone is set.
void stepTally() {
    cGameStatics& t = cg();
    IntArray* a = stats();
    if (!a || t.tallyLine < 0 || t.tallyLine >= kTallyLines) return;
    jint& v = a->data()[t.tallyLine];
    if (v != t.tallyTarget) {
        v = java::iadd(v, kTallyStep);
        if (v > t.tallyTarget) v = t.tallyTarget;
    }
    if (v == t.tallyTarget && !t.tallyDone) nextTallyLine();
}

// True only after every line has been tallied and entry 6 is at least the total in entry 5.
bool tallyShownWhole() {
    IntArray* a = stats();
    return a && a->length() > 6 && cg().tallyLine >= kTallyLines && a->data()[6] >= a->data()[5];
}

// Kind 2 adds 10 for sub 8, nothing for sub 4 and 1 otherwise. Kinds 19 and 6 each add one. Other
// kinds are ignored.
void countPickup(jint kind, jint sub) {
    switch (kind) {
    case 2: cg().itemsTotal = java::iadd(cg().itemsTotal, sub == 8 ? 10 : sub == 4 ? 0 : 1); break;
    case 19: cg().secretsTotal += 1; break;
    case 6: cg().specialsTotal += 1; break;
    default: break;
    }
}

}  // namespace game
