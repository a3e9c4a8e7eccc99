// WinMain: start-up in order, the main loop, the platform clean-up; the main
// window's creation and registration; the sound server's start and end.
#include "shell/shell.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#include "io/resource.h"
#include "media/soundpump_player.h"
#include "platform/fs/fs.h"
#include "platform/ipc/parent_watch.h"
#include "platform/ipc/window_registry.h"
#include "platform/locale/locale.h"
#include "platform/log/log.h"
#include "platform/power/power.h"
#include "platform/process/process.h"
#include "platform/stack/stack.h"
#include "platform/window/window.h"
#include "runtime/log.h"
#include "runtime/threads.h"
#include "shell/application_impl.h"
#include "shell/launcher_texts.h"
#include "shell/rest.h"
#include "shell/window_proc.h"

namespace {

using namespace std::chrono_literals;
namespace ipc = platform::ipc;

// Bound of a message to another process, and of one marshalled onto the
// window thread (the main loop serves sent messages at least every 30 ms).
constexpr auto kPeerTimeout = 2000ms;
constexpr int kWindowSendTimeoutMs = 2000;

void platformLogToDebugLog(platform::LogLevel level, const char* message) {
    const char* tag = level == platform::LogLevel::Error ? "error: " : level == platform::LogLevel::Warning ? "warning: " : "";
    logPrintf("platform: %s%s", tag, message);
}

void outOfMemoryHandler() {
    logPrintf("ERROR: Operator new failed: out of store.\n");
    std::set_new_handler(nullptr);
    throw std::bad_alloc();
}

void openLogFile() {
    ShellState& s = shellState();
    const std::string device = std::string(platform::fs::kAppFolder) + "\\log.txt";
    const std::optional<std::string> path = platform::fs::hostPath(device);
    if (!path) return;
    if (s.logFile) {
        std::fflush(s.logFile);
        s.logFile = nullptr;
    }
    s.logFile = std::freopen(path->c_str(), "w+", stdout);
}

void closeLogFile() {
    ShellState& s = shellState();
    if (!s.logFile) return;
    std::fflush(s.logFile);
    std::fclose(s.logFile);
    s.logFile = nullptr;
}

// The sound server this game started last (0: none, or started by the
// options' spawner), and how long it is given to end when told to.
std::atomic<pid_t> g_soundServer{0};
constexpr int kSoundServerEndGraceMs = 2000;

// Before a server is started (again): the one this game started earlier is
// ended if it still runs. A start again means that no message reaches it
// (its window's socket file removed by a cleaner of temporary folders, or
// the window folder emptied), so it would play on out of the game's reach
// beside the new one: one server at most plays for a game.
void endEarlierSoundServer() {
    const pid_t earlier = g_soundServer.exchange(0);
    if (!platform::childRunning(earlier)) return;
    logPrintf("BrambleGame: the sound server started earlier (process %d) still runs but cannot be reached; it is "
              "ended before a new one starts",
              int(earlier));
    if (!platform::endChild(earlier, kSoundServerEndGraceMs))
        logPrintf("BrambleGame: the sound server started earlier (process %d) did not end", int(earlier));
}

// Starts the sound server program (at start-up, and again when it has died
// in play or cannot be reached); true when it was started.
bool spawnSoundServer() {
    ShellState& s = shellState();
    if (s.options.soundServerSpawner) return s.options.soundServerSpawner();
    endEarlierSoundServer();
    pid_t pid;
    // The server watches this process by its id: it ends with the game even
    // when it was adopted by a process that never ends.
    const std::string self = std::to_string(ipc::currentProcessId());
    if (s.options.programFolder.empty()) {
        pid = platform::startProgram(kSoundServerProgram, {"--game-pid", self});
    } else {
        const std::string path = s.programFolder + kSoundServerProgram;
        pid = platform::startCommand({path, "--game-pid", self});
    }
    if (pid > 0) g_soundServer = pid;
    return pid >= 0;
}

// The sound server's first start waits for the game's first frame: its
// start (the media framework's registry, the audio outputs' probe) takes
// about as much CPU as the game's own start to its first frame, and on a
// busy machine it would share the cores that frame needs. It is spawned once that
// frame has been shown, or after the options' bound without one; the first
// sound waits for its window as before (that wait counts the deferral too).
// Started again after a death, it is spawned at once.
// A frame handed in is shown by the window thread at once; bound of that.
constexpr int kFirstShowWaitMs = 500;

struct FirstSpawn {
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> handedIn{false};  // the first frame was handed to the window
    bool ending = false;
    std::thread thread;
};

FirstSpawn& firstSpawn() {
    static auto* f = new FirstSpawn;  // lives to the end of the process
    return *f;
}

void spawnAfterFirstFrame(std::shared_ptr<platform::Window> window, std::chrono::milliseconds bound) {
    FirstSpawn& f = firstSpawn();
    {
        std::unique_lock<std::mutex> lock(f.mutex);
        f.changed.wait_for(lock, bound, [&f] { return f.handedIn.load() || f.ending; });
        if (f.ending) return;
    }
    if (window && f.handedIn.load()) window->waitUntilShown(1, kFirstShowWaitMs);
    {
        std::lock_guard<std::mutex> lock(f.mutex);
        if (f.ending) return;
    }
    if (!spawnSoundServer()) logPrintf("Warning - SoundPump not started, application may not have sound\n");
}

// The start-up's starter: the spawn is owed to the thread above.
bool deferFirstSpawn() {
    // A program that is not there is told of now, in its place at start-up.
    if (!platform::canStartProgram(shellState().programFolder + kSoundServerProgram)) return false;
    FirstSpawn& f = firstSpawn();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (f.thread.joinable()) return false;
    f.handedIn = false;
    f.ending = false;
    const ShellState& s = shellState();
    f.thread = std::thread(&spawnAfterFirstFrame, s.mainWindow,
                           std::chrono::milliseconds(std::max(0, s.options.soundServerFirstFrameWaitMs)));
    return true;
}

// No owed spawn is made from here on (the platform's clean-up).
void endFirstSpawn() {
    FirstSpawn& f = firstSpawn();
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(f.mutex);
        f.ending = true;
        thread = std::move(f.thread);
    }
    f.changed.notify_all();
    if (thread.joinable()) thread.join();
}

