// Hero-side operations and carrying (see hero.h).
#include "game/actor/hero.h"

#include "game/actor/levels.h"
#include "game/actor/pool.h"
#include "game/behaviour/routines.h"
#include "game/data/progress.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/gmath.h"
#include "game/flow/input.h"
#include "game/flow/screen.h"
#include "game/flow/screens/dialog.h"
#include "game/flow/sound.h"
#include "game/flow/variables.h"
#include "game/world/body.h"
#include "game/world/hero/machine.h"
#include "game/world/scripts.h"

#include <cstdlib>

using namespace game;

namespace {

cActor* theHero() { return cg().hero; }
// The active hero state's shared int vector. setHeroMove and applyHeroHit fill slots 0-6 as
// direction, two speed limits, two jump scales, an animation (-1 for none) and a parameter; other
// states reuse slot 0 for their own values.
jint* stateVars() { return ca().heroStateVars->data(); }
// Subtypes 0 and 242 are the hero subtypes; subtype 3010 is excluded separately by many checks
// below.
bool isHeroSubtypeValue(jint s) { return s == 0 || s == 242; }

void setMotionLimits(cActor* a, jint xlo, jint xhi, jint ylo, jint yhi) {
    a->setVelocityLimitsX(xlo, xhi);
    a->setVelocityLimitsY(ylo, yhi);
}

}  // namespace

// --- hero operations ----------------------------------------------------------

void game::setHeroMove(cActor* h, jint kind, jint param, jint mode, jint duration) {
    if (!h) return;
    // Duration -1 picks the default 130. Duration 0 leaves heroFlagA clear, and handleHeroControls
    // reads that flag to hold the run counter at 16.
    jint d = duration == -1 ? 130 : duration;
    ca().heroFlagA = duration != 0;
    jint* v = stateVars();
    switch (kind) {
    case 0: v[0] = 0; break;
    // Kind 1 gives -1 when facing is 1, else 1; kinds 2 and 3 force facing 1 with -1 and facing 0
    // with 1. Kind 0 and unknown kinds give 0 or leave the slot as it was.
    case 1: v[0] = h->facing == 1 ? -1 : 1; break;
    case 2: cActor::setFacing(h, 1); v[0] = -1; break;
    case 3: cActor::setFacing(h, 0); v[0] = 1; break;
    default: break;
    }
    v[1] = v[2] = 4640;
    // Duration over 74 in 1/256 units; the default 130 gives 130 / 74 x 256 = 449.7, truncated to
    // 449.
    v[3] = v[4] = static_cast<jint>(static_cast<double>(d) / 74.0 * 256.0);
    // Mode is a launcher subtype (carryRider passes it). Mode 185 with a duration under 1 picks
    // animation 19; otherwise hero subtypes get 41 under mode 185 or 36 under other modes, and any
    // other subtype gets -1.
    if (mode == 185) v[5] = d < 1 ? 19 : isHeroSubtypeValue(h->subtype) ? 41 : -1;
    else v[5] = isHeroSubtypeValue(h->subtype) ? 36 : -1;
    v[6] = param;
    // Subtype 3010 enters state 36 instead of 3.
    game::hero::setHeroState(h, h->subtype == 3010 ? 36 : 3);
    ca().heroLaunched = 1;
}

void game::applyHeroHit(cActor* h, jint kind, jint direction, bool enter) {
    jint* v = stateVars();
    // Direction 99 derives the side from facing: -1 for facing 1, otherwise 1 (also when the hero
    // is null).
    v[0] = direction == 99 ? (h && h->facing == 1 ? -1 : 1) : direction;
    v[1] = v[2] = 5120;
    v[3] = v[4] = 320;
    v[5] = kind;
    v[6] = 0;
    playSound(19);
    if (enter) game::hero::setHeroState(h, 3);
}

jint game::scaleCurveValue(IntArray* curve, jint i, jint k) {
    // A missing curve or an index out of range reads 0, so the result is 0. Otherwise the result
    // is c x k / 256; c = 512 with k = 449 gives 898.
    jint c = curve && curve->inBounds(i) ? curve->data()[i] : 0;
    return java::imul(c, k) >> 8;
}

void game::applyHeroJumpVelocity(cActor* h, bool alt) {
    if (!h || !h->motion) return;
    jint k = alt || ca().jumpUseAlt ? stateVars()[4] : stateVars()[3];
    h->motion->data()[3] = scaleCurveValue(ca().jumpCurve, ca().jumpCurveIndex, k);
}

