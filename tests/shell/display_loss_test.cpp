// The X server killed under the running program: the program (the shell
// with the fake MIDlet, its game thread presenting frames, a sound of the
// sound-server player open with its file in the temp folder) runs as a
// child process on an X server of the test's own, which the test then
// kills. The program must end in order: exit status 1, a line saying why,
// no crash, its window's socket file and its sound files removed. Several
// runs, the X server killed at a different moment of each; and a run where
// only the program's own X connection for frames ends, which must end the
// program the same way.
#include "fake_midlet.h"
#include "platform/window/window.h"
#include "shell/launcher_texts.h"
#include "shell/shell.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Xlib last: its macros (None, Bool, Status) would break the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace shelltest;
using namespace std::chrono_literals;

constexpr const char* kReadyVariable = "BRAMBLE_DISPLAY_LOSS_READY";
// Set: once the file it names exists, the program cuts its X connections
// other than SDL's (the one frames go through) and has its window drawn again.
constexpr const char* kCutVariable = "BRAMBLE_DISPLAY_LOSS_CUT";
// Set: every frame the game thread presents differs from the one before, and
// the cut is left for the next frame to meet (the window is not drawn again).
constexpr const char* kMovingVariable = "BRAMBLE_DISPLAY_LOSS_MOVING";
// Set: once shown, the program asks the game's "connect to the Internet?"
// question in a desktop message box (SDL shows it in a forked copy of the
// program), which stays up.
constexpr const char* kMessageBoxVariable = "BRAMBLE_DISPLAY_LOSS_MESSAGE_BOX";
// The box's caption (the game's name).
constexpr const char* kBoxCaption = "Bramble Hollow Saga";

// A crash of the program or of a copy of it (a fork inherits the handler):
// one line naming the process, then the crash goes on as it would.
void noteCrash(int signal) {
    char line[96];
    const int n = std::snprintf(line, sizeof line, "crashed: process %d, signal %d\n", int(::getpid()), signal);
    if (n > 0) (void)!::write(1, line, size_t(n));
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> filesIn(const fs::path& folder, const std::string& ending = "") {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            out.push_back(name);
    }
    return out;
}

std::string listed(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += n + " ";
    return out;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int outFd,
            int keepFd = -1) {
    std::vector<char*> args, envp;
    std::vector<std::string> a = argv, e = environment;
    for (std::string& s : a) args.push_back(s.data());
    args.push_back(nullptr);
    for (std::string& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
        posix_spawn_file_actions_adddup2(&actions, outFd, 2);
    }
    if (keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// The child's status within `timeout` (a hang guard), or nothing.
std::optional<int> waitStatus(pid_t pid, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(5ms);
    }
}

// Window thread: shuts down every connection to an X server but SDL's
// main one (SDL's second, which only carries wake-ups other threads send
// to SDL's own event wait, unused here, goes too), then, unless `redraw` is
// false, asks for the window to be drawn again (which needs the connection
// frames go through), and says how many it cut.
void cutFrameConnections(platform::Window& window, int sdlDescriptor, bool redraw) {
    int cut = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        if (fd == sdlDescriptor) continue;
        sockaddr_un peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sun_family != AF_UNIX) continue;
        // A path, or an abstract name after a zero byte.
        const std::string name(peer.sun_path + (peer.sun_path[0] ? 0 : 1));
        if (name.find(".X11-unix/X") == std::string::npos) continue;
        ::shutdown(fd, SHUT_RDWR);
        ++cut;
    }
    std::printf("cut %d connection(s) to the X server\n", cut);
    std::fflush(stdout);
    if (!redraw) return;
    SDL_Event expose{};
    expose.type = SDL_WINDOWEVENT;
    expose.window.windowID = window.hostWindowId();
    expose.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&expose);
}

// Windows come and go while the tree is walked: a request about one that
// is gone is no error of the test.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

bool titled(Display* x, ::Window w, const char* title) {
    XTextProperty name{};
    if (!XGetWMName(x, w, &name) || !name.value) return false;  // of any encoding: the title is ASCII
    const bool same = std::string(reinterpret_cast<const char*>(name.value), name.nitems) == title;
    XFree(name.value);
    return same;
}

// Whether a window of that title is mapped anywhere on the display.
bool mappedWindowTitled(Display* x, ::Window under, const char* title) {
    XWindowAttributes a;
    if (titled(x, under, title) && XGetWindowAttributes(x, under, &a) && a.map_state == IsViewable) return true;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, under, &root, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) found = mappedWindowTitled(x, children[i], title);
    if (children) XFree(children);
    return found;
}

// Waits (a minute at most: a hang guard) until the display shows a window
// of that title, or `givenUp` answers true.
template <typename GivenUp>
bool waitForWindowTitled(const std::string& display, const char* title, GivenUp givenUp) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XSetErrorHandler(&ignoreXErrors);
    bool found = false;
    for (int i = 0; i < 6000 && !found && !givenUp(); ++i) {
        found = mappedWindowTitled(x, DefaultRootWindow(x), title);
        if (!found) std::this_thread::sleep_for(10ms);
    }
    XCloseDisplay(x);
    return found;
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

}  // namespace

