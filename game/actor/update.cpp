// The per-frame update of an actor (common head, motion with the carried,
// type dispatch, facing; the hero's routine runs for the hero alone),
// level-script events, the framework's own small per-type routines (61, 62,
// 64, 74, 75, 80), the hero bounce, and the completion of a new actor
// (sprite and box).
#include "game/actor/hero.h"
#include "game/actor/levels.h"
#include "game/actor/pool.h"
#include "game/behaviour/routines.h"
#include "game/behaviour/types.h"
#include "game/data/routines.h"
#include "game/data/statics.h"
#include "game/flow/gmath.h"
#include "game/flow/sound.h"
#include "game/flow/variables.h"
#include "game/sprite/sprite.h"
#include "game/world/body.h"
#include "game/world/hero/machine.h"
#include "game/world/scripts.h"
#include "runtime/log.h"

using namespace game;


// True only for the six subtypes listed; any other value, negative ones included, gives false.
bool game::isTargetSubtype(jint subtype) {
    switch (subtype) {
    case 20: case 104: case 122: case 238: case 255: case 3003: return true;
    default: return false;
    }
}

// Checks for null first, so a null actor gives false without any field being read.
bool game::isPickupKind5(cActor* a) { return a && a->type == 2 && a->getTypeParam(12) == 5; }

