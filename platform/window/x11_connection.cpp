// The X connection behind an SDL window (x11_connection.h). Kept apart from
// the window code: Xlib's macros (None, Bool, Status) would clash there.
#include "platform/window/x11_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include <unistd.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace platform::x11 {

namespace {
void (*g_lost)(const char*) = nullptr;

// The connections whose loss is kept quiet, each with its flag.
std::mutex g_quietMutex;
std::vector<std::pair<void*, std::atomic<bool>*>>& quietConnections() {
  static auto* list = new std::vector<std::pair<void*, std::atomic<bool>*>>;
  return *list;
}

bool noteQuietLoss(void* display) {
  std::lock_guard<std::mutex> lock(g_quietMutex);
  for (const auto& [quiet, lost] : quietConnections())
    if (quiet == display) {
      lost->store(true);
      return true;
    }
  return false;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// After the handler of a lost connection returns, Xlib calls the
// connection's exit handler, which by default ends the process.
void keepGoing(Display*, void*) {}

// The process that installed the handler. A fork of it (SDL shows a
// desktop message box in a forked copy of the program) inherits the
// handler but none of the program's threads: there the handler touches
// nothing (no lock, no log, no tear-down of a game that is not its own)
// and ends the copy at once.
std::atomic<pid_t> g_installer{0};

int onIoError(Display* display) {
  if (::getpid() != g_installer.load(std::memory_order_relaxed)) ::_exit(1);
  if (noteQuietLoss(display)) return 0;  // the call that met it returns
  const char* name = display ? DisplayString(display) : nullptr;
  if (g_lost) g_lost(name ? name : "");
  std::fflush(stdout);
  ::_exit(1);
}
#endif
}  // namespace

Connection connectionOf(SDL_Window* window) {
  Connection c;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!window) return c;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
    return c;
  c.display = info.info.x11.display;
  c.descriptor = ConnectionNumber(info.info.x11.display);
  c.window = info.info.x11.window;
#else
  (void)window;
#endif
  return c;
}

int eventsWaiting(void* display) {
#if defined(SDL_VIDEO_DRIVER_X11)
  return display ? XEventsQueued(static_cast<Display*>(display), QueuedAfterFlush) : 0;
#else
  (void)display;
  return 0;
#endif
}

void reportEvents() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

bool isFocusChange(const SDL_SysWMmsg* message) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!message || message->subsystem != SDL_SYSWM_X11) return false;
  const int type = message->msg.x11.event.type;
  return type == FocusIn || type == FocusOut;
#else
  (void)message;
  return false;
#endif
}

namespace {
void installIoErrorHandler() {
#if defined(SDL_VIDEO_DRIVER_X11)
  static std::once_flag once;
  std::call_once(once, [] {
    g_installer = ::getpid();
    XSetIOErrorHandler(&onIoError);
  });
#endif
}
}  // namespace

void watchConnectionLoss(void (*lost)(const char* displayName)) {
  g_lost = lost;
  installIoErrorHandler();
}

void keepLossQuiet(void* display, std::atomic<bool>* lost) {
  if (!display || !lost) return;
  {
    std::lock_guard<std::mutex> lock(g_quietMutex);
    quietConnections().emplace_back(display, lost);
  }
#if defined(SDL_VIDEO_DRIVER_X11)
  XSetIOErrorExitHandler(static_cast<Display*>(display), &keepGoing, nullptr);
#endif
  installIoErrorHandler();  // the handler that tells a quiet loss apart
}

void forgetQuietLoss(void* display) {
  std::lock_guard<std::mutex> lock(g_quietMutex);
  auto& list = quietConnections();
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->first == display) {
      list.erase(it);
      return;
    }
}

}  // namespace platform::x11
