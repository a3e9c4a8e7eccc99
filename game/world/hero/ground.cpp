// Ground states: STAND, WALK, CROUCH, SKID, ROLL and ICE, and the ground
// action tests they share (the action key, crouching, standing up).
// In every UPDATE the first test that acts ends the step.
#include "game/actor/helpers.h"
#include "game/actor/levels.h"
#include "game/behaviour/blocks.h"
#include "game/behaviour/states.h"
#include "game/flow/input.h"
#include "game/flow/screens/flowseams.h"
#include "game/flow/sound.h"
#include "game/flow/variables.h"
#include "game/world/body.h"
#include "game/world/hero/util.h"
#include "game/world/map.h"
#include "game/world/scripts.h"

namespace game::hero {

namespace {

constexpr jint kLedgeClasses = 0x5EEF81FF;

// A touch in pad zone 1, 0 or 2 of the in-game touch controls.
bool touchInPadZones() { return isTouchInRect(padZone(1)) || isTouchInRect(padZone(0)) || isTouchInRect(padZone(2)); }

// Only hero subtypes and kind 113 step off ledges.
void ledgeStep(cActor* h) {
    if (!game::isHeroSubtype(h) && !isKind113(h)) return;
    if (world::isNearLedge(h)) {
        jint x = h->posX;
        // Tiles are 36 px wide. When the box's right edge touches a ledge class, the hero moves to
        // the next tile boundary: x of 100 moves by 8 to 108. At the left edge, x of 100 moves by
        // -29 to 71.
        if (world::hasTileClassAt(h->box->data()[2], h->posY, kLedgeClasses))
            shiftHero(h, (36 * floorDiv36(x) + 36 - x) * 256, 0);
        else if (world::hasTileClassAt(h->box->data()[0], h->posY, kLedgeClasses))
            shiftHero(h, (36 * floorDiv36(x) - x - 1) * 256, 0);
    }
    // The edge step happens once per entry, because STAND clears edgeStepDone on entering.
    if (ca().edgeStepDone) return;
    if (h->facing == 1 && world::isAtLedgeToward(h, -1)) {
        h->setAnim(game::getCarryAnim(h, 1));
        if (h->isAnimDone()) {
            ca().edgeStepDone = 1;
            jint left = h->box->data()[0];
            shiftHero(h, (36 * floorDiv36(left) + 36 - left) * 256, 0);
        }
    } else if (h->facing == 0 && world::isAtLedgeToward(h, 1)) {
        h->setAnim(game::getCarryAnim(h, 0));
        if (h->isAnimDone()) {
            ca().edgeStepDone = 1;
            jint right = h->box->data()[2];
            shiftHero(h, (36 * floorDiv36(right) - right - 1) * 256, 0);
        }
    } else if (h->anim >= 71 && h->anim <= 74) {
        // A leftover edge animation (71 to 74) goes back to idle once the hero is no longer at a
        // ledge.
        h->setAnim(getHeroIdleAnim(h));
    }
}

}  // namespace

jint heroStateIdle(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        clearHeroModes();
        h->setAnim(getHeroIdleAnim(h));
        cActor::stopMotion(h);
        h->setVelocityLimitsX(0, 0);
        h->setVelocityLimitsY(-25600, 25600);
        setStandingBox(h);
        ca().heroStandFlag = 1;
        ca().edgeStepDone = 0;
        return 0;
    }
    if (phase != HeroPhase::UPDATE) return 0;
    // The tests run in this order, and the first that acts ends the step.
    if (game::tryEnterHeroState2(h) || tryHeroAction(h) || tryEnterState16(h) || tryCrouch(h)) return 0;
    if (game::isHeroActionKeyPressed(h)) {
        takeOff(h, 99);
        return 0;
    }
    if (!game::updateFacingFromKeys(h) && has(act::HORIZONTAL)) {
        setHeroState(h, HeroState::WALK);
        return 0;
    }
    ledgeStep(h);
    jint t = ca().heroStateTicks;
    // Every 160 ticks in the base idle animation, animation 1 plays once and then idle resumes.
    // This does not happen while a script runs.
    if (h->anim == getHeroConst(0) && t > 0 && t % 160 == 0 && !world::isAnyScriptActive())
        h->setAnimThen(1, getHeroIdleAnim(h), false);
    return 0;
}

