// The on-screen controls' and the heads-up display's cover of the play
// view, as the game paints them (controlscover.h).
#include "tests/game/e2e/controlscover.h"

#include <algorithm>
#include <cstdint>

#include "display/lcdui/graphics.h"
#include "display/lcdui/image.h"
#include "game/actor/actor.h"
#include "game/actor/paint.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/screen.h"
#include "game/flow/screens/hud.h"
#include "game/flow/screens/states_play.h"
#include "game/flow/variables.h"
#include "runtime/objectmanager.h"

namespace e2e {

namespace {
constexpr int kCanvasW = 480, kCanvasH = 800;

void paintControls() {
    const jint touch = game::cg().touchButtons;
    game::cg().touchButtons = true;
    game::paintSidePanelButtons();
    game::cg().touchButtons = touch;
}

// The side panel's pieces as the play view's paint draws them (clipped to
// the panel's band at the view's top), without the refresh of its counter
// icon, which the game's own paint does.
void paintPanel() {
    game::cg().graphics->setClip(416, 0, 64, 800);
    game::paintHeroPortrait();
    game::paintHealthBar();
    game::paintPanelCaption();
    game::cg().graphics->setClip(0, 0, kCanvasW, kCanvasH);
    if (game::getVariable(2) > 0) game::paintStatBarA();
    if (game::getVariable(8) > 0) game::paintStatBarB();
}

void paintGauge() { game::paintTargetGauge(); }

}  // namespace

std::vector<bool> ViewCover::paintedBy(void (*paint)()) {
    const std::vector<uint16_t> px = paintedPixels(paint);
    std::vector<bool> covered(px.size(), false);
    for (size_t i = 0; i < px.size(); ++i) covered[i] = px[i] != kBlank;
    return covered;
}

std::vector<uint16_t> ViewCover::paintedPixels(void (*paint)()) {
    using Image = javax_microedition_lcdui_Image;
    Image* image = Image::createImage(kCanvasW, kCanvasH);
    ObjectManager::instance()->addRoot(reinterpret_cast<Object**>(&image));
    ShortArray* px = Image::getPixelShorts(image);
    for (jint i = 0; i < px->length(); ++i) px->data()[i] = static_cast<jshort>(kBlank);
    javax_microedition_lcdui_Graphics* g = image->getGraphics();
    g->resetForPaint();
    g->setClip(0, 0, kCanvasW, kCanvasH);
    auto* saved = game::cg().graphics;
    game::cg().graphics = g;
    paint();
    game::cg().graphics = saved;
    px = Image::getPixelShorts(image);
    std::vector<uint16_t> out(static_cast<size_t>(px->length()));
    for (jint i = 0; i < px->length(); ++i) out[size_t(i)] = static_cast<uint16_t>(px->data()[i]);
    ObjectManager::instance()->removeRoot(reinterpret_cast<Object**>(&image));
    return out;
}

namespace {
cActor* g_alone = nullptr;
void paintTheActorAlone() {
    cActor* a = g_alone;
    const jint anim = a->anim, frame = a->frame, x = a->posX, y = a->posY;
    game::paintActor(a);
    a->anim = anim, a->frame = frame, a->posX = x, a->posY = y;
}
}  // namespace

std::vector<uint16_t> ViewCover::actorAlone(cActor* a) {
    g_alone = a;
    std::vector<uint16_t> px = paintedPixels(&paintTheActorAlone);
    g_alone = nullptr;
    return px;
}

void ViewCover::assign(std::vector<bool> covered) {
    covered_ = std::move(covered);
    pixels_ = static_cast<int>(std::count(covered_.begin(), covered_.end(), true));
}

int ViewCover::under(const MapBox& b, int left, int top) const {
    if (covered_.empty()) return 0;
    int n = 0;
    // The view is the canvas turned: view (x, y) is canvas (479 - y, x).
    for (int y = std::max(0, b.t - top); y < std::min(kCanvasW, b.b - top); ++y)
        for (int x = std::max(0, b.l - left); x < std::min(kCanvasH, b.r - left); ++x)
            n += covered_[size_t(kCanvasW - 1 - y) + size_t(x) * kCanvasW];
    return n;
}

void ControlsCover::measure() { assign(paintedBy(&paintControls)); }

bool HudCover::measure() {
    const game::cGameStatics& g = game::cg();
    const cActor* t = g.targetActor;
    const cActor* p = g.portraitActor;
    // What the paint depends on: the state and panel, the target and its
    // kind, the portrait's drawing, the pips and the stat bars shown.
    std::vector<int> key = {g.gameState,
                            g.panelOffset,
                            t ? 1 : 0,
                            t ? t->subtype : -1,
                            t ? t->flags & 32 : 0,
                            t ? t->aiState == 30 : 0,
                            p ? p->anim : -1,
                            p ? p->frame : -1,
                            game::getVariable(9),
                            game::getVariable(2) > 0,
                            game::getVariable(8) > 0};
    if (key == key_ && !covered_.empty()) return false;
    key_ = std::move(key);
    std::vector<bool> panel = paintedBy(&paintPanel), gauge = paintedBy(&paintGauge);
    overlap_ = 0;
    for (size_t i = 0; i < panel.size(); ++i) {
        overlap_ += panel[i] && gauge[i];
        panel[i] = panel[i] || gauge[i];
    }
    assign(std::move(panel));
    return true;
}

}  // namespace e2e