// The program under test, run by DisplayLoss.* in a child process of its
// own (skipped when run otherwise): the shell with the fake MIDlet on the
// test's X server. It notes in the ready file that its first frame is shown
// and its sound is open; it never ends by itself.
TEST(DisplayLossProgram, Runs) {
    const char* ready = std::getenv(kReadyVariable);
    if (!ready) GTEST_SKIP() << "the program of DisplayLoss.*, run by it";
    setMidletCreator(&createFakeMidlet);
    fakeSettings().gameThread = true;
    fakeSettings().paintColour = 0x2277DD;
    const bool moving = std::getenv(kMovingVariable) != nullptr;
    const bool box = std::getenv(kMessageBoxVariable) != nullptr;
    for (int crash : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE}) ::signal(crash, &noteCrash);
    fakeSettings().movingSquare = moving;
    fakeSettings().onStartApp = [] { keptNotePlayer(); };
    std::thread note([ready, moving, box] {
        // The shell's record is the window thread's: it is read here only
        // once the MIDlet has started (the window is made by then and is
        // not replaced), the calls' lock ordering this read after it.
        if (calls().waitFor("startApp", 0, 60000) < 0) return;  // a hang guard of a minute
        std::shared_ptr<platform::Window> window;
        for (int i = 0; i < 60000; ++i) {  // a hang guard of a minute
            window = shellState().mainWindow;
            if (window && window->shownFrame() >= 1) break;
            window.reset();
            std::this_thread::sleep_for(1ms);
        }
        if (!window) return;
        // Told apart from SDL's connection by its descriptor, read on the
        // window thread before anything is cut.
        int sdlDescriptor = -1;
        window->invoke([&] {
            if (SDL_Window* sdl = SDL_GetWindowFromID(window->hostWindowId())) {
                SDL_SysWMinfo info;
                SDL_VERSION(&info.version);
                if (SDL_GetWindowWMInfo(sdl, &info) && info.subsystem == SDL_SYSWM_X11)
                    sdlDescriptor = ConnectionNumber(info.info.x11.display);
            }
        }, 5000);
        std::ofstream(ready) << "shown\n";
        if (box) {
            // The game's question as MORE GAMES asks it (the box blocks its
            // caller: a thread of its own); no answer ever comes.
            std::thread([window] {
                platform::showMessageBox(window.get(), kBoxCaption, launcherMessageUtf8(kLauncherConnectQuestion),
                                         platform::MessageBoxButtons::YesNo, platform::MessageBoxIcon::Question);
            }).detach();
        }
        const char* cut = std::getenv(kCutVariable);
        if (!cut) return;
        for (int i = 0; i < 60000 && !fs::exists(cut); ++i) std::this_thread::sleep_for(1ms);
        window->invoke([&] { cutFrameConnections(*window, sdlDescriptor, !moving); }, 5000);
    });
    note.detach();
    WinMain();
    ADD_FAILURE() << "the program ended by itself";
}

