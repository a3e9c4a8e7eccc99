// SWING: the hero slides along the axis of a tilting actor. The position p
// runs -25600..25600 over the actor's length; the tilt pulls, the keys
// push, the ends drop the hero and the jump bits leave.
#include "game/flow/gmath.h"
#include "game/world/hero/util.h"
#include "runtime/log.h"

namespace game::hero {

namespace {

// The position runs from -kEnd to kEnd between the two ends of the ridden actor.
constexpr jint kEnd = 25600;

// A take-off that skips the take-off animation.
void takeOffNow(cActor* h, jint dir) {
    takeOff(h, dir);
    setHeroState(h, HeroState::JUMP);
}

}  // namespace

// SWING needs heroHoldActor; without it, only the entry step drops the hero, and later updates do
// nothing.
jint heroState30(cActor* h, jint phase) {
    cActor* r = ca().heroHoldActor;
    if (phase == HeroPhase::EXIT) {
        h->angle = 0;
        return 0;
    }
    if (!r) {
        if (phase == HeroPhase::ENTER) {
            logPrintf("hero: swing entered without a ridden actor; falling");
            setVy(h, 4800);
            setHeroState(h, HeroState::FALL);
        }
        return 0;
    }
    jint a = r->angle;
    // fixedSin uses 16384 = 1.0, so c is the cosine of the tilt. Half is half the actor's length
    // from type param 6.
    jint c = fixedSin(a + 90), s = fixedSin(a);
    jint half = r->getTypeParam(6) / 2;
    if (phase == HeroPhase::ENTER) {
        clearHeroModes();
        h->setAnim(getHeroIdleAnim(h));
        cActor::stopMotion(h);
        // The hero's offset is projected onto the axis in px, then scaled to ±kEnd; for example,
        // half = 50 and along = 25 give 12800.
        jint along = static_cast<jint>((static_cast<int64_t>(h->posX - r->posX) * c +
                                        static_cast<int64_t>(h->posY - r->posY) * s) / 16384);
        ca().swingPos = half == 0 ? 0 : static_cast<jint>(static_cast<int64_t>(along) * kEnd / half);
        h->physicsFlags &= ~1;
        ca().swingMode = 4;
        return 0;
    }
    jint along = static_cast<jint>(static_cast<int64_t>(ca().swingPos) * half / kEnd);
    jint lift = r->getTypeParam(7) / 2;
    // Along and lift (a perpendicular offset from type param 7) give x and y in 1/16384 px, and
    // /64 turns them into the 1/256 px moveTo takes.
    int64_t x = static_cast<int64_t>(r->posX) * 16384 + static_cast<int64_t>(along) * c + static_cast<int64_t>(lift) * s;
    int64_t y = static_cast<int64_t>(r->posY) * 16384 + static_cast<int64_t>(along) * s - static_cast<int64_t>(lift) * c;
    cActor::moveTo(h, static_cast<jint>(x / 64), static_cast<jint>(y / 64));
    // Tilt alone moves 51 per degree per update, for example 10 degrees gives 510. Keys add ±3584,
    // and the action kick adds 5376 in the facing direction and notes the frame.
    ca().swingSpeed = a * 51;
    if (has(act::LEFT)) {
        cActor::setFacing(h, 1);
        ca().swingSpeed -= 3584;
        h->setAnim(2);
    } else if (has(act::RIGHT)) {
        cActor::setFacing(h, 0);
        ca().swingSpeed += 3584;
        h->setAnim(2);
    } else if (has(act::ACTION)) {
        ca().swingSpeed += 5376 * dirOf(h);
        h->setAnim(5);
        ca().swingKickTime = cg().playFrames;
    } else {
        h->setAnim(0);
    }
    ca().swingPos += ca().swingSpeed;
    // Sliding past either end drops the hero.
    if (ca().swingPos < -kEnd || ca().swingPos > kEnd) {
        setVy(h, 4800);
        setHeroState(h, HeroState::FALL);
        return 0;
    }
    // A jump within 3 frames of a kick becomes hit 41 instead of a plain take-off.
    bool kicked = cg().playFrames - ca().swingKickTime < 3;
    jint side = has(act::JUMP_LEFT) ? -1 : (has(act::JUMP_RIGHT) ? 1 : 0);
    if (side != 0) {
        cActor::setFacing(h, side < 0 ? 1 : 0);
        if (kicked)
            game::applyHeroHit(h, 41, side, true);
        else
            takeOffNow(h, side);
        return 0;
    }
    if (has(act::STRAIGHT_JUMP)) {
        if (kicked)
            game::applyHeroHit(h, 41, dirOf(h), true);
        else
            takeOffNow(h, 0);
        return 0;
    }
    // The ridden actor's counter is refreshed each update while the hero stays.
    r->counter = 2;
    return 0;
}

}  // namespace game::hero
