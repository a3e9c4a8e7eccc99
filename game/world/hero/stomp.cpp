// STOMP (the downward attack that breaks what it lands on), ORBIT (sitting
// in a rotating launcher until fired off) and the swim effect routine.
#include "game/actor/helpers.h"
#include "game/actor/levels.h"
#include "game/flow/gmath.h"
#include "game/flow/sound.h"
#include "game/flow/variables.h"
#include "game/sprite/sprite.h"
#include "game/world/hero/util.h"
#include "runtime/log.h"

namespace game::hero {

namespace {

// Launcher angles: params 0-7, a negative entry (or the end of a short
// list) ends them; the next slot wraps to 0 there.
jint nextOrbitSlot(cActor* launcher) {
    // Part 0 holds the current slot. For example, with part 0 = 3 and param 4 negative, the next
    // slot is 0.
    jint slot = (launcher->getPart(0) + 1) % 8;
    if (slot >= (launcher->params ? launcher->params->length() : 0) || launcher->getParam(slot) < 0) slot = 0;
    return slot;
}

}  // namespace

// STOMP falls straight down at 7920 with horizontal motion pinned; struckBlockId = -1 means no
// block has been struck yet.
jint heroState7(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        ca().struckBlockId = -1;
        h->setVelocityLimitsX(0, 0);
        setVy(h, 7920);
        h->setAnimThen(18, 19, false);
        // The vertical camera divider is set only for a moving hero and is cleared again on exit.
        if (ca().heroMovingFlag) cg().cameraDivY = 16;
        return 0;
    }
    if (phase == HeroPhase::EXIT) {
        setVy(h, 0);
        cg().cameraDivY = 0;
        return 0;
    }
    // On landing, bit 0x20000 is marked on the mount and on the tile owner, and action animation
    // 20 is played before STAND. A quake lasts for animation 20's duration.
    if (isContactBit20()) {
        ca().worldFlags |= 1;
        if (cActor* m = ca().mountActor) m->contactFlags |= 0x20000;
        if (cActor* t = ca().tileOwner) t->contactFlags |= 0x20000;
        playAction(h, 20, HeroState::STAND);
        cActor::spawnChild(h, getSpriteById(8, 18), 28, 0, h->posX, h->posY, 2, 8192);
        // A sprite without animation 20 gives no quake.
        cg().shakeTimer = h->sprite ? h->sprite->getAnimDuration(20) : 0;
        return 0;
    }
    // A struck block with no tile owner left turns the stomp into a fall.
    if (ca().struckBlockId != -1 && !ca().tileOwner) setHeroState(h, HeroState::FALL);
    return 0;
}

