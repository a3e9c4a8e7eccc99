// The X connection behind an SDL window (x11_connection.h). Kept apart from
// the window code: Xlib's macros (None, Bool, Status) would clash there.
#include "platform/window/x11_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <mutex>

#include <unistd.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace platform::x11 {

namespace {
void (*g_lost)(const char*) = nullptr;

#if defined(SDL_VIDEO_DRIVER_X11)
int onIoError(Display* display) {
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

void watchConnectionLoss(void (*lost)(const char* displayName)) {
  static std::once_flag once;
  g_lost = lost;
#if defined(SDL_VIDEO_DRIVER_X11)
  std::call_once(once, [] { XSetIOErrorHandler(&onIoError); });
#endif
}

}  // namespace platform::x11
