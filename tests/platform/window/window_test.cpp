// The window layer under SDL's offscreen driver: messages made from synthetic
// SDL events, cross-thread delivery, presenting and reading pixels back,
// headless message boxes, orientation.
#include "platform/window/window.h"

#include "platform/log/log.h"
#include "platform/window/keymap.h"
#include "platform/window/x11_shared_images.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

// Xlib last: its macros (None, Bool, Status) would break the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef Status

extern char** environ;

namespace {

using platform::Message;
using platform::Window;
namespace msg = platform::msg;
namespace vk = platform::vk;

class WindowTest : public ::testing::Test {
 protected:
  std::shared_ptr<Window> make(int hostWidth = 480, int hostHeight = 800, bool visible = true, bool turned = false) {
    platform::WindowSettings settings;
    settings.className = "TindrellClass";
    settings.title = "Tindrell - Bramble Hollow Saga";
    settings.hostWidth = hostWidth;
    settings.hostHeight = hostHeight;
    settings.visible = visible;
    settings.turned = turned;
    auto window = Window::create(settings, [this](Window& w, uint32_t id, uintptr_t wParam, intptr_t lParam) {
      std::lock_guard<std::mutex> lock(mutex_);
      seen_.push_back(Message{id, wParam, lParam});
      if (id == msg::Close) w.postQuitMessage(3);
      if (id >= msg::User) {
        onWindowThread_ = w.isWindowThread();
        duringSleep_ = sleeping_.load();
        return intptr_t(wParam) + lParam;
      }
      return intptr_t(0);
    });
    return window;
  }

  // A window (turned, or upright) whose frames go through memory shared
  // with the X server, `frame` shown as its first; left null, the test
  // skipped, without the x11 video driver or where the server `outside`
  // reaches shares no memory.
  void openSharedMemoryWindow(bool turned, struct Outside& outside, const std::vector<uint16_t>& frame,
                              std::shared_ptr<Window>& out);

  // Pumps like the main loop and answers the messages handed out.
  std::vector<Message> pump(Window& window) {
    std::vector<Message> out;
    Message m;
    while (window.peekMessage(m)) {
      out.push_back(m);
      window.translateMessage(m);
      window.dispatchMessage(m);
    }
    return out;
  }

  static void push(const SDL_Event& event) {
    SDL_Event copy = event;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
  }
  static void pushKey(uint32_t type, SDL_Keycode key, uint8_t repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    push(e);
  }
  static void pushButton(uint32_t type, int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
  static void pushMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
  }
  static void pushWindowEvent(Window& window, uint8_t event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window.hostWindowId();
    e.window.event = event;
    push(e);
  }

  static std::vector<uint32_t> ids(const std::vector<Message>& messages) {
    std::vector<uint32_t> out;
    for (const Message& m : messages) out.push_back(m.id);
    return out;
  }

  std::mutex mutex_;
  std::vector<Message> seen_;
  std::atomic<bool> sleeping_{false};
  bool onWindowThread_ = false;
  bool duringSleep_ = false;
};

TEST_F(WindowTest, CreationDeliversCreateAndHeadlessFocus) {
  auto window = make();
  ASSERT_TRUE(window);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].id, msg::Create);  // before create() returned
  EXPECT_EQ(ids(pump(*window)), (std::vector<uint32_t>{msg::Activate, msg::SetFocus}));
  EXPECT_TRUE(window->isActive());
  EXPECT_EQ(window->hostTitle(), "Tindrell - Bramble Hollow Saga");
  EXPECT_EQ(window->className(), "TindrellClass");
  EXPECT_EQ(platform::screenSize().width, 480);
  EXPECT_EQ(platform::screenSize().height, 800);
  window->destroy();
  EXPECT_EQ(seen_.back().id, msg::Destroy);
  EXPECT_TRUE(window->isDestroyed());
}

TEST_F(WindowTest, ScaledWindowStillReportsTheDeviceScreen) {
  auto window = make(240, 400);
  ASSERT_TRUE(window);
  int w = 0, h = 0;
  window->hostSize(w, h);
  EXPECT_EQ(w, 240);
  EXPECT_EQ(h, 400);
  EXPECT_EQ(window->width(), 480);
  EXPECT_EQ(platform::screenSize().width, 480);
  EXPECT_EQ(platform::screenSize().height, 800);
  window->destroy();
}

TEST_F(WindowTest, DefaultSizeFitsTheDesktop) {
  auto window = make(0, 0);
  ASSERT_TRUE(window);
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  int w = 0, h = 0;
  window->hostSize(w, h);
  EXPECT_LE(h, std::max(usable.h, 800));
  EXPECT_LE(w, 480);
  if (usable.h >= 800 + 64) {
    EXPECT_EQ(h, 800);
  }
  EXPECT_NEAR(double(w) / h, 480.0 / 800.0, 0.01);
  window->destroy();
}

TEST_F(WindowTest, KeysBecomeVirtualKeysWithRepeat) {
  auto window = make();
  ASSERT_TRUE(window);
  pump(*window);
  pushKey(SDL_KEYDOWN, SDLK_RETURN);
  pushKey(SDL_KEYDOWN, SDLK_RETURN, 1);  // auto-repeat
  pushKey(SDL_KEYDOWN, SDLK_RETURN, 1);
  pushKey(SDL_KEYUP, SDLK_RETURN);
  pushKey(SDL_KEYDOWN, SDLK_KP_5);
  pushKey(SDL_KEYDOWN, SDLK_F1);
  pushKey(SDL_KEYDOWN, SDLK_VOLUMEUP);
  pushKey(SDL_KEYDOWN, SDLK_CAPSLOCK);  // no virtual key: not delivered
  pushKey(SDL_KEYDOWN, SDLK_q);
  const auto got = pump(*window);
  ASSERT_EQ(got.size(), 8u);
  const uint32_t keys[] = {vk::Return, vk::Return, vk::Return, vk::Return, vk::Numpad0 + 5, vk::F1, vk::F6, 'Q'};
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].wParam, keys[i]) << i;
  EXPECT_EQ(got[0].id, msg::KeyDown);
  EXPECT_EQ(got[0].lParam & platform::kKeyWasDown, 0);
  EXPECT_EQ(got[0].lParam & 0xFFFF, 1);
  EXPECT_NE(got[1].lParam & platform::kKeyWasDown, 0);
  EXPECT_EQ(got[1].lParam & platform::kKeyReleased, 0);
  EXPECT_EQ(got[3].id, msg::KeyUp);
  EXPECT_NE(got[3].lParam & platform::kKeyReleased, 0);
  EXPECT_EQ((got[3].lParam >> 16) & 0xFF, SDL_SCANCODE_RETURN);
  window->destroy();
}

TEST(KeyMapTest, TableOfKeys) {
  struct Case {
    SDL_Keycode key;
    uint32_t virtualKey;
  } cases[] = {
      {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_UP, 38},    {SDLK_DOWN, 40},  {SDLK_LEFT, 37},
      {SDLK_RIGHT, 39},  {SDLK_F1, 112},      {SDLK_F2, 113},   {SDLK_F3, 114},   {SDLK_F4, 115},
      {SDLK_F6, 117},    {SDLK_F7, 118},      {SDLK_F8, 119},   {SDLK_F9, 120},   {SDLK_F12, 123},
      {SDLK_KP_0, 96},   {SDLK_KP_9, 105},    {SDLK_0, 48},     {SDLK_9, 57},     {SDLK_a, 65},
      {SDLK_z, 90},      {SDLK_ESCAPE, 27},   {SDLK_HOME, 36},  {SDLK_LGUI, 91},  {SDLK_RGUI, 92},
      {SDLK_VOLUMEUP, 117}, {SDLK_VOLUMEDOWN, 118}, {SDLK_AC_BACK, 27}, {SDLK_KP_MULTIPLY, 106},
      {SDLK_CAPSLOCK, 0}, {SDLK_PRINTSCREEN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::virtualKeyForKeycode(c.key), c.virtualKey) << SDL_GetKeyName(c.key);
}

TEST_F(WindowTest, PointerStrokesAreScaledToTheCanvas) {
  auto window = make(240, 400);
  ASSERT_TRUE(window);
  pump(*window);
  pushMotion(10, 10);                           // not held: dropped
  pushButton(SDL_MOUSEBUTTONDOWN, 120, 200);    // the centre
  pushMotion(121, 201);
  pushMotion(-5, 450);                          // dragged beyond the edge (mouse captured)
  pushButton(SDL_MOUSEBUTTONUP, 239, 399);
  pushMotion(50, 50);                           // released: dropped
  pushButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);  // other buttons: dropped
  const auto got = pump(*window);
  ASSERT_EQ(ids(got), (std::vector<uint32_t>{msg::PointerDown, msg::PointerMove, msg::PointerMove, msg::PointerUp}));
  EXPECT_EQ(got[0].lParam, platform::packPointer(240, 400));
  EXPECT_EQ(got[0].lParam, intptr_t((400 << 16) | 240));  // x low, y high
  EXPECT_EQ(got[0].wParam, 1u);
  EXPECT_EQ(got[1].lParam, platform::packPointer(242, 402));
  EXPECT_EQ(platform::pointerX(got[2].lParam), -10);
  EXPECT_EQ(platform::pointerY(got[2].lParam), 900);
  EXPECT_EQ(platform::pointerX(got[3].lParam), 478);
  EXPECT_EQ(platform::pointerY(got[3].lParam), 798);
  EXPECT_EQ(got[3].wParam, 0u);
  window->destroy();
}

