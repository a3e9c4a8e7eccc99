// The hero's behaviour routine, once a logic step: counters, input, the
// death checks, the reactions to special cells under and beside the hero
// (pits, deadly and damaging cells, water, mire, ladders, ice, steep
// slopes), the pending switches, then one UPDATE of the current state.
#include <initializer_list>

#include "game/actor/hero.h"
#include "game/actor/levels.h"
#include "game/behaviour/damage.h"
#include "game/behaviour/death.h"
#include "game/flow/input.h"
#include "game/flow/screens/dialog.h"
#include "game/flow/variables.h"
#include "game/world/body.h"
#include "game/world/camera.h"
#include "game/world/hero/util.h"
#include "game/world/map.h"

namespace game::hero {

namespace {

constexpr jint kPit = 15, kDeadly = 16, kDamage = 17, kMire = 20, kLadder = 21;

bool isWater(jint c) { return c >= 9 && c <= 13; }

bool stateIn(std::initializer_list<jint> states) {
    for (jint s : states)
        if (ca().heroState == s) return true;
    return false;
}

void fallIntoPit(cActor* h) {
    jint before = h->anim;
    world::setCameraLimitsToView();
    cActor::moveBy(h, 0, 4 * 256);
    forceHeroFall(h);
    resetKeys();
    if (before == 19 || before == 36) h->setAnim(before);
    ca().deathCountdown = 8;
}

// Inside an active segment object's range: x between its entries 4 and 6,
// y within 480 px of its entry 5.
bool inSegmentRange(cActor* h) {
    ObjectArray* segs = ca().segments;
    for (jint i = 0; segs && i < segs->length() && i < 3; ++i) {
        IntArray* r = static_cast<IntArray*>(segs->data()[i]);
        if (!r || r->length() < 7 || r->data()[0] == 0) continue;
        const jint* e = r->data();
        if (h->posX >= e[4] && h->posX <= e[6] && h->posY >= e[5] - 480 && h->posY <= e[5] + 480) return true;
    }
    return false;
}

}  // namespace

void tryClimbTile(cActor* h) {
    if (!(ca().heroActionMask & act::CROUCH)) return;
    jint front = world::getSolidTile(h, TileColumn::FRONT, TileRow::FEET);
    jint back = world::getSolidTile(h, TileColumn::BACK, TileRow::FEET);
    jint centre = world::getSolidTile(h, TileColumn::MIDDLE, TileRow::FEET);
    jint target;
    if (centre == kLadder)
        target = 36 * (h->posX / 36);
    else if (back == kLadder)
        target = 36 * h->getTileColumn(-1);
    else if (front == kLadder)
        target = 36 * h->getTileColumn(1);
    else
        return;
    cActor::moveTo(h, target * 256, h->motion->data()[mo::FY]);
    enterHeroState27(h);
    ca().climbDir = -1;
    h->setAnim(95);
    setVy(h, 0);
    setAy(h, 0);
}

void updateHero(cActor* h) {
    h->flags &= ~0x2000;
    if (inSegmentRange(h)) h->flags |= 0x2000;
    ca().worldFlags = 0;
    h->timer -= 1;
    // A speed pickup's factor lasts its frames, then the hero runs at the
    // normal speed again (a factor set with no frames, as the level
    // script's, stays).
    if (ca().speedBoostParam > 0) {
        ca().speedBoostParam -= 1;
        if (ca().speedBoostParam == 0) ca().runSpeedFactor = 256;
    }
    decrementVariable6();
    cActor::setHeroAttackBox(h, 83, 113, 0);
    if (isKeyReleased(10)) ca().inputOptions &= ~1;
    if (ca().heroInputMode >= 0) {
        ca().heroInputMode -= 1;
        if (ca().heroInputMode < 0) ca().heroInputLock &= static_cast<jint>(0x80000000u);
    }
    game::readHeroInput();
    if (ca().deathCountdown > 0) {
        ca().deathCountdown -= 1;
        if (ca().deathCountdown == 0) {
            behaviour::kill(h);
            return;
        }
    }
    if (!stateIn({HeroState::HURLED, HeroState::KNOCKBACK, HeroState::PLAY_ACTION}) && getVariable(3) < 1) {
        behaviour::loseLife(h);
        return;
    }
    if (!game::isHeroDead(cg().heroStatus)) {
        jint feet = world::getSolidTile(h, TileColumn::MIDDLE, TileRow::FEET);
        // A pit forces the fall and starts the 8-step count once. While the
        // count runs the fall goes on through the state handler: restarting
        // it at every pit cell would keep a hero falling down a deep pit
        // alive until it left the map, not kill it on the 8th step.
        if (feet == kPit && ca().deathCountdown == 0) {
            fallIntoPit(h);
            return;
        }
        if (feet == kPit) {
            tickHeroState(h);
            return;
        }
        if (feet == kDeadly) {
            behaviour::kill(h);
            return;
        }
        bool vulnerable = h->timer <= 0;
        if (feet == kDamage && vulnerable) {
            behaviour::hurtHero(h, 0, cg().difficulty == 3 ? 2 : 1, true);
            behaviour::knockback(h, h->facing == 1 ? 1 : -1, 9, 512, 4352, 0, 512);
            return;
        }
        if (world::getSolidTile(h, TileColumn::FRONT, TileRow::BODY) == kDamage && vulnerable) {
            behaviour::hurtHero(h, 0, cg().difficulty == 3 ? 2 : 1, true);
            return;
        }
        if (!ca().heroAltMode && !ca().heroMireMode && !ca().heroClimbMode && !ca().heroIceMode) {
            jint body = world::getSolidTile(h, TileColumn::MIDDLE, TileRow::BODY);
            if (isWater(body) && vy(h) >= 0) {
                enterHeroState14(h);
                return;
            }
            if (body == kMire && vy(h) >= 0) {
                enterHeroState26(h);
                return;
            }
            if (!isKind113(h)) {
                jint under = world::getSolidTile(h, TileColumn::MIDDLE, TileRow::FEET);
                if (!cg().tileMirrored && under == kLadder) {
                    enterHeroState27(h);
                    if (ca().climbDir == 1)
                        world::stepTilesWhileClass(h, 0, -1, 1 << kLadder);
                    else if (ca().climbDir == -1)
                        world::stepTilesUntilClass(h, 0, 1, 1 << kLadder);
                    ca().climbDir = 0;
                    setVy(h, 0);
                    setAy(h, 0);
                    return;
                }
                if (!cg().tileMirrored && world::getSolidTile(h, TileColumn::FRONT, TileRow::FEET) == kLadder) {
                    cActor::moveBy(h, (h->facing == 1 ? -36 : 36) * 256, 0);
                    enterHeroState27(h);
                    return;
                }
            }
            tryClimbTile(h);
            if ((world::getTileFlagsAtFeet(h, 0) & 0x1000000) &&
                !stateIn({HeroState::JUMP, HeroState::PLAY_ACTION, HeroState::DASH, HeroState::GRAB_COMBO,
                          HeroState::CROUCH, HeroState::ROLL, HeroState::SPECIAL, HeroState::ICE})) {
                enterHeroState28(h);
                return;
            }
            jint s = world::probeSlopeGround(h);
            if ((s == 0x30003 || s == 0x30004) && ca().physicsDy == 0 &&
                !stateIn({HeroState::SLOPE_SLIDE, HeroState::JUMP, HeroState::PLAY_ACTION, HeroState::KNOCKBACK,
                          HeroState::HURLED})) {
                stateVars()[0] = 60;
                stateVars()[1] = 480;
                stateVars()[2] = s == 0x30003 ? 7200 : 6000;
                ca().slideHoldTicks = ca().heroState == HeroState::DASH ? 13 : 0;
                setHeroState(h, HeroState::SLOPE_SLIDE);
            } else if ((s == 0x10001 || s == 0x30002) && cg().tileMirrored == h->facing &&
                       game::tryMountAction(h, true, cg().tileMirrored)) {
                return;
            }
        }
        if (ca().heroIceMode && !(world::getTileFlagsAtFeet(h, 0) & 0x1000000)) {
            ca().heroIceMode = 0;
            setHeroState(h, HeroState::WALK);
        }
        if (ca().swingPending && ca().heroState != HeroState::SWING) {
            ca().swingPending = 0;
            setHeroState(h, HeroState::SWING);
        }
        if (ca().orbitPending) {
            ca().orbitPending = 0;
            setHeroState(h, HeroState::ORBIT);
        }
    }
    // A dialog of mode 2 or 3 holds the hero where it is.
    if (isDialogActive() && (cg().dialogMode == 2 || cg().dialogMode == 3)) {
        world::syncAttachedChain(h, h->viewRating);
        return;
    }
    tickHeroState(h);
    world::syncAttachedChain(h, h->viewRating);
}

}  // namespace game::hero
