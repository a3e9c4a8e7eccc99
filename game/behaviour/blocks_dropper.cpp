// The flying carrier (type 17) that follows the hero and hurts it on
// contact, and the path dropper it runs: items made above the view and
// dropped at the x positions and after the delays of a drop path.
//
// Invariants: a path, its pair and the level's path index are checked
// before use; past the path's last pair (or its -1 end mark) nothing is
// made or dropped; the carried item is dropped at most once.
#include <algorithm>

#include "game/actor/actor.h"
#include "game/actor/contact.h"
#include "game/actor/levels.h"
#include "game/actor/pool.h"
#include "game/behaviour/approach.h"
#include "game/behaviour/blocks.h"
#include "game/behaviour/blocks_access.h"
#include "game/behaviour/blocks_statics.h"
#include "game/behaviour/damage.h"
#include "game/behaviour/fields.h"
#include "game/behaviour/routines.h"
#include "game/data/statics.h"
#include "game/flow/states.h"
#include "game/flow/variables.h"
#include "game/sprite/sprite.h"
#include "game/world/body.h"
#include "runtime/jint.h"
#include "runtime/log.h"

namespace game::behaviour {

using namespace blk;

namespace {

// Returns the path's row from the path table, or null when there is no table or the path number is
// out of range, so callers need only test the pointer.
ShortArray* pathRow(jint path) {
    ObjectArray* table = cg().pathTables;
    if (!table || path < 0 || path >= table->length()) return nullptr;
    return static_cast<ShortArray*>(table->data()[path]);
}

// Pair n of the path: its delay and x, false past the end.
bool pathPair(jint path, jint n, jint* delay, jint* x) {
    // Pairs are stored flat: pair n is the delay at entry 2n and the x at entry 2n+1. Pair 3 reads
    // entries 6 and 7, so a row of length 7 has no pair 3.
    ShortArray* row = pathRow(path);
    if (!row || n < 0) return false;
    const jint i = java::imul(n, 2);
    // The i < 0 test catches a product that wrapped negative.
    if (i < 0 || i + 1 >= row->length()) return false;
    if (row->data()[i] < 0) return false;  // the end mark
    *delay = row->data()[i];
    *x = row->data()[i + 1];
    return true;
}

// Both boxes must exist before they are intersected.
bool boxesMeet(cActor* a, cActor* b) { return hasBox(a) && hasBox(b) && cActor::rectsIntersect(a->box, b->box); }

// Sets limits from -v to v on one axis. The limits live in the motion state, so that state is made
// first.
void setLimit(cActor* a, bool xAxis, jint v) {
    if (!a->motion) a->allocMotionState();
    if (xAxis) a->setVelocityLimitsX(-v, v);
    else a->setVelocityLimitsY(-v, v);
}

// Chases the hero for one frame. For subtype 49 it also keeps a child effect on the hero. When
// contact flag 64 is seen, it clears the flag, restores the camera and releases the child. It then
// starts anim 12 and leaves for state 36, which updateType17 holds until the anim ends.
void followStep(cActor* a) {
    cActor* h = hero();
    if (!h) return;
    if (a->subtype == 49) {
        if (h->isChildFinished())
            cActor::spawnChild(h, getSpriteById(10, 18), 39, 0, h->posX, h->posY, 11, 40960);
        if (contactFlags(a) & 64) {
            contactFlags(a) &= ~64;
            restoreCameraLimits();
            h->releaseChild();
            a->setAnim(12);
            a->aiState = 36;
            return;
        }
    }
    jint target;
    // State 32 chases the moving right edge. Otherwise param 4 is an x offset from the view's left
    // edge (cameraX - 400): cameraX 1000 with param 4 at 150 gives a target of 750. Without param
    // 4, the target is the hero's x.
    if (a->aiState == 32) target = spanRight(a);
    else if (param(a, 4) != -1) target = cg().cameraX + param(a, 4) - 400;
    else target = h->posX;
    if (!a->motion) a->allocMotionState();
    const jint p0 = param(a, 0), p1 = param(a, 1);
    if (a->posX <= target) {
        // The speed is the distance times 256, clamped to plus or minus param 0. A gap of 3 px
        // with param 0 at 1024 gives 768. Facing is set only when moving right outside state 32.
        setMotionAt(a, 2, std::min(java::imul(target - a->posX, 256), p0));
        if (a->aiState != 32) {
            a->facing = 1;
            a->paintFlags |= 1;
        }
    } else {
        setMotionAt(a, 2, std::max(java::imul(target - a->posX, 256), -p0));
    }
    // The vertical speed follows the hero's y in the same way, clamped by param 1.
    if (a->posY <= h->posY) setMotionAt(a, 3, std::min(java::imul(h->posY - a->posY, 256), p1));
    else setMotionAt(a, 3, std::max(java::imul(h->posY - a->posY, 256), -p1));
    if (boxesMeet(h, a)) hazardContact(a);
    // A negative param 2 means no path, so nothing is made or dropped.
    if (param(a, 2) >= 0) {
        updateDropper(a, param(a, 2));
        dropCarriedActor(a, param(a, 2));
    }
}

}  // namespace

// Turns the x of the pair that counter(a) points at into a world x, since path x is relative to
// the view's left edge. Past the end it returns 0 and sets ok to false.
jint getPathPointX(cActor* a, jint path, bool* ok) {
    jint delay = 0, x = 0;
    const bool found = a && pathPair(path, counter(a), &delay, &x);
    if (ok) *ok = found;
    return found ? cg().cameraX - 400 + x : 0;
}

// --- the carrier --------------------------------------------------------------------

void updateType17(cActor* a) {
    if (!a) return;
    cActor* h = hero();
    // A subtype 49 carrier struck by the hero's attack box, while partnerMode is above 0, becomes
    // the partner with mode 0.
    if (a->subtype == 49 && h && len(h->attackBox) >= 4 && hasBox(a) && cActor::rectsIntersect(h->attackBox, a->box) &&
        ca().partnerMode > 0) {
        ca().partnerMode = 0;
        ca().partnerActor = a;
    }
    switch (a->aiState) {
    case 0:
        // State 2 does nothing in this switch, so the carrier stays idle there until something
        // else sets its state.
        cActor::stopMotion(a);
        physicsFlags(a) = 0x1000004;
        a->aiState = 2;
        break;
    case 31:
        if (boxesMeet(h, a)) hazardContact(a);
        // Each frame the right edge moves left by param 0 / 256. Param 0 was scaled by 256 in
        // activateDropper, so this is whole pixels.
        spanRight(a) -= java::idiv(param(a, 0), 256);
        if (timer(a) > 0) {
            timer(a) -= 1;
        } else {
            setMotionAt(a, 0, 0);
            setLimit(a, true, param(a, 0));
            a->setAnim(2);
            a->aiState = 32;
        }
        break;
    case 32:
        spanRight(a) -= java::idiv(param(a, 0), 256);
        // Once the edge reaches the carrier, plain following takes over.
        if (spanRight(a) <= a->posX) a->aiState = 7;
        followStep(a);
        break;
    case 7: followStep(a); break;
    case 36:
        if (a->isAnimDone()) {
            a->aiState = 2;
            // Clears the same 0xA0 bits that activateDropper set.
            a->flags &= ~(0x80 | 0x20);
        }
        break;
    default: break;
    }
}

void dropCarriedActor(cActor* a, jint pathIndex) {
    if (!a) return;
    cActor* item = carried(a);
    // Runs only while an item is carried and the timer is at least 1. updateDropper sets the timer
    // to 8 on making an item, so the drop comes after 8 idle-transition frames.
    if (!item || timer(a) < 1) return;
    if (transitionFlag64Idle()) timer(a) -= 1;
    if (timer(a) > 0) return;
    bool ok = false;
    const jint x = getPathPointX(a, pathIndex, &ok);
    if (!ok) return;
    cActor* h = hero();
    // The landing y comes from scanning the tile column at x, starting from the hero's y.
    const jint groundY = world::scanTileColumn(a, x, h ? h->posY : a->posY, 8);
    // Positions are 8-bit fixed point. The item starts at the view's top edge (cameraY - 240).
    cActor::moveTo(item, java::ishl(x, 8), java::ishl(cg().cameraY - 240, 8));
    if (cActor* marker = cActor::attachEffectTo(item, x, groundY, 20)) marker->flags |= 0x800;
    item->sprite = getSpriteById(8, 18);
    item->setAnim(16);
    // The common set-up runs first so the anim, state and motion set here are not overwritten by
    // it.
    if (item->aiState == 0) updateEnemy(item);  // the common AI's set-up first
    cActor::stopMotion(item);
    item->aiState = 6;
    accelerateToward(item, x, groundY, 512, 2304);
    item->flags |= 0x800;
    // Clearing the carried item makes each item drop once, and the counter moves on to the next
    // pair.
    carried(a) = nullptr;
    counter(a) += 1;
}

// --- the path dropper ------------------------------------------------------------------

void activateDropper(cActor* a) {
    if (!a) return;
    // These flags are cleared again when state 36 ends.
    a->flags |= 0xA0;
    a->aiState = 7;
    if (a->subtype == 49) {
        // Param 0 is kept times 256 so it can serve directly as the x speed limit. A param 1 of 0
        // gives a vertical limit of 0.
        setParamSafe(a, 0, java::imul(param(a, 0), 256));
        setParamSafe(a, 1, 0);
        // A nonzero param 2 disables the path. A zero param 2 takes the path from dropFlags at
        // difficulty - 1, so difficulty 2 reads entry 1.
        if (param(a, 2) != 0) {
            setParamSafe(a, 2, -1);
        } else {
            ByteArray* paths = cg().dropFlags;
            const jint i = cg().difficulty - 1;
            if (paths && i >= 0 && i < paths->length()) {
                setParamSafe(a, 2, paths->data()[i]);
            } else {
                logPrintf("Dropper %d: no drop path for level %d", a->uniqueId, cg().difficulty);
                setParamSafe(a, 2, -1);
            }
        }
    }
    setLimit(a, true, param(a, 0));
    setLimit(a, false, param(a, 1));
    // Counting restarts at pair 0.
    counter(a) = 0;
    physicsFlags(a) |= 64;
    // This first call loads pair 0's delay into the timer.
    if (param(a, 2) >= 0) updateDropper(a, param(a, 2));
}

void updateDropper(cActor* a, jint path) {
    // Does nothing while an item is still carried, so dropCarriedActor alone counts down then.
    if (!a || carried(a)) return;
    jint delay = 0, px = 0;
    if (!pathPair(path, counter(a), &delay, &px)) return;  // past the last pair: nothing more
    // With the timer running, it counts down only on idle-transition frames and makes the item
    // when the timer reaches 0. With the timer at 0, it loads the pair's delay instead. Pair (30,
    // 200) waits 30 such frames and then makes an item at x cameraX - 200.
    if (timer(a) > 0) {
        if (!transitionFlag64Idle()) return;
        timer(a) -= 1;
        if (timer(a) > 0) return;
        cActor* item = spawnFromTemplate(46, a->posX + 15, a->posY - 10);
        if (!item) return;
        item->type = 18;
        item->flags |= 0x20000;
        item->sprite = getSpriteById(10, 18);
        item->setAnim(0);
        // The item's y is the view's top edge plus its frame height, read into the shared
        // frameRect as bottom minus top.
        jint top = 0;
        if (item->sprite) {
            IntArray* r = ca().frameRect;
            item->sprite->getFrameRect(r, 0, 0, 0, 0);
            top = r->data()[3] - r->data()[1];
        }
        cActor::moveTo(item, java::ishl(cg().cameraX - 400 + px, 8), java::ishl(cg().cameraY - 240 + top, 8));
        carried(a) = item;
        // The timer of 8 now counts down the drop in dropCarriedActor.
        timer(a) = 8;
        return;
    }
    // A delay of 0 becomes 1 so that the next call still counts down to making an item.
    timer(a) = std::max<jint>(delay, 1);
}

}  // namespace game::behaviour