// Runs the program on an X server of its own and ends its display: the X
// server killed, or (cutFrames) only the program's connection for frames
// cut, met by the window being drawn again or (moving) by the game
// thread's next frame; or (messageBox) the X server killed while the
// game's question shows in a desktop message box. The program must end in
// order either way, with one line, and no process of it (the box's copy
// included) may crash. `run` names the files.
void loseTheDisplay(int run, bool cutFrames, bool moving = false, bool messageBox = false) {
    const fs::path work = fs::current_path();
    const fs::path device = std::getenv("BRAMBLE_DEVICE_ROOT");
    const fs::path windows = std::getenv("BRAMBLE_WINDOW_DIR");
    fs::remove_all(device / "temp");
    fs::create_directories(device / "temp");
    fs::remove_all(windows);

    // An X server of the test's own: it names a free display.
    int displayPipe[2];
    ASSERT_EQ(::pipe(displayPipe), 0);
    const pid_t x = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                          {"PATH=" + std::string(std::getenv("PATH"))}, -1, displayPipe[1]);
    ::close(displayPipe[1]);
    ASSERT_GT(x, 0);
    std::string display;
    char c;
    while (::read(displayPipe[0], &c, 1) == 1 && c != '\n') display += c;
    ::close(displayPipe[0]);
    struct EndServer {
        pid_t pid;
        ~EndServer() {
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } endServer{x};
    ASSERT_FALSE(display.empty()) << "Xvfb named no display";

    const fs::path ready = work / ("ready-" + std::to_string(run));
    const fs::path cut = work / ("cut-" + std::to_string(run));
    const fs::path log = work / ("program-" + std::to_string(run) + ".log");
    fs::remove(ready);
    fs::remove(cut);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string item = *e;
        if (item.rfind("DISPLAY=", 0) != 0 && item.rfind("SDL_VIDEODRIVER=", 0) != 0 &&
            item.rfind("BRAMBLE_HEADLESS=", 0) != 0)
            env.push_back(item);
    }
    env.push_back("DISPLAY=:" + display);
    env.push_back("SDL_VIDEODRIVER=x11");
    env.push_back("BRAMBLE_HEADLESS=0");
    env.push_back(std::string(kReadyVariable) + "=" + ready.string());
    if (cutFrames) env.push_back(std::string(kCutVariable) + "=" + cut.string());
    if (moving) env.push_back(std::string(kMovingVariable) + "=1");
    if (messageBox) env.push_back(std::string(kMessageBoxVariable) + "=1");
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out, 0);
    const pid_t program =
        spawn({"/proc/self/exe", "--gtest_filter=DisplayLossProgram.Runs"}, env, out);
    ::close(out);
    ASSERT_GT(program, 0);

    bool shown = false;
    for (int i = 0; i < 60000 && !shown; ++i) {  // a minute: the hang guard
        shown = fs::exists(ready);
        if (!shown) {
            if (waitStatus(program, 0s)) break;
            std::this_thread::sleep_for(1ms);
        }
    }
    ASSERT_TRUE(shown) << readFile(log);
    std::this_thread::sleep_for(std::chrono::milliseconds(30 * run));  // frames flow meanwhile
    EXPECT_EQ(filesIn(device / "temp"), std::vector<std::string>{"sound1.mid"}) << listed(filesIn(device / "temp"));
    EXPECT_EQ(filesIn(windows, ".sock").size(), 1u) << listed(filesIn(windows));  // the main window's

    if (messageBox) {
        // An X server without fonts for the box cannot show it (the
        // program says so): the case cannot be tried there.
        const std::string refused = "message box \"" + std::string(kBoxCaption) + "\" could not be shown";
        const bool shownBox = waitForWindowTitled(":" + display, kBoxCaption,
                                                  [&] { return readFile(log).find(refused) != std::string::npos; });
        if (!shownBox && readFile(log).find(refused) != std::string::npos) {
            ::kill(program, SIGKILL);
            ::waitpid(program, nullptr, 0);
            GTEST_SKIP() << "the X server cannot show a message box (install its fonts: xfonts-base)";
        }
        ASSERT_TRUE(shownBox) << "no message box\n" << readFile(log);
    }
    if (cutFrames) {
        std::ofstream(cut) << "cut\n";
    } else {
        ::kill(x, SIGKILL);
        ::waitpid(x, nullptr, 0);
        endServer.pid = -1;
    }
    const std::optional<int> status = waitStatus(program, 60s);
    if (!status) ::kill(program, SIGKILL), ::waitpid(program, nullptr, 0);
    ASSERT_TRUE(status) << "the program did not end\n" << readFile(log);
    const std::string said = readFile(log);
    if (cutFrames) {
        ASSERT_NE(said.find("cut "), std::string::npos) << said;
        ASSERT_EQ(said.find("cut 0 "), std::string::npos) << said;
    }
    EXPECT_FALSE(WIFSIGNALED(*status)) << "ended by signal " << WTERMSIG(*status) << "\n" << said;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == kExitDisplayLost) << said;
    EXPECT_EQ(countOf(said, "BrambleGame: the connection to the display \":" + display + "\" was lost; the game ends"),
              1u)
        << said;
    EXPECT_EQ(countOf(said, "crashed: "), 0u) << said;
    EXPECT_TRUE(filesIn(device / "temp").empty()) << "sound files left: " << listed(filesIn(device / "temp"));
    EXPECT_TRUE(filesIn(windows, ".sock").empty()) << "socket files left: " << listed(filesIn(windows));
}

TEST(DisplayLoss, TheGameEndsInOrderWithALineAndLeavesNothingBehind) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    constexpr int kRuns = 5;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        loseTheDisplay(run, false);
    }
}

// The X connection frames go through (shared memory's, beside SDL's) ends
// while the server lives on: the next frame meets it, and the program ends
// as when the server goes.
TEST(DisplayLoss, TheConnectionForFramesEndingEndsTheGameTheSameWay) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    loseTheDisplay(0, true);
}

// The same, met by the game thread: its frames, each new, go to the X
// server from that thread, which finds the connection gone at its next one.
TEST(DisplayLoss, TheConnectionForFramesEndingUnderTheGameThreadEndsTheGameTheSameWay) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    loseTheDisplay(1, true, true);
}

// The X server killed while the game's "connect to the Internet?" question
// shows in a desktop message box, which SDL shows in a forked copy of the
// program: the program ends in order with its one line, and the copy ends
// without a word, running nothing of the program's (no second tear-down,
// no crash). Several runs.
TEST(DisplayLoss, UnderAMessageBoxTheGameEndsOnceAndItsCopyEndsQuietly) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    constexpr int kRuns = 3;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        loseTheDisplay(10 + run, false, false, true);
        if (::testing::Test::IsSkipped()) return;
    }
}