void game::handleHeroControls(cActor* h) {
    // A launch given a duration keeps the run counter up.
    if (ca().heroFlagA) cg().runCounter = 16;
    // State 7 can interrupt only outside level 7 and while slot 6 is 0; entering it ends this
    // update.
    if (!isLevel7() && stateVars()[6] == 0 && tryEnterHeroState7(h)) return;
    const jint d = stateVars()[0];
    // Key bit 8 belongs to a negative direction and 16 to a positive one; direction 0 needs none.
    // The 0x80004 bits and animations 9 and 19 also count as held.
    const jint key = d == 0 ? 0 : (d < 0 ? 8 : 16);
    const bool held = (ca().heroActionMask & (key | 0x80004)) || h->anim == 9 || h->anim == 19;
    // runFlagA latches once per state. It sets on a clear landing, which zeroes vertical speed and
    // plays sound 15, or after 5 ticks in the state. Until it is set, the steering branch below
    // runs.
    if (!ca().runFlagA) {
        if (isStandingClear()) {
            h->motion->data()[3] = 0;
            playSound(15);
            ca().runFlagA = 1;
        } else if (ca().heroStateTicks >= 5) {
            ca().runFlagA = 1;
        }
    }
    if (!held) {
        // With the direction key not held, x velocity is pinned to direction x 1920 (-1920 for -1)
        // and steering toward facing is turned on.
        h->flightSteer = 1;
        h->motion->data()[2] = java::imul(d, 1920);
    }
    // When steerHeroFacing reports a turn, the direction slot is cleared, so later ticks push with
    // 0. Any 0x8001C bit then sets inputOptions bit 1, which heroActionBits uses to add bits 1 and
    // 2 to movement.
    if (h->flightSteer && stateVars()[6] == 0 && game::hero::steerHeroFacing(h, 2280, 2280, true)) {
        h->motion->data()[0] = 0;
        h->motion->data()[2] = java::imul(stateVars()[0], 1920);
        stateVars()[0] = 0;
        if (ca().heroActionMask & 0x8001C) ca().inputOptions |= 1;
    }
    // Before the latch, or after a launch, the hero is steered and the jump curve applies.
    // Otherwise x speed is kept in a window: -v[1]..-480 for a negative direction, 480..v[1] for a
    // positive one (v[1] is 4640 after setHeroMove).
    if (!ca().runFlagA || ca().heroLaunched) {
        game::hero::steerHero(h, ca().heroLaunched || held);
        applyHeroJumpVelocity(h, held);
    } else {
        if (stateVars()[0] < 0)
            h->setVelocityLimitsX(-stateVars()[1], -480);
        else if (stateVars()[0] > 0)
            h->setVelocityLimitsX(480, stateVars()[1]);
        if (h->flightSteer) h->motion->data()[0] = java::imul(stateVars()[0], -640);
        h->motion->data()[1] = 960;
    }
    // The curve index advances on every tick on either branch, which is how applyHeroJumpVelocity
    // walks the jump curve.
    ca().jumpCurveIndex += 1;
    if (h->motion->data()[3] > 0 && stateVars()[5] == -1) h->setAnim(10);
    if (h->motion->data()[3] < 0 && isStandingClear()) {
        // On a clear landing with negative vertical speed, x velocity is scaled by 352 / 256 (1920
        // becomes 2640) and y is limited to 0..25600.
        h->motion->data()[2] = java::imul(h->motion->data()[2], 352) >> 8;
        h->setVelocityLimitsY(0, 25600);
    }
}

void game::heroState37(cActor* h, jint phase) {
    if (!h) return;
    if (phase == 0) {
        // Phases 0 and 2 only release the child, and phase 0 also stops motion; every other phase
        // runs the ring below.
        h->releaseChild();
        cActor::stopMotion(h);
        return;
    }
    if (phase == 2) {
        h->releaseChild();
        return;
    }
    if (ca().heroActionMask & 0x100000) {
        // Below radius 3840 the low script is chosen, else the high one. Starting from 12800 and
        // losing 998 per tick, the ninth tick reaches 3818.
        jint id = ca().ringRadius < 3840 ? ca().ringScriptLow : ca().ringScriptHigh;
        jint script = game::world::findScriptById(id);
        if (script >= 0) {
            game::world::resetScriptCounters(script);
            game::world::startScript(script);
            // The hero waits for the ring's script (none found: nothing to wait for).
            stopHeroForScript();
        }
    }
    ca().ringRadius -= 998;
    if (ca().ringRadius < 1) ca().ringRadius = 12800;
    // A child is spawned every tick of this phase: animation 43 in the low range, 42 otherwise.
    cActor::spawnChild(h, getSpriteById(10, 18), ca().ringRadius < 3840 ? 43 : 42, 0, h->posX, h->posY, 11, 0x408000);
}

