// The program in-process under SDL's offscreen driver with a fake MIDlet:
// start-up order, keys and pointer through the window procedure, pause and
// resume on focus, power and orientation, both shutdown roads, the platform
// clean-up.
#include "shell_fixture.h"

#include <algorithm>
#include <chrono>

#include "platform/audio/wave_out.h"
#include "platform/fs/fs.h"
#include "platform/ipc/window_registry.h"
#include "platform/power/power.h"
#include "platform/stack/stack.h"
#include "runtime/objectmanager.h"
#include "shell/launcher_texts.h"
#include "shell/rest.h"
#include "shell/screen_driver.h"
#include "shell/window_proc.h"
#include "tools/kit/demo.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

using namespace shelltest;
using namespace std::chrono_literals;
namespace msg = platform::msg;
using Lines = std::vector<std::string>;

// Index of the first line equal to `line` at or after `from`, or -1.
long indexOf(const Lines& lines, const std::string& line, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i] == line) return long(i);
    return -1;
}

TEST_F(ShellRun, StartsInOrderAndEndsThroughTheMidlet) {
    EXPECT_EQ(run(nullptr), 0);
    const Lines log = logLines().lines();
    // No "SoundPump.bin" beside the test program: a warning, and the game goes on.
    const Lines order = {
        "Warning - SoundPump not started, application may not have sound\n",
        "\nApplicationImpl::openDisplay(GDI): Using GDI display type.\n",
        "new MemoryManagers",
        "new ObjectManager",
        "new StaticClass",
        "Application::init",
        "m_screenGraphics",
        "Application::startApp",
        "Application::close",
        "Application::destoryMIDlet",
    };
    long at = -1;
    for (const std::string& line : order) {
        const long next = indexOf(log, line, size_t(at + 1));
        ASSERT_GT(next, at) << "missing or out of order: \"" << line << "\"";
        at = next;
    }
    EXPECT_EQ(indexOf(log, "m_midlet is already NULL."), -1);
    EXPECT_EQ(exitCalls(), 0);  // the MIDlet's road returns from WinMain
    // The MIDlet: created and started, shown again when the window took the
    // focus, destroyed unconditionally at the end.
    const Lines seen = calls().lines();
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0], "startApp");
    EXPECT_EQ(seen[1], "startApp");
    EXPECT_EQ(seen[2], "showNotify");
    EXPECT_EQ(seen.back(), "destroyApp true");
    EXPECT_EQ(ApplicationImpl::currentContext(), nullptr);
    EXPECT_EQ(ApplicationImpl::instance().driver(), nullptr);
}

TEST_F(ShellRun, KeysReachTheCanvasAsMidpCodes) {
    const uint32_t volumeBefore = platform::audio::masterVolume();
    uint32_t volumeAfterDown = 0;
    bool minimizedByHome = false;
    run([&](platform::Window& w) {
        size_t from = calls().size();
        const uint32_t keys[] = {13, 38, 40, 37, 39, 112, 113, 96, 101, 105, 119, 120, 65};
        for (uint32_t k : keys) {
            w.postMessage(msg::KeyDown, k, 0);
            w.postMessage(msg::KeyUp, k, 0);
        }
        settle(w);
        EXPECT_EQ(seenSince(from), (Lines{"keyPressed -5", "keyReleased -5", "keyPressed -1", "keyReleased -1",
                                           "keyPressed -2", "keyReleased -2", "keyPressed -3", "keyReleased -3",
                                           "keyPressed -4", "keyReleased -4", "keyPressed -6", "keyReleased -6",
                                           "keyPressed -7", "keyReleased -7", "keyPressed 48", "keyReleased 48",
                                           "keyPressed 53", "keyReleased 53", "keyPressed 57", "keyReleased 57",
                                           "keyPressed 42", "keyReleased 42", "keyPressed 35", "keyReleased 35",
                                           "keyPressed 65", "keyReleased 65"}));

        // Volume keys never reach the canvas; their release steps the volume.
        from = calls().size();
        w.postMessage(msg::KeyDown, 118, 0);
        w.postMessage(msg::KeyUp, 118, 0);
        settle(w);
        volumeAfterDown = platform::audio::masterVolume();
        w.postMessage(msg::KeyDown, 117, 0);
        w.postMessage(msg::KeyUp, 117, 0);
        settle(w);
        EXPECT_EQ(seenSince(from), Lines{});

        // System keys belong to the system: the press is dropped, the
        // release sends the game aside.
        from = calls().size();
        for (uint32_t k : {27u, 114u, 115u, 91u, 92u}) w.postMessage(msg::KeyDown, k, 0);
        w.postMessage(msg::KeyDown, 36, 0);
        w.postMessage(msg::KeyUp, 36, 0);
        settle(w);
        minimizedByHome = w.isMinimized();
        EXPECT_EQ(seenSince(from), Lines{});
        w.show();
    });
    EXPECT_EQ(volumeAfterDown, volumeStepDown(volumeBefore));
    EXPECT_EQ(platform::audio::masterVolume(), volumeStepUp(volumeStepDown(volumeBefore)));
    EXPECT_TRUE(minimizedByHome);
}