// Has the sound server started once the first frame is shown, and goes on:
// its start is not on the main window's path. The first sound waits for
// its window, a bounded time.
void startSoundServer() {
    ShellState& s = shellState();
    endFirstSpawn();  // one left by an earlier run in this process
    media::setSoundServerStarter(&deferFirstSpawn);
    const std::chrono::milliseconds wait(std::max(0, s.options.soundServerWaitMs) +
                                         std::max(0, s.options.soundServerFirstFrameWaitMs));
    if (!media::startSoundServer(wait))
        logPrintf("Warning - SoundPump not started, application may not have sound\n");
    media::setSoundServerStarter(&spawnSoundServer);
}

// Messages from other processes reach the window procedure on the window
// thread; a request to come forward raises the window.
std::int64_t onPeerMessage(platform::Window* window, const ipc::Message& m) {
    intptr_t result = 0;
    switch (m.kind) {
    case ipc::MessageKind::Close:
        window->sendMessage(platform::msg::Close, 0, 0, &result, kWindowSendTimeoutMs);
        return result;
    case ipc::MessageKind::BringToFront:
        window->raise();
        return 1;
    case ipc::MessageKind::User:
        window->sendMessage(platform::msg::User + m.userCode, uintptr_t(m.wParam), intptr_t(m.lParam), &result,
                            kWindowSendTimeoutMs);
        return result;
    case ipc::MessageKind::CopyData:
        window->sendMessage(platform::msg::CopyData, uintptr_t(m.wParam), 0, &result, kWindowSendTimeoutMs);
        return result;
    }
    return 0;
}

// The display's connection was lost (the X server went away) under the
// running game: the game ends as a quit would, on the window thread that
// met the loss, without touching the window system again. The game thread
// is stopped for good first (a save under way is atomic: it is either
// whole or left as a temporary file the next open removes), the MIDlet is
// destroyed and the final collection closes the sounds (their files go),
// the sound server is told to close, the window's registration (its socket
// file) is removed, and the process ends with a line saying why.
void onDisplayLost(const std::string& display) {
    ShellState& s = shellState();
    logPrintf("BrambleGame: the connection to the display \"%s\" was lost; the game ends", display.c_str());
    {
        JavaCallScope java;  // the loss may meet the main loop inside its wait
        s.platformCleaned = true;
        stopPowerNotifications();
        endFirstSpawn();
        media::soundServerEnding();
        ipc::sendMessage(kSoundServerWindow, kSoundServerWindow, ipc::Message::close(), kPeerTimeout);
        ApplicationImpl::instance().shutdown();
    }
    s.registration.reset();
    closeLogFile();
    std::fflush(stdout);
    std::_Exit(kExitDisplayLost);
}

