// Contact between actors (see contact.h).
#include "game/actor/contact.h"

#include "game/actor/levels.h"
#include "game/actor/pool.h"
#include "game/behaviour/routines.h"
#include "game/data/statics.h"
#include "game/flow/gmath.h"
#include "game/flow/sound.h"
#include "game/flow/variables.h"
#include "game/sprite/bitmapfont.h"
#include "game/sprite/sprite.h"
#include "game/world/scripts.h"
#include "runtime/log.h"

#include <algorithm>
#include <cstdlib>

using namespace game;

namespace {

void dropRider(cActor* carrier) { carrier->clearRider(); }

// True only when the mover's y speed (motion[3]) is negative and below the other's; an actor
// without a motion array counts as 0. For example, mover -512 and other -256 gives true, while
// mover -256 and other -512 gives false.
bool movesUpFaster(cActor* mover, cActor* other) {
    jint mv = mover->motion ? mover->motion->data()[3] : 0;
    jint ov = other->motion ? other->motion->data()[3] : 0;
    return mv < 0 && mv < ov;
}

jint velocityY(cActor* a) { return a->motion ? a->motion->data()[3] : 0; }

// The frame's own part rectangles, or, when it has none, the rectangles of
// the modules it paints (those the sprite engine's measure bounds let
// through), at the actor's position and mirrored with its facing.
jint frameRects(cActor* a, IntArray* list) {
    // Returns the number of int[4] records (left, top, right, bottom) written to list, or 0 when
    // the animation, frame or frame index is out of range.
    BSprite* s = a->sprite;
    // A facing of 1 passes flag 1, so the sprite mirrors the rectangles.
    const jint flags = a->facing == 1 ? 1 : 0;
    // Subtypes 83 and 84 use anim directly as the frame index; every other actor maps anim and
    // frame through the animation's frame list.
    const bool plainFrame = a->subtype == 83 || a->subtype == 84;
    jint frame;
    if (plainFrame) {
        frame = a->anim;
    } else {
        if (a->anim < 0 || a->anim >= s->getAnimCount() || a->frame < 0 || a->frame >= s->getAFrameCount(a->anim))
            return 0;
        frame = s->aframeFrame->data()[s->animFirstAFrame->data()[a->anim] + a->frame];
    }
    if (frame < 0 || frame >= s->getFrameCount()) return 0;
    // Records are capped both by kMaxPartRects and by how many int[4] records fit in list.
    const jint room = std::min<jint>(kMaxPartRects, list->length() / 4);
    const jint count = s->getFrameRectCount(frame);
    IntArray* rect = ca().frameRect;
    jint n = 0;
    // Each sprite rectangle arrives as offset plus size and is turned into edges at the actor's
    // position. For example, posX 100 with v = {-8, -16, 16, 32} gives left 92 and right 108.
    for (jint i = 0; i < count && n < room; ++i, ++n) {
        s->getFrameRectAt(frame, i, rect, flags);
        const jint* v = rect->data();
        jint* d = list->data() + 4 * n;
        d[0] = java::iadd(a->posX, v[0]);
        d[1] = java::iadd(a->posY, v[1]);
        d[2] = java::iadd(d[0], v[2]);
        d[3] = java::iadd(d[1], v[3]);
    }
    if (n > 0) return n;
    // The module list writes while it has room in list; a list longer than
    // the kept records is cut to them.
    n = plainFrame ? BitmapFont::collectFrameModuleRects(s, list, frame, a->posX, a->posY, flags)
                   : BitmapFont::collectAFrameModuleRects(s, list, a->anim, a->frame, a->posX, a->posY, flags);
    return std::min(n, room);
}

}  // namespace

// False when either actor, the attack box or the target's box is missing; otherwise a plain
// rectangle test.
bool game::attackBoxHits(cActor* a, cActor* b) {
    return a && b && a->attackBox && b->box && cActor::rectsIntersect(a->attackBox, b->box);
}

bool game::boxesOverlap(cActor* a, cActor* b) { return a && b && cActor::rectsIntersect(a->box, b->box); }

// The measure bounds are reset even when nothing was collected, so bounds set for one call never
// leak into the next.
jint game::collectFrameRects(cActor* a, IntArray* list) {
    jint n = 0;
    if (a && a->sprite && list) n = frameRects(a, list);
    // Whatever the frame gave, the next measure accepts modules of any size.
    BitmapFont::resetMeasureBounds();
    return n;
}