// A key held down is pressed once: the desktop's auto-repeat key-downs
// (marked as already down) never reach the canvas, for arrows, confirm and
// number keys alike, and the release still does. A new press after the
// release is a press again.
TEST_F(ShellRun, AHeldKeysAutoRepeatIsOnePress) {
    run([&](platform::Window& w) {
        const size_t from = calls().size();
        const intptr_t repeat = platform::keyParameter(0, true, false);
        for (uint32_t k : {39u, 13u, 101u}) {
            w.postMessage(msg::KeyDown, k, platform::keyParameter(0, false, false));
            for (int i = 0; i < 5; ++i) w.postMessage(msg::KeyDown, k, repeat);
            w.postMessage(msg::KeyUp, k, platform::keyParameter(0, true, true));
        }
        w.postMessage(msg::KeyDown, 39, 0);
        w.postMessage(msg::KeyDown, 39, repeat);
        w.postMessage(msg::KeyUp, 39, 0);
        settle(w);
        EXPECT_EQ(seenSince(from), (Lines{"keyPressed -4", "keyReleased -4", "keyPressed -5", "keyReleased -5",
                                           "keyPressed 53", "keyReleased 53", "keyPressed -4", "keyReleased -4"}));
    });
}

// The game holds one key at a time (a press releases the key it had): an
// arrow still held when a later key comes up is pressed again, the latest
// arrow first; an arrow let go before the later key, or a key that is not
// an arrow, is not; and after a focus loss nothing counts as held.
TEST_F(ShellRun, AnArrowHeldThroughAnotherKeyIsPressedAgain) {
    run([&](platform::Window& w) {
        size_t from = calls().size();
        // Right held, '3' (top row) tapped: right again after it.
        w.postMessage(msg::KeyDown, 39, 0);
        w.postMessage(msg::KeyDown, '3', 0);
        w.postMessage(msg::KeyUp, '3', 0);
        w.postMessage(msg::KeyUp, 39, 0);
        // Left then right held, up tapped: right (the latest) again; right
        // let go: left again.
        w.postMessage(msg::KeyDown, 37, 0);
        w.postMessage(msg::KeyDown, 39, 0);
        w.postMessage(msg::KeyDown, 38, 0);
        w.postMessage(msg::KeyUp, 38, 0);
        w.postMessage(msg::KeyUp, 39, 0);
        w.postMessage(msg::KeyUp, 37, 0);
        // Right let go before '3': nothing again. Return held, '5' tapped:
        // not an arrow, nothing again.
        w.postMessage(msg::KeyDown, 39, 0);
        w.postMessage(msg::KeyDown, '3', 0);
        w.postMessage(msg::KeyUp, 39, 0);
        w.postMessage(msg::KeyUp, '3', 0);
        w.postMessage(msg::KeyDown, 13, 0);
        w.postMessage(msg::KeyDown, '5', 0);
        w.postMessage(msg::KeyUp, '5', 0);
        w.postMessage(msg::KeyUp, 13, 0);
        settle(w);
        EXPECT_EQ(seenSince(from),
                  (Lines{"keyPressed -4", "keyPressed 51", "keyReleased 51", "keyPressed -4", "keyReleased -4",
                         "keyPressed -3", "keyPressed -4", "keyPressed -1", "keyReleased -1", "keyPressed -4",
                         "keyReleased -4", "keyPressed -3", "keyReleased -3",
                         "keyPressed -4", "keyPressed 51", "keyReleased -4", "keyReleased 51",
                         "keyPressed -5", "keyPressed 53", "keyReleased 53", "keyReleased -5"}));

        // Right held when the window loses the focus: after it comes back,
        // a key tapped brings no right press with it.
        w.postMessage(msg::KeyDown, 39, 0);
        w.postMessage(msg::Activate, 0, 0);
        w.postMessage(msg::KillFocus, 0, 0);
        w.postMessage(msg::Activate, 1, 0);
        w.postMessage(msg::SetFocus, 0, 0);
        settle(w);
        from = calls().size();
        w.postMessage(msg::KeyDown, '3', 0);
        w.postMessage(msg::KeyUp, '3', 0);
        settle(w);
        EXPECT_EQ(seenSince(from), (Lines{"keyPressed 51", "keyReleased 51"}));
    });
}

