// OPERATE: the hero hangs on a chain actor, placed every step on the link
// it holds. The place is parts[0] in 1/256 link; link i's record is
// parts[3i+2..3i+4] (x, y offsets in 1/256 px, angle in 1/256 degree).
// The held link is clamped to the links the chain's parts hold; a chain
// without links drops the hero.
#include "game/flow/gmath.h"
#include "game/flow/input.h"
#include "game/flow/screens/flowseams.h"
#include "game/world/hero/util.h"
#include "runtime/log.h"

namespace game::hero {

namespace {

jint linksHeld(cActor* chain) {
    jint n = chain->getParam(0);
    jint byParts = ((chain->parts ? chain->parts->length() : 0) - 2) / 3;  // 3i + 4 < partCount
    if (byParts < n) n = byParts;
    return n < 0 ? 0 : n;
}

// The keys held, or a touch in that entry of the in-game touch controls.
bool zoneOrKeys(jint keys, jint zone) { return isKeyHeld(keys) || isTouchInRect(padZone(zone)); }

}  // namespace

jint heroState33(cActor* h, jint phase) {
    cActor* chain = ca().heroChain;
    if (phase == HeroPhase::EXIT) {
        h->releaseChild();
        if (chain) chain->counter = 8;
        ca().heroChain = nullptr;
        h->angle = 0;
        return 0;
    }
    jint n = chain ? linksHeld(chain) : 0;
    if (n == 0) {
        logPrintf("hero: chain state without a chain of links; falling");
        setVy(h, 4800);
        setHeroState(h, HeroState::FALL);
        return 0;
    }
    if (phase == HeroPhase::ENTER) {
        chain->counter = 8;
        h->physicsFlags &= ~1;
        h->setVelocityLimitsX(0, 0);
        h->setVelocityLimitsY(0, 0);
        if (h->anim != 57) h->setAnim(57);
        return 0;
    }
    jint last = n * 256 - 1;
    jint place = clampi(chain->getPart(0), 0, last);
    chain->setPart(0, place);
    cActor::stopMotion(h);
    jint i = place >> 8, frac = place & 255;
    jint linkAngle = chain->getPart(3 * i + 4);
    int64_t len = static_cast<int64_t>(h->box->data()[3] - h->box->data()[1]) * 256 + frac * 21;
    // The link's angle in 1/256 degree: cosine and sine in 1/256 units.
    jint c = game::cos256(linkAngle), s = game::sin256(linkAngle);
    jint x = static_cast<jint>(((c * len) >> 8) + static_cast<int64_t>(chain->posX) * 256 + chain->getPart(3 * i + 2));
    jint y = static_cast<jint>((((s * len) >> 8) * 4) / 3 + static_cast<int64_t>(chain->posY) * 256 +
                               chain->getPart(3 * i + 3));
    cActor::moveTo(h, x, y);
    jint a = (linkAngle >> 8) - 90;
    h->angle = a;
    jint want = 57;
    if (chain->chainMode == 1) {
        if (a >= -24 && a <= 24)
            want = 88;
        else if (h->facing == 0)
            want = a > 24 ? 89 : 90;
        else
            want = a < -24 ? 89 : 90;
    } else {
        jint m = absi(a);
        want = m < 15 ? 69 : (m > 15 ? 100 : 57);
    }
    if (chain->getParam(1) == 0) {
        if (zoneOrKeys(8256, 4)) {
            if (h->facing == 0) want = 101;
            cActor::setFacing(h, 1);
        } else if (zoneOrKeys(4112, 3)) {
            if (h->facing == 1) want = 101;
            cActor::setFacing(h, 0);
        } else if (zoneOrKeys(16388, 1)) {
            if (chain->getPart(0) > 170) {
                want = 59;
                jint p = chain->getPart(0) - 102;
                chain->setPart(0, p < 170 ? 170 : p);
            }
        } else if (zoneOrKeys(33024, 6)) {
            want = 58;
            jint p = chain->getPart(0) + 153;
            chain->setPart(0, p > last ? last : p);
            if (chain->getPart(0) == last) {
                setVy(h, 4800);
                setHeroState(h, HeroState::FALL);
                return 0;
            }
        }
    } else {
        jint p = chain->getPart(0) + 204;
        chain->setPart(0, p > last ? last : p);
    }
    if (want != h->anim) h->setAnim(want);
    if (chain->counter < 1) {
        jint flag = chain->getParam(1) != 0 ? 1 : 0;
        jint side = has(act::JUMP_LEFT) ? -1 : (has(act::JUMP_RIGHT) ? 1 : 0);
        if (side != 0) {
            cActor::setFacing(h, side < 0 ? 1 : 0);
            if (chain->chainMode == 1) chain->swingBoost = 0;
            leapOff(h, side, flag != 0);
            return 0;
        }
    }
    if (chain->chainMode == 1 && chain->getPart(1) == 20480) {
        jint boost = chain->swingBoost;
        if (isKeyHeld(4112))
            boost += chain->swingSide ? 128 : -128;
        else if (isKeyHeld(8256))
            boost += chain->swingSide ? -128 : 128;
        chain->swingBoost = clampi(boost, 128, 896);
    }
    return 0;
}

}  // namespace game::hero
