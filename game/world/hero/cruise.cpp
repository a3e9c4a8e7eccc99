// CRUISE (a set horizontal speed the keys trim by 1/256 px) and
// SCRIPT_HOLD (held by a level script: the keys move the hero vertically).
#include "game/flow/input.h"
#include "game/world/hero/util.h"

namespace game::hero {

jint heroState17(cActor* h, jint phase) {
    jint speed = stateVars()[0];
    if (phase == HeroPhase::ENTER) {
        cActor::setFacing(h, speed < 0 ? 1 : 0);
        h->setVelocityLimitsX(speed, speed);
    } else if (phase == HeroPhase::UPDATE) {
        jint v = isKeyHeld(4240) ? speed - 1 : (isKeyHeld(8768) ? speed + 1 : speed);
        h->setVelocityLimitsX(v, v);
    }
    return 0;
}

jint heroState29(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        setAx(h, 0);
        setAy(h, 0);
        setVx(h, 0);
        setVy(h, 0);
        h->setVelocityLimitsX(0, 0);
        h->setVelocityLimitsY(-512, 512);
        cg().lookAheadX = -31;
    } else if (phase == HeroPhase::UPDATE) {
        if (has(act::LEFT)) {
            setVy(h, 512);
            cActor::setFacing(h, 1);
        } else if (has(act::RIGHT)) {
            setVy(h, -512);
            cActor::setFacing(h, 0);
        } else {
            setVy(h, 0);
        }
        h->setAnim(vy(h) != 0 ? 2 : 0);
    }
    return 0;
}

}  // namespace game::hero