TEST_F(WindowTest, PointerPassesUnchangedAtFullSize) {
  auto window = make(480, 800);
  ASSERT_TRUE(window);
  pump(*window);
  pushButton(SDL_MOUSEBUTTONDOWN, 0, 799);
  pushButton(SDL_MOUSEBUTTONUP, 479, 0);
  const auto got = pump(*window);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].lParam, platform::packPointer(0, 799));
  EXPECT_EQ(got[1].lParam, platform::packPointer(479, 0));
  window->destroy();
}

// The turned window: the screen's corners on the window's, at full size and
// scaled to half; then the same points through real pointer events.
TEST(TurnedPointTest, WindowCornersLandOnTheScreenCornersTheTurnSays) {
  struct Case {
    int hostWidth, hostHeight, x, y;
    bool turned;
    int screenX, screenY;
  };
  const Case cases[] = {
      // 800x480 on the desktop: its top edge is the screen's right edge.
      {800, 480, 0, 0, true, 479, 0},        // top left: the screen's top right
      {800, 480, 799, 0, true, 479, 799},    // top right: bottom right
      {800, 480, 0, 479, true, 0, 0},        // bottom left: top left
      {800, 480, 799, 479, true, 0, 799},    // bottom right: bottom left
      {800, 480, 400, 240, true, 239, 400},  // the centre
      {800, 480, 760, 450, true, 29, 760},   // the back / skip corner button (0, 660, 90, 140)
      // Scaled to 400x240: each window pixel covers two screen pixels.
      {400, 240, 0, 0, true, 479, 0},
      {400, 240, 399, 239, true, 1, 798},
      {400, 240, 200, 120, true, 239, 400},
      // Beyond the edges (a drag with the button held).
      {800, 480, -5, 490, true, -11, -5},
      // Not turned: only scaled.
      {240, 400, 239, 399, false, 478, 798},
      {480, 800, 0, 799, false, 0, 799},
  };
  for (const Case& c : cases) {
    const platform::ScreenPoint p =
        platform::screenPointFromHost(c.x, c.y, c.hostWidth, c.hostHeight, 480, 800, c.turned);
    EXPECT_EQ(p.x, c.screenX) << c.hostWidth << "x" << c.hostHeight << " (" << c.x << ", " << c.y << ")";
    EXPECT_EQ(p.y, c.screenY) << c.hostWidth << "x" << c.hostHeight << " (" << c.x << ", " << c.y << ")";
  }
}

TEST_F(WindowTest, TurnedWindowIsLandscapeAndGivesScreenPoints) {
  auto window = make(0, 0, true, true);
  ASSERT_TRUE(window);
  int w = 0, h = 0;
  window->hostSize(w, h);
  EXPECT_GT(w, h);
  EXPECT_NEAR(double(w) / h, 800.0 / 480.0, 0.01);
  EXPECT_EQ(window->width(), 480);  // the screen it stands for is still portrait
  EXPECT_EQ(window->height(), 800);
  EXPECT_TRUE(window->isTurned());
  window->destroy();

  window = make(800, 480, true, true);
  ASSERT_TRUE(window);
  pump(*window);
  pushButton(SDL_MOUSEBUTTONDOWN, 0, 0);
  pushMotion(799, 479);
  pushButton(SDL_MOUSEBUTTONUP, 760, 450);
  const auto got = pump(*window);
  ASSERT_EQ(ids(got), (std::vector<uint32_t>{msg::PointerDown, msg::PointerMove, msg::PointerUp}));
  EXPECT_EQ(got[0].lParam, platform::packPointer(479, 0));
  EXPECT_EQ(got[1].lParam, platform::packPointer(0, 799));
  EXPECT_EQ(got[2].lParam, platform::packPointer(29, 760));
  window->destroy();
}

TEST_F(WindowTest, FocusLossAndGain) {
  auto window = make();
  ASSERT_TRUE(window);
  pump(*window);
  pushWindowEvent(*window, SDL_WINDOWEVENT_FOCUS_LOST);
  pushWindowEvent(*window, SDL_WINDOWEVENT_FOCUS_LOST);  // no change: nothing
  auto got = pump(*window);
  EXPECT_EQ(ids(got), (std::vector<uint32_t>{msg::Activate, msg::KillFocus}));
  EXPECT_EQ(got[0].wParam, 0u);
  EXPECT_FALSE(window->isActive());
  pushWindowEvent(*window, SDL_WINDOWEVENT_FOCUS_GAINED);
  got = pump(*window);
  EXPECT_EQ(ids(got), (std::vector<uint32_t>{msg::Activate, msg::SetFocus}));
  EXPECT_EQ(got[0].wParam, 1u);
  EXPECT_TRUE(window->isActive());
  window->destroy();
}

TEST_F(WindowTest, CloseLeadsToQuitAfterQueuedMessages) {
  auto window = make();
  ASSERT_TRUE(window);
  pump(*window);
  pushWindowEvent(*window, SDL_WINDOWEVENT_CLOSE);  // the procedure posts quit (exit code 3)
  pushKey(SDL_KEYDOWN, SDLK_UP);
  auto got = pump(*window);
  ASSERT_EQ(ids(got), (std::vector<uint32_t>{msg::Close, msg::KeyDown, msg::Quit}));
  EXPECT_EQ(got[2].wParam, 3u);
  SDL_Event quit{};
  quit.type = SDL_QUIT;  // what SDL makes of SIGINT and SIGTERM
  push(quit);
  got = pump(*window);
  EXPECT_EQ(ids(got), (std::vector<uint32_t>{msg::Close, msg::Quit}));
  window->destroy();
}

TEST_F(WindowTest, SendFromAnotherThreadRunsOnTheWindowThread) {
  auto window = make();
  ASSERT_TRUE(window);
  pump(*window);
  intptr_t result = 0;
  bool answered = false;
  std::thread sender([&] { answered = window->sendMessage(msg::User + 1, 30, 12, &result, 10000); });
  Message m;
  // The window thread waits for messages; the sent one is delivered inside.
  while (!window->waitMessage(m, 50) && seen_.size() < 4) {
  }
  sender.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(onWindowThread_);
  // On the window thread itself the procedure is called directly.
  EXPECT_TRUE(window->sendMessage(msg::User, 1, 2, &result, 0));
  EXPECT_EQ(result, 3);
  window->destroy();
}

TEST_F(WindowTest, SentMessagesAndFramesAreServedDuringSleep) {
  auto window = make();
  ASSERT_TRUE(window);
  pump(*window);
  ASSERT_TRUE(window->openPresenter(platform::PresentPath::Software, 480, 800));
  std::vector<uint16_t> frame(480 * 800, 0x07E0);
  std::atomic<bool> shownInSleep{false};
  intptr_t result = 0;
  sleeping_ = true;
  std::thread other([&] {
    EXPECT_TRUE(window->sendMessage(msg::User + 2, 1, 1, &result, 10000));
    const uint64_t n = window->presentFrame(frame.data(), 480 * 2);
    EXPECT_EQ(n, 1u);
    shownInSleep = window->waitUntilShown(n, 10000) && sleeping_.load();
  });
  // Long enough that the other thread finishes well inside it; sleep returns
  // at its deadline only.
  window->sleep(3000);
  sleeping_ = false;
  other.join();
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(duringSleep_);
  EXPECT_TRUE(shownInSleep);
  window->destroy();
}

// A game thread presenting without pause never holds the window thread in
// sleep beyond its time: every sleep returns and frames are shown meanwhile.
// A starved sleep never returns; the time bound is only a hang guard.
TEST_F(WindowTest, SleepEndsUnderAFloodOfFrames) {
  auto window = make();
  ASSERT_TRUE(window);
  pump(*window);
  ASSERT_TRUE(window->openPresenter(platform::PresentPath::Software, 480, 800));
  std::vector<uint16_t> frame(480 * 800, 0x07E0);
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> presented{0};
  std::thread game([&] {
    // Each frame differs from the one before (an unchanged one is not shown).
    for (uint16_t n = 0; !stop; ++n) {
      frame[0] = n;
      presented = window->presentFrame(frame.data(), 480 * 2);
    }
  });
  const auto start = std::chrono::steady_clock::now();
  int sleeps = 0;
  uint64_t shownBefore = 0;
  for (; sleeps < 5; ++sleeps) {
    window->sleep(20);
    if (sleeps == 0) shownBefore = window->shownFrame();
  }
  const auto took = std::chrono::steady_clock::now() - start;
  stop = true;
  game.join();
  EXPECT_EQ(sleeps, 5);
  EXPECT_GT(window->shownFrame(), shownBefore);  // the later sleeps showed frames too
  EXPECT_LE(window->shownFrame(), presented.load());
  EXPECT_LT(took, std::chrono::seconds(20));  // hang guard
  window->destroy();
}

TEST_F(WindowTest, TimedOutSendIsNeverDelivered) {
  auto window = make();
  ASSERT_TRUE(window);
  pump(*window);
  intptr_t result = 0;
  std::thread sender([&] { EXPECT_FALSE(window->sendMessage(msg::User + 9, 0, 0, &result, 20)); });
  sender.join();  // the window thread did not pump meanwhile
  pump(*window);
  for (const Message& m : seen_) EXPECT_NE(m.id, msg::User + 9);
  window->destroy();
}

