// Level set-up, level-object streaming and the in-game actor passes (see
// streaming.h).
#include "game/world/streaming.h"

#include <algorithm>
#include <array>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/helpers.h"
#include "game/actor/levels.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "game/flow/variables.h"
#include "game/sprite/sprite.h"
#include "game/world/body.h"
#include "game/world/regions.h"
#include "game/world/scripts.h"
#include "game/world/tables.h"
#include "runtime/log.h"

namespace game::world {

namespace {

// Unlike the script readers, these reads are unchecked; they are only used inside a list that
// passed checkLevelObjects, and a refused list gives length 0.
jint u8(ByteArray* b, jint i) { return static_cast<uint8_t>(b->data()[i]); }
jint s16(ByteArray* b, jint i) { return static_cast<int16_t>(u8(b, i) | u8(b, i + 1) << 8); }

// Logs only once per level, because setupLevelMap clears the logged flag.
bool heroMissing() {
    if (hero()) return false;
    if (!cg().heroMissingLogged) logPrintf("level without a hero: hero update, camera and streaming stay idle");
    cg().heroMissingLogged = 1;
    return true;
}

jint sub(jint type, jint k) { return cActor::getSubtypeParam(type, k); }

// A chain's links (type 52) are 21 px long; a box around a chain that has
// not laid out its links yet reaches at most this far from its anchor.
constexpr jint kLinkLength = 21;
// Caps the reach used for a chain whose links are not laid out yet. The product is computed in 64
// bits before the cap, so a huge link count cannot wrap.
constexpr jint kMaxReach = 1 << 24;

// The pass looks up every record's live actor by unique id: an index from
// id to pool slot, rebuilt at the start of a pass and after the pass adds
// or removes an actor (the pool swaps the last actor into a freed slot).
// Character slots are asked first, as the plain look-up does.
class LiveIndex {
public:
    // Only the entries set by the last rebuild are cleared, rather than all 32768. When two pool
    // slots share an id, the lower slot wins. Ids outside 0-32767 are never indexed.
    void rebuild() {
        for (jint id : used_) slotOf_[static_cast<size_t>(id)] = -1;
        used_.clear();
        for (jint i = 0; i < cg().actorCount; ++i) {
            cActor* a = poolActor(i);
            if (!a || a->uniqueId < 0 || a->uniqueId >= kIds) continue;
            if (slotOf_[static_cast<size_t>(a->uniqueId)] < 0) {
                slotOf_[static_cast<size_t>(a->uniqueId)] = static_cast<int16_t>(i);
                used_.push_back(a->uniqueId);
            }
        }
    }
    // Ids out of range fall back to the plain lookup, and character slots are checked first. A
    // pool slot counts only if its actor still carries the id, as the pool may have changed since
    // the last rebuild.
    cActor* find(jint id) const {
        if (id < 0 || id >= kIds) return getActorById(id);
        if (cActor* c = getActorSlotById(id)) return c;
        const int16_t slot = slotOf_[static_cast<size_t>(id)];
        cActor* a = slot >= 0 ? poolActor(slot) : nullptr;
        return a && a->uniqueId == id ? a : nullptr;
    }
    LiveIndex() {
        slotOf_.fill(-1);
        used_.reserve(static_cast<size_t>(kActorPoolSize));
    }

private:
    static constexpr jint kIds = 32768;
    std::array<int16_t, kIds> slotOf_;
    std::vector<jint> used_;
};

// One index is made on first use and reused by every pass.
LiveIndex& liveIndex() {
    static LiveIndex index;
    return index;
}

}  // namespace

// --- set-up ------------------------------------------------------------------------

void setupLevelMap() {
    cGameStatics& g = cg();
    cActorStatics& s = ca();
    // Every count and total is reset before either pass, so a refused list leaves a level that has
    // zero of each.
    s.rectCount = s.itemCount = s.linkCount = 0;
    g.itemsTotal = g.secretsTotal = g.specialsTotal = g.levelTally4 = 0;
    g.heroMissingLogged = 0;
    ByteArray* data = g.levelObjectData;
    ObjectListShape shape;
    std::string error;
    jint length = 0;
    if (data) {
        ByteView view(reinterpret_cast<const uint8_t*>(data->data()), static_cast<size_t>(data->length()));
        if (checkLevelObjects(view, &shape, &error)) length = data->length();
        else logPrintf("level objects: list refused (%s); the level has no objects", error.c_str());
    }
    // Difficulty 1 gives bit value 1, 2 gives 2 and 3 gives 4. The & 31 keeps the shift in range,
    // so difficulty 0 tests bit 31.
    const jint bit = 1 << ((g.difficulty - 1) & 31);
    // First pass: settings records to the level tables, collectibles counted.
    for (jint pos = 0; pos < length;) {
        // Each record is a signed count byte c followed by c little-endian 16-bit values; a record
        // with 6 values takes 13 bytes. v[0] is the type, v[1] the id and v[4] the difficulty
        // mask.
        const jint c = static_cast<int8_t>(u8(data, pos));
        // Zeroed so that values past c read as 0; v[8] of a short item record counts as 0.
        jint v[kMaxRecordValues + 2] = {};
        for (jint k = 0; k < c; ++k) v[k] = s16(data, pos + 1 + 2 * k);
        pos += 1 + 2 * c;
        switch (v[0]) {
        case 2000: addLevelRect(v[2], v[3], v[4], v[5], v[1]); break;
        case 2001: addLevelLink(v + 2, v[1]); break;
        case 2002: addLevelItem(v + 2, v[1]); break;
        default:
            if (v[4] & bit) {
                if (v[0] == 6) ++cg().specialsTotal;
                else if (v[0] == 19) ++cg().secretsTotal;
                else if (v[0] == 2) cg().itemsTotal += v[8] == 8 ? 10 : v[8] == 4 ? 0 : 1;
            }
            break;
        }
    }
    // n is read before shape is reset; a refused list ends up with no records either way.
    const jint n = shape.objectRecords;
    if (length == 0) shape = ObjectListShape{};
    const jint records = length ? n : 0;
    // One more start than there are records, so recordLength works for the last record too. For
    // example, records of 5 and 3 values get the starts 0, 5, 8.
    cg().recordStarts = newShortArray(records + 1);
    cg().recordValues = newShortArray(length ? shape.objectValues : 0);
    cg().recordIds = newShortArray(records);
    cg().recordPendingFlags = newByteArray(records);
    cg().tileAttributesAlt = newByteArray(records);
    Long64Array* masks = newLong64Array(records);
    cg().levelObjectMarks = masks;
    // -1 marks a sector mask not yet computed; updateLevelObjects fills it the first time it boxes
    // the record.
    for (jint i = 0; i < records; ++i) masks->data()[i] = -1;
    cg().tileAttributes = newByteArray(std::max(records, ca().itemCount));
    // Second pass: the object records packed.
    jint k = 0, at = 0;
    // Only records whose type is outside 2000-2002 are packed. All c of their values are stored,
    // the type included, and the second value becomes the record id.
    for (jint pos = 0; pos < length;) {
        const jint c = static_cast<int8_t>(u8(data, pos));
        const jint type = s16(data, pos + 1);
        if (type < 2000 || type > 2002) {
            cg().recordStarts->data()[k] = static_cast<jshort>(at);
            cg().recordIds->data()[k] = static_cast<jshort>(s16(data, pos + 3));
            for (jint q = 0; q < c; ++q) cg().recordValues->data()[at++] = static_cast<jshort>(s16(data, pos + 1 + 2 * q));
            ++k;
        }
        pos += 1 + 2 * c;
    }
    cg().recordStarts->data()[records] = static_cast<jshort>(at);
    cg().sectorFilterOff = 0;
    // Sector masks are 64-bit, so on larger maps records are streamed without the mask test.
    if (sectorsOverflow()) {
        cg().sectorFilterOff = 1;
        logPrintf("map of more than 64 sectors: level objects stream without the sector filter");
    }
}

// recordCount becomes 0. The marks and the tile attributes are kept.
void clearLevelRecords() {
    cGameStatics& g = cg();
    g.recordPendingFlags = nullptr;
    g.recordStarts = nullptr;
    g.recordValues = nullptr;
    g.recordIds = nullptr;
    g.tileAttributesAlt = nullptr;
}

jint recordCount() {
    ShortArray* s = cg().recordStarts;
    return s && s->length() > 0 ? s->length() - 1 : 0;
}
// Unchecked; callers stay below recordCount.
jint recordStart(jint i) { return cg().recordStarts->data()[i]; }
jint recordLength(jint i) { return cg().recordStarts->data()[i + 1] - cg().recordStarts->data()[i]; }

// An out-of-range record or field reads as 0, so a short record gives 0 for any field it lacks.
jint recordValue(jint i, jint k) {
    if (i < 0 || i >= recordCount() || k < 0 || k >= recordLength(i)) return 0;
    ShortArray* v = cg().recordValues;
    const jint at = recordStart(i) + k;
    return v && v->inBounds(at) ? v->data()[at] : 0;
}

// An actor that is out of view is kept in the pool when any of these tests holds.
bool isPinned(cActor* a) {
    if (!a) return false;
    if (a->respawnRecord && a->respawnRecord->length() > 0 && a->respawnRecord->data()[0] >= 0) return true;
    // AI state 8 is timed for every type but 6 (whose state 8 is not).
    if (a->type != 6 && a->aiState == 8 && a->timer > 0) return true;
    if (a->flags & 0x10000000) return true;
    return a == ca().grabbedActor || a == ca().partnerActor;
}

// --- boxes ------------------------------------------------------------------------------

// A record's size from its sprite's frame: types 2, 82, 83 and 84 name
// their sprite in the level's sprite table (83 and 84 by a plain frame,
// the others by the first frame of animation r[5]); every other type has
// its template's sprite with animation r[5]. No sprite, or an empty
// frame: 0 x 0. The lookups stay quiet, as a record far off is rated every
// step.
template <typename Value>
void frameSize(jint type, Value r, jint& w, jint& h) {
    BSprite* sprite = nullptr;
    if (type == 2 || type == 82 || type == 83 || type == 84) {
        // The sprite number is taken from r(9) for type 2, r(14) for type 82 and r(7) for the
        // others. A negative number means no sprite.
        const jint n = type == 2 ? r(9) : type == 82 ? r(14) : r(7);
        if (n >= 0) sprite = getSpriteByNumber(n);
    } else {
        const jint id = type == 15 ? 13 : sub(type, 2), group = sub(type, 3);
        // An index entry of 0 names no sprite.
        if (id >= 0 && (getSpriteRefLow(id, group) != 0 || getSpriteRefHigh(id, group) != 0))
            sprite = getSpriteByNumber(getSpriteRefLow(id, group));
    }
    IntArray* rect = cg().frameRect;
    if (!sprite || !rect || rect->length() < 4) return;
    if (type == 83 || type == 84) sprite->getFrameRect(rect, r(5), 0, 0, 0);
    else sprite->getAFrameRect(rect, r(5), 0, 0, 0, 0);
    const jint* v = rect->data();
    // An inverted frame leaves w and h as the caller set them. A frame of (-10, -20, 10, 0) gives
    // 20 x 20.
    if (v[2] < v[0] || v[3] < v[1]) return;
    w = java::isub(v[2], v[0]), h = java::isub(v[3], v[1]);
}

// Boxes a record that has no live actor, from its values alone, so that it can be rated before it
// is spawned.
void recordBox(jint i, jint out[4]) {
    auto r = [&](jint k) { return recordValue(i, k); };
    const jint type = r(0);
    const jint x = r(2), y = r(3);
    const jint W = sub(type, 6), H = sub(type, 7), kind = sub(type, 5);
    jint w = 0, h = 0;
    if (W >= 0 && H >= 0) {
        w = W, h = H;
        switch (type) {
        // Repeating types multiply the template size by a count taken from the record; for
        // example, type 57 with W = 21 and r(9) = 4 is 84 wide.
        case 57: w = java::imul(r(9), W); break;
        case 66: w = java::imul(r(10), W); break;
        case 167: case 200: case 233: case 175: w = java::imul(r(7), W); break;
        case 165: h = java::imul(r(7), H); break;
        case 182: w = java::imul(r(7), W), h = java::imul(r(9), H); break;
        case 134: w = java::imul(r(7), W), h = java::imul(r(8), H); break;
        default: break;
        }
    } else {
        switch (type) {
        // For r(7) = 3 this gives h = 102 and w = 153.
        case 116: h = r(7) * 10 + 72, w = h * 3 / 2; break;
        case 158: case 161: case 17: w = 21, h = 21 * r(7); break;
        case 117: w = h = (r(7) + 30) * 2; break;
        default: frameSize(type, r, w, h); break;
        }
    }
    // Sizes come from the tables and may be anything: the sums wrap.
    jint cx = x, base = y;
    // For the types in the first list x is the left edge, so half the width is added to centre the
    // box. For those in the second list y is the top, so the height is added; for example, y = 100
    // and h = 40 gives a box from 100 to 140.
    if (type == 57 || type == 66 || type == 167 || type == 200 || type == 175 || type == 182) cx = java::iadd(cx, w / 2);
    if (type == 116 || type == 158 || type == 165 || type == 182) base = java::iadd(base, h);
    if (type == 117) base = java::iadd(base, h / 2);
    out[0] = java::isub(cx, w / 2), out[1] = java::isub(base, h), out[2] = java::iadd(cx, w / 2), out[3] = base;
    switch (kind) {
    case 10: out[0] = cx, out[1] = base, out[2] = java::iadd(cx, r(7)), out[3] = java::iadd(base, r(8)); break;
    case 6: case 37: {
        buildLinkChain(r(7), cx, base);
        ShortArray* b = cg().boxScratch;
        if (b && b->length() >= 4) {
            out[0] = b->data()[0] + r(10), out[1] = b->data()[1] + r(11);
            out[2] = b->data()[2] + r(8) + r(10), out[3] = b->data()[3] + r(9) + r(11);
        }
        break;
    }
    case 47:
        out[0] = java::iadd(cx, r(9)), out[1] = java::iadd(base, r(10));
        out[2] = java::iadd(out[0], r(7)), out[3] = java::iadd(out[1], r(8));
        break;
    case 8:
        if (ShortArray* b = cg().boxScratch; b && b->length() >= 4) {
            cActor::getRecordBox(cg().recordValues, recordStart(i), b, nullptr, type);
            for (int k = 0; k < 4; ++k) out[k] = b->data()[k];
        }
        break;
    // Snaps the box to a grid of w x h cells. For example, with w = h = 32, cx = 100, r(10) = 3,
    // base = 100 and r(11) = 2: half = 48 and c = 144, so the box runs from 96 to 192 across and
    // from row 2 down, 64 to 128.
    case 4: {
        if (w <= 0 || h <= 0) break;
        const jint half = java::imul(r(10), w) / 2, c = java::iadd(half, java::imul(cx / w, w));
        const jint row = java::isub(base, h / 2) / h;
        out[0] = java::isub(c, half), out[1] = java::imul(row, h), out[2] = java::iadd(c, half);
        out[3] = java::imul(java::iadd(r(11), row), h);
        if (type == 82) out[1] = java::isub(out[1], 108);
        if (type == 151) out[1] = java::isub(out[1], 36);
        break;
    }
    default: break;
    }
}

void liveActorBox(cActor* a, jint out[4]) {
    // An actor without a four-entry box starts as the single point at its position.
    const jshort* b = a->box && a->box->length() >= 4 ? a->box->data() : nullptr;
    out[0] = b ? b[0] : a->posX, out[1] = b ? b[1] : a->posY, out[2] = b ? b[2] : a->posX, out[3] = b ? b[3] : a->posY;
    auto p = [&](jint k) { return a->params && a->params->inBounds(k) ? a->params->data()[k] : 0; };
    // The low 24 bits hold the record index; updateLevelObjects sets bit 24 above them.
    const jint rec = a->recordIndex & 0xFFFFFF;
    auto r = [&](jint k) { return recordValue(rec, k); };
    const jint W = a->getTypeParam(6), H = a->getTypeParam(7), x = a->posX, y = a->posY;
    switch (a->type) {
    case 6: {
        buildLinkChain(p(0), x, y);
        ShortArray* s = cg().boxScratch;
        if (s && s->length() >= 4)
            out[0] = s->data()[0] + p(3), out[1] = s->data()[1] + p(4), out[2] = s->data()[2] + p(1) + p(3),
            out[3] = s->data()[3] + p(2) + p(4);
        return;
    }
    case 47:
        if (a->attackBox && a->attackBox->length() >= 4)
            for (int k = 0; k < 4; ++k) out[k] = a->attackBox->data()[k];
        return;
    case 8:
        if (ShortArray* b = cg().boxScratch; b && b->length() >= 4) {
            cActor::getRecordBox(cg().recordValues, 0, b, a, a->subtype);
            for (int k = 0; k < 4; ++k) out[k] = b->data()[k];
        }
        return;
    case 30: {
        // For p(0) = 3: size 102 and half 76, so the box runs from x-76 to x+76 across and from y
        // to y+102 down.
        const jint size = p(0) * 10 + 72, half = (size * 3 / 2) / 2;
        out[0] = x - half, out[1] = y, out[2] = x + half, out[3] = y + size;
        return;
    }
    case 31:
        out[0] = x - p(0) - 30, out[1] = y - p(0) - 30, out[2] = x + p(0) + 30, out[3] = y + p(0) + 30;
        return;
    case 52: {
        // No box of its own: a box enclosing the chain's links. The links are
        // points in the parts (x, y offsets in 1/256 px from the anchor), each
        // 21 px long; before the chain's first update the parts are not made
        // yet, and any of its n links may reach n x 21 px from the anchor.
        jint n = p(0);
        if (n < 0) n = 0;
        IntArray* parts = a->parts;
        // Each link takes three ints after two leading ones; 11 ints hold 3 links.
        const jint made = parts ? (parts->length() - 2) / 3 : 0;
        if (n > 0 && made >= n) {
            out[0] = out[2] = x, out[1] = out[3] = y;
            for (jint i = 0; i < n; ++i) {
                const jint lx = java::iadd(x, java::ishr(parts->data()[3 * i + 2], 8));
                const jint ly = java::iadd(y, java::ishr(parts->data()[3 * i + 3], 8));
                out[0] = std::min(out[0], java::isub(lx, kLinkLength));
                out[1] = std::min(out[1], java::isub(ly, kLinkLength));
                out[2] = std::max(out[2], java::iadd(lx, kLinkLength));
                out[3] = std::max(out[3], java::iadd(ly, kLinkLength));
            }
        } else {
            // Four unlaid links reach 84 px on every side.
            const jint reach = static_cast<jint>(std::min<jlong>(jlong{n} * kLinkLength, kMaxReach));
            out[0] = java::isub(x, reach), out[1] = java::isub(y, reach);
            out[2] = java::iadd(x, reach), out[3] = java::iadd(y, reach);
        }
        return;
    }
    default: break;
    }
    // The template's sizes may be anything: the sums wrap.
    const jint left = java::isub(x, W / 2), top = java::isub(y, H);
    switch (a->subtype) {
    case 57: out[0] = left, out[1] = top, out[2] = java::iadd(left, java::imul(r(9), W)), out[3] = y; break;
    case 66: out[0] = x, out[1] = top, out[2] = java::iadd(x, java::imul(r(10), W)), out[3] = y; break;
    case 167: case 200: case 233: case 210:
        out[0] = x, out[1] = top, out[2] = java::iadd(x, java::imul(r(7), W)), out[3] = y;
        break;
    case 175: out[0] = left, out[1] = top, out[2] = java::iadd(left, java::imul(r(7), W)), out[3] = y; break;
    case 165: out[0] = left, out[1] = top, out[2] = java::iadd(x, W / 2), out[3] = java::iadd(top, java::imul(r(7), H)); break;
    case 182:
        out[0] = left, out[1] = top, out[2] = java::iadd(left, java::imul(r(7), W));
        out[3] = java::iadd(top, java::imul(r(9), H));
        break;
    case 134: break;  // the body box
    default: {
        // The bounds of its parts: 10 px around its position, grown over
        // its first params[0] parts.
        ShortArray* b = cg().boxScratch;
        if (!b || b->length() < 4) b = cg().boxScratch = newShortArray(4);
        game::getPartsBounds(a, b);
        for (int k = 0; k < 4; ++k) out[k] = b->data()[k];
        break;
    }
    }
}

// --- the passes ------------------------------------------------------------------------

void updateLevelObjects() {
    if (heroMissing()) return;
    cGameStatics& g = cg();
    // For each record: find its live actor, or else decide whether the record may spawn. Then box
    // it, rate it against the view, and spawn, keep or remove its actor.
    const jint n = recordCount();
    if (n == 0) return;
    // A record whose sector mask shares no bit with this area is skipped. The exceptions are when
    // the filter is off, when a script has just started (frame 0), and the stage-3 record with id
    // 315.
    const jlong area = setActivationArea();
    const bool noFilter = cg().sectorFilterOff != 0;
    const bool firstFrame = getFirstActiveScript() == 0;
    ShortArray* box = g.boxScratch;
    if (!box || box->length() < 4) box = cg().boxScratch = newShortArray(4);
    LiveIndex& live = liveIndex();
    live.rebuild();
    for (jint i = 0; i < n && i < recordCount(); ++i) {
        const jint id = cg().recordIds->data()[i];
        const jint type = recordValue(i, 0);
        const bool special = cg().stage == 3 && id == 315;
        cActor* a = live.find(id);
        jint b[4], flags, layer, subtype;
        if (a) {
            liveActorBox(a, b);
            flags = a->flags, layer = a->layer, subtype = a->subtype;
        } else {
            Long64Array* masks = cg().levelObjectMarks;
            const jlong mask = masks && masks->inBounds(i) ? masks->data()[i] : -1;
            if (mask != -1 && !(mask & area) && !noFilter && !firstFrame && !special) continue;
            // Records whose type has parameter 5 equal to 0, or that are not available, never
            // spawn.
            if (sub(type, 5) == 0 || !game::isRecordAvailable(cg().tileAttributesAlt, i, recordValue(i, 4))) continue;
            recordBox(i, b);
            ByteArray* pending = cg().recordPendingFlags;
            const jint pb = pending && pending->inBounds(i) ? pending->data()[i] & 0xFF : 0;
            // The low pending nibble is added at bits 4-7, and the high nibble's bits are then
            // cleared. For example, pb = 0x21 adds 0x10 and clears 0x20.
            flags = ((sub(type, 8) | (recordValue(i, 6) & 0xFFFF) | ((pb & 15) << 4)) & ~(pb & 0xF0));
            layer = sub(type, 9), subtype = type;
            if (mask == -1 && masks && masks->inBounds(i)) {
                cActor::setBox(cg().boxScratch, b[0], b[1], b[2], b[3]);
                masks->data()[i] = regionSectorMask(cg().boxScratch);
            }
        }
        cActor::setBox(cg().boxScratch, b[0], b[1], b[2], b[3]);
        // Records with neither flag 0x20 nor 0x80 rate 3 and never spawn on view alone; those
        // carrying a flag of 0x20010 are capped at rating 1.
        jint rating = 3;
        if (flags & (0x20 | 0x80)) {
            rating = cActor::isRecordInView(subtype, cg().boxScratch, flags, layer);
            if (rating >= 1 && (flags & 0x20010)) rating = 1;
        }
        bool store = rating <= 2;
        if (!store) {
            // A running script's target is stored at rating 2 or less, even out of view, so the
            // script can drive it.
            if (isScriptRunning() && isScriptTargetId(id)) {
                rating = std::min(cActor::isRecordInView(subtype, cg().boxScratch, flags, layer), 2);
                store = true;
            } else if (special) {
                store = true;
            }
        }
        if (store) {
            if (a) {
                a->viewRating = rating;
            } else if ((a = spawnActor(cg().recordValues, recordLength(i), recordStart(i)))) {
                a->flags = flags;
                // The pool changed, so the index is rebuilt before the next record's lookup.
                a->recordIndex = (i & 0xFFFFFF) | 0x1000000;
                a->viewRating = rating;
                live.rebuild();
            }
        } else if (a) {
            // Flag 0x80000 or a pin keeps an out-of-view actor alive, holding its new rating.
            if ((a->flags & 0x80000) || isPinned(a)) {
                a->viewRating = rating;
            } else {
                // The target leaves with its actor: the pool keeps the
                // removed actor for reuse, and a gauge or pointer left on it
                // would follow whatever actor the slot holds next.
                if (cg().targetActor == a) cg().targetActor = nullptr;
                removeActorAt(a->poolSlot);
                live.rebuild();
            }
        }
    }
}

namespace {

void appendActive(cActor* a) {
    cGameStatics& g = cg();
    // The list has room for as many actors as the pool. Any actor beyond that is logged and left
    // out for this frame.
    if (g.activeActorCount >= g.activeActors->length()) {
        logPrintf("Active list full: actor %d not added", a->uniqueId);
        return;
    }
    g.activeActors->data()[g.activeActorCount++] = a;
}

}  // namespace

void updateAllActors() {
    cGameStatics& st = cg();
    // Made on first call and reused; the count restarts at zero every frame.
    if (!st.activeActors) st.activeActors = newObjectArray(cid::cActor, kActorPoolSize);
    cg().activeActorCount = 0;
    cActor* h = hero();
    for (jint i = 0; i < cg().actorCount; ++i) {
        cActor* a = poolActor(i);
        if (!a) continue;
        cActor::updateRespawn(a);
        cActor::updateStateTimer(a);
        // Bit 0 of the paint flags mirrors the facing, so the painter flips the actor.
        a->paintFlags = (a->paintFlags & ~1) | (a->facing ? 1 : 0);
        if (a != h) syncAttachedChain(a, a->viewRating);
        // A level object joins on the rating the streaming pass gave it
        // (listed without the active flag it is painted, not updated); an
        // actor made at run time is rated here first.
        if (a->uniqueId < 9999) {
            if (a->viewRating < 2) appendActive(a);
        } else {
            cActor::updateScreenBox(a);
            if (((a->flags & 0x20) && (a->viewRating < 2 || (a->flags & 0x20010))) ||
                (isScriptRunning() && isActorScriptTarget(a)))
                appendActive(a);
        }
    }
}

void updateHeroFrame() {
    // The partner is cleared and its mode reset before the actors update, so only an actor
    // updating this frame can set them.
    ca().partnerActor = nullptr;
    ca().partnerMode = 10;
    cActor* before = hero();
    updateActiveActors();
    // Checked after the other actors have updated, as one of them may have changed the hero.
    if (heroMissing()) return;
    cActor* h = hero();
    cActor::updateRespawn(h);
    cActor::updateStateTimer(h);
    h->paintFlags = (h->paintFlags & ~1) | (h->facing ? 1 : 0);
    // An actor's update switched the hero: the new one's effects come along.
    if (h != before) syncAttachedChain(h, h->viewRating);
    cActor::updateScreenBox(h);
    h->update();
}

}  // namespace game::world
