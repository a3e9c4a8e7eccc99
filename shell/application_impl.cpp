// Application set-up, the main loop with its power and orientation watch,
// painting and presenting, pause and resume, the tear-down.
#include "shell/application_impl.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <vector>

#include "display/graphics.h"
#include "display/lcdui/lcdui.h"
#include "io/midlet.h"
#include "io/resource.h"
#include "io/statics.h"
#include "javalib/lang.h"
#include "javalib/utilstatics.h"
#include "net/wait_animation.h"
#include "platform/power/power.h"
#include "platform/window/window.h"
#include "runtime/javathread.h"
#include "runtime/log.h"
#include "runtime/objectmanager.h"
#include "runtime/statics.h"
#include "runtime/system.h"
#include "runtime/threads.h"
#include "shell/input.h"
#include "shell/launcher_texts.h"
#include "shell/rest.h"
#include "shell/screen_driver.h"
#include "shell/shell.h"
#include "shell/window_proc.h"

#include "platform/audio/wave_out.h"

namespace {

// Read once by startApp. While it is null, startApp only logs and no MIDlet is created.
std::atomic<MidletCreator> g_midletCreator{nullptr};

// Installed by init as the Canvas repaint handler. The canvas argument is ignored, because repaint
// paints whatever displayable is current and drops the frame while the window is inactive or
// painting is suspended.
void repaintHook(javax_microedition_lcdui_Canvas*) { ApplicationImpl::instance().repaint(); }

// The static fields of every library class the runtime hosts; the game's
// are registered by the program before WinMain.
void registerLibraryStatics() {
    // Runs from init before Application::init, so the library classes' statics are registered
    // before the application exists.
    registerLangStatics();
    registerUtilStatics();
    bramble::io::registerStatics();
    lcdui::registerStatics();
}

}  // namespace

// This is an atomic store, so the program may install the creator before set-up and startApp may
// read it on the window thread without a lock. A later call replaces the earlier creator.
void setMidletCreator(MidletCreator creator) { g_midletCreator.store(creator); }

namespace {
// The window the main loop waits on, while it runs.
std::mutex g_loopWindowMutex;
// run sets this for the length of the loop and clears it afterwards. Because RunFlag reads it
// under the same mutex, a wake from another thread sees either the loop's window or null.
platform::Window* g_loopWindow = nullptr;

void setLoopWindow(platform::Window* window) {
    std::lock_guard<std::mutex> lock(g_loopWindowMutex);
    g_loopWindow = window;
}
}  // namespace

// The false value is stored before the wake, so the woken loop rereads the cleared flag in its
// while test. Setting the flag true wakes nothing.
RunFlag& RunFlag::operator=(bool on) {
    m_on.store(on);
    if (!on) {
        std::lock_guard<std::mutex> lock(g_loopWindowMutex);
        if (g_loopWindow) g_loopWindow->wake();
    }
    return *this;
}

// When no drawing is under way, the paint starts at once under the lock. Otherwise the game thread
// waits for endDraw, and m_painting is set only after m_drawing is false, so a paint and a drawing
// never hold the buffer together.
void BackBufferGate::beginPaint() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_drawing) {
            m_painting = true;
            return;
        }
    }
    BlockingRegion blocking;  // a collection may run while the dots are drawn
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is rechecked after every wake, because endDraw notifies all waiters and
    // another beginDraw may already have taken the buffer.
    m_changed.wait(lock, [this] { return !m_drawing; });
    m_painting = true;
}

// The flag is cleared under the lock and the notify happens outside it. This wakes any beginDraw
// that is waiting out its bound.
void BackBufferGate::endPaint() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_painting = false;
    }
    m_changed.notify_all();
}

// With a predicate, wait_for returns the predicate's value when the bound runs out. A false result
// therefore leaves m_drawing untouched. For example, a bound of 0 succeeds only when the gate is
// already free.
bool BackBufferGate::beginDraw(std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_changed.wait_for(lock, bound, [this] { return !m_painting && !m_drawing; })) return false;
    m_drawing = true;
    return true;
}