TEST_F(WindowTest, PostFromAnotherThreadWakesTheWaitingThread) {
  auto window = make();
  ASSERT_TRUE(window);
  pump(*window);
  std::thread poster([&] { EXPECT_TRUE(window->postMessage(msg::User + 5, 7, 8)); });
  Message m;
  ASSERT_TRUE(window->waitMessage(m, 10000));
  poster.join();
  EXPECT_EQ(m.id, msg::User + 5);
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_EQ(m.lParam, 8);
  EXPECT_FALSE(window->waitMessage(m, 0));
  window->destroy();
}

TEST_F(WindowTest, DestroyAnswersWaitingSendersAndRefusesMore) {
  auto window = make();
  ASSERT_TRUE(window);
  pump(*window);
  std::atomic<bool> started{false};
  bool answered = true;
  std::thread sender([&] {
    started = true;
    answered = window->sendMessage(msg::User + 3, 0, 0, nullptr, -1);
  });
  while (!started) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  window->destroy();
  sender.join();
  EXPECT_FALSE(answered);
  EXPECT_FALSE(window->postMessage(msg::User, 0, 0));
  std::thread late([&] { EXPECT_FALSE(window->sendMessage(msg::User, 0, 0, nullptr, 1000)); });
  late.join();
}

TEST_F(WindowTest, InvokeRunsWorkOnTheWindowThread) {
  auto window = make();
  ASSERT_TRUE(window);
  pump(*window);
  std::thread::id ranOn;
  std::thread caller([&] { EXPECT_TRUE(window->invoke([&] { ranOn = std::this_thread::get_id(); }, 10000)); });
  Message m;
  while (ranOn == std::thread::id()) window->waitMessage(m, 10);
  caller.join();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  window->destroy();
}

// Each time the calling thread blocked (and was woken again). Preemptions
// are left out: on busy cores a running thread is switched out at any
// moment, and that is no wake-up.
long threadSwitches() {
  std::ifstream status("/proc/thread-self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  return 0;
}

// The main loop's wait blocks with no timer: what another thread hands in
// ends it (a posted message, wake(), a watched descriptor, an SDL event
// pushed from elsewhere); a frame presented meanwhile is shown without
// ending it; and with nothing coming the waiting thread is not woken at all.
// The run of each case is bounded by a hang guard only.
TEST_F(WindowTest, WaitForMessagesBlocksUntilSomethingComesForTheLoop) {
  auto window = make();
  ASSERT_TRUE(window);
  pump(*window);
  ASSERT_TRUE(window->openPresenter(platform::PresentPath::Software, 480, 800));
  const int watched = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  ASSERT_GE(watched, 0);
  std::vector<uint16_t> frame(480 * 800, 0x07E0);
  struct Case {
    const char* name;
    std::function<void()> fromAnotherThread;
    uint32_t message;  // the message then waiting, 0 for none
  };
  const Case cases[] = {
      {"a posted message", [&] { window->postMessage(msg::User + 7, 0, 0); }, msg::User + 7},
      {"wake()", [&] { window->wake(); }, 0},
      {"a watched descriptor",
       [&] {
         const uint64_t one = 1;
         ASSERT_EQ(::write(watched, &one, sizeof one), ssize_t(sizeof one));
       },
       0},
      {"an SDL event pushed elsewhere", [&] { pushKey(SDL_KEYDOWN, SDLK_LEFT); }, msg::KeyDown},
      {"a frame, then a posted message",
       [&] {
         frame[0] ^= 0xFFFF;
         const uint64_t n = window->presentFrame(frame.data(), 480 * 2);
         EXPECT_TRUE(window->waitUntilShown(n, 10000));  // shown while the wait goes on
         window->postMessage(msg::User + 8, 0, 0);
       },
       msg::User + 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> waiting{false};
    std::thread other([&] {
      while (!waiting) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // well inside the wait
      c.fromAnotherThread();
    });
    waiting = true;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(window->waitForMessages(60000, {watched}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));  // hang guard
    other.join();
    const std::vector<Message> got = pump(*window);
    if (c.message) {
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(got.front().id, c.message);
    }
    uint64_t count;
    while (::read(watched, &count, sizeof count) > 0) {
    }
  }
  // Nothing comes: the wait runs out without the thread being woken
  // (a timed poll would wake it every few milliseconds).
  const long before = threadSwitches();
  EXPECT_FALSE(window->waitForMessages(300, {watched}));
  EXPECT_LE(threadSwitches() - before, 3);
  ::close(watched);
  window->destroy();
}

// SDL tells its event watchers of a pushed event before the event is in its
// queue, so a wait woken then may pump too early and sleep on with the event
// queued: a key pushed at any moment around the wait's start still ends it
// (rounds of pushes at once and after a few yields). A wait that runs to its
// minute fails the test; the 5 s bound is its hang guard.
TEST_F(WindowTest, AnSdlEventPushedAtAnyMomentEndsTheWait) {
  auto window = make();
  ASSERT_TRUE(window);
  pump(*window);
  for (int round = 0; round < 300; ++round) {
    std::thread other([round] {
      for (int i = 0; i < round % 7 * 20; ++i) std::this_thread::yield();
      pushKey(SDL_KEYDOWN, SDLK_LEFT);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(window->waitForMessages(60000, {}));
    other.join();
    pump(*window);
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) {
      ADD_FAILURE() << "round " << round << ": the pushed key did not end the wait";
      break;
    }
  }
  window->destroy();
}

TEST_F(WindowTest, MessageOnlyWindowQueuesWithoutSdl) {
  auto window = make(0, 0, false);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->hostWindowId(), 0u);
  EXPECT_FALSE(window->openPresenter(platform::PresentPath::Software, 480, 800));
  intptr_t result = 0;
  std::thread sender([&] { EXPECT_TRUE(window->sendMessage(msg::User + 4, 4, 4, &result, 10000)); });
  Message m;
  while (result == 0) window->waitMessage(m, 10);
  sender.join();
  EXPECT_EQ(result, 8);
  window->destroy();
}

// Four quadrants: red, green, blue, white; a grey dot at (100, 100).
std::vector<uint16_t> testFrame() {
  std::vector<uint16_t> frame(480 * 800);
  for (int y = 0; y < 800; ++y) {
    for (int x = 0; x < 480; ++x) {
      frame[size_t(y * 480 + x)] = y < 400 ? (x < 240 ? 0xF800 : 0x07E0) : (x < 240 ? 0x001F : 0xFFFF);
    }
  }
  frame[100 * 480 + 100] = 0x8410;  // r 16/31, g 32/63, b 16/31
  return frame;
}

class PresentTest : public WindowTest, public ::testing::WithParamInterface<platform::PresentPath> {
 protected:
  // The software path converts exactly; a GPU may round a channel by a step.
  bool same(uint32_t got, uint32_t want) const {
    const int tolerance = GetParam() == platform::PresentPath::Software ? 0 : 2;
    for (int shift = 0; shift < 24; shift += 8) {
      if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tolerance) return false;
    }
    return true;
  }
};

TEST_P(PresentTest, FramesReachTheWindowPixelForPixel) {
  auto window = make(480, 800);
  ASSERT_TRUE(window);
  pump(*window);
  ASSERT_TRUE(window->openPresenter(GetParam(), 480, 800));
  const auto frame = testFrame();
  // Presented from another thread: the copy is taken at once, the window
  // thread shows it.
  uint64_t number = 0;
  std::thread game([&] { number = window->presentFrame(frame.data(), 480 * 2); });
  game.join();
  ASSERT_EQ(number, 1u);
  Message m;
  window->peekMessage(m);
  EXPECT_EQ(window->shownFrame(), 1u);

  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(window->readBackPixels(pixels, w, h));
  ASSERT_EQ(w, 480);
  ASSERT_EQ(h, 800);
  EXPECT_PRED2([&](uint32_t a, uint32_t b) { return same(a, b); }, pixels[0], 0xFF0000u);
  EXPECT_PRED2([&](uint32_t a, uint32_t b) { return same(a, b); }, pixels[479], 0x00FF00u);
  EXPECT_PRED2([&](uint32_t a, uint32_t b) { return same(a, b); }, pixels[size_t(799 * 480)], 0x0000FFu);
  EXPECT_PRED2([&](uint32_t a, uint32_t b) { return same(a, b); }, pixels[size_t(799 * 480 + 479)], 0xFFFFFFu);
  // 5- and 6-bit values widened by bit replication.
  EXPECT_PRED2([&](uint32_t a, uint32_t b) { return same(a, b); }, pixels[size_t(100 * 480 + 100)], 0x848284u);
  int wrong = 0;
  for (int y = 0; y < 800; ++y) {
    for (int x = 0; x < 480; ++x) {
      if (x == 100 && y == 100) continue;
      const uint32_t want = y < 400 ? (x < 240 ? 0xFF0000u : 0x00FF00u) : (x < 240 ? 0x0000FFu : 0xFFFFFFu);
      wrong += !same(pixels[size_t(y * 480 + x)], want);
    }
  }
  EXPECT_EQ(wrong, 0);
  window->destroy();
}

TEST_P(PresentTest, ScaledWindowShowsTheWholeFrame) {
  auto window = make(240, 400);
  ASSERT_TRUE(window);
  pump(*window);
  ASSERT_TRUE(window->openPresenter(GetParam(), 480, 800));
  const auto frame = testFrame();
  ASSERT_EQ(window->presentFrame(frame.data(), 480 * 2), 1u);  // on the window thread: shown at once
  EXPECT_EQ(window->shownFrame(), 1u);
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(window->readBackPixels(pixels, w, h));
  ASSERT_EQ(w, 240);
  ASSERT_EQ(h, 400);
  auto check = [&] {
    EXPECT_PRED2([&](uint32_t a, uint32_t b) { return same(a, b); }, pixels[size_t(60 * 240 + 60)], 0xFF0000u);
    EXPECT_PRED2([&](uint32_t a, uint32_t b) { return same(a, b); }, pixels[size_t(60 * 240 + 190)], 0x00FF00u);
    EXPECT_PRED2([&](uint32_t a, uint32_t b) { return same(a, b); }, pixels[size_t(350 * 240 + 60)], 0x0000FFu);
    EXPECT_PRED2([&](uint32_t a, uint32_t b) { return same(a, b); }, pixels[size_t(350 * 240 + 190)], 0xFFFFFFu);
  };
  check();
  if (GetParam() == platform::PresentPath::Software) {  // a GPU may pick the dot's neighbour
    EXPECT_EQ(pixels[size_t(50 * 240 + 50)], 0x848284u);
  }
  window->setSmoothScaling(true);
  ASSERT_EQ(window->presentFrame(frame.data(), 480 * 2), 2u);
  ASSERT_TRUE(window->readBackPixels(pixels, w, h));
  check();
  // Smooth scaling blends the grey dot (the nearest pixel so far) with its red neighbours.
  const uint32_t blended = pixels[size_t(50 * 240 + 50)];
  EXPECT_FALSE(same(blended, 0xFF0000u));
  EXPECT_FALSE(same(blended, 0x848284u));
  window->destroy();
}

// A turned window shows the screen a quarter turn anticlockwise: the
// screen's top edge runs down the window's left side, its right edge along
// the window's top.
TEST_P(PresentTest, TurnedWindowShowsTheScreenTurnedBack) {
  for (const auto& [hostWidth, hostHeight] : {std::pair{800, 480}, std::pair{400, 240}}) {
    auto window = make(hostWidth, hostHeight, true, true);
    ASSERT_TRUE(window);
    pump(*window);
    ASSERT_TRUE(window->openPresenter(GetParam(), 480, 800));
    const auto frame = testFrame();
    ASSERT_EQ(window->presentFrame(frame.data(), 480 * 2), 1u);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(window->readBackPixels(pixels, w, h));
    ASSERT_EQ(w, hostWidth);
    ASSERT_EQ(h, hostHeight);
    auto at = [&](int x, int y) { return pixels[size_t(y * w + x)]; };
    auto same2 = [&](uint32_t a, uint32_t b) { return same(a, b); };
    // Red top left of the screen: bottom left of the window; green top right:
    // top left; blue bottom left: bottom right; white bottom right: top right.
    const int qx = w / 8, qy = h / 8;
    EXPECT_PRED2(same2, at(qx, h - 1 - qy), 0xFF0000u) << w;
    EXPECT_PRED2(same2, at(qx, qy), 0x00FF00u) << w;
    EXPECT_PRED2(same2, at(w - 1 - qx, h - 1 - qy), 0x0000FFu) << w;
    EXPECT_PRED2(same2, at(w - 1 - qx, qy), 0xFFFFFFu) << w;
    if (w == 800) {
      // Pixel for pixel: screen (x, y) at window (y, 479 - x), and the grey dot.
      EXPECT_PRED2(same2, at(100, 379), 0x848284u);
      int wrong = 0;
      for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 480; ++x) {
          if (x == 100 && y == 100) continue;
          const uint32_t want = y < 400 ? (x < 240 ? 0xFF0000u : 0x00FF00u) : (x < 240 ? 0x0000FFu : 0xFFFFFFu);
          wrong += !same(at(y, 479 - x), want);
        }
      EXPECT_EQ(wrong, 0);
    }
    window->destroy();
  }
}

