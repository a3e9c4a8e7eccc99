// States of a speed the hero does not steer freely: DASH and POWER_RUN
// (the fixed-speed rule: both limits set to one speed), SLOPE_SLIDE,
// LAUNCHED, HURLED and KNOCKBACK.
#include "game/actor/helpers.h"
#include "game/behaviour/damage.h"
#include "game/flow/input.h"
#include "game/flow/sound.h"
#include "game/flow/variables.h"
#include "game/world/body.h"
#include "game/world/hero/util.h"
#include "game/world/map.h"
#include "runtime/log.h"

namespace game::hero {

namespace {

// The fixed speed of this step, or a bounce of 192 against the facing when
// the dash struck something (contact bit 1).
jint dashSpeed(cActor* h, bool dash) {
    // The speed of this step is read back from the upper x limit that applyFixedSpeed has just
    // set, so the caller gets that speed unless a strike turns it into a bounce.
    applyFixedSpeed(h);
    jint speed = h->motion->data()[mo::MAX_VX];
    // Contact bit 1 is cleared as soon as it is read, so one strike gives one bounce and not a
    // bounce on every step after it.
    if (h->contactFlags & 1) {
        h->contactFlags &= ~1;
        h->setAnim(4);
        if (dash) game::holdHeroState();
        // The bounce runs against the facing: with dirOf(h) at 1 the speed becomes -192, and with
        // -1 it becomes 192.
        speed = -192 * dirOf(h);
        // A dash clears both flag bits 32 and 64, while a power run clears only bit 64.
        h->flags &= ~(dash ? (32 | 64) : 64);
    }
    return speed;
}

// Both x limits are pinned to the one speed, so the hero moves at exactly that speed whatever its
// acceleration. addForcedPush is applied after the limits are set.
void applySpeed(cActor* h, jint speed) {
    h->setVelocityLimitsX(speed, speed);
    addForcedPush(h);
}

// State variables 1 and 2 give the slide range for a slope falling to the right. When slideDir is
// 1 the range is negated and its ends are swapped: 960..2400 becomes -2400..-960. The result is
// also kept in slideMinSpeed and slideMaxSpeed, which the slide states read back on later steps.
void storeSlideRange(cActor* h) {
    jint lo = stateVars()[1], hi = stateVars()[2];
    if (ca().slideDir == 1) {
        lo = -stateVars()[2];
        hi = -stateVars()[1];
    }
    ca().slideMinSpeed = lo;
    ca().slideMaxSpeed = hi;
    h->setVelocityLimitsX(lo, hi);
}

}  // namespace

jint heroState5(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        // State variable 0 holds the dash length in ticks. The UPDATE test below keeps the dash
        // going while heroStateTicks is 0 to 12.
        stateVars()[0] = 13;
        // A strike flag left from before the dash is cleared, so the first step is not taken for a
        // bounce.
        h->contactFlags &= ~1;
        applyFixedSpeed(h);
        setStandingBox(h);
        cg().cameraFlags = 10;
        return 0;
    }
    if (phase != HeroPhase::UPDATE) return 0;
    // Each of these tests ends the step once it acts, so later tests never see that step.
    if (game::tryEnterHeroState2(h) || game::tryDropCarried(h) || game::tryMountAction(h, false, 0)) return 0;
    // ACTION2 breaks off into a skid only when ACTION is not held with it.
    if (has(act::ACTION2) && !has(act::ACTION)) {
        setHeroState(h, HeroState::SKID);
        return 0;
    }
    if (has(act::ANY_JUMP)) {
        game::applyHeroHit(h, 41, 99, true);
        return 0;
    }
    // The fixed or bounced speed is applied on every tick of the dash. When the hero is on a
    // mount, each tick also knocks back and shakes the camera.
    if (ca().heroStateTicks < stateVars()[0]) {
        applySpeed(h, dashSpeed(h, true));
        if (game::isHeroOnMount()) {
            behaviour::knockback(h, h->facing == 1 ? 1 : -1, 16, 512, 2560, 0, 512);
            cg().shakeTimer = 4;
        }
        return 0;
    }
    // When the dash runs out, a held ACTION restarts state DASH, which gives another 13 ticks;
    // otherwise the hero skids.
    setHeroState(h, has(act::ACTION) ? HeroState::DASH : HeroState::SKID);
    return 0;
}