// Ends a drawing that began with a true beginDraw, and wakes a paint blocked in beginPaint.
void BackBufferGate::endDraw() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_drawing = false;
    }
    m_changed.notify_all();
}

// Only m_painting is cleared. m_drawing is left as it is, and no waiter is notified.
void BackBufferGate::reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_painting = false;
}

ApplicationImpl& ApplicationImpl::instance() {
    // The first call creates the object; C++ makes that initialisation thread-safe. Every later
    // call returns the same object.
    static ApplicationImpl* impl = new ApplicationImpl();  // lives to the end of the process
    return *impl;
}

Application* ApplicationImpl::currentContext() { return instance().m_application; }

// Flags, counters and the paint gate return to their defaults. m_application, m_driver and
// m_backBuffer are not touched here, since shutdown is what clears them. Assigning true to running
// wakes nothing.
void ApplicationImpl::reset() {
    paintSuspended = false;
    windowActive = false;
    running = true;
    loopPasses = 0;
    platformIsPocketPC = false;
    mainStackTop = nullptr;
    volume = 0;
    startTick = 0;
    m_powerRead = false;
    m_lastPowerOn = false;
    m_backBufferGate.reset();
}

// Null before startApp roots a MIDlet, after destroyMidlet clears the root, and when there is no
// application.
javax_microedition_midlet_MIDlet* ApplicationImpl::midlet() const {
    return m_application ? static_cast<javax_microedition_midlet_MIDlet*>(m_application->root(Application::kMidlet))
                         : nullptr;
}

javax_microedition_lcdui_Canvas* ApplicationImpl::currentCanvas() const {
    if (!m_application) return nullptr;
    Object* current = m_application->root(Application::kCurrentDisplayable);
    // Any displayable that is not a Canvas yields null. While one is shown, pause, resume and the
    // key handlers do nothing.
    if (!current || !instanceOf(current, cid::javax_microedition_lcdui_Canvas)) return nullptr;
    return static_cast<javax_microedition_lcdui_Canvas*>(current);
}

// paused is an integer set to 1 by pause and 0 by resume; any nonzero value reads as paused.
bool ApplicationImpl::isPaused() const { return m_application && m_application->paused; }

// ---- screen driver ----

int ApplicationImpl::openDisplay(std::string_view type) {
    platform::Window* window = shellState().mainWindow.get();
    const platform::ScreenSize screen = platform::screenSize();
    auto make = [&](std::string_view kind) {
        return makeScreenDriver(kind, screen.width, screen.height, kScreenWidth, kScreenHeight);
    };
    // Replaces m_driver with a new driver of the given kind and returns the driver's open result,
    // or 0 when none is made. A driver that fails to open stays in m_driver.
    auto openAs = [&](std::string_view kind) {
        m_driver = make(kind);
        return m_driver ? m_driver->open(window) : 0;
    };
    if (type == "DDRAW") {
        const int result = openAs("DDRAW");
        logPrintf(result == 1 ? "openDisplay(DDRAW): Using DDRAW display type."
                              : "openDisplay(DDRAW): Could not create a DDRAW display type.");
        return result;
    }
    if (type == "GDI") {
        const int result = openAs("GDI");
        logPrintf(result == 1 ? "\nApplicationImpl::openDisplay(GDI): Using GDI display type.\n"
                              : "\nApplicationImpl::openDisplay(GDI): Could not create a GDI display type.\n");
        return result;
    }
    // DDRAW is tried first. Only a result of exactly 0 falls back: the failed DDRAW driver is
    // released and GDI is tried. Any other failing value is returned as it is, without trying GDI.
    if (type == "AUTO") {
        int result = openAs("DDRAW");
        if (result == 1) {
            logPrintf("\nApplicationImpl::openDisplay(AUTO): Using DDRAW display type.\n");
            return 1;
        }
        logPrintf("\nApplicationImpl::openDisplay(AUTO): Could not create a DDRAW display type.\n");
        if (result != 0) return result;
        m_driver.reset();
        result = openAs("GDI");
        logPrintf(result == 1 ? "\nApplicationImpl::openDisplay(AUTO): Using GDI display type.\n"
                              : "\nApplicationImpl::openDisplay(AUTO): Could not create a GDI display type.\n");
        return result;
    }
    // The comparisons are exact, so a lowercase "gdi" lands here too. The result is 0 and m_driver
    // is left untouched.
    logPrintf("\nApplicationImpl::openDisplay(): Display type invalid.\n");
    return 0;
}

