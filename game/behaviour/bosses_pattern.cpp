// The pattern boss (type 102): a move machine driven by the 68 codes of
// the boss pattern at bossStep, its pattern steps (jumps, crossings,
// waits), the moves of codes 3, 16 and 19, the summons and the throw, and
// the hits it takes only in the codes that open it.
//
// Invariants: the pattern is never read outside its table (past the end is
// "no code": the boss stands and waits); every move ends the same way
// (animation 11, AI state 6, bossStep + 1); a summon or throw whose spawn
// yields nothing leaves the watched static empty and the wait for it ends
// at once; code 19/21 speeds are computed in double, in the written order,
// and truncated.
#include "game/behaviour/bosses.h"
#include "game/behaviour/bosses_local.h"

#include "game/flow/sound.h"

namespace game::behaviour {

using namespace bossutil;

namespace {

// Every routine reads the code afresh each frame, so a change to bossStep made by one routine is
// seen by the next frame's dispatch.
jint currentCode() { return mordleCode(bossStep()); }

// Moves end here: idle animation 11 and AI state 6, where chooseMove102 reads the next entry on
// the following frame. The step counter is not reset; chooseMove102 zeroes it for the states that
// need step 0.
void endMove(cActor* self) {
    self->setAnim(11);
    self->aiState = 6;
    bossStep() = java::iadd(bossStep(), 1);
}

// (target - x) x 0.1 x 256 in double, truncated toward zero.
jint crossingSpeed(jint target, jint x) {
    // Example: target 540, x 240 gives 300, then 300 × 0.1 × 256 = 7680 after truncation; a target
    // 200 px to the left gives -5120.
    return java::d2i(static_cast<double>(java::isub(target, x)) * 0.1 * 256.0);
}

// Part 2 is the count that defeat tests against 1, so the difference rises as hits land; code 50
// compares it with 3 and 5.
jint hitsTaken(cActor* self) { return java::isub(getSubtypeClass(self->subtype), part(self, 2)); }

// A missing, non-live or AI-state-30 actor counts as gone, so code 7 summons a new one.
bool minionPresent(cActor* a) { return a && isLive(a) && a->aiState != 30; }

}  // namespace

// Targets are stored in parts 0 and 1 in 1/256 px (tx << 8). The crossings give part 0 to
// approachLimit; the jumps pass -1, -1 and never read them. The ±100000 limits leave the given
// speeds unclamped in practice.
void setPartsMotionBoss(cActor* self, jint vx, jint vy, jint ax, jint ay, jint tx, jint ty) {
    if (!self->motion) self->allocMotionState();
    setVx(self, vx);
    setVy(self, vy);
    setAx(self, ax);
    setAy(self, ay);
    limitsX(self, -100000, 100000);
    limitsY(self, -100000, 100000);
    setPart(self, 0, java::ishl(tx, 8));
    setPart(self, 1, java::ishl(ty, 8));
}

// bossCounter starts from pattern entry 2. Codes 14 and 42 count it up to bossMaskCount, and code
// 15 compares it with mask entry 2.
void dropToGroundType102(cActor* self) {
    cActor::setFacing(self, 0);
    cActor::stopMotion(self);
    timer(self) = 0;
    bossCounter() = mordleCode(2);
    bossFloorY() = world::scanTileColumn(self, self->posX, self->posY, 8);
    // State 2 tests this box against the hero to start the fight.
    self->setAttackBox(param(self, 3), param(self, 4), param(self, 1), param(self, 2));
    cg().currentScriptId = world::findScriptById(param(self, 5));
    targetActor() = self;
}

// The pattern starts at entry 1, and flag bit 2 is set on both the boss and the hero.
void startBossFight(cActor* self) {
    cg().bossMinionB = nullptr;
    bossStep() = 1;
    self->flags |= 2;
    if (cActor* h = hero()) h->flags |= 2;
    cActor* arena = findActiveType8Actor();
    cg().arenaActor = arena;
    if (arena && arena->box) {
        // Example: arena y 300, box[1] 20, box[3] 60 gives ground 260. The boss is put there at
        // its own x, and code 2 jumps land back on this line.
        bossGroundY() = arena->posY + ShortArray::at(arena->box, 1) - ShortArray::at(arena->box, 3);
        if (!self->motion) self->allocMotionState();
        cActor::moveTo(self, java::ishl(self->posX, 8), java::ishl(bossGroundY(), 8));
    }
}

// Runs every frame before the state dispatch. Only codes 3, 10, 17 and 23, and code 14 while in AI
// state 4, count hits. The shield flag is also lowered for 6, 9 and 11, but hits there are still
// refused.
void bossTakeHit(cActor* self, jint code) {
    cActor* h = hero();
    // The partner hand-over happens whether or not the hit counts.
    if (heroAttackMeets(self) && partnerMode() > 1) {
        partnerMode() = 1;
        partnerActor() = self;
    }
    const jint s = self->aiState;
    bool canHurt = code == 3 || code == 10 || code == 17 || code == 23 || (code == 14 && s == 4);
    ca().bossShielded = !(canHurt || code == 6 || code == 9 || code == 11);
    // A defeated boss takes no further hits: its defeat runs once.
    if (part(self, 2) < 1) canHurt = false;
    if (!canHurt) {
        // On a refused frame, contact bit 0x200000 is consumed and the hero gets a weak knockback
        // using getDirectionToHero. Every hit flag is cleared either way.
        if (contactFlags(self) & 0x200000) {
            contactFlags(self) &= ~0x200000;
            if (h) knockbackWeak(h, getDirectionToHero(self));
        }
        clearHitFlags(self);
        return;
    }
    // The boss turns to the hero only when at least one hit landed.
    jint n = applyPendingHits(self, true);
    if (n <= 0) return;
    if (h) cActor::setFacing(self, self->posX < h->posX ? 1 : 0);
    // When decrementPartsCounter reports true, state 21 later chooses between defeat (part 2 below
    // 1) and the return to idle.
    if (self->decrementPartsCounter(n)) {
        self->setAnimThen(29, 50, false);
        playSound(16);
        self->aiState = 21;
        return;
    }
    playSound(18);
    // A hit in code 14 goes to state 42. bossFinishCode42 runs there after animation 29 → 50 ends.
    if (code == 14) {
        self->setAnimThen(29, 50, false);
        self->aiState = 42;
        step(self) = 0;
    } else if (bossStep() < 37) {
        self->setAnim(27);
        // On to the next code 4 (at least one entry), never past the table.
        do {
            bossStep() = java::iadd(bossStep(), 1);
        } while (bossStep() < mordleLength() && mordleCode(bossStep()) != 4);
        self->aiState = 21;
    } else {
        // From entry 37 on, a hit only plays the reaction; the pattern position and the AI state
        // stay as they were.
        self->setAnimThen(27, 11, false);
    }
}

// --- pattern steps -----------------------------------------------------------

void bossJump(cActor* self, jint vxv, jint vyv, jint c, jint gravity) {
    // The jump runs in five steps: crouch (33), launch, rise until vy turns non-negative, fall,
    // land. Code 2 and code 4 differ only in the layer swap and in how they land.
    const jint code = currentCode();
    cActor* arena = cg().arenaActor;
    switch (step(self)) {
    case 0:
        self->setAnim(33);
        step(self) = 1;
        break;
    case 1:
        if (!self->isAnimDone()) break;
        setPartsMotionBoss(self, vxv, vyv, c, gravity, -1, -1);
        // Facing follows the sign of the horizontal speed: 1 for positive, 0 for zero or negative.
        cActor::setFacing(self, vxv >= 1 ? 1 : 0);
        self->setAnim(34);
        step(self) = 2;
        break;
    case 2:
        // At the apex, code 4 sets arena layer 10 and boss layer 9, and code 2 the reverse.
        if (vy(self) < 0) break;
        self->setAnim(35);
        step(self) = 3;
        if (code == 4) {
            if (arena) arena->layer = 10;
            self->layer = 9;
        } else if (code == 2) {
            if (arena) arena->layer = 9;
            self->layer = 10;
        }
        break;
    case 3: {
        bool land = false;
        if (code == 2) {
            const bool reached = self->posY >= bossFloorY();
            // At the floor line the boss is held 5 px above it, landing
            // only where it meets the platform.
            if (reached && bossFloorY() != 0)
                cActor::moveTo(self, java::ishl(self->posX, 8), java::ishl(java::isub(bossFloorY(), 5), 8));
            // Only the meeting of the boxes ends a code 2 fall. Before that the boss keeps falling
            // or is held at the floor line.
            if (reached && arena && boxesMeet(self->box, arena->box)) {
                cActor::moveTo(self, java::ishl(self->posX, 8), java::ishl(bossGroundY(), 8));
                land = true;
            }
        } else if (code == 4) {
            // Code 4 lands on the first falling frame, wherever the boss is, since its motion
            // stops here.
            land = true;
        }
        if (land) {
            cActor::stopMotion(self);
            cActor* h = hero();
            // Facing is 0 when the boss is right of the hero, otherwise 1, including when there is
            // no hero.
            cActor::setFacing(self, h && self->posX > h->posX ? 0 : 1);
            self->setAnim(36);
            step(self) = 4;
        }
        break;
    }
    case 4:
        if (self->isAnimDone()) endMove(self);
        break;
    default: break;
    }
}

// Code 12 plays 20 then 21 and clears bossCounter and bossIntroTicks, so a later code 13 waits its
// full 106 frames from here.
void bossMoveCode12(cActor* self) {
    switch (step(self)) {
    case 0:
        self->setAnim(20);
        step(self) = 1;
        break;
    case 1:
        if (!self->isAnimDone()) break;
        self->setAnim(21);
        step(self) = 2;
        break;
    case 2:
        if (!self->isAnimDone()) break;
        bossCounter() = 0;
        cg().bossIntroTicks = 0;
        endMove(self);
        break;
    default: break;
    }
}

void bossMoveCode10(cActor* self) {
    if (step(self) == 0) {
        self->setAnim(45);
        // Code 23 waits 20 and code 10 waits 32. The count ends below zero, so step 1 lasts 21 or
        // 33 frames, all of them open to hits.
        counter(self) = currentCode() == 23 ? 20 : 32;
        step(self) = 1;
    } else if (step(self) == 1) {
        counter(self) = java::isub(counter(self), 1);
        if (counter(self) < 0) endMove(self);
    }
}

void bossMoveCode21(cActor* self) {
    switch (step(self)) {
    case 0:
        self->setAnim(16);
        step(self) = 1;
        break;
    case 1: {
        if (!self->isAnimDone()) break;
        // The target is 140 px inside camera limit 2 when bossSide is set, otherwise 140 px inside
        // limit 0.
        jint target = bossSide() ? world::cameraLimit(2) - 140 : world::cameraLimit(0) + 140;
        setPartsMotionBoss(self, crossingSpeed(target, self->posX), 0, 0, 0, target, self->posY);
        self->setAnim(17);
        step(self) = 2;
        break;
    }
    case 2:
        // On arrival at part 0, bossSide flips so the next code 21 crosses back the other way.
        if (cActor::approachLimit(self, part(self, 0), 2, 4, true)) {
            bossSide() = !bossSide();
            cActor::stopMotion(self);
            self->setAnim(18);
            step(self) = 3;
        }
        break;
    case 3:
        if (!self->isAnimDone()) break;
        step(self) = 0;
        endMove(self);
        break;
    default: break;
    }
}

// State 42 calls this only once its animation is done. Example: counter 3 and mask count 5 take
// two counting frames, and animation 51 starts on the third.
void bossFinishCode42(cActor* self) {
    if (step(self) == 0) {
        if (bossCounter() < bossMaskCount()) {
            bossCounter() = java::iadd(bossCounter(), 1);
            return;
        }
        self->setAnim(51);
        step(self) = 1;
    } else if (step(self) == 1) {
        if (!self->isAnimDone()) return;
        endMove(self);
        step(self) = 0;
    }
}

// Entered when the state 4 timer has run out. That timer stays at or below zero, so this runs
// every frame until the skip.
void bossWaitCode14(cActor* self) {
    if (step(self) == 0) {
        if (bossCounter() < bossMaskCount()) {
            bossCounter() = java::iadd(bossCounter(), 1);
            return;
        }
        step(self) = 1;
    } else if (step(self) == 1) {
        self->setAnim(11);
        self->aiState = 6;
        // Skip to the next code 16; the walk stops at the table's end.
        do {
            bossStep() = java::iadd(bossStep(), 1);
        } while (bossStep() < mordleLength() && mordleCode(bossStep()) != 16);
        step(self) = 0;
    }
}

void bossMoveCode3(cActor* self) {
    switch (step(self)) {
    case 0:
        // Animation 13 chains into 14, and the spawn waits for that chain to end.
        self->setAnimThen(13, 14, false);
        step(self) = 1;
        break;
    case 1:
        if (!self->isAnimDone()) break;
        // Template 258 appears 35 px ahead in the facing direction and 24 px up; the result is not
        // kept.
        spawnActorAt(258, self->facing == 1 ? self->posX + 35 : self->posX - 35, self->posY - 24, 40, 0x4000A0,
                     self->facing == 1);
        step(self) = 2;
        break;
    case 2:
        // Steps 2 and 3 run on consecutive frames without waiting on the animation, so animation
        // 15 is set for one frame before idle.
        self->setAnim(15);
        step(self) = 3;
        break;
    case 3:
        self->setAnim(11);
        self->aiState = 6;
        bossStep() = java::iadd(bossStep(), 1);
        break;
    default: break;
    }
}

void bossMoveCode16(cActor* self) {
    switch (step(self)) {
    case 0:
        self->setAnim(20);
        step(self) = 1;
        break;
    case 1:
        if (!self->isAnimDone()) break;
        self->setAnim(22);
        step(self) = 2;
        break;
    case 2: {
        if (!self->isAnimDone()) break;
        IntArray* offsets = mordle().valueTriple;
        // One of up to three stored x offsets is chosen; a missing table or index gives offset 0,
        // so the spawn lands at camera limit 0.
        jint k = random(3);
        jint dx = offsets && k >= 0 && k < offsets->length() ? offsets->data()[k] : 0;
        spawnActorAt(262, world::cameraLimit(0) + dx, bossFloorY(), 46, 0x4000A0, self->facing == 1);
        cg().bossIntroTicks = 0;
        endMove(self);
        break;
    }
    default: break;
    }
}

void bossMoveToSide(cActor* self) {
    cActor* h = hero();
    switch (step(self)) {
    case 0:
        self->setAnim(16);
        step(self) = 1;
        break;
    case 1: {
        if (!self->isAnimDone()) break;
        // Unlike code 21, the target is always 140 px inside camera limit 0, but bossSide is still
        // flipped.
        jint target = world::cameraLimit(0) + 140;
        setPartsMotionBoss(self, crossingSpeed(target, self->posX), 0, 0, 0, target, self->posY);
        bossSide() = !bossSide();
        self->setAnim(17);
        step(self) = 2;
        break;
    }
    case 2:
        // Only while the boss moves, its box against the hero's attack box knocks the unguarded
        // hero back and makes it drop what it carries.
        if (h && boxesMeet(self->box, h->attackBox) && !isHeroInvulnerable()) {
            knockbackHero(h, self, 1, 0);
            hero::heroDropCarried(h);
        }
        // Arrival and the end of animation 17 are both needed. Until then the boss stays stopped
        // at the target and retests each frame.
        if (cActor::approachLimit(self, part(self, 0), 2, 4, true)) {
            cActor::stopMotion(self);
            if (self->isAnimDone()) {
                step(self) = 0;
                self->aiState = 6;
                self->setAnim(18);
                bossStep() = java::iadd(bossStep(), 1);
            }
        }
        break;
    case 3:
        if (!self->isAnimDone()) break;
        cg().bossIntroTicks = 0;
        endMove(self);
        break;
    default: break;
    }
}

// --- summons and the throw -------------------------------------------------------

void bossSummon(cActor* self, jint templ, jint a, jint b, jint c, jint d) {
    // Code 6 and 9 minions spawn 38 px inside the camera limit on the hero's side of cameraX, at
    // floor height (code 6 is 10 px higher). Type 7 holds them for 10 frames before flags
    // 0x15000B0 and type 6 release them. Code 7 fills bossMinionB instead, which chooseMove102
    // checks.
    const jint code = currentCode();
    switch (step(self)) {
    case 0:
        self->setAnim(19);
        step(self) = 1;
        break;
    case 1:
        if (!self->isAnimDone()) break;
        self->setAnim(11);
        if (code == 6 || code == 9) {
            cActor* h = hero();
            // A hero right of cameraX selects side 1: camera limit 0 plus 38, facing 1, param 0
            // set to 22.
            jint side = h && h->posX > cg().cameraX ? 1 : 0;
            jint x = side == 1 ? world::cameraLimit(0) + 38 : world::cameraLimit(2) - 38;
            jint y = bossFloorY() - (code == 6 ? 10 : 0);
            cActor* m = spawnActorAt(templ, x, y, 0, 0, side == 1);
            cg().bossMinion = m;
            if (m) {
                m->type = 7;
                cActor::spawnChild(m, getSpriteById(8, 18), 61, 0, m->posX, m->posY, 11, 0x2000);
                timer(m) = 10;
                m->setParams1to4(a, b, c, d);
                m->setParam(0, side == 1 ? 22 : 23);
                cActor::stopMotion(m);
            }
        } else if (code == 7) {
            cg().bossMinionB = spawnActorAt(templ, world::cameraLimit(0) + 270, self->posY, 0, 0x5000B0, false);
        }
        step(self) = 2;
        break;
    case 2:
        if (code != 6 && code != 9) {
            self->aiState = 6;
            bossStep() = java::iadd(bossStep(), 1);
            break;
        }
        if (cActor* m = cg().bossMinion) {
            // The minion's timer of 10 runs 10, 9 … until it reaches 0, so the release comes on
            // the tenth frame of step 2.
            timer(m) = java::isub(timer(m), 1);
            if (timer(m) > 0) break;
            m->flags = 0x15000B0;
            m->type = 6;
        }
        self->aiState = 6;
        bossStep() = java::iadd(bossStep(), 1);
        break;
    default: break;
    }
}

// Code 11 (state 5). The projectile of template 261 spawns 13 px behind the facing side and 43 px
// up. Its two parts hold the hero's x (0 without a hero) and the floor y in 1/256 px.
void bossThrow(cActor* self) {
    switch (step(self)) {
    case 0:
        self->setAnim(42);
        step(self) = 1;
        break;
    case 1: {
        if (!self->isAnimDone()) break;
        playSound(22);
        cActor* h = hero();
        cActor* p = spawnActorAt(261, self->facing == 1 ? self->posX - 13 : self->posX + 13, self->posY - 43, 44,
                                 0x4000A0, false);
        if (p) {
            IntArray* t = newIntArray(2);  // may move element data: write through fresh pointers
            t->data()[0] = java::ishl(h ? h->posX : 0, 8);
            t->data()[1] = java::ishl(bossFloorY(), 8);
            p->parts = t;
        }
        self->setAnim(43);
        step(self) = 2;
        break;
    }
    case 2:
        if (!self->isAnimDone()) break;
        self->setAnim(11);
        step(self) = 3;
        break;
    case 3:
        // The throw ends only when stateOrDone of cg().bossMinion gives 1, not on a state of the
        // projectile.
        if (stateOrDone(cg().bossMinion) == 1) {
            self->aiState = 6;
            bossStep() = java::iadd(bossStep(), 1);
        }
        break;
    default: break;
    }
}

// --- the boss routine ----------------------------------------------------------------

namespace {

void chooseMove102(cActor* self, jint code) {
    cActor* h = hero();
    // The boss turns to the hero before every code: facing 1 when at or left of the hero's x.
    if (h) cActor::setFacing(self, self->posX <= h->posX ? 1 : 0);
    switch (code) {
    case 1:
    case 8:
    case 18:
    case 20: {
        cActor* arena = cg().arenaActor;
        jint ax = arena ? arena->posX : cg().cameraX;
        jint tx;
        // A hero left of cameraX sends the boss 130 px right of the arena x (or of cameraX without
        // an arena) and clears bossSide. Otherwise it goes 130 px left and bossSide is set, which
        // the code 2 jump speed and code 21 read.
        if (h && h->posX < cg().cameraX) {
            tx = ax + 130;
            bossSide() = false;
        } else {
            tx = ax - 130;
            bossSide() = true;
        }
        // The walk runs at speed 2560 toward part 0, and state 3 hands arrival to
        // arriveAndFaceHero.
        setPartsMotionBoss(self, 2560, 0, 0, 0, tx, self->posY);
        self->setAnim(12);
        self->aiState = 3;
        approachSteerX(self);
        break;
    }
    case 5:
        setPartsMotionBoss(self, 2560, 0, 0, 0, world::cameraLimit(0) + 400, self->posY);
        self->setAnim(12);
        self->aiState = 3;
        approachSteerX(self);
        break;
    case 2:
    case 4: self->aiState = 19; step(self) = 0; break;
    case 3:
    case 12:
    case 16:
    case 19:
    case 21: self->aiState = 24; step(self) = 0; break;
    case 10:
    case 23: self->aiState = 36; step(self) = 0; break;
    case 6:
    case 9: self->aiState = 10; step(self) = 0; break;
    case 7:
        // While the earlier code 7 minion is present, the summon is skipped and the pattern moves
        // on.
        if (!minionPresent(cg().bossMinionB)) {
            self->aiState = 10;
            step(self) = 0;
        } else {
            bossStep() = java::iadd(bossStep(), 1);
        }
        break;
    case 11: self->aiState = 5; step(self) = 0; break;
    case 13:
        // The code holds until bossIntroTicks reaches 106; the frame counter in updateType102
        // raises it.
        if (cg().bossIntroTicks >= 106) bossStep() = java::iadd(bossStep(), 1);
        break;
    case 14:
        // Codes 14 and 17 both wait 20 frames in state 4. Only 14 resets the step, and only 14
        // goes on to bossWaitCode14 instead of advancing.
        timer(self) = 20;
        self->aiState = 4;
        step(self) = 0;
        break;
    case 17:
        timer(self) = 20;
        self->aiState = 4;
        break;
    case 15: {
        IntArray* masks = mordle().maskTable;
        jint v = masks && masks->length() > 2 ? masks->data()[2] : 0;
        // Example: mask entry 2 = 4 and bossCounter 2 jump to entry 39; a missing table gives 0,
        // so the pattern always advances.
        if (bossCounter() < v) bossStep() = 39;
        else bossStep() = java::iadd(bossStep(), 1);
        break;
    }
    case 22: bossStep() = 59; break;
    case 50: {
        // Loop points: with fewer than 3 hits taken, entry 36 returns to entry 1. Fewer than 5
        // send entry 52 back to 37 and entry 62 back to 53. Any other entry holding 50 just
        // advances.
        jint taken = hitsTaken(self);
        jint i = bossStep();
        if (taken < 3 && i == 36) bossStep() = 1;
        else if (taken < 5 && i == 52) bossStep() = 37;
        else if (taken < 5 && i == 62) bossStep() = 53;
        else bossStep() = java::iadd(bossStep(), 1);
        break;
    }
    case 24:
        if (self->isAnimDone()) bossStep() = java::iadd(bossStep(), 1);
        break;
    // State 21 waits for the current animation, then defeats or idles.
    case 25: self->aiState = 21; break;
    default: break;  // no code (past the table) or unknown: stand
    }
}

}  // namespace

void updateType102(cActor* self) {
    // The code is read once, before a hit can move bossStep. The states a hit switches to (21 and
    // 42) do not read it.
    const jint code = currentCode();
    bossTakeHit(self, code);
    // cGame.bossIntroTicks is a frame counter that pattern code 13 waits on
    // (106 frames) and the moves reset; no routine of the game is given the
    // counting, so the boss counts it here, once a frame before its moves,
    // and holds it at the int maximum instead of wrapping.
    if (cg().bossIntroTicks < 0x7FFFFFFF) cg().bossIntroTicks += 1;
    switch (self->aiState) {
    case 0:
        // The set-up runs once; state 2 then waits for the hero's box to meet the boss's attack
        // box.
        dropToGroundType102(self);
        self->aiState = 2;
        break;
    case 2:
        if (hero() && boxesMeet(self->attackBox, hero()->box)) {
            startBossFight(self);
            self->aiState = 6;
        }
        break;
    case 3: arriveAndFaceHero(self); break;
    case 4:
        timer(self) = java::isub(timer(self), 1);
        // State 4 runs out the 20-frame timer set by codes 14 and 17.
        if (timer(self) > 0) break;
        if (code == 14) {
            bossWaitCode14(self);
        } else {
            self->aiState = 6;
            bossStep() = java::iadd(bossStep(), 1);
        }
        break;
    case 5: bossThrow(self); break;
    case 6: chooseMove102(self, code); break;
    case 10:
        // Each summon code has its own template and four minion params; the other codes do nothing
        // in state 10.
        if (code == 6) bossSummon(self, 218, 160, 320, -140, -160);
        else if (code == 7) bossSummon(self, 256, 0, 0, 0, 0);
        else if (code == 9) bossSummon(self, 202, 109, 71, -70, -70);
        break;
    case 19:
        // Code 2 hops sideways away from the bossSide end with a smaller lift (-7680). Code 4
        // jumps toward cameraX's side with -14400. Both use gravity 1280.
        if (code == 2) bossJump(self, bossSide() ? -960 : 960, -7680, 0, 1280);
        else if (code == 4) bossJump(self, self->posX < cg().cameraX ? 960 : -960, -14400, 0, 1280);
        break;
    case 21:
        if (!self->isAnimDone()) break;
        // Defeat stops music channel 0 and clears the current music, then freezes the actor and
        // starts the script named by param 6.
        if (part(self, 2) < 1) {
            KTLibPlayer::request(0, 4, -1, -1, -1, -1);
            cg().currentMusic = -1;
            freezeForScript(self);
            self->aiState = 30;  // as the freeze leaves it: the defeat runs once
            startDefeatScript(param(self, 6));
        } else {
            self->setAnim(11);
            self->aiState = 6;
        }
        break;
    case 24:
        switch (code) {
        case 12: bossMoveCode12(self); break;
        case 3: bossMoveCode3(self); break;
        case 16: bossMoveCode16(self); break;
        case 19: bossMoveToSide(self); break;
        case 21: bossMoveCode21(self); break;
        default: break;
        }
        break;
    case 29:
        // State 29 hands over to the state nextState gives once the animation ends.
        if (self->isAnimDone()) self->aiState = nextState(self);
        break;
    // State 30, which the defeat sets, removes the boss on its next update.
    case 30: removeActor(self, true); break;
    case 36: bossMoveCode10(self); break;
    case 42:
        if (self->isAnimDone()) bossFinishCode42(self);
        break;
    default: break;
    }
}

}  // namespace game::behaviour
