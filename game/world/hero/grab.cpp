// States acting on another actor or playing a fixed action: GRAB_COMBO (up
// to three strikes on a held actor), SPECIAL, PICKUP, USE_OBJECT (shaking
// items out of an object), SWITCH_HERO and AIM_THROW.
#include "game/actor/levels.h"
#include "game/actor/pool.h"
#include "game/behaviour/blocks.h"
#include "game/behaviour/platforms.h"
#include "game/behaviour/states.h"
#include "game/flow/gmath.h"
#include "game/flow/input.h"
#include "game/flow/sound.h"
#include "game/flow/variables.h"
#include "game/world/body.h"
#include "game/world/hero/util.h"
#include "runtime/log.h"

namespace game::hero {

namespace {

// Steps PICKUP waits, holding and carrying nothing, for a released item to
// fly in: far longer than any item's flight (6 px a step over at most a few
// hundred pixels), short enough that a container that released nothing (its
// item missing or refused) does not hold the hero for good.
constexpr jint kPickupArrivalWait = 64;

// The step is clamped to 0..2, so all three strike tables are read inside their three entries.
jint strike() { return clampi(ca().strikeStep, 0, 2); }
// The strike tables of cActor's set-up, at the current step.
jint strikeAnim() { return IntArray::at(ca().strikeAnims, strike()); }
jint strikeEffect() { return IntArray::at(ca().strikeEffects, strike()); }
jint strikeHitFrame() { return IntArray::at(ca().strikeHitFrames, strike()); }

// Stopping the motion and setting all limits to zero keeps the hero still for the whole action.
void stopAll(cActor* h) {
    cActor::stopMotion(h);
    h->setVelocityLimitsX(0, 0);
    h->setVelocityLimitsY(0, 0);
}

// When no actor is grabbed, the hero is sent to STAND and true is returned, so the caller stops
// its ENTER at once.
bool heldObjectMissing(cActor* h, const char* state) {
    if (ca().grabbedActor) return false;
    logPrintf("hero: %s entered without a held object; standing", state);
    setHeroState(h, HeroState::STAND);
    return true;
}

}  // namespace

jint heroState12(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        h->setVelocityLimitsX(-2280, 2280);
        if (cActor* g = ca().grabbedActor) {
            // dx brings the hero's box edge flush with the grabbed actor's facing edge. If the
            // hero is on the left, with g's left edge at 100 and the hero's right edge at 90, dx
            // is 10.
            jint dx = h->posX < g->posX ? g->box->data()[0] - h->box->data()[2] : g->box->data()[2] - h->box->data()[0];
            jint ty = h->posY;
            // A height difference of more than 2 px takes its new y from a scan of the tile column
            // at the new x. Otherwise the hero's y is kept.
            if (absi(g->posY - h->posY) > 2) ty = world::scanTileColumn(h, h->posX + dx, h->box->data()[1], 8);
            // The move is given in 1/256 px, hence the factor of 256. While flag 0x10000000 is
            // set, the hero is not moved.
            if (!(h->flags & 0x10000000)) world::moveHeroBy(h, dx * 256, (ty - h->posY) * 256);
        }
        cActor::stopMotion(h);
        h->setAnim(strikeAnim());
        if (strikeEffect() != -1)
            cActor::spawnChild(h, getSpriteById(8, 18), strikeEffect(), 0, h->posX, h->posY, 2, 0x6000);
        // The combo flag is cleared on entering each strike, so each further strike needs its own
        // press.
        ca().comboContinue = 0;
        return 0;
    }
    if (phase == HeroPhase::EXIT) {
        setVx(h, 0);
        return 0;
    }
    cActor* t = cg().targetActor;
    // The press, or a target of subtype 238 with a positive counter, asks for the next strike.
    if (isKeyPressed(0x10020) || (t && t->subtype == 238 && t->counter > 0)) ca().comboContinue = 1;
    if (cActor* g = ca().grabbedActor) {
        // The hit lands once per strike. lastStrikeStep stops the same step from hitting again
        // while the animation stays on its hit frame.
        if (h->animTicks == strikeHitFrame() && ca().lastStrikeStep != ca().strikeStep) {
            g->contactFlags |= 0x800;
            ca().lastStrikeStep = ca().strikeStep;
            if (!isKind113(h)) {
                cActor* e = cActor::spawnEffect(getSpriteById(8, 18), 32 + strike(), g->posX, h->posY, 11, 8192);
                if (e) cActor::setFacing(e, h->facing);
            }
        }
    } else if (cActor* p = ca().partnerActor; p && ca().partnerMode == 1 &&
                                          (h->facing == 1 ? p->posX < h->posX : p->posX > h->posX)) {
        ca().grabbedActor = p;
        ca().grabMode = 1;
    }
    if (!h->isAnimDone()) return 0;
    if (ca().comboContinue && ca().grabbedActor) {
        // Steps 1 and 2 re-enter GRAB_COMBO with sounds 21 and 22. Reaching step 3 falls through
        // to the reset below, so a combo has at most three strikes.
        ca().strikeStep += 1;
        if (ca().strikeStep < 3) {
            playSound(20 + ca().strikeStep);
            setHeroState(h, HeroState::GRAB_COMBO);
            return 0;
        }
    }
    ca().strikeStep = 0;
    ca().lastStrikeStep = -1;
    cancelHeroGrab();
    setHeroState(h, HeroState::STAND);
    return 0;
}