namespace {

cActor* theHero() { return cg().hero; }

// Gives false when there is no hero or either box is missing, so callers need no box checks of
// their own.
bool heroBoxMeets(cActor* a) {
    cActor* h = theHero();
    return h && h->box && a->box && cActor::rectsIntersect(a->box, h->box);
}

// Moves the carried actor by the carrier's own step, then corrects it so that its fixed-point
// position equals its whole-pixel offset from the carrier plus the carrier's motion slots 4/5.
// Example: the rider is 10 px right of the carrier and m[4] is 25600, so tx = 2560 + 25600 =
// 28160; if the rider's slot 4 reads 28000, it moves 160 more. The hero instead goes through
// moveHeroBy, and is put on top of the carrier.
void moveRiderAlong(cActor* a, jint dx, jint dy) {
    cActor* r = a->carried;
    if (!r) return;
    jint* m = a->motion->data();
    if (r != theHero()) {
        cActor::moveBy(r, dx, dy);
        jint tx = java::iadd(java::ishl(r->posX - a->posX, 8), m[4]);
        jint ty = java::iadd(java::ishl(r->posY - a->posY, 8), m[5]);
        jint rx = r->motion ? r->motion->data()[4] : java::ishl(r->posX, 8);
        jint ry = r->motion ? r->motion->data()[5] : java::ishl(r->posY, 8);
        if (tx != rx || ty != ry) cActor::moveBy(r, java::isub(tx, rx), java::isub(ty, ry));
        return;
    }
    game::world::moveHeroBy(r, dx, dy);
    // m is read again after the hero has moved, so the target uses the carrier's slot values as
    // they are now.
    m = a->motion->data();
    jint hx = r->motion ? r->motion->data()[4] : java::ishl(r->posX, 8);
    jint hy = r->motion ? r->motion->data()[5] : java::ishl(r->posY, 8);
    // A type-88 carrier gives no horizontal correction. The vertical target is the carrier's slot
    // 5 less its height. Example: m[5] = 51200 and height 16 give 51200 - 4096 = 47104.
    jint cx = a->type == 88 ? 0 : java::isub(java::iadd(java::ishl(r->posX - a->posX, 8), m[4]), hx);
    jint wantY = java::isub(m[5], java::ishl(cActor::getHeight(a), 8));
    if (cx != 0 || hy != wantY) game::world::moveHeroBy(r, cx, java::isub(wantY, hy));
}

// Removes the actor once its animation has finished; until then it only animates.
void updateType3(cActor* a) {
    if (a->isAnimDone()) removeActor(a, true);
}

// Shared by types 61 and 75; excludedState is the hero state in which it does nothing (21 for 61,
// 39 for 75). On each frame of overlap it drives the hero, ORs 0x8001C into the input lock and
// sets input mode 5.
void updateCarrierType(cActor* a, jint excludedState) {
    if (game::world::isAnyScriptActive()) return;
    cActor* h = theHero();
    if (!h || h->anim == 7 || ca().heroState == excludedState) return;
    if (heroBoxMeets(a)) {
        (a->type == 61 ? game::behaviour::driveHeroType61(a) : game::behaviour::driveHeroType75(a));
        ca().heroInputLock |= 0x8001C;
        ca().heroInputMode = 5;
    }
}

void updateType64(cActor* a) {
    if (game::world::isAnyScriptActive()) return;
    cActor* h = theHero();
    if (!h || h->anim == 7) return;
    // In hero state 9 the launch only happens when this actor's posY is greater than hero state
    // var 3. Example: posY 120 against 100 goes on; 90 returns.
    if (ca().heroState == 9 && !(a->posY > ca().heroStateVars->data()[3])) return;
    if (heroBoxMeets(a)) game::behaviour::launchHeroType64(a);
}

// State 0 builds the box once from the params: left = posX + p3, top = posY + p4, then width p1
// and height p2. Example: posX 50, p3 -10, p1 40 give a box from 40 to 80. In state 2, each frame
// the hero overlaps sets the hero's motion slot 3 to p0 << 8 and liftZoneHit to 1.
void updateType80(cActor* a) {
    if (a->aiState == 0) {
        jint l = a->posX + a->getParam(3), t = a->posY + a->getParam(4);
        cActor::setBox(a->box, l, t, l + a->getParam(1), t + a->getParam(2));
        a->aiState = 2;
    } else if (a->aiState == 2) {
        cActor* h = theHero();
        if (h && h->anim != 7 && heroBoxMeets(a)) {
            if (h->motion) h->motion->data()[3] = java::ishl(a->getParam(0), 8);
            ca().liftZoneHit = 1;
        }
    }
}

void updateType62(cActor* a) {
    if (game::world::isAnyScriptActive()) return;
    // Three states run in order: 0 moves to 2 on the next frame, 2 watches the trigger that param
    // 1 chooses, and 6 acts once and then moves to 30. No case handles 30, so the actor stays idle
    // after that.
    switch (a->aiState) {
    case 0: a->aiState = 2; break;
    case 2: {
        bool fire = false;
        switch (a->getParam(1)) {
        case 0:
            // The contact bit is cleared as it is taken, so one contact fires once only.
            if (a->contactFlags & 0x10000) {
                a->contactFlags &= ~0x10000;
                fire = true;
            }
            break;
        case 2: fire = ca().heroState == 7 && heroBoxMeets(a); break;
        case 1:
            // Mode 1 never fires. It makes this actor the partner while partnerMode is above 6,
            // and lowering it to 6 stops it from being taken again.
            if (heroBoxMeets(a) && ca().partnerMode > 6) {
                ca().partnerActor = a;
                ca().partnerMode = 6;
            }
            break;
        default: break;
        }
        if (fire) a->aiState = 6;
        break;
    }
    case 6: {
        // The switch and the actor named by param 0, if one exists, each get level flag 0x1000000
        // cleared and physicsFlags zeroed; the linked actor also plays anim 3 and then 4.
        a->setAnim(1);
        // The level code clears the record half; the live actor is changed here.
        clearLevelObjectFlags(a->uniqueId, 0x1000000);
        a->physicsFlags = 0;
        if (cActor* t = getActorById(a->getParam(0))) {
            t->setAnimThen(3, 4, false);
            clearLevelObjectFlags(t->uniqueId, 0x1000000);
            t->physicsFlags = 0;
        }
        a->aiState = 30;
        break;
    }
    default: break;
    }
}

// Clamps to the range 256..947. Example: 1000 gives 947 and 100 gives 256.
jint clampPower(jint v) { return v < 256 ? 256 : v > 947 ? 947 : v; }

void updateType74(cActor* a) {
    cActor* h = theHero();
    switch (a->aiState) {
    case 0:
        a->setAttackBox(a->getParam(2), a->getParam(3), a->getParam(0), a->getParam(1));
        a->counter = 0;
        a->aiState = 2;
        break;
    case 2: {
        // A landing counts only while the hero moves down (motion slot 3 > 0) and the hero's x
        // with its box slot 3 lies inside the attack box.
        bool falls = h && h->motion && h->motion->data()[3] > 0;
        if (falls && a->attackBox && h->box && cActor::boxContains(a->attackBox, h->posX, h->box->data()[3])) {
            // Sets every input-lock bit below the top one until the bounce step in state 6.
            ca().heroInputLock |= 0x7FFFFFFF;
            game::hero::setHeroState(h, 0);
            a->bouncePower += 256;
            a->counter = 30;
            // Power builds over landings that come within 30 frames of each other. Example: 256 →
            // 512 < 972 gives anim 6; 512 → 768 gives 6; 768 → 1024 ≥ 972 gives 8.
            a->setAnim(a->bouncePower + 256 < 972 ? 6 : 8);
            a->aiState = 6;
        } else {
            // Between landings the counter runs down, and at 0 the power resets, so a late landing
            // starts from 256 again.
            a->counter -= 1;
            if (a->counter <= 0) {
                a->counter = 0;
                a->bouncePower = 0;
            }
        }
        break;
    }
    case 6: {
        if (!a->isAnimDone()) break;
        // Example: power 256 gives A = 512 and B = 716; power 768 gives 947 for both after the
        // clamp.
        jint A = clampPower(a->bouncePower + 256), B = clampPower(a->bouncePower + 460);
        if (h && a->attackBox && h->box && cActor::rectsIntersect(a->attackBox, h->box))
            bounceHero(h, a->anim == 6 ? -1 : 41, A, B);
        // Keeps only the top bit of the input lock, whether or not a bounce was given.
        ca().heroInputLock &= static_cast<jint>(0x80000000u);
        a->setAnimThen(9, 5, false);
        a->aiState = 2;
        break;
    }
    default: break;
    }
}

}  // namespace

