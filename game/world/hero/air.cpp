// Air states: FALL, JUMP with its start routine, FLOAT_UP, UPDRAFT and HOP,
// and the landing rule they share. The physics step applies gravity and
// collision; these handlers set accelerations, speeds and limits and decide
// the landing (the landed bit of the physics result).
#include "game/actor/helpers.h"
#include "game/flow/sound.h"
#include "game/flow/variables.h"
#include "game/world/hero/util.h"

namespace game::hero {

namespace {

// Bit 0 of physicsFlags, cleared on entry by the jump, the rising float, the updraft and the hop;
// the fall clears it only for the small hero.
constexpr jint kStickBit = 1;

// Moves v toward zero by step without crossing it: v=40, step 25 gives 15, then 0; v=-30 gives -5.
jint toward0(jint v, jint step) {
    if (v > 0) return v > step ? v - step : 0;
    if (v < 0) return v < -step ? v + step : 0;
    return 0;
}

// The landing effect (animation 12, layer 11) attached to the hero when the jump or the fall
// lands.
void landingDust(cActor* h) { cActor::attachEffect(h, 12, 11, 0xE000); }

}  // namespace

// Chooses the ground state after a landing, in this order: level 7 always resumes AUTO_RUN; held
// MOVE gives WALK unless the facing update returns true; leftover horizontal speed gives SKID;
// otherwise STAND.
void landHero(cActor* h) {
    if (isLevel7()) {
        setHeroState(h, HeroState::AUTO_RUN);
        return;
    }
    if (!game::updateFacingFromKeys(h) && has(act::MOVE)) {
        setHeroState(h, HeroState::WALK);
        return;
    }
    if (vx(h) != 0) {
        // The skid starts at most 480 fast either way: vx 2000 becomes 480, vx -300 stays -300.
        setVx(h, clampi(vx(h), -480, 480));
        setHeroState(h, HeroState::SKID);
        return;
    }
    h->setVelocityLimitsX(0, 0);
    setHeroState(h, HeroState::STAND);
}

void initJumpState(cActor* h) {
    ca().heroLaunched = 0;
    ca().jumpHoldTicks = 0;
    h->setVelocityLimitsX(0, 0);
    // stateVars()[5] is an animation id, or -1 for none; it is not restarted when it is already
    // playing.
    jint a = stateVars()[5];
    if (a != -1 && a != h->anim) h->setAnim(a);
    // Bit 0 set here is cleared on EXIT only if runFlagA was set during the state; runFlagA is
    // reset just below.
    ca().inputOptions |= 1;
    ca().runUpJump = 0;
    ca().runUpBoost = 0;
    ca().runFlagA = 0;
    // A run-up jump needs |vx| above 3040: 3041 qualifies, 3040 does not.
    if (absi(vx(h)) > 3040) {
        ca().runUpJump = 1;
        ca().runUpBoost = 1;
    }
    ca().jumpCurveLength = ca().jumpCurve ? ca().jumpCurve->length() : 0;
    ca().jumpCurveIndex = 0;
    h->physicsFlags &= ~kStickBit;
    setAx(h, 0);
    setAy(h, 0);
    setStandingBox(h);
    // Either a fixed horizontal speed from the sign value in stateVars()[0] (1 gives 2848), or
    // free steering inside ±25600.
    if (game::isHeroParamsNeutral())
        setVx(h, stateVars()[0] * 2848);
    else
        h->setVelocityLimitsX(-25600, 25600);
    game::applyHeroJumpVelocity(h, true);
    steerHero(h, true);
    // The curve index stands at 1 after entry, so the update's index <= length test counts this
    // first step.
    ca().jumpCurveIndex += 1;
    if (ca().heroMovingFlag) cg().cameraDivY = 16;
    h->setVelocityLimitsY(-25600, 25600);
    cancelHeroGrab();
    heroDropCarried(h);
    applyRunSpeed(h);
    ca().jumpSpeedCarry = 0;
}

// While the curve lasts (index <= length), the jump keeps going unless the hero moves down with
// contact bit 20 set. Past the curve it ends: FALL without contact, a landing with it. Example:
// length 10, index 5, vy -300 keeps jumping.
jint heroState3(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        initJumpState(h);
        return 0;
    }
    if (phase == HeroPhase::EXIT) {
        ca().orbitLaunched = 0;
        cg().cameraDivY = 0;
        if (ca().runFlagA) ca().inputOptions &= ~1;
        ca().heroStandFlag = 0;
        applyRunSpeed(h);
        return 0;
    }
    game::handleHeroControls(h);
    // The controls may have switched the state; the landing tests would then act on a state
    // already left.
    if (ca().heroState != HeroState::JUMP) return 0;  // the controls stomped
    if (ca().jumpCurveIndex <= ca().jumpCurveLength && (vy(h) < 1 || !isContactBit20())) return 0;
    if (!isContactBit20()) {
        ca().heroMovingFlag = 1;
        setHeroState(h, HeroState::FALL);
        if (stateVars()[5] != -1) h->setAnim(stateVars()[5]);
        return 0;
    }
    landingDust(h);
    ca().heroMovingFlag = 1;
    landHero(h);
    applyRunSpeed(h);
    return 0;
}