jint heroState18(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        stopAll(h);
        heroDropCarried(h);
        if (cActor* p = ca().partnerActor) {
            ca().grabbedActor = p;
            ca().grabMode = ca().partnerMode;
        }
        cg().shakeTimer = 10;
        jint st = h->subtype;
        // Subtypes 0 and 242 and any unlisted subtype get sound 28 or 33, and subtype 113 gets
        // sound 31.
        playSound(st == 0 ? 28 : (st == 113 ? 31 : (st == 242 ? 33 : 28)));
        return 0;
    }
    if (phase != HeroPhase::UPDATE) return 0;
    // On animation tick 3, the grabbed actor gets contact bit 64 and the grab is released, so this
    // happens only once.
    if (cActor* g = ca().grabbedActor; g && h->animTicks == 3) {
        g->contactFlags |= 64;
        cancelHeroGrab();
    }
    if (h->isAnimDone()) {
        cancelHeroGrab();
        setHeroState(h, HeroState::STAND);
    }
    return 0;
}

jint heroState19(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        stopAll(h);
        // Flag 0x4000000 is set only for the length of the pickup and is cleared again in EXIT.
        h->flags |= 0x4000000;
        if (cActor* g = ca().grabbedActor) {
            if (cActor* e = cActor::spawnEffect(getSpriteById(8, 18), 34, g->posX, g->posY, 11, 8192))
                cActor::setFacing(e, h->facing);
        }
        playSound(16);
        return 0;
    }
    if (phase == HeroPhase::EXIT) {
        h->flags &= ~0x4000000;
        ca().pickupNoticed = 0;
        return 0;
    }
    // The grabbed item is collected on animation tick 3. Releasing the grab stops it from being
    // collected twice.
    if (cActor* g = ca().grabbedActor; g && h->animTicks == 3) {
        behaviour::collectHeldItem(g);
        cancelHeroGrab();
    }
    jint a = h->anim;
    if (a == 60) {
        if (!h->isAnimDone()) return 0;
        // A carried item of type 2 goes through the pickup test, and one of type 39 summons its
        // slot actors. Either way the hero lets go and stands.
        if (cActor* c = h->carried) {
            if (c->type == 2) {
                behaviour::checkPickup(c, 0);
                // Refused by the pickup test (an item of no amount): it
                // would hang in the air over the hero for good; it drops
                // and lies where it lands instead.
                if (c->type == 2 && c->aiState == 2) c->aiState = 27;
            } else if (c->type == 39) {
                behaviour::summonSlotActors(c);
            }
        }
        h->carried = nullptr;
        cancelHeroGrab();
        setHeroState(h, HeroState::STAND);
        return 0;
    }
    if ((a == 0 || a == 20 || a == 27) && h->isAnimDone()) {
        // The notice is given once per pickup, and its time is taken from the level timer.
        if (!ca().pickupNoticed) {
            ca().pickupNoticed = 1;
            ca().pickupNoticeTime = cg().levelTimer;  // the pickup notice's time
        }
        h->setAnim(0);
    }
    // Holding and carrying nothing after kPickupArrivalWait ticks ends the wait and returns the
    // hero to STAND.
    if (!ca().grabbedActor && !h->carried && ca().heroStateTicks >= kPickupArrivalWait) {
        logPrintf("hero: nothing reached the pickup in %d steps; standing", kPickupArrivalWait);
        cancelHeroGrab();
        setHeroState(h, HeroState::STAND);
    }
    return 0;
}