jint game::floorMod(jint a, jint b) {
    if (b == 0) return 0;
    // irem takes the dividend's sign, so a negative remainder is shifted by b: floorMod(-7, 360) =
    // 353. b = 0 gives 0 instead of dividing.
    jint m = java::irem(a, b);
    return m < 0 ? m + b : m;
}

// Picks one of eight 45-degree sectors of 22 minus part 1, each four animations apart. Part 1 = 0
// gives base; part 1 = 90 gives 292 / 45 = 6, so base + 24.
jint game::mapAnimByAngle(cActor* a, jint base) { return base + 4 * (floorMod(22 - a->getPart(1), 360) / 45); }

void game::setMappedAnimThen(cActor* a, jint first, jint then, bool steps) {
    a->setAnimThen(mapAnimByAngle(a, first), mapAnimByAngle(a, then), steps);
}

jint game::getCarryAnim(cActor* h, jint dir) {
    // Disagreement means a positive dir with facing other than 0, or a non-positive dir with
    // facing 0. Grab mode 3 uses 72 and 74, other modes 71 and 73.
    bool disagree = h && ((dir > 0) != (h->facing == 0));
    if (ca().grabMode == 3) return disagree ? 74 : 72;
    return disagree ? 73 : 71;
}

bool game::updateFacingFromKeys(cActor* h) {
    // Bit 1024 turns facing 0 into 1 and bit 2048 turns 1 into 0; a key for the current facing
    // changes nothing and returns false.
    if (h->facing == 0 && (ca().heroActionMask & 1024)) {
        cActor::setFacing(h, 1);
        return true;
    }
    if (h->facing == 1 && (ca().heroActionMask & 2048)) {
        cActor::setFacing(h, 0);
        return true;
    }
    return false;
}

bool game::isHeroBusy() {
    jint s = ca().heroState;
    // States 0, 14, 38 and 40 count as not busy.
    return s != 0 && s != 14 && s != 38 && s != 40;
}

bool game::isStandingClear() {
    jint b = ca().collisionResult;
    // Needs bit 8 set with neither 0x100000 nor bits 64 and 128.
    return (b & 8) && !(b & 0x100000) && !(b & 192);
}

bool game::tryEnterHeroState2(cActor* h) {
    jint b = ca().collisionResult;
    if (!(b & 1) || (b & 192) || (b & 0x100000)) return false;
    // The vertical speed is set before state 2 is entered.
    if (h->motion) h->motion->data()[3] = 4800;
    game::hero::setHeroState(h, 2);
    return true;
}

bool game::tryEnterHeroState7(cActor* h) {
    // Subtype 3010 never enters state 7.
    if (!(ca().heroActionMask & 512) || h->subtype == 3010) return false;
    game::hero::setHeroState(h, 7);
    return true;
}

bool game::isFacingPartner(cActor* a) {
    cActor* p = ca().partnerActor;
    // Only partner mode 1; isFacingPartnerKind in helpers covers modes 0 and 3.
    if (ca().partnerMode != 1 || !p || !a) return false;
    return a->facing == 1 ? p->posX < a->posX : p->posX > a->posX;
}

bool game::isHeroSubtype(cActor* a) { return a && isHeroSubtypeValue(a->subtype); }

// Both limit slots at 4128; setHeroMove and applyHeroHit write 4640 and 5120 there instead.
bool game::isHeroParamsNeutral() { return stateVars()[1] == 4128 && stateVars()[2] == 4128; }

bool game::isHeroOnMount() {
    const jint r = ca().collisionResult;
    const cActor* m = ca().mountActor;
    return (r & 4) && (r & 16) && m && m->type == 6;
}

bool game::isHeroActionKeyPressed(cActor* a) {
    return ca().physicsDy == 0 && (ca().heroActionMask & 0x8001C) && a->subtype != 3010;
}

