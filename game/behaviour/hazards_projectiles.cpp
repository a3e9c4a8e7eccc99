// Hazards and projectiles: the rotating ball chain (31), the two-phase
// flame (32), the four-phase trap (40), the bouncing ball (57), the
// straight projectile (38), the link mover (46), the gaze creature (47)
// and the lobbed projectile (49).
//
// Invariants: the timed hazards take their phase from the global frame
// clock, so equal parameters run in step; their cycle lengths and the
// chain's ball count were checked on the first update (a zero cycle or
// slot count is refused, never divided by); every array index below is
// covered by the type's needs row or checked where it is not.
#include <cstdlib>

#include "game/actor/contact.h"
#include "game/actor/helpers.h"
#include "game/actor/hero.h"
#include "game/actor/levels.h"
#include "game/actor/pool.h"
#include "game/behaviour/hazards.h"
#include "game/behaviour/contact.h"
#include "game/behaviour/damage.h"
#include "game/behaviour/linkpath.h"
#include "game/behaviour/hazards_core.h"
#include "game/behaviour/states.h"
#include "game/flow/variables.h"
#include "game/behaviour/hazards_fields.h"
#include "game/flow/gmath.h"
#include "game/flow/sound.h"
#include "game/world/scripts.h"
#include "game/sprite/sprite.h"

