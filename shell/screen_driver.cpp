// GdiScreen and DirectDrawScreen over the main window's presenter.
#include "shell/screen_driver.h"

#include <atomic>
#include <cstring>
#include <new>

#include "platform/window/window.h"

// Pitches are bytes per row at two bytes per RGB565 pixel: a buffer 480 wide gets a pitch of 960.
ScreenDriver::ScreenDriver(int screenWidth, int screenHeight, int bufferWidth, int bufferHeight)
    : m_screenWidth(screenWidth),
      m_screenHeight(screenHeight),
      m_screenPitch(screenWidth * 2),
      m_backBufferPitch(bufferWidth * 2),
      m_backBufferWidth(bufferWidth),
      m_backBufferHeight(bufferHeight) {}

ScreenDriver::~ScreenDriver() = default;

// Calling it again while a buffer is held keeps that buffer and returns true. A zero or negative
// size gives false. For 480x800 this allocates 384000 pixels.
bool ScreenDriver::allocateBackBuffer() {
    if (m_pixels) return true;
    if (m_backBufferWidth <= 0 || m_backBufferHeight <= 0) return false;
    const size_t count = size_t(m_backBufferWidth) * size_t(m_backBufferHeight);
    // Zeroed by the C heap (a buffer this large comes fresh from the system),
    // its pages touched by a thread of their own while the start goes on.
    m_pixels.assign(count);
    if (!m_pixels) return false;
    // The touching thread gets the span in bytes: 384000 pixels times two is 768000.
    m_firstTouch.start({{m_pixels.data(), count * sizeof(uint16_t)}});
    return true;
}

void ScreenDriver::releaseBackBuffer() {
    // The touching thread is finished before the buffer is freed, so it never works on released
    // pages.
    m_firstTouch.finish();
    m_pixels.reset();
}

// pixels() waits for the first touch. The scaling setting is applied on every present, so a
// fastScaling or smoothScaling call shows from the next frame.
int ScreenDriver::presentTo(platform::Window* window) {
    uint16_t* frame = pixels();
    if (!window || !frame) return 0;
    window->setSmoothScaling(m_smooth);
    return window->presentFrame(frame, m_backBufferPitch) != 0 ? 1 : 0;
}

// ---- GdiScreen ----

GdiScreen::GdiScreen(int screenWidth, int screenHeight, int bufferWidth, int bufferHeight)
    : ScreenDriver(screenWidth, screenHeight, bufferWidth, bufferHeight) {}

GdiScreen::~GdiScreen() { close(); }

int GdiScreen::open(platform::Window* window) {
    // The window is kept before the checks, so close() on the failure path clears it and frees any
    // buffer already made.
    m_window = window;
    if (!window || !allocateBackBuffer() ||
        !window->openPresenter(platform::PresentPath::Software, m_backBufferWidth, m_backBufferHeight)) {
        close();
        return 0;
    }
    return 1;
}

void GdiScreen::close() {
    if (m_window) {
        // A window already destroyed is only forgotten; its presenter is not called.
        if (!m_window->isDestroyed()) m_window->closePresenter();
        m_window = nullptr;
    }
    releaseBackBuffer();
}

int GdiScreen::present() { return presentTo(m_window); }

// ---- DirectDrawScreen ----

DirectDrawScreen::DirectDrawScreen(int screenWidth, int screenHeight, int bufferWidth, int bufferHeight)
    : ScreenDriver(screenWidth, screenHeight, bufferWidth, bufferHeight) {}

DirectDrawScreen::~DirectDrawScreen() { close(); }

int DirectDrawScreen::open(platform::Window* window) {
    m_window = window;
    if (!window || !allocateBackBuffer() ||
        !window->openPresenter(platform::PresentPath::Texture, m_backBufferWidth, m_backBufferHeight)) {
        close();
        return 0;
    }
    // The display's own size: the window stands for the device's screen.
    m_screenWidth = window->width();
    m_screenHeight = window->height();
    m_screenPitch = m_screenWidth * 2;
    // Set last, so backBuffer and present give null and 0 until every step of open has succeeded.
    m_open = true;
    return 1;
}

void DirectDrawScreen::close() {
    // Cleared first, so backBuffer and present report closed while the buffer is being released.
    m_open = false;
    if (m_window) {
        if (!m_window->isDestroyed()) m_window->closePresenter();
        m_window = nullptr;
    }
    releaseBackBuffer();
}

int DirectDrawScreen::present() { return m_open ? presentTo(m_window) : 0; }

// ---- factory ----

namespace {

std::unique_ptr<ScreenDriver> defaultFactory(std::string_view type, int screenWidth, int screenHeight,
                                             int bufferWidth, int bufferHeight) {
    // Names must match exactly; any other type gives null.
    if (type == "GDI") return std::make_unique<GdiScreen>(screenWidth, screenHeight, bufferWidth, bufferHeight);
    if (type == "DDRAW")
        return std::make_unique<DirectDrawScreen>(screenWidth, screenHeight, bufferWidth, bufferHeight);
    return nullptr;
}

// Atomic, so the factory may be set and read from different threads.
std::atomic<ScreenDriverFactory> g_factory{nullptr};

}  // namespace

void setScreenDriverFactory(ScreenDriverFactory factory) { g_factory.store(factory); }

std::unique_ptr<ScreenDriver> makeScreenDriver(std::string_view type, int screenWidth, int screenHeight,
                                               int bufferWidth, int bufferHeight) {
    ScreenDriverFactory factory = g_factory.load();
    // With no factory set, the default one is used.
    return (factory ? factory : &defaultFactory)(type, screenWidth, screenHeight, bufferWidth, bufferHeight);
}