bool game::isHeroBlockedSideways() {
    const jint r = ca().collisionResult;
    if (!(r & 4)) return false;
    const cActor* m = ca().mountActor;
    // Bit 4 counts as blocking except in the type-6 mount case that isHeroOnMount accepts.
    return !((r & 16) && m && m->type == 6);
}

bool game::isTargetType94() { return cg().targetActor && cg().targetActor->type == 94; }

bool game::isHeroInputFree() { return !(cg().inputBlock & 1) && ca().heroInputLock != 0x7FFFFFFF; }

// Toward the hero, unless the actor is in AI state 38 (the mini-bosses turn
// so; a message 5 turns an actor whatever its state, behaviour's
// turnTowardHero).
void game::faceHero(cActor* a) {
    if (!a || !theHero() || a->aiState == 38) return;
    cActor::setFacing(a, a->posX < theHero()->posX ? 1 : 0);
}

jint game::getDirectionToHero(cActor* a) {
    cActor* h = theHero();
    if (!a || !h) return 1;
    // Equal x gives -1. Within 50 px of camera limit [0] or [2], the direction flips back toward
    // the open side.
    jint d = a->posX >= h->posX ? -1 : 1;
    IntArray* lim = cg().cameraLimits;
    if (lim && lim->length() >= 4) {
        if (d == -1 && h->posX - lim->data()[0] < 50) d = 1;
        else if (d == 1 && lim->data()[2] - h->posX < 50) d = -1;
    }
    return d;
}

void game::chaseHeroX(cActor* a) {
    if (!a || !theHero() || !a->motion) return;
    // The x gap in 1/256 px, clamped to +-2048: a 3 px gap gives 768, while 20 px gives 5120,
    // clamped to 2048.
    jint v = java::imul(theHero()->posX - a->posX, 256);
    a->motion->data()[2] = v < -2048 ? -2048 : v > 2048 ? 2048 : v;
    a->setAnim(2);
    cActor::setFacing(a, a->posX < theHero()->posX ? 1 : 0);
}

void game::launchUp(cActor* a) {
    if (!a->motion) a->allocMotionState();
    a->setVelocityLimitsY(-6656, 6656);
    // Starts at the top of its own vertical limit, -6656.
    a->motion->data()[3] = -6656;
    a->motion->data()[1] = 921;
    a->aiState = 1;
}

bool game::isSubtypeInHitGroup(cActor* a) {
    switch (a->subtype) {
    case 29: case 41: case 55: case 58: case 59: case 64: case 71: case 86: case 87: case 93: case 97: case 118:
    case 119: case 124: case 148: case 150: case 155: case 172: case 173: case 188: case 202: case 218: case 225:
    case 229: case 269: return true;
    default: return false;
    }
}

jint game::getSubtypeClass(jint subtype) {
    switch (subtype) {
    case 20: case 104: case 122: case 3003: return 12;
    case 238: return 8;
    case 255: return 10;
    case 241: return 4;
    case 246: return 18;
    default: return -1;
    }
}

void game::stunByScript(cActor* a, jint k) {
    if (a->aiState == 18) return;
    a->aiState = 9;
    a->flags |= 0x20000;
    a->setAnim(k == 1 ? 2 : 1);
}

void game::switchToType(cActor* a, jint type, jint anim) {
    a->flags |= 0x20000;
    a->setAnim(anim);
    a->type = type;
    a->physicsFlags = 0;
}

bool game::isAiState9Or13Or14(cActor* a) {
    // Only the low 24 bits are compared, so bits above them do not hide states 9, 13 and 14.
    jint s = a->aiState & 0xFFFFFF;
    return s == 9 || s == 13 || s == 14;
}

bool game::tryCatchHero(cActor* a) {
    cActor* h = theHero();
    if (!h || !a->attackBox || !cActor::rectsIntersect(a->attackBox, h->box)) return false;
    a->aiState = 6;
    // Both actors get flag 2, and the boss event count restarts at 1.
    ca().bossEventCount = 1;
    a->aux112 = -1;
    a->flags |= 2;
    h->flags |= 2;
    return true;
}

// --- the action mask ------------------------------------------------------------

