// Actor messages 2-61 (see messages.h). Every array entry a message touches
// is checked first (parts, linked, params): a short array makes the message
// do nothing for that entry. The level link walk of message 9 stops after
// the level's link count.
#include "game/behaviour/messages.h"

#include <cstdio>

#include "game/actor/contact.h"
#include "game/actor/hero.h"
#include "game/actor/levels.h"
#include "game/actor/pool.h"
#include "game/behaviour/contact.h"
#include "game/behaviour/core_util.h"
#include "game/behaviour/damage.h"
#include "game/behaviour/fields.h"
#include "game/data/routines.h"
#include "game/flow/sound.h"
#include "game/sprite/sprite.h"
#include "game/world/body.h"
#include "game/world/hero/machine.h"
#include "runtime/log.h"
#include "runtime/string.h"

namespace game::behaviour {

using namespace core;

namespace {

constexpr jint kNothing = 63;

// Sets bit 0x20000 on the actor; the spawning and aiming messages in onMessage call it before
// acting.
void markSpawned(cActor* self) { self->flags |= 0x20000; }

// Returns null when spawnFromTemplate gives no actor; otherwise the new actor takes the spawner's
// facing.
cActor* spawnAt(cActor* self, jint templateId, jint x, jint y) {
    cActor* a = spawnFromTemplate(templateId, x, y);
    if (a) cActor::setFacing(a, self->facing);
    return a;
}

// Resets every non-null linked actor to scale 100 and angle 0 and sets flags 0x1040; a null array
// or null entries are skipped.
void deactivateLinked(cActor* self) {
    ObjectArray* arr = linked(self);
    for (jint i = 0; arr && i < arr->length(); ++i) {
        auto* a = static_cast<cActor*>(arr->data()[i]);
        if (!a) continue;
        a->scale = 100;
        a->angle = 0;
        a->flags |= 0x1040;
    }
}

void playThen(cActor* self, jint first, jint then) { self->setAnimThen(first, then, false); }

// Message 5's turn: toward the hero whatever the actor's AI state (the
// game's faceHero leaves an actor in AI state 38 as it is).
void turnTowardHero(cActor* self) {
    cActor* hero = theHero();
    if (hero) cActor::setFacing(self, self->posX < hero->posX ? 1 : 0);
}

// Message 2: damage through knockbackHero (hero state 19 prints text 74).
void hurtByTouch(cActor* self, jint damage) {
    cActor* hero = theHero();
    if (!hero) return;
    // Hero state 19 takes no damage at all: only the text is printed.
    if (heroState() == 19) {
        printPoolText(74);
        return;
    }
    knockbackHero(hero, self, damage, 0);
}

// First half of message 3: the weak push with its burst and sound.
void pushWithBurst(cActor* self, jint sourceFlags) {
    cActor* hero = theHero();
    // Needs bit 8 in sourceFlags; subtype 27 never pushes, and a missing hero does nothing.
    if (!hero || !(sourceFlags & 8) || self->subtype == 27) return;
    knockbackWeak(hero, 99);
    cActor::spawnEffect(getSpriteById(8, 18), 28, hero->posX, hero->posY, 11, 0x6000);
    playSound(21);
}

// The touch death animations of message 4.
void touchDeathAnim(cActor* self) {
    switch (self->subtype) {
    case 41: case 71: case 97: case 119: case 150: playThen(self, 8, 9); break;
    case 27: playThen(self, 3, 4); break;
    case 59: case 155: case 172: playThen(self, 7, 8); break;
    case 218: playThen(self, 45, 46); break;
    case 29: playThen(self, 9, 10); break;
    case 188: self->setAnim(7); break;
    case 58: self->setAnim(3); break;
    default: break;
    }
}

// The hit death animations of message 28 (202 only in AI state 10 unless forced).
void hitDeathAnim(cActor* self, bool any202) {
    switch (self->subtype) {
    case 41: case 71: case 93: case 97: case 118: case 148: case 150: playThen(self, 8, 9); break;
    case 29: playThen(self, 9, 10); break;
    case 124: playThen(self, 14, 15); break;
    case 218: playThen(self, 45, 46); break;
    case 55: case 86: case 87: case 173: case 225: case 269: playThen(self, 2, 3); break;
    case 202:
        if (any202 || self->aiState == 10) playThen(self, 2, 3);
        break;
    default: break;
    }
}

void hurtAnim(cActor* self) {
    switch (self->subtype) {
    case 93: case 97: case 118: case 124: case 148: case 150: playThen(self, 7, 1); break;
    case 55: case 86: case 87: case 173: case 269: playThen(self, 27, 0); break;
    case 41: case 71: playThen(self, 7, 0); break;
    case 29: playThen(self, 8, 4); break;
    case 225: playThen(self, 2, 3); break;
    default: break;
    }
}

jint message4(cActor* self, jint parameter) {
    const jint state = heroState();
    // While the hero can't be hit and isn't in state 8, the actor hurts the hero instead, unless
    // its own AI state is 8, and the message reports nothing.
    if (!isHeroHittable() && state != 8) {
        if (self->aiState != 8) {
            // Bits 8 to 15 of the parameter carry the damage: parameter 0x0300 gives 3, and 0
            // falls back to contactDamage.
            const jint damage = java::ishr(parameter, 8) & 255;
            if (damage != 0)
                hurtByTouch(self, damage);
            else
                contactDamage(self, 0);
        }
        return kNothing;
    }
    // In hero state 12, an actor whose part 2 is still positive survives the touch.
    if (state == 12 && part(self, 2) > 0) return kNothing;
    cActor::stopMotion(self);
    holdHeroState();
    touchDeathAnim(self);
    // Reports 1 after stopping and holding, even for subtypes that have no death animation.
    return 1;
}

// Returns 1 when the actor dies, 9 when a hurt actor in AI state 6 was passed on as message 12,
// and 63 otherwise.
jint message28(cActor* self, jint sourceFlags) {
    cActor* hero = theHero();
    const jint state = heroState();
    if (!hero || (!isHeroHittable() && state != 8)) return kNothing;
    // The hit counts only when the hero's facing is 1 exactly when the hero is right of the actor
    // (0 when left or level), and the actor isn't hit-immune.
    if (hero->facing != (hero->posX > self->posX ? 1 : 0) || hitImmune(self)) return kNothing;
    if (state != 12) {
        hitDeathAnim(self, false);
        // Outside hero state 12 a hit kills outright, except that subtype 202 outside AI state 10
        // plays nothing and reports nothing.
        return self->subtype == 202 && self->aiState != 10 ? kNothing : 1;
    }
    // In hero state 12, only a source with bit 2048 hits.
    if (!(sourceFlags & 2048)) return kNothing;
    if (self->subtype == 202 && self->aiState != 10) return kNothing;
    cActor::setFacing(self, hero->facing);
    // After turning to the hero's facing, the actor is pushed 3840 toward smaller x when that
    // facing is 1, and toward larger x otherwise.
    cActor::moveBy(self, hero->facing == 1 ? -3840 : 3840, 0);
    if (self->decrementPartsCounter(1)) {
        // Subtype 202 was already limited to AI state 10 above, so forcing any202 here cannot skip
        // its animation.
        hitDeathAnim(self, true);
        return 1;
    }
    hurtAnim(self);
    if (self->aiState == 6) {
        // Parameter 32 has no bit 15 and a high half of 0, so message 12 sets the actor's timer to
        // 32.
        onMessage(self, sourceFlags, 12, 32);
        return 9;
    }
    return kNothing;
}

// Message 7: the spawn, after moving to the last frame's centre for the
// subtypes whose shot leaves from there.
void message7(cActor* self, jint templateId) {
    const jint sub = self->subtype;
    // Subtype 64 always, and the listed subtypes only while playing animation 7.
    const bool fromFrame = sub == 64 || ((sub == 41 || sub == 71 || sub == 97 || sub == 118 || sub == 119 ||
                                          sub == 124 || sub == 150) &&
                                         self->anim == 7);
    // Without a sprite or the shared frameRect buffer, the spawn happens at the current position.
    if (fromFrame && self->sprite && cg().frameRect) {
        // A frame count of 0 gives -1, which is clamped to frame 0.
        const jint last = self->sprite->getAFrameCount(self->anim) - 1;
        IntArray* rect = cg().frameRect;
        self->sprite->getAFrameRect(rect, self->anim, last < 0 ? 0 : last, 0, 0, 0);
        const jint x = intAt(rect, 0);
        const jint w = java::isub(intAt(rect, 2), x);
        // Both branches give the frame centre x + w/2 in 1/256 steps, negated when facing is 1: x
        // 4 and w 10 give -2304 facing 1 and (10 + 8) << 7 = 2304 otherwise; for an odd positive
        // w, w & ~1 halves the same as idiv.
        const jint dx = self->facing == 1 ? java::ishl(java::ineg(java::iadd(x, java::idiv(w, 2))), 8)
                                          : java::ishl(java::iadd(w & ~1, java::imul(2, x)), 7);
        cActor::moveBy(self, dx, 0);
    }
    cActor* a = spawnAt(self, templateId, self->posX, self->posY);
    if (!a) return;
    if (!a->motion) a->allocMotionState();
    if (templateId == 14) cActor::attachEffect(a, 11, 11, 0);
}

// Message 9: follow the link chain while its points lie toward the hero.
void message9(cActor* self) {
    cActor* hero = theHero();
    // A miss on param 0 leaves linkIndex at -1 and moves nothing.
    const jint start = findTableIndex(param(self, 0));
    self->linkIndex = start >= 0 ? start : -1;
    if (start < 0 || !hero) return;
    const jint dx = java::isub(hero->posX, self->posX);
    const jint dy = java::isub(hero->posY, self->posY);
    jint row = start;
    // The walk is capped at linkCount steps, so a cycle that never returns to start still ends.
    for (jint steps = 0; steps < ca().linkCount; ++steps) {
        loadLinkRow(row);
        const jint* r = ca().linkRow->data();
        // Negative when the link point lies behind the actor relative to the hero: actor (0,0),
        // hero (100,0) and point (-20,5) give -2000, so the walk keeps the previous row.
        const jint dot = java::iadd(java::imul(java::isub(r[0], self->posX), dx),
                                    java::imul(java::isub(r[1], self->posY), dy));
        if (dot < 0) break;
        const jint next = findTableIndex(r[2]);
        // Stops at a dangling next link or at one leading back to the start row.
        if (next < 0 || next == start) break;
        row = next;
    }
    // Reloads the chosen row, since the loop may have left linkRow holding a rejected one.
    loadLinkRow(row);
    self->linkIndex = row;
    accelerateToward(self, ca().linkRow->data()[0], ca().linkRow->data()[1], 128, 512);
}

// Parameter 0x18003 has low half 0x8003 with bit 15 set, so v becomes parts[3], and high half 1
// writes it to part 8; parameter 40 sets the timer to 40; an out-of-range index only logs.
void message12(cActor* self, jint parameter) {
    jint v = parameter & 0xFFFF;
    if (v & 0x8000) {
        const jint i = v & 0x7FFF;
        if (!self->parts || i >= self->parts->length()) {
            logPrintf("Actor %d: message 12 reads parts[%d] of %d", self->uniqueId, i,
                      self->parts ? self->parts->length() : 0);
            return;
        }
        v = self->parts->data()[i];
    }
    // ishr is arithmetic, so a negative parameter has a high half of -1 and goes to the timer.
    if (java::ishr(parameter, 16) == 1)
        setPart(self, 8, v);
    else
        self->timer = v;
}

void message25(cActor* self, jint sourceFlags) {
    cActor* hero = theHero();
    if (!hero) return;
    // Bit 4 of sourceFlags knocks the hero back against its facing, except in hero states 11 and
    // 12.
    if (sourceFlags & 4) {
        if (heroState() != 11 && heroState() != 12)
            knockback(hero, hero->facing == 1 ? -1 : 1, 16, 1536, 5376, 0, 1024);
        return;
    }
    const jint vx = mot(hero, 2);
    // Direction comes from the hero's motion slot 2 when nonzero, otherwise from the side of the
    // actor the hero stands on; hero vars 0 to 4 are set before switching to hero state 3.
    jint direction = vx >= 1 ? 1 : vx < 0 ? -1 : (hero->posX > self->posX ? 1 : -1);
    setHeroVar(0, direction);
    setHeroVar(1, 1280);
    setHeroVar(2, 1280);
    setHeroVar(3, 118);
    setHeroVar(4, 118);
    hero::setHeroState(hero, 3);
}

void attackTouch(cActor* self) {
    cActor* hero = theHero();
    if (hero && self->attackBox && cActor::rectsIntersect(self->attackBox, hero->box)) hurtByTouch(self, 1);
}

}  // namespace

// Every case without its own return gives 63, and so do unknown messages and a null actor;
// runRules reads 63 as no result.
jint onMessage(cActor* self, jint sourceFlags, jint message, jint parameter) {
    if (!self) return kNothing;
    cActor* hero = theHero();
    switch (message) {
    case 2: hurtByTouch(self, parameter); break;
    case 3:
        pushWithBurst(self, sourceFlags);
        deactivateLinked(self);
        break;
    case 4: return message4(self, parameter);
    case 5: turnTowardHero(self); break;
    case 6:
        turnTowardHero(self);
        // The turn toward the hero then the flip leave the actor facing away; with no hero, only
        // the flip happens.
        cActor::setFacing(self, self->facing ? 0 : 1);
        break;
    case 7: message7(self, parameter); break;
    case 8: {
        if (!hero) break;
        const jint tx = hero->posX;
        // The target y follows the hero only in heroAltMode; otherwise it is the actor's own y,
        // keeping the chase level.
        const jint ty = heroAltMode() ? hero->posY : self->posY;
        setPart(self, 0, tx);
        setPart(self, 1, ty);
        // A parameter of 0 means the default 1024.
        accelerateToward(self, tx, ty, 128, parameter == 0 ? 1024 : parameter);
        break;
    }
    case 9: message9(self); break;
    case 10: self->physicsFlags = 0x1000107; break;
    case 11: cg().shakeTimer = parameter; break;
    case 12: message12(self, parameter); break;
    case 13: self->setAnim(parameter); break;
    case 14: {
        markSpawned(self);
        // The target is 800 right of the actor whatever its facing.
        const jint tx = java::iadd(self->posX, 800), ty = self->posY;
        setPart(self, 0, tx);
        setPart(self, 1, ty);
        accelerateToward(self, tx, ty, 512, 4096);
        break;
    }
    case 16:
        markSpawned(self);
        // Part 0 is 27 past the box's right edge (entry 2) when facing 1, otherwise 27 before its
        // left edge (entry 0).
        setPart(self, 0, self->facing == 1 ? java::iadd(boxAt(self, 2), 27) : java::isub(boxAt(self, 0), 27));
        setPart(self, 1, self->posY);
        break;
    case 17:
        contactDamage(self, 0);
        hero::cancelHeroGrab();
        break;
    case 18: world::setBoxSize(self, self->getTypeParam(6), self->getTypeParam(7)); break;
    case 19: {
        markSpawned(self);
        cActor* a = spawnAt(self, 46, self->posX, self->posY);
        if (a) {
            // The spawned actor gets a one-int parts array and a one-entry linked array pointing
            // back at the spawner.
            a->parts = newIntArray(1);
            ObjectArray* l = newObjectArray(cid::cActor, 1);
            l->data()[0] = self;
            setLinked(a, l);
        }
        playSound(24);
        break;
    }
    case 21:
        removeActor(self, true);
        deactivateLinked(self);
        break;
    case 22: return onHitBySubtype(self, parameter);
    case 23: {
        if (!self->motion) self->allocMotionState();
        // The high half is signed through ishr, and the low half is masked without sign:
        // 0x0002FF00 gives vx 2 and vy 65280; each axis gets the same value for both limits.
        const jint vx = java::ishr(parameter, 16), vy = parameter & 0xFFFF;
        setMot(self, 0, 0);
        setMot(self, 1, 0);
        setMot(self, 2, vx);
        setMot(self, 3, vy);
        self->setVelocityLimitsX(vx, vx);
        self->setVelocityLimitsY(vy, vy);
        break;
    }
    case 25: message25(self, sourceFlags); break;
    case 28: return message28(self, sourceFlags);
    case 29:
        if (self->subtype != 225) attackTouch(self);
        break;
    case 34:
        // Plays the given animation and then returns to the current one; skipped when it is
        // already playing.
        if (self->anim != parameter) self->setAnimThen(parameter, self->anim, false);
        break;
    case 35:
        markSpawned(self);
        spawnAt(self, 65, self->posX, java::iadd(self->posY, 40));
        break;
    case 38: {
        const jint bits = java::ishr(parameter, 16);
        // The high half holds event bits and the low byte holds the script; the bits are set only
        // when the script starts, so a failed start may retry and a started one is blocked while
        // the bits stay.
        if ((eventBits() & bits) == 0 && scriptsEnabled() != 0 && startScriptFromParam(self, parameter & 255))
            eventBits() |= bits;
        break;
    }
    case 43: {
        ObjectArray* l = linked(self);
        // Deactivates linked entries 1 and 2 when present; entry 0 is untouched.
        if (l && l->length() > 1 && l->data()[1]) {
            static_cast<cActor*>(l->data()[1])->deactivate();
            if (l->length() > 2 && l->data()[2]) static_cast<cActor*>(l->data()[2])->deactivate();
        }
        break;
    }
    case 44:
        if (hero) {
            cg().lookMode = self->posX > hero->posX ? 1 : -1;
            cg().lookAheadForcedX = 75;
        }
        break;
    case 45:
        // Only undoes a look set by message 44, which sets mode 1 or -1.
        if (cg().lookMode == 1 || cg().lookMode == -1) {
            cg().lookMode = 66;
            cg().lookAheadForcedX = 30001;
        }
        break;
    case 46: self->physicsFlags |= 4; break;
    case 47: self->physicsFlags &= ~4; break;
    case 48: case 49: case 50: case 51: attackTouch(self); break;
    case 52:
        markSpawned(self);
        spawnAt(self, 120, self->posX, self->posY);
        playSound(24);
        break;
    case 53:
        playThen(self, 8, 9);
        self->aiState = 1;
        break;
    case 54:
        markSpawned(self);
        spawnAt(self, 156, self->posX, self->posY);
        playSound(24);
        break;
    case 55:
        hitImmune(self) = 0;
        // Clears hit immunity and returns 3 or 2 by whether linkIndex is valid, which ends
        // runRules.
        return isLinkIndexValid(self->linkIndex) ? 3 : 2;
    case 56:
        markSpawned(self);
        spawnAt(self, 190, self->posX, java::isub(self->posY, 54));
        playSound(24);
        break;
    case 57:
        markSpawned(self);
        spawnAt(self, 192, java::isub(self->posX, 44), java::isub(self->posY, 4));
        playSound(22);
        break;
    case 58: world::setBoxSize(self, java::iadd(self->getTypeParam(6), 136), self->getTypeParam(7)); break;
    case 59:
        markSpawned(self);
        spawnAt(self, 192, self->facing == 1 ? java::iadd(self->posX, 30) : java::isub(self->posX, 30),
                java::isub(self->posY, 4));
        playSound(22);
        break;
    case 60:
        markSpawned(self);
        spawnAt(self, 230, self->posX, self->posY);
        removeActor(self, true);
        // The actor is removed before the hit handling runs on it, and that result is returned.
        return onHitBySubtype(self, parameter);
    case 61:
        // Text 75 always prints; in hero state 19, text 74 follows and the push is skipped.
        printPoolText(75);
        if (heroState() == 19) {
            printPoolText(74);
            break;
        }
        pushWithBurst(self, sourceFlags);
        break;
    default: break;
    }
    return kNothing;
}

// Returns null for a missing program or an out-of-range state; the row itself may also be null.
IntArray* ruleRow(ObjectArray* program, jint state) {
    if (!program || state < 0 || state >= program->length()) return nullptr;
    return static_cast<IntArray*>(program->data()[state]);
}

// Returns -1 for a missing table, an out-of-range or null row, or an out-of-range state.
jint stateAnimFor(jint row, jint state) {
    ObjectArray* table = ca().stateAnims;
    if (!table || row < 0 || row >= table->length()) return -1;
    auto* anims = static_cast<IntArray*>(table->data()[row]);
    return anims && state >= 0 && state < anims->length() ? anims->data()[state] : -1;
}

// Rows hold (word, argument) pairs: an odd length, or a next state that is neither 63 nor below
// the state count, fails; a null program or row passes.
bool isRuleProgramValid(ObjectArray* program) {
    if (!program) return true;
    const jint states = program->length();
    for (jint s = 0; s < states; ++s) {
        auto* rules = static_cast<IntArray*>(program->data()[s]);
        if (!rules) continue;
        if (rules->length() % 2) return false;
        for (jint k = 0; k < rules->length(); k += 2) {
            const jint next = ruleNext(rules->data()[k]);
            if (next != 63 && next >= states) return false;
        }
    }
    return true;
}

// A refused program is never null, since null passes, so its length is safe to print; its emptied
// rows make runRules return -1.
void refuseBadRulePrograms() {
    for (jint n = 1; n <= 22; ++n) {
        ObjectArray* program = aiProgram(n);
        if (isRuleProgramValid(program)) continue;
        logPrintf("Rule program %d refused: a rule names a next state outside its %d states", n, program->length());
        // Every state keeps an (empty) rule list, so the program runs no rules.
        for (jint s = 0; s < program->length(); ++s) {
            IntArray* none = newIntArray(0);
            aiProgram(n)->data()[s] = none;
        }
    }
}

jint runRules(cActor* self, ObjectArray* program, jint conditions) {
    // Only the low 24 bits of aiState choose the row.
    IntArray* rules = ruleRow(program, self->aiState & 0xFFFFFF);
    if (!rules) return -1;
    const jint n = rules->length() / 2;
    jint k = 0;
    while (k < n && (ruleMask(rules->data()[2 * k]) & conditions) == 0) ++k;
    if (k == n) return -1;
    // The row stays the one of the state the rules started in (arrays never move).
    for (; k < n; ++k) {
        const jint word = rules->data()[2 * k];
        const jint argument = rules->data()[2 * k + 1];
        const jint r = onMessage(self, conditions, ruleMessage(word), argument);
        // The first message result other than 63 wins, then the first next state other than 63:
        // rules (result 63, next 63) then (result 63, next 5) return 5; -1 when neither ever
        // appears.
        if (r != 63) return r;
        if (ruleNext(word) != 63) return ruleNext(word);
    }
    return -1;
}

// java_io_PrintStream.println(cGame.systemOut, text n of the string pool).
void printPoolText(jint n) {
    // Prints nothing when the pool has no string n.
    if (String* s = StaticClass::getStringConstant(n)) std::printf("%s\n", toUtf8(s).c_str());
}

// Other subtypes use {7, 0, 8, 9}; the parameter is ignored.
jint onHitBySubtype(cActor* self, jint) {
    // {hurt, then, death, then} by subtype.
    struct Anims {
        jint hurt, hurtThen, death, deathThen;
    };
    Anims set{7, 0, 8, 9};
    switch (self->subtype) {
    case 119: set = {7, 7, 8, 9}; break;
    case 155: case 59: case 172: case 188: set = {5, 6, 7, 8}; break;
    case 218: set = {43, 44, 45, 46}; break;
    case 58: set = {3, 1, 3, 3}; break;
    case 29: set = {8, 4, 9, 10}; break;
    default: break;
    }
    // While decrementPartsCounter reports false, the actor plays its hurt animation and gives 63;
    // once it reports true, the actor takes the hero's facing, plays its death animation and gives
    // 1.
    if (!self->decrementPartsCounter(1)) {
        self->setAnimThen(set.hurt, set.hurtThen, false);
        return kNothing;
    }
    if (cActor* hero = theHero()) cActor::setFacing(self, hero->facing);
    self->setAnimThen(set.death, set.deathThen, false);
    return 1;
}

}  // namespace game::behaviour