jint heroState2(cActor* h, jint phase) {
    // Subtype 3010 falls with its own gravity (ay 256), starts at vy 0 and cannot rise (Y limits
    // 0..2048).
    bool small = h->subtype == 3010;
    if (phase == HeroPhase::ENTER) {
        if (!small && ca().heroMovingFlag) cg().cameraDivY = 16;
        heroDropCarried(h);
        setStandingBox(h);
        if (small) {
            h->physicsFlags &= ~kStickBit;
            setAy(h, 256);
            setVy(h, 0);
            h->setVelocityLimitsY(0, 2048);
            h->setAnim(vx(h) == 0 ? 10 : 3);
        }
        applyRunSpeed(h);
        return 0;
    }
    if (phase == HeroPhase::EXIT) {
        cg().cameraDivY = 0;
        setVy(h, 0);
        applyRunSpeed(h);
        return 0;
    }
    // Outside level 7 a successful switch to state 7 ends this step.
    if (!isLevel7() && game::tryEnterHeroState7(h)) return 0;
    if (small) {
        // The small hero uses smaller walk values and a 153 push in the facing direction; the
        // normal hero uses 2280 and 360.
        if (applyHeroWalkInput(h, 358, 1126, false, true)) setAx(h, 153 * dirOf(h));
    } else {
        if (applyHeroWalkInput(h, 2280, 2280, false, true)) setAx(h, 360 * dirOf(h));
    }
    // Contact bit 20 is the landing: dust first, then landHero picks the next state.
    if (isContactBit20()) {
        landingDust(h);
        landHero(h);
    }
    applyRunSpeed(h);
    // After a landing too: the small hero shows its fall animation for this step.
    if (small) h->setAnim(vx(h) != 0 ? 3 : 10);
    return 0;
}

// Rises at between 600 and 1488 per step (both Y limits negative). Entry leaves floatTimer as it
// finds it: with 3 the third update ends the float, into STAND if there is headroom, else CROUCH.
jint heroState13(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        h->physicsFlags &= ~kStickBit;
        setAx(h, 960 * dirOf(h));
        setAy(h, -600);
        setVx(h, 0);
        setVy(h, 0);
        h->setVelocityLimitsX(-1920, 1920);
        h->setVelocityLimitsY(-1488, -600);
        playSound(11);
        return 0;
    }
    if (phase == HeroPhase::EXIT) {
        // EXIT clears variable 2, marks the timer -1 and restores the wide ±25600 Y limits.
        game::setVariable(2, 0, false);
        ca().floatTimer = -1;
        cActor::stopMotion(h);
        h->setVelocityLimitsY(-25600, 25600);
        return 0;
    }
    if (has(act::LEFT))
        cActor::setFacing(h, 1);
    else if (has(act::RIGHT))
        cActor::setFacing(h, 0);
    // Without MOVE the hero stops horizontally at once instead of sliding.
    if (has(act::MOVE)) {
        setAx(h, 960 * dirOf(h));
    } else {
        setAx(h, 0);
        setVx(h, 0);
    }
    ca().floatTimer -= 1;
    if (ca().floatTimer < 1) setHeroState(h, hasHeadroom(h) ? HeroState::STAND : HeroState::CROUCH);
    return 0;
}