jint game::heroActionBits(bool (*pressed)(jint), bool (*held)(jint)) {
    // Each argument is a key mask. A press gives 0x400 or 0x800; a hold adds bit 1 or 2 on top.
    jint m = 0;
    if (ca().inputOptions & 2) m |= 2;
    if (pressed(4240)) m |= 0x400;
    else if (held(4240)) m |= 0x401;
    if (pressed(8768)) m |= 0x800;
    else if (held(8768)) m |= 0x802;
    if (held(16384)) m |= 0x80000;
    // Key 4 together with 16 or 64 swaps bit 1 or 2 for 8 or 16; key 4 alone gives 4.
    if (held(4)) {
        if (held(16)) m = (m & ~1) | 8;
        else if (held(64)) m = (m & ~2) | 16;
        else m |= 4;
    }
    // Bits 1 and 2 join 8 and 16 only while inputOptions bit 1 is set.
    if (held(2)) m |= ((ca().inputOptions & 1) ? 1 : 0) | 8;
    if (held(8)) m |= ((ca().inputOptions & 1) ? 2 : 0) | 16;
    if (held(33024)) m |= 32 | 0x200;
    if (held(0x10020)) m |= 128;
    if (held(1)) m |= 0x100000;
    if (held(13008)) m |= 0x100;
    if (held(16398)) m |= 64 | 0x1000;
    if (held(33664)) m |= 0x2000 | 0x10000;
    if (held(4242)) m |= 0x4000;
    if (held(8776)) m |= 0x8000;
    if (held(128)) m |= 0x20000;
    if (held(512)) m |= 0x40000;
    return m;
}

namespace {
game::HeroUpdateRoutine g_heroUpdate = nullptr;
}  // namespace

void game::setHeroUpdateRoutine(HeroUpdateRoutine routine) { g_heroUpdate = routine; }
game::HeroUpdateRoutine game::heroUpdateRoutine() { return g_heroUpdate; }

bool game::readHeroInput() {
    // The keys' bits join what the touch pad set at the end of the last
    // update (its pass clears the mask before it sets its own).
    ca().heroActionMask = (ca().heroActionMask | heroActionBits(&isKeyPressed, &isKeyHeld)) & ~ca().heroInputLock;
    // A script's input block, or the side panel out of its rest position.
    if ((cg().inputBlock & 1) || hasPanelOffset()) {
        ca().heroActionMask = 0;
        return true;
    }
    return false;
}

// --- grab, lift, throw ------------------------------------------------------------

bool game::tryDropCarried(cActor* h) {
    if (!h || !(ca().heroActionMask & 128) || h->subtype == 3010) return false;
    if (!isFacingPartner(h)) return false;
    // The partner becomes the grabbed actor before dropCarried reads it.
    ca().grabMode = ca().partnerMode;
    ca().grabbedActor = ca().partnerActor;
    dropCarried(h);
    return true;
}

void game::dropCarried(cActor* h) {
    ca().lastStrikeStep = -1;
    ca().strikeStep = 0;
    cActor* c = ca().grabbedActor;
    if (c && c->subtype != 46 && c->parts && c->parts->length() > 2) {
        jint w = c->parts->data()[2];
        // parts[2] of 1 or 2 gives strike step 2 or 1, and other values leave 0; getHitStrength
        // turns step 1 into strength 2. Subtype 46 is skipped.
        if (w > 0 && w < 3) ca().strikeStep = 3 - w;
    }
    playSound(20);
    game::hero::setHeroState(h, 12);
}

