// Carrying: carriers of types 8 and 88 taking the hero as rider, the hero
// taking a carryable actor along a pick-up path, the held item collected;
// and the pusher walls (type 88) that shove the hero and hurt it when two
// close on it.
//
// Invariants: a carrier's rider is only ever the hero; the two pusher
// statics name a pusher only while its box overlaps the hero's, and a
// pusher is dropped from both before it is entered again.
#include "game/actor/actor.h"
#include "game/actor/hero.h"
#include "game/behaviour/blocks.h"
#include "game/behaviour/blocks_access.h"
#include "game/behaviour/blocks_statics.h"
#include "game/behaviour/damage.h"
#include "game/behaviour/fields.h"
#include "game/data/statics.h"
#include "game/world/body.h"
#include "game/world/hero/machine.h"
#include "runtime/jint.h"

namespace game::behaviour {

using namespace blk;

// --- riders ---------------------------------------------------------------------------

bool tryCarryHero(cActor* carrier) {
    // Returns whether the hero is this carrier's rider after the call, which is also true when the
    // hero was already riding. Type 8 gives false while the target actor is subtype 255, changes
    // nothing while collision bit 0x100000 is set, and takes the hero only when it has no rider
    // and is not in sub-state 9, 13 or 14. Type 88 takes the hero whenever it is free. Other types
    // change nothing.
    cActor* h = hero();
    if (!carrier || !h) return false;
    if (carrier->type == 8) {
        cActor* target = cg().targetActor;
        if (target && target->subtype == 255) return false;
        if (!(ca().collisionResult & 0x100000)) {
            // Only the low 24 bits are used, because the top bit is set below as a mark; a marked
            // carrier therefore still reads as the same sub-state.
            const jint sub = carrier->aiState & 0xFFFFFF;
            if (!carried(carrier) && sub != 9 && sub != 13 && sub != 14) {
                carried(carrier) = h;
                h->flags |= 0x10000000;
                // In sub-states 2/3 the carrier gets its top-bit mark when it has either flag;
                // with 0x2000000 it also moves to its base anim + 1.
                if (sub == 2 || sub == 3) {
                    if (carrier->flags & 0x2000000) {
                        carrier->aiState |= static_cast<jint>(0x80000000u);
                        carrier->setAnim(animBase(carrier) + 1);
                    } else if (carrier->flags & 0x10000) {
                        carrier->aiState |= static_cast<jint>(0x80000000u);
                    }
                }
            }
        }
    } else if (carrier->type == 88) {
        if (!carried(carrier)) {
            carried(carrier) = h;
            h->flags |= 0x10000000;
        }
    }
    return carried(carrier) == h;
}

// --- carryable actors ----------------------------------------------------------------

void interactHeroType45(cActor* a, cActor* h) {
    // Records where the pick-up starts, then places the actor at the hero's fixed-point position.
    // For hero subtypes it is raised 14080 units, which is 55 px at 8 fractional bits. A subtype
    // not listed is recorded but not moved.
    if (!a || !h) return;
    cg().pickupOriginX = a->posX;
    cg().pickupOriginY = a->posY;
    const bool heroKind = isHeroSubtype(h);
    const jint raised = heroKind ? -14080 : 0;
    ShortArray* byHero = heroKind ? cg().carryOffsetsA : cg().carryOffsetsB;
    const jint hx = h->motion ? motionAt(h, 4) : java::ishl(h->posX, 8);
    const jint hy = h->motion ? motionAt(h, 5) : java::ishl(h->posY, 8);
    auto place = [&](bool up) { cActor::moveTo(a, hx, up ? hy + raised : hy); };
    // The current anim is kept so that several subtypes can return to it after their pick-up anim.
    const jint current = a->anim;
    switch (a->subtype) {
    case 13:
    case 112:
        place(true);
        a->setAnimThen(4, current, 1);
        physicsFlags(a) &= ~1;
        // Each case chooses the step table the carry then uses; subtypes 14 and 32/33 use fixed
        // tables, and the others depend on the hero's subtype.
        game::ca().stepTable = byHero;
        break;
    case 14:
        place(false);
        a->setAnimThen(7, 8, 1);
        a->releaseChild();
        game::ca().stepTable = cg().carryOffsetsC;
        break;
    case 32:
    case 33:
        timer(a) = 0;
        place(true);
        a->setAnimThen(11, current, 1);
        a->aiState = 6;
        cg().progressBits |= 2;
        physicsFlags(a) &= ~1;
        game::ca().stepTable = cg().carryOffsetsB;
        break;
    case 144:
        timer(a) = 0;
        place(true);
        a->setAnimThen(1, 2, 1);
        physicsFlags(a) &= ~1;
        game::ca().stepTable = byHero;
        break;
    case 170:
        place(true);
        a->facing = h->facing;
        a->setAnimThen(3, 0, 1);
        a->aiState = 6;
        physicsFlags(a) &= ~1;
        game::hero::setHeroState(h, 22);
        game::ca().stepTable = byHero;
        break;
    default: break;
    }
}

void collectHeldItem(cActor* a) {
    // The held effect's contact bits move into pendingBits before it is deactivated and detached.
    // Progress bit 1 is set even when a is null.
    if (cActor* held = magician().attachedEffect) {
        if (contactFlags(held) != 0) {
            ca().pendingBits |= contactFlags(held);
            contactFlags(held) = 0;
        }
        held->deactivate();
        magician().attachedEffect = nullptr;
    }
    cg().progressBits |= 1;
    if (!a) return;
    a->setAnim(1);
    a->aiState = 6;
}

// --- pusher walls ----------------------------------------------------------------------

void updateType88(cActor* a) {
    if (!a) return;
    switch (a->aiState) {
    // Runs once: physics flags, the origin, a motion state if none exists, speed limited to ±1024,
    // and a stop.
    case 0:
        physicsFlags(a) |= 0x1000100;
        counter(a) = 0;
        originX(a) = a->posX;
        if (!a->motion) a->allocMotionState();
        a->setVelocityLimitsX(-1024, 1024);
        setMotionAt(a, 2, 0);
        a->aiState = 2;
        break;
    case 2: {
        const jint dir = param(a, 3);
        // The range lies 168 px to one side of the origin. Example: origin 300 with dir 1 gives
        // 300..468; dir -1 gives 132..300.
        const jint lo = dir == -1 ? originX(a) - 168 : originX(a);
        const jint hi = dir == -1 ? originX(a) : originX(a) + 168;
        cActor* h = hero();
        if (h && carried(a) == h) {
            // The pusher drops itself from both slots before checking again, so it holds a slot
            // only on frames of overlap.
            if (ca().pusherLeftOfHero == a) ca().pusherLeftOfHero = nullptr;
            if (ca().pusherRightOfHero == a) ca().pusherRightOfHero = nullptr;
            if (hasBox(a) && hasBox(h) && cActor::rectsIntersect(a->box, h->box)) {
                const jint vx = motionAt(a, 2);
                // The left pusher moves the hero only while it moves right, and the right pusher
                // only while it moves left. If a different type-88 pusher holds the opposite slot,
                // the hero is hurt and this pusher stops.
                if (a->posX < h->posX) {
                    ca().pusherLeftOfHero = a;
                    if (vx > 0) game::world::moveHeroBy(h, vx, 0);
                    if (ca().pusherRightOfHero && ca().pusherRightOfHero != a && ca().pusherRightOfHero->type == 88) {
                        hurtHero(h, 0, 1, true);
                        setMotionAt(a, 2, 0);
                    }
                } else if (a->posX > h->posX) {
                    ca().pusherRightOfHero = a;
                    if (vx < 0) game::world::moveHeroBy(h, vx, 0);
                    if (ca().pusherLeftOfHero && ca().pusherLeftOfHero != a && ca().pusherLeftOfHero->type == 88) {
                        hurtHero(h, 0, 1, true);
                        setMotionAt(a, 2, 0);
                    }
                }
            }
        }
        const jint cycle = param(a, 0);
        // Example: p0 120, p1 0, p2 60 give out on frames 0–59, back on 60–119, one stopped frame
        // at 120, and then out again.
        if (counter(a) < cycle) {
            const jint out = dir == -1 ? -1024 : 1024;
            if (counter(a) == param(a, 1)) setMotionAt(a, 2, out);
            if (counter(a) == param(a, 2)) setMotionAt(a, 2, -out);
            counter(a) += 1;
        } else {
            counter(a) = 0;
            setMotionAt(a, 2, 0);
        }
        const jint vx = motionAt(a, 2);
        // Stops at a range end only when still heading out; a pusher beyond an end can still move
        // back.
        if ((a->posX >= hi && vx > 0) || (a->posX <= lo && vx < 0)) setMotionAt(a, 2, 0);
        break;
    }
    default: break;
    }
}

}  // namespace game::behaviour
