// CLIMB: the hero on a ladder of class-21 cells. Whole-cell steps go
// through the world's stepping routines; the entry lock leaves only the
// jump bits open until the input countdown lifts it.
#include "game/world/body.h"
#include "game/world/hero/util.h"

namespace game::hero {

namespace {

constexpr jint kLadder = 21;
constexpr jint kLadderMask = 0x200000;

bool ladderUnderFeet(cActor* h) { return world::getSolidTile(h, TileColumn::MIDDLE, TileRow::FEET) == kLadder; }
bool ladderAtHead(cActor* h) { return world::getSolidTile(h, TileColumn::MIDDLE, TileRow::HEAD) == kLadder; }
// Stepped over the ladder's top: the ladder's last cell lies just below the
// cell of the feet, and none is at the head.
bool aboveLadderTop(cActor* h) {
    return !ladderAtHead(h) && world::getSolidTile(h, TileColumn::MIDDLE, TileRow::BELOW_FEET) == kLadder;
}

void leaveLadder(cActor* h, jint newFacing) {
    setVy(h, 0);
    setAy(h, 0);
    ca().heroClimbMode = 0;
    cActor::setFacing(h, newFacing);
}

}  // namespace

jint heroState27(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        setAx(h, 0);
        setVx(h, 0);
        h->physicsFlags &= ~1;
        cActor::stopMotion(h);
        h->setVelocityLimitsX(0, 0);
        h->setVelocityLimitsY(-2400, 2400);
        setBoxByKind(h, 36, 85, -1, -1);
        cActor::moveTo(h, (36 * floorDiv36(h->posX) + 18) * 256, h->motion->data()[mo::FY]);
        cg().cameraFlags = 9;
        heroDropCarried(h);
        h->setAnim(54);
        ca().heroInputMode = 3;
        ca().heroInputLock |= 0x7FF7FFFB;
        return 0;
    }
    if (phase != HeroPhase::UPDATE) return 0;
    if (ca().climbDir != 0) {
        if (!h->isAnimDone()) return 0;
        if (ca().climbDir == 1)
            world::stepTilesWhileClass(h, 0, -1, kLadderMask);
        else
            world::stepTilesUntilClass(h, 0, 1, kLadderMask);
        ca().climbDir = 0;
        setVy(h, 0);
        setAy(h, 0);
    }
    if (h->subtype == 3010) {
        if (ladderUnderFeet(h) && !ladderAtHead(h)) {
            cActor::moveBy(h, 0, -36 * 256);
            game::setHeroMove(h, 0, 0, 3010, -1);
            ca().heroClimbMode = 0;
        } else if (has(act::LEFT)) {
            ca().heroClimbMode = 0;
            cActor::setFacing(h, 1);
            cActor::moveBy(h, -36 * 256, 0);
            game::setHeroMove(h, 2, 0, 3010, -1);
        } else if (has(act::RIGHT)) {
            ca().heroClimbMode = 0;
            cActor::setFacing(h, 0);
            cActor::moveBy(h, 36 * 256, 0);
            game::setHeroMove(h, 3, 0, 3010, -1);
        } else {
            // Grow while the small hero idles here; Java int wrap.
            setVy(h, java::isub(vy(h), 768));
            setAy(h, java::isub(ay(h), 768));
        }
        return 0;
    }
    if (has(act::JUMP_LEFT)) {
        leaveLadder(h, 1);
        world::moveHeroBy(h, -36 * 256, 0);
        takeOff(h, -1);
        return 0;
    }
    if (has(act::JUMP_RIGHT)) {
        leaveLadder(h, 0);
        shiftHero(h, 9216, 0);
        takeOff(h, 1);
        return 0;
    }
    bool feet = ladderUnderFeet(h);
    // A sideways step takes the hero a whole cell over, off the ladder's
    // column: from a ladder cell, and from above the ladder's top (onto the
    // ledge beside it; left in the column he would drop back onto the
    // ladder and be stepped up over its top again, never getting off).
    const bool shift = feet || aboveLadderTop(h);
    // No routine of the game sets cGame.climbExitDir: it stays 0, and only
    // the move keys take the hero off the ladder.
    if (has(act::LEFT) || (cg().climbExitDir == -1 && !feet)) {
        leaveLadder(h, 1);
        if (shift) shiftHero(h, -9216, 0);
        setHeroState(h, HeroState::WALK);
        return 0;
    }
    if (has(act::RIGHT) || (cg().climbExitDir == 1 && !feet)) {
        leaveLadder(h, 0);
        if (shift) shiftHero(h, 9216, 0);
        setHeroState(h, HeroState::WALK);
        return 0;
    }
    jint v = 0;
    if (has(act::ANY_JUMP) && feet)
        v = -2400;
    else if (has(act::CROUCH))
        v = 2400;
    setVy(h, v);
    setAy(h, v);
    // With no ladder at the head the hero steps up over the top, unless he
    // climbs down: at the top, down takes him back down the ladder.
    if (!ladderAtHead(h) && v <= 0) {
        game::setClimbDirection(h, 1);
        cActor::setFacing(h, 0);
    } else {
        h->setAnim(v != 0 ? 53 : 54);
    }
    return 0;
}

}  // namespace game::hero