void game::throwActor(cActor* a, jint kind, jint direction, jint tx, jint ty) {
    if (!a) return;
    a->flags &= ~0x200;
    playSound(24);
    a->releaseChild();
    if ((kind == 1 || kind == 2) && !a->motion) a->allocMotionState();
    if (kind == 1) {
        a->setVelocityLimitsX(-6400, 6400);
        jint* m = a->motion->data();
        m[2] = direction == -1 ? -6400 : 6400;
        cActor* t = cg().targetActor;
        if (t && t->subtype == 238) {
            jint dx = t->posX - a->posX;
            // Aimed at subtype 238: vy = (dy - 10) x vx / dx. A target 60 below and 100 ahead
            // gives 50 x 6400 / 100 = 3200; the sign comes from whether the target is lower. dx =
            // 0 gives 0.
            jint vy = dx == 0 ? 0 : java::idiv(java::imul(t->posY - a->posY - 10, m[2]), dx);
            vy = java::iabs(vy);
            m[3] = t->posY - 10 > a->posY ? vy : -vy;
            a->setVelocityLimitsY(-12800, 12800);
        }
        a->flags |= 0x20000;
        a->physicsFlags = 0x1000206;
        a->aiState = 5;
        a->originX = a->posX;
        if (a->subtype == 144) cg().cameraTarget = a;
    } else if (kind == 2) {
        setMotionLimits(a, -10000, 10000, -10000, 10000);
        const jint dx = java::isub(tx, a->posX), dy = java::isub(ty, a->posY);
        // Both components arrive in the same number of steps, |dx| / 25 + 1. dx 100 and dy -50
        // give 5 steps, vx 5120 and vy -2560.
        const jint t = java::iadd(java::iabs(dx) / 25, 1);
        a->motion->data()[2] = java::idiv(java::ishl(dx, 8), t);
        a->motion->data()[3] = java::idiv(java::ishl(dy, 8), t);
        a->physicsFlags = 0x1000206;
        a->flags |= 0x20000;
        a->aiState = 5;
        a->originX = a->posX;
    } else if (cActor* h = theHero()) {
        cActor::moveTo(a, java::ishl(h->posX, 8), java::ishl(h->posY, 8));
        if (IntArray* req = cg().type10Requests; req && req->length() >= 2) {
            req->data()[0] = a->posX;
            req->data()[1] = a->posY;
        }
    }
    // Every kind ends with physics bit 0x200 set, while flag 0x200 was cleared at the start.
    a->physicsFlags |= 0x200;
    if (a->subtype == 14) a->setAnim(9);
    if (a->subtype == 144) a->setAnim(3);
    if (a->subtype == 32 || a->subtype == 33) cg().progressBits |= 4;
}

void game::startTumble(cActor* a, jint options) {
    if (!a->motion) a->allocMotionState();
    switch (a->subtype) {
    case 7:
    case 8: a->physicsFlags = 0x1000001; break;
    case 2:
        // Subtype 2 without option bit 8 gets the timed stun; with bit 8 it falls through to the
        // random launch, like 19.
        if (!(options & 8)) {
            a->physicsFlags = 0x1000040;
            a->setTimedState8(13, 7);
            setMotionLimits(a, -3072, 3072, -3072, 3072);
            a->flags |= 0xA0010;
            break;
        }
        [[fallthrough]];
    case 19:
        game::behaviour::launchRandomly(a);
        if (a->subtype == 19) a->setAnim(1);
        break;
    default: break;
    }
    // Runs for every subtype: respawn info, countdown 8, and flag 0x80 set after 0x80 and 0x20 are
    // cleared.
    a->setRespawnInfo(-1, -1, -1);
    a->flags &= ~(0x80 | 0x20);
    a->releaseChild();
    a->setRespawnCountdown(8);
    a->flags |= 0x80;
}

void game::carryRider(cActor* launcher, cActor* rider, jint endFrame) {
    if (!launcher || !rider) return;
    jint launchAnim = launcher->baseAnim + 1;
    IntArray* offs = ca().effectOffsets;
    // Rider x in 1/256 px, from motion[4] when the rider has motion, else from posX.
    jint riderX256 = rider->motion ? rider->motion->data()[4] : java::ishl(rider->posX, 8);
    // The first call starts the launch animation and places the rider at offset 0. Later frames
    // track offsets by frame (clamped to the last), and reaching endFrame releases. With endFrame
    // 0 the release comes on the first call, and later calls return.
    if (launcher->anim == launchAnim) {
        if (endFrame == 0) return;
        if (launcher->frame != endFrame) {
            jint i = std::min(launcher->frame, offs->length() - 1);
            cActor::moveTo(rider, riderX256, java::ishl(launcher->posY + offs->data()[i], 8));
            return;
        }
    } else {
        launcher->setAnim(launchAnim);
        if (endFrame != 0) {
            cActor::moveTo(rider, riderX256, java::ishl(launcher->posY + offs->data()[0], 8));
            setHeroMove(rider, 0, 1, launcher->subtype, 0);
            return;
        }
    }
    jint a = launcher->getParam(0), b = launcher->getParam(1);
    cActor* h = theHero();
    // Type-2 riders, and riders with flags 0x202, are re-centred at the launcher box's mid height
    // unless the hero is subtype 3010.
    if (!(h && h->subtype == 3010) && (rider->type == 2 || (rider->flags & 0x202))) {
        jint mid = (launcher->box->data()[1] + launcher->box->data()[3]) / 2;
        cActor::moveTo(rider, riderX256, java::ishl(mid, 8));
    }
    cActor::stopMotion(rider);
    if (rider == h) {
        // The hero takes launcher params 0-2 as kind, param and duration, with the launcher
        // subtype as mode.
        setHeroMove(rider, a, b, launcher->subtype, launcher->getParam(2));
        playSound(15);
        return;
    }
    if (!rider->motion) rider->allocMotionState();
    jint* m = rider->motion->data();
    // A non-hero rider goes straight up for 0, or diagonally left or right for 2 or 3; other
    // values leave it stopped.
    switch (a) {
    case 0:
        setMotionLimits(rider, 0, 0, -3200, 3200);
        m[3] = -3200;
        break;
    case 2:
    case 3:
        setMotionLimits(rider, -3200, 3200, -3200, 3200);
        m[2] = a == 2 ? -3200 : 3200;
        m[3] = -3200;
        break;
    default: break;
    }
}