TEST_P(PresentTest, RowPitchAndNewestFrameWins) {
  auto window = make(480, 800);
  ASSERT_TRUE(window);
  pump(*window);
  ASSERT_TRUE(window->openPresenter(GetParam(), 480, 800));
  // A buffer with padding at the end of each row.
  std::vector<uint16_t> padded(512 * 800, 0x001F);
  std::vector<uint16_t> red(480 * 800, 0xF800);
  std::thread game([&] {
    window->presentFrame(red.data(), 480 * 2);
    window->presentFrame(padded.data(), 512 * 2);  // replaces the first before it is shown
  });
  game.join();
  Message m;
  window->peekMessage(m);
  EXPECT_EQ(window->shownFrame(), 2u);
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(window->readBackPixels(pixels, w, h));
  EXPECT_EQ(pixels[0], 0x0000FFu);
  EXPECT_EQ(pixels[size_t(799 * 480 + 479)], 0x0000FFu);
  EXPECT_EQ(window->presentFrame(red.data(), 100), 0u);  // pitch shorter than a row
  EXPECT_EQ(window->presentFrame(nullptr, 960), 0u);
  window->closePresenter();
  EXPECT_EQ(window->presentFrame(red.data(), 960), 0u);
  window->destroy();
}

// A frame like the newest one handed in is not shown again, whether the
// window thread has taken the newest one yet or not, and with any row pitch;
// a change in the last pixel is a change; the first frame after the
// presenter opens is always shown, even when it matches the last one before.
TEST_P(PresentTest, UnchangedFrameIsNotShownAgain) {
  auto window = make(480, 800);
  ASSERT_TRUE(window);
  pump(*window);
  ASSERT_TRUE(window->openPresenter(GetParam(), 480, 800));
  std::vector<uint16_t> frame(480 * 800, 0x001F);
  std::vector<uint16_t> padded(512 * 800, 0x001F);
  uint64_t first = 0, again = 0, paddedAgain = 0, changed = 0, stillPending = 0;
  std::thread game([&] {
    first = window->presentFrame(frame.data(), 480 * 2);
    again = window->presentFrame(frame.data(), 480 * 2);  // before the window thread took the first
  });
  game.join();
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(again, 1u);
  Message m;
  window->peekMessage(m);  // the window thread shows frame 1
  EXPECT_EQ(window->shownFrame(), 1u);
  std::thread game2([&] {
    paddedAgain = window->presentFrame(padded.data(), 512 * 2);  // same pixels, after it was taken
    frame[size_t(480 * 800 - 1)] = 0xF800;
    changed = window->presentFrame(frame.data(), 480 * 2);
    stillPending = window->presentFrame(frame.data(), 480 * 2);
  });
  game2.join();
  EXPECT_EQ(paddedAgain, 1u);
  EXPECT_EQ(changed, 2u);
  EXPECT_EQ(stillPending, 2u);
  window->peekMessage(m);
  EXPECT_EQ(window->shownFrame(), 2u);
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(window->readBackPixels(pixels, w, h));
  EXPECT_EQ(pixels[0], 0x0000FFu);
  EXPECT_EQ(pixels[size_t(799 * 480 + 479)], 0xFF0000u);
  // Reopened: the same pixels are a first frame and are shown.
  ASSERT_TRUE(window->openPresenter(GetParam(), 480, 800));
  EXPECT_EQ(window->presentFrame(frame.data(), 480 * 2), 3u);
  EXPECT_EQ(window->shownFrame(), 3u);
  window->destroy();
}

// The colour a 5-6-5 pixel shows as on a 24-bit window.
uint32_t rgbOf(uint16_t v) {
  const uint32_t r5 = v >> 11, g6 = (v >> 5) & 63, b5 = v & 31;
  return (((r5 << 3) | (r5 >> 2)) << 16) | (((g6 << 2) | (g6 >> 4)) << 8) | ((b5 << 3) | (b5 >> 2));
}

// The window's pixels that differ from the frame (480x800, shown turned or
// not), counted.
size_t wrongPixels(const std::vector<uint32_t>& shown, const std::vector<uint16_t>& frame, bool turned) {
  const int w = turned ? 800 : 480, h = turned ? 480 : 800;
  if (shown.size() != size_t(w) * size_t(h)) return size_t(1) << 30;
  size_t wrong = 0;
  for (int sy = 0; sy < h; ++sy)
    for (int sx = 0; sx < w; ++sx) {
      const int x = turned ? 479 - sy : sx, y = turned ? sx : sy;
      wrong += shown[size_t(sy) * size_t(w) + size_t(sx)] != rgbOf(frame[size_t(y) * 480 + size_t(x)]);
    }
  return wrong;
}

