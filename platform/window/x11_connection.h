// The X connection behind an SDL window, for the window layer alone: the
// descriptor its wait watches, the events already read from it, and the end
// of the connection (the X server gone), which Xlib would otherwise answer
// with exit() on whatever thread met it; and the end of connections the
// window layer opened for itself.
#pragma once

#include <atomic>

struct SDL_Window;
struct SDL_SysWMmsg;

namespace platform::x11 {

struct Connection {
  void* display = nullptr;  // the Display, when the window is an X window
  int descriptor = -1;      // its socket
  unsigned long window = 0;  // the X window
  explicit operator bool() const { return display != nullptr; }
};

// The connection of an SDL window; empty when its video driver is not X11.
Connection connectionOf(SDL_Window* window);

// Sends what waits to be sent and reads what has arrived, without blocking:
// the number of events in the connection's queue. An event read here (or by
// any earlier call) no longer makes the descriptor readable, so a wait on
// the descriptor is only right after this answered 0.
int eventsWaiting(void* display);

// Has SDL hand on every X event it reads as a window-system message as
// well (SDL_SYSWMEVENT), for isFocusChange.
void reportEvents();

// Whether such a message tells of the input focus coming or going, which
// SDL passes on as a window event only a while after it came.
bool isFocusChange(const SDL_SysWMmsg* message);

// Installs, once for the process, the handler of a lost connection. `lost`
// runs on the thread whose X call met the loss, with the display's name; it
// must not return into Xlib (when it does, the process ends at once with
// status 1). Only the process that installed it acts on a loss: in a fork
// of it (the copy SDL shows a desktop message box in) a lost connection
// ends the copy at once with _exit(1), touching nothing of the program's.
void watchConnectionLoss(void (*lost)(const char* displayName));

// A connection the process opened for itself beside SDL's (frames go
// through one, from whichever thread shows them): its loss is not handed
// to the handler above on the thread that met it. The call that met it
// returns, having set *lost, for the connection's owner to tell the window
// thread, which ends the program as for any other loss. Until forgotten,
// which is done before the connection closes.
void keepLossQuiet(void* display, std::atomic<bool>* lost);
void forgetQuietLoss(void* display);

}  // namespace platform::x11