// In ORBIT, orbitFlightTicks = -1 means the hero is seated. The ±25600 windows keep the launch
// speed from being clipped.
jint heroState31(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        clearHeroModes();
        h->setAnim(getHeroIdleAnim(h));
        cActor::stopMotion(h);
        h->setVelocityLimitsX(-25600, 25600);
        h->setVelocityLimitsY(-25600, 25600);
        ca().orbitFlightTicks = -1;
        h->setAnim(56);
        h->physicsFlags &= ~1;
        // The pending launcher becomes the current one and is consumed, so a second entry without
        // a new launcher drops the hero.
        cActor* l = ca().nextOrbitActor;
        ca().orbitActor = l;
        ca().nextOrbitActor = nullptr;
        if (!l) {
            logPrintf("hero: orbit entered without a launcher; falling");
            setVy(h, 4800);
            setHeroState(h, HeroState::FALL);
            return 0;
        }
        // The hero sits 20 px below the launcher; part 1 takes the angle of the current slot, and
        // counter 13 starts a rotation at once.
        cActor::moveTo(h, l->posX * 256, (l->posY + 20) * 256);
        l->setPart(1, l->getParam(l->getPart(0)));
        l->counter = 13;
        game::setMappedAnimThen(l, 1, 2, false);
        // A rectangle id is read only when more than 8 params exist. A result of exactly 30000
        // leaves that look-ahead axis unchanged.
        jint rect = (l->params ? l->params->length() : 0) > 8 ? l->getParam(8) : 0;
        // The level rectangle of that id: the camera looks at its centre.
        const jint n = rect > 0 ? findRectIndex(rect) : -1;
        if (n >= 0) {
            jint fx = getRectField(n, 0) + getRectField(n, 2) / 2 - l->posX;
            jint fy = getRectField(n, 1) + getRectField(n, 3) / 2 - l->posY + 30;
            if (fx != 30000) cg().lookAheadForcedX = fx;
            if (fy != 30000) cg().lookAheadForcedY = fy;
        } else {
            cg().lookAheadForcedX = 0;
            cg().lookAheadForcedY = 30;
        }
        cg().cameraTarget = nullptr;
        return 0;
    }
    if (phase == HeroPhase::EXIT) {
        ca().orbitLaunched = 0;
        return 0;
    }
    cActor* l = ca().orbitActor;
    if (ca().orbitFlightTicks == -1) {
        if (!l) return 0;
        // Firing needs the action key while the counter is at 14 or above, that is, between
        // rotations. Below 14 the angle eases toward the next slot's angle over 13 ticks; for
        // example, a = 0, t = 90 and counter 7 give 0 + 90 * 6 / 13 = 41. At 0 the slot is
        // committed and the counter restarts at 29.
        if (!has(act::ACTION) || l->counter < 14) {
            l->counter -= 1;
            l->scale = 100;
            if (l->counter < 14) {
                jint a = l->getPart(1);
                jint slot = nextOrbitSlot(l);
                jint t = l->getParam(slot);
                l->setAnim(2);
                if (l->counter < 1) {
                    l->counter = 29;
                    l->setPart(0, slot);
                    l->setPart(1, t);
                    l->angle = t;
                } else {
                    l->angle = a + (t - a) * (13 - l->counter) / 13;
                }
            }
            return 0;
        }
        playSound(14);
        // The effect is one of eight 45-degree sectors offset by 22, for example angle 90 gives
        // floorMod(-68, 360) / 45 = 6, which is animation 59.
        cActor::attachEffect(l, 53 + game::floorMod(22 - l->getPart(1), 360) / 45, 11, 57344);
        game::setMappedAnimThen(l, 3, 0, false);
        cg().lookAheadForcedX = 30001;
        cg().lookAheadForcedY = 30001;
        cg().cameraTarget = nullptr;
        ca().orbitFlightTicks = 0;
        h->setAnim(36);
        // Angles are in degrees, hence the *256 for the 1/256-degree trig. Angle 0 gives c = 0 and
        // s = -256, so vy = -6400 and the launch goes straight up.
        jint c = game::cos256((l->getPart(1) - 90) * 256);
        jint s = game::sin256((l->getPart(1) - 90) * 256);
        setVx(h, c * 6400 / 256);
        setVy(h, s * 6400 / 256);
        setAx(h, 0);
        setAy(h, 256);
        if (vx(h) >= 1)
            cActor::setFacing(h, 0);
        else if (vx(h) < 0)
            cActor::setFacing(h, 1);
        // The start point is 20 px out along the launch direction, since c and s are 1/256 units.
        cActor::moveTo(h, l->posX * 256 + c * 20, (l->posY + 20) * 256 + s * 20);
        ca().orbitLaunched = 1;
        l->angle = 0;
        l->scale = 100;
        return 0;
    }
    // Flight lasts at most 26 updates, and a sideways block ends it early.
    ca().orbitFlightTicks += 1;
    cg().cameraLocked = 0;
    if (game::isHeroBlockedSideways()) {
        setVx(h, 0);
        setHeroState(h, HeroState::FALL);
        return 0;
    }
    if (ca().orbitFlightTicks >= 26) {
        setHeroState(h, HeroState::FALL);
        return 0;
    }
    // On landing, a speed above 480 to the right skids at 480. Any other speed is clamped to ±480,
    // and the hero stands only at exactly 0, with the window shut.
    if (isContactBit20()) {
        cActor::attachEffect(h, 12, 11, 57344);
        if (vx(h) > 480) {
            setVx(h, 480);
            setHeroState(h, HeroState::SKID);
            return 0;
        }
        setVx(h, clampi(vx(h), -480, 480));
        if (vx(h) == 0) h->setVelocityLimitsX(0, 0);
        setHeroState(h, vx(h) != 0 ? HeroState::SKID : HeroState::STAND);
    }
    return 0;
}

// A child already playing animation 13 or 18 is left alone, so the ripple spawned while moving is
// not restarted every update.
void updateSwimEffect(cActor* h) {
    jint c = h->getChildAnim();
    if (c == 13 || c == 18) return;
    if (vx(h) == 0 && vy(h) == 0)
        cActor::attachEffect(h, 17, 11, 0);
    else
        cActor::spawnChild(h, getSpriteById(8, 18), 18, 0, h->posX, h->posY, 11, 0);
}

}  // namespace game::hero
