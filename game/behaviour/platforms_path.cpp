// The checkpoint marker (type 12) and the path platforms (type 8): travel
// along the level's link rows with waits, drop or sink after a countdown,
// rise back to their set-up height, or hang from a pivot actor's arm.
// Type-8 AI state: low 24 bits the state, bit 31 a running drop or sink
// countdown in counter; the high byte survives every state change here.
#include "game/actor/levels.h"
#include "game/behaviour/approach.h"
#include "game/behaviour/fields.h"
#include "game/behaviour/linkpath.h"
#include "game/behaviour/platforms.h"
#include "game/behaviour/platforms_util.h"
#include "game/flow/gmath.h"
#include "game/flow/sound.h"
#include "game/flow/variables.h"
#include "game/world/checkpoint.h"
#include "game/world/map.h"
#include "game/actor/actor.h"
#include "game/data/statics.h"

namespace game::behaviour {

namespace {

// Type-8 states keep their number in the low 24 bits so that bit 31 (the countdown) and the rest
// of the high byte ride along unchanged.
constexpr jint kStateMask = 0xFFFFFF;
constexpr jint kCountdownBit = static_cast<jint>(0x80000000u);
// Logic steps a pivot must go without a rider (its timer) before it starts swinging back toward
// straight down.
constexpr jint kSwingBackAfter = 600;

jint low(cActor* a) { return a->aiState & kStateMask; }
// Only the low 24 bits are replaced and s is masked to fit. For example, 0x80000003 with s = 4
// becomes 0x80000004, so a running countdown survives the change.
void setLow(cActor* a, jint s) { a->aiState = (a->aiState & ~kStateMask) | (s & kStateMask); }

bool linkRowValid(jint i) { return isLinkIndexValid(i); }

// Pivot hang: placed on the arm of pivot actor P; a rider turns P toward
// its side, and a P left alone swings back toward the link line. P's angle
// is in degrees, as P is drawn: the platform stays at the end of the arm
// the screen shows.
void hangFromPivot(cActor* a, cActor* p) {
    cActor* hero = plat::heroActor();
    const jint arm = plat::param(p, 3);
    // The arm turns about the pivot's mid-height, found as half its height above posY. The >> 8
    // removes the 256 scale of the sine and cosine, so an arm of 100 at angle 90 ends 100 px below
    // that centre.
    const jint cx = p->posX, cy = p->posY - (cActor::getHeight(p) >> 1);
    const jint ang = java::imul(p->angle, 256);  // in 1/256 degree
    jint px = java::iadd(cx, java::imul(arm, cos256(ang)) >> 8);
    jint py = java::iadd(cy, java::imul(arm, sin256(ang)) >> 8);
    // Between the two link points the platform keeps to their line.
    const jint row = a->linkIndex;
    if (linkRowValid(row)) {
        const jint x1 = getLinkX(row);
        // getLinkX reads the row by index, but getLinkRowNext reads the loaded row, so the row
        // must be loaded before its next link is looked up.
        loadLinkRow(row);
        const jint next = findTableIndex(getLinkRowNext());
        if (linkRowValid(next)) {
            const jint x2 = getLinkX(next);
            const jint lo = std::min(x1, x2), hi = std::max(x1, x2);
            if (px < lo) px = lo;
            if (px > hi) px = hi;
            py = snapToLinkLine(0, a, px);
        }
    }
    // The step is measured before the move so that a rider can be shifted by exactly the same
    // amount. moveTo and moveBy take 1/256 px, hence the << 8.
    const jint dx = px - a->posX, dy = py - a->posY;
    cActor::moveTo(a, java::ishl(px, 8), java::ishl(py, 8));
    // With a rider, the swing-back clock is held at 0. Once the rider is more than 6 px off the
    // pivot's x, the pivot turns toward the rider's side. The step grows by turnStepQuarter each
    // time, up to turnStep, and is kept in param 4; the swing back then uses it as its own step
    // size.
    if (hero && carried(a) == hero) {
        cActor::moveBy(hero, java::ishl(dx, 8), java::ishl(dy, 8));
        p->timer = 0;
        const jint off = hero->posX - p->posX;
        if (off > 6 || off < -6) {
            const jint s = std::min(java::iadd(plat::param(p, 4), turnStepQuarter()), turnStep());
            plat::setParamIfPresent(p, 4, s);
            spinStep() = off > 0 ? 1 : -1;
            p->angle = java::iadd(p->angle, java::imul(spinStep(), s));
        }
        return;
    }
    p->timer = java::iadd(p->timer, 1);
    if (p->timer > kSwingBackAfter) {
        // Back toward straight down (90 degrees), a step of the swing (a
        // degree at least) at a time.
        const jint down = 90, s = std::max<jint>(plat::param(p, 4), 1);
        // For example, angle 80 with a step of 3 gives 83. At 89 the 1-degree gap is within the
        // step, so the angle snaps to 90.
        const jint d = java::isub(down, p->angle);
        if (d > s) p->angle = java::iadd(p->angle, s);
        else if (d < -s) p->angle = java::isub(p->angle, s);
        else p->angle = down;
    }
}

}  // namespace

// --- checkpoint marker --------------------------------------------------------------

void updateType12(cActor* a) {
    cActor* hero = plat::heroActor();
    switch (a->aiState) {
    case 0:
        // A record whose field 15 has 2 in its low four bits skips the touch wait and starts in
        // state 6 on animation 2.
        if ((world::getTileAttribute(a->recordIndex, 15) & 15) == 2) {
            a->aiState = 6;
            a->setAnim(2);
        } else {
            a->setAnim(0);
            a->aiState = 2;
        }
        // With flag 0x40000, box entries 1 and 3 are set to 0 and to the map's pixel height.
        if ((a->flags & 0x40000) && a->box) {
            a->box->data()[1] = 0;
            a->box->data()[3] = static_cast<jshort>(cg().mapPixelHeight);
        }
        break;
    case 2: {
        if (!hero || !a->box) break;
        // The hero counts as inside if his position lies in the box, or if the boxes meet while
        // his state is neither 2 nor 3.
        const bool inside = cActor::boxContains(a->box, hero->posX, hero->posY) ||
                            (plat::touchesHero(a) && heroState() != 2 && heroState() != 3);
        if (!inside) break;
        // The checkpoint timer is set only when the record did not already read 2. The move to
        // state 6 makes the trigger fire once.
        if ((world::getTileAttribute(a->recordIndex, 15) & 15) != 2) cg().checkpointTimer = 64;
        world::setTileAttribute(a->recordIndex, 2, true);
        a->aiState = 6;
        world::setCheckpoint(hero);
        playSound(13);
        a->setAnim(1);
        cActor::spawnChild(hero, getSpriteById(11, 18), 0, 0, hero->posX, hero->posY, 11, 40960);
        break;
    }
    case 6:
        if (a->anim == 1 && a->isAnimDone()) a->setAnim(2);
        break;
    default: break;
    }
}

// --- path platforms ------------------------------------------------------------------

void updateType8(cActor* a) {
    cActor* hero = plat::heroActor();
    // In any of these hero modes, or when the target actor's subtype is 255, a riding hero is
    // dropped: his 0x10000000 flag is cleared and the carried link is broken.
    const bool letGo = heroAltMode() || (cg().targetActor && cg().targetActor->subtype == 255) || heroMireMode() ||
                       heroClimbMode();
    if (letGo && hero && carried(a) == hero) {
        hero->flags &= ~0x10000000;
        carried(a) = nullptr;
    }
    loadLinkRow(a->linkIndex);
    // The row must be loaded before entry 4 is read. That entry is the wait in milliseconds;
    // msToSteps turns 1000 into (16000 + 500) / 1000 = 16 steps.
    const jint wait = plat::msToSteps(isLinkIndexValid(a->linkIndex) ? ca().linkRow->data()[4] : 0);
    const jint next = isLinkIndexValid(a->linkIndex) ? findTableIndex(getLinkRowNext()) : -1;

    // The countdown does not run in states 9 and 13. When it reaches below 1, the bit is cleared;
    // then flag 0x2000000 releases the child and drops the platform, or flag 0x10000 sinks it.
    // With neither flag, nothing more happens.
    if ((a->aiState & kCountdownBit) && low(a) != 9 && low(a) != 13) {
        counter(a) = java::isub(counter(a), 1);
        if (counter(a) < 1) {
            a->aiState &= ~kCountdownBit;
            if (a->flags & 0x2000000) {
                a->releaseChild();
                enterDropState(a);
            } else if (a->flags & 0x10000) {
                enterSinkState(a);
            }
        }
    }

    switch (low(a)) {
    case 0: {
        physicsFlags(a) = 68;
        cActor::stopMotion(a);
        // The set-up animation is kept as the base; state 9 shows base + 2.
        animBase(a) = a->anim;
        const jint row = findTableIndex(plat::param(a, 1));
        if (isLinkIndexValid(row)) {
            a->linkIndex = row;
            startLinkLeg(a);
        } else {
            // Without a valid link row from param 1, the platform stays in state 2: fixed, or
            // hanging from a linked pivot.
            setLow(a, 2);
        }
        if (a->flags & 0x2000000) {
            // Subtype 208 takes its countdown from param 2 in milliseconds; the others take 24
            // steps. Subtype 57 also sets box entry 2 to entry 0 plus param 2 times type param 6.
            counter(a) = a->subtype == 208 ? plat::msToSteps(plat::param(a, 2)) : 24;
            if (a->subtype == 57 && a->box)
                a->box->data()[2] = static_cast<jshort>(
                    java::iadd(a->box->data()[0], java::imul(plat::param(a, 2), a->getTypeParam(6))));
        }
        // When both flags are set, this value replaces the one set above.
        if (a->flags & 0x10000) counter(a) = 8;
        a->setRespawnInfo(a->posX, a->posY, a->anim);
        // Part 0 keeps the set-up animation for the rise back in state 14. An existing parts array
        // is left as it is.
        if (!a->parts) {
            IntArray* p = newIntArray(1);
            p->data()[0] = a->anim;
            a->parts = p;
        }
        // The rise in state 14 returns the platform to this height.
        originY(a) = a->posY;
        break;
    }
    case 2:
        physicsFlags(a) |= 4;
        cActor::stopMotion(a);
        if (cActor* pivot = findLinkedActor(a)) hangFromPivot(a, pivot);
        break;
    case 3:
        physicsFlags(a) |= 0x1000100;
        if (isLinkPointAhead(a, a->linkIndex)) {  // true once the point is reached
            cActor::stopMotion(a);
            // Once the point is reached, the platform moves on to the next row, or to -1 at the
            // end of the chain. It either waits there (state 4) or starts the next leg at once.
            a->linkIndex = isLinkIndexValid(next) ? next : -1;
            if (wait > 0) {
                a->timer = wait;
                setLow(a, 4);
            } else {
                startLinkLeg(a);
            }
            physicsFlags(a) &= ~0x1000100;
        }
        break;
    case 4:
        a->timer = java::isub(a->timer, 1);
        if (a->timer < 1) startLinkLeg(a);
        break;
    case 9:
        a->setAnim(animBase(a) + 2);
        a->setVelocityLimitsY(-1, 1);
        // A hero standing on top becomes the mount. Any other mount gets the type-8 contact. When
        // the physics reports 0x100000, solidity is dropped and the platform falls as type 11.
        if (hero && containsHeroTop(a)) {
            mountActor() = hero;
            physicsFlags(a) &= ~0x100;
        }
        if (mountActor() && mountActor() != hero) contactType8(a, mountActor());
        if (collisionResult() & 0x100000) {
            physicsFlags(a) &= ~4;
            fallAsType11(a);
        }
        break;
    case 13:
        if (collisionResult() & 0x100000) fallAsType11(a);
        // The rise begins once the vertical speed is no longer positive.
        if (a->motion && a->motion->data()[3] < 1) enterRiseState(a);
        break;
    case 14: {
        const jint target = originY(a);
        if (a->posY != target) {
            const jint vy = a->motion ? a->motion->data()[3] : 0;
            const jint nextY = a->posY + (vy >> 8);
            // The rise is checked for whether the next step would reach or cross the target. For
            // example, posY 210, target 200 and vy -2560 give nextY 200, which passes. vy is then
            // set to (200 - 210) << 8, so the platform lands exactly on the target. The landing
            // animation plays only when the platform is within its own height of the target.
            const bool passes = vy < 0 ? nextY <= target : nextY >= target;
            if (passes) {
                if (a->posY - target < cActor::getHeight(a)) {
                    const jint base = plat::partAt(a->parts, 0);
                    a->setAnimThen(base + 2, base, false);
                }
                cActor::stopMotion(a);
                if (a->motion) a->motion->data()[3] = java::ishl(target - a->posY, 8);
            }
        } else {
            cActor::stopMotion(a);
            // Clearing the low bits returns the platform to state 0, which runs its set-up again.
            // The high byte is kept.
            a->aiState &= ~kStateMask;
        }
        break;
    }
    default: break;
    }
}

void touchHazard(cActor* a) {
    // The hazard applies only while the body box meets the hero's.
    if (plat::touchesHero(a)) hazardContact(a);
}

}  // namespace game::behaviour