// A frame that differs from the one shown in a band of rows: the window
// then shows the new frame whole, pixel for pixel, wherever the band lies,
// upright and turned; two changed frames handed in before the window thread
// takes either show as the second one whole.
TEST_F(WindowTest, AChangedBandLeavesTheWindowShowingTheWholeNewFrame) {
  struct Band {
    int top, bottom;
  };
  const Band bands[] = {{0, 1}, {0, 37}, {100, 101}, {333, 420}, {799, 800}, {790, 800}, {5, 795}, {0, 800}};
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned" : "upright");
    auto window = turned ? make(800, 480, true, true) : make(480, 800);
    ASSERT_TRUE(window);
    pump(*window);
    ASSERT_TRUE(window->openPresenter(platform::PresentPath::Software, 480, 800));
    std::vector<uint16_t> frame(480 * 800);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint16_t(i * 2654435761u >> 16);
    auto shows = [&](const std::vector<uint16_t>& expected) {
      std::vector<uint32_t> pixels;
      int w = 0, h = 0;
      if (!window->readBackPixels(pixels, w, h)) return size_t(1) << 30;
      return wrongPixels(pixels, expected, turned);
    };
    uint64_t number = window->presentFrame(frame.data(), 480 * 2);
    ASSERT_EQ(number, 1u);
    EXPECT_EQ(shows(frame), 0u);
    for (const Band& band : bands) {
      SCOPED_TRACE(band.top);
      for (int y = band.top; y < band.bottom; ++y)
        for (int x = 0; x < 480; ++x) frame[size_t(y) * 480 + size_t(x)] ^= uint16_t(0x0841 + band.top);
      EXPECT_EQ(window->presentFrame(frame.data(), 480 * 2), ++number);  // on the window thread: shown at once
      EXPECT_EQ(shows(frame), 0u);
    }
    // Two frames from another thread, the first changing rows 10-20, the
    // second rows 600-610 of the first: the window shows the second whole.
    std::thread game([&] {
      for (int y = 10; y < 20; ++y) frame[size_t(y) * 480 + 7] ^= 0xFFFF;
      window->presentFrame(frame.data(), 480 * 2);
      for (int y = 600; y < 610; ++y) frame[size_t(y) * 480 + 300] ^= 0xFFFF;
      window->presentFrame(frame.data(), 480 * 2);
    });
    game.join();
    Message m;
    window->peekMessage(m);
    EXPECT_EQ(window->shownFrame(), number + 2);
    EXPECT_EQ(shows(frame), 0u);
    window->destroy();
  }
}

// Frames that change different rows one after another, each shown before the
// next comes, and one that puts back rows an earlier frame changed: the
// window keeps only what changed, so each must still show whole, and a
// change in nothing but the first or the last pixel is a new frame, never
// skipped. Upright and turned, on the window thread and from another one.
TEST_F(WindowTest, FramesChangingDifferentRowsInTurnEachShowWhole) {
  struct Change {
    int top, bottom;  // rows given a new value
    bool restore;     // or put back as they were in the first frame
  };
  const Change changes[] = {{10, 20, false}, {600, 610, false}, {300, 301, false}, {10, 20, true},
                            {0, 800, false}, {5, 6, false},     {600, 610, true},  {799, 800, false},
                            {0, 800, true},  {0, 1, false}};
  for (const bool turned : {false, true}) {
    for (const bool fromGameThread : {false, true}) {
      SCOPED_TRACE(std::string(turned ? "turned" : "upright") + (fromGameThread ? ", game thread" : ""));
      auto window = turned ? make(800, 480, true, true) : make(480, 800);
      ASSERT_TRUE(window);
      pump(*window);
      ASSERT_TRUE(window->openPresenter(platform::PresentPath::Software, 480, 800));
      std::vector<uint16_t> first(480 * 800);
      for (size_t i = 0; i < first.size(); ++i) first[i] = uint16_t(i * 2654435761u >> 16);
      std::vector<uint16_t> frame = first;
      auto wrongShown = [&] {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        if (!window->readBackPixels(pixels, w, h)) return size_t(1) << 30;
        return wrongPixels(pixels, frame, turned);
      };
      auto present = [&] {
        uint64_t number = 0;
        if (fromGameThread) {
          std::thread game([&] { number = window->presentFrame(frame.data(), 480 * 2); });
          game.join();
          Message m;
          window->peekMessage(m);  // the window thread shows it
        } else {
          number = window->presentFrame(frame.data(), 480 * 2);
        }
        return number;
      };
      uint64_t number = present();
      ASSERT_EQ(number, 1u);
      int step = 0;
      for (const Change& change : changes) {
        SCOPED_TRACE(::testing::Message() << "rows " << change.top << "-" << change.bottom
                                          << (change.restore ? " put back" : ""));
        ++step;
        for (int y = change.top; y < change.bottom; ++y)
          for (int x = 0; x < 480; ++x) {
            const size_t i = size_t(y) * 480 + size_t(x);
            frame[i] = change.restore ? first[i] : uint16_t(frame[i] + 0x0841 * step);
          }
        EXPECT_EQ(present(), ++number);
        EXPECT_EQ(window->shownFrame(), number);
        EXPECT_EQ(wrongShown(), 0u);
      }
      for (const size_t pixel : {size_t(0), frame.size() - 1}) {
        frame[pixel] ^= 0x0021;
        EXPECT_EQ(present(), ++number) << "pixel " << pixel;
        EXPECT_EQ(wrongShown(), 0u) << "pixel " << pixel;
      }
      EXPECT_EQ(present(), number);  // nothing changed: not shown again
      window->destroy();
    }
  }
}

// Of a frame that changed in two rows far apart, only those rows reach the
// window: a row between them, the same in both frames, is not drawn again
// (what the window shows there is left as it was, here a mark put straight
// into SDL's window surface).
TEST_F(WindowTest, OnlyTheRowsThatChangedAreDrawnAgain) {
  auto window = make(480, 800);
  ASSERT_TRUE(window);
  pump(*window);
  ASSERT_TRUE(window->openPresenter(platform::PresentPath::Software, 480, 800));
  std::vector<uint16_t> frame(480 * 800);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint16_t(i * 2654435761u >> 16) | 0x0821;  // never black
  ASSERT_EQ(window->presentFrame(frame.data(), 480 * 2), 1u);
  if (window->presentsThroughSharedMemory()) GTEST_SKIP() << "frames go to the X server, not SDL's surface";
  SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(window->hostWindowId()));
  ASSERT_TRUE(surface);
  ASSERT_EQ(surface->format->BytesPerPixel, 4);
  auto* marked = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + 400 * surface->pitch);
  std::fill(marked, marked + 480, surface->format->Amask);  // black
  for (const int y : {100, 700})
    for (int x = 0; x < 480; ++x) frame[size_t(y) * 480 + size_t(x)] ^= 0xFFFF;
  ASSERT_EQ(window->presentFrame(frame.data(), 480 * 2), 2u);
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(window->readBackPixels(pixels, w, h));
  ASSERT_EQ(w, 480);
  for (const int y : {100, 399, 401, 700}) {
    size_t wrong = 0;
    for (int x = 0; x < 480; ++x) wrong += pixels[size_t(y) * 480 + size_t(x)] != rgbOf(frame[size_t(y) * 480 + size_t(x)]);
    EXPECT_EQ(wrong, 0u) << "row " << y;
  }
  EXPECT_EQ(std::count(pixels.begin() + 400 * 480, pixels.begin() + 401 * 480, 0u), 480) << "row 400 was drawn again";
  window->destroy();
}

// Under a real X server (the suite runs a second time under Xvfb): the title
// and the pixels as the X server holds them, not as SDL remembers them.
TEST_P(PresentTest, RealScreenShowsTitleAndFrame) {
  auto window = make(480, 800);
  ASSERT_TRUE(window);
  if (std::string(SDL_GetCurrentVideoDriver()) != "x11") {
    window->destroy();
    GTEST_SKIP() << "needs the x11 video driver";
  }
  pump(*window);
  ASSERT_TRUE(window->openPresenter(GetParam(), 480, 800));
  const auto frame = testFrame();
  std::thread game([&] { window->presentFrame(frame.data(), 480 * 2); });
  game.join();
  Message m;
  window->peekMessage(m);
  ASSERT_EQ(window->shownFrame(), 1u);

  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GetWindowFromID(window->hostWindowId()), &info));
  ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
  Display* display = info.info.x11.display;
  ::Window xwindow = info.info.x11.window;
  XSync(display, False);
  XTextProperty name;
  ASSERT_NE(XGetWMName(display, xwindow, &name), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name.value), name.nitems), "Tindrell - Bramble Hollow Saga");
  XFree(name.value);

  XImage* image = XGetImage(display, xwindow, 0, 0, 480, 800, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  auto at = [&](int x, int y) { return uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF; };
  EXPECT_PRED2([&](uint32_t a, uint32_t b) { return same(a, b); }, at(10, 10), 0xFF0000u);
  EXPECT_PRED2([&](uint32_t a, uint32_t b) { return same(a, b); }, at(470, 10), 0x00FF00u);
  EXPECT_PRED2([&](uint32_t a, uint32_t b) { return same(a, b); }, at(10, 790), 0x0000FFu);
  EXPECT_PRED2([&](uint32_t a, uint32_t b) { return same(a, b); }, at(470, 790), 0xFFFFFFu);
  EXPECT_PRED2([&](uint32_t a, uint32_t b) { return same(a, b); }, at(100, 100), 0x848284u);
  XDestroyImage(image);
  window->destroy();
}

INSTANTIATE_TEST_SUITE_P(BothPaths, PresentTest,
                         ::testing::Values(platform::PresentPath::Software, platform::PresentPath::Texture),
                         [](const auto& info) {
                           return info.param == platform::PresentPath::Software ? "Software" : "Texture";
                         });

// ---- frames on a real X server (the suite's run under Xvfb) ----

bool onX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::string(driver) == "x11";
}

::Window xWindowOf(Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(SDL_GetWindowFromID(window.hostWindowId()), &info) || info.subsystem != SDL_SYSWM_X11)
    return 0;
  return info.info.x11.window;
}

