// Small per-type routines: the carrying platform (9), the swinging holder
// (41), the set-up-only marker (50), the slow-down pickup (65), the timed
// animation (72), the rising deadly zone (76) and the spinner (101).
//
// Invariants: the needs table guarantees params of 10 shorts for type 50,
// 5 for types 76 and 101 and 1 for type 72; a routine that needs a motion
// state creates it first; a missing hero leaves every routine idle.
#include "game/behaviour/movers.h"

#include "game/actor/actor.h"
#include "game/actor/hero.h"
#include "game/actor/pool.h"
#include "game/behaviour/death.h"
#include "game/behaviour/fields.h"
#include "game/data/statics.h"
#include "game/flow/gmath.h"
#include "game/world/body.h"
#include "game/world/scripts.h"
#include "runtime/jint.h"

namespace game::behaviour {

namespace {

cActor* hero() { return cg().hero; }
bool boxesMeet(ShortArray* a, ShortArray* b) { return a && b && cActor::rectsIntersect(a, b); }

// x and y are whole units scaled by 256: with a motion state the move is absolute, without one it
// is by the difference from the current position.
void placeAt(cActor* a, jint x, jint y) {
    if (a->motion) cActor::moveTo(a, java::imul(x, 256), java::imul(y, 256));
    else cActor::moveBy(a, java::imul(java::isub(x, a->posX), 256), java::imul(java::isub(y, a->posY), 256));
}

}  // namespace

void updateType9(cActor* self) {
    if (!self) return;
    switch (self->aiState) {
    case 0:
        world::snapToGround(self);
        if (!self->motion) self->allocMotionState();
        // The animation at set-up becomes the base that the check at the end of the routine
        // returns to.
        baseAnim(self) = self->anim;
        self->physicsFlags = 0x1100200;
        self->aiState = 2;
        break;
    case 2: {
        if (world::isScriptTargetId(self->uniqueId)) break;
        cActor* h = hero();
        bool taken = false;
        // The hero rides only when at or above the platform, not in animation 7, touching it and
        // not moving upward (motion slot 3 at least 0, or no motion).
        if (h && h->posY <= self->posY && h->anim != 7 && boxesMeet(h->box, self->box) &&
            (!h->motion || h->motion->data()[3] >= 0)) {
            IntArray* offsets = ca().effectOffsets;
            // Subtype 185 with effect offsets first sets the hero's y to the platform's y plus
            // offsets[0], then passes the offset count to carryRider.
            if (self->subtype == 185 && offsets && offsets->length() > 0) {
                placeAt(h, h->posX, java::iadd(self->posY, offsets->data()[0]));
                carryRider(self, h, offsets->length());
            } else {
                carryRider(self, h, 0);
            }
            taken = true;
        }
        cActor* m = mountActor();
        // Only when the hero isn't carried does a mount of type 2 with type param 12 equal to 4
        // get carried.
        if (!taken && m && m->type == 2 && m->getTypeParam(12) == 4) carryRider(self, m, 0);
        break;
    }
    case 27:
        if (!self->motion) self->allocMotionState();
        self->physicsFlags |= 1;
        self->aiState = 28;
        break;
    case 28:
        // The drop ends on collision bit 0x100000: stop, lift by 256 and go back to carrying in
        // state 2.
        if (collisionResult() & 0x100000) {
            cActor::stopMotion(self);
            cActor::moveBy(self, 0, -256);
            self->physicsFlags &= ~1;
            self->aiState = 2;
        }
        break;
    default: break;
    }
    // In every state, animation base+1 reverts to the base once it is done.
    if (self->anim == baseAnim(self) + 1 && self->isAnimDone()) self->setAnim(baseAnim(self));
}

void updateType41(cActor* self) {
    if (!self) return;
    // The counter drops on every call, even while the hero holds this actor.
    counter(self) = java::isub(counter(self), 1);
    if (heroState() == 30 && heroHoldActor() == self) return;
    // The angle shrinks toward zero by isqrt32 of its size, from either sign.
    if (self->angle > 0) self->angle -= isqrt32(self->angle);
    else if (self->angle < 0) self->angle += isqrt32(java::ineg(self->angle));
}

void updateType50(cActor* self) {
    if (!self || self->aiState != 0) return;
    self->aiState = 2;
    IntArray* p = newIntArray(2);
    // The parts are replaced by two ints, with part 1 taken from param 9.
    p->data()[1] = self->getParamOr(9);
    self->parts = p;
    setMappedAnimThen(self, 0, 0, false);
    // A 50 by 50 box centred on the position.
    if (self->box)
        cActor::setBox(self->box, self->posX - 25, self->posY - 25, self->posX + 25, self->posY + 25);
}

void updateType65(cActor* self) {
    if (!self) return;
    switch (self->aiState) {
    case 0: self->aiState = 2; break;
    case 2:
        if (hero() && boxesMeet(self->box, hero()->box)) {
            // One touch sets run speed 153 and boost 128; state 6 then removes the pickup on the
            // next update.
            runSpeedFactor() = 153;
            ca().speedBoostParam = 128;
            self->aiState = 6;
        }
        break;
    case 6: removeActor(self, true); break;
    default: break;
    }
}

void updateType72(cActor* self) {
    if (!self) return;
    const jint p = self->getParamOr(0);
    switch (self->aiState) {
    case 0: self->aiState = 2; break;
    case 6:
        self->setAnim(2);
        counter(self) = java::iadd(counter(self), 1);
        // Ends after (p*16 + 500)/1000 ticks: p 1000 gives 16, and p -1 never ends; the counter
        // isn't reset on the way back to state 2.
        if (p != -1 && counter(self) == java::idiv(java::iadd(java::imul(p, 16), 500), 1000)) {
            self->setAnim(0);
            self->aiState = 2;
        }
        break;
    default: break;
    }
}

void updateType76(cActor* self) {
    if (!self) return;
    const jint w = self->getParamOr(0), dy = self->getParamOr(1), dx = self->getParamOr(2);
    const jint top = self->getParamOr(3), rise = self->getParamOr(4);
    switch (self->aiState) {
    case 0:
        originX(self) = java::iadd(self->posX, dx);
        spanRight(self) = java::iadd(originX(self), w);
        // The zone spans originX to spanRight, with originY = posY + dy + top.
        originY(self) = java::iadd(java::iadd(self->posY, dy), top);
        placeAt(self, originX(self), originY(self));
        if (self->box) cActor::setBox(self->box, originX(self), self->posY, spanRight(self), self->posY);
        self->aiState = 6;
        break;
    case 6: {
        // The box stretches vertically from the current y to originY, so it grows as the zone
        // rises.
        if (self->box) cActor::setBox(self->box, originX(self), self->posY, spanRight(self), originY(self));
        cActor* h = hero();
        if (h && boxesMeet(self->box, h->box)) {
            h->physicsFlags &= ~1;
            cActor::stopMotion(h);
            kill(h);
        } else if (self->posY > java::iadd(originY(self), top)) {
            cActor::moveBy(self, 0, java::imul(java::ineg(rise), 256));
        }
        break;
    }
    default: break;
    }
}

void updateType101(cActor* self) {
    if (!self) return;
    self->setBoxAround();
    // A carried spinner keeps both its angle and param 4.
    if (carried(self)) return;
    // The spin runs down by a quarter turn step each step, in the way the
    // last rider of a hang turned it.
    jint s = java::isub(self->getParamOr(4), turnStepQuarter());
    // s is clamped at zero and stored back: param 10 with a steady quarter step of 3 goes 7, 4, 1,
    // 0, and then the angle stops changing.
    if (s < 0) s = 0;
    if (s > 0) self->angle = java::iadd(self->angle, java::imul(spinStep(), s));
    self->setParam(4, s);
}

}  // namespace game::behaviour
