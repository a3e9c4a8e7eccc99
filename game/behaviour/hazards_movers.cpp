// The stretching curve mover (78), which flies a thrown path and grows
// upward as a column while it rises, and the auto-run chaser (109), which
// runs behind the hero, climbs or drops past walls and catches him.
//
// Invariants: the mover's box keeps its lower edge while it rises (the
// bottom moves down by the height risen each frame); the chaser's wall
// search looks at most at every row of the map layer once per side, down
// first, and never outside the layer.
#include "game/actor/helpers.h"
#include "game/actor/pool.h"
#include "game/behaviour/hazards.h"
#include "game/behaviour/contact.h"
#include "game/behaviour/damage.h"
#include "game/behaviour/linkpath.h"
#include "game/behaviour/hazards_core.h"
#include "game/behaviour/states.h"
#include "game/behaviour/hazards_fields.h"
#include "game/flow/gmath.h"
#include "game/world/body.h"
#include "game/world/map.h"
#include "game/world/scripts.h"

namespace game::behaviour {

namespace {

using hz::hero;

// Reads parameter i of the actor's record through getParamOr.
jint param(cActor* a, jint i) { return a->getParamOr(i); }

// Gives the motion array, allocating the motion state on first use, so the routines below can
// write to it without a null check.
jint* motionOf(cActor* a) {
    if (!a->motion) a->allocMotionState();
    return a->motion->data();
}

}  // namespace

// --- stretching curve mover (78) --------------------------------------------------------

void updateType78(cActor* self) {
    if (isRefused(self)) return;
    IntArray* path = self->parts;
    // Path slots 0 to 7 are read below (start, velocity, the pair loaded into m[0] and m[1], and
    // the limit in slot 7), so a shorter path is refused.
    if (!path || path->length() < 8) return refuseHazard(self, "no curve path");
    jint* m = motionOf(self);
    switch (self->aiState) {
    case 0:
        self->angle = java::iadd(atan2(path->data()[2], path->data()[3]), 90);
        self->aiState = 2;
        break;
    case 2: {
        // The box spans pieces * w from half a width left of the position: w 20, 3 pieces, posX
        // 100 gives left 90, right 150.
        const jint w = self->getTypeParam(6);
        const jint pieces = param(self, 3);
        if (w <= 0 || w > 1024) return refuseHazard(self, "piece width outside 1-1024");
        if (pieces < 0 || pieces > kMaxPieces) return refuseHazard(self, "piece count outside 0-64");
        if (self->box) {
            jshort* b = self->box->data();
            b[0] = java::i2s(self->posX - (w >> 1));
            b[2] = java::i2s(b[0] + pieces * w);
        }
        self->aiState = 9;
        // The motion array is read again after the move, and the path's velocity and the pair in
        // slots 4 and 5 are copied into it.
        cActor::moveTo(self, path->data()[0], path->data()[1]);
        m = self->motion->data();
        const jint* p = path->data();
        m[2] = p[2];
        m[3] = p[3];
        m[0] = p[4];
        m[1] = p[5];
        break;
    }
    case 9: {
        // Each frame the angle follows the current velocity, turned 90 degrees.
        self->angle = java::iadd(atan2(m[2], m[3]), 90);
        cActor* h = hero();
        if (h && hz::heroMeetsBox(self)) knockbackHero(h, self, 1, 0);
        m = self->motion->data();
        // Once the position in 1/256 units passes path slot 7 while moving down, the mover turns
        // 180 degrees, stops and becomes a type-3 actor with its current animation.
        if (java::isub(java::imul(self->posY, 256), path->data()[7]) > 0 && m[3] > 0) {
            self->angle = java::iadd(self->angle, 180);
            cActor::stopMotion(self);
            switchToType3(self, self->anim);
        }
        break;
    }
    default:
        break;
    }
    m = self->motion->data();
    // While rising, the box bottom grows by the height risen, and the arithmetic shift rounds it
    // away from zero: m[3] -512 adds 2, and -100 still adds 1.
    if (m[3] < 0 && self->box) {
        jshort* b = self->box->data();
        const jint lowered = b[3] - (m[3] >> 8);
        if (lowered > b[3]) b[3] = java::i2s(lowered);
    }
}

// --- auto-run chaser (109) ----------------------------------------------------------------

namespace {

// A tile counts as solid when getTileFlags, asked with the hero, gives any nonzero flag for that
// column and row of 36-pixel tiles.
bool solid(jint column, jint row) { return world::getTileFlags(cg().hero, column, row) != 0; }

// Scales a speed by the run speed factor in 1/256 units: factor 128 halves it, 256 keeps it.
jint scaled(jint base) { return java::idiv(java::imul(hf::runSpeedFactor(), base), 256); }

}  // namespace

jint chaserClimbDirection(jint column, jint row, bool blockedAbove, bool blockedBelow) {
    const jint rows = world::layerHeight(2);
    // Rows at distance k are tried below, then above; the upward test never reaches row 0. For row
    // 5 with 6 solid and 4 free, the answer is -1, or 0 if blocked above.
    for (jint k = 1; k < rows; ++k) {
        if (row + k < rows && !solid(column, row + k)) return blockedBelow ? 0 : 1;
        if (row - k > 0 && !solid(column, row - k)) return blockedAbove ? 0 : -1;
    }
    return 0;
}

void updateType109(cActor* self) {
    if (isRefused(self) || !self->box) return;
    jint* m = motionOf(self);
    self->setAttackBox(param(self, 3), param(self, 4), param(self, 1), param(self, 2));
    const jshort* ab = self->attackBox->data();
    const jshort* b = self->box->data();
    // The right edges of the attack box and the body box are tested against the body row and the
    // attack box's top and bottom rows; the first solid tile is the wall.
    const jint columns[2] = {ab[2] / 36, b[2] / 36};
    const jint rows[3] = {self->getTileRow(TileRow::BODY), ab[1] / 36, ab[3] / 36};
    bool wall = false;
    jint wc = 0, wr = 0;
    for (jint c : columns) {
        for (jint r : rows) {
            if (solid(c, r)) {
                wall = true;
                wc = c;
                wr = r;
                break;
            }
        }
        if (wall) break;
    }
    const jint own = self->posX / 36;
    const bool blockedAbove = solid(own, ab[1] / 36);
    const bool blockedBelow = solid(own, ab[3] / 36);
    m = self->motion->data();
    // With a wall the vertical speed is the climb direction at scaled 1728, the Y limit set in
    // state 0. A 0 direction keeps the last vertical speed, and no wall stops it.
    if (wall) {
        const jint dir = chaserClimbDirection(wc, wr, blockedAbove, blockedBelow);
        if (dir != 0) m[3] = dir * scaled(1728);
    } else {
        m[3] = 0;
    }

    cActor* h = hero();
    const jint viewRight = cg().cameraX + 400;
    switch (self->aiState) {
    case 0:
        self->setVelocityLimitsX(-25600, 25600);
        self->setVelocityLimitsY(-1728, 1728);
        self->aiState = 36;
        hf::timer(self) = 0;
        hf::counter(self) = 0;
        break;
    case 36:
        if (self->attackBox->data()[0] < viewRight) m[2] = scaled(3648);
        else self->aiState = 3;
        break;
    case 3: {
        const bool attackMeets = h && h->box && cActor::rectsIntersect(self->attackBox, h->box);
        // The hero is caught only when the body box meets him and no timer remains to send the
        // chaser back to running.
        if (hf::timer(self) > 0 && attackMeets) {
            self->aiState = 36;
            hf::timer(self) -= 1;
            hf::counter(self) = 20;
        } else if (h && hz::heroMeetsBox(self)) {
            const jint script = world::findScriptById(param(self, 0));
            if (script >= 0) world::resetScriptCounters(script);
            self->aiState = 1;
            h->setAnimThen(92, 70, 0);
        }
        const bool slow = (hf::timer(self) == 0 && self->posX > viewRight) ||
                          (hf::timer(self) > 0 && self->box->data()[2] > viewRight);
        m[2] = scaled(slow ? 1920 : 2112);
        // The speed is cut to whole units of 256: 2112 becomes 2048 and 1920 becomes 1792.
        m[2] &= ~0xFF;
        break;
    }
    case 2:
        hf::counter(self) -= 1;
        if (hf::counter(self) < 11) {
            self->aiState = 3;
            hf::counter(self) = 0;
        } else {
            m[2] = scaled(3648);
        }
        m[2] &= ~0xFF;
        break;
    case 1: {
        // Each frame in state 1 the script named by parameter 0 is started again. The chaser runs
        // on until it is 800 pixels past the camera and is then removed.
        world::setTileAttribute(self->recordIndex, 1, false);
        const jint script = world::findScriptById(param(self, 0));
        if (script >= 0) world::startScript(script);
        if (self->posX <= cg().cameraX + 800) {
            m[2] = scaled(3648);
            self->setAnim(11);
        } else {
            removeActor(self, true);
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace game::behaviour
