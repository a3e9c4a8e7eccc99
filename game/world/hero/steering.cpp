// The three steering routines: they turn left/right input into the hero's
// facing, horizontal acceleration, speed or speed window; the physics step
// moves the hero. Both groups requested at vx = 0: the left request wins.
#include "game/world/hero/util.h"

namespace game::hero {

namespace {

// The surviving left and right requests after directionRequests has filtered them.
struct Requests {
    bool left;
    bool right;
};

// When both sides are requested, a side is dropped if vx already runs the other way. For example,
// both held with vx = 300 keeps only right. At vx = 0 both survive the filter, so left wins.
Requests directionRequests(cActor* h, bool withJumpBits) {
    jint m = ca().heroActionMask;
    jint leftBits = withJumpBits ? (act::LEFT | act::JUMP_LEFT) : act::LEFT;
    jint rightBits = withJumpBits ? (act::RIGHT | act::JUMP_RIGHT) : act::RIGHT;
    bool l = (m & leftBits) != 0;
    bool r = (m & rightBits) != 0;
    jint v = vx(h);
    Requests q{l && !(r && v > 0), r && !(l && v < 0)};
    if (q.left && q.right) q.right = false;  // only at vx = 0
    return q;
}

}  // namespace

// The speed s is slot 2 of stateVars at full speed or in a run-up jump, and slot 1 otherwise; the
// direction d is slot 0.
void steerHero(cActor* h, bool fullSpeed) {
    jint s = (fullSpeed || ca().runUpJump) ? stateVars()[2] : stateVars()[1];
    jint d = stateVars()[0];
    // With neutral params, only a window from 480 to s plus carry is set, capped at 5376, for
    // example 3000 + 3000 gives 5376. The braking ax against d applies only when the hero is not
    // rising and not at full speed.
    if (game::isHeroParamsNeutral() && d != 0) {
        if (fullSpeed)
            setAx(h, 0);
        else if (vy(h) >= 0)
            setAx(h, -1440 * d);
        jint w = clampi(ca().jumpSpeedCarry + s, -5376, 5376);
        if (d < 0)
            h->setVelocityLimitsX(-w, -480);
        else
            h->setVelocityLimitsX(480, w);
        return;
    }
    // Otherwise vx is set directly, with no acceleration.
    setVx(h, d * (s + ca().jumpSpeedCarry));
    setAx(h, 0);
}

// This returns false, leaving the window untouched, when the hero already exceeds maxSpeed toward
// the requested side. The inner bound keeps any current opposite speed, so it is not cut to
// minSpeed at once.
bool steerHeroFacing(cActor* h, jint minSpeed, jint maxSpeed, bool withJumpBits) {
    Requests q = directionRequests(h, withJumpBits);
    jint v = vx(h);
    if (q.left) {
        cActor::setFacing(h, isLevel7() ? 0 : 1);
        if (v < -maxSpeed) return false;
        h->setVelocityLimitsX(-maxSpeed, v > 0 ? v : -minSpeed);
        return true;
    }
    if (q.right) {
        cActor::setFacing(h, 0);
        if (v > maxSpeed) return false;
        h->setVelocityLimitsX(v < 0 ? v : minSpeed, maxSpeed);
        return true;
    }
    return false;
}

// This works like steerHeroFacing but has no overspeed check, and it keeps an opposite speed only
// when keepOpposite is set.
bool applyHeroWalkInput(cActor* h, jint minSpeed, jint maxSpeed, bool keepOpposite, bool withJumpBits) {
    Requests q = directionRequests(h, withJumpBits);
    jint v = vx(h);
    if (q.left) {
        cActor::setFacing(h, isLevel7() ? 0 : 1);
        h->setVelocityLimitsX(-maxSpeed, (v > 0 && keepOpposite) ? v : -minSpeed);
        return true;
    }
    if (q.right) {
        cActor::setFacing(h, 0);
        h->setVelocityLimitsX((v < 0 && keepOpposite) ? v : minSpeed, maxSpeed);
        return true;
    }
    return false;
}

}  // namespace game::hero
