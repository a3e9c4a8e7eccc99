// Small routines the hero handlers share: headroom, jump direction, the
// three jump starts (from the ground through PLAY_ACTION, off a device, out
// of a medium), idle and move animations, the roll start, the run speed of
// the auto-scrolling level, the forced push, the carrying move and the
// fixed-speed rule of DASH and POWER_RUN.
#include "game/actor/helpers.h"
#include "game/actor/pool.h"
#include "game/flow/sound.h"
#include "game/flow/states.h"
#include "game/flow/variables.h"
#include "game/world/body.h"
#include "game/world/hero/util.h"
#include "game/world/scripts.h"

namespace game::hero {

namespace {

// Fills the work slots that the jump's handler reads: slot 0 the direction (-1, 0 or 1), slots 1
// and 2 the two given values, slot 3 always 256, slot 4 the power, slot 5 the animation value and
// slot 6 the leap mark.
void setJumpVars(jint d, jint h1, jint h2, jint power, jint anim, jint leap) {
    stateVars()[0] = d;
    stateVars()[1] = h1;
    stateVars()[2] = h2;
    stateVars()[3] = 256;
    stateVars()[4] = power;
    stateVars()[5] = anim;
    stateVars()[6] = leap;
}

// A cell is solid only when bit 8 is set and bit 0x40000000 is clear, so flags 0x40000008 do not
// count as solid.
bool isSolidCell(jint flags) { return (flags & 8) != 0 && (flags & 0x40000000) == 0; }

// The hero's box lifted by its own height meets an active type-8 actor.
bool wayUpHitsType8(cActor* h) {
    ShortArray* b = ca().spareBox;
    // A missing spare box, or one shorter than four entries, counts as no hit.
    if (!b || b->length() < 4) return false;
    const jshort* e = h->box->data();
    // The spare box becomes the column above the hero, one box-height tall. For example, a box
    // from y 100 to y 185 gives a test box from 15 to 100.
    cActor::setBox(b, e[0], e[1] - (e[3] - e[1]), e[2], e[1]);
    return hitsActiveType8Actor(b);
}

}  // namespace

bool hasHeadroom(cActor* h) {
    jint st = h->subtype;
    jint row = 0;
    // Only hero subtypes and 113/237 get a real row; any other subtype tests row 0.
    if (game::isHeroSubtype(h) || st == 113 || st == 237) {
        jint height = game::isHeroSubtype(h) ? 85 : 50;
        // The row is at the head height, scaled. For example, a hero with bottom 360 and scale 100
        // gives (360 - 85) / 36 = 7.
        row = (h->box->data()[3] - height * h->scale / 100) / 36;
    }
    // The right column uses x1 - 1, so a box ending exactly on a tile edge does not test the next
    // column.
    return !isSolidCell(world::getTileFlags(h, h->box->data()[0] / 36, row)) &&
           !isSolidCell(world::getTileFlags(h, (h->box->data()[2] - 1) / 36, row));
}

jint getJumpDirection(cActor* h, bool useSpeed) {
    jint m = ca().heroActionMask;
    // JUMP_UP overrides the other jump bits and gives a straight-up jump.
    if (m & act::JUMP_UP) return 0;
    if (m & act::JUMP2) {
        jint col = h->getTileColumn(1);
        // Scans seven rows, from four rows below the head row upward. Any cell with a bit of
        // 0x400008 blocks the jump.
        jint row = (h->box->data()[1] - 18) / 36 + 4;
        bool free = true;
        for (jint i = 0; i < 7; ++i) {
            if (world::getTileFlags(h, col, row - i) & 0x400008) {
                free = false;
                break;
            }
        }
        if (free) free = !wayUpHitsType8(h);
        if (cActor* mount = ca().mountActor; mount && (mount->flags & 0x8000000)) free = false;
        // When the way is blocked, the jump is vertical unless the hero is already moving and
        // useSpeed is true. Otherwise the jump goes the way the hero faces (facing 1 means left).
        if (!free && !(vx(h) != 0 && useSpeed)) return 0;
        return h->facing == 1 ? -1 : 1;
    }
    jint d = (m & act::JUMP_LEFT) ? -1 : 1;
    // The facing is turned to match the chosen side.
    cActor::setFacing(h, d < 0 ? 1 : 0);
    return d;
}

void takeOff(cActor* h, jint direction) {
    // A direction of 99 means the direction is taken from the input.
    if (direction == 99) direction = getJumpDirection(h, true);
    setJumpVars(direction, 4128, 4128, game::isHeroSubtype(h) ? 480 : 384, -1, 0);
    playSound(19);
    // The action ends in state 3. The dust child is spawned after the change.
    playAction(h, 3, 3);
    cActor::spawnChild(h, getSpriteById(8, 18), 6, 0, h->posX, h->posY, 11, 24576);
}

void leapOff(cActor* h, jint direction, bool flag) {
    if (direction == 99) direction = getJumpDirection(h, true);
    setJumpVars(direction, 4224, 4224, game::isHeroSubtype(h) ? 480 : 384, 6, 1);
    playSound(19);
    setHeroState(h, HeroState::JUMP);
    // heroLaunched is stored after the change, so JUMP's ENTER still sees the previous value.
    ca().heroLaunched = flag ? 1 : 0;
}

void jumpFromMedium(cActor* h) {
    // useSpeed is false here, so a blocked JUMP2 out of a medium is always vertical. The power is
    // 480 for every subtype.
    setJumpVars(getJumpDirection(h, false), 4128, 4128, 480, -1, 0);
    playSound(19);
    setHeroState(h, HeroState::JUMP);
}

jint getHeroIdleAnim(cActor*) {
    if (ca().grabMode == 3) return 32;
    if (ca().grabMode == 7) return 108;
    return getHeroConst(0);
}

jint getHeroMoveAnim(cActor*, jint v) {
    if (ca().grabMode == 3) return 31;
    if (ca().grabMode == 7) return 107;
    // Speeds above 3720 in either direction use animation 2. For example, -4000 gives 2.
    if (absi(v) > 3720) return 2;
    return getHeroConst(1);
}

bool canEnterState16(cActor* h) {
    if (!game::isHeroSubtype(h)) return false;
    cActor* mount = ca().mountActor;
    // A mount with flag 0x8000 blocks ROLL. No mount allows it.
    return !mount || (mount->flags & 0x8000) == 0;
}

bool tryEnterState16(cActor* h) {
    // Subtype 3010 never rolls, even when canEnterState16 passes.
    if (!has(act::ROLL_LEFT | act::ROLL_RIGHT) || h->subtype == 3010 || !canEnterState16(h)) return false;
    cActor::setFacing(h, has(act::ROLL_LEFT) ? 1 : 0);
    stateVars()[0] = 4320;
    setHeroState(h, HeroState::ROLL);
    return true;
}

void applyRunSpeed(cActor* h) {
    if (!isLevel7()) return;
    // While a script runs, the auto-run level stops the hero.
    if (world::isAnyScriptActive()) {
        setVx(h, 0);
        return;
    }
    // runSpeedFactor 256 gives 2880; a factor of 384 gives 4320.
    jint s = 2880 * ca().runSpeedFactor / 256;
    // The speed is reset only when the hero is more than 366 past cameraX or slower than s. The
    // wide ±10000 limits keep s from being clipped.
    if (h->posX > cg().cameraX + 366 || vx(h) < s) {
        setVx(h, s);
        setAx(h, 0);
        h->setVelocityLimitsX(-10000, 10000);
    }
}

void addForcedPush(cActor* h) {
    // Raises the lower x speed limit by scrollStepX * 256. For example, a step of 2 adds 512.
    if (transitionFlag64Idle() && cg().scrollStepX > 0)
        h->motion->data()[mo::MIN_VX] += cg().scrollStepX * 256;
}

void shiftHero(cActor* h, jint dx, jint dy) {
    jint x0 = h->motion->data()[mo::FX], y0 = h->motion->data()[mo::FY];
    world::moveHeroBy(h, dx, dy);
    // The carried actor follows the distance the hero really moved, read from FX/FY before and
    // after the move, not dx and dy.
    if (cActor* c = h->carried)
        cActor::moveBy(c, h->motion->data()[mo::FX] - x0, h->motion->data()[mo::FY] - y0);
}

void applyFixedSpeed(cActor* h) {
    jint d = dirOf(h);
    // On cells with 0x1000000 at the feet, the speed ramps by 960 a step within ±5376. For
    // example, vx 4800 with d 1 gives 5760, clamped to 5376. Elsewhere it is exactly 5376 * d.
    // Equal limits pin the speed.
    jint speed = (world::getTileFlagsAtFeet(h, 0) & 0x1000000) ? clampi(vx(h) + 960 * d, -5376, 5376) : 5376 * d;
    h->setVelocityLimitsX(speed, speed);
}

}  // namespace game::hero
