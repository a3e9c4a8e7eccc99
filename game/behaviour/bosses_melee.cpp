// The three-phase melee boss (type 97): idle, walk back, close attacks
// A, A, B, the distance attack of its damage phase (throw series, charge or
// both in turn), recovery windows in which it can be hit, hit reactions and
// the defeat that starts its level script once.
//
// Invariants: every animation but the defeat pair is offset by the damage
// phase parts[9] (0..2), which only ever rises by one per phase step; the
// projectile it watches is linked[0] and a missing one counts as back.
#include "game/behaviour/bosses.h"
#include "game/actor/helpers.h"
#include "game/behaviour/bosses_local.h"

namespace game::behaviour {

using namespace bossutil;

namespace {

// Counts as out only while linked[0] exists and its AI state is not 30; a missing entry reads as
// back, so states 55 and 56 never wait on a throw that failed to spawn.
bool projectileOut(cActor* self) {
    cActor* p = linkedAt(self, 0);
    return p && p->aiState != 30;
}

// Phase 0 -> 1 at 12 hit points or less, 1 -> 2 at 6 or less; one step at most.
void phaseStep(cActor* self) {
    // parts[2] is read as hit points and parts[9] as the phase. The else-if allows one step per
    // call: at phase 0 with 5 hit points it only reaches 1, and the next call reaches 2. Each step
    // clears parts[10].
    jint phase = part(self, 9), hp = part(self, 2);
    jint next = phase;
    if (phase == 0 && hp <= 12) next = 1;
    else if (phase == 1 && hp <= 6) next = 2;
    if (next != phase) {
        setPart(self, 9, next);
        setPart(self, 10, 0);
    }
}

// In states 48 to 51 any body contact hurts. Otherwise the hero is pushed off only when his posY
// is not below the top of the body box. Near a camera edge the push points inward: a hero at
// cameraLimit(0)+30 goes right (d = 1) whichever side the boss is on.
void contactType97(cActor* self, cActor* h) {
    if (!bodyMeetsHero(self)) return;
    jint s = self->aiState;
    if (s >= 48 && s <= 51) {
        // The knockback follows the hero's own facing and is skipped while he is invulnerable;
        // knockbackHero runs either way.
        if (!isHeroInvulnerable()) knockback(h, h->facing == 1 ? 1 : -1, 9, 512, 4352, 0, 512);
        knockbackHero(h, self, 1, 0);
        return;
    }
    if (h->posY > ShortArray::at(self->box, 1)) return;  // not standing on it
    jint d;
    if (h->posX <= world::cameraLimit(0) + 36) d = 1;
    else if (h->posX >= world::cameraLimit(2) - 36) d = -1;
    else d = h->posX > self->posX ? 1 : -1;
    knockback(h, d, 16, 1536, 4352, 0, 512);
}

void throwProjectile(cActor* self) {
    // Spawns at the front edge of the body box: box[0] when facing 0, box[2] otherwise, 20 below
    // posY.
    jint px = ShortArray::at(self->box, self->facing == 0 ? 0 : 2);
    cActor* p = spawnFromTemplate(251, px, self->posY + 20);
    if (!p) return;  // pool full: no projectile, the recovery goes on
    p->aiState = 2;
    limitsX(p, -1792, 1792);
    cActor::setFacing(p, self->facing);
    setVx(p, self->facing == 1 ? 1792 : -1792);
    timer(p) = 71;
    counter(p) = 35;
    // Kept in linked[0] so that states 55 and 56 can wait for it.
    setLinkedAt(self, 0, p);
}

// State 47 ended: the next state and its animation.
void endLeadIn(cActor* self) {
    // Takes the state queued by the phase-47 entry helpers; a negative animation answer leaves the
    // current animation as it is.
    self->aiState = nextState(self);
    jint k = getAnimForState(self);
    if (k >= 0) setAnimOffset(self, k);
    // 48 ticks before a state-45 timer below zero lets updatePartsCycle run.
    if (self->aiState == 45) timer(self) = 48;
}

}  // namespace

void updateType97(cActor* self) {
    cActor* h = hero();
    if (!h) return;
    // While a level script targets this actor nothing runs, not even the timer countdown.
    if (world::isScriptTargetId(self->uniqueId)) return;
    // 66 once defeated (state 30); otherwise 1 or -1 by which side of the hero the boss stands on.
    lookMode() = self->aiState == 30 ? 66 : (self->posX > h->posX ? 1 : -1);
    self->setAttackBox(param(self, 3), param(self, 4), param(self, 1), param(self, 2));
    contactType97(self, h);
    // Counts down before the switch, so state 45 sees it go below zero one frame after it reads 0.
    timer(self) = java::isub(timer(self), 1);

    bool placeBox = true;
    switch (self->aiState) {
    case 0:
        targetActor() = self;
        physicsFlags(self) = 0x1000006;
        limitsX(self, -3072, 3072);
        setPart(self, 9, 0);
        cActor::setFacing(self, self->posX < h->posX ? 1 : 0);
        enterPhase45(self);
        timer(self) = 0;
        counter(self) = 0;
        counterLimit(self) = 0;
        placeBox = false;
        break;
    case 1:
        // Plays animation 92 to its end first, then switches to 93 and state 30 and zeroes the
        // watched projectile's timer and counter.
        if (self->anim != 92 || !self->isAnimDone()) {
            self->setAnim(92);
            break;
        }
        self->setAnim(93);
        self->aiState = 30;
        if (cActor* p = linkedAt(self, 0)) {
            timer(p) = 0;
            counter(p) = 0;
        }
        // startDefeatScript also refuses while a script runs; this branch additionally leaves the
        // body box unplaced for the frame.
        if (world::isAnyScriptActive()) placeBox = false;
        else startDefeatScript(param(self, 5));
        break;
    case 45: {
        const jint cx = cg().cameraX;
        // More than 400 from camera x: state 46 walks back toward the camera for 7 frames at 1536
        // per frame.
        if (self->posX > cx + 400 || self->posX < cx - 400) {
            self->aiState = 46;
            counter(self) = 7;
            cActor::setFacing(self, self->posX > cx + 400 ? 0 : 1);
            break;
        }
        cActor::setFacing(self, self->posX < h->posX ? 1 : 0);
        setAnimOffset(self, 33);
        // Without collision bit 0x100000 it gets a downward speed of 9216.
        if (!(ca().collisionResult & 0x100000)) setVy(self, 9216);
        if (boxesMeet(self->attackBox, h->box)) {
            // counterLimit counts A attacks between B attacks. On the 1st meeting (limit 0) it
            // does A and the limit becomes 1. On the 2nd it does A again and the limit becomes 2.
            // On the 3rd it does B and the limit resets to 0.
            if (counterLimit(self) >= 2) {
                enterPhase47Then50(self);
                counterLimit(self) = 0;
            } else {
                enterPhase47Then49(self);
                counterLimit(self) = java::iadd(counterLimit(self), 1);
            }
        } else if (timer(self) < 0) {
            updatePartsCycle(self);
        }
        break;
    }
    case 46:
        if (counter(self) > 0) {
            setVx(self, self->facing == 1 ? 1536 : -1536);
            setAnimOffset(self, 36);
            counter(self) = java::isub(counter(self), 1);
        } else {
            setVx(self, 0);
            self->aiState = 45;
        }
        break;
    case 47:
        if (self->isAnimDone()) endLeadIn(self);
        break;
    case 48:
        // counter holds the wall bounces left. Reaching a camera limit while facing it turns the
        // boss, costs one bounce, stops it for 6 frames and shakes the screen for 4.
        if (counter(self) > 0) {
            jint l = ShortArray::at(self->box, 0), r = ShortArray::at(self->box, 2);
            const bool atLeft = l <= world::cameraLimit(0) && self->facing == 0;
            if (atLeft || (r >= world::cameraLimit(2) && self->facing == 1)) {
                cActor::setFacing(self, self->facing ^ 1);
                counter(self) = java::isub(counter(self), 1);
                counterLimit(self) = 6;
                cg().shakeTimer = 4;
            }
            if (counterLimit(self) > 0) {
                setVx(self, 0);
                counterLimit(self) = java::isub(counterLimit(self), 1);
            } else {
                setVx(self, self->facing == 1 ? 3072 : -3072);
            }
            setAnimOffset(self, 75);
        } else {
            setVx(self, 0);
            enterPhase52(self, 78, 45);
        }
        break;
    case 49:
        setAnimOffset(self, 42);
        if (self->isAnimDone()) enterPhase45(self);
        break;
    case 50:
        setAnimOffset(self, 48);
        if (self->isAnimDone()) enterPhase52(self, 51, 45);
        break;
    case 51:
        if (self->isAnimDone()) {
            // Each finished throw animation uses one of counter. The boss goes on to 57 while
            // throws remain, and 57 re-enters 51 through enterPhase51; otherwise it goes back to
            // 45. The throw follows the state change.
            counter(self) = java::isub(counter(self), 1);
            enterPhase52(self, 60, counter(self) > 0 ? 57 : 45);
            throwProjectile(self);
        }
        break;
    case 52:
        if (!self->isAnimDone()) {
            // The boss can be hit only while state 52's animation plays (mode 1).
            takeHitType97(self, 1);
        } else {
            self->aiState = nextState(self);
            if (self->aiState == 45) timer(self) = 48;
        }
        break;
    case 53:
        // Hits count only while counter is above 1. The state is checked again because
        // takeHitType97 may have moved the boss out of 53.
        if (counter(self) > 1) takeHitType97(self, 0);
        if (self->aiState == 53 && self->isAnimDone()) {
            phaseStep(self);
            self->aiState = 54;
            setAnimOffset(self, 63);
        }
        break;
    case 54:
        if (self->isAnimDone()) enterPhase45(self);
        break;
    case 55:
        if (counter(self) > 1) takeHitType97(self, 0);
        if (self->aiState == 55 && self->isAnimDone()) {
            phaseStep(self);
            // After 55 the boss waits in 56, looping animation 69, until the projectile is back.
            if (projectileOut(self)) {
                self->aiState = 56;
                setAnimOffset(self, 66);
            } else {
                enterPhase45(self);
            }
        }
        break;
    case 56:
        if (projectileOut(self)) {
            if (self->isAnimDone()) setAnimOffset(self, 69);
        } else {
            enterPhase45(self);
        }
        break;
    case 57: enterPhase51(self, 0); break;
    default: break;
    }
    // Runs after every state has moved the actor, so the body box matches this frame's position.
    if (placeBox) placeBodyBox(self);
}

}  // namespace game::behaviour