// Bounds are set again before each collection because collectFrameRects resets them. Counts, lists
// and bounding boxes are left in the shared statics (partCountA/B, partRectsA/B, partBoxA/B), so a
// later call overwrites them.
bool game::partsIntersect(cActor* a, cActor* b, bool useAParts, bool useBParts) {
    cActorStatics& s = ca();
    // Module rectangles narrower or lower than 2 px take no part.
    BitmapFont::setMeasureBounds(2, java::kIntMax, 2, java::kIntMax);
    ca().partCountA = collectFrameRects(a, s.partRectsA);
    BitmapFont::setMeasureBounds(2, java::kIntMax, 2, java::kIntMax);
    ca().partCountB = collectFrameRects(b, s.partRectsB);
    // The bounding boxes of the two lists (records are int[4] each here).
    auto bounds = [](IntArray* list, jint n, ShortArray* out) {
        jint l = java::kIntMax, t = java::kIntMax, r = java::kIntMin, bt = java::kIntMin;
        if (n == 0) r = static_cast<jint>(0x80000000u);
        for (jint i = 0; i < n; ++i) {
            const jint* d = list->data() + 4 * i;
            l = std::min(l, d[0]);
            t = std::min(t, d[1]);
            r = std::max(r, d[2]);
            bt = std::max(bt, d[3]);
        }
        cActor::setBox(out, l, t, r, bt);
    };
    bounds(s.partRectsA, ca().partCountA, s.partBoxA);
    bounds(s.partRectsB, ca().partCountB, s.partBoxB);
    // An actor with no rectangles never intersects.
    if (ca().partCountA == 0 || ca().partCountB == 0) return false;
    // The two bounding boxes give a cheap reject before any pairwise test.
    if (!cActor::rectsIntersect(s.partBoxA, s.partBoxB)) return false;
    // For a side that does not use its parts, the first record of its list is overwritten with the
    // bounding box, so that side is tested as a single rectangle.
    auto one = [](IntArray* list, ShortArray* box) {
        for (jint i = 0; i < 4; ++i) list->data()[i] = box->data()[i];
        return 1;
    };
    jint na = useAParts ? ca().partCountA : one(s.partRectsA, s.partBoxA);
    jint nb = useBParts ? ca().partCountB : one(s.partRectsB, s.partBoxB);
    ShortArray* ra = ca().boxA;
    ShortArray* rb = ca().boxB;
    // Every pair is tested; the first overlapping pair returns true.
    for (jint i = 0; i < na; ++i) {
        const jint* p = s.partRectsA->data() + 4 * i;
        cActor::setBox(ra, p[0], p[1], p[2], p[3]);
        for (jint k = 0; k < nb; ++k) {
            const jint* q = s.partRectsB->data() + 4 * k;
            cActor::setBox(rb, q[0], q[1], q[2], q[3]);
            if (cActor::rectsIntersect(ra, rb)) return true;
        }
    }
    return false;
}

// The actors that can stop or touch a mover sweeping `box`, one a call:
// for a mover that asks for it (256), the hero first, answered by the
// restarting call only (a later call that answered it again would never
// reach the list); then, for a mover that scans the list (512), those
// marked solid (4) that the box meets strictly and every one of type 41.
// A hero that scans past a carrier (type 8 or 88) it does not meet is no
// longer its rider.
cActor* game::nextContactActor(cActor* a, bool restart, ShortArray* box) {
    cActorStatics& s = ca();
    cActor* hero = cg().hero;
    if (restart) {
        // The cursor lives in the statics, so only one scan can be under way at a time; a restart
        // begins a new one.
        s.contactCursor = 0;
        if ((a->physicsFlags & 256) && hero && hero != a && hero->box && hero->prevBoxIntersects(box)) return hero;
    }
    if (!(a->physicsFlags & 512)) return nullptr;
    while (s.contactCursor < cg().activeActorCount) {
        // The cursor moves past each actor before it is returned, so the next call resumes after
        // it.
        cActor* e = activeActor(s.contactCursor++);
        if (!e || e == a || e == hero) continue;
        // Type 41 is returned without any box test.
        if (e->type == 41) return e;
        if ((e->physicsFlags & 4) && e->box && e->prevBoxIntersects(box)) return e;
        if (a == hero && (e->type == 8 || e->type == 88) && e->carried) e->clearRider();
    }
    return nullptr;
}