jint heroState20(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        h->contactFlags &= ~1;
        applyFixedSpeed(h);
        setStandingBox(h);
        return 0;
    }
    if (phase == HeroPhase::EXIT) {
        // Leaving the state clears variable 8 and sets the timer to -1, so a stale count never
        // carries into the next power run.
        game::setVariable(8, 0, false);
        ca().powerRunTimer = -1;
        return 0;
    }
    h->setAnim(81);
    ca().powerRunTimer -= 1;
    // The timer ends the run only while the hero is on the ground. An airborne run lasts until it
    // lands, even when the timer is already below 1.
    if (ca().powerRunTimer < 1 && !ca().powerRunAirborne) {
        setHeroState(h, HeroState::SKID);
        return 0;
    }
    if (has(act::LEFT_DOWN))
        cActor::setFacing(h, 1);
    else if (has(act::RIGHT_DOWN))
        cActor::setFacing(h, 0);
    if (ca().powerRunAirborne) {
        // The jump controls may change the state. If they do, this handler stops here so it does
        // not overwrite the new state's speed.
        game::handleHeroControls(h);
        if (ca().heroState != HeroState::POWER_RUN) return 0;
        // The jump still counts as flying while the jump curve has steps left and the hero is
        // either rising or standing still, or is not touching the ground (contact bit 20).
        bool flying = ca().jumpCurveIndex <= ca().jumpCurveLength && (vy(h) < 1 || !isContactBit20());
        if (!flying) {
            // Off the ground with the curve used up, the hero is forced down at 4800. On the
            // ground, an effect is attached and the run goes back to the ground branch.
            if (!isContactBit20()) {
                setVy(h, 4800);
                h->setAnim(41);
            } else {
                cActor::attachEffect(h, 12, 11, 0xE000);
                ca().powerRunAirborne = 0;
            }
            return 0;
        }
    } else {
        if (game::tryDropCarried(h)) return 0;
        // Only a jump made while touching the ground starts the airborne part of the run.
        if (has(act::ANY_JUMP) && isContactBit20()) {
            ca().powerRunAirborne = 1;
            game::applyHeroHit(h, 41, 99, false);
            initJumpState(h);
            return 0;
        }
    }
    // A mount is turned to face the same way as the hero, so both move in one direction.
    if (game::isHeroOnMount()) {
        if (cActor* m = ca().mountActor) cActor::setFacing(m, h->facing);
        cg().shakeTimer = 4;
    }
    applySpeed(h, dashSpeed(h, false));
    return 0;
}

jint heroState11(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        playSound(15);
        h->setAnim(stateVars()[0]);
        heroDropCarried(h);
        cancelHeroGrab();
        return 0;
    }
    if (phase == HeroPhase::EXIT) {
        cActor::stopMotion(h);
        return 0;
    }
    // On touching the ground, level 7 passes straight to AUTO_RUN, and any other level uses the
    // landing rule. The run speed below is still applied on this same step.
    if (isContactBit20()) {
        if (isLevel7())
            setHeroState(h, HeroState::AUTO_RUN);
        else
            game::resetHeroStateAfterLanding();
    }
    applyRunSpeed(h);
    return 0;
}

jint heroState10(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        cancelHeroGrab();
        // Physics flag bits 0x001 and 0x200 are cleared for the flight. The limits of ±4096 leave
        // the position-seeking code below free to move the hero.
        h->physicsFlags &= ~0x201;
        h->setAnim(stateVars()[1]);
        cActor::stopMotion(h);
        h->setVelocityLimitsX(-4096, 4096);
        h->setVelocityLimitsY(-4096, 4096);
        heroDropCarried(h);
        playSound(29);
        return 0;
    }
    if (phase == HeroPhase::EXIT) {
        // The stored next state is cleared on exit, so a later flight that stores none ends with
        // the landing rule.
        stateVars()[2] = 0;
        return 0;
    }
    setVx(h, 0);
    // Each step covers half of the remaining vertical distance to the target. With a target of
    // 20000 and FY at 19000, v is 500; once the half falls under 256 it is zeroed, so the easing
    // stops instead of creeping forever.
    jint v = (stateVars()[3] - h->motion->data()[mo::FY]) / 2;
    setVy(h, absi(v) < 256 ? 0 : v);
    // While flag 0x10000000 is set, the target follows the hero's own position, so both axes count
    // as already reached.
    if (h->flags & 0x10000000) {
        stateVars()[0] = h->motion->data()[mo::FX];
        stateVars()[3] = h->motion->data()[mo::FY];
    }
    // An axis is done when approachLimit reports the target reached, when the wall bit of the last
    // collision is set, or when its contact bit is set. That contact bit is consumed so it is only
    // counted once.
    auto reached = [h](jint target, jint vIndex, jint pIndex, jint wallBit, jint contactBit) {
        if (cActor::approachLimit(h, target, vIndex, pIndex, true) || (ca().collisionResult & wallBit)) return true;
        if (h->contactFlags & contactBit) {
            h->contactFlags &= ~contactBit;
            return true;
        }
        return false;
    };
    bool xDone = reached(stateVars()[0], 2, 4, hit::SIDE, 16);
    bool yDone = reached(stateVars()[3], 3, 5, hit::VERTICAL, 32);
    // Any key ends the flight early. Otherwise it ends only when both axes are done and the
    // animation has finished.
    if (isAnyKeyHeld() || isKeyPressed(-1) || (xDone && yDone && h->isAnimDone())) {
        jint next = stateVars()[2];
        // A stored number that names no state would leave the hero in a
        // state without a handler for good: the landing rule instead.
        if (next != 0 && !isHeroState(next)) {
            logPrintf("hero: hurled on to %d, which is no state; landing", next);
            next = 0;
        }
        if (next != 0)
            setHeroState(h, next);
        else
            game::resetHeroStateAfterLanding();
    }
    return 0;
}