namespace game::behaviour {

namespace {

using hz::hero;

// Shorthand used by every update in this file for the actor's i-th parameter.
jint param(cActor* a, jint i) { return a->getParamOr(i); }

// First update of a type that keeps its base animation in parts[0].
void keepBaseAnim(cActor* a) {
    // Grows parts to a one-int array only when it is null or empty, then overwrites parts[0] with
    // the current anim. Callers run this only while aiState is 0, so the base survives later
    // setAnim calls. A longer parts array keeps its other entries.
    if (!a->parts || a->parts->length() < 1) {
        IntArray* p = newIntArray(1);
        a->parts = p;
    }
    a->parts->data()[0] = a->anim;
}

// Falls back to the current anim when parts holds nothing, so a missing base never indexes an
// empty array.
jint storedBaseAnim(cActor* a) { return a->parts && a->parts->length() >= 1 ? a->parts->data()[0] : a->anim; }

// Allocates the motion state on first use and returns its data. The updates below re-read
// motion->data() after later calls instead of keeping an earlier pointer.
jint* motionOf(cActor* a) {
    if (!a->motion) a->allocMotionState();
    return a->motion->data();
}

// Ensures the motion state exists first, then sets symmetric limits of -x..x and -y..y.
void setVelocityLimits(cActor* a, jint x, jint y) {
    motionOf(a);
    a->setVelocityLimitsX(-x, x);
    a->setVelocityLimitsY(-y, y);
}

}  // namespace

// --- rotating chain (31) ------------------------------------------------------------

void computeChainBalls(IntArray* parts, jint angle, jint r, jint n, jint empty) {
    // Needs room for n (x, y) pairs. Slots counts the n balls plus the empty gaps, so the balls
    // cover n of the slots evenly spaced around the circle and the gap follows the last ball.
    if (!parts || n < 1 || parts->length() < 2 * n) return;
    const jint slots = java::iadd(n, empty);
    if (slots == 0) return;
    // Integer division, so the step is truncated: 7 slots give 51 degrees, not 51.43.
    const jint d = java::idiv(360, slots);
    const jint cosD = fixedSin(java::iadd(d, 90)), sinD = fixedSin(d);
    // The first ball sits at angle on radius r. fixedSin(angle + 90) serves as the cosine, and
    // both coordinates keep the 14 fraction bits that the shifts below remove.
    jint bx = java::imul(fixedSin(java::iadd(angle, 90)), r);
    jint by = java::imul(fixedSin(angle), r);
    for (jint i = 0; i < n; ++i) {
        if (i > 0) {
            // Rotates the previous ball by d with the standard rotation matrix; the >> 14 drops
            // the extra scale from multiplying two fixed-point values. Rounding error accumulates
            // along the chain.
            const jlong nx = (static_cast<jlong>(bx) * cosD - static_cast<jlong>(by) * sinD) >> 14;
            const jlong ny = (static_cast<jlong>(by) * cosD + static_cast<jlong>(bx) * sinD) >> 14;
            bx = static_cast<jint>(nx);
            by = static_cast<jint>(ny);
        }
        jint* p = parts->data();
        // Stores whole-pixel offsets. If fixedSin(90) is 1 << 14, as the shifts imply, angle 0, r
        // 40 and d 90 give (40, 0), (0, 40), (-40, 0).
        p[2 * i] = bx >> 14;
        p[2 * i + 1] = by >> 14;
    }
}

void updateType31(cActor* self) {
    if (isRefused(self)) return;
    // Checked every frame, so no state change from outside skips the check.
    const jint n = param(self, 2), empty = param(self, 3);
    // Zero slots would divide 360 by zero in computeChainBalls. A negative empty count can make
    // the sum zero even with n valid.
    if (n < 1 || n > kMaxPieces) return refuseHazard(self, "ball count outside 1-64");
    if (java::iadd(n, empty) == 0) return refuseHazard(self, "ball and empty slot count add up to 0");
    if (self->aiState == 0) self->aiState = 2;
    // The spin speed is in degrees per frame. Speed 3 at frame 130 gives 390 % 360 = 30. A
    // negative product stays negative through irem.
    self->angle = java::irem(java::imul(cg().playFrames, param(self, 1)), 360);
    // Replaces parts whenever it is too short for 2n ints; a longer array is reused as is.
    if (!self->parts || self->parts->length() < 2 * n) {
        IntArray* p = newIntArray(2 * n);
        self->parts = p;
    }
    computeChainBalls(self->parts, self->angle, param(self, 0), n, empty);
    cActor* h = hero();
    // The single box is reused as a probe for each ball in turn, so after the loop it holds the
    // last ball tested. Each probe is w wide, centred on the ball's x, with its bottom at posY
    // plus the ball's y.
    if (!self->box) return;
    const jint w = self->getTypeParam(6), hgt = self->getTypeParam(7);
    for (jint i = 0; i < n; ++i) {
        const jint bx = self->parts->data()[2 * i], by = self->parts->data()[2 * i + 1];
        const jint left = self->posX - w / 2 + bx, top = self->posY - hgt + by;
        cActor::setBox(self->box, left, top, left + w, top + hgt);
        // Stops at the first ball touching the hero, so the sound and knockback happen at most
        // once per frame.
        if (h && h->box && cActor::rectsIntersect(self->box, h->box)) {
            playSound(22);
            knockbackHero(h, self, 1, 0);
            break;
        }
    }
}

// --- two-phase flame (32) -------------------------------------------------------------

void updateType32(cActor* self) {
    // The cycle is off + on frames long, shifted by param 2 so that equal parameters but different
    // offsets run out of step.
    if (isRefused(self)) return;
    const jint off = param(self, 0), on = param(self, 1);
    if (java::iadd(off, on) == 0) return refuseHazard(self, "off and on times add up to 0");
    if (self->aiState == 0) {
        keepBaseAnim(self);
        self->aiState = 2;
    }
    const jint b = storedBaseAnim(self);
    // Off 60, on 30, offset 0 at frame 75: phase 75 is not below 60, so the flame shows base + 1.
    const jint phase = java::irem(java::iadd(cg().playFrames, param(self, 2)), java::iadd(off, on));
    self->setAnim(phase < off ? b : b + 1);
    // The box must follow the new frame before the hero test.
    hz::boxFromFrameRect(self);
    // The first 8 ticks of anim 21 do no harm.
    if (self->anim == 21 && hf::animTicks(self) < 8) return;
    if (hz::heroMeetsBox(self)) knockbackHero(hero(), self, 1, 0);
}

// --- four-phase trap (40) ----------------------------------------------------------------

void updateType40(cActor* self) {
    // The cycle is safe frames of b + 2, during which nothing hurts, then active frames split into
    // b + 3, b, b + 1.
    if (isRefused(self)) return;
    const jint active = param(self, 0), safe = param(self, 1);
    if (java::iadd(active, safe) == 0) return refuseHazard(self, "active and safe parts add up to 0");
    if (self->aiState == 0) {
        keepBaseAnim(self);
        self->aiState = 2;
    }
    const jint b = storedBaseAnim(self);
    // d1 and d3 are the lengths of the b + 1 and b + 3 anims; idle is what the active part leaves
    // for the looping base anim.
    const jint d1 = hz::animDuration(self, b + 1), d3 = hz::animDuration(self, b + 3);
    const jint idle = active - d1 - d3;
    // Active 100, safe 50, d1 20, d3 10 give idle 70. Phases 0-49 are safe, 50-59 play b + 3,
    // 60-129 play b, and 130-149 play b + 1. A negative idle skips the b part.
    const jint phase = java::irem(java::iadd(cg().playFrames, param(self, 2)), java::iadd(active, safe));
    bool harmless = false;
    if (phase < safe) {
        // The skip puts the anim at the frame matching its phase, so every trap with the same
        // clock shows the same frame.
        setAnimAndSkip(self, b + 2, phase);
        harmless = true;
    } else {
        const jint p = phase - safe;
        if (p < d3) setAnimAndSkip(self, b + 3, p);
        else if (p < d3 + idle) setAnimAndSkip(self, b, p - d3);
        else setAnimAndSkip(self, b + 1, p - d3 - idle);
    }
    hz::boxFromFrameRect(self);
    if (!harmless && hz::heroMeetsBox(self)) knockbackHero(hero(), self, 2, 0);
}

// --- bouncing ball (57) ---------------------------------------------------------------------

jint bounceAxis(jint ox, jint oy) {
    // Returns 0 when neither overrun is positive, otherwise the axis that overran more. Ox 3, oy
    // -2 gives 1; ox -1, oy 1 gives 2; a tie of positive values gives 2.
    if (!(ox > 0 || oy >= 1)) return 0;
    return ox > oy ? 1 : 2;
}

void updateType57(cActor* self) {
    // The ball freezes while any script runs.
    if (isRefused(self) || world::isAnyScriptActive()) return;
    const jint s = param(self, 0);
    jint* m = motionOf(self);
    switch (self->aiState) {
    case 0: {
        cActor::stopMotion(self);
        // Starts at speed s * 256 on both axes: right on x and negative on y. The bounces below
        // only ever flip signs.
        setVelocityLimits(self, java::imul(s, 256), java::imul(s, 256));
        m = self->motion->data();
        m[2] = java::imul(s, 256);
        m[3] = java::ineg(java::imul(s, 256));
        // Any rectangle of the level can be the area, the first (index 0)
        // included; without one the ball does not bounce.
        const jint rect = findRectIndex(param(self, 1));
        if (rect >= 0) {
            loadRectRow(rect);
            const jshort* r = ca().rectRow->data();
            // attackBox holds the bounce area, not a hit area.
            if (!self->attackBox) {
                ShortArray* box = newShortArray(4);
                self->attackBox = box;
            }
            cActor::setBox(self->attackBox, r[0], r[1], r[2], r[3]);
        }
        // The origin is where the ball returns in state 42.
        hf::originX(self) = self->posX;
        hf::originY(self) = self->posY;
        self->flags |= 0x20000;
        self->aiState = 3;
        break;
    }
    case 3: {
        if (hz::heroMeetsBox(self)) knockbackHero(hero(), self, 1, 0);
        if (!self->attackBox || !self->box) break;
        const jshort* b = self->box->data();
        const jshort* area = self->attackBox->data();
        // Each overrun is measured on the edge the ball is heading for, and is positive once the
        // box has passed it. Only one axis flips per frame.
        const jint ox = m[2] >= 0 ? b[2] - area[2] : area[0] - b[0];
        const jint oy = m[3] >= 0 ? b[3] - area[3] : area[1] - b[1];
        const jint axis = bounceAxis(ox, oy);
        if (axis == 1) m[2] = java::ineg(m[2]);
        else if (axis == 2) m[3] = java::ineg(m[3]);
        break;
    }
    case 42:
        // State 42 has no entry in this function. It counts the timer below 0, then restarts the
        // ball from its origin with the start speed.
        hf::timer(self) -= 1;
        if (hf::timer(self) < 0) {
            m[2] = java::imul(s, 256);
            m[3] = java::ineg(java::imul(s, 256));
            self->flags |= 128;
            self->setAnim(0);
            // moveTo takes coordinates shifted left by 8, as the motion state stores them.
            cActor::moveTo(self, java::ishl(hf::originX(self), 8), java::ishl(hf::originY(self), 8));
            self->aiState = 3;
        }
        break;
    // State 2 has no case here, so after the anim ends the ball stays inert in this function.
    case 43:
        if (self->isAnimDone()) {
            self->aiState = 2;
            self->flags &= ~128;
        }
        break;
    default:
        break;
    }
}

// --- straight projectile (38) ------------------------------------------------------------------

void updateType38(cActor* self) {
    if (isRefused(self)) return;
    if (self->aiState == 0) keepBaseAnim(self);
    const jint b = storedBaseAnim(self);
    // While world flag 16 is set, the projectile turns into a type 3 actor on its second anim
    // every frame and stops all physics.
    if (hf::worldFlags() & 16) {
        self->flags |= 0x20000;
        self->setAnim(b + 1);
        self->type = 3;
        hf::physicsFlags(self) = 0;
        return;
    }
    if (self->aiState == 0) {
        hf::physicsFlags(self) |= 0x1000002;
        setVelocityLimits(self, 25600, 25600);
        jint* m = self->motion->data();
        m[2] = m[3] = 0;
        // The start anim picks the direction: 9 moves along +y, 14 along +x and 19 along -x. Any
        // other anim leaves the projectile still.
        if (self->anim == 9) m[3] = 4352;
        else if (self->anim == 14) m[2] = 4352;
        else if (self->anim == 19) m[2] = -4352;
        m[0] = m[1] = 0;
        self->aiState = 9;
        return;
    }
    if (self->aiState != 9) return;
    const bool metHero = hz::heroMeetsBox(self);
    // Ends on the hero or on a collision result with bit 4 or bit 0x100000 set.
    if (!metHero && !(ca().collisionResult & (0x100000 | 4))) return;
    cActor::stopMotion(self);
    switchToType3(self, self->anim + 1);
    if (metHero) knockbackHero(hero(), self, 1, 0);
    cActor* target = cg().targetActor;
    // A projectile whose parts[6] is 1 raises the target's parts[10] counter and spawns template
    // 8, but only until the counter reaches 3.
    if (target && self->parts && self->parts->length() >= 7 && self->parts->data()[6] == 1 && target->parts &&
        target->parts->length() >= 11 && target->parts->data()[10] < 3) {
        target->parts->data()[10] += 1;
        spawnFromTemplate(8, self->posX, self->posY);
    }
}

// --- link mover (46) ----------------------------------------------------------------------------

namespace {

// Shifts every row of the loop through row by (dx, dy): each row once,
// however the next ids run.
void shiftLinkLoop(jint row, jint dx, jint dy) {
    // The link rows are 5 ints each: entries 0 and 1 are shifted, and entry 2 is the id of the
    // next row. The seen array ends the walk at the first revisited row, so a closed loop shifts
    // each row once.
    const jint count = ca().linkCount;
    if (!isLinkIndexValid(row) || count <= 0) return;
    BoolArray* seen = newBoolArray(count);
    IntArray* links = ca().links;
    for (jint r = row; isLinkIndexValid(r) && !seen->data()[r];) {
        seen->data()[r] = 1;
        jint* e = links->data() + 5 * r;
        e[0] = java::iadd(e[0], dx);
        e[1] = java::iadd(e[1], dy);
        r = findTableIndex(e[2]);
    }
}

}  // namespace

void updateType46(cActor* self) {
    if (isRefused(self)) return;
    const jint rideId = param(self, 1);
    if (self->aiState == 0) {
        // Param 0 names the first link row, param 2 is passed to moveToLinkRow, and param 1 is a
        // ride actor's id, or -1 for none.
        self->linkIndex = findTableIndex(param(self, 0));
        if (rideId != -1 && !self->parts) {
            if (cActor* ride = getActorById(rideId)) {
                // parts remembers the ride's last position so that each frame applies only the
                // ride's change.
                IntArray* p = IntArray::fill(newIntArray(2), 2, ride->posX, ride->posY);
                self->parts = p;
            }
        }
        // Subtype 146 keeps whatever physics flags it had.
        if (self->subtype != 146) hf::physicsFlags(self) = 0x1000004;
        motionOf(self);
        if (isLinkIndexValid(self->linkIndex)) moveToLinkRow(self, self->linkIndex, param(self, 2));
        self->aiState = 2;
    }
    if (self->aiState != 2) return;
    if (rideId != -1 && self->parts && self->parts->length() >= 2) {
        if (cActor* ride = getActorById(rideId)) {
            const jint dx = ride->posX - self->parts->data()[0], dy = ride->posY - self->parts->data()[1];
            if (dx != 0 || dy != 0) {
                cActor::moveBy(self, java::ishl(dx, 8), java::ishl(dy, 8));
                // The path moves with the ride, so later legs stay where the ride has carried
                // them.
                shiftLinkLoop(self->linkIndex, dx, dy);
                self->parts->data()[0] = ride->posX;
                self->parts->data()[1] = ride->posY;
            }
        }
    }
    // Ended is read before the advance, so the frame that reaches the last point still deals the
    // full damage.
    const bool ended = self->linkIndex == -1;
    if (isLinkIndexValid(self->linkIndex) && isLinkPointAhead(self, self->linkIndex)) {
        // An unknown next id gives -1, and the mover then takes no more legs.
        self->linkIndex = findTableIndex(ca().links->data()[5 * self->linkIndex + 2]);
        if (self->linkIndex != -1) moveToLinkRow(self, self->linkIndex, param(self, 2));
    }
    if (self->subtype == 4 && tryDefeatByHit(self)) return;
    if (hz::heroMeetsBox(self)) {
        // Subtype 272 always deals param 3. Others deal 1 once the path has ended. The second
        // argument is 1 when the damage reaches variable 9.
        const jint damage = self->subtype == 272 ? param(self, 3) : ended ? 1 : param(self, 3);
        knockbackHero(hero(), self, damage, damage >= getVariable(9) ? 1 : 0);
    }
    // Sets the shake for every update on which frame 0 of anim 1 shows.
    if (self->subtype == 147 && self->anim == 1 && self->frame == 0) cg().shakeTimer = 1;
    if (self->subtype == 149) {
        cActor::updateBoxFromFrameBounds(self);
        // Facing is 1 only for positive x speed, which is the same convention that updateType47
        // uses.
        self->facing = self->motion && self->motion->data()[2] >= 1 ? 1 : 0;
    }
}

// --- gaze creature (47) ---------------------------------------------------------------------------

void updateType47(cActor* self) {
    if (isRefused(self)) return;
    jint* m = motionOf(self);
    if (self->aiState == 0) {
        // The huge limits leave the cap to the normalisation below.
        setVelocityLimits(self, 1000000, 1000000);
        self->aiState = 2;
    }
    m = self->motion->data();
    self->setAttackBox(param(self, 2), param(self, 3), param(self, 0), param(self, 1));
    // The pull strength is param 4 in tenths, shifted by 8: param 4 of 15 gives 384.
    const jint a = java::idiv(java::imul(param(self, 4), 256), 10);
    const jlong sq = static_cast<jlong>(m[2]) * m[2] + static_cast<jlong>(m[3]) * m[3];
    const jint speed = static_cast<jint>(isqrt(sq));
    // Caps the speed at 1024 while keeping its direction: (2048, 0) becomes (1024, 0).
    if (speed > 1024) {
        m[2] = static_cast<jint>((static_cast<jlong>(m[2]) << 10) / speed);
        m[3] = static_cast<jint>((static_cast<jlong>(m[3]) << 10) / speed);
    }
    if (m[2] != 0) self->facing = m[2] > 0 ? 1 : 0;
    cActor* h = hero();
    // Facing 1 means moving toward +x, so the hero's back is turned when the hero faces the side
    // away from the creature.
    const bool backTurned =
        h && ((h->facing == 0 && h->posX < self->posX) || (h->facing == 1 && h->posX > self->posX));
    if (h && !backTurned && hz::heroMeetsAttackBox(self)) {
        self->setAnim(0);
        // Points m[0] and m[1] at the hero with length a. An offset of (300, 400) with a at 384
        // gives (230, 307).
        const jint dx = java::imul(h->posX - self->posX, 256), dy = java::imul(h->posY - self->posY, 256);
        const jint len = static_cast<jint>(isqrt(static_cast<jlong>(dx) * dx + static_cast<jlong>(dy) * dy));
        if (len > 0) {
            m[0] = static_cast<jint>(static_cast<jlong>(dx) * a / len);
            m[1] = static_cast<jint>(static_cast<jlong>(dy) * a / len);
        } else {
            m[0] = m[1] = 0;
        }
    } else {
        self->setAnim(1);
        // Outside the gaze, or when the hero looks away, the creature stops dead.
        m[0] = m[1] = m[2] = m[3] = 0;
    }
    // Touch hurts whether or not the hero is looking.
    if (hz::heroMeetsBox(self)) knockbackHero(h, self, 1, 0);
}

// --- lobbed projectile (49) -------------------------------------------------------------------------

void updateType49(cActor* self) {
    if (isRefused(self)) return;
    if (self->sprite) cActor::updateBoxFromSprite(self);
    // Subtype 217 breaks on contact flag 0x2000 once launched. Its angle stays fixed in flight and
    // on landing.
    const bool kind217 = self->subtype == 217;
    if (kind217 && self->aiState != 0 && self->aiState != 1 && self->aiState != 21 &&
        (hf::contactFlags(self) & 0x2000)) {
        hf::contactFlags(self) &= ~0x2000;
        playSound(27);
        self->aiState = 21;
    }
    IntArray* path = self->parts;
    // The path needs 8 ints. Entries 0-1 are the launch point, 2-3 go to m[2]-m[3], 4-5 go to
    // m[0]-m[1], and 7 is the landing line against posY * 256.
    if (!path || path->length() < 8) return refuseHazard(self, "no launch path");
    jint* m = motionOf(self);
    switch (self->aiState) {
    case 0:
        self->setAnim(1);
        self->angle = java::iadd(atan2(path->data()[2], path->data()[3]), 90);
        hf::physicsFlags(self) |= 0x204;
        self->aiState = 2;
        break;
    case 2:
        // The projectile launches only after anim 1 finishes.
        if (self->isAnimDone()) {
            self->setAnim(0);
            self->aiState = 9;
            cActor::moveTo(self, path->data()[0], path->data()[1]);
            m = self->motion->data();
            const jint* p = path->data();
            m[2] = p[2];
            m[3] = p[3];
            m[0] = p[4];
            m[1] = p[5];
        }
        break;
    case 9:
        if (!kind217) self->angle = java::iadd(atan2(m[2], m[3]), 90);
        if (hz::heroMeetsBox(self)) knockbackHero(hero(), self, 1, 0);
        m = self->motion->data();
        // Lands once it is below the line while still moving along +y, so a shot launched below
        // the line can rise through it.
        if (java::isub(java::imul(self->posY, 256), path->data()[7]) >= 1 && m[3] >= 1) {
            if (!kind217) self->angle = java::iadd(self->angle, 180);
            cActor::stopMotion(self);
            switchToType3(self, 2);
        }
        break;
    case 21:
        cActor::stopMotion(self);
        switchToType3(self, 16);
        break;
    default:
        break;
    }
}

}  // namespace game::behaviour