// The test's own connection to the X server: what the server holds, seen
// from outside the program.
struct Outside {
  Display* display = XOpenDisplay(nullptr);
  ~Outside() {
    if (display) XCloseDisplay(display);
  }
  bool sharesMemory() const {
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension(display, "MIT-SHM", &opcode, &event, &error);
  }
  // One pixel of the window as 0x00RRGGBB.
  uint32_t pixel(::Window window, int x, int y) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFF000000u;
    const uint32_t p = uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
  }
  // The window's pixels as 0x00RRGGBB, width x height.
  std::vector<uint32_t> pixels(::Window window, int width, int height) {
    std::vector<uint32_t> out;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return out;
    out.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) out[size_t(y) * size_t(width) + size_t(x)] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return out;
  }
};

void WindowTest::openSharedMemoryWindow(bool turned, Outside& outside, const std::vector<uint16_t>& frame,
                                        std::shared_ptr<Window>& out) {
  out.reset();
  unsetenv("BRAMBLE_X11_SHM");
  auto window = turned ? make(800, 480, true, true) : make(480, 800);
  ASSERT_TRUE(window);
  if (!onX11()) {
    window->destroy();
    GTEST_SKIP() << "needs the x11 video driver";
  }
  ASSERT_NE(outside.display, nullptr);
  if (!outside.sharesMemory()) {
    window->destroy();
    GTEST_SKIP() << "the X server shares no memory";
  }
  pump(*window);
  ASSERT_TRUE(window->openPresenter(platform::PresentPath::Software, 480, 800));
  ASSERT_TRUE(window->presentsThroughSharedMemory());
  ASSERT_EQ(window->presentFrame(frame.data(), 480 * 2), 1u);
  pump(*window);
  out = window;
}

// Frames on an X window as the server holds them, read on a connection of
// the test's own: through shared memory, and through SDL's surface when
// the program is told not to share memory (or the server has no MIT-SHM);
// upright and turned; the first frame whole, then a band of changed rows,
// then the picture after the window lost it (drawn over, then exposed).
TEST_F(WindowTest, FramesShowInTheXWindowThroughEitherRoute) {
  struct Case {
    bool turned;
    bool refused;  // BRAMBLE_X11_SHM=0
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::string(c.turned ? "turned" : "upright") + (c.refused ? ", refused" : ""));
    if (c.refused)
      setenv("BRAMBLE_X11_SHM", "0", 1);
    else
      unsetenv("BRAMBLE_X11_SHM");
    auto window = c.turned ? make(800, 480, true, true) : make(480, 800);
    ASSERT_TRUE(window);
    if (!onX11()) {
      window->destroy();
      unsetenv("BRAMBLE_X11_SHM");
      GTEST_SKIP() << "needs the x11 video driver";
    }
    Outside outside;
    ASSERT_NE(outside.display, nullptr);
    const ::Window xwindow = xWindowOf(*window);
    ASSERT_NE(xwindow, 0u);
    const int w = c.turned ? 800 : 480, h = c.turned ? 480 : 800;
    pump(*window);
    ASSERT_TRUE(window->openPresenter(platform::PresentPath::Software, 480, 800));
    EXPECT_EQ(window->presentsThroughSharedMemory(), !c.refused && outside.sharesMemory());

    std::vector<uint16_t> frame = testFrame();
    std::thread game([&] { window->presentFrame(frame.data(), 480 * 2); });
    game.join();
    Message m;
    window->peekMessage(m);
    ASSERT_EQ(window->shownFrame(), 1u);
    // Reading the window back on the window thread waits until the server
    // has taken what was sent before.
    std::vector<uint32_t> pixels;
    int rw = 0, rh = 0;
    ASSERT_TRUE(window->readBackPixels(pixels, rw, rh));
    EXPECT_EQ(wrongPixels(pixels, frame, c.turned), 0u);
    pixels = outside.pixels(xwindow, w, h);
    EXPECT_EQ(wrongPixels(pixels, frame, c.turned), 0u);
    auto screenPixel = [&](int x, int y) {
      return c.turned ? pixels[size_t(479 - x) * size_t(w) + size_t(y)] : pixels[size_t(y) * size_t(w) + size_t(x)];
    };
    ASSERT_EQ(pixels.size(), size_t(w) * size_t(h));
    EXPECT_EQ(screenPixel(10, 10), 0xFF0000u);
    EXPECT_EQ(screenPixel(470, 10), 0x00FF00u);
    EXPECT_EQ(screenPixel(10, 790), 0x0000FFu);
    EXPECT_EQ(screenPixel(470, 790), 0xFFFFFFu);
    EXPECT_EQ(screenPixel(100, 100), 0x848284u);

    // Rows 300-339 change: the window shows the new frame whole.
    for (int y = 300; y < 340; ++y)
      for (int x = 0; x < 480; ++x) frame[size_t(y) * 480 + size_t(x)] = uint16_t(0x07FF ^ (x * 37 + y));
    ASSERT_EQ(window->presentFrame(frame.data(), 480 * 2), 2u);  // on the window thread: shown at once
    ASSERT_TRUE(window->readBackPixels(pixels, rw, rh));
    pixels = outside.pixels(xwindow, w, h);
    EXPECT_EQ(wrongPixels(pixels, frame, c.turned), 0u);
    EXPECT_EQ(screenPixel(240, 320), rgbOf(frame[320 * 480 + 240]));
    EXPECT_EQ(screenPixel(240, 299), 0x00FF00u);
    EXPECT_EQ(screenPixel(239, 340), 0xFF0000u);

    // Something else draws over the window, and the server tells the
    // window it must be drawn again: the frame comes back.
    GC gc = XCreateGC(outside.display, xwindow, 0, nullptr);
    XSetForeground(outside.display, gc, 0);
    XFillRectangle(outside.display, xwindow, gc, 0, 0, unsigned(w), unsigned(h));
    XFreeGC(outside.display, gc);
    XClearArea(outside.display, xwindow, 0, 0, 0, 0, True);
    XSync(outside.display, False);
    pixels = outside.pixels(xwindow, w, h);
    ASSERT_EQ(screenPixel(10, 10), 0u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);  // hang guard
    size_t wrong = 0;
    do {
      pump(*window);
      window->readBackPixels(pixels, rw, rh);
      pixels = outside.pixels(xwindow, w, h);
      wrong = wrongPixels(pixels, frame, c.turned);
      if (wrong) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (wrong && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(wrong, 0u) << "the picture did not come back after the expose";
    window->destroy();
  }
  unsetenv("BRAMBLE_X11_SHM");
}

// The shared memory segments this process made, as the kernel lists them.
int segmentsOf(pid_t pid) {
  std::ifstream list("/proc/sysvipc/shm");
  std::string line;
  std::getline(list, line);  // the heading
  int count = 0;
  while (std::getline(list, line)) {
    std::istringstream fields(line);
    long long key, id, perms, size, creator;
    if (fields >> key >> id >> perms >> size >> creator && creator == pid) ++count;
  }
  return count;
}

// A window shown one to one, then frames faster than the server takes
// them, then scaled and back: frames keep their pixels whichever route they
// take, and the memory shared with the server is gone once the window is.
TEST_F(WindowTest, SharedMemoryFollowsTheWindowsSizeAndGoesWithIt) {
  unsetenv("BRAMBLE_X11_SHM");
  const int before = segmentsOf(::getpid());
  auto window = make(480, 800);
  ASSERT_TRUE(window);
  if (!onX11()) {
    window->destroy();
    GTEST_SKIP() << "needs the x11 video driver";
  }
  Outside outside;
  ASSERT_NE(outside.display, nullptr);
  const bool shares = outside.sharesMemory();
  const ::Window xwindow = xWindowOf(*window);
  pump(*window);
  ASSERT_TRUE(window->openPresenter(platform::PresentPath::Software, 480, 800));
  EXPECT_EQ(window->presentsThroughSharedMemory(), shares);
  std::vector<uint16_t> frame(480 * 800);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint16_t(i * 2654435761u >> 16);
  ASSERT_EQ(window->presentFrame(frame.data(), 480 * 2), 1u);
  if (shares) {
    EXPECT_GE(segmentsOf(::getpid()), before + 2);
  }
  std::vector<uint32_t> pixels;
  int rw = 0, rh = 0;
  ASSERT_TRUE(window->readBackPixels(pixels, rw, rh));
  EXPECT_EQ(wrongPixels(outside.pixels(xwindow, 480, 800), frame, false), 0u);

  // Frames faster than the server takes them (both images then wait for
  // it), each changing a band of its own: the window ends with the last.
  for (int i = 0; i < 60; ++i) {
    const int top = (i * 97) % 760, rows = 1 + (i * 13) % 40;
    for (int y = top; y < top + rows; ++y)
      for (int x = 0; x < 480; ++x) frame[size_t(y) * 480 + size_t(x)] += uint16_t(0x0821 + i);
    ASSERT_EQ(window->presentFrame(frame.data(), 480 * 2), uint64_t(2 + i));
  }
  ASSERT_TRUE(window->readBackPixels(pixels, rw, rh));
  EXPECT_EQ(wrongPixels(outside.pixels(xwindow, 480, 800), frame, false), 0u);
  EXPECT_EQ(window->presentsThroughSharedMemory(), shares);

  // Scaled: SDL's surface shows the frames meanwhile.
  SDL_SetWindowSize(SDL_GetWindowFromID(window->hostWindowId()), 240, 400);
  auto sizeIs = [&](int width, int height) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);  // hang guard
    int ww = 0, wh = 0;
    do {
      pump(*window);
      window->hostSize(ww, wh);
    } while ((ww != width || wh != height) && std::chrono::steady_clock::now() < deadline);
    return ww == width && wh == height;
  };
  ASSERT_TRUE(sizeIs(240, 400));
  for (int y = 0; y < 100; ++y) frame[size_t(y) * 480 + 5] ^= 0x1234;
  ASSERT_EQ(window->presentFrame(frame.data(), 480 * 2), 62u);
  ASSERT_TRUE(window->readBackPixels(pixels, rw, rh));
  EXPECT_EQ(rw, 240);
  XSync(outside.display, False);
  const std::vector<uint32_t> small = outside.pixels(xwindow, 240, 400);
  ASSERT_EQ(small.size(), size_t(240 * 400));
  EXPECT_EQ(small[size_t(200 * 240 + 100)], rgbOf(frame[size_t(400 * 480 + 200)]));

  // One to one again: the next frame (a band changed) shows whole, the
  // band drawn while scaled included.
  SDL_SetWindowSize(SDL_GetWindowFromID(window->hostWindowId()), 480, 800);
  ASSERT_TRUE(sizeIs(480, 800));
  for (int y = 700; y < 720; ++y) frame[size_t(y) * 480 + 400] ^= 0x4321;
  ASSERT_EQ(window->presentFrame(frame.data(), 480 * 2), 63u);
  ASSERT_TRUE(window->readBackPixels(pixels, rw, rh));
  EXPECT_EQ(wrongPixels(outside.pixels(xwindow, 480, 800), frame, false), 0u);
  EXPECT_EQ(window->presentsThroughSharedMemory(), shares);

  window->destroy();
  EXPECT_EQ(segmentsOf(::getpid()), before);
}