// ---- set-up ----

int ApplicationImpl::init() {
    platformIsPocketPC = isPocketPC();
    // The cast keeps only the low 32 bits of the millisecond clock.
    startTick = static_cast<uint32_t>(java_lang_System::currentTimeMillis());
    registerLibraryStatics();
    // These hooks are installed before the application and the MIDlet exist, so a notifyDestroyed
    // from the MIDlet constructor or from startApp already clears the running flag.
    javax_microedition_lcdui_Canvas::setRepaintHandler(&repaintHook);
    bramble::io::setNotifyDestroyedHandler([] { ApplicationImpl::instance().running = false; });
    bramble::io::setPlatformRequestHandler([](const std::string& url) { return instance().platformRequest(url); });
    bramble::io::installResourceReader();

    // The copy is what gets changed: a recorded stack top overrides the configured one, and
    // StaticClass supplies the constants loader when none is given. The public config keeps what
    // the caller set.
    Application::Config c = config;
    if (mainStackTop) c.stackTop = mainStackTop;
    if (!c.loadConstants) c.loadConstants = &StaticClass::loadConstants;
    m_application = Application::init(c);
    // The application's close hook is set to destroy the MIDlet.
    m_application->onClose = [this](Application&) { destroyMidlet(); };
    m_application->collectionRequested = 0;
    m_application->paused = 0;

    // The screen: an Image over the driver's back buffer (which starts as a
    // fresh image, all pixels zero) and its Graphics.
    m_backBuffer = m_driver ? m_driver->backBuffer() : nullptr;
    // Without a driver there is no back buffer and no screen image. The Graphics step below then
    // finds no root and is skipped as well.
    if (m_backBuffer) {
        m_application->setRoot(Application::kScreenImage, javax_microedition_lcdui_Image::createScreenImage(
                                                              kScreenWidth, kScreenHeight, m_backBuffer));
    }
    logPrintf("m_screenGraphics");
    if (auto* screen = static_cast<javax_microedition_lcdui_Image*>(m_application->root(Application::kScreenImage))) {
        m_application->setRoot(Application::kScreenGraphics, javax_microedition_lcdui_Graphics::make(screen));
    }
    // init reports 1 even when startApp finds no creator or the constructor yields a null MIDlet.
    startApp();
    return 1;
}

void ApplicationImpl::startApp() {
    Application* app = m_application;
    if (!app) return;
    MidletCreator create = g_midletCreator.load();
    if (!create) {
        logPrintf("Application::startApp(): no MIDlet class to start");
        return;
    }
    javax_microedition_midlet_MIDlet* midlet = create();
    // An exception left by the constructor is drained before the null check. A null MIDlet leaves
    // kMidlet unset, so pause, resume and destroyMidlet find none.
    Application::drainPendingException("MIDlet.<init>");
    if (!midlet) return;
    // The MIDlet is stored as a root before its startApp runs, so midlet() already returns it
    // during that call.
    app->setRoot(Application::kMidlet, midlet);
    javax_microedition_midlet_MIDlet::setRunning(midlet);
    logPrintf("Application::startApp");
    midlet->startApp();
    Application::drainPendingException("MIDlet.startApp");
}

// ---- pause and resume ----

void ApplicationImpl::pause() {
    // Nothing happens unless there is an application that is not paused, has a MIDlet and shows a
    // Canvas. The order is pauseApp, then hideNotify, then the flag, then the event that wakes the
    // game thread's rest so it sees the pause.
    Application* app = m_application;
    if (!app || app->paused) return;
    javax_microedition_midlet_MIDlet* m = midlet();
    javax_microedition_lcdui_Canvas* canvas = currentCanvas();
    if (!m || !canvas) return;
    m->pauseApp();
    Application::drainPendingException("MIDlet.pauseApp");
    canvas->hideNotify();
    Application::drainPendingException("Canvas.hideNotify");
    app->paused = 1;
    rest::notifyEvent();
}

