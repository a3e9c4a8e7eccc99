// The tear-down with a game thread still running: it is stopped before the
// MIDlet is destroyed and stays stopped through every later collection and
// to the end; nothing it might still touch is freed. And the wait
// animation's dots beside the game's paint into the same back buffer.
#include "shell_fixture.h"

#include <chrono>

#include "net/wait_animation.h"
#include "runtime/objectmanager.h"
#include "shell/services.h"

namespace {

using namespace shelltest;
using namespace std::chrono_literals;

TEST_F(ShellRun, GameThreadStaysStoppedFromTearDownToTheEnd) {
    fakeSettings().gameThread = true;
    FakeCanvas* canvas = nullptr;
    int stepsAtDestroy = -1;
    int stepsAfterCollections = -1;
    fakeSettings().onDestroyApp = [&] {
        canvas = FakeMidlet::canvas();
        stepsAtDestroy = canvas->steps;
        // Collections stop and restart the world; the held thread stays out of it.
        for (int i = 0; i < 3; ++i) {
            Application::instance()->objects().gc(ObjectManager::kForced);
            std::this_thread::sleep_for(10ms);
        }
        stepsAfterCollections = canvas->steps;
    };
    run([&](platform::Window&) {
        FakeCanvas* c = FakeMidlet::canvas();
        ASSERT_NE(c, nullptr);
        const auto deadline = std::chrono::steady_clock::now() + 60s;  // hang guard
        while (c->steps < 5 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
        ASSERT_GE(c->steps, 5);
    });
    ASSERT_NE(canvas, nullptr);
    EXPECT_GE(stepsAtDestroy, 5);
    EXPECT_EQ(stepsAfterCollections, stepsAtDestroy);
    // The final collection swept the canvas: its thread's steps are read
    // from the count kept outside the heap.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(newestCanvasSteps().load(), stepsAtDestroy);  // still stopped
    const auto log = logLines().lines();
    EXPECT_NE(std::find(log.begin(), log.end(), "Application::close(): 1 Java thread(s) still running; they stay stopped"),
              log.end());
    EXPECT_EQ(calls().lines().back(), "destroyApp true");
}

}  // namespace

namespace {

// Program starts and ends in a row while the game thread allocates and
// repaints and the wait animation draws onto the screen: every end holds
// the game thread (also when it is collecting or parked in an allocation),
// and nothing is drawn into a screen that is gone.
TEST_F(ShellRun, EndsWhileTheGameAllocatesAndTheWaitAnimationDraws) {
    installDeviceServices();
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        fakeSettings() = FakeSettings();
        fakeSettings().gameThread = true;
        fakeSettings().busyHeap = true;
        fakeSettings().paintColour = 0x336699;
        bramble::net::WaitAnimation animation(std::chrono::milliseconds(0));
        run([&](platform::Window&) {
            FakeCanvas* c = FakeMidlet::canvas();
            ASSERT_NE(c, nullptr);
            animation.start();
            const auto deadline = std::chrono::steady_clock::now() + 30s;  // hang guard
            while (c->steps < 3 + round % 4 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(1ms);
            ASSERT_GE(c->steps, 3);
        });
        animation.stop();
        EXPECT_EQ(Application::instance(), nullptr);
    }
    const auto log = logLines().lines();
    EXPECT_EQ(std::find_if(log.begin(), log.end(),
                           [](const std::string& l) { return l.find("without an application") != std::string::npos; }),
              log.end());
}

}  // namespace

namespace {

// Red pixels (the wait animation's dots) in the rows the dots are drawn on.
int redDotPixels() {
    const uint16_t* pixels = ApplicationImpl::instance().backBuffer();
    int red = 0;
    if (!pixels) return -1;
    for (int y = bramble::net::WaitAnimation::kY; y < bramble::net::WaitAnimation::kY + 20; ++y)
        for (int x = 0; x < kScreenWidth; ++x) red += pixels[size_t(y) * size_t(kScreenWidth) + size_t(x)] == 0xF800;
    return red;
}

void drawDots() {
    bramble::net::ScreenOverlay::Lock screen;
    bramble::net::ScreenOverlay::drawLocked(bramble::net::WaitAnimation::kX, bramble::net::WaitAnimation::kY,
                                            bramble::net::WaitAnimation::kFrames[4],
                                            bramble::net::WaitAnimation::kRed);
}

// The wait animation draws its dots into the back buffer the game paints
// into: dots that come while a paint is under way are left out (nothing is
// drawn into a frame half painted, nor shown from it), and dots drawn
// between two paints land on the game's whole frame and are shown.
TEST_F(ShellRun, WaitAnimationDotsNeverLandInAFrameBeingPainted) {
    installDeviceServices();
    fakeSettings() = FakeSettings();
    fakeSettings().paintColour = 0x336699;
    std::mutex mutex;
    std::condition_variable changed;
    bool holdPaint = false, inPaint = false, release = false;
    fakeSettings().onPaint = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!holdPaint) return;
        inPaint = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return release; });  // hang guard
    };
    int redDuringPaint = -1, redAfterPaint = -1;
    bool dotsShown = false;
    run([&](platform::Window& w) {
        ApplicationImpl::instance().repaint();
        ASSERT_TRUE(w.waitUntilShown(1, 30000));  // hang guard
        {
            std::lock_guard<std::mutex> lock(mutex);
            holdPaint = true;
        }
        std::thread painter([] { ApplicationImpl::instance().repaint(); });
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait_for(lock, std::chrono::seconds(30), [&] { return inPaint; });  // hang guard
        }
        drawDots();
        redDuringPaint = redDotPixels();
        {
            std::lock_guard<std::mutex> lock(mutex);
            holdPaint = false;
            release = true;
        }
        changed.notify_all();
        painter.join();
        // The held paint painted the first frame's picture again: the
        // frame the dots make now is the second one shown.
        drawDots();
        redAfterPaint = redDotPixels();
        dotsShown = w.waitUntilShown(2, 30000);  // hang guard
    });
    fakeSettings() = FakeSettings();
    bramble::net::ScreenOverlay::setDrawText({});
    EXPECT_EQ(redDuringPaint, 0);
    EXPECT_GT(redAfterPaint, 0);
    EXPECT_TRUE(dotsShown);
}

}  // namespace