void game::bounceHero(cActor* h, jint kind, jint powerA, jint powerB) {
    // Resets launched and fills hero state vars 0..6, with the fixed 3360 in slots 1 and 2, the
    // powers in 3 and 4 and the kind in 5. All of this is written before the state changes to
    // JUMP.
    ca().heroLaunched = 0;
    jint* v = ca().heroStateVars->data();
    v[0] = 0;
    v[1] = 3360;
    v[2] = 3360;
    v[3] = powerA;
    v[4] = powerB;
    v[5] = kind;
    v[6] = 0;
    playSound(19);
    // JUMP through the one change protocol (a change to JUMP leaves the
    // camera flags alone).
    game::hero::setHeroState(h, game::HeroState::JUMP);
}

// Runs in this order: previous position, the hero's history, animation unless frozen, the motion
// step and the carried actor, the per-type routine, then the facing bit and the facing copied to
// the carried actor.
void cActor::update() {
    prevX = posX;
    prevY = posY;
    // Only the hero keeps the hero's history and runs the hero's update, on
    // the hero's statics; another actor of type 0 is left alone.
    const bool isHero = type == 0 && this == cg().hero;
    if (isHero) {
        // Three-entry ring: the oldest record is rotated to slot 2 and refilled, so slot 2 is the
        // newest and slot 0 the oldest. It holds values from before this frame's animation and
        // motion.
        ObjectArray* hist = ca().heroHistory;
        Object* oldest = hist->data()[0];
        hist->data()[0] = hist->data()[1];
        hist->data()[1] = hist->data()[2];
        hist->data()[2] = oldest;
        jint* e = static_cast<IntArray*>(oldest)->data();
        e[0] = posX;
        e[1] = posY;
        e[2] = anim;
        e[3] = frame;
        e[4] = paintFlags;
    }
    if (cg().animationsFrozen == 0) updateAnimation();
    if (motion) {
        // Reset for each moving actor; the carried-actor check at the end of update reads it.
        ca().collisionResult = 0;
        applyAcceleration(this);
        ca().hasRotatedContact = 0;
        if (physicsFlags & 0x1000000) {
            ca().mountActor = nullptr;
            ca().heroFrameBits = 0;
            ca().physicsDx = ca().physicsDy = 0;
            // Clears the mount, the frame bits and the physics deltas and restores the box from
            // savedBox before heroPhysics runs.
            copyBox(box, savedBox);
            game::world::heroPhysics(this);
        }
        jint dx, dy;
        // The step comes from the physics deltas when flag 0x1000000 is set without 64; otherwise
        // it comes from motion slots 2/3.
        if ((physicsFlags & 0x1000000) && !(physicsFlags & 64)) {
            dx = ca().physicsDx;
            dy = ca().physicsDy;
        } else {
            dx = motion->data()[2];
            dy = motion->data()[3];
        }
        // Cleared after being read, so the next actor does not use this actor's deltas.
        ca().physicsDx = ca().physicsDy = 0;
        jint oldX = posX, oldY = posY;
        moveBy(this, dx, dy);
        // With contact bits 16/32, the step passed to the rider is the distance actually moved, in
        // the same 8-bit fixed point. Example: a request of 512 that moved only 1 px becomes 256.
        if (contactFlags & 16) dx = java::ishl(posX - oldX, 8);
        if (contactFlags & 32) dy = java::ishl(posY - oldY, 8);
        if (carried) moveRiderAlong(this, dx, dy);
    }
    // Types with a routine in this file are handled here, and 59 goes to updateType59. Type 0 runs
    // only for the hero. Other types from 0 to 111 go through the behaviour table, and types
    // outside that range run no routine.
    switch (type) {
    case 3: updateType3(this); break;
    case 61: updateCarrierType(this, 21); break;
    case 75: updateCarrierType(this, 39); break;
    case 62: updateType62(this); break;
    case 64: updateType64(this); break;
    case 74: updateType74(this); break;
    case 80: updateType80(this); break;
    case 59: updateType59(this); break;
    case 0:
        if (!isHero)
            logOnceForSubtype(this, "type 0 but not the hero: the hero's update is not run for it");
        else if (!game::behaviour::updateType(0, this))
            if (HeroUpdateRoutine r = heroUpdateRoutine()) r(this);
        break;
    default:
        if (type >= 0 && type <= 111) game::behaviour::updateType(type, this);
        break;
    }
    // Paint bit 0 follows facing every frame.
    paintFlags = (paintFlags & ~1) | (facing ? 1 : 0);
    if (carried) {
        // Collision-result bit 1 stops the facing copy for every type except 8; flag 0x4000000
        // also stops it.
        if (type != 8 && (ca().collisionResult & 1)) return;
        if (!(flags & 0x4000000)) setFacing(carried, facing);
    }
}