// This mirrors pause: startApp, then showNotify, then clearing the flag. While paused, the game
// thread rests with no timer, so notifyEvent is what starts it again.
void ApplicationImpl::resume() {
    Application* app = m_application;
    if (!app || !app->paused) return;
    javax_microedition_midlet_MIDlet* m = midlet();
    javax_microedition_lcdui_Canvas* canvas = currentCanvas();
    if (!m || !canvas) return;
    m->startApp();
    Application::drainPendingException("MIDlet.startApp");
    canvas->showNotify();
    Application::drainPendingException("Canvas.showNotify");
    app->paused = 0;
    rest::notifyEvent();
}

// Key events reach only a Canvas. An exception the game throws is drained here rather than left
// pending.
void ApplicationImpl::keyPressed(jint keyCode) {
    if (javax_microedition_lcdui_Canvas* canvas = currentCanvas()) {
        canvas->keyPressed(keyCode);
        Application::drainPendingException("Canvas.keyPressed");
    }
}

void ApplicationImpl::keyReleased(jint keyCode) {
    if (javax_microedition_lcdui_Canvas* canvas = currentCanvas()) {
        canvas->keyReleased(keyCode);
        Application::drainPendingException("Canvas.keyReleased");
    }
}

// ---- painting ----

namespace {
std::atomic<PresentWrapper> g_presentWrapper{nullptr};
}

void setPresentWrapper(PresentWrapper wrapper) { g_presentWrapper.store(wrapper); }

void ApplicationImpl::paint() {
    // With no application this does nothing at all.
    if (m_application) javax_microedition_lcdui_Canvas::paintCurrent();
}

void ApplicationImpl::repaint() {
    platform::Window* window = shellState().mainWindow.get();
    // If any one of these conditions fails, the frame is dropped before painting. Nothing is drawn
    // while the window is inactive, minimised, or while checkOrientation has suspended painting.
    if (!windowActive || paintSuspended || !window || !window->isActive() || window->isMinimized()) return;
    {
        // The gate covers only the paint. It is released before the present, which then runs
        // through the wrapper when one is installed.
        BackBufferGate::Painting painting(m_backBufferGate);
        paint();
    }
    if (!m_driver) return;
    // The lambda captures nothing, so it converts to the plain function pointer PresentWrapper
    // takes. The driver travels as the void* context.
    auto present = [](void* driver) { static_cast<ScreenDriver*>(driver)->present(); };
    if (PresentWrapper wrapper = g_presentWrapper.load()) {
        wrapper(present, m_driver.get());
    } else {
        present(m_driver.get());
    }
    firstFrameHandedIn();
}

void ApplicationImpl::paintWaitScreen() {
    platform::Window* window = shellState().mainWindow.get();
    if (!window || !window->isPresenterOpen() || !m_driver) return;
    const jint w = m_driver->backBufferWidth(), h = m_driver->backBufferHeight();
    // A separate buffer whose row pitch is w*2 bytes, so the driver's back buffer keeps whatever
    // the game last painted.
    std::vector<uint16_t> pixels(size_t(w) * size_t(h), 0);  // black
    display::GraphicsState state = display::GraphicsState::forTarget(w, h);
    display::Graphics g(state, display::Surface::wrap16(pixels.data(), w, h, w * 2));
    g.setColor(0xFF0000);
    const char16_t* text = GetLauncherMessage(kLauncherPleaseWait);
    size_t length = 0;
    while (text[length]) ++length;
    // The text's top centre is anchored at the middle of the buffer, for example at 240,400 in a
    // 480 by 800 buffer.
    g.drawString(reinterpret_cast<const jchar*>(text), length, w / 2, h / 2,
                 display::kHCenter | display::kTop);
    window->presentFrame(pixels.data(), w * 2);
}

// ---- volume ----

