// Wires the media and connection natives into the program: the players
// behind Manager and AudioClip, Connector dispatch, the
// wait animation's screen hook (text drawn straight onto the back buffer and
// presented) and the locks that keep it apart from the game's paints and
// presents.
#include "shell/services.h"

#include <chrono>

#include "display/graphics.h"
#include "display/surface.h"
#include "media/manager.h"
#include "net/natives.h"
#include "net/wait_animation.h"
#include "shell/application_impl.h"
#include "shell/screen_driver.h"

namespace {

void presentUnderScreenLock(void (*present)(void*), void* context) {
    bramble::net::ScreenOverlay::Lock lock;
    present(context);
}

// How long the dots wait for a paint of the game under way; past it, that
// frame of the animation is left out.
constexpr std::chrono::milliseconds kPaintWait{100};

// Runs on the animation thread with the screen lock held. The game's paint
// into the same back buffer is waited for: the dots land between a frame's
// paint and the next, as on a screen the game presented.
void drawOverlayText(int x, int y, std::u16string_view text, uint32_t rgb) {
    ApplicationImpl& app = ApplicationImpl::instance();
    BackBufferGate& gate = app.backBufferGate();
    if (!gate.beginDraw(kPaintWait)) return;
    ScreenDriver* driver = app.driver();
    uint16_t* pixels = app.backBuffer();
    if (driver && pixels) {
        display::GraphicsState state = display::GraphicsState::forTarget(kScreenWidth, kScreenHeight);
        display::Graphics g(state, display::Surface::wrap16(pixels, kScreenWidth, kScreenHeight, kScreenWidth * 2));
        g.setColor(static_cast<jint>(rgb));
        g.drawString(reinterpret_cast<const jchar*>(text.data()), text.size(), x, y, display::kLeft | display::kTop);
        driver->present();
    }
    gate.endDraw();
}

}  // namespace

void installDeviceServices() {
    media::registerMediaHooks();
    bramble::net::installConnectionNatives();
    bramble::net::ScreenOverlay::setDrawText(&drawOverlayText);
    setPresentWrapper(&presentUnderScreenLock);
}