void cActor::handleEvent(jint kind, jint a, jint b, jint count) {
    // Selects by count and then kind; any other combination is ignored. Kind 2 with count 3 takes
    // a and b as whole pixels, shifts them into fixed point for the move, and also moves the
    // camera when this actor is the hero.
    if (count == 1) {
        if (kind == 3) scriptHold = 0;
        else if (kind == 4) releaseChild();
    } else if (count == 2) {
        if (kind == 0) {
            scriptHold = 1;
            scriptValue = a;
            if (cActor* h = theHero()) game::hero::setHeroState(h, 29);
        }
    } else if (count == 3) {
        switch (kind) {
        case 0:
            cg().checkpointTimer = 0;
            game::hero::resetHero(this, a, b);
            break;
        // a and b are narrowed to shorts for startFlyAway.
        case 1: startFlyAway(java::i2s(a), java::i2s(b)); break;
        case 2:
            cg().checkpointTimer = 0;
            moveBy(this, java::ishl(a, 8), java::ishl(b, 8));
            if (this == theHero()) (cg().cameraX += a, cg().cameraY += b);
            break;
        default: break;
        }
    }
}

// --- completing a new actor ---------------------------------------------------

void cActor::setupSpriteAndBox(cActor* a) {
    // Null does nothing. Subtypes 2, 82, 83 and 84 take a sprite number from p2, p7 or p0, and a
    // negative number leaves the sprite unset. Subtype 15 takes group 13. Other actors use type
    // params 2/3, but only when type param 2 is at least 0.
    if (!a) return;
    jint st = a->subtype;
    if (st == 2 || st == 82 || st == 83 || st == 84) {
        jint n = st == 2 ? a->getParam(2) : st == 82 ? a->getParam(7) : a->getParam(0);
        if (n >= 0) a->sprite = getSpriteByNumber(n);
    } else if (st == 15) {
        a->sprite = getSpriteById(13, a->getTypeParam(3));
    } else if (a->getTypeParam(2) >= 0) {
        a->sprite = getSpriteById(a->getTypeParam(2), a->getTypeParam(3));
    }
    // A stack of p0 sprite heights. Example: p0 3 and height 20 give h 60, drawn 30 lower, with a
    // box 60 tall.
    if (st == 165) {
        jint h = a->getParam(0) * getHeight(a);
        offsetDrawAndBox(a, 0, h / 2);
        game::world::setBoxSize(a, getWidth(a), h);
    } else if (a->getTypeParam(6) < 0 || a->getTypeParam(7) < 0) {
        updateBoxFromSprite(a);
    }
    updateScreenBox(a);
    switch (a->type) {
    case 4:
        game::behaviour::stampCollisionTiles(a, 1);
        game::behaviour::restoreTrackedCells(a);
        break;
    case 2:
        // Subkind 8 (the big item) shows at 150 %.
        if (a->getParam(1) & 8) a->scale = 150;
        break;
    case 61:
    case 75: setRowBox(a); break;
    default: break;
    }
}