void ApplicationImpl::volumeUp() {
    // The step starts from the platform's current master volume, not the stored volume. The result
    // is both stored and applied.
    volume = volumeStepUp(platform::audio::masterVolume());
    platform::audio::setMasterVolume(volume);
}

void ApplicationImpl::volumeDown() {
    volume = volumeStepDown(platform::audio::masterVolume());
    platform::audio::setMasterVolume(volume);
}

// ---- main loop ----

void ApplicationImpl::readPowerNotifications() {
    platform::PowerNotifications* power = shellState().power.get();
    if (!power || !power->isStarted()) return;
    // Every queued notice is drained in one call, and each one acts as it comes. An off followed
    // by an on in one batch can pause and then resume, and only the last notice decides
    // m_lastPowerOn.
    while (std::optional<platform::PowerState> notice = power->read()) {
        m_powerRead = true;
        m_lastPowerOn = *notice == platform::PowerState::On;
        if (m_lastPowerOn) {
            if (isPaused()) {
                logPrintf("POWER STATE - RESUME MIDLET\n");
                resume();
            }
        } else if (m_application && !m_application->paused) {
            logPrintf("POWER STATE - PAUSE MIDLET\n");
            pause();
        }
    }
}

void ApplicationImpl::pumpMessages() {
    ShellState& s = shellState();
    platform::Window* window = s.mainWindow.get();
    if (!window) return;
    platform::Message m;
    while (peekMessageAtSafePoint(*window, m)) {
        // Quit takes its wParam as the exit code, clears running, and tears down the application
        // and the platform before exitProcess.
        if (m.id == platform::msg::Quit) {
            s.quitSeen = true;
            s.exitCode = int(intptr_t(m.wParam));
            running = false;
            shutdown();
            shutdownPlatform();
            exitProcess(s.exitCode);
            return;
        }
        s.inputMethodKey = 0;  // no input method stands between keys and the game
        window->translateMessage(m);
        window->dispatchMessage(m);
        // The game thread looks at once, unless the message was a key's
        // auto-repeat: the window procedure drops those, so it would only
        // wake to rest again (a held key repeats many times a second).
        const bool repeat = m.id == platform::msg::KeyDown && (m.lParam & platform::kKeyWasDown) != 0;
        if (!repeat) rest::notifyEvent();
    }
}

// Returns 0 while the orientation is wrong: the game is paused, repaint drops frames, the wait
// screen is drawn directly, and the required orientation is requested. Returns 1 once the
// orientation matches. It resumes only after a power notice has been read and the last one was on,
// so a game paused here before any notice stays paused.
int ApplicationImpl::checkOrientation() {
    ShellState& s = shellState();
    if (getOrientation() != s.requiredOrientation) {
        if (!isPaused()) pause();
        paintSuspended = true;
        paintWaitScreen();
        setOrientation(s.requiredOrientation);
        return 0;
    }
    if (isPaused() && m_powerRead && m_lastPowerOn) {
        logPrintf("RESUME MIDLET ORIENTATION CHANGE\n");
        resume();
    }
    return 1;
}

void ApplicationImpl::sleepServing(int milliseconds) {
    platform::Window* window = shellState().mainWindow.get();
    BlockingRegion blocking;  // a safe point for the collector meanwhile
    if (window) {
        window->sleep(milliseconds);
    } else {
        // With no window, a Java sleep stands in for the window's sleep.
        java_lang_Thread::sleep(milliseconds);
    }
}

// Until something comes for the loop: a message, a power notice, the flag
// cleared. Sent messages and frames are served meanwhile.
void ApplicationImpl::waitServing() {
    platform::Window* window = shellState().mainWindow.get();
    BlockingRegion blocking;  // a safe point for the collector meanwhile
    if (!window) {
        java_lang_Thread::sleep(30);
        return;
    }
    platform::PowerNotifications* power = shellState().power.get();
    // -1 waits without a timeout. The power handles are added so that a power notice also ends the
    // wait, and RunFlag's wake ends it when the flag is cleared.
    window->waitForMessages(-1, power ? power->waitHandles() : std::vector<int>());
}