void game::updateType59(cActor* a) {
    switch (a->aiState) {
    // State 0 only moves to 2; state 2 waits for the hero's box to overlap; state 6 removes the
    // actor once its animation ends.
    case 0: a->aiState = 2; break;
    case 2:
        if (theHero() && cActor::rectsIntersect(a->box, theHero()->box)) {
            ca().runSpeedFactor = 460;
            ca().speedBoostParam = 128;
            a->setAnim(1);
            a->aiState = 6;
            playSound(22);
        }
        break;
    case 6:
        if (a->isAnimDone()) removeActor(a, true);
        break;
    default: break;
    }
}

bool game::dropThroughFloor(cActor* h) {
    cActor::moveBy(h, 0, 1024);
    game::hero::setHeroState(h, 2);
    resetKeys();
    // Always true, so callers return it directly.
    return true;
}

bool game::tryMountAction(cActor* h, bool setFacingArg, jint facing) {
    if (!h || h->subtype == 3010 || !(ca().heroActionMask & 0x10000)) return false;
    if (cActor* mount = ca().mountActor) {
        if (mount->flags & 0x4000) {
            // A type-8 mount allows the drop only in states 9, 13 or 14, losing its rider first;
            // other mounts with flag 0x4000 always allow it.
            bool allowed = mount->type != 8 || isAiState9Or13Or14(mount);
            if (mount->type == 8 && allowed) mount->clearRider();
            if (allowed) return dropThroughFloor(h);
        }
    } else if (game::world::isRowAllClass22(h)) {
        return dropThroughFloor(h);
    }
    if (!game::hero::canEnterState16(h) || (ca().heroActionMask & 32)) return false;
    if (setFacingArg) h->facing = facing != 0;
    stateVars()[0] = 4320;
    game::hero::setHeroState(h, 16);
    return true;
}

void game::setClimbDirection(cActor* h, jint d) {
    // Stopping moves the hero through class-0x200000 tiles in the direction it was climbing,
    // before climbDir is cleared.
    if (d == 0 && ca().climbDir == 1) game::world::stepTilesWhileClass(h, 0, -1, 0x200000);
    else if (d == 0 && ca().climbDir == -1) game::world::stepTilesUntilClass(h, 0, 1, 0x200000);
    ca().climbDir = d;
    if (d == 1) h->setAnim(94);
    else if (d == -1) h->setAnim(95);
    if (h->motion) {
        h->motion->data()[3] = 0;
        h->motion->data()[1] = 0;
    }
}

bool game::setAnimAndSkip(cActor* a, jint anim, jint n) {
    if (anim == a->anim) return false;
    a->setAnim(anim);
    // Advances n frames at once; an animation that is already current is left alone and gives
    // false.
    for (jint i = 0; i < n; ++i) a->updateAnimation();
    return true;
}

void game::switchToNextHero() {
    cActor* h = theHero();
    ObjectArray* slots = cg().characterSlots;
    if (!h || !slots) return;
    jint scale = h->scale, flags = h->physicsFlags, timer = h->timer;
    // The next hero appears scale x 70 / 100 above the old feet; scale 100 gives 70.
    jint x = h->posX, y = h->posY - java::idiv(java::imul(scale, 70), 100);
    jint at = 0;
    for (jint i = 0; i < 3 && i < slots->length(); ++i)
        if (slots->data()[i] == h) at = i;
    cActor* next = h;
    // Searches the slots after the current one, wrapping at 3. The own slot comes last, so a lone
    // hero stays; a hero missing from the slots counts as slot 0.
    for (jint k = 1; k <= 3; ++k) {
        auto* c = static_cast<cActor*>(slots->data()[(at + k) % 3]);
        if (c) {
            next = c;
            break;
        }
    }
    h->setAnim(ca().grabMode == 3 ? 32 : ca().grabMode == 7 ? 108 : ca().heroStateAnims->data()[0]);
    cg().hero = next;
    cActor::moveTo(next, java::ishl(x, 8), java::ishl(y, 8));
    next->physicsFlags = flags;
    next->scale = scale;
    next->timer = timer;
    game::hero::setHeroState(next, 0);
    // -1 marks every variable as changed.
    cg().variableChangedMask = -1;
}