// The one line a second start leaves: it hands over to the running game.
void logAlreadyRunning() {
    logPrintf("BrambleGame is already running: its window is brought to the front and this start ends");
}

// Whether the run's required file is there; when not, one explanation of
// where it was looked for and how to make the demo data.
bool requiredFilePresent(const std::string& devicePath) {
    if (devicePath.empty() || platform::fs::fileSize(devicePath) >= 0) return true;
    const std::optional<std::string> host = platform::fs::hostPath(devicePath);
    const char* fromEnv = std::getenv("BRAMBLE_DEVICE_ROOT");
    logPrintf("BrambleGame: no game data: %s is missing (device root %s, %s)",
              host ? host->c_str() : devicePath.c_str(), platform::fs::deviceRoot().c_str(),
              fromEnv && *fromEnv ? "from BRAMBLE_DEVICE_ROOT" : "the default; BRAMBLE_DEVICE_ROOT names another");
    logPrintf("BrambleGame: make the demo data and play it with `make run` in the source tree, or write it with "
              "`build/tools/make-demo-data DIR` and start with BRAMBLE_DEVICE_ROOT=DIR/device");
    return false;
}

// Where this run keeps its files and which language it speaks.
void logRunSettings(uint32_t language) {
    const char* code = launcherLanguageCode(language);
    logPrintf("BrambleGame: device root %s, window folder %s, language %s (0x%X)", platform::fs::deviceRoot().c_str(),
              ipc::registryFolder().c_str(), *code ? code : "en", unsigned(language));
}

}  // namespace

ShellState& shellState() {
    static ShellState* state = new ShellState();  // lives to the end of the process
    return *state;
}

void exitProcess(int code) {
    ShellState& s = shellState();
    if (s.options.exitProcess) {
        s.options.exitProcess(code);
        return;
    }
    std::fflush(stdout);
    std::exit(code);
}

void firstFrameHandedIn() {
    FirstSpawn& f = firstSpawn();
    if (f.handedIn.load(std::memory_order_relaxed)) return;
    {
        std::lock_guard<std::mutex> lock(f.mutex);
        f.handedIn = true;
    }
    f.changed.notify_all();
}

bool startBrowser(std::string_view url) { return platform::openUrl(url); }

void hideInputPanel() {}

bool isPocketPC() { return false; }

int createMainWindow() {
    ShellState& s = shellState();
    platform::WindowSettings settings;
    settings.className = kMainWindowClass;
    settings.title = kMainWindowTitle;
    const platform::ScreenSize screen = platform::screenSize();
    settings.width = s.options.screenWidth > 0 ? s.options.screenWidth : screen.width;
    settings.height = s.options.screenHeight > 0 ? s.options.screenHeight : screen.height;
    // The game draws its landscape view turned a quarter clockwise onto the
    // portrait screen, for a phone held on its side; nobody turns a monitor,
    // so the window shows the screen turned back (landscape, upright).
    // Everything the window shows turns with it, as on the phone; pointer
    // positions come back in screen coordinates.
    settings.turned = true;
    platform::setDisplayLostHandler(&onDisplayLost);
    s.mainWindow = platform::Window::create(settings, &mainWindowProc);
    if (!s.mainWindow) return 0;

    platform::Window* window = s.mainWindow.get();
    ipc::RegisterOptions options;
    options.unique = true;
    ipc::RegisterStatus status = ipc::RegisterStatus::Failed;
    s.registration = ipc::RegisteredWindow::create(
        kMainWindowClass, kMainWindowTitle, [window](const ipc::Message& m) { return onPeerMessage(window, m); },
        options, &status);
    if (status == ipc::RegisterStatus::AlreadyExists) {
        // Another instance started at the same moment and registered first.
        logAlreadyRunning();
        ipc::bringToFront(ipc::findWindow(kMainWindowClass, kMainWindowTitle), kPeerTimeout);
        s.mainWindow->destroy();
        s.mainWindow.reset();
        return 2;
    }
    if (!s.registration) logPrintf("createMainWindow(): the window is not registered for other processes");

    window->raise();
    window->setFullScreen(true);
    window->show();
    return 1;
}

