// FLY: free flight in a section that scrolls right by itself. Speeds are
// base x f with f the run speed factor, a 64-bit product shifted right by 8
// (so negative speeds round toward minus infinity). The handler never
// changes state and never turns the hero.
#include "game/actor/pool.h"
#include "game/world/body.h"
#include "game/world/hero/util.h"
#include "game/world/scripts.h"

namespace game::hero {

namespace {

// Base speeds before scaling by the factor: the automatic scroll, pushing ahead, drifting back,
// and vertical movement.
constexpr jint kScroll = 2112;
constexpr jint kAhead = 3456;
constexpr jint kBack = -384;
constexpr jint kVertical = 1728;

}  // namespace

// With f at 256 the base speed is returned unchanged. With f at 384, 2112 becomes 3168.
jint flySpeed(jint base, jint f) { return static_cast<jint>((static_cast<int64_t>(base) * f) >> 8); }

cActor* fireShot(cActor* h) {
    // The 12 values form a spawn record, each narrowed to a short. spawnActor may return null, and
    // the shot is then not set up.
    ShortArray* r = newShortArray(12);
    const jint values[12] = {199, nextUniqueId(), h->posX + 70, h->posY - 24, 0, 3, 160, 16, 16, -8, -16, 0};
    for (jint i = 0; i < 12; ++i) r->data()[i] = static_cast<jshort>(values[i]);
    cActor* shot = spawnActor(r, 12, 0);
    if (!shot) return nullptr;
    shot->flags |= 0x80000;
    shot->counter = 0;
    shot->counterLimit = 3;
    shot->physicsFlags |= 0x200;
    return shot;
}

jint heroState38(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        h->releaseChild();
        cActor::stopMotion(h);
        cg().cameraFlags = 137;
        h->setVelocityLimitsX(-10000, 10000);
        h->setVelocityLimitsY(-10000, 10000);
        h->physicsFlags &= ~1;
        if (h->anim != 70) h->setAnim(70);
        setBoxByKind(h, 64, 26, 64, 26);
        // A factor of 256 makes every flight speed equal its base until something changes the
        // factor.
        ca().runSpeedFactor = 256;
        ca().speedBoostParam = 0;
        ca().boostFrames = 0;
        ca().liftZoneHit = 0;
        return 0;
    }
    if (phase == HeroPhase::EXIT) {
        h->releaseChild();
        return 0;
    }
    jint f = ca().runSpeedFactor;
    // d is the hero's offset from the camera's left edge, which bounds how far the keys may push
    // ahead or back.
    jint d = h->posX - cg().cameraX;
    if (ca().boostFrames > 0) ca().boostFrames -= 1;
    // Every step starts from the scroll speed, so with no keys held the hero keeps pace with the
    // scrolling section.
    setVx(h, flySpeed(kScroll, f));
    // The held item (cActor.heldItem, the magician constants' attachedEffect).
    if (cActor* item = magician().attachedEffect) cActor::moveBy(item, vx(h), 0);
    // While boostFrames counts down, up and down are swapped, so the vertical keys work the other
    // way round.
    jint up = ca().boostFrames > 0 ? flySpeed(kVertical, f) : flySpeed(-kVertical, f);
    jint down = ca().boostFrames > 0 ? flySpeed(-kVertical, f) : flySpeed(kVertical, f);
    if (!ca().liftZoneHit) {
        // Pushing ahead stops once d reaches 332, and drifting back stops once d reaches -108,
        // which keeps the hero inside that window of the camera.
        if (has(act::SWIM_RIGHT) && d < 332) {
            setVx(h, flySpeed(kAhead, f));
            if (h->anim == 70 || h->anim == 0) h->setAnimThen(72, 70, false);
        } else if (has(act::SWIM_LEFT) && d > -108) {
            setVx(h, flySpeed(kBack, f));
            if (h->anim == 70 || h->anim == 0) h->setAnimThen(71, 70, false);
        }
        if (has(act::SWIM_UP))
            setVy(h, up);
        else if (has(act::SWIM_DOWN))
            setVy(h, down);
        else
            setVy(h, 0);
        // When blocked sideways, the front column is probed at head, feet, above the head and
        // below the feet, in that order. The hero is steered toward the first free tile found,
        // with up or down chosen to match the probe.
        if (game::isHeroBlockedSideways()) {
            if (world::getSolidTile(h, TileColumn::FRONT, TileRow::HEAD) == -1)
                setVy(h, up);
            else if (world::getSolidTile(h, TileColumn::FRONT, TileRow::FEET) == -1)
                setVy(h, down);
            else if (world::getSolidTile(h, TileColumn::FRONT, TileRow::ABOVE_HEAD) == -1)
                setVy(h, up);
            else if (world::getSolidTile(h, TileColumn::FRONT, TileRow::BELOW_FEET) == -1)
                setVy(h, down);
        }
    }
    // Subtracting the scroll speed takes the scroll out of vx. With no key held, vx becomes 0.
    if (ca().heroSkipScroll || world::isScriptTargetId(h->uniqueId)) setVx(h, vx(h) - flySpeed(kScroll, f));
    if (ca().liftZoneHit) {
        h->setAnimThen(84, 70, false);
        ca().liftZoneHit = 0;
    }
    // Input block bit 1 freezes the hero for this step, after every other speed has been set.
    if ((cg().inputBlock & 1) != 0) {
        setVx(h, 0);
        setVy(h, 0);
    }
    // A shot is fired on each step that ACTION is held. The input lock and mode are set after
    // firing.
    if (has(act::ACTION)) {
        fireShot(h);
        h->setAnimThen(25, 70, false);
        ca().heroInputLock |= 128;
        ca().heroInputMode = 2;
    }
    return 0;
}

}  // namespace game::hero