jint game::contactFromAbove(cActor* mover, cActor* carrier, ShortArray*) {
    if (movesUpFaster(mover, carrier)) {
        dropRider(carrier);
        return 0;
    }
    jint vy = velocityY(carrier);
    // A still carrier with linkIndex below 1 is landed on when the mover's posY is at or above the
    // carrier box's top. Otherwise the limit is the carrier's posY minus its y speed in pixels:
    // for vy -512 and posY 200, the limit is 202.
    bool lands = carrier->linkIndex < 1 && vy == 0 ? mover->posY <= carrier->box->data()[1]
                                                   : mover->posY <= carrier->posY - (vy >> 8);
    // Landing only counts when the carrier accepts the hero; otherwise the rider is dropped.
    if (lands && game::behaviour::tryCarryHero(carrier)) return kContactAbove;
    dropRider(carrier);
    return 0;
}

jint game::contactSide(cActor* mover, cActor* other, ShortArray*) {
    const jshort* m = mover->box->data();
    const jshort* o = other->box->data();
    // Boxes that overlap horizontally give kContactBoth, others kContactSide; only a code with bit
    // 32 set lets the mover be carried.
    jint code = m[2] > o[0] && m[0] < o[2] ? kContactBoth : kContactSide;
    if (!movesUpFaster(mover, other) && mover->posY <= o[1] - (velocityY(other) >> 8) && (code & 32) &&
        game::behaviour::tryCarryHero(other))
        return code;
    dropRider(other);
    return code;
}

jint game::contactPush(cActor* mover, cActor* platform) {
    // A platform whose counter is positive is skipped.
    if (!mover || !platform || !mover->motion || platform->counter > 0) return 0;
    jlong c = fixedSin(platform->angle + 90), s = fixedSin(platform->angle);
    const jint* m = mover->motion->data();
    jlong vx = m[2], vy = m[3];
    // Returns when the velocity's component across the platform's angle is zero or negative.
    if (vy * c - vx * s <= 0) return 0;
    // rx and ry are the mover's next position relative to the platform's centre, at 1/256 px.
    jlong rx = jlong(m[4]) - (jlong(platform->posX) << 8) + vx;
    jlong ry = jlong(m[5]) - (jlong(platform->posY) << 8) + vy;
    jint w = platform->getTypeParam(6), h = platform->getTypeParam(7);
    // The rotated offsets are compared with half the width and height from type params 6 and 7 at
    // the same scale; a width of 64 gives a limit of 8192.
    jint along = java::iabs(java::l2i((rx * c + ry * s) >> 14));
    if (along >= ((w / 2) << 8)) return 0;
    jint across = java::iabs(java::l2i((ry * c - rx * s) >> 14));
    if (across >= ((h / 2) << 8)) return 0;
    // Always returns 0; a hit is only recorded in hasRotatedContact and rotatedContactActor.
    ca().hasRotatedContact = 1;
    ca().rotatedContactActor = platform;
    return 0;
}

void game::markHitByHero(cActor* mover, cActor* other) {
    // Only the hero marks others, and never in heroState 39.
    if (mover != cg().hero || ca().heroState == 39) return;
    switch (ca().heroState) {
    case 5: other->contactFlags |= 0x100000; break;
    case 16: other->contactFlags |= 0x400000; break;
    default:
        game::behaviour::classifyHeroContact(other);
        // Bit 8 from classifyHeroContact becomes 0x20000 in heroState 7. Otherwise it becomes
        // 0x200000, except for subtype 4 outside heroStates 2 and 3.
        if (other->contactFlags & 8) {
            other->contactFlags &= ~8;
            if (ca().heroState == 7) other->contactFlags |= 0x20000;
            else if (!(other->subtype == 4 && ca().heroState != 2 && ca().heroState != 3)) other->contactFlags |= 0x200000;
        }
        break;
    }
}

// Clears the three hit bits and hitGuard, and consumes bit 0x800, returning whether it was set.
bool game::clearHitFlags(cActor* a) {
    ca().hitGuard = 0;
    a->contactFlags &= ~(0x20000 | 0x200000 | 0x100000);
    if (a->contactFlags & 0x800) {
        a->contactFlags &= ~0x800;
        return true;
    }
    return false;
}

void game::enterAiState2(cActor* a) {
    ca().hitGuard = 0;
    clearHitFlags(a);
    a->setAnim(8);
    a->aiState = 2;
}