void shutdownPlatform() {
    ShellState& s = shellState();
    if (s.platformCleaned) return;
    s.platformCleaned = true;
    stopPowerNotifications();
    endFirstSpawn();
    media::soundServerEnding();  // closed on purpose: not started again
    ipc::sendMessage(kSoundServerWindow, kSoundServerWindow, ipc::Message::close(), kPeerTimeout);
    ApplicationImpl::instance().shutdown();
    setOrientation(s.initialOrientation);
    closeLogFile();
    s.registration.reset();
    if (s.mainWindow && s.mainWindow->isWindowThread()) {
        s.mainWindow->setFullScreen(false);
        s.mainWindow->destroy();
    }
}

int WinMain(const ShellOptions& options) {
    ShellState& s = shellState();
    s.registration.reset();
    if (s.mainWindow && s.mainWindow->isWindowThread()) s.mainWindow->destroy();
    s.power.reset();
    s = ShellState();
    s.options = options;
    ApplicationImpl& impl = ApplicationImpl::instance();
    impl.reset();
    platform::setLogSink(&platformLogToDebugLog);

    // Threads share one scheduling class here: the priority stays normal.
    s.programFolder = options.programFolder.empty() ? platform::programFolder() : options.programFolder;
    if (!s.programFolder.empty() && s.programFolder.back() != '/') s.programFolder += '/';
    if (s.logSwitch) openLogFile();

    // One instance: bring the running one forward instead.
    if (ipc::Window other = ipc::findWindow(kMainWindowClass, kMainWindowTitle)) {
        logAlreadyRunning();
        ipc::bringToFront(other, kPeerTimeout);
        closeLogFile();
        return 0;
    }

    // Without its data the run would only show a black window: stop here.
    if (!requiredFilePresent(options.requiredFile)) {
        closeLogFile();
        return kExitNoData;
    }

    std::set_new_handler(&outOfMemoryHandler);

    switch (createMainWindow()) {
    case 0:
        closeLogFile();
        return -1;
    case 2:
        closeLogFile();
        return 0;
    default:
        break;
    }
    startSoundServer();
    if (impl.openDisplay("GDI") == 0) {
        shutdownPlatform();
        return -1;
    }
    const uint32_t language = platform::userInterfaceLanguage() & 0x3FF;
    SetLauncherLanguage(language);
    // The game's texts follow the launcher's language (localized resources).
    bramble::io::setResourceLanguage(launcherLanguageCode(language));
    logRunSettings(language);

    // The collector scans this thread's stack up to its real base.
    impl.mainStackTop = platform::currentStackBase();
    if (!impl.mainStackTop) impl.mainStackTop = rt::mainStackTop();
    if (!impl.init()) {
        shutdownPlatform();
        return -1;
    }
    s.application = impl.application();
    // The first start ended the pause the game thread was started in: told
    // now, it begins its first passes (the first screen's load) while the
    // start's messages below are handled, as it would in play.
    rest::notifyEvent();

    platform::Window* window = s.mainWindow.get();
    platform::Message m;
    // The window's calls from here on wait on the X server (its answers on
    // the focus, the keyboard's state, the window's place) while the game
    // thread, started by init, loads its first screen and may ask for a
    // collection, which waits for this thread's next safe point: every
    // such wait is one.
    while (peekMessageAtSafePoint(*window, m)) {
        if (m.id == platform::msg::Quit) {
            window->postQuitMessage(int(intptr_t(m.wParam)));  // for the main loop to act on
            break;
        }
        window->translateMessage(m);
        window->dispatchMessage(m);
    }
    // The game thread the MIDlet started may already rest on the pause its
    // canvas starts in; the start's show (and these messages' focus) ended
    // that pause without a word to it. Told now, it looks again, as after
    // every message of the main loop: otherwise it would rest until the
    // player's first key, on a window left black.
    rest::notifyEvent();
    {
        BlockingRegion blocking;
        window->raise();
        window->setFullScreen(true);
    }

    impl.run();
    shutdownPlatform();
    return s.quitSeen ? s.exitCode : 0;
}
