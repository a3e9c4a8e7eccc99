// Medium states: PADDLE (prone, always moving left between 1280 and 1920),
// MIRE (slow movement in class-20 cells) and SWIM_STROKE (one stroke).
#include "game/flow/input.h"
#include "game/flow/variables.h"
#include "game/world/body.h"
#include "game/world/camera.h"
#include "game/world/hero/util.h"

namespace game::hero {

namespace {

// The stroke gets box kind 100 and every other medium state gets kind 50; the three remaining
// sizes are the same for both.
void setProneBox(cActor* h, bool stroke) { setBoxByKind(h, stroke ? 100 : 50, 42, 69, 32); }

}  // namespace

// SWIM uses the same prone box as PADDLE.
void setSwimBox(cActor* h) { setProneBox(h, false); }

// PADDLE. On entry the hero is pinned vertically, and the horizontal window of -1920..-1280 keeps
// vx leftward whichever way the hero faces; the starting speed is the slow end of that window.
jint heroState25(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        h->setAnim(33);
        h->physicsFlags &= ~1;
        h->setVelocityLimitsX(-1920, -1280);
        h->setVelocityLimitsY(0, 0);
        setProneBox(h, false);
        // The number of idle updates before drag starts is counted in paddleIdleTicks.
        ca().paddleStrokeGap = 2;
        setVx(h, -1280);
        return 0;
    }
    if (phase == HeroPhase::EXIT) {
        cg().cameraFlags = 9;
        world::updateCamera(1);
        // The held item (cActor.heldItem) is kept in the magician constants'
        // attachedEffect.
        if (cActor* item = magician().attachedEffect) item->deactivate();
        magician().attachedEffect = nullptr;
        h->releaseChild();
        return 0;
    }
    // With neither key held, the idle count grows; once it reaches the gap, vx is pulled toward 0
    // by at most 256 per update, on the facing side only. For example, v = -1500 with facing 1
    // becomes -1244, and v = -100 becomes 0.
    if (!has(act::ACTION) && !has(act::SWIM_LEFT)) {
        ca().paddleIdleTicks += 1;
        if (ca().paddleIdleTicks >= ca().paddleStrokeGap) {
            jint v = vx(h);
            if (h->facing == 1 && v < 0)
                setVx(h, v + (-v < 256 ? -v : 256));
            else if (h->facing == 0 && v >= 1)
                setVx(h, v - (v < 256 ? v : 256));
        }
    } else {
        // A press restarts the idle count and pushes 1280 in the facing direction before the keys
        // are reset.
        ca().paddleIdleTicks = 0;
        setVx(h, vx(h) + 1280 * dirOf(h));
        resetKeys();
    }
    updateSwimEffect(h);
    // The held item follows 15 px right of and 65 px above the hero; moveTo takes 1/256 px, hence
    // the *256. When the item is missing, it is spawned at that pixel spot.
    if (cActor* item = magician().attachedEffect) {
        cActor::moveTo(item, (h->posX + 15) * 256, (h->posY - 65) * 256);
    } else {
        magician().attachedEffect = cActor::spawnEffectPlain(getSpriteById(10, 18), 25, h->posX + 15, h->posY - 65, 2);
    }
    return 0;
}

// MIRE. On entry all horizontal motion is stopped, the carried actor is dropped, and the hero is
// moved 7680/256 = 30 px below the motion position.
jint heroState26(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        setAx(h, 0);
        setVx(h, 0);
        h->physicsFlags &= ~1;
        h->setVelocityLimitsX(-480, 480);
        h->setVelocityLimitsY(-720, 720);
        setProneBox(h, false);
        cg().cameraFlags = 9;
        heroDropCarried(h);
        h->setAnim(getHeroMoveAnim(h, vx(h)));
        ca().mireTicks = 0;
        cActor::moveTo(h, h->motion->data()[mo::FX], h->motion->data()[mo::FY] + 7680);
        return 0;
    }
    if (phase != HeroPhase::UPDATE) return 0;
    // The windows are set again on every update, so a window changed elsewhere lasts at most one
    // step here.
    h->setVelocityLimitsY(-720, 720);
    h->setVelocityLimitsX(-480, 480);
    if (has(act::LEFT)) {
        cActor::setFacing(h, 1);
        setAx(h, -240);
    } else if (has(act::RIGHT)) {
        cActor::setFacing(h, 0);
        setAx(h, 240);
    } else if (absi(vx(h)) < 161) {
        setAx(h, 0);
        setVx(h, 0);
    } else {
        setAx(h, vx(h) > 0 ? -(vx(h) / 10) : absi(vx(h)) / 10);
    }
    // A held jump kicks vy upward every update; without one, ay pulls the hero down.
    if (has(act::ANY_JUMP)) {
        setVy(h, -2400);
        setAy(h, -120);
    } else {
        setAy(h, 120);
    }
    ca().mireTicks += 1;
    // The hero leaves only with an empty head cell, upward motion and a held jump, and only after
    // more than 10 updates in the mire, so a jump held on entry cannot pop the hero straight out.
    if (world::getSolidTile(h, TileColumn::MIDDLE, TileRow::HEAD) == -1 && vy(h) < 0 && has(act::ANY_JUMP) &&
        ca().mireTicks > 10) {
        ca().heroMireMode = 0;
        h->releaseChild();
        jumpFromMedium(h);
        return 0;
    }
    h->setAnim(getHeroMoveAnim(h, vx(h)));
    return 0;
}

// SWIM_STROKE: one burst at 2880 in the facing direction with the larger box, and no vertical
// motion.
jint heroState15(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        h->physicsFlags &= ~1;
        setProneBox(h, true);
        cg().cameraFlags = 137;
        cActor::stopMotion(h);
        setVx(h, 2880 * dirOf(h));
        h->setVelocityLimitsX(-2880, 2880);
        h->setVelocityLimitsY(0, 0);
        return 0;
    }
    if (phase != HeroPhase::UPDATE) return 0;
    jint r = ca().collisionResult;
    // A side hit stops the stroke unless the hit came from an actor.
    if ((r & hit::SIDE) && !(r & hit::ACTOR)) cActor::stopMotion(h);
    // The key against the stroke is the one opposite the facing; it ends the stroke early, and
    // otherwise the stroke ends after 16 ticks.
    jint against = h->facing == 1 ? act::SWIM_RIGHT : act::SWIM_LEFT;
    if (ca().heroStateTicks >= 16 || has(against)) setHeroState(h, HeroState::SWIM);
    return 0;
}

}  // namespace game::hero