void game::checkGrabbedByHero(cActor* a) {
    cActor* h = cg().hero;
    // Only while partnerMode is 2 or more; a grab drops it to 1 and records the actor as partner.
    if (h && h->attackBox && cActor::rectsIntersect(h->attackBox, a->box) && ca().partnerMode >= 2) {
        ca().partnerMode = 1;
        ca().partnerActor = a;
    }
}

namespace {

void startAttack(cActor* a, bool fixedAnim) {
    cActor::stopMotion(a);
    // Parts 0 and 1 keep the anchor at 1/256 px, with y taken 120 px below posY.
    a->setPart(0, java::ishl(a->posX, 8));
    a->setPart(1, java::ishl(a->posY + 120, 8));
    if (a->motion) a->motion->data()[3] = 2560;
    // Animation 1 when forced or when part 27 is 1, else 10; the attack runs as state 3 with state
    // 42 queued next.
    a->setAnim(fixedAnim || a->getPart(27) == 1 ? 1 : 10);
    a->aiState = 3;
    a->nextState = 42;
}

}  // namespace

void game::startAttackFromAnchor(cActor* a) { startAttack(a, false); }
void game::startAttackFromAnchorB(cActor* a) { startAttack(a, true); }

// State 3 when the link index is valid, else 2.
void game::setAiStateByLink(cActor* a) { a->aiState = isLinkIndexValid(a->linkIndex) ? 3 : 2; }

// Integer square root by the digit-by-digit method, with 0 for v at or below zero. For v = 10, bit
// falls to 4, root becomes 4 then 3, so the result is 3.
jint game::isqrt(jint v) {
    uint32_t n = static_cast<uint32_t>(v), root = 0, bit = 1u << 28;
    if (v <= 0) return 0;
    while (bit > n) bit >>= 2;
    while (bit) {
        if (n >= root + bit) {
            n -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return static_cast<jint>(root);
}

// Motion is stopped first, then acceleration is set along the unit vector toward the point (scaled
// by 256) and speed is limited per axis. For dx 30 and dy 40, d is 50 and the unit vector is (153,
// 204); accel 256 gives m[0] 153 and m[1] 204, and maxSpeed 512 gives limits ±306 and ±408.
void game::accelerateToward(cActor* a, jint x, jint y, jint accel, jint maxSpeed) {
    if (!a) return;
    jint dx = x - a->posX, dy = y - a->posY;
    cActor::stopMotion(a);
    jint sq = java::iadd(java::imul(dx, dx), java::imul(dy, dy));
    // Already at the point, or an actor without motion, gets no acceleration.
    if (sq == 0 || !a->motion) return;
    jint d = isqrt(sq);
    if (d == 0) {
        // The squared distance wrapped: no direction to take.
        logPrintf("Actor %d: no direction toward (%d, %d)", a->uniqueId, x, y);
        return;
    }
    jint ux = java::idiv(java::ishl(dx, 8), d), uy = java::idiv(java::ishl(dy, 8), d);
    jint* m = a->motion->data();
    m[0] = java::imul(ux, accel) >> 8;
    m[1] = java::imul(uy, accel) >> 8;
    jint lx = std::abs(java::imul(ux, maxSpeed) >> 8), ly = std::abs(java::imul(uy, maxSpeed) >> 8);
    a->setVelocityLimitsX(-lx, lx);
    a->setVelocityLimitsY(-ly, ly);
}

bool game::startScriptFromParam(cActor* a, jint i) {
    // A param of -1 means no script.
    jint id = a->getParam(i);
    if (id == -1) return false;
    ShortArray* state = cg().scriptStates;
    if (!state || id < 0 || id >= state->length()) {
        logPrintf("Actor %d: level script %d outside the table", a->uniqueId, id);
        return false;
    }
    // Starting a script resets its counters and sets its state entry to 0.
    game::world::resetScriptCounters(id);
    state->data()[id] = 0;
    return true;
}

bool game::isSubtypeInHitGroupExt(cActor* a) {
    // True for a fixed list of subtypes, 3003 among them; every other subtype gives false.
    switch (a->subtype) {
    case 27: case 41: case 71: case 64: case 229: case 55: case 269: case 86: case 87: case 97: case 150:
    case 118: case 119: case 124: case 155: case 59: case 148: case 93:
    case 20: case 104: case 122: case 238: case 255: case 3003:
    case 172: case 218: case 173: case 225: case 188: case 29: case 202: case 58: return true;
    default: return false;
    }
}