jint heroState1(cActor* h, jint phase) {
    bool small = h->subtype == 3010;
    // Subtype 3010 walks with a push of 256 and limits of 512..1536. Other subtypes use a push of
    // 1152 and limits of 2640..4800.
    jint push = small ? 256 : 1152;
    if (phase == HeroPhase::ENTER) {
        setAx(h, push * dirOf(h));
        setVx(h, 0);
        h->setVelocityLimitsX(-1536, 1536);
        h->setAnim(getHeroMoveAnim(h, 0));
        return 0;
    }
    if (phase != HeroPhase::UPDATE) return 0;
    if (game::tryEnterHeroState2(h)) return 0;
    // Jumping from a walk is allowed only when inputOptions bit 2 is set.
    if ((ca().inputOptions & 2) && has(act::ANY_JUMP)) {
        takeOff(h, 99);
        return 0;
    }
    bool steered = small ? applyHeroWalkInput(h, 512, 1536, true, false)
                         : applyHeroWalkInput(h, 2640, 4800, true, false);
    if (!steered) {
        // Letting go is ignored for the first 3 ticks. After that, grab mode 3 or a speed under
        // 2881 stands the hero, and a faster walk skids.
        if (ca().heroStateTicks >= 3) {
            if (ca().grabMode == 3 || absi(vx(h)) < 2881)
                setHeroState(h, HeroState::STAND);
            else
                setHeroState(h, HeroState::SKID);
        }
        return 0;
    }
    jint v = vx(h);
    // Moving against the facing zeroes speed and acceleration, so a turn starts from rest.
    if ((v > 0 && h->facing == 1) || (v < 0 && h->facing == 0)) {
        setAx(h, 0);
        setVx(h, 0);
    } else {
        // The acceleration grows by the push on every steered step.
        setAx(h, java::iadd(ax(h), push * dirOf(h)));
    }
    addForcedPush(h);
    h->setAnim(getHeroMoveAnim(h, vx(h)));
    return 0;
}

jint heroState4(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        cActor::stopMotion(h);
        heroDropCarried(h);
        return 0;
    }
    if (phase != HeroPhase::UPDATE) return 0;
    // Keys are reset after standing up, so the held key does not start something else at once.
    if (tryStandUp(h)) {
        resetKeys();
        return 0;
    }
    if (tryEnterState16(h) || game::tryMountAction(h, false, 0)) return 0;
    // Walking out of a crouch needs headroom, and the standing box is restored before the walk
    // starts.
    if (hasHeadroom(h) && !game::updateFacingFromKeys(h) && has(act::HORIZONTAL)) {
        setStandingBox(h);
        playAction(h, 14, HeroState::WALK);
    }
    return 0;
}

jint heroState6(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        jint v = vx(h);
        // The range runs from 960 up to the current speed, and the acceleration opposes the
        // motion. At a vx of 3000 the limits are 960..3000 and ax is -120.
        if (v > 0) {
            setAx(h, -120);
            h->setVelocityLimitsX(960, v);
        } else {
            setAx(h, 120);
            h->setVelocityLimitsX(v, -960);
        }
        return 0;
    }
    if (phase != HeroPhase::UPDATE) return 0;
    if (game::tryEnterHeroState2(h) || tryHeroAction(h) || game::tryMountAction(h, false, 0)) return 0;
    if (has(act::ANY_JUMP)) {
        takeOff(h, 99);
        return 0;
    }
    if (!game::updateFacingFromKeys(h) && has(act::MOVE)) {
        setHeroState(h, HeroState::WALK);
        return 0;
    }
    // Each step adds 960 more braking, capped at 1920.
    if (vx(h) > 0) {
        jint a = ax(h) - 960;
        setAx(h, a < -1920 ? -1920 : a);
    } else {
        jint a = ax(h) + 960;
        setAx(h, a > 1920 ? 1920 : a);
    }
    // The skid ends below a speed of 961, or when the tile under the box's bottom lacks flag 8.
    if (absi(vx(h)) < 961 || (world::getTileFlags(h, h->getTileColumn(1), h->box->data()[3] / 36) & 8) == 0)
        setHeroState(h, HeroState::STAND);
    return 0;
}