// The main loop tells the game thread's rest of every message it hands
// the application: a key ends a rest at once, after the canvas has it.
TEST_F(ShellRun, AKeyEndsTheGameThreadsRest) {
    bool endedByEvent = false, keySeenFirst = false;
    run([&](platform::Window& w) {
        settle(w);
        rest::restFor(1);  // notices of the start-up's messages are used up
        const size_t from = calls().size();
        std::thread game([&] {
            // A notice of some other late message may end a rest before the
            // key is posted (a slow start-up, a collector-stress build): the
            // thread rests again. The rest the key's notice ends must find
            // the key already in the canvas.
            for (int i = 0; i < 100 && !keySeenFirst; ++i) {
                endedByEvent = rest::restFor(60000);  // a minute: the hang guard
                if (!endedByEvent) break;
                const Lines seen = seenSince(from);
                keySeenFirst = std::find(seen.begin(), seen.end(), "keyPressed -5") != seen.end();
            }
        });
        w.postMessage(msg::KeyDown, 13, 0);
        game.join();
    });
    EXPECT_TRUE(endedByEvent);
    EXPECT_TRUE(keySeenFirst);
}

// The game thread a MIDlet starts may begin its rest on the pause its
// canvas starts in before the start's show ends that pause. With no
// message after the start (nobody touches a key, the focus came before
// the main loop), the start itself must end that rest: the thread
// otherwise sleeps on, and the window stays black.
TEST_F(ShellRun, TheStartEndsARestTheGameThreadBeganDuringIt) {
    std::atomic<bool> resting{false}, ended{false};
    std::thread game;
    fakeSettings().onStartApp = [&] {
        rest::restFor(1);  // no notice left over from an earlier run
        game = std::thread([&] {
            resting = true;
            ended = rest::restFor(60000);  // a minute: the hang guard
        });
        while (!resting) std::this_thread::yield();
    };
    run([&](platform::Window&) { game.join(); });
    if (game.joinable()) game.join();
    EXPECT_TRUE(ended) << "the game thread rested on after the start";
}

