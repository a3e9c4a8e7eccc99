// AUTO_RUN: the hero of the auto-scrolling level runs right by itself; the
// keys sprint, slow down, jump, hop or drop through a class-22 floor. All
// speeds scale with the run speed factor (256 = 1.0).
#include "game/behaviour/damage.h"
#include "game/flow/input.h"
#include "game/world/body.h"
#include "game/world/hero/util.h"
#include "game/world/scripts.h"

namespace game::hero {

jint heroState40(cActor* h, jint phase) {
    jint f = ca().runSpeedFactor;
    if (phase == HeroPhase::ENTER) {
        h->releaseChild();
        cActor::stopMotion(h);
        h->setVelocityLimitsX(-10000, 10000);
        h->setVelocityLimitsY(-10000, 10000);
        h->setAnim(5);
        setStandingBox(h);
        if (game::isHeroSubtype(h)) ca().autoRunHalt = 0;
        applyRunSpeed(h);
        return 0;
    }
    if (phase != HeroPhase::UPDATE) return 0;
    if (ca().autoRunHalt) {
        cActor::stopMotion(h);
        return 0;
    }
    if (world::isAnyScriptActive()) {
        setVx(h, 2880 * f / 256);
        h->setVelocityLimitsX(-10000, 10000);
    } else if (vx(h) == 0 && (cg().inputBlock & 1) == 0) {
        // A script that put the hero into the run (its entry stops him while
        // a script runs) and ended in the same step left him standing while
        // the view scrolled on: once no script runs or holds him, he runs.
        applyRunSpeed(h);
    }
    // The held item (cActor.heldItem, the magician constants' attachedEffect).
    if (cActor* item = magician().attachedEffect) cActor::moveBy(item, vx(h), 0);
    jint d = h->posX - cg().cameraX;
    // Past the sprint's bound the hero runs no faster than the view
    // scrolls: the sprint's speed, kept on past the bound (with the key
    // held or let go), took him off the view's right edge.
    if (d >= 332 && vx(h) > 2880 * f / 256) setVx(h, 2880 * f / 256);
    if (has(act::RIGHT) && d < 332) {
        setVx(h, 4416 * f / 256);
    } else if (has(act::LEFT) && d > -366) {
        setVx(h, 1344 * f / 256);
    } else if (has(act::JUMP_RIGHT)) {
        ca().heroMovingFlag = 0;
        game::applyHeroHit(h, 41, 1, true);
    } else if (has(act::STRAIGHT_JUMP)) {
        behaviour::knockback(h, 1, 19, 2048, 8601, 0, 819);
    } else if (has(act::CROUCH) && world::isRowAllClass22(h)) {
        cActor::moveBy(h, 0, 4 * 256);
        setHeroState(h, HeroState::FALL);
        resetKeys();
        return 0;
    }
    if ((cg().inputBlock & 1) != 0) {
        setVx(h, 0);
        setVy(h, 0);
    }
    return 0;
}

}  // namespace game::hero
