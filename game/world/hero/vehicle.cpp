// TOWED and BORNE: a vehicle actor carries the hero, which only chooses
// when and how to get off. Variable [0] is the sub-phase and the animation
// played; the ride position is [5] (1/256 px) and [3] (px).
#include "game/world/hero/util.h"

namespace game::hero {

namespace {

// Both vehicles: EXIT removes the drawing offset; UPDATE first plays [0]
// and puts the hero at the ride position. True when the phase goes on.
bool ridePhase(cActor* h, jint phase) {
    // On EXIT the hero's drawing offset and box shift are undone, so a rider leaves the vehicle
    // with its box back at the body.
    if (phase == HeroPhase::EXIT) {
        cActor::offsetDrawAndBox(h, -h->drawOffsetX, -h->drawOffsetY);
        return false;
    }
    if (phase != HeroPhase::UPDATE) return false;
    h->setAnim(stateVars()[0]);
    // Ride x in [5] is in 1/256 px and [3] is in px, while moveBy takes 1/256 px: with [5]=25600
    // (100 px) and posX 98, the hero moves by 2*256=512.
    cActor::moveBy(h, (stateVars()[5] / 256 - h->posX) * 256, (stateVars()[3] - h->posY) * 256);
    return true;
}

// Lowers the draw offset and box by lift, takes the low box and hands the hero to SKID.
void dismount(cActor* h, jint lift) {
    cActor::offsetDrawAndBox(h, 0, lift);
    setLowBox(h);
    setHeroState(h, HeroState::SKID);
}

// Sets the shown speed and advances the ride x by the same amount, so the next UPDATE's moveBy
// puts the hero there.
void moveRide(cActor* h, jint v) {
    setVx(h, v);
    stateVars()[5] += v;
}

}  // namespace

// kind picks the jump direction: 0 straight up, 1 the facing direction when any bit of mask 27 is
// held, 2 faces left and jumps left, 3 faces right and jumps right; any other kind keeps [0]. st
// 3010 starts a HOP, any other value a JUMP.
void heroState21Step(cActor* h, jint kind, jint b, jint st) {
    ca().heroMovingFlag = 1;
    jint d = stateVars()[0];
    if (kind == 0) {
        d = 0;
    } else if (kind == 1) {
        d = has(27) ? dirOf(h) : 0;
    } else if (kind == 2) {
        cActor::setFacing(h, 1);
        d = -1;
    } else if (kind == 3) {
        cActor::setFacing(h, 0);
        d = 1;
    }
    stateVars()[0] = d;
    stateVars()[1] = 2720;
    stateVars()[2] = 2720;
    stateVars()[3] = 416;
    stateVars()[4] = 416;
    stateVars()[5] = (st == 0 || st == 242) ? 36 : -1;
    stateVars()[6] = b;
    setHeroState(h, st == 3010 ? HeroState::HOP : HeroState::JUMP);
}

// Phases 75 and 76 climb on, 77 rides, 78 leaves with a jump.
jint heroState21(cActor* h, jint phase) {
    if (!ridePhase(h, phase)) return 0;
    switch (stateVars()[0]) {
    case 75:
    case 76:
        if (h->isOnLastFrame()) {
            // Once the climb animation ends, the ride x is set from [2] in px, and the sprite
            // rides 89 px higher until phase 78 or dismount lowers it.
            stateVars()[5] = stateVars()[2] * 256;
            stateVars()[0] = 77;
            cActor::offsetDrawAndBox(h, 0, -89);
        } else {
            stateVars()[5] += stateVars()[6] * 256;
        }
        break;
    case 77:
        cActor::updateBoxFromSprite(h);
        // A request in [1] is acted on one step after the input that set it: 1 goes to the leaving
        // animation 78, 2 dismounts. [4] keeps the jump kind for heroState21Step.
        if (stateVars()[1] == 1) {
            stateVars()[0] = 78;
            stateVars()[1] = 0;
        } else if (stateVars()[1] == 2) {
            dismount(h, 89);
        } else if (has(act::JUMP_UP)) {
            stateVars()[1] = 1;
            stateVars()[4] = 0;
        } else if (has(act::JUMP_LEFT) || (has(act::JUMP2) && h->facing == 1)) {
            stateVars()[1] = 1;
            stateVars()[4] = 2;
        } else if (has(act::JUMP_RIGHT) || (has(act::JUMP2) && h->facing == 0)) {
            stateVars()[1] = 1;
            stateVars()[4] = 3;
        } else if (has(act::CROUCH)) {
            stateVars()[1] = 2;
        } else if (has(act::LEFT)) {
            cActor::setFacing(h, 1);
            // [7] and [8] bound the ride; each held step moves 972/256, about 3.8 px.
            if (h->posX > stateVars()[7]) moveRide(h, -972);
        } else if (has(act::RIGHT)) {
            cActor::setFacing(h, 0);
            if (h->posX < stateVars()[8]) moveRide(h, 972);
        }
        break;
    case 78:
        if (h->isOnLastFrame()) {
            cActor::offsetDrawAndBox(h, 0, 89);
            // After the 89 px offset is removed, the hero is lifted 150 px (38400/256) before the
            // jump starts with kind [4].
            cActor::moveBy(h, 0, -38400);
            heroState21Step(h, stateVars()[4], 0, h->subtype);
        }
        break;
    default:
        break;
    }
    return 0;
}

jint heroState39(cActor* h, jint phase) {
    if (!ridePhase(h, phase)) return 0;
    switch (stateVars()[0]) {
    case 83:
    case 86:
        if (stateVars()[1] == 2) {
            setLowBox(h);
            setHeroState(h, HeroState::SKID);
            break;
        }
        // The default next phase is 86. A move or an idle step sets 83, and idle with [4] 0 also
        // asks to get off.
        stateVars()[0] = 86;
        if (has(act::STRAIGHT_JUMP)) {
            stateVars()[0] = 84;
            // The 50 px lift of phases 84 and 87 is removed only by phase 85.
            cActor::offsetDrawAndBox(h, 0, -50);
        } else if (!has(act::CROUCH)) {
            if (has(act::LEFT)) {
                cActor::setFacing(h, 1);
                // The bounds are [2]-[7]+28 and [2]+[8]-28. Each step moves 2764/256, about 10.8
                // px.
                if (h->posX > stateVars()[2] - stateVars()[7] + 28) moveRide(h, -2764);
                stateVars()[0] = 83;
            } else if (has(act::RIGHT)) {
                cActor::setFacing(h, 0);
                if (h->posX < stateVars()[8] + stateVars()[2] - 28) moveRide(h, 2764);
                stateVars()[0] = 83;
            } else {
                if (stateVars()[4] == 0) stateVars()[1] = 2;
                stateVars()[0] = 83;
            }
        } else {
            stateVars()[1] = 2;
        }
        break;
    case 84:
        if (h->isAnimDone()) {
            stateVars()[0] = 87;
            h->setAnim(87);
        }
        break;
    case 85:
        if (h->isAnimDone()) {
            cActor::offsetDrawAndBox(h, 0, 50);
            stateVars()[0] = 86;
            h->setAnim(86);
        }
        break;
    case 87:
        // Phase 87 holds while STRAIGHT_JUMP is held. On release, 85 plays and returns to 86.
        if (!has(act::STRAIGHT_JUMP)) stateVars()[0] = 85;
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace game::hero