// A key held down repeats (the desktop's auto-repeat): the window procedure
// drops the repeats, so they leave the game thread's rest alone; the next
// key pressed ends it, and the canvas has that key by then.
TEST_F(ShellRun, AKeysAutoRepeatLeavesTheGameThreadsRest) {
    bool pressSeenFirst = false;
    run([&](platform::Window& w) {
        settle(w);
        // The marker's notice follows its handling: given by the time the
        // window thread takes work handed to it after that. Used up here.
        w.invoke([] {}, 30000);
        rest::restFor(1);
        const size_t from = calls().size();
        std::atomic<bool> ended{false};
        std::thread game([&] {
            rest::restFor(60000);  // a minute: the hang guard
            const auto seen = calls().since(from);
            pressSeenFirst = std::find(seen.begin(), seen.end(), kMarkerLine) != seen.end();
            ended = true;
        });
        const intptr_t repeat = platform::keyParameter(0x1C, true, false);
        for (int i = 0; i < 5; ++i) w.postMessage(msg::KeyDown, 13, repeat);
        // A rest the repeats ended would have ended well within this.
        for (int i = 0; i < 300 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        w.postMessage(msg::KeyDown, kMarkerKey, 0);
        game.join();
    });
    EXPECT_TRUE(pressSeenFirst) << "an auto-repeat ended the game thread's rest";
}

// The sound server's start is off the main window's path: with a server
// that is started but never shows its window (held back, standing for a
// slow media framework), the window is made and the first frame presented
// at once, not after the first sound's wait for the server (a minute here).
TEST_F(ShellRun, TheFirstFrameIsShownWhileTheSoundServerIsStillStarting) {
    const std::string folder = ::testing::TempDir() + "held-server-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(folder);
    {
        std::ofstream script(folder + kSoundServerProgram);
        script << "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/held.pid\"\nexec sleep 120\n";
    }
    std::filesystem::permissions(folder + kSoundServerProgram, std::filesystem::perms::owner_all);
    ShellOptions options;
    options.programFolder = folder;
    options.soundServerWaitMs = 60000;
    fakeSettings().gameThread = true;
    fakeSettings().paintColour = 0x3366CC;
    bool shown = false, serverAbsent = false;
    int held = 0;
    const auto start = std::chrono::steady_clock::now();
    run([&](platform::Window& w) {
        shown = w.waitUntilShown(1, 30000);  // hang guard
        serverAbsent = !platform::ipc::findWindow(kSoundServerWindow, kSoundServerWindow);
        // The server is started after the first frame, while the game runs.
        for (int i = 0; i < 3000 && held <= 0; ++i) {  // the script starts on its own time; a hang guard
            std::ifstream pidFile(folder + "held.pid");
            pidFile >> held;
            if (held <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (FakeCanvas* canvas = FakeMidlet::canvas()) canvas->stop = 1;
    }, options);
    const auto took = std::chrono::steady_clock::now() - start;
    if (held > 0) ::kill(held, SIGKILL);
    std::filesystem::remove_all(folder);
    EXPECT_GT(held, 0) << "the server was not started";
    EXPECT_TRUE(shown);
    EXPECT_TRUE(serverAbsent);
    EXPECT_LT(took, std::chrono::seconds(60)) << "the start waited for the server";
}

// The sound server's start shares the machine with the game's, so it is
// spawned once the game's first frame has been shown (the canvas here
// paints only when the test asks for a repaint).
std::atomic<long> g_shownAtSpawn{-2};  // -2: not spawned; -1: no window yet

TEST_F(ShellRun, TheSoundServerIsSpawnedOnceTheFirstFrameIsShown) {
    const std::string folder = ::testing::TempDir() + "late-server-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + kSoundServerProgram) << "#!/bin/sh\n";
    std::filesystem::permissions(folder + kSoundServerProgram, std::filesystem::perms::owner_all);
    ShellOptions options;
    options.programFolder = folder;
    options.soundServerFirstFrameWaitMs = 60000;  // a hang guard: only the frame lets it go
    g_shownAtSpawn = -2;
    options.soundServerSpawner = [] {
        const std::shared_ptr<platform::Window> window = shellState().mainWindow;
        g_shownAtSpawn = window ? long(window->shownFrame()) : -1;
        return true;
    };
    fakeSettings().paintColour = 0x3366CC;
    bool shown = false;
    long beforeFrame = 0;
    run([&](platform::Window& w) {
        beforeFrame = g_shownAtSpawn;
        ApplicationImpl::instance().repaint();  // the first frame
        shown = w.waitUntilShown(1, 30000);     // hang guard
        for (int i = 0; i < 3000 && g_shownAtSpawn == -2; ++i)  // a hang guard
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }, options);
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(shown);
    EXPECT_EQ(beforeFrame, -2) << "spawned before any frame was shown";
    EXPECT_GE(g_shownAtSpawn.load(), 1) << "the sound server was not spawned after the first frame";
}

// The main loop has no timer: with nothing coming it makes no pass at all;
// a message, a power notice and the running flag cleared from another
// thread each wake it at once.
TEST_F(ShellRun, TheMainLoopSleepsUntilSomethingComes) {
    bool stoppedByFlag = false;
    run([&](platform::Window& w) {
        settle(w);
        // No sound played yet: none of SDL's audio threads runs.
        EXPECT_FALSE(platform::audio::deviceRunning());
        ApplicationImpl& impl = ApplicationImpl::instance();
        const uint64_t idle = impl.loopPasses;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(impl.loopPasses.load(), idle) << "the main loop woke with nothing to do";
        settle(w);  // a key: a pass
        EXPECT_GT(impl.loopPasses.load(), idle);
        const size_t from = calls().size();
        platform::injectPowerNotice(platform::PowerState::Suspend);
        ASSERT_GE(calls().waitFor("pauseApp", from), 0);
        platform::injectPowerNotice(platform::PowerState::On);
        ASSERT_GE(calls().waitFor("startApp", from), 0);
        const uint64_t before = impl.loopPasses;
        const size_t beforeEnd = calls().size();
        impl.running = false;  // the loop leaves its wait and ends: the tear-down follows
        stoppedByFlag = calls().waitFor("destroyApp true", beforeEnd) >= 0 && impl.loopPasses == before;
    });
    EXPECT_TRUE(stoppedByFlag);
}

TEST_F(ShellRun, PointerStrokesAreScaledToTheCanvas) {
    ShellOptions small;
    small.screenWidth = 240;
    small.screenHeight = 400;
    run([&](platform::Window& w) {
        const size_t from = calls().size();
        w.postMessage(msg::PointerDown, 1, platform::packPointer(120, 200));
        w.postMessage(msg::PointerMove, 1, platform::packPointer(-3, 401));
        w.postMessage(msg::PointerUp, 0, platform::packPointer(239, 399));
        settle(w);
        EXPECT_EQ(seenSince(from), (Lines{"pointerPressed 240,400", "pointerDragged -6,802", "pointerReleased 478,798"}));
    }, small);

    run([&](platform::Window& w) {
        const size_t from = calls().size();
        w.postMessage(msg::PointerDown, 1, platform::packPointer(120, 200));
        w.postMessage(msg::PointerUp, 0, platform::packPointer(479, 799));
        settle(w);
        EXPECT_EQ(seenSince(from), (Lines{"pointerPressed 120,200", "pointerReleased 479,799"}));
    });
}

TEST_F(ShellRun, FocusLossPausesTheMidletAndFocusGainStartsItAgain) {
    run([&](platform::Window& w) {
        size_t from = calls().size();
        w.postMessage(msg::Activate, 0, 0);
        w.postMessage(msg::KillFocus, 0, 0);
        settle(w);
        EXPECT_EQ(seenSince(from), (Lines{"pauseApp", "hideNotify"}));
        EXPECT_FALSE(ApplicationImpl::instance().windowActive);
        EXPECT_TRUE(w.isMinimized());
        EXPECT_FALSE(ApplicationImpl::instance().isPaused());  // the window's pause is not the application's

        from = calls().size();
        w.postMessage(msg::Activate, 1, 0);
        w.postMessage(msg::SetFocus, 0, 0);
        settle(w);
        EXPECT_EQ(seenSince(from), (Lines{"startApp", "showNotify"}));
        EXPECT_TRUE(ApplicationImpl::instance().windowActive);
        EXPECT_FALSE(w.isMinimized());

        // WA_INACTIVE with the minimised flag above it still counts as active.
        w.postMessage(msg::Activate, 0x00010000, 0);
        settle(w);
        EXPECT_TRUE(ApplicationImpl::instance().windowActive);
    });
}

TEST_F(ShellRun, StrokeAfterFocusReturnIsDroppedWhole) {
    run([&](platform::Window& w) {
        auto loseAndRegainFocus = [&] {
            w.postMessage(msg::Activate, 0, 0);
            w.postMessage(msg::KillFocus, 0, 0);
            w.postMessage(msg::Activate, 1, 0);
            w.postMessage(msg::SetFocus, 0, 0);
        };
        // The first stroke after the focus returns: press, moves and release
        // are all dropped; the next one arrives whole.
        loseAndRegainFocus();
        settle(w);
        size_t from = calls().size();
        w.postMessage(msg::PointerDown, 1, platform::packPointer(10, 10));
        w.postMessage(msg::PointerMove, 1, platform::packPointer(11, 11));
        w.postMessage(msg::PointerUp, 0, platform::packPointer(12, 12));
        w.postMessage(msg::PointerDown, 1, platform::packPointer(20, 20));
        w.postMessage(msg::PointerMove, 1, platform::packPointer(21, 21));
        w.postMessage(msg::PointerUp, 0, platform::packPointer(22, 22));
        settle(w);
        EXPECT_EQ(seenSince(from), (Lines{"pointerPressed 20,20", "pointerDragged 21,21", "pointerReleased 22,22"}));

        // A release without a press (the press went elsewhere), moves before
        // it: dropped once.
        loseAndRegainFocus();
        settle(w);
        from = calls().size();
        w.postMessage(msg::PointerMove, 1, platform::packPointer(30, 30));
        w.postMessage(msg::PointerUp, 0, platform::packPointer(31, 31));
        w.postMessage(msg::PointerDown, 1, platform::packPointer(40, 40));
        w.postMessage(msg::PointerUp, 0, platform::packPointer(41, 41));
        settle(w);
        EXPECT_EQ(seenSince(from), (Lines{"pointerPressed 40,40", "pointerReleased 41,41"}));

        // A press that reached the canvas before the focus went always gets
        // its release; the stroke after it is the one dropped.
        from = calls().size();
        w.postMessage(msg::PointerDown, 1, platform::packPointer(50, 50));
        loseAndRegainFocus();
        w.postMessage(msg::PointerMove, 1, platform::packPointer(51, 51));
        w.postMessage(msg::PointerUp, 0, platform::packPointer(52, 52));
        w.postMessage(msg::PointerDown, 1, platform::packPointer(60, 60));
        w.postMessage(msg::PointerUp, 0, platform::packPointer(61, 61));
        w.postMessage(msg::PointerDown, 1, platform::packPointer(70, 70));
        w.postMessage(msg::PointerUp, 0, platform::packPointer(71, 71));
        settle(w);
        EXPECT_EQ(seenSince(from), (Lines{"pointerPressed 50,50", "pauseApp", "hideNotify", "startApp", "showNotify",
                                          "pointerReleased 52,52", "pointerPressed 70,70", "pointerReleased 71,71"}));
    });
}

TEST_F(ShellRun, PowerNoticesPauseAndResumeTheMidlet) {
    run([&](platform::Window& w) {
        const size_t from = calls().size();
        platform::injectPowerNotice(platform::PowerState::On);  // not paused: nothing
        settle(w);
        platform::injectPowerNotice(platform::PowerState::Idle);
        const long paused = calls().waitFor("hideNotify", from);
        ASSERT_GE(paused, 0);
        settle(w);
        EXPECT_TRUE(ApplicationImpl::instance().isPaused());
        platform::injectPowerNotice(platform::PowerState::Suspend);  // already paused: nothing
        platform::injectPowerNotice(platform::PowerState::On);
        const long resumed = calls().waitFor("showNotify", size_t(paused + 1));
        ASSERT_GE(resumed, 0);
        settle(w);
        EXPECT_FALSE(ApplicationImpl::instance().isPaused());
        platform::injectPowerNotice(platform::PowerState::Unattended);
        ASSERT_GE(calls().waitFor("hideNotify", size_t(resumed + 1)), 0);
        settle(w);
        EXPECT_EQ(seenSince(from), (Lines{"pauseApp", "hideNotify", "startApp", "showNotify", "pauseApp", "hideNotify"}));
    });
    const Lines log = logLines().lines();
    const long pause = indexOf(log, "POWER STATE - PAUSE MIDLET\n");
    const long resume = indexOf(log, "POWER STATE - RESUME MIDLET\n");
    ASSERT_GE(pause, 0);
    EXPECT_GT(resume, pause);
    EXPECT_GT(indexOf(log, "POWER STATE - PAUSE MIDLET\n", size_t(resume)), resume);
}

TEST_F(ShellRun, PauseWithoutADisplayableChangesNothing) {
    run([&](platform::Window& w) {
        Application* app = ApplicationImpl::currentContext();
        ASSERT_NE(app, nullptr);
        // From the window thread, as the main loop would.
        Object* canvas = nullptr;
        w.invoke([&] {
            JavaCallScope java;
            canvas = app->root(Application::kCurrentDisplayable);
            app->setRoot(Application::kCurrentDisplayable, nullptr);
            ApplicationImpl::instance().pause();
        }, 5000);
        EXPECT_FALSE(ApplicationImpl::instance().isPaused());
        w.invoke([&] {
            JavaCallScope java;
            app->setRoot(Application::kCurrentDisplayable, canvas);
            ApplicationImpl::instance().resume();  // not paused: nothing
        }, 5000);
        settle(w);
    });
    EXPECT_EQ(indexOf(calls().lines(), "pauseApp"), -1);
}

TEST_F(ShellRun, WrongOrientationPausesShowsTheWaitScreenAndResumesAfterPowerOn) {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    run([&](platform::Window& w) {
        // Before any power notice the orientation check does not resume.
        size_t from = calls().size();
        platform::setDisplayOrientation(1);
        ASSERT_GE(calls().waitFor("hideNotify", from), 0);
        settle(w);
        EXPECT_EQ(platform::displayOrientation(), 0u);  // set back to portrait
        EXPECT_TRUE(ApplicationImpl::instance().isPaused());
        w.invoke([&] { w.readBackPixels(pixels, width, height); }, 5000);
        for (int i = 0; i < 3; ++i) settle(w);  // a few passes: still paused
        EXPECT_TRUE(ApplicationImpl::instance().isPaused());
        EXPECT_EQ(seenSince(from), (Lines{"pauseApp", "hideNotify"}));

        // Power on resumes; a second turn now resumes by itself.
        platform::injectPowerNotice(platform::PowerState::On);
        ASSERT_GE(calls().waitFor("showNotify", from), 0);
        from = calls().size();
        platform::setDisplayOrientation(2);
        ASSERT_GE(calls().waitFor("showNotify", from), 0);
        settle(w);
        EXPECT_EQ(seenSince(from), (Lines{"pauseApp", "hideNotify", "startApp", "showNotify"}));
        EXPECT_FALSE(ApplicationImpl::instance().isPaused());
    });
    EXPECT_GE(indexOf(logLines().lines(), "RESUME MIDLET ORIENTATION CHANGE\n"), 0);
    // The wait screen (as the desktop shows it, perhaps scaled down): black,
    // "Please wait" in red, centred, just below the middle of the portrait
    // screen; the window shows that screen turned back, as the phone held on
    // its side would, so the line runs up the window just right of its middle.
    ASSERT_GT(width, height);
    ASSERT_EQ(pixels.size(), size_t(width) * size_t(height));
    EXPECT_EQ(pixels[0], 0u);
    int red = 0, other = 0;
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
            if (p == 0) continue;
            const bool placed = x >= width / 2 && x < width * 6 / 10 && y > height * 3 / 10 && y < height * 7 / 10;
            if (p == 0xFF0000 && placed) {
                ++red;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            } else {
                ++other;
            }
        }
    EXPECT_GT(red, 50);
    EXPECT_EQ(other, 0);
    EXPECT_GT(bottom - top, 2 * (right - left)) << "the line is not turned with the screen";
}

TEST_F(ShellRun, CloseEndsThroughQuitAndTheExitRoad) {
    const int rc = run([&](platform::Window& w) {
        w.postMessage(msg::Close, 0, 0);
        // The close road tears the application down from inside the loop.
        const auto deadline = std::chrono::steady_clock::now() + 60s;  // hang guard
        while (exitCalls() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
    });
    EXPECT_EQ(exitCalls(), 1);
    EXPECT_EQ(lastExitCode(), 0);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(calls().lines().back(), "destroyApp true");
    EXPECT_GE(indexOf(logLines().lines(), "Application::destoryMIDlet"), 0);
    EXPECT_EQ(ApplicationImpl::currentContext(), nullptr);
}

TEST_F(ShellRun, ShutdownPlatformTwiceSendsOneClose) {
    std::atomic<int> closes{0};
    auto server = platform::ipc::RegisteredWindow::create(kSoundServerWindow, kSoundServerWindow,
                                                         [&](const platform::ipc::Message& m) -> std::int64_t {
                                                             if (m.kind == platform::ipc::MessageKind::Close) ++closes;
                                                             return 0;
                                                         });
    ASSERT_TRUE(server);
    EXPECT_EQ(run(nullptr), 0);  // WinMain ends with the clean-up
    EXPECT_EQ(closes.load(), 1);
    shutdownPlatform();
    EXPECT_EQ(closes.load(), 1);
}

TEST_F(ShellRun, RepaintOnlyWhileActiveInFrontAndNotSuspended) {
    fakeSettings().gameThread = true;
    run([&](platform::Window& w) {
        FakeCanvas* canvas = FakeMidlet::canvas();
        ASSERT_NE(canvas, nullptr);
        // Counted in game steps, not in time: the game thread repaints on
        // every step, so a few steps with no paint show that frames are
        // dropped; a paint within a hang guard shows that they come back.
        auto waitSteps = [&](int n) {
            const int target = canvas->steps + n;
            const auto deadline = std::chrono::steady_clock::now() + 30s;
            while (canvas->steps < target && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(1ms);
            return canvas->steps >= target;
        };
        auto paintsOverSteps = [&](int n) {
            const int before = canvas->paints;
            EXPECT_TRUE(waitSteps(n));
            return canvas->paints - before;
        };
        auto paintComes = [&] {
            const int before = canvas->paints;
            const auto deadline = std::chrono::steady_clock::now() + 30s;
            while (canvas->paints == before && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(1ms);
            return canvas->paints > before;
        };
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (canvas->paints < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
        EXPECT_GE(canvas->paints, 3);

        w.postMessage(msg::Activate, 0, 0);  // inactive: frames are dropped
        settle(w);
        paintsOverSteps(2);  // a frame that was under way ends
        EXPECT_EQ(paintsOverSteps(5), 0);  // the game thread still runs, unseen

        w.postMessage(msg::Activate, 1, 0);
        settle(w);
        EXPECT_TRUE(paintComes());

        w.minimize();  // not in front: dropped
        paintsOverSteps(2);
        EXPECT_EQ(paintsOverSteps(5), 0);
        w.show();
        EXPECT_TRUE(paintComes());
        canvas->stop = 1;
    });
}

// The window thread's stack is scanned up to its real base: an object held
// only by a frame above the application's own frames survives collections.
TEST_F(ShellRun, CollectorScansTheWholeWindowThreadStack) {
    Object* volatile heldHere = nullptr;  // this test's frame lies above WinMain's
    static Object* volatile* s_slot;
    s_slot = &heldHere;
    static void* s_stackBase;
    fakeSettings().onStartApp = [] {
        *s_slot = newObject<FakeCanvas>();
        s_stackBase = platform::currentStackBase();  // of the window thread
    };
    fakeSettings().onKeyPressed = [](jint key) {
        if (key == 'G') Application::instance()->objects().gc(ObjectManager::kForced);
    };
    bool alive = false;
    fakeSettings().onDestroyApp = [&] {
        Application::instance()->objects().gc(ObjectManager::kForced);
        alive = Application::instance()->objects().isRegistered(const_cast<Object*>(*s_slot));
    };
    run([&](platform::Window& w) {
        EXPECT_EQ(ApplicationImpl::instance().mainStackTop, s_stackBase);
        EXPECT_GT(ApplicationImpl::instance().mainStackTop, static_cast<void*>(const_cast<Object**>(&heldHere)));
        for (int i = 0; i < 3; ++i) w.postMessage(msg::KeyDown, 'G', 0);
        settle(w);
    });
    EXPECT_TRUE(alive);
    heldHere = nullptr;
}

// The MIDlet's destroyApp and the final collection still find the monitor
// table: an object whose monitor was used in destroyApp is swept at close.
TEST_F(ShellRun, DestroyAppAndTheFinalCollectionUseMonitors) {
    fakeSettings().onDestroyApp = [] {
        Object* lock = newObject<FakeCanvas>();
        Object::monitorEnter(lock);
        Object::notifyAll(lock);
        Object::monitorExit(lock);
        EXPECT_TRUE(lock->hasMonitor());
    };
    EXPECT_EQ(run(nullptr), 0);
    EXPECT_EQ(calls().lines().back(), "destroyApp true");
}

// The string pool comes from the archive "data.bar" before the MIDlet is made.
TEST_F(ShellRun, LoadsTheStringPoolFromTheArchive) {
    const std::filesystem::path root = std::getenv("BRAMBLE_DEVICE_ROOT");
    const std::string archive = kit::buildDemoRoot(root.parent_path().string());
    ASSERT_TRUE(std::filesystem::exists(archive));
    static jint poolSize;
    poolSize = -1;
    fakeSettings().onStartApp = [] {
        ObjectArray* pool = StaticClass::instance()->m_stringPool;
        poolSize = pool ? pool->length() : 0;
    };
    EXPECT_EQ(run(nullptr), 0);
    std::filesystem::remove(archive);
    EXPECT_EQ(poolSize, jint(kit::demoStringPool().size()));
    EXPECT_GT(poolSize, 0);
}

// Start-up names the device root, the window folder and the language.
TEST_F(ShellRun, StartUpLogsWhereItKeepsItsFilesAndItsLanguage) {
    const char* before = std::getenv("LC_ALL");
    const std::string saved = before ? before : "";
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(run(nullptr), 0);
    if (before) setenv("LC_ALL", saved.c_str(), 1); else unsetenv("LC_ALL");
    const std::string expected = "BrambleGame: device root " +
                                 std::filesystem::absolute(std::getenv("BRAMBLE_DEVICE_ROOT")).string() +
                                 ", window folder " + std::getenv("BRAMBLE_WINDOW_DIR") + ", language de (0x7)";
    const Lines log = logLines().lines();
    EXPECT_EQ(std::count(log.begin(), log.end(), expected), 1) << expected;
    EXPECT_LT(indexOf(log, expected), indexOf(log, "Application::init"));
}

// A run whose required file is missing stops before the sound server, the
// window and the application: two lines say where it looked and how to make
// the data.
TEST_F(ShellRun, MissingRequiredFileEndsBeforeAnyWindow) {
    const std::string device = "\\Program Files\\Tindrell\\Bramble Hollow Saga\\data.bar";
    std::filesystem::remove(*platform::fs::hostPath(device));
    ShellOptions options;
    options.requiredFile = device;
    options.exitProcess = &recordExit;
    EXPECT_EQ(WinMain(options), kExitNoData);
    EXPECT_TRUE(calls().lines().empty()) << "no MIDlet was made";
    EXPECT_EQ(shellState().mainWindow, nullptr);
    const Lines log = logLines().lines();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "BrambleGame: no game data: " + *platform::fs::hostPath(device) + " is missing (device root " +
                          platform::fs::deviceRoot() + ", from BRAMBLE_DEVICE_ROOT)");
    EXPECT_NE(log[1].find("`make run`"), std::string::npos);
    EXPECT_NE(log[1].find("`build/tools/make-demo-data DIR`"), std::string::npos);
    EXPECT_EQ(exitCalls(), 0);
}

// platformRequest asks first; "no" brings the game back, "yes" starts the browser.
TEST_F(ShellRun, PlatformRequestAsksThenStartsTheBrowser) {
    const std::string record = (std::filesystem::current_path() / "browser-url.txt").string();
    std::filesystem::remove(record);
    setenv("BRAMBLE_BROWSER", ("/bin/sh -c 'echo \"$0\" > " + record + "'").c_str(), 1);
    fakeSettings().onKeyPressed = [](jint key) {
        if (key != 'U') return;
        ApplicationImpl::instance().midlet()->platformRequest(String::fromLatin1("http://example.com/more"));
    };
    bool minimizedAfterNo = true;
    run([&](platform::Window& w) {
        setenv("BRAMBLE_MSGBOX_ANSWER", "7", 1);  // No
        w.postMessage(msg::KeyDown, 'U', 0);
        settle(w);
        minimizedAfterNo = w.isMinimized();
        EXPECT_FALSE(std::filesystem::exists(record));
        setenv("BRAMBLE_MSGBOX_ANSWER", "6", 1);  // Yes
        w.postMessage(msg::KeyDown, 'U', 0);
        settle(w);
        EXPECT_TRUE(w.isMinimized());  // behind the browser
        w.show();
    });
    setenv("BRAMBLE_MSGBOX_ANSWER", "1", 1);
    unsetenv("BRAMBLE_BROWSER");
    EXPECT_FALSE(minimizedAfterNo);
    // The browser is a process of its own: the file exists as soon as its
    // shell opens it, and its line is there once it ends with its newline.
    const auto browserDeadline = std::chrono::steady_clock::now() + 30s;  // hang guard
    std::string text;
    while (std::chrono::steady_clock::now() < browserDeadline) {
        std::ifstream in(record);
        std::stringstream read;
        read << in.rdbuf();
        text = read.str();
        if (!text.empty() && text.back() == '\n') break;
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(text, "http://example.com/more\n");
    int asked = 0;
    for (const std::string& line : logLines().lines())
        if (line.find("\"Bramble Hollow Saga\": Do you want to connect to the Internet?") != std::string::npos) ++asked;
    EXPECT_EQ(asked, 2);
}

}  // namespace