jint heroState16(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        // A roll starts at least as fast as state variable 0 in the facing direction, and a faster
        // entry speed is kept.
        jint r = h->facing == 1 ? -stateVars()[0] : stateVars()[0];
        if (absi(r) > absi(vx(h))) setVx(h, r);
        h->setVelocityLimitsX(-4320, 4320);
        setLowBox(h);
        heroDropCarried(h);
        return 0;
    }
    if (phase == HeroPhase::EXIT) {
        cg().cameraDivX = 0;
        return 0;
    }
    jint startDir = dirOf(h);
    bool headroom = hasHeadroom(h);
    bool stopTest = true;
    // Under a low ceiling, acceleration stops and the roll cannot end on its own.
    if (!headroom && ax(h) != 0) {
        setAx(h, 0);
        stopTest = false;
    } else {
        jint probe = world::probeSlopeGround(h);
        jint a;
        // Flat ground brakes by 72. Facing against the tile's mirroring brakes by 60. Otherwise
        // the slope speeds the roll up by 1440 or 1920, depending on probe bit 0x10000, and the
        // stop test is skipped.
        if (probe == 0) {
            a = -72;
        } else if (h->facing != cg().tileMirrored) {
            a = -60;
        } else {
            a = (probe & 0x10000) ? 1440 : 1920;
            stopTest = false;
        }
        setAx(h, a * startDir);
    }
    // A key against the motion flips the speed, so the roll reverses without losing pace.
    if (has(act::LEFT)) {
        if (vx(h) > 0) setVx(h, -vx(h));
        cActor::setFacing(h, 1);
    } else if (has(act::RIGHT)) {
        if (vx(h) < 0) setVx(h, -vx(h));
        cActor::setFacing(h, 0);
    }
    // Below a speed of 960 the roll stops: standing if there is headroom, otherwise crouching.
    if (stopTest && absi(vx(h)) < 960) {
        setVx(h, 0);
        setHeroState(h, headroom ? HeroState::STAND : HeroState::CROUCH);
        return 0;
    }
    // The key or a touch in the pad zones cancels the roll, but only with headroom while touch is
    // active.
    if ((isKeyPressed(16398) || touchInPadZones()) && headroom && cg().touchActive) {
        ca().heroActionMask = 0;
        resetKeys();
        setVx(h, 0);
        setHeroState(h, HeroState::STAND);
        return 0;
    }
    if (game::isHeroBlockedSideways()) setVx(h, 0);
    return 0;
}

jint heroState28(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        h->setVelocityLimitsY(0, 0);
        h->setVelocityLimitsX(-4800, 4800);
        setStandingBox(h);
        cg().cameraFlags = 9;
        heroDropCarried(h);
        h->setAnim(vx(h) != 0 ? getHeroMoveAnim(h, vx(h)) : 0);
        return 0;
    }
    if (phase == HeroPhase::EXIT) {
        ca().heroIceMode = 0;
        return 0;
    }
    if (game::tryEnterHeroState2(h) || tryHeroAction(h) || tryEnterState16(h) || tryCrouch(h)) return 0;
    // Each jump key clears ice mode before taking off. The directed jumps also set the facing
    // first.
    if (has(act::JUMP_LEFT)) {
        ca().heroIceMode = 0;
        cActor::setFacing(h, 1);
        takeOff(h, -1);
        return 0;
    }
    if (has(act::JUMP_RIGHT)) {
        ca().heroIceMode = 0;
        cActor::setFacing(h, 0);
        takeOff(h, 1);
        return 0;
    }
    if (has(act::ANY_JUMP)) {
        ca().heroIceMode = 0;
        takeOff(h, 99);
        return 0;
    }
    if (has(act::LEFT) || has(act::RIGHT)) {
        bool left = has(act::LEFT);
        setAx(h, left ? -224 : 224);
        cActor::setFacing(h, left ? 1 : 0);
        h->setAnim(getHeroMoveAnim(h, vx(h)));
        return 0;
    }
    setAx(h, 0);
    jint v = vx(h);
    // Friction takes 240 a step, and a result under 240 becomes 0. So 400 stops at once, while 480
    // drops to 240.
    v = v > 0 ? v - 240 : (v < 0 ? v + 240 : 0);
    if (v > -240 && v < 240) v = 0;
    setVx(h, v);
    h->setAnim(0);
    return 0;
}