void game::heroStartLevel(cActor* h) {
    if (!h) return;
    game::world::setBoxSize(h, 0, 0);
    h->timer = 0;
    game::behaviour::respawn(h);
    setVariable(3, getVariable(9), false);
    setVariable(5, java::isub(getVariable(5), 1), false);
    const jint slot = currentSaveSlot();
    ByteArray* progress = cg().progress;
    // Byte 6 of the current slot's record mirrors variable 5 after its decrement; slot 0 or
    // missing progress skips the write.
    const jint at = (slot - 1) * kSlotBytes + 6;
    if (slot >= 1 && progress && progress->inBounds(at)) progress->data()[at] = java::i2b(getVariable(5));
    // Keeps only the lock's sign bit.
    ca().heroInputLock &= static_cast<jint>(0x80000000u);
    // checkpointKeepsY picks state 38, stage 7 picks 40, otherwise 0.
    const jint state = ca().checkpointKeepsY ? 38 : cg().stage == 7 ? 40 : 0;
    game::hero::setHeroState(h, state);
}

void game::stopHeroForScript() {
    cActor* h = theHero();
    if (!h) return;
    // Alt mode goes to state 14; states 38 and 40 are kept as they are.
    if (ca().heroAltMode) game::hero::setHeroState(h, 14);
    else if (ca().heroState != 38 && ca().heroState != 40) game::hero::setHeroState(h, 0);
    cActor::stopMotion(h);
    cActor::clearVelocityLimitsX(h);
    cg().scriptBlocked = 1;
    cg().scriptWaitMode = 6;
    h->releaseChild();
    // While this bit stays set, readHeroInput clears the action mask on every update.
    cg().inputBlock |= 1;
}

namespace {

// The pickup's time (v milliseconds) becomes steps in the variable and in
// the state's count of steps left, which its stat bar draws against it.
void pickupState(cActor* h, jint state, jint variable, jint v, jint& stepsLeft) {
    game::hero::setHeroState(h, state);
    // Milliseconds to steps at 16 per second, rounded: 1000 gives 16, 2500 gives 40.
    setVariable(variable, java::idiv(java::iadd(java::imul(v, 16), 500), 1000), true);
    stepsLeft = getVariable(variable);
}

void bumpStat(jint i) {
    IntArray* s = cg().levelStats;
    if (s && s->inBounds(i)) s->data()[i] += 1;
}

}  // namespace

void game::pickupState13(cActor* h, jint v) { pickupState(h, 13, 2, v, ca().floatTimer); }
void game::pickupState20(cActor* h, jint v) { pickupState(h, 20, 8, v, ca().powerRunTimer); }

void game::resetHeroStateAfterLanding() {
    if (ca().landingMode) {
        stateVars()[0] = 2048;
        game::hero::setHeroState(theHero(), 17);
    } else {
        game::hero::setHeroState(theHero(), 0);
    }
}

// Keeps slot 0 at least 5 ticks past the current tick count.
void game::holdHeroState() { stateVars()[0] = std::max(stateVars()[0], ca().heroStateTicks + 5); }

void game::enterState23(cActor* h, jint anim, jint param) {
    ca().actionAnim = anim;
    ca().actionNextState = param;
    game::hero::setHeroState(h, 23);
}

jint game::getHitStrength() { return ca().strikeStep == 1 ? 2 : 1; }

void game::addPickupCount(jint kind, jint sub) {
    switch (kind) {
    case 1: bumpStat(9); break;
    case 5: {
        bumpStat(8);
        IntArray* s = cg().levelStats;
        IntArray* p = cg().pickupCounts;
        // Kind 5 copies the bumped stat 8 into pickupCounts[8]; kind 0 counts unless sub is 4 or
        // 8.
        if (s && p && s->inBounds(8) && p->inBounds(8)) p->data()[8] = s->data()[8];
        break;
    }
    case 0:
        if (sub != 4 && sub != 8) bumpStat(7);
        break;
    default: break;
    }
}