// Where frames go through shared memory, a frame presented on another
// thread is put to the X server by that thread: it is shown when
// presentFrame returns, and the window thread, waiting for messages
// meanwhile, is not woken for it (a frame handed to the window thread wakes
// it once each). Upright and turned, each frame changing a band of its own:
// the window ends showing the last one whole, as the server holds it.
TEST_F(WindowTest, FramesFromAnotherThreadGoToTheXServerWithoutWakingTheWindowThread) {
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned" : "upright");
    Outside outside;
    std::vector<uint16_t> frame = testFrame();
    std::shared_ptr<Window> window;
    openSharedMemoryWindow(turned, outside, frame, window);
    if (!window) return;  // skipped, or failed
    const ::Window xwindow = xWindowOf(*window);
    const int w = turned ? 800 : 480, h = turned ? 480 : 800;

    constexpr int kFrames = 40;
    int shownOnReturn = 0;
    std::thread game([&] {
      for (int i = 0; i < kFrames; ++i) {
        const int top = (i * 131) % 760;
        for (int y = top; y < top + 40; ++y)
          for (int x = 0; x < 480; ++x) frame[size_t(y) * 480 + size_t(x)] += uint16_t(0x0841 + i);
        const uint64_t n = window->presentFrame(frame.data(), 480 * 2);
        EXPECT_EQ(n, uint64_t(2 + i));
        shownOnReturn += window->shownFrame() == n;
        // Once the server shows the band, it has read the frame and told
        // the program so before it read the next: that one finds an image
        // free (a frame that found both still being read would go to the
        // window thread).
        const int x = 5, y = top + 20;
        const uint32_t want = rgbOf(frame[size_t(y) * 480 + x]);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);  // hang guard
        while (outside.pixel(xwindow, turned ? y : x, turned ? 479 - x : y) != want &&
               std::chrono::steady_clock::now() < deadline) {
        }
      }
      window->wake();
    });
    const long before = threadSwitches();
    EXPECT_TRUE(window->waitForMessages(60000));  // ended by wake(); a minute is the hang guard
    const long woken = threadSwitches() - before;
    game.join();
    EXPECT_EQ(shownOnReturn, kFrames);
    EXPECT_LE(woken, 3);
    EXPECT_EQ(window->shownFrame(), uint64_t(1 + kFrames));
    std::vector<uint32_t> pixels;
    int rw = 0, rh = 0;
    ASSERT_TRUE(window->readBackPixels(pixels, rw, rh));
    EXPECT_EQ(wrongPixels(pixels, frame, turned), 0u);
    EXPECT_EQ(wrongPixels(outside.pixels(xwindow, w, h), frame, turned), 0u);
    window->destroy();
  }
}

// SDL's pump (which reads the X connection) runs once per wake of the
// window thread rather than at every peek; a loop that only peeks, never
// waiting, must still see what the X server sends: keys typed meanwhile
// arrive, in order.
TEST_F(WindowTest, ALoopThatOnlyPeeksStillTakesKeysFromTheXServer) {
  auto window = make();
  ASSERT_TRUE(window);
  if (!onX11()) {
    window->destroy();
    GTEST_SKIP() << "needs the x11 video driver";
  }
  Outside outside;
  ASSERT_NE(outside.display, nullptr);
  const ::Window xwindow = xWindowOf(*window);
  pump(*window);
  auto send = [&](KeySym sym, bool down) {
    XKeyEvent key{};
    key.type = down ? KeyPress : KeyRelease;
    key.display = outside.display;
    key.window = xwindow;
    key.root = DefaultRootWindow(outside.display);
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(outside.display, sym);
    XSendEvent(outside.display, xwindow, True, down ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&key));
    XFlush(outside.display);
  };
  const KeySym typed[] = {XK_Return, XK_Left, XK_Right};
  std::vector<uint32_t> keys;
  for (const KeySym sym : typed) {
    send(sym, true);
    send(sym, false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);  // hang guard
    size_t ups = 0;
    while (ups == 0 && std::chrono::steady_clock::now() < deadline) {
      Message m;
      while (window->peekMessage(m)) {
        if (m.id == msg::KeyDown) keys.push_back(uint32_t(m.wParam));
        if (m.id == msg::KeyUp) ++ups;
      }
    }
    ASSERT_EQ(ups, 1u) << "key " << sym << " never came to a loop that only peeks";
  }
  EXPECT_EQ(keys, (std::vector<uint32_t>{vk::Return, vk::Left, vk::Right}));
  window->destroy();
}

constexpr const char* kHolderReady = "BRAMBLE_SHM_HOLDER_READY";

// Run by the test below in a child process of its own (skipped otherwise):
// a window showing frames through shared memory, until it is killed.
TEST_F(WindowTest, SharedMemoryHolderRuns) {
  const char* ready = std::getenv(kHolderReady);
  if (!ready) GTEST_SKIP() << "the program of SharedMemoryIsGoneWhenTheProgramIsKilled, run by it";
  auto window = make(480, 800);
  ASSERT_TRUE(window);
  pump(*window);
  ASSERT_TRUE(window->openPresenter(platform::PresentPath::Software, 480, 800));
  const auto frame = testFrame();
  window->presentFrame(frame.data(), 480 * 2);
  std::ofstream(ready) << (window->presentsThroughSharedMemory() ? "shared\n" : "surface\n");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a hang guard: killed long before
  while (std::chrono::steady_clock::now() < deadline) pump(*window), window->waitForMessages(100);
  window->destroy();
}

