// The arena boss (type 92): moves around the camera limits on the 41 codes
// of its pattern at bossEventCount, rushes from wall to wall, drops pairs
// of actors from the ceiling, and can be hurt only while the code is 9; a
// hit makes it fall, after which the pattern resumes one code before the
// next code 8.
//
// Invariants: the pattern is never read past its table (past the end is
// "no code": the boss stands); the fall's walk to the next code 8 stops at
// the table's end; a pair spawn that yields nothing leaves bossSpawnA empty
// and the drop treats the missing actor as done.
#include "game/behaviour/bosses.h"
#include "game/behaviour/bosses_local.h"

namespace game::behaviour {

using namespace bossutil;

namespace {

// The pattern position is the shared bossEventCount, so each routine here moves the boss on by
// raising that count.
jint currentCode() { return magicianCode(bossEventCount()); }

// Widens both axes to +-100000 before a move sets its velocities, so speeds such as the rush's
// 4608 are not held down by limits set before.
void wideLimits(cActor* self) {
    limitsX(self, -100000, 100000);
    limitsY(self, -100000, 100000);
}

// The target is stored in 1/256 px for arrive92's arriveAt; x = 100 px becomes 25600.
void setTarget(cActor* self, jint x, jint y) {
    setPart(self, 0, java::ishl(x, 8));
    setPart(self, 1, java::ishl(y, 8));
}

// A slot actor is kept while it is in AI state 1, else replaced.
cActor* renewSlot(cActor* slot, jint x, jint y) {
    // A failed spawn returns null, which empties the slot, so the next code-17 rush tries again.
    if (slot && isLive(slot) && slot->aiState == 1) return slot;
    cActor* s = spawnFromTemplate(13, x, y);
    if (s) {
        cActor::stopMotion(s);
        s->aiState = 27;
    }
    return s;
}

void spawnCompanionAtHero(cActor* h) {
    // A seven-entry record 35 px above the hero with a fresh unique id; the result is stored even
    // when null, and walkHeroToCentre then retries on a later tick.
    ShortArray* r = newShortArray(7);
    jshort* d = r->data();
    d[0] = 253;
    d[1] = java::i2s(nextUniqueId());
    d[2] = java::i2s(h->posX);
    d[3] = java::i2s(h->posY - 35);
    d[6] = 160;
    cActor* c = spawnActor(r, 7, 0);
    cg().bossCompanion = c;
    if (!c) return;
    c->flags |= 0x80000;
    addActiveActor(c);
}

// Runs in AI state 6. Target moves set AI state 3 so arrive92 finishes them; codes 2, 17, 10 and
// 13 hand over to AI state 24; codes 5 and 8 change the count directly.
void chooseMove92(cActor* self, jint code) {
    const jint L = world::cameraLimit(0), T = world::cameraLimit(1);
    cActor* h = hero();
    // Without a hero, hx is cameraX, so the hx > cameraX tests below read false and the left-hand
    // branches run.
    const jint hx = h ? h->posX : cg().cameraX;
    switch (code) {
    case 1: {
        jint tx = L + 127;
        setTarget(self, tx, T + 143);
        self->aiState = 3;
        if (tx > self->posX) {
            setVx(self, -1536);
            // Codes 12 and 7 read this side later to choose direction and target.
            bossGoesRightB() = true;
            cActor::setFacing(self, 1);
        } else {
            setVx(self, 1536);
            bossGoesRightB() = false;
            cActor::setFacing(self, 0);
        }
        setVy(self, -896);
        wideLimits(self);
        approachSteerY(self);
        break;
    }
    case 12:
        setTarget(self, L + 205, T + 50);
        self->aiState = 3;
        wideLimits(self);
        if (bossGoesRightB()) {
            setVx(self, 896);
            setVy(self, 0);
            approachSteerX(self);
        } else {
            setVx(self, -1536);
            setVy(self, -896);
            approachSteerY(self);
        }
        break;
    case 6:
        cActor::setFacing(self, 0);
        // A hero right of cameraX sends the boss to L + 27, else to L + 205, 10 px above the arena
        // floor.
        bossGoesRightB() = hx > cg().cameraX;
        setTarget(self, bossGoesRightB() ? L + 27 : L + 205, arenaFloorY() - 10);
        setVx(self, -1536);
        setVy(self, 0);
        self->aiState = 3;
        wideLimits(self);
        approachSteerX(self);
        break;
    case 15:
        cActor::setFacing(self, 1);
        wideLimits(self);
        if (hx > cg().cameraX) {
            bossGoesRightB() = true;
            setTarget(self, L + 27, T - 10);
            setVx(self, 0);
            setVy(self, 896);
            approachSteerY(self);
        } else {
            bossGoesRightB() = false;
            setTarget(self, L + 205, T - 10);
            setVx(self, 3072);
            setVy(self, 0);
            approachSteerX(self);
        }
        self->aiState = 3;
        break;
    case 7:
        // Follows the side stored by an earlier code; arrive92 resets animation 64 to 0 on
        // arrival.
        if (bossGoesRightB()) {
            setTarget(self, L + 205, T - 10);
            setVx(self, 1536);
        } else {
            setTarget(self, L + 27, T - 10);
            setVx(self, -1536);
        }
        setVy(self, 0);
        self->setAnim(64);
        self->aiState = 3;
        wideLimits(self);
        break;
    case 14:
        // On arrival, arrive92 frees the hero's input lock and removes the companion made during
        // code 13.
        setTarget(self, L + 16, T + 130);
        setVx(self, 4608);
        setVy(self, 7680);
        wideLimits(self);
        approachSteerX(self);
        self->setAnim(15);
        self->aiState = 3;
        break;
    case 9:
    case 18:
        stepB(self) = 0;
        type92Code9(self);
        break;
    case 2:
    case 17:
        // bossRush in AI state 24 starts from step 0.
        stepB(self) = 0;
        self->aiState = 24;
        wideLimits(self);
        break;
    case 10:
        self->setAnim(63);
        cActor::spawnChild(self, getSpriteById(3, 22), 1, 0, self->posX, self->posY, 11, 16384);
        stepB(self) = 0;
        self->aiState = 24;
        wideLimits(self);
        break;
    case 5:
        // A pause: the state stays 6, so this runs each tick; at 32 the timer is zeroed and the
        // count moves on.
        timer(self) = java::iadd(timer(self), 1);
        if (timer(self) >= 32) {
            timer(self) = 0;
            bossEventCount() += 1;
        }
        break;
    case 13:
        self->setAnim(63);
        self->aiState = 24;
        // Sets all 31 low lock bits, then clears those of 0x80004; code 14's arrival or AI state
        // 30 later masks the lock back to its sign bit.
        heroInputLock() |= 0x7FFFFFFF;
        heroInputLock() &= ~0x80004;
        wideLimits(self);
        break;
    case 8:
        // Restarts at index 1 while the subtype class minus part 2 is below 6, else jumps to index
        // 8; with class 10, part 2 = 5 gives 5 (restart), part 2 = 4 gives 6 (index 8).
        bossEventCount() = java::isub(getSubtypeClass(self->subtype), part(self, 2)) < 6 ? 1 : 8;
        break;
    default: break;  // no code (past the table) or unknown: stand
    }
}

void arrive92(cActor* self, jint code) {
    // On arrival, AI state 6 picks the next code on the next tick; a following code 12 returns at
    // once, keeping facing and animation for the chained move.
    if (arriveAt(self, part(self, 0), part(self, 1))) {
        bossEventCount() += 1;
        self->aiState = 6;
        if (currentCode() == 12) return;
        cActor* h = hero();
        cActor::setFacing(self, h && self->posX > h->posX ? 0 : 1);
        if (code == 7) {
            self->setAnim(0);
        } else if (code == 14) {
            heroInputLock() &= static_cast<jint>(0x80000000u);
            self->setAnim(0);
            if (cActor* c = cg().bossCompanion) {
                if (isLive(c)) removeActor(c, true);
                cg().bossCompanion = nullptr;
            }
        }
        return;
    }
    // Until arrival the boss faces along vx; zero vx keeps the last facing.
    if (vx(self) > 0) cActor::setFacing(self, 1);
    else if (vx(self) < 0) cActor::setFacing(self, 0);
    if (code == 14) self->setAnim(vy(self) < 1 ? 14 : 15);
}

void fall92(cActor* self) {
    // Part 2 below 1 means the last hit point is gone; the lock is then reasserted every tick of
    // the fall.
    const bool spent = part(self, 2) < 1;
    if (spent) heroInputLock() |= 0x7FFFFFFF;
    if (self->posY < arenaFloorY()) return;
    const jint before = timer(self);
    timer(self) = java::isub(timer(self), 1);
    // The timer is 48 from the hit, so this runs on the first tick at the floor, halting the boss
    // and snapping it onto the floor line.
    if (before == 48) {
        cActor::stopMotion(self);
        cActor::moveTo(self, java::ishl(self->posX, 8), java::ishl(arenaFloorY(), 8));
        if (spent && getVariable(3) >= 1) {
            freezeForScript(self);
            self->aiState = 30;  // as the freeze leaves it: the defeat runs once
            startDefeatScript(param(self, 6));
        }
        return;
    }
    // The timer reaches -1 on the 49th tick at the floor.
    if (timer(self) >= 0 || self->aiState != 21) return;
    // On to the next code 8 (at least one entry, never past the table), then one back.
    jint i = bossEventCount();
    do {
        i += 1;
    } while (i < magicianLength() && magicianCode(i) != 8);
    // With the count at 5 and the next code 8 at index 9, the pattern resumes at 8; with no later
    // code 8 the count lands on the table's last entry.
    bossEventCount() = i - 1;
    self->aiState = 6;
    self->setAnim(0);
}

void walkHeroToCentre(cActor* self) {
    cActor* h = hero();
    // The companion is spawned once, when the hero stands; nothing moves before that.
    if (!h) return;
    if (!cg().bossCompanion) {
        if (ca().heroState != 0) return;  // waits for the hero to stand
        spawnCompanionAtHero(h);
    }
    const jint cx = cg().cameraX;
    // The hero moves 2560 units per tick toward cameraX until within 6 px of it, then the code
    // moves on.
    if (h->posX < cx - 6) {
        cActor::moveBy(h, 2560, 0);
    } else if (h->posX > cx + 6) {
        cActor::moveBy(h, -2560, 0);
    } else {
        self->aiState = 6;
        bossEventCount() += 1;
        self->setAnim(0);
    }
    if (cActor* c = cg().bossCompanion) {
        // The companion gets a motion state on first use, then follows the hero's x each tick,
        // keeping its own y.
        if (!c->motion) c->allocMotionState();
        cActor::moveTo(c, java::ishl(h->posX, 8), java::ishl(c->posY, 8));
    }
}

}  // namespace

void dropToGroundType92(cActor* self) {
    // Runs once from AI state 0: clears the guard and both slots, registers the boss as bossActor
    // and targetActor, then waits in AI state 2 for the catch.
    cActor::setFacing(self, 0);
    cActor::stopMotion(self);
    timer(self) = 0;
    bossGuarded() = 0;
    cg().bossSlotL = nullptr;
    cg().bossSlotR = nullptr;
    arenaFloorY() = world::scanTileColumn(self, self->posX, self->posY, 8) - 5;
    self->setAttackBox(param(self, 3), param(self, 4), param(self, 1), param(self, 2));
    cg().currentScriptId = world::findScriptById(param(self, 5));
    cg().bossActor = self;
    targetActor() = self;
    self->aiState = 2;
}

void type92Contact(cActor* self) {
    cActor* h = hero();
    if (!h) return;
    const jint code = currentCode();
    // During the rush codes the body hurts the hero and makes it drop what it carries; the return
    // skips the hit checks, so the boss cannot be hurt then.
    if (bodyMeetsHero(self) && (code == 2 || code == 17)) {
        if (!isHeroInvulnerable()) {
            contactDamageFrom(self, 1);
            hero::heroDropCarried(h);
        }
        return;
    }
    if (heroAttackMeets(self) && partnerMode() > 1) {
        partnerMode() = 1;
        partnerActor() = self;
    }
    // Open to hits during its code-9 move, which code 18 plays in the second
    // half of its pattern (that half, reached after six hits, has no code 9:
    // guarded there, the fight could never be won).
    if ((code != 9 && code != 18) || self->aiState == 21) {
        // While guarded, contactFlags is cleared each tick, and its bit 0x200000 only pushes the
        // hero back.
        bossGuarded() = 1;
        if (contactFlags(self) & 0x200000) knockbackWeak(h, getDirectionToHero(self));
        contactFlags(self) = 0;
        return;
    }
    bossGuarded() = 0;
    // Part 2 drops by the n hits taken this tick, counterLimit by 1 however many landed.
    const jint n = applyPendingHits(self, true);
    if (n <= 0) return;
    cActor::setFacing(self, self->posX < h->posX ? 1 : 0);
    self->decrementPartsCounter(n);
    counterLimit(self) = java::isub(counterLimit(self), 1);
    // After the catch sets counterLimit to -1, the first hit gives -2 and a fall: 1280 down, 512
    // acceleration, timer 48 for fall92.
    if (counterLimit(self) < 1) {
        self->setAnimThen(45, 46, false);
        self->aiState = 21;
        setVx(self, 0);
        setAx(self, 0);
        setVy(self, 1280);
        setAy(self, 512);
        wideLimits(self);
        timer(self) = 48;
    } else {
        self->setAnim(43);
    }
    playSound(part(self, 2) > 0 ? 18 : 16);
    self->releaseChild();
    counter(self) = -1;
}

void bossRush(cActor* self) {
    const jint code = currentCode();
    // Step 0 winds up, step 1 waits for the animation and starts the run, step 2 waits until part
    // 0's x is reached.
    switch (stepB(self)) {
    case 0:
        self->setAnim(66);
        cActor::spawnChild(self, getSpriteById(11, 18), 4, 0, self->posX, self->posY, 11, 0x2000);
        stepB(self) = 1;
        break;
    case 1:
        if (!self->isAnimDone()) break;
        self->setAnim(0);
        setPartsMotionBoss(self, bossGoesRightB() ? 4608 : -4608, 0, 0, 0,
                           bossGoesRightB() ? world::cameraLimit(2) - 16 : world::cameraLimit(0) + 16, self->posY);
        stepB(self) = 2;
        break;
    case 2:
        if (!cActor::approachLimit(self, part(self, 0), 2, 4, true)) break;
        self->setAnim(67);
        stepB(self) = 0;
        // Code 17 also shakes the screen, renews both slot actors and sets counter 64 rather than
        // 48.
        if (code == 17) {
            cg().shakeTimer = 32;
            const jint L = world::cameraLimit(0), T = world::cameraLimit(1);
            cg().bossSlotL = renewSlot(cg().bossSlotL, L + 243, T + 112);
            cg().bossSlotR = renewSlot(cg().bossSlotR, L + 566, T + 112);
            cActor::spawnChild(self, getSpriteById(7, 18), 8, 0, self->posX, self->posY, 11, 0x2000);
            counter(self) = 64;
        } else {
            counter(self) = 48;
        }
        bossEventCount() += 1;
        self->aiState = 6;
        break;
    default: break;
    }
}

void spawnPair(cActor* self, jint x1, jint x2) {
    (void)self;
    const jint L = world::cameraLimit(0), T = world::cameraLimit(1);
    // Two 12-entry records on the ceiling line T, x offset from L; only the first goes into
    // bossSpawnA, so the drop waits on it alone.
    for (jint k = 0; k < 2; ++k) {
        ShortArray* r = newShortArray(12);
        jshort* d = r->data();
        d[0] = 252;
        d[1] = java::i2s(nextUniqueId());
        d[2] = java::i2s(L + (k == 0 ? x1 : x2));
        d[3] = java::i2s(T);
        d[5] = 12;
        d[6] = 160;
        cActor* a = spawnActor(r, 12, 0);
        if (k == 0) cg().bossSpawnA = a;
        if (!a) continue;
        a->flags |= 0x80000;
        addActiveActor(a);
    }
}

void bossDropPair(cActor* self) {
    // A pair that was never made counts as landed.
    const bool landed = stateOrDone(cg().bossSpawnA) == 1;
    // Four pairs fall, at 86/466, 326/713, 86/466 and 326/713, each once the previous pair's first
    // actor has landed; landed is read before the switch, so it refers to a pair from an earlier
    // tick.
    switch (stepB(self)) {
    case 0:
        spawnPair(self, 86, 466);
        playSound(22);
        stepB(self) = 1;
        break;
    case 1:
    case 3:
        if (!landed) break;
        spawnPair(self, 326, 713);
        playSound(22);
        stepB(self) = java::iadd(stepB(self), 1);
        break;
    case 2:
        if (!landed) break;
        spawnPair(self, 86, 466);
        playSound(22);
        stepB(self) = 3;
        break;
    case 4:
        if (!landed) break;
        self->aiState = 6;
        bossEventCount() += 1;
        self->releaseChild();
        self->setAnim(0);
        break;
    default: break;
    }
}

void updateType92(cActor* self) {
    // Contact runs first, so this tick's hits already shape the code and state read below.
    type92Contact(self);
    const jint code = currentCode();
    switch (self->aiState) {
    case 0: dropToGroundType92(self); break;
    case 2:
        // A caught hero starts the pattern (the framework sets the event
        // count to 1); the hit count is marked -1 as the catch marks it, so
        // the code-9 waits time out.
        if (tryCatchHero(self)) counterLimit(self) = -1;
        break;
    case 3: arrive92(self, code); break;
    case 6: chooseMove92(self, code); break;
    case 21: fall92(self); break;
    case 24:
        // Codes 2 and 17 rush, 10 drops pairs, and 13 walks the hero only once its animation ends.
        if (code == 2 || code == 17) bossRush(self);
        else if (code == 10) bossDropPair(self);
        else if (code == 13 && self->isAnimDone()) walkHeroToCentre(self);
        break;
    // Once the defeat starts, the lock is masked to its sign bit every tick.
    case 30: heroInputLock() &= static_cast<jint>(0x80000000u); break;
    default: break;
    }
}

}  // namespace game::behaviour