// Sets the box size from the frame rect: width v2 - v0 and height v3 - v1. Subtypes 83/84 measure
// the animation without a frame index; other subtypes measure the current frame. ca().frameRect is
// shared scratch that each call overwrites.
void cActor::updateBoxFromSprite(cActor* a) {
    if (!a || !a->sprite) return;
    IntArray* r = ca().frameRect;
    if (a->subtype == 83 || a->subtype == 84) a->sprite->getFrameRect(r, a->anim, 0, 0, 0);
    else a->sprite->getAFrameRect(r, a->anim, a->frame, 0, 0, 0);
    const jint* v = r->data();
    game::world::setBoxSize(a, v[2] - v[0], v[3] - v[1]);
}

// A row of p0 cells, each type param 6 wide, centred on posY with type param 7 as its height.
// Example: posX 100, posY 50, p0 4, w 24, h 16 give the box 100,42 to 196,58.
void cActor::setRowBox(cActor* a) {
    jint w = a->getTypeParam(6), h = a->getTypeParam(7);
    setBox(a->box, a->posX, java::isub(a->posY, h / 2), java::iadd(a->posX, java::imul(a->getParam(0), w)),
           java::iadd(a->posY, h / 2));
}


void cActor::startScaleTween(cActor* a, jint target, jint duration) {
    if (!a) return;
    // Size is measured at the current scale. The slot stores the box size at scale 100; example: w
    // 30 at scale 150 stores 20.
    jint w = getWidth(a), h = getHeight(a);
    jint slot = duration ? findFreeTweenSlot() : -1;
    if (duration && slot >= 0) {
        cGameStatics& g = cg();
        // The hero spawns the effect only when the scale actually changes.
        if (a == g.hero && a->scale != target)
            spawnChild(a, getSpriteById(8, 20), a->subtype == 0 || a->subtype == 242 ? 1 : 2, 0, a->posX, a->posY, 10,
                       0xC0A000);
        g.tweenActors->data()[slot] = a;
        g.tweenFrom->data()[slot] = a->scale;
        g.tweenTo->data()[slot] = target;
        g.tweenElapsed->data()[slot] = 0;
        g.tweenSlots->data()[slot] = duration;
        g.tweenBoxW->data()[slot] = java::idiv(java::imul(w, 100), a->scale);
        g.tweenBoxH->data()[slot] = java::idiv(java::imul(h, 100), a->scale);
        return;
    }
    // No duration, or every slot busy: the new scale at once.
    jint w100 = java::idiv(java::imul(w, 100), a->scale), h100 = java::idiv(java::imul(h, 100), a->scale);
    a->scale = target;
    game::world::setBoxSize(a, duration ? w100 : w, duration ? h100 : h);
}