// Y limits ±2048; EXIT does nothing. Each update with vy <= 0 decays ax by 25 and raises ay by 25
// until it reaches 256; once vy turns positive the state becomes FALL.
jint heroState34(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        cg().cameraDivY = 0;
        heroDropCarried(h);
        h->physicsFlags &= ~kStickBit;
        setStandingBox(h);
        h->setVelocityLimitsX(-2048, 2048);
        h->setVelocityLimitsY(-2048, 2048);
        if (h->subtype == 3010) h->setAnim(vx(h) != 0 ? 3 : 63);
        return 0;
    }
    if (phase != HeroPhase::UPDATE) return 0;
    if (applyHeroWalkInput(h, 358, 1126, false, true)) setAx(h, 153 * dirOf(h));
    if (vy(h) <= 0) {
        // This decay also hits the push just applied: 153 becomes 128 in the same step.
        setAx(h, toward0(ax(h), 25));
        // ay 250 becomes 275 and then stays, since only values below 256 grow.
        if (ay(h) < 256) setAy(h, ay(h) + 25);
        h->setAnim(vx(h) != 0 ? 6 : 63);
    } else {
        setHeroState(h, HeroState::FALL);
    }
    return 0;
}

// A hop: up at 4096 with gravity 256 and a side speed of ±1126 by the sign of stateVars()[0]; that
// speed is kept in jumpSpeedCarry.
jint heroState36(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        cancelHeroGrab();
        ca().inputOptions |= 1;
        ca().runFlagA = 0;
        h->physicsFlags &= ~kStickBit;
        h->setVelocityLimitsX(-25600, 25600);
        h->setVelocityLimitsY(-25600, 25600);
        setAx(h, 0);
        jint d = stateVars()[0];
        setVx(h, d > 0 ? 1126 : (d < 0 ? -1126 : 0));
        ca().jumpSpeedCarry = absi(vx(h));
        setAy(h, 256);
        setVy(h, -4096);
        setStandingBox(h);
        heroDropCarried(h);
        return 0;
    }
    if (phase == HeroPhase::EXIT) {
        ca().orbitLaunched = 0;
        if (ca().runFlagA) ca().inputOptions &= ~1;
        return 0;
    }
    // A vertical contact that is not a landing: a ceiling while rising.
    bool ceiling = game::isStandingClear();
    // runFlagA is set once: at the first ceiling contact (vertical speed zeroed) or after 5 ticks
    // in the state.
    if (!ca().runFlagA) {
        if (ceiling) {
            setVy(h, 0);
            ca().runFlagA = 1;
        } else if (ca().heroStateTicks >= 5) {
            ca().runFlagA = 1;
        }
    }
    if (steerHeroFacing(h, 358, 1126, true)) {
        setAx(h, 153 * dirOf(h));
        // Steering clears the stored direction, so the hop's own side speed is not picked up again
        // from stateVars()[0].
        stateVars()[0] = 0;
        if (has(act::ANY_JUMP)) ca().inputOptions |= 1;
    }
    if (vy(h) < 0 && ceiling) {
        // On a ceiling while rising, vx grows by 352/256 (1126 becomes 1548), and the 0 lower Y
        // limit stops any further rise.
        setVx(h, java::idiv(java::imul(vx(h), 352), 256));
        h->setVelocityLimitsY(0, 25600);
    }
    // Fast rising (vy below -511) with no contact keeps the air animation; a contact lands;
    // otherwise the hop turns into FALL, and stateVars()[5] replaces animation 10 unless it is -1.
    if (vy(h) < -511 && !isContactBit20()) {
        h->setAnim(vx(h) != 0 ? 6 : 63);
    } else if (isContactBit20()) {
        landHero(h);
    } else {
        h->setAnim(10);
        setHeroState(h, HeroState::FALL);
        if (stateVars()[5] != -1) h->setAnim(stateVars()[5]);
    }
    return 0;
}

}  // namespace game::hero