jint heroState22(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        if (heldObjectMissing(h, "use")) return 0;
        stopAll(h);
        h->setAnim(28);
        return 0;
    }
    if (phase == HeroPhase::EXIT) {
        // Input lock bit 128 and mode 20 are set however the use ends.
        ca().heroInputLock |= 128;
        ca().heroInputMode = 20;
        return 0;
    }
    cActor* obj = ca().grabbedActor;
    jint total = obj ? obj->getParam(1) : 0;
    jint perShake = obj ? obj->getParam(2) : 0;
    // Shaking continues only while the object exists, ticks remain, it holds items and has not
    // dropped all of them. Any failed test jumps straight to the clean-up below.
    if (obj && ca().carryTicks > 0 && total > 0 && perShake >= 0 && ca().shakeDropCount < total) {
        // Ticks count down by themselves only below shakeFastLimit. A press made while they equal
        // the limit starts that countdown.
        if (ca().carryTicks < ca().shakeFastLimit) ca().carryTicks -= 1;
        if (has(act::ACTION)) {
            ca().keyRegistered = 1;
            if (ca().carryTicks == ca().shakeFastLimit) ca().carryTicks -= 1;
        }
        if (!h->isAnimDone()) return 0;
        // Without a press since the last shake, the idle animations play and nothing drops.
        if (!ca().keyRegistered) {
            obj->setAnim(0);
            h->setAnim(32);
            return 0;
        }
        h->setAnim(80);
        obj->setAnim(4);
        ca().keyRegistered = 0;
        // Each shake drops up to perShake items and never exceeds the total: with a total of 5,
        // perShake of 2 and 4 already dropped, only one drops.
        for (jint k = 0; k < perShake && ca().shakeDropCount < total; ++k) {
            cActor* item = spawnFromTemplate(2, obj->posX, obj->posY);
            if (!item) break;  // the pool is full
            if (!item->hasMotionState()) item->allocMotionState();
            item->setVelocityLimitsX(-1280, 1280);
            item->setVelocityLimitsY(-8192, 0);
            setVx(item, randomRange(-1280, 1280 + 1));
            setVy(item, randomRange(-8192, -3072 + 1));
            setAy(item, 768);
            item->aiState = 27;
            item->timer = 1;
            item->setParam(0, 0);
            game::setVariable(0, getVariable(0) + 1, true);
            ca().shakeDropCount += 1;
            game::addPickupCount(0, 0);  // the level's item statistic
            playSound(12);
        }
        // The state lasts while ticks remain and items are left. Otherwise the object is removed
        // and the hero stands.
        if (ca().carryTicks > 0 && ca().shakeDropCount < total) return 0;
    }
    ca().carryTicks = -1;
    ca().keyRegistered = 0;
    if (obj) game::removeActor(obj, true);
    heroDropCarried(h);
    h->setAnim(getHeroIdleAnim(h));
    setHeroState(h, HeroState::STAND);
    return 0;
}

jint heroState32(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        stopAll(h);
        cg().cameraFlags = 9;
        heroDropCarried(h);
        h->setAnim(62);
        cActor::spawnChild(h, getSpriteById(11, 18), 2, 0, h->posX, h->posY, 11, 0xA000);
        return 0;
    }
    if (phase == HeroPhase::UPDATE && h->isAnimDone()) {
        // STAND is set on the current hero before the switch, so it is left in a plain state.
        setHeroState(h, HeroState::STAND);
        game::switchToNextHero();
    }
    return 0;
}

jint heroState35(cActor* h, jint phase) {
    cActor* g = ca().grabbedActor;
    jint d = dirOf(h);
    if (phase == HeroPhase::ENTER) {
        if (heldObjectMissing(h, "aim")) return 0;
        stopAll(h);
        // The marker starts 100 px ahead of the grabbed actor, on the facing side.
        ca().aimMarker = cActor::spawnEffectPlain(getSpriteById(8, 18), 46, g->posX + 100 * d, g->posY, 12);
        ca().aimAngle = 0;
        ca().aimSwing = 0;
        resetKeys();
        h->setAnim(32);
        return 0;
    }
    if (phase == HeroPhase::EXIT) {
        if (ca().aimMarker) ca().aimMarker->deactivate();
        ca().aimMarker = nullptr;
        return 0;
    }
    // A grab that is lost after entering ends the aim.
    if (!g) {
        setHeroState(h, HeroState::STAND);
        return 0;
    }
    if ((g->subtype == 32 || g->subtype == 33) && isProgressBitClear(4))
        cActor::spawnEffect(getSpriteById(10, 18), 44, h->posX, h->posY - 40, 11, 0x50A000);
    if (has(act::ACTION)) {
        // Thrown at the marker: the item's own throw state (AI 24) carries it out.
        const cActor* m = ca().aimMarker;
        behaviour::enterState24(g, 2, d, m ? m->posX : 0, m ? m->posY : 0, 0);
        g->aiState = 24;
        resetKeys();
        playAction(h, 30, HeroState::STAND);
        h->carried = nullptr;
        cancelHeroGrab();
        return 0;
    }
    // Turning with the keys keeps the aim. A horizontal key that does not turn the hero walks off
    // instead.
    if (!game::updateFacingFromKeys(h) && has(act::HORIZONTAL)) {
        setHeroState(h, HeroState::WALK);
        return 0;
    }
    // The angle swings between -60 and 60 in steps of 5, so each sweep takes 24 steps.
    if (ca().aimSwing == 0) {
        ca().aimAngle -= 5;
        if (ca().aimAngle <= -60) ca().aimSwing = 2;
    } else {
        ca().aimAngle += 5;
        if (ca().aimAngle >= 60) ca().aimSwing = 0;
    }
    if (cActor* m = ca().aimMarker) {
        // The marker stays on a circle of radius 100 around the grabbed actor, and >>14 takes out
        // the sine's scale. At angle 0 it sits 100 px ahead at the actor's height. moveTo takes
        // 1/256 px.
        jint mx = g->posX + d * ((fixedSin(ca().aimAngle + 90) * 100) >> 14);
        jint my = g->posY + ((fixedSin(ca().aimAngle) * 100) >> 14);
        cActor::moveTo(m, mx * 256, my * 256);
    }
    return 0;
}

}  // namespace game::hero