jint heroState8(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        // The sound test reads slideDir before the line below replaces it with the tile's
        // mirroring, so it uses the slide direction the hero had before entering.
        jint along = ca().slideDir == 1 ? act::LEFT : act::RIGHT;
        if (!has(along)) playSound(24);
        ca().slideDir = cg().tileMirrored;
        // This must come after slideDir is updated, because storeSlideRange mirrors the range by
        // the new direction.
        storeSlideRange(h);
        cg().cameraFlags = 25;
        h->releaseChild();
        cActor::spawnChild(h, getSpriteById(8, 18), 27, 0, h->posX, h->posY, 2, 0);
        cancelHeroGrab();
        heroDropCarried(h);
        return 0;
    }
    if (phase != HeroPhase::UPDATE) return 0;
    // Down is the way the slope falls, as given by slideDir: left when it is 1, otherwise right.
    jint downFacing = ca().slideDir == 1 ? 1 : 0;
    jint downBit = ca().slideDir == 1 ? act::LEFT : act::RIGHT;
    jint upBit = ca().slideDir == 1 ? act::RIGHT : act::LEFT;
    jint before = h->anim;
    if (has(act::CROUCH) && !has(upBit)) h->setAnim(36);
    // ACTION brakes against the facing and widens the limits. It also starts a 13-tick hold,
    // during which the keys below are ignored.
    if (has(act::ACTION)) {
        setAx(h, -192 * dirOf(h));
        h->setVelocityLimitsX(-4800, 4800);
        ca().slideHoldTicks = 13;
    } else if (ca().slideHoldTicks < 1) {
        if (has(downBit)) {
            cActor::setFacing(h, downFacing);
            h->setAnim(15);
            // Holding down the slope raises both ends of the range by 7/5, so 960..2400 becomes
            // 1344..3360.
            h->setVelocityLimitsX(ca().slideMinSpeed * 7 / 5, ca().slideMaxSpeed * 7 / 5);
        } else if (has(upBit)) {
            cActor::setFacing(h, 1 - downFacing);
            h->setAnim(getHeroMoveAnim(h, vx(h)));
            setAx(h, 192 * dirOf(h));
            h->setVelocityLimitsX(ca().slideMinSpeed, ca().slideMaxSpeed);
        } else {
            cActor::setFacing(h, downFacing);
            h->setAnim(15);
            h->setVelocityLimitsX(ca().slideMinSpeed, ca().slideMaxSpeed);
        }
    } else {
        h->setAnim(5);
        ca().slideHoldTicks -= 1;
    }
    // The slide sound plays only on the step where animation 15 begins, not on every step it runs.
    if (h->anim == 15 && before != 15) playSound(24);
    // Subtype 3010 cannot jump off a slope, and no other subtype can while physicsDy is not 0.
    if (has(act::ANY_JUMP) && h->subtype != 3010 && ca().physicsDy == 0) {
        takeOff(h, 99);
        return 0;
    }
    // Unless the hero is pushing up the slope or holding, acceleration builds toward the direction
    // of travel. A standing hero uses the slope direction. The acceleration is capped at ±960, so
    // an ax of 900 plus a step of 100 gives 960.
    if (!has(upBit) && ca().slideHoldTicks < 1) {
        bool right = vx(h) != 0 ? vx(h) > 0 : ca().slideDir == 0;
        setAx(h, right ? clampi(ax(h) + stateVars()[0], 0, 960) : clampi(ax(h) - stateVars()[0], -960, 0));
    }
    jint probe = world::probeSlopeGround(h);
    // Once the probe reports ground other than the two slope results, the slide ends in a skid.
    if (probe != 0x30003 && probe != 0x30004) setHeroState(h, HeroState::SKID);
    return 0;
}

jint heroState9(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        ca().slideHoldTicks = 0;
        cActor::setFacing(h, ca().slideDir);
        storeSlideRange(h);
        return 0;
    }
    if (phase != HeroPhase::UPDATE) return 0;
    cActor::setFacing(h, ca().slideDir);
    h->setAnim(82);
    jint lo = ca().slideMinSpeed, hi = ca().slideMaxSpeed;
    h->setVelocityLimitsX(lo, hi);
    // Vertical speed follows a quarter of the horizontal speed, and its sign follows the
    // direction: moving right at 2400 gives a vy of 600, and moving left at -2400 gives 600 as
    // well. The y limits are a quarter of the x range, negated when moving left.
    if (vx(h) > 0) {
        h->setVelocityLimitsY(lo / 4, hi / 4);
        setVy(h, vx(h) / 4);
        setAx(h, clampi(ax(h) + stateVars()[0], 0, 960));
    } else {
        h->setVelocityLimitsY(-hi / 4, -lo / 4);
        setVy(h, -vx(h) / 4);
        setAx(h, clampi(ax(h) - stateVars()[0], -960, 0));
    }
    // The state lasts while the hero's box overlaps the x span from state variable 4 to 5. Once it
    // leaves that span, the hero dashes.
    if (!(h->box->data()[2] >= stateVars()[4] && h->box->data()[0] <= stateVars()[5])) setHeroState(h, HeroState::DASH);
    return 0;
}

}  // namespace game::hero
