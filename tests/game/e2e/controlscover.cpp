// The on-screen controls' cover of the play view, as the game paints them
// (controlscover.h).
#include "tests/game/e2e/controlscover.h"

#include <algorithm>
#include <cstdint>

#include "display/lcdui/graphics.h"
#include "display/lcdui/image.h"
#include "game/data/statics.h"
#include "game/flow/screens/hud.h"
#include "runtime/objectmanager.h"

namespace e2e {

namespace {
constexpr uint16_t kBlank = 0xF81F;  // a colour the controls never paint
constexpr int kCanvasW = 480, kCanvasH = 800;
}  // namespace

void ControlsCover::measure() {
    using Image = javax_microedition_lcdui_Image;
    Image* image = Image::createImage(kCanvasW, kCanvasH);
    ObjectManager::instance()->addRoot(reinterpret_cast<Object**>(&image));
    ShortArray* px = Image::getPixelShorts(image);
    for (jint i = 0; i < px->length(); ++i) px->data()[i] = static_cast<jshort>(kBlank);
    javax_microedition_lcdui_Graphics* g = image->getGraphics();
    g->resetForPaint();
    g->setClip(0, 0, kCanvasW, kCanvasH);
    auto* saved = game::cg().graphics;
    const jboolean touch = game::cg().touchButtons;
    game::cg().graphics = g;
    game::cg().touchButtons = true;
    game::paintSidePanelButtons();
    game::cg().touchButtons = touch;
    game::cg().graphics = saved;
    px = Image::getPixelShorts(image);
    covered_.assign(static_cast<size_t>(px->length()), false);
    pixels_ = 0;
    for (jint i = 0; i < px->length(); ++i)
        pixels_ += covered_[size_t(i)] = static_cast<uint16_t>(px->data()[i]) != kBlank;
    ObjectManager::instance()->removeRoot(reinterpret_cast<Object**>(&image));
}

int ControlsCover::under(const MapBox& b, int left, int top) const {
    if (covered_.empty()) return 0;
    int n = 0;
    // The view is the canvas turned: view (x, y) is canvas (479 - y, x).
    for (int y = std::max(0, b.t - top); y < std::min(kCanvasW, b.b - top); ++y)
        for (int x = std::max(0, b.l - left); x < std::min(kCanvasH, b.r - left); ++x)
            n += covered_[size_t(kCanvasW - 1 - y) + size_t(x) * kCanvasW];
    return n;
}

}  // namespace e2e