// Does the same work as a run pass, but sleeps a fixed time instead of waiting, never checks
// quitSeen and never repeats on a wrong orientation. Once running is cleared, it returns without
// sleeping.
void ApplicationImpl::tick(int sleepMs) {
    ++loopPasses;
    readPowerNotifications();
    pumpMessages();
    if (!running) return;
    // Cleared on each pass; a wrong orientation sets it again in checkOrientation.
    paintSuspended = false;
    if (windowActive && shellState().orientationWatch) checkOrientation();
    sleepServing(sleepMs);
}

void ApplicationImpl::run() {
    setLoopWindow(shellState().mainWindow.get());
    while (running) {
        ++loopPasses;
        readPowerNotifications();
        pumpMessages();
        // After a Quit, pumpMessages has already torn everything down, and this leaves the loop at
        // once.
        if (shellState().quitSeen) break;
        paintSuspended = false;
        // An orientation put back is looked at again at once (the game
        // resumes then), not at the next message.
        if (windowActive && shellState().orientationWatch && checkOrientation() == 0) continue;
        if (!running) break;
        waitServing();
    }
    // The loop window is unregistered before shutdown, so clearing running there wakes no window.
    setLoopWindow(nullptr);
    // Shutdown may already have run on the Quit path. A second call finds m_application and
    // m_driver null and only takes the screen lock.
    shutdown();
}

// ---- the browser ----

bool ApplicationImpl::platformRequest(const std::string& url) {
    platform::Window* window = shellState().mainWindow.get();
    if (window) window->minimize();
    const int answer = platform::showMessageBox(window, "Bramble Hollow Saga",
                                                launcherMessageUtf8(kLauncherConnectQuestion),
                                                platform::MessageBoxButtons::YesNo, platform::MessageBoxIcon::Question);
    // Only a "yes" connects. Any other answer to a yes/no box means the box
    // could not be shown: the player was never asked, so nothing is opened
    // and the request fails (the game goes on).
    if (answer != platform::answer::Yes) {
        if (window) window->raise();
        hideInputPanel();
        // A no raises the window again and counts as handled: the result is true and nothing is
        // opened.
        if (answer == platform::answer::No) return true;
        logPrintf("platformRequest: the connect question could not be shown; the link is not opened");
        return false;
    }
    // A browser that fails to start is only logged with errno; the request still reports true.
    if (!startBrowser(url)) {
        logPrintf("\njavax_microedition_midlet_MIDlet::platformRequest: g_CallBrowser() Error: %d", errno);
    }
    return true;
}

// ---- tear-down ----

void ApplicationImpl::destroyMidlet() {
    // destroyApp(1) runs first, then the screen image, Graphics and MIDlet roots are dropped. The
    // running MIDlet is cleared only while StaticClass still has an instance.
    logPrintf("Application::destoryMIDlet");
    if (javax_microedition_midlet_MIDlet* m = midlet()) {
        m->destroyApp(1);
        Application::drainPendingException("MIDlet.destroyApp");
    } else {
        logPrintf("m_midlet is already NULL.");
    }
    if (m_application) {
        m_application->setRoot(Application::kScreenImage, nullptr);
        m_application->setRoot(Application::kScreenGraphics, nullptr);
        m_application->setRoot(Application::kMidlet, nullptr);
        if (StaticClass::instance()) javax_microedition_midlet_MIDlet::setRunning(nullptr);
    }
}

void ApplicationImpl::shutdown() {
    // Cleared through RunFlag, which wakes the loop window only if one is still registered.
    running = false;
    if (Application* app = m_application) {
        // Every other Java thread stops here for good: destroyApp and the
        // final collection run while it stands.
        app->objects().holdOtherThreads();
        app->close();
        // Both pointers are nulled, so currentContext, midlet() and currentCanvas return null
        // afterwards, and a second shutdown skips this block.
        m_application = nullptr;
        shellState().application = nullptr;
    }
    // The wait animation draws into the back buffer and presents through the
    // driver under the screen lock: both go away under it too.
    bramble::net::ScreenOverlay::Lock screen;
    if (m_driver) {
        m_driver->close();
        m_driver.reset();
    }
    m_backBuffer = nullptr;
}
