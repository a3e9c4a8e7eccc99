// The screen as a person sees it (screenview.h): the capture follows the
// play paint's own choices (which actors it draws, where, with what
// picture and which of its drawings) and the heads-up display's (which
// values it draws, and when), and copies nothing the paint does not show:
// an actor's animation and frame numbers stay behind, only the drawing
// they paint is given.
#include "tests/game/e2e/screenview.h"

#include <algorithm>
#include <cmath>

#include "game/actor/actor.h"
#include "game/actor/hero.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/screens/dialog.h"
#include "game/flow/variables.h"
#include "game/sprite/sprite.h"
#include "game/world/camera.h"
#include "game/world/map.h"
#include "game/world/regions.h"

namespace e2e {

namespace {

constexpr int kViewW = 800, kViewH = 480;
// Actor flags the paint reads: drawn at all, placed in view coordinates.
constexpr int kDrawnFlag = 0x80, kViewFixedFlag = 0x400;
// The hero's state while the ring is drawn round it.
constexpr int kRingState = 37;
// Chains are drawn link by link by their own painter.
constexpr int kChainType = 52;

Screen screenOf(int state) {
    switch (state) {
    case 14: return Screen::Play;
    case 22: return Screen::Dying;
    case 19: return Screen::GameOver;
    case 21:
    case 30: return Screen::LevelEnd;
    case 16:
    case 18: return Screen::GameEnd;
    default: return Screen::Other;
    }
}

// Which picture a sprite is: its number in its group of the sprite index
// (group * 1000 + number), the first naming it; -1 for none.
int pictureOf(BSprite* s) {
    if (!s) return -1;
    ObjectArray* all = game::cg().sprites;
    ObjectArray* index = game::cg().spriteIndex;
    for (jint group = 0; index && all && group < index->length(); ++group) {
        auto* g = static_cast<IntArray*>(index->data()[group]);
        for (jint i = 0; g && i < g->length(); ++i) {
            const jint slot = g->data()[i] & 0xFFFF;
            if (g->data()[i] != 0 && all->inBounds(slot) && all->data()[slot] == s) return group * 1000 + i;
        }
    }
    return -1;
}

Rect boxOf(cActor* a) {
    if (!a->box || a->box->length() < 4) return {a->posX, a->posY, a->posX + 1, a->posY + 1};
    const jshort* b = a->box->data();
    return {b[0], b[1], b[2], b[3]};
}

// What an actor's current frame covers around its anchor and its body, in
// map pixels (the box when the picture measures empty).
Rect pictureRect(cActor* a, const Rect& box) {
    Rect r = paintedRect(a);
    if (r.right <= r.left && r.bottom <= r.top) return box;
    r.left = std::min(r.left, box.left);
    r.top = std::min(r.top, box.top);
    r.right = std::max(r.right, box.right);
    r.bottom = std::max(r.bottom, box.bottom);
    return r;
}

// Which drawing of its sprite an actor's animation frame paints: the
// sprite's frame, -1 when the animation or its frame paints nothing.
int imageOf(BSprite* s, jint anim, jint aframe) {
    if (!s || anim < 0 || anim >= s->getAnimCount() || aframe < 0 || aframe >= s->getAFrameCount(anim)) return -1;
    const jint frame = s->aframeFrame->data()[s->animFirstAFrame->data()[anim] + aframe];
    return frame >= 0 && frame < s->getFrameCount() ? frame : -1;
}

Drawn drawnOf(cActor* a) {
    Drawn d;
    // The actor's own id (its level record's, or the one an effect got when
    // it was made), not its address: an actor made where a freed one lay
    // is another thing, whatever the allocator reuses.
    d.id = static_cast<uint32_t>(a->uniqueId);
    d.picture = pictureOf(a->sprite);
    d.palette = a->palette < 0 ? (a->getTypeParam(4) & 255) : a->palette;
    d.image = imageOf(a->sprite, a->anim, a->frame);
    d.x = a->posX;
    d.y = a->posY;
    d.box = boxOf(a);
    d.drawn = pictureRect(a, d.box);
    d.mirrored = (a->paintFlags & 1) != 0;
    d.scale = a->scale;
    d.angle = a->angle;
    if (a->type == kChainType && a->parts && a->params && a->params->length() > 0) {
        // The links, as the chain's painter places them.
        const jint n = std::min<jint>(a->params->data()[0], std::max<jint>(0, (a->parts->length() - 2) / 3));
        for (jint k = 0; k < n; ++k) {
            const int px = a->posX + (a->parts->data()[2 + 3 * k] >> 8), py = a->posY + (a->parts->data()[3 + 3 * k] >> 8);
            d.pieces.emplace_back(px, py);
            d.drawn.left = std::min(d.drawn.left, px - 8);
            d.drawn.right = std::max(d.drawn.right, px + 8);
            d.drawn.top = std::min(d.drawn.top, py - 8);
            d.drawn.bottom = std::max(d.drawn.bottom, py + 8);
        }
    }
    return d;
}

// The view's rectangle of an actor's layer, in map pixels.
Rect viewOfLayer(jint layer) {
    const jint cx = game::world::getLayerX(layer), cy = game::world::getLayerY(layer);
    return {cx - kViewW / 2, cy - kViewH / 2, cx + kViewW / 2, cy + kViewH / 2};
}

// Whether the play paint draws the actor this frame: in the active list,
// marked drawn, with a picture, not faded out, placed in the map (the
// view-fixed ones are the display's own); the types with painters of their
// own whatever their rating (a repeated or wrapped picture, the chains'
// links), the rest when rated in view (the paint skips type 30).
bool painted(cActor* a) {
    if (!a || !(a->flags & kDrawnFlag) || (a->flags & kViewFixedFlag) || !a->sprite || a->fade <= 0) return false;
    switch (a->type) {
    case 13:
    case 28:
    case 29:
    case 31:
    case 52:
    case 76: return true;
    case 30: return false;
    default: return a->viewRating < 1;
    }
}

}  // namespace

int MapInView::at(int col, int row) const {
    const int c = col - firstCol, r = row - firstRow;
    if (c < 0 || r < 0 || c >= cols || r >= rows) return -2;
    return classes[static_cast<size_t>(r * cols + c)];
}

Rect paintedRect(cActor* a) {
    BSprite* s = a->sprite;
    if (!s) return {};
    const jint palette = s->currentPalette;
    const sprite::Box b = s->measureAFrame(a->anim, a->frame, 0, 0, a->paintFlags & 1);
    s->currentPalette = palette;
    if (b.maxX < b.minX || b.maxY < b.minY) return {};
    return {a->posX + b.minX, a->posY + b.minY, a->posX + b.maxX, a->posY + b.maxY};
}

ScreenView captureScreen(int step) {
    ScreenView v;
    v.step = step;
    game::cGameStatics& g = game::cg();
    v.screen = screenOf(g.gameState);
    if (v.screen != Screen::Play) return v;
    v.panelSliding = game::hasPanelOffset();
    v.view = viewOfLayer(-1);
    // The map in view.
    v.map.firstCol = std::max(0, v.view.left / kCellSize);
    v.map.firstRow = std::max(0, v.view.top / kCellSize);
    const int lastCol = std::min<int>(g.collisionWidth - 1, (v.view.right - 1) / kCellSize);
    const int lastRow = std::min<int>(g.collisionHeight - 1, (v.view.bottom - 1) / kCellSize);
    v.map.cols = std::max(0, lastCol - v.map.firstCol + 1);
    v.map.rows = std::max(0, lastRow - v.map.firstRow + 1);
    v.map.classes.resize(static_cast<size_t>(v.map.cols * v.map.rows));
    for (int r = 0; r < v.map.rows; ++r)
        for (int c = 0; c < v.map.cols; ++c) {
            const jint cell = game::world::collisionCell(v.map.firstCol + c, v.map.firstRow + r);
            v.map.classes[static_cast<size_t>(r * v.map.cols + c)] = cell < 0 ? -1 : (cell & 0x1FFF);
        }
    // The hero and the actors drawn in view.
    cActor* h = g.hero;
    for (jint k = 0; k < g.activeActorCount; ++k) {
        cActor* a = game::activeActor(k);
        if (!painted(a)) continue;
        Drawn d = drawnOf(a);
        if (!d.drawn.meets(viewOfLayer(a->layer))) continue;
        if (a == h) {
            v.hasHero = true;
            v.hero = d;
        } else {
            v.actors.push_back(d);
        }
    }
    if (h && !v.hasHero) {
        // A hero off the view (fallen out of it) is where the view shows it
        // went.
        v.hasHero = true;
        v.hero = drawnOf(h);
    }
    // The effects, as their layers paint them: in the map, or fixed in the
    // view.
    const Rect seen = viewOfLayer(-1);
    for (jint i = 0; i < game::ca().effectCount; ++i) {
        auto* e = static_cast<cActor*>(game::ca().effectPool->data()[i]);
        if (!e || (e->flags & 0x40) || !e->sprite || (e->isAnimDone() && (e->paintFlags & 0x2000))) continue;
        Drawn d = drawnOf(e);
        if ((e->paintFlags & 0x20000) || (e->flags & kViewFixedFlag)) {
            const int dx = seen.left, dy = seen.top;
            d.x += dx, d.y += dy;
            d.box = {d.box.left + dx, d.box.top + dy, d.box.right + dx, d.box.bottom + dy};
            d.drawn = {d.drawn.left + dx, d.drawn.top + dy, d.drawn.right + dx, d.drawn.bottom + dy};
        }
        if (d.drawn.meets(seen)) v.effects.push_back(d);
    }
    if (h && game::ca().heroState == kRingState) {
        v.ring = true;
        v.ringRadius = game::ca().ringRadius >> 8;
    }
    // The display.
    v.hud.health = game::getVariable(3);
    if (game::getVariable(2) > 0) v.hud.barA = game::getVariable(2);
    if (game::getVariable(8) > 0) v.hud.barB = game::getVariable(8);
    if (IntArray* dv = g.displayValues; dv && dv->length() > 1) {
        v.hud.leftKeyLabel = dv->data()[0] > 0 ? dv->data()[0] : -1;
        v.hud.rightKeyLabel = dv->data()[1] > 0 ? dv->data()[1] : -1;
    }
    if (cActor* t = g.targetActor) {
        // The gauge, as the play paint draws it.
        if (g.panelOffset == 0 && (game::world::isRegionFlagSet(g.stage) || ((t->flags & 32) && t->aiState != 30))) {
            v.hud.gauge = true;
            v.hud.gaugeMax = game::getSubtypeClass(t->subtype);
            v.hud.gaugeValue = t->parts && t->parts->length() > 2 ? t->parts->data()[2] : 0;
        }
        // The pointer, drawn while the target is beyond the view.
        const jint dx = t->posX - game::world::getLayerX(-1), dy = t->posY - game::world::getLayerY(-1);
        if (dx < -400 || dx > 400 || dy < -240 || dy > 240) {
            v.hud.pointer = true;
            v.hud.pointerDx = dx;
            v.hud.pointerDy = dy;
            long long d2 = static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy;
            v.hud.pointerDistance = static_cast<int>(std::sqrt(static_cast<double>(d2)));
        }
    }
    return v;
}

}  // namespace e2e