jint tryStandUp(cActor* h) {
    // Standing up needs both headroom and the stand-up key.
    if (!hasHeadroom(h) || !has(act::STAND_UP)) return 0;
    setStandingBox(h);
    playAction(h, 14, HeroState::STAND);
    return 1;
}

jint tryCrouch(cActor* h) {
    // Subtype 3010 never crouches.
    if (!has(act::CROUCH) || h->subtype == 3010) return 0;
    setLowBox(h);
    heroDropCarried(h);
    playAction(h, 11, HeroState::CROUCH);
    return 1;
}

jint tryHeroAction(cActor* h) {
    if (h->subtype == 3010) return 0;
    cActor* held = ca().grabbedActor;
    if (held && ca().grabMode == 3 && (held->subtype == 32 || held->subtype == 33) && isProgressBitClear(4))
        cActor::spawnEffect(getSpriteById(10, 18), 44, h->posX, h->posY - 40, 11, 0x50A000);
    cActor* partner = ca().partnerActor;
    if (has(act::ACTION) && partner) {
        // The partner's mode picks the action on ACTION: mode 2 starts a pickup, modes 6 and 7 set
        // the partner's AI to 6, and mode 8 places the partner at the hero unless its AI is 52.
        // Other modes fall through to the tests below.
        switch (ca().partnerMode) {
        case 2:
            ca().grabMode = 2;
            ca().grabbedActor = partner;
            h->setAnim(27);
            setHeroState(h, HeroState::PICKUP);
            return 1;
        case 6:
            partner->aiState = 6;
            h->setAnimThen(27, 0, false);
            ca().heroInputLock |= 128;
            ca().heroInputMode = 7;
            return 1;
        case 7:
            partner->aiState = 6;
            ca().grabMode = 7;
            ca().grabbedActor = partner;
            h->setAnimThen(106, 108, false);
            ca().heroInputLock |= 128;
            ca().heroInputMode = 2;
            return 1;
        case 8:
            if (partner->aiState != 52) {
                cActor::stopMotion(partner);
                cActor::moveTo(partner, h->motion->data()[mo::FX], h->motion->data()[mo::FY]);
                cActor::setFacing(partner, h->facing);
                partner->aiState = 48;
                h->setAnimThen(97, 0, false);
            }
            ca().heroStateTicks = 0;
            return 1;
        default:
            break;
        }
    }
    held = ca().grabbedActor;
    // Holding subtype 32, 33 or 112 moves straight into aiming, as long as no script is running.
    if (!world::isAnyScriptActive() && held && (held->subtype == 32 || held->subtype == 33 || held->subtype == 112)) {
        setHeroState(h, HeroState::AIM_THROW);
        return 1;
    }
    if (has(act::SPECIAL)) {
        setHeroState(h, HeroState::SPECIAL);
        return 1;
    }
    if (!has(act::ACTION)) return 0;
    // With something held, ACTION throws it in grab mode 3 or plays animation 103 in mode 7. In
    // any other grab mode ACTION is used up without acting.
    if (held) {
        if (ca().grabMode == 3) {
            // Thrown ahead: the item's own throw state (AI 24) carries it out.
            behaviour::enterState24(held, 1, dirOf(h), 0, 0, 4);
            held->aiState = 24;
            resetKeys();
            playAction(h, 30, HeroState::STAND);
            h->carried = nullptr;
            cancelHeroGrab();
        } else if (ca().grabMode == 7) {
            playAction(h, 103, HeroState::STAND);
        }
        return 1;
    }
    partner = ca().partnerActor;
    if (partner && ca().partnerMode == 3) {
        ca().grabMode = 3;
        ca().grabbedActor = partner;
        behaviour::interactHeroType45(partner, h);
        h->carried = partner;
        cActor::stopMotion(h);
        h->setVelocityLimitsX(0, 0);
        playAction(h, 28, HeroState::STAND);
        return 1;
    }
    if (partner && game::isFacingPartner(h)) {
        ca().grabMode = 1;
        ca().grabbedActor = partner;
        game::dropCarried(h);
        cActor::spawnEffect(getSpriteById(11, 18), 3, h->posX, h->posY, 11, 8192);
        return 1;
    }
    // An ACTION that nothing above handled still returns 1, so the caller's step ends here. A
    // target of type 94 starts a dash.
    if (game::isTargetType94()) setHeroState(h, HeroState::DASH);
    return 1;
}

}  // namespace game::hero