// A program killed while it shows frames through shared memory leaves no
// segment behind: each was marked for removal once both sides held it.
TEST_F(WindowTest, SharedMemoryIsGoneWhenTheProgramIsKilled) {
  if (std::getenv(kHolderReady)) GTEST_SKIP() << "inside the holder";
  {
    auto probe = make(480, 800);
    ASSERT_TRUE(probe);
    const bool x11 = onX11();
    probe->destroy();
    if (!x11) GTEST_SKIP() << "needs the x11 video driver";
  }
  Outside outside;
  ASSERT_NE(outside.display, nullptr);
  if (!outside.sharesMemory()) GTEST_SKIP() << "the X server shares no memory";
  char folder[] = "/tmp/bramble-shm-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string ready = std::string(folder) + "/ready";
  const std::string variable = std::string(kHolderReady) + "=" + ready;
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("BRAMBLE_X11_SHM=", 0) != 0) environment.emplace_back(*e);
  environment.push_back(variable);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe", filter = "--gtest_filter=WindowTest.SharedMemoryHolderRuns";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t child = -1;
  ASSERT_EQ(::posix_spawn(&child, argv[0], nullptr, nullptr, argv, envp.data()), 0);

  std::string said;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // hang guard
  while (said.empty() && std::chrono::steady_clock::now() < deadline) {
    std::ifstream(ready) >> said;
    if (said.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const int held = segmentsOf(child);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  std::remove(ready.c_str());
  ::rmdir(folder);
  ASSERT_EQ(said, "shared");
  EXPECT_GE(held, 2);
  // The server lets go of its side once it sees the connection gone.
  int left = segmentsOf(child);
  const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(20);  // hang guard
  while (left > 0 && std::chrono::steady_clock::now() < gone) {
    XSync(outside.display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    left = segmentsOf(child);
  }
  EXPECT_EQ(left, 0);
}

// An X error on the images' own connection (here the window they are put
// into, destroyed by another client) is not swallowed: a put or the next
// image asked for fails and tells the error, every later call fails too,
// and the process goes on.
TEST_F(WindowTest, AnXErrorFailsTheSharedImagesForGood) {
  {
    auto probe = make(480, 800);
    ASSERT_TRUE(probe);
    const bool x11 = onX11();
    probe->destroy();
    if (!x11) GTEST_SKIP() << "needs the x11 video driver";
  }
  Outside outside;
  ASSERT_NE(outside.display, nullptr);
  if (!outside.sharesMemory()) GTEST_SKIP() << "the X server shares no memory";
  Display* d = outside.display;
  const ::Window target = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 64, 48, 0, 0, 0);
  XMapWindow(d, target);
  XSync(d, False);
  std::string why;
  auto images = platform::x11::SharedImages::open(d, target, 64, 48, why);
  ASSERT_TRUE(images) << why;
  platform::x11::SharedImages::Target image;
  ASSERT_TRUE(images->acquire(image, -1));
  ASSERT_TRUE(images->put(image.index, 0, 0, 64, 48));
  EXPECT_TRUE(images->error().empty());

  XDestroyWindow(d, target);
  XSync(d, False);
  // The error comes back on its own time: the next calls find it.
  bool failed = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);  // hang guard
  while (!failed && std::chrono::steady_clock::now() < deadline) {
    failed = !images->acquire(image, -1) || !images->put(image.index, 0, 0, 64, 48);
    if (!failed) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(failed);
  EXPECT_FALSE(images->error().empty());
  EXPECT_FALSE(images->acquire(image, -1));
  EXPECT_FALSE(images->put(0, 0, 0, 64, 48));
  images.reset();  // lets go without a word from Xlib's handler of errors, which would end the process
}

// The window layer's log lines, from any thread.
std::mutex g_sharedLogMutex;
std::vector<std::string> g_sharedLog;
void captureSharedLog(platform::LogLevel, const char* message) {
  std::lock_guard<std::mutex> lock(g_sharedLogMutex);
  g_sharedLog.emplace_back(message);
}
size_t sharedLogLinesWith(const std::string& words) {
  std::lock_guard<std::mutex> lock(g_sharedLogMutex);
  return size_t(std::count_if(g_sharedLog.begin(), g_sharedLog.end(),
                              [&](const std::string& line) { return line.find(words) != std::string::npos; }));
}

// An X error on the images' own connection while another thread (the
// game's) puts its frames straight to the X server: met by that put itself
// (its answer waited for), or coming on its own time and met by a later
// put. The window goes over to SDL's surface for good, and the frame that
// met the error and every later one are shown whole, pixel for pixel, while
// the window thread waits for messages as the main loop does; so are the
// frames between a refused put and the error coming to light.
TEST_F(WindowTest, AnXErrorWhileAnotherThreadPutsAFrameLeavesSharedMemoryForGood) {
  unsetenv("BRAMBLE_X11_SHM");
  struct Case {
    bool metAtOnce;
    const char* name;
  };
  for (const Case c : {Case{true, "met by the put"}, Case{false, "met by a later put"}}) {
    SCOPED_TRACE(c.name);
    Outside outside;
    std::vector<uint16_t> frame = testFrame();
    std::shared_ptr<Window> window;
    openSharedMemoryWindow(false, outside, frame, window);
    if (!window) return;  // skipped, or failed
    const ::Window xwindow = xWindowOf(*window);
    {
      std::lock_guard<std::mutex> lock(g_sharedLogMutex);
      g_sharedLog.clear();
    }
    auto previous = platform::setLogSink(&captureSharedLog);

    // Frame 2 goes straight to the server; frame 3's put is refused; then
    // more frames, each changing a band of its own.
    constexpr int kFrames = 8;
    std::atomic<bool> done{false};
    std::vector<size_t> wrong(kFrames, 0);
    std::vector<bool> shown(kFrames, false);
    std::thread game([&] {
      for (int i = 0; i < kFrames; ++i) {
        const int top = (i * 131) % 760;
        for (int y = top; y < top + 40; ++y)
          for (int x = 0; x < 480; ++x) frame[size_t(y) * 480 + size_t(x)] += uint16_t(0x0841 + i);
        // Where the answer comes later, the test holds the server from
        // before the refused put until the next frame's put has gone off:
        // the error then comes to light only after that put, however fast
        // the server answers.
        const bool heldServer = !c.metAtOnce && (i == 1 || i == 2);
        if (heldServer && i == 1) {
          XGrabServer(outside.display);
          XSync(outside.display, False);
        }
        if (i == 1) platform::x11::SharedImages::refuseNextPut(c.metAtOnce);
        const uint64_t n = window->presentFrame(frame.data(), 480 * 2);
        EXPECT_EQ(n, uint64_t(2 + i));
        shown[size_t(i)] = window->waitUntilShown(n, 10000);  // hang guard
        // A refused put whose answer comes later seemed to go through: the
        // next frame takes its place.
        if (heldServer && i == 1) continue;
        if (heldServer) {
          XUngrabServer(outside.display);
          XSync(outside.display, False);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);  // hang guard
        do {
          wrong[size_t(i)] = wrongPixels(outside.pixels(xwindow, 480, 800), frame, false);
        } while (wrong[size_t(i)] != 0 && std::chrono::steady_clock::now() < deadline);
      }
      done = true;
      window->wake();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);  // hang guard
    while (!done && std::chrono::steady_clock::now() < deadline) {
      window->waitForMessages(1000);
      pump(*window);
    }
    game.join();
    platform::setLogSink(previous);
    for (int i = 0; i < kFrames; ++i) {
      SCOPED_TRACE("frame " + std::to_string(2 + i));
      EXPECT_TRUE(shown[size_t(i)]);
      EXPECT_EQ(wrong[size_t(i)], 0u);
    }
    EXPECT_FALSE(window->presentsThroughSharedMemory());
    EXPECT_EQ(sharedLogLinesWith("frames through shared memory failed"), 1u);
    EXPECT_EQ(sharedLogLinesWith("frames go to the X server through shared memory"), 0u);

    // For good: a redraw of the window and a frame from the window thread
    // take SDL's surface too.
    XClearArea(outside.display, xwindow, 0, 0, 0, 0, True);
    XSync(outside.display, False);
    pump(*window);
    for (int y = 500; y < 520; ++y) frame[size_t(y) * 480 + 7] ^= 0x5555;
    ASSERT_EQ(window->presentFrame(frame.data(), 480 * 2), uint64_t(2 + kFrames));
    EXPECT_FALSE(window->presentsThroughSharedMemory());
    std::vector<uint32_t> pixels;
    int rw = 0, rh = 0;
    ASSERT_TRUE(window->readBackPixels(pixels, rw, rh));
    EXPECT_EQ(wrongPixels(pixels, frame, false), 0u);
    EXPECT_EQ(wrongPixels(outside.pixels(xwindow, 480, 800), frame, false), 0u);
    window->destroy();
  }
}

std::vector<std::string> g_logs;
void captureLog(platform::LogLevel, const char* message) { g_logs.emplace_back(message); }

TEST_F(WindowTest, HeadlessMessageBoxesLogAndAnswer) {
  auto previous = platform::setLogSink(&captureLog);
  g_logs.clear();
  auto window = make();
  ASSERT_TRUE(window);
  ASSERT_TRUE(platform::isHeadless());
  unsetenv("BRAMBLE_MSGBOX_ANSWER");
  EXPECT_EQ(platform::showMessageBox(window.get(), "Bramble Hollow Saga", "Do you want to connect to the Internet?",
                                     platform::MessageBoxButtons::YesNo, platform::MessageBoxIcon::Question),
            1);
  ASSERT_EQ(g_logs.size(), 1u);
  EXPECT_NE(g_logs[0].find("Bramble Hollow Saga"), std::string::npos);
  EXPECT_NE(g_logs[0].find("Do you want to connect to the Internet?"), std::string::npos);
  setenv("BRAMBLE_MSGBOX_ANSWER", "7", 1);
  int fromOtherThread = 0;
  std::thread other([&] {
    fromOtherThread = platform::showMessageBox(window.get(), "Sending SMS...", "Error sending SMS",
                                               platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
  });
  other.join();  // answers without the window thread pumping
  EXPECT_EQ(fromOtherThread, 7);
  setenv("BRAMBLE_MSGBOX_ANSWER", "yes", 1);
  EXPECT_EQ(platform::showMessageBox(nullptr, "c", "t", platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::None),
            1);
  setenv("BRAMBLE_MSGBOX_ANSWER", "1", 1);
  platform::setLogSink(previous);
  window->destroy();
}

TEST_F(WindowTest, OrientationChangeNotifiesTheWindow) {
  auto window = make();
  ASSERT_TRUE(window);
  pump(*window);
  EXPECT_EQ(platform::displayOrientation(), 0u);
  platform::simulateOrientationChange(1);
  EXPECT_EQ(platform::displayOrientation(), 1u);
  EXPECT_EQ(ids(pump(*window)), std::vector<uint32_t>{msg::SettingChange});
  platform::setDisplayOrientation(0);  // what the shell does to force it back
  EXPECT_EQ(platform::displayOrientation(), 0u);
  SDL_Event display{};
  display.type = SDL_DISPLAYEVENT;
  display.display.event = SDL_DISPLAYEVENT_ORIENTATION;
  push(display);
  EXPECT_EQ(ids(pump(*window)), std::vector<uint32_t>{msg::SettingChange});
  window->destroy();
}

TEST_F(WindowTest, WindowStateCallsFromAnotherThread) {
  auto window = make();
  ASSERT_TRUE(window);
  pump(*window);
  std::atomic<bool> done{false};
  std::thread other([&] {
    window->minimize();
    window->raise();
    window->show();
    window->setFullScreen(true);
    done = true;
  });
  Message m;
  while (!done) window->waitMessage(m, 10);
  other.join();
  EXPECT_TRUE(window->isFullScreen());
  EXPECT_FALSE(window->isMinimized());
  window->destroy();
}

}  // namespace
