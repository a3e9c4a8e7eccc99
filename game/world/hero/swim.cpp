// SWIM: four-way movement by accelerations in water, sinking when idle,
// currents of classes 10-13, the stroke on the action key and the jump out
// at the surface.
#include "game/flow/sound.h"
#include "game/world/body.h"
#include "game/world/hero/util.h"
#include "game/world/map.h"

namespace game::hero {

// SWIM enters with ±1680 windows and the shared prone box, and drops what is carried.
jint heroState14(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        if (h->anim != 33) h->setAnim(33);
        h->physicsFlags &= ~1;
        h->setVelocityLimitsX(-1680, 1680);
        h->setVelocityLimitsY(-1680, 1680);
        setSwimBox(h);
        cg().cameraFlags = 137;
        heroDropCarried(h);
        return 0;
    }
    if (phase != HeroPhase::UPDATE) return 0;
    // Body cell classes 10 and 11 are vertical currents, up and down; 12 and 13 are horizontal
    // currents, right and left. The stroke is refused inside any current.
    jint c = world::getSolidTile(h, TileColumn::MIDDLE, TileRow::BODY);
    bool current = c >= 10 && c <= 13;
    if (!current && has(act::ACTION)) {
        playSound(20);
        setHeroState(h, HeroState::SWIM_STROKE);
        return 0;
    }
    h->setVelocityLimitsX(-1680, 1680);
    h->setVelocityLimitsY(-1680, 1680);
    if (c == 10 || c == 11) {
        h->setVelocityLimitsY(-3600, 3600);
        setAy(h, c == 10 ? -960 : 960);
    } else if (has(act::SWIM_DOWN)) {
        setAy(h, 480);
        h->setAnimThen(35, 33, false);
    } else if (has(act::SWIM_UP)) {
        setAy(h, -480);
        h->setAnimThen(35, 33, false);
    } else if (ax(h) != 0) {
        setAy(h, 0);
        setVy(h, 0);
    } else {
        // When idle the hero sinks: downward speed is capped at 480 and ay grows by 120 each
        // update from no less than 0.
        h->setVelocityLimitsY(-1680, 480);
        if (ay(h) < 0) setAy(h, 0);
        setAy(h, java::iadd(ay(h), 120));  // grows while idle; Java int wrap
    }
    if (c == 12 || c == 13) {
        h->setVelocityLimitsX(-3600, 3600);
        setAx(h, c == 13 ? -960 : 960);
        // In a horizontal current, facing follows vx once vx hits the current's 3600 limit, or
        // when no key of mask 0xF000 is held.
        if (absi(vx(h)) == 3600 || !has(0xF000)) cActor::setFacing(h, vx(h) < 0 ? 1 : 0);
    } else if (has(act::SWIM_LEFT)) {
        cActor::setFacing(h, 1);
        setAx(h, -480);
        // The probe column is the one left of the hero's 36-px column. Outside class 9, and
        // without jump-left held, ay 960 drags the hero down; the right side uses the front probe
        // instead.
        jint col = h->posX / 36 - 1;
        if (world::getTile(col, h->getTileRow(TileRow::BODY), 1) != 9 && !has(act::JUMP_LEFT)) setAy(h, 960);
        h->setAnimThen(35, 33, false);
    } else if (has(act::SWIM_RIGHT)) {
        cActor::setFacing(h, 0);
        setAx(h, 480);
        if (world::getSolidTile(h, TileColumn::FRONT, TileRow::BODY) != 9 && !has(act::JUMP_RIGHT)) setAy(h, 960);
        h->setAnimThen(35, 33, false);
    } else if (absi(vx(h)) <= 160) {
        setVx(h, 0);
        setAx(h, 0);
    } else {
        // Slowed against the motion as in the mire, until |vx| <= 160.
        setAx(h, vx(h) > 0 ? -(vx(h) / 10) : absi(vx(h)) / 10);
    }
    updateSwimEffect(h);
    // The hero jumps out only from an empty head cell while not sinking.
    if (world::getSolidTile(h, TileColumn::MIDDLE, TileRow::HEAD) == -1 && vy(h) <= 0 && has(act::ANY_JUMP)) {
        ca().heroAltMode = 0;
        h->releaseChild();
        jumpFromMedium(h);
    }
    return 0;
}

}  // namespace game::hero
