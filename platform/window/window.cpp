// Window, message queue, cross-thread delivery and presenting over SDL2
// (and, for software frames on X, images shared with the X server).
// Invariants: SDL is used only on the window thread; the shared images by
// whichever thread holds Impl::showMutex, which guards the presenter and
// the showing of a frame (the window thread's, or a presenting thread's
// that puts its frame straight to the X server); the queue, the sent
// requests, the pending-frame and owed-redraw flags and the wake-up state
// are guarded by Impl::mutex; the staged frame, the frame numbers and the
// swap of the shown frame by Impl::frameMutex (the shown frame's pixels are
// only read by other threads); a sent request is run at most once, and
// never after its sender gave up on it before it started. Lock order:
// showMutex, then frameMutex or mutex.
//
// Waiting: the window thread blocks in poll() on its wake-up descriptor (an
// eventfd other threads write when they hand it work while it waits), and,
// while it waits for messages, on the X connection (right after every event
// already read has been converted), the quit-signal descriptor and the
// caller's own descriptors. Nothing wakes it on a timer but the short settle
// after a change of the input focus (SDL hands it on some time after it came).
#include "platform/window/window.h"

#include "platform/log/log.h"
#include "platform/window/first_touch.h"
#include "platform/window/frame_convert.h"
#include "platform/window/frame_pixels.h"
#include "platform/window/keymap.h"
#include "platform/window/x11_connection.h"
#include "platform/window/x11_shared_images.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// After the input focus came or went the wait looks again this much later,
// once: SDL hands on a focus change only a while after it came.
constexpr auto kSettleTime = std::chrono::milliseconds(250);
// A visible window whose connection cannot be waited on looks this often.
constexpr auto kUnwatchedPoll = std::chrono::milliseconds(10);
// SDL tells its event watchers of a pushed event before the event is in its
// queue: a wait woken by the watcher may pump before it arrives. For this
// long after such a push, until a pump takes an event, the wait looks again
// every kPushLook instead of blocking.
constexpr auto kPushArrival = std::chrono::milliseconds(100);
constexpr int kPushLookMs = 1;
// SDL's pump reads the X connection, a few system calls each time. It is
// owed after a wait that something other than our own wake-up ended, and
// once this old; messages peeked in between take what it queued.
constexpr auto kPumpAge = std::chrono::milliseconds(5);

struct Request {
  enum class State { Pending, Running, Done, Dropped };
  uint32_t id = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  const std::function<void()>* work = nullptr;  // set for invoke(); lives on the waiting sender's stack
  State state = State::Pending;
  intptr_t result = 0;
};

std::atomic<uint32_t> g_orientation{0};

std::mutex& registryMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}
std::vector<std::weak_ptr<Window>>& registry() {
  static auto* windows = new std::vector<std::weak_ptr<Window>>;
  return *windows;
}

std::vector<std::shared_ptr<Window>> liveWindows() {
  std::lock_guard<std::mutex> lock(registryMutex());
  std::vector<std::shared_ptr<Window>> out;
  auto& windows = registry();
  windows.erase(std::remove_if(windows.begin(), windows.end(), [](const auto& w) { return w.expired(); }),
                windows.end());
  for (const auto& w : windows) {
    if (auto window = w.lock(); window && !window->isDestroyed()) out.push_back(std::move(window));
  }
  return out;
}

int floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return int(q);
}

// An eventfd: one read takes its whole count.
void drainDescriptor(int fd) {
  uint64_t count;
  (void)!::read(fd, &count, sizeof count);
}

void signalDescriptor(int fd) {
  const uint64_t one = 1;
  if (fd >= 0) (void)!::write(fd, &one, sizeof one);
}

// SDL turns SIGINT and SIGTERM into its quit event at the next pump, but a
// window thread blocked in poll() on a quiet connection would not pump. So
// SDL's handler is wrapped: it runs, then the quit-signal descriptor (which
// every waiting window watches) is written. SDL's handler puts itself back
// on each signal, so the wrapper puts itself back after it.
std::atomic<int> g_quitSignalFd{-1};
struct sigaction g_sdlQuitHandler[2];
bool g_quitWrapped = false;  // window threads only (under registryMutex)
constexpr int kQuitSignals[2] = {SIGINT, SIGTERM};

void onQuitSignal(int sig);

void installQuitWrapper() {
  if (g_quitWrapped) return;
  if (g_quitSignalFd.load() < 0) g_quitSignalFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  bool any = false;
  for (int i = 0; i < 2; ++i) {
    struct sigaction current;
    ::sigaction(kQuitSignals[i], nullptr, &current);
    g_sdlQuitHandler[i] = current;
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN) {
      g_sdlQuitHandler[i].sa_handler = nullptr;
      continue;
    }
    struct sigaction wrapper = current;
    wrapper.sa_handler = &onQuitSignal;
    ::sigaction(kQuitSignals[i], &wrapper, nullptr);
    any = true;
  }
  g_quitWrapped = any;
}

// Before SDL's video goes: SDL's own handler back, for SDL to take away.
void removeQuitWrapper() {
  if (!g_quitWrapped) return;
  for (int i = 0; i < 2; ++i) {
    if (!g_sdlQuitHandler[i].sa_handler) continue;
    struct sigaction current;
    ::sigaction(kQuitSignals[i], nullptr, &current);
    if (current.sa_handler == &onQuitSignal) ::sigaction(kQuitSignals[i], &g_sdlQuitHandler[i], nullptr);
  }
  g_quitWrapped = false;
}

void onQuitSignal(int sig) {
  const int saved = errno;
  const int i = sig == kQuitSignals[0] ? 0 : 1;
  if (auto handler = g_sdlQuitHandler[i].sa_handler) {
    handler(sig);
    struct sigaction wrapper = g_sdlQuitHandler[i];
    wrapper.sa_handler = &onQuitSignal;
    ::sigaction(sig, &wrapper, nullptr);
  }
  signalDescriptor(g_quitSignalFd.load());
  errno = saved;
}

void (*g_displayLost)(const std::string& displayName) = nullptr;

}  // namespace

void onWindowDisplayLost(const char* displayName);

ScreenPoint screenPointFromHost(int x, int y, int hostWidth, int hostHeight, int screenWidth, int screenHeight,
                                bool turned) {
  if (hostWidth <= 0 || hostHeight <= 0) return ScreenPoint{x, y};
  const int shownWidth = turned ? screenHeight : screenWidth;
  const int shownHeight = turned ? screenWidth : screenHeight;
  const int sx = floorDiv(int64_t(x) * shownWidth, hostWidth);
  const int sy = floorDiv(int64_t(y) * shownHeight, hostHeight);
  if (!turned) return ScreenPoint{sx, sy};
  return ScreenPoint{screenWidth - 1 - sy, sx};
}

// Rows of a frame: the span [top, bottom) and, in it, a flag a row. Sized
// when a presenter opens, so that frames allocate nothing.
struct FrameRows {
  static constexpr int kBlock = 8;  // rows are drawn in blocks of this many
  std::vector<uint8_t> flags;
  int top = 0;
  int bottom = 0;

  void resize(int height) {
    flags.assign(size_t(height), 0);
    top = bottom = 0;
  }
  bool empty() const { return top >= bottom; }
  void clear() {
    if (top < bottom) std::fill(flags.begin() + top, flags.begin() + bottom, uint8_t(0));
    top = bottom = 0;
  }
  void addAll() {
    std::fill(flags.begin(), flags.end(), uint8_t(1));
    top = 0;
    bottom = int(flags.size());
  }
  bool has(int y) const { return y >= top && y < bottom && flags[size_t(y)] != 0; }
  void add(int y) {
    flags[size_t(y)] = 1;
    if (empty()) {
      top = y;
      bottom = y + 1;
    } else {
      top = std::min(top, y);
      bottom = std::max(bottom, y + 1);
    }
  }
  void merge(const FrameRows& other) {
    if (other.empty()) return;
    for (int y = other.top; y < other.bottom; ++y) flags[size_t(y)] |= other.flags[size_t(y)];
    if (empty()) {
      top = other.top;
      bottom = other.bottom;
    } else {
      top = std::min(top, other.top);
      bottom = std::max(bottom, other.bottom);
    }
  }
  // Runs of rows of the set, each widened to whole blocks of eight rows
  // (the converter's step; the rows this adds hold what is shown already,
  // so drawing them again changes nothing), runs that then touch joined.
  template <class Run>
  void forEachRun(Run&& run) const {
    const int height = int(flags.size());
    int runTop = -1, runBottom = -1;
    for (int y = top; y < bottom; ++y) {
      if (!flags[size_t(y)]) continue;
      const int blockTop = y / kBlock * kBlock, blockBottom = std::min(height, blockTop + kBlock);
      if (runTop >= 0 && blockTop <= runBottom) {
        runBottom = blockBottom;
      } else {
        if (runTop >= 0) run(runTop, runBottom);
        runTop = blockTop;
        runBottom = blockBottom;
      }
      y = blockBottom - 1;
    }
    if (runTop >= 0) run(runTop, runBottom);
  }
};

struct Window::Impl {
  std::thread::id thread;
  SDL_Window* sdl = nullptr;
  uint32_t sdlId = 0;

  // Queue and cross-thread work.
  mutable std::mutex mutex;
  std::condition_variable answered;  // senders wait here
  std::deque<Message> posted;
  std::deque<std::shared_ptr<Request>> requests;
  bool quitPosted = false;
  int quitCode = 0;
  bool framePending = false;
  // A frame another thread took could not be put: the window thread draws
  // the frame taken last again, whole.
  bool redrawOwed = false;
  bool destroyed = false;

  // Waking the window thread (under mutex): it waits in poll() on wakeFd,
  // which is written once when work comes while it waits.
  int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  bool waiting = false;
  bool wakeWritten = false;
  bool wakeAsked = false;  // wake(): a wait for messages ends
  bool watchingEvents = false;
  // The X connection (window thread), and when to pump again after the
  // input focus changed (SDL hands that on only a while after it arrived).
  x11::Connection x;
  std::optional<std::chrono::steady_clock::time_point> settleBy;
  // Window thread: whether SDL's pump is owed before kPumpAge (see there).
  bool pumpOwed = true;
  std::chrono::steady_clock::time_point pumpedAt;
  // Under mutex: when another thread last pushed an SDL event that no pump
  // has taken yet (see kPushArrival).
  std::optional<std::chrono::steady_clock::time_point> pushSeenAt;
  std::atomic<bool> displayLost{false};  // no SDL or X call any more

  // Window state (written on the window thread, read anywhere).
  std::atomic<bool> active{false};
  std::atomic<bool> minimized{false};
  std::atomic<bool> fullScreen{false};
  bool pointerHeld = false;
  bool redrawPending = false;

  // Frames.
  // Held by whoever shows a frame, draws it again or reads the window back,
  // and while the presenter opens or closes: everything of the presenter
  // below is under it. Recursive: the end of the display met while a frame
  // is being drawn closes the presenter from inside the drawing.
  std::recursive_mutex showMutex;
  std::mutex frameMutex;
  FramePixels staged;  // newest copy handed in
  uint64_t stagedNumber = 0;
  uint64_t takenNumber = 0;
  FramePixels current;  // the frame being or last shown (window thread)
  bool frameHandedIn = false;     // a frame came since the presenter opened
  bool smoothHandedIn = false;    // the scaling asked for when it came
  // The rows of the staged frame that differ from the frame shown last
  // (or may: a row in the set is drawn again even when it is the same).
  FrameRows changed;
  // While the window thread has taken the staged frame: the staged buffer
  // holds the frame shown before it, which differs from it only in these
  // rows (the ones the taken frame changed).
  FrameRows stale;
  FrameRows drawing;  // the rows of the frame being shown to draw (window thread)
  mutable std::mutex shownMutex;
  mutable std::condition_variable shownChanged;
  uint64_t shownNumber = 0;

  // Presenter (window thread, except the atomics). A turned window shows the
  // frame turned: shownWidth x shownHeight is bufferHeight x bufferWidth.
  std::atomic<bool> presenterOpen{false};
  std::atomic<bool> smooth{false};
  PresentPath path = PresentPath::Software;
  bool turned = false;
  int bufferWidth = 0;
  int bufferHeight = 0;
  int shownWidth = 0;
  int shownHeight = 0;
  std::vector<uint16_t> turnedFrame;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_Surface* stretchSource = nullptr;
  bool warnedSurface = false;
  SDL_Surface* drawnSurface = nullptr;  // holds the frame shown last, where set
  // Software frames on an X window shown one to one go through images
  // shared with the X server (no round trip a frame), when it shares
  // memory; otherwise, and while the window is scaled, through SDL's
  // window surface. Opened with the first frame that can use them.
  std::unique_ptr<x11::SharedImages> shared;
  bool sharedTried = false;
  bool sharedFailed = false;  // they failed once: SDL's surface from then on, for good
  // Touches the memory the first frame writes (the staged copy, the first
  // image) ahead of it. Started by openPresenter, finished by the first
  // frame handed in before it copies anything (every other use of that
  // memory comes after a frame), or by the presenter's release; declared
  // after the memory, it is done before it goes.
  FirstTouch firstTouch;
  // The rows of the frame last drawn that each image lacks.
  FrameRows sharedStale[x11::SharedImages::kImages];
  int sharedLast = -1;       // the image put last
  bool sharedShown = false;  // the window shows the frame put last from the images
  // The frame rows of the last put: sent again with the next put while the
  // server has not said it is done with it (it may yet be refused).
  int sharedPutTop = 0;
  int sharedPutBottom = 0;
  // The thread that presents a frame puts it to the X server itself (the
  // window thread is not woken for it): set while the images are open and
  // the window was shown one to one when the window thread last looked.
  bool directPut = false;
  // The images' connection ended (met on any thread): the window thread
  // ends the program, as for the loss of SDL's own connection. The name is
  // written once, before the flag.
  std::atomic<bool> framesLost{false};
  std::string lostDisplay;

  // The frame a quarter turn anticlockwise: screen pixel (x, y) goes to
  // (y, bufferWidth - 1 - x). Done in tiles so that both sides stay in cache.
  // Only the texture path and surfaces of unusual formats need it: the
  // software path turns while it converts.
  const uint16_t* turn(const uint16_t* pixels) {
    const int w = bufferWidth, h = bufferHeight;
    turnedFrame.resize(size_t(w) * size_t(h));
    constexpr int kTile = 32;
    for (int y0 = 0; y0 < h; y0 += kTile) {
      const int y1 = std::min(h, y0 + kTile);
      for (int x0 = 0; x0 < w; x0 += kTile) {
        const int x1 = std::min(w, x0 + kTile);
        for (int y = y0; y < y1; ++y) {
          const uint16_t* src = pixels + size_t(y) * size_t(w);
          for (int x = x0; x < x1; ++x) turnedFrame[size_t(w - 1 - x) * size_t(h) + size_t(y)] = src[x];
        }
      }
    }
    return turnedFrame.data();
  }

  // A 32-bit surface whose channels are 8 bits each: where they lie.
  static bool layoutOf(const SDL_PixelFormat* format, PixelLayout& layout) {
    if (format->BytesPerPixel != 4 || format->Rloss != 0 || format->Gloss != 0 || format->Bloss != 0) return false;
    layout.redShift = format->Rshift;
    layout.greenShift = format->Gshift;
    layout.blueShift = format->Bshift;
    layout.alphaBits = format->Amask;  // opaque, as SDL_MapRGB gives it
    return true;
  }

  // The unturned frame into the window surface: turned, scaled and
  // converted in one pass where the surface's format allows. `rows` are
  // those that changed since the frame the surface holds: a window shown
  // one to one converts only them and updates the band from the first to
  // the last (across an upright window, a strip down a turned one).
  bool drawSoftware(const uint16_t* frame, const FrameRows& rows, bool whole) {
    if (useShared()) {
      if (drawShared(frame, rows, whole)) return true;
      if (shared->lost()) {
        noteFramesLost();  // not SDL's surface: the program ends
        return false;
      }
      dropShared();
    }
    sharedShown = false;
    SDL_Surface* surface = SDL_GetWindowSurface(sdl);
    if (!surface) {
      if (!warnedSurface) platformLog(LogLevel::Error, "window: no window surface: %s", SDL_GetError());
      warnedSurface = true;
      return false;
    }
    PixelLayout layout;
    const bool keeps = surface == drawnSurface;
    drawnSurface = nullptr;
    if (layoutOf(surface->format, layout)) {
      const bool scaled = surface->w != shownWidth || surface->h != shownHeight;
      if (!scaled && keeps && !whole) {
        if (rows.empty()) {
          drawnSurface = surface;
          return true;
        }
        auto* pixels = static_cast<uint8_t*>(surface->pixels);
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        rows.forEachRun([&](int runTop, int runBottom) {
          const int n = runBottom - runTop;
          const uint16_t* band = frame + size_t(runTop) * size_t(bufferWidth);
          if (turned) {
            convertFrame(band, bufferWidth, n, bufferWidth, true, layout, pixels + size_t(runTop) * 4, n,
                         bufferWidth, surface->pitch);
          } else {
            convertFrame(band, bufferWidth, n, bufferWidth, false, layout,
                         pixels + size_t(runTop) * size_t(surface->pitch), surface->w, n, surface->pitch);
          }
        });
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        const int n = rows.bottom - rows.top;
        SDL_Rect rect = turned ? SDL_Rect{rows.top, 0, n, surface->h} : SDL_Rect{0, rows.top, surface->w, n};
        const bool ok = SDL_UpdateWindowSurfaceRects(sdl, &rect, 1) == 0;
        if (ok) drawnSurface = surface;
        return ok;
      }
      if (scaled && smooth.load()) {
        if (!stretchSource || stretchSource->format->format != surface->format->format) {
          if (stretchSource) SDL_FreeSurface(stretchSource);
          stretchSource = SDL_CreateRGBSurfaceWithFormat(0, shownWidth, shownHeight, 32, surface->format->format);
        }
        if (stretchSource) {
          convertFrame(frame, bufferWidth, bufferHeight, bufferWidth, turned, layout, stretchSource->pixels,
                       shownWidth, shownHeight, stretchSource->pitch);
          if (SDL_SoftStretchLinear(stretchSource, nullptr, surface, nullptr) != 0) {
            SDL_BlitScaled(stretchSource, nullptr, surface, nullptr);
          }
        }
      } else {
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        convertFrame(frame, bufferWidth, bufferHeight, bufferWidth, turned, layout, surface->pixels, surface->w,
                     surface->h, surface->pitch);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
      }
    } else {
      const uint16_t* shown = turned ? turn(frame) : frame;
      SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint16_t*>(shown), shownWidth,
                                                               shownHeight, 16, shownWidth * 2,
                                                               SDL_PIXELFORMAT_RGB565);
      if (source) {
        SDL_BlitScaled(source, nullptr, surface, nullptr);
        SDL_FreeSurface(source);
      }
    }
    const bool ok = SDL_UpdateWindowSurface(sdl) == 0;
    if (ok) drawnSurface = surface;
    return ok;
  }

  // Whether the frame goes to the shared images: an X window shown one to
  // one, on a server that shares memory. Window thread (it asks SDL).
  bool useShared() {
    directPut = false;
    if (!x || sharedFailed || (sharedTried && !shared)) return false;
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(sdl, &w, &h);
    if (w != shownWidth || h != shownHeight) return false;
    if (!sharedTried) openShared();
    directPut = shared != nullptr && path == PresentPath::Software;
    return shared != nullptr;
  }

  // The images' connection ended: noted for the window thread.
  void noteFramesLost() {
    if (framesLost.load()) return;
    lostDisplay = shared ? shared->displayName() : std::string();
    framesLost = true;
  }

  // Window thread, holding no lock: the images' connection ended, so the
  // program ends as for any loss of the display (this does not return).
  void endIfFramesLost() {
    if (framesLost.load() && !displayLost.load()) onWindowDisplayLost(lostDisplay.c_str());
  }

  void openShared() {
    sharedTried = true;
    if (const char* use = std::getenv("BRAMBLE_X11_SHM"); use && std::strcmp(use, "0") == 0) {
      platformLog(LogLevel::Info, "window: frames go through SDL's window surface (BRAMBLE_X11_SHM=0)");
      return;
    }
    std::string why;
    shared = x11::SharedImages::open(x.display, x.window, shownWidth, shownHeight, why);
    if (!shared) {
      platformLog(LogLevel::Info, "window: frames go through SDL's window surface: %s", why.c_str());
      return;
    }
    for (FrameRows& stale : sharedStale) {
      stale.resize(bufferHeight);
      stale.addAll();
    }
    sharedLast = -1;
    sharedShown = false;
    platformLog(LogLevel::Info, "window: frames go to the X server through shared memory");
  }

  void dropShared() {
    platformLog(LogLevel::Error, "window: frames through shared memory failed (%s); they go through SDL's window "
                "surface from now on", shared->error().c_str());
    shared.reset();
    sharedFailed = true;
    sharedShown = false;
    directPut = false;
    drawnSurface = nullptr;
  }

  // Rows [top, bottom) of the frame changed since the last draw: none of
  // the images holds them.
  void sharedRowsChanged(const FrameRows& rows) {
    if (!shared) return;
    for (FrameRows& stale : sharedStale) stale.merge(rows);
  }

  // The frame into a free image (only the rows it lacks), then that image's
  // changed rows (all of them when the window lost what it showed) into the
  // window: a band across an upright window, a strip down a turned one.
  bool drawShared(const uint16_t* frame, const FrameRows& changedRows, bool whole) {
    drawnSurface = nullptr;
    int top = changedRows.top, bottom = changedRows.bottom;
    if (whole || !sharedShown) {
      top = 0;
      bottom = bufferHeight;
    } else if (top < bottom && sharedPutTop < sharedPutBottom && !shared->settled(sharedLast)) {
      // Were the last put refused, its rows would be missing from the
      // window until the error came to light: they go again.
      top = std::min(top, sharedPutTop);
      bottom = std::max(bottom, sharedPutBottom);
    }
    if (top >= bottom) return true;
    int index = sharedLast;
    if (index < 0 || !sharedStale[index].empty()) {
      x11::SharedImages::Target target;
      if (!shared->acquire(target, sharedLast)) return false;
      index = target.index;
      FrameRows& stale = sharedStale[index];
      stale.forEachRun([&](int runTop, int runBottom) {
        const int rows = runBottom - runTop;
        const uint16_t* band = frame + size_t(runTop) * size_t(bufferWidth);
        if (turned) {
          convertFrame(band, bufferWidth, rows, bufferWidth, true, shared->layout(),
                       target.pixels + size_t(runTop) * 4, rows, bufferWidth, target.pitch);
        } else {
          convertFrame(band, bufferWidth, rows, bufferWidth, false, shared->layout(),
                       target.pixels + size_t(runTop) * size_t(target.pitch), bufferWidth, rows, target.pitch);
        }
      });
      stale.clear();
    }
    const int rows = bottom - top;
    const bool ok = turned ? shared->put(index, top, 0, rows, shownHeight)
                           : shared->put(index, 0, top, shownWidth, rows);
    sharedLast = index;
    sharedShown = ok;
    sharedPutTop = top;
    sharedPutBottom = bottom;
    return ok;
  }

  bool drawTexture(const uint16_t* pixels, bool present) {
    if (!renderer || !texture) return false;
    if (pixels && SDL_UpdateTexture(texture, nullptr, pixels, shownWidth * 2) != 0) return false;
    SDL_SetTextureScaleMode(texture, smooth.load() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (SDL_RenderCopy(renderer, texture, nullptr, nullptr) != 0) return false;
    if (present) SDL_RenderPresent(renderer);
    return true;
  }

  // The frame whose rows `rows` changed since the last draw; whole: all of
  // it drawn again (the window lost what it showed).
  bool draw(const uint16_t* pixels, const FrameRows& rows, bool whole = false) {
    if (!presenterOpen.load() || !sdl || displayLost.load()) return false;
    if (path == PresentPath::Software) {
      sharedRowsChanged(rows);
      return drawSoftware(pixels, rows, whole);
    }
    return drawTexture(turned ? turn(pixels) : pixels, true);
  }

  // Under showMutex: takes the newest staged frame to show, if one is newer
  // than the one taken last; its number.
  bool takeNewestFrame(uint64_t& number) {
    std::lock_guard<std::mutex> lock(frameMutex);
    if (stagedNumber == takenNumber) return false;
    staged.swap(current);
    number = takenNumber = stagedNumber;
    drawing = changed;
    stale = changed;
    return true;
  }

  void publishShown(uint64_t number) {
    {
      std::lock_guard<std::mutex> lock(shownMutex);
      shownNumber = std::max(shownNumber, number);
    }
    shownChanged.notify_all();
  }

  // Window thread: shows the newest staged frame, if one is newer than the
  // last shown.
  void showNewestFrame() {
    std::lock_guard<std::recursive_mutex> lock(showMutex);
    uint64_t number;
    if (!takeNewestFrame(number)) return;
    draw(current.data(), drawing);
    publishShown(number);
  }

  // Another thread's frame, put by that thread straight to the X server,
  // where it can be without waiting: the images open for a window shown one
  // to one, one of them free, and nobody else showing a frame. False leaves
  // the frame to the window thread (as when the put failed: the frame taken
  // is then drawn again there, through SDL's surface after an X error).
  bool showHere() {
    std::unique_lock<std::recursive_mutex> lock(showMutex, std::try_to_lock);
    if (!lock.owns_lock() || !directPut || !presenterOpen.load() || displayLost.load() || framesLost.load())
      return false;
    if (!shared->canDrawNow(sharedLast)) {
      if (shared->lost()) noteFramesLost();
      return false;
    }
    uint64_t number;
    if (!takeNewestFrame(number)) return true;
    sharedRowsChanged(drawing);
    if (!drawShared(current.data(), drawing, false)) {
      directPut = false;
      if (shared->lost()) noteFramesLost();
      std::lock_guard<std::mutex> queue(mutex);
      redrawOwed = true;
      return false;
    }
    publishShown(number);
    return true;
  }

  void releasePresenter() {
    std::lock_guard<std::recursive_mutex> lock(showMutex);
    firstTouch.finish();
    directPut = false;
    presenterOpen = false;
    drawnSurface = nullptr;
    if (shared && displayLost.load()) shared->abandon();
    shared.reset();
    sharedTried = false;
    sharedShown = false;
    // With the display gone, the renderer cannot be released (the process
    // is ending anyway).
    if (texture && !displayLost.load()) SDL_DestroyTexture(texture);
    if (renderer && !displayLost.load()) SDL_DestroyRenderer(renderer);
    if (stretchSource) SDL_FreeSurface(stretchSource);
    texture = nullptr;
    renderer = nullptr;
    stretchSource = nullptr;
  }

  bool hasCrossThreadWork() const { return !requests.empty() || framePending || redrawOwed; }

  // Under mutex: work came for the window thread. True when a wait under
  // way is to be ended: the caller then calls wakeUp() once it has let the
  // mutex go, so that the window thread, woken, does not find it still held
  // (and sleep again on it).
  [[nodiscard]] bool signalLocked() {
    if (!waiting || wakeWritten) return false;
    wakeWritten = true;
    return true;
  }
  void wakeUp() { signalDescriptor(wakeFd); }

  ~Impl() {
    firstTouch.finish();
    if (shared && displayLost.load()) shared->abandon();
    if (wakeFd >= 0) ::close(wakeFd);
  }
};

namespace {

// SDL events pushed by other threads (tests, SDL's own helpers) while the
// window thread waits: it pumps them at once.
int SDLCALL onSdlEventPushed(void* userdata, SDL_Event*) {
  auto* d = static_cast<Window::Impl*>(userdata);
  if (std::this_thread::get_id() == d->thread) return 1;
  bool wake;
  {
    std::lock_guard<std::mutex> lock(d->mutex);
    d->pushSeenAt = Clock::now();
    wake = d->signalLocked();
  }
  if (wake) d->wakeUp();
  return 1;
}

// Why SDL's video, just started, shows nothing though a display was named,
// or empty when it shows. With no driver chosen on purpose, SDL falls back to
// its offscreen driver when the named display does not answer (an X server
// still starting, a stale DISPLAY): the game would then run where nobody sees
// it, so that is a failure, said once.
std::string unreachableDisplay() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen && *chosen) return {};
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) return {};
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* named = (x && *x) ? x : (wayland && *wayland) ? wayland : nullptr;
  if (!named) return {};
  return std::string("the display \"") + named + "\" cannot be reached (no window system answers there); start the "
         "game once it is up, or with SDL_VIDEODRIVER=offscreen to run it unseen";
}

}  // namespace

// ---- creation and destruction ----

Window::Window(const WindowSettings& settings, WindowProcedure procedure)
    : settings_(settings), procedure_(std::move(procedure)), impl_(std::make_unique<Impl>()) {
  impl_->thread = std::this_thread::get_id();
}

std::shared_ptr<Window> Window::create(const WindowSettings& settings, WindowProcedure procedure) {
  if (settings.width <= 0 || settings.height <= 0 || settings.width > 16384 || settings.height > 16384) {
    platformLog(LogLevel::Error, "window: bad window size %dx%d", settings.width, settings.height);
    return nullptr;
  }
  std::shared_ptr<Window> window(new Window(settings, std::move(procedure)));
  Impl& d = *window->impl_;
  bool headlessDriver = false;
  if (settings.visible) {
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The window shows frames one to one (or scaled down on a small
    // desktop): SDL's own surface update (shared memory under X) costs a
    // fraction of backing the surface with a renderer's texture, which on a
    // machine without a GPU is rasterised in software on many threads. At
    // default priority, so SDL_FRAMEBUFFER_ACCELERATION in the environment
    // still decides.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      platformLog(LogLevel::Error, "window: cannot start SDL video: %s", SDL_GetError());
      return nullptr;
    }
    if (const std::string why = unreachableDisplay(); !why.empty()) {
      platformLog(LogLevel::Error, "window: %s", why.c_str());
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return nullptr;
    }
    int hostWidth = settings.hostWidth, hostHeight = settings.hostHeight;
    if (hostWidth <= 0 || hostHeight <= 0) {
      const int shownWidth = settings.turned ? settings.height : settings.width;
      const int shownHeight = settings.turned ? settings.width : settings.height;
      hostWidth = shownWidth;
      hostHeight = shownHeight;
      SDL_Rect usable;
      if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const double room = std::max(usable.h - 64, usable.h / 2);  // leave space for a title bar
        const double scale = std::min({1.0, double(usable.w) / shownWidth, room / shownHeight});
        hostWidth = std::max(1, int(shownWidth * scale + 0.5));
        hostHeight = std::max(1, int(shownHeight * scale + 0.5));
      }
    }
    d.sdl = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, hostWidth,
                             hostHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!d.sdl) {
      platformLog(LogLevel::Error, "window: cannot create window \"%s\": %s", settings.title.c_str(), SDL_GetError());
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return nullptr;
    }
    d.sdlId = SDL_GetWindowID(d.sdl);
    SDL_StopTextInput();  // keys only; no input method pop-ups
    const char* driver = SDL_GetCurrentVideoDriver();
    headlessDriver = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (!headlessDriver) SDL_SetWindowInputFocus(d.sdl);
    d.x = x11::connectionOf(d.sdl);
    if (d.x) {
      x11::watchConnectionLoss(&onWindowDisplayLost);
      x11::reportEvents();
    }
    SDL_AddEventWatch(&onSdlEventPushed, &d);
    d.watchingEvents = true;
  }
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().push_back(window);
    if (d.sdl) installQuitWrapper();
  }
  window->dispatchMessage(Message{msg::Create, 0, 0});
  if (headlessDriver) {
    d.active = true;
    window->postMessage(msg::Activate, 1, 0);
    window->postMessage(msg::SetFocus, 0, 0);
  }
  return window;
}

Window::~Window() {
  if (!isDestroyed()) {
    if (isWindowThread()) {
      destroy();
    } else {
      platformLog(LogLevel::Error, "window: \"%s\" released off its thread without destroy()", settings_.title.c_str());
    }
  }
  if (impl_->watchingEvents) SDL_DelEventWatch(&onSdlEventPushed, impl_.get());
}

void Window::destroy() {
  if (!isWindowThread()) {
    platformLog(LogLevel::Error, "window: destroy() called off the window thread");
    return;
  }
  if (isDestroyed()) return;
  dispatchMessage(Message{msg::Destroy, 0, 0});
  Impl& d = *impl_;
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    d.destroyed = true;
    for (auto& r : d.requests) r->state = Request::State::Dropped;
    d.requests.clear();
    d.framePending = false;
  }
  d.answered.notify_all();
  if (d.displayLost.load()) {
    d.active = false;
    return;  // nothing of SDL may be called on a connection that is gone
  }
  d.releasePresenter();
  if (d.watchingEvents) {
    SDL_DelEventWatch(&onSdlEventPushed, &d);
    d.watchingEvents = false;
  }
  if (d.sdl) {
    SDL_DestroyWindow(d.sdl);
    d.sdl = nullptr;
    d.x = x11::Connection();
    {
      std::lock_guard<std::mutex> lock(registryMutex());
      bool others = false;
      for (const auto& w : registry())
        if (auto other = w.lock(); other && other.get() != this && other->impl_->sdl) others = true;
      if (!others) removeQuitWrapper();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  d.active = false;
}

bool Window::isDestroyed() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->destroyed;
}

bool Window::isWindowThread() const { return std::this_thread::get_id() == impl_->thread; }

// ---- queue ----

void Window::serviceCrossThreadWork() {
  Impl& d = *impl_;
  d.endIfFramesLost();
  for (;;) {
    std::shared_ptr<Request> request;
    {
      std::lock_guard<std::mutex> lock(d.mutex);
      if (d.requests.empty()) break;
      request = std::move(d.requests.front());
      d.requests.pop_front();
      if (request->state != Request::State::Pending) continue;
      request->state = Request::State::Running;
    }
    intptr_t result = 0;
    if (request->work) {
      (*request->work)();
    } else {
      result = procedure_ ? procedure_(*this, request->id, request->wParam, request->lParam) : 0;
    }
    {
      std::lock_guard<std::mutex> lock(d.mutex);
      request->result = result;
      request->state = Request::State::Done;
    }
    d.answered.notify_all();
  }
  bool frame;
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    frame = d.framePending;
    d.framePending = false;
    if (d.redrawOwed) d.redrawPending = true;
    d.redrawOwed = false;
  }
  if (frame) d.showNewestFrame();
  if (d.redrawPending) {
    d.redrawPending = false;
    std::lock_guard<std::recursive_mutex> lock(d.showMutex);
    if (d.takenNumber != 0) {
      d.draw(d.current.data(), FrameRows{}, true);
      d.publishShown(d.takenNumber);
    } else if (d.presenterOpen.load() && d.path == PresentPath::Software && !d.displayLost.load()) {
      d.useShared();  // the window's size may have changed: whether frames may go straight to the server
    }
  }
  d.endIfFramesLost();
}

void Window::pumpSdlEvents() {
  Impl& d = *impl_;
  if (!d.sdl || d.displayLost.load()) return;
  if (const auto now = Clock::now(); d.pumpOwed || now - d.pumpedAt >= kPumpAge) {
    SDL_PumpEvents();
    d.pumpOwed = false;
    d.pumpedAt = now;
  }
  SDL_Event e;
  auto post = [&](uint32_t id, uintptr_t w, intptr_t l) {
    std::lock_guard<std::mutex> lock(d.mutex);
    d.posted.push_back(Message{id, w, l});
  };
  auto canvasPoint = [&](int x, int y) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(d.sdl, &ww, &wh);
    const ScreenPoint p = screenPointFromHost(x, y, ww, wh, settings_.width, settings_.height, settings_.turned);
    return packPointer(p.x, p.y);
  };
  bool took = false;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    took = true;
    switch (e.type) {
      case SDL_QUIT:
        post(msg::Close, 0, 0);
        break;
      case SDL_SYSWMEVENT:
        // The focus came or went: SDL hands that on only a while later, so
        // the wait looks again then.
        if (x11::isFocusChange(e.syswm.msg)) d.settleBy = Clock::now() + kSettleTime;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID != d.sdlId) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!d.active.exchange(true)) {
              post(msg::Activate, 1, 0);
              post(msg::SetFocus, 0, 0);
            }
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (d.active.exchange(false)) {
              post(msg::Activate, 0, 0);
              post(msg::KillFocus, 0, 0);
            }
            break;
          case SDL_WINDOWEVENT_CLOSE:
            post(msg::Close, 0, 0);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            d.minimized = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            d.minimized = false;
            d.redrawPending = true;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_SHOWN:
            d.redrawPending = true;
            break;
          default:
            break;
        }
        break;
      case SDL_DISPLAYEVENT:
        post(msg::SettingChange, 0, 0);
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        d.redrawPending = true;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.windowID != 0 && e.key.windowID != d.sdlId) break;
        const uint32_t key = virtualKeyForKeycode(e.key.keysym.sym);
        if (key == 0) break;
        const bool up = e.type == SDL_KEYUP;
        post(up ? msg::KeyUp : msg::KeyDown, key,
             keyParameter(uint8_t(e.key.keysym.scancode & 0xFF), up || e.key.repeat != 0, up));
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT || (e.button.windowID != 0 && e.button.windowID != d.sdlId)) break;
        d.pointerHeld = true;
        post(msg::PointerDown, 1, canvasPoint(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (!d.pointerHeld || (e.motion.windowID != 0 && e.motion.windowID != d.sdlId)) break;
        post(msg::PointerMove, 1, canvasPoint(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || (e.button.windowID != 0 && e.button.windowID != d.sdlId)) break;
        d.pointerHeld = false;
        post(msg::PointerUp, 0, canvasPoint(e.button.x, e.button.y));
        break;
      default:
        break;
    }
  }
  if (took) {
    std::lock_guard<std::mutex> lock(d.mutex);
    d.pushSeenAt.reset();
  }
  if (d.redrawPending) serviceCrossThreadWork();
}

bool Window::peekMessage(Message& out) {
  serviceCrossThreadWork();
  pumpSdlEvents();
  Impl& d = *impl_;
  std::lock_guard<std::mutex> lock(d.mutex);
  if (!d.posted.empty()) {
    out = d.posted.front();
    d.posted.pop_front();
    return true;
  }
  if (d.quitPosted) {
    d.quitPosted = false;
    out = Message{msg::Quit, uintptr_t(intptr_t(d.quitCode)), 0};
    return true;
  }
  return false;
}

bool Window::waitMessage(Message& out, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
  for (;;) {
    if (peekMessage(out)) return true;
    int left = -1;
    if (timeoutMs >= 0) {
      const auto now = Clock::now();
      if (now >= deadline) return false;
      left = int(std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count());
    }
    serve(left, true, nullptr);
  }
}

bool Window::waitForMessages(int timeoutMs, const std::vector<int>& alsoWatch) {
  return serve(timeoutMs, true, &alsoWatch);
}

void Window::wake() {
  Impl& d = *impl_;
  bool wake;
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    d.wakeAsked = true;
    wake = d.signalLocked();
  }
  if (wake) d.wakeUp();
}

bool Window::translateMessage(const Message&) { return false; }

intptr_t Window::dispatchMessage(const Message& message) {
  return procedure_ ? procedure_(*this, message.id, message.wParam, message.lParam) : 0;
}

void Window::sleep(int milliseconds) { serve(std::max(0, milliseconds), false, nullptr); }

bool Window::serve(int timeoutMs, bool forMessages, const std::vector<int>* alsoWatch) {
  Impl& d = *impl_;
  const bool forever = timeoutMs < 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
  auto messageWaits = [&d] { return !d.posted.empty() || d.quitPosted || d.wakeAsked; };
  for (;;) {
    serviceCrossThreadWork();
    if (forMessages) {
      pumpSdlEvents();
      std::lock_guard<std::mutex> lock(d.mutex);
      if (messageWaits()) {
        d.wakeAsked = false;
        return true;
      }
    }
    // Frames that keep coming faster than they are shown must not hold the
    // caller beyond its time (its message pump would starve).
    const auto now = Clock::now();
    if (!forever && now >= deadline) return false;
    auto until = forever ? std::optional<Clock::time_point>() : std::optional<Clock::time_point>(deadline);
    auto earlier = [&until](Clock::time_point t) {
      if (!until || t < *until) until = t;
    };
    pollfd fds[16];
    nfds_t count = 0;
    fds[count++] = pollfd{d.wakeFd, POLLIN, 0};
    int quitAt = -1, watchFrom = -1;
    if (forMessages && d.sdl && !d.displayLost.load()) {
      if (d.settleBy) {
        if (now >= *d.settleBy) {
          d.settleBy.reset();
          d.pumpOwed = true;
          continue;  // pump once more: what SDL held back is due
        }
        earlier(*d.settleBy);
      }
      if (d.x) {
        // Whatever an earlier call read off the connection is pumped first:
        // the descriptor only tells of what is still unread.
        if (x11::eventsWaiting(d.x.display) > 0) {
          d.pumpOwed = true;
          continue;
        }
        fds[count++] = pollfd{d.x.descriptor, POLLIN, 0};
      } else {
        // A video driver whose connection cannot be waited on (the offscreen
        // one has none, and its events are pushed, which wakes the wait).
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
          earlier(now + kUnwatchedPoll);
      }
      if (const int quit = g_quitSignalFd.load(); quit >= 0) {
        quitAt = int(count);
        fds[count++] = pollfd{quit, POLLIN, 0};
      }
    }
    if (forMessages && alsoWatch) {
      watchFrom = int(count);
      for (int fd : *alsoWatch)
        if (fd >= 0 && count < std::size(fds)) fds[count++] = pollfd{fd, POLLIN, 0};
    }
    bool pushOwed = false;
    {
      std::lock_guard<std::mutex> lock(d.mutex);
      if (d.hasCrossThreadWork() || (forMessages && messageWaits())) continue;
      if (forMessages && d.pushSeenAt) {
        if (now - *d.pushSeenAt < kPushArrival)
          pushOwed = true;
        else
          d.pushSeenAt.reset();  // it never came (a full queue drops it)
      }
      d.waiting = true;
    }
    int waitMs = -1;
    if (until) waitMs = int(std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now()).count()));
    if (pushOwed && (waitMs < 0 || waitMs > kPushLookMs)) waitMs = kPushLookMs;
    const int ready = ::poll(fds, count, waitMs);
    {
      std::lock_guard<std::mutex> lock(d.mutex);
      d.waiting = false;
      d.wakeWritten = false;
    }
    // Only our own wake-up (work or messages from other threads) brings
    // nothing for SDL to read.
    if (!(ready == 1 && fds[0].revents)) d.pumpOwed = true;
    // A write owed to this wait may land after it ended: it is drained by
    // the next wait it ends at once, as a wake-up with nothing new.
    if (ready > 0 && fds[0].revents) drainDescriptor(d.wakeFd);
    if (ready <= 0) continue;
    if (quitAt >= 0 && fds[quitAt].revents) drainDescriptor(fds[quitAt].fd);  // SDL's quit comes with the pump
    if (watchFrom >= 0)
      for (nfds_t i = nfds_t(watchFrom); i < count; ++i)
        if (fds[i].revents) {
          serviceCrossThreadWork();
          return true;
        }
  }
}

void Window::postQuitMessage(int exitCode) {
  Impl& d = *impl_;
  bool wake;
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    d.quitPosted = true;
    d.quitCode = exitCode;
    wake = d.signalLocked();
  }
  if (wake) d.wakeUp();
}

bool Window::postMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) {
  Impl& d = *impl_;
  bool wake;
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.destroyed) return false;
    d.posted.push_back(Message{id, wParam, lParam});
    wake = d.signalLocked();
  }
  if (wake) d.wakeUp();
  return true;
}

namespace {

bool waitForAnswer(std::unique_lock<std::mutex>& lock, std::condition_variable& answered,
                   const std::shared_ptr<Request>& request, int timeoutMs) {
  auto settled = [&] { return request->state == Request::State::Done || request->state == Request::State::Dropped; };
  if (timeoutMs < 0) {
    answered.wait(lock, settled);
  } else {
    answered.wait_for(lock, std::chrono::milliseconds(timeoutMs), settled);
  }
  if (request->state == Request::State::Done) return true;
  if (request->state == Request::State::Pending) request->state = Request::State::Dropped;
  return false;
}

}  // namespace

bool Window::sendMessage(uint32_t id, uintptr_t wParam, intptr_t lParam, intptr_t* result, int timeoutMs) {
  if (isWindowThread()) {
    if (isDestroyed()) return false;
    const intptr_t r = dispatchMessage(Message{id, wParam, lParam});
    if (result) *result = r;
    return true;
  }
  Impl& d = *impl_;
  auto request = std::make_shared<Request>();
  request->id = id;
  request->wParam = wParam;
  request->lParam = lParam;
  std::unique_lock<std::mutex> lock(d.mutex);
  if (d.destroyed) return false;
  d.requests.push_back(request);
  if (d.signalLocked()) {
    lock.unlock();
    d.wakeUp();
    lock.lock();
  }
  if (!waitForAnswer(lock, d.answered, request, timeoutMs)) return false;
  if (result) *result = request->result;
  return true;
}

bool Window::invoke(const std::function<void()>& work, int timeoutMs) {
  if (isWindowThread()) {
    work();
    return true;
  }
  Impl& d = *impl_;
  auto request = std::make_shared<Request>();
  request->work = &work;
  std::unique_lock<std::mutex> lock(d.mutex);
  if (d.destroyed) return false;
  d.requests.push_back(request);
  if (d.signalLocked()) {
    lock.unlock();
    d.wakeUp();
    lock.lock();
  }
  if (waitForAnswer(lock, d.answered, request, timeoutMs)) return true;
  // Gave up while the work may be running: it refers to `work` on this stack,
  // so wait for it to finish before returning.
  d.answered.wait(lock, [&] { return request->state != Request::State::Running; });
  return request->state == Request::State::Done;
}

// ---- window state ----

bool Window::isActive() const { return impl_->active.load(); }
bool Window::isMinimized() const { return impl_->minimized.load(); }
bool Window::isFullScreen() const { return impl_->fullScreen.load(); }
void Window::setFullScreen(bool fullScreen) { impl_->fullScreen = fullScreen; }

namespace {
constexpr int kStateTimeoutMs = 2000;
}

void Window::show() {
  invoke([this] {
    if (!impl_->sdl) return;
    SDL_ShowWindow(impl_->sdl);
    SDL_RestoreWindow(impl_->sdl);
    impl_->minimized = false;
  }, kStateTimeoutMs);
}

void Window::minimize() {
  invoke([this] {
    if (!impl_->sdl) return;
    SDL_MinimizeWindow(impl_->sdl);
    impl_->minimized = true;
  }, kStateTimeoutMs);
}

void Window::raise() {
  invoke([this] {
    if (!impl_->sdl) return;
    SDL_RestoreWindow(impl_->sdl);
    SDL_RaiseWindow(impl_->sdl);
    impl_->minimized = false;
  }, kStateTimeoutMs);
}

uint32_t Window::hostWindowId() const { return impl_->sdlId; }

std::string Window::hostTitle() {
  std::string title;
  invoke([&] { title = impl_->sdl ? SDL_GetWindowTitle(impl_->sdl) : settings_.title; }, kStateTimeoutMs);
  return title;
}

void Window::hostSize(int& width, int& height) {
  width = height = 0;
  invoke([&] {
    if (impl_->sdl) SDL_GetWindowSize(impl_->sdl, &width, &height);
  }, kStateTimeoutMs);
}

// ---- presenting ----

bool Window::openPresenter(PresentPath path, int bufferWidth, int bufferHeight) {
  bool ok = false;
  invoke([&] {
    Impl& d = *impl_;
    std::lock_guard<std::recursive_mutex> show(d.showMutex);
    d.releasePresenter();
    if (!d.sdl || bufferWidth <= 0 || bufferHeight <= 0 || bufferWidth > 8192 || bufferHeight > 8192) {
      platformLog(LogLevel::Error, "window: cannot open a presenter (%s, %dx%d)", d.sdl ? "bad size" : "no window",
                  bufferWidth, bufferHeight);
      return;
    }
    d.path = path;
    d.turned = settings_.turned;
    d.bufferWidth = bufferWidth;
    d.bufferHeight = bufferHeight;
    d.shownWidth = d.turned ? bufferHeight : bufferWidth;
    d.shownHeight = d.turned ? bufferWidth : bufferHeight;
    if (path == PresentPath::Texture) {
      d.renderer = SDL_CreateRenderer(d.sdl, -1, SDL_RENDERER_ACCELERATED);
      if (!d.renderer) d.renderer = SDL_CreateRenderer(d.sdl, -1, SDL_RENDERER_SOFTWARE);
      if (d.renderer) {
        d.texture = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, d.shownWidth,
                                      d.shownHeight);
      }
      if (!d.texture) {
        platformLog(LogLevel::Error, "window: cannot create the frame texture: %s", SDL_GetError());
        d.releasePresenter();
        return;
      }
      SDL_RendererInfo info;
      if (SDL_GetRendererInfo(d.renderer, &info) == 0) {
        platformLog(LogLevel::Info, "window: frames go through the \"%s\" renderer", info.name);
      }
    } else if (!d.useShared() && !SDL_GetWindowSurface(d.sdl)) {
      platformLog(LogLevel::Error, "window: no window surface: %s", SDL_GetError());
      return;
    }
    {
      std::lock_guard<std::mutex> lock(d.frameMutex);
      d.staged.assign(size_t(bufferWidth) * size_t(bufferHeight));
      d.current.assign(size_t(bufferWidth) * size_t(bufferHeight));
      if (d.staged.size() != d.current.size()) {
        // Without room for both, no frame is taken at all.
        platformLog(LogLevel::Error, "window: no room for the frames of %dx%d", bufferWidth, bufferHeight);
        d.staged.reset();
        d.current.reset();
      }
      d.takenNumber = d.stagedNumber;  // nothing new to show yet
      d.frameHandedIn = false;
      d.changed.resize(bufferHeight);
      d.changed.addAll();
      d.stale.resize(bufferHeight);
      d.stale.addAll();
      d.drawing.resize(bufferHeight);
    }
    // The first frame writes the staged copy and the first image (both
    // zeros yet); the rest is left to the frames after it, a step later.
    std::vector<FirstTouch::Region> regions;
    regions.emplace_back(d.staged.data(), d.staged.size() * sizeof(uint16_t));
    if (d.shared) regions.push_back(d.shared->memory(0));
    d.firstTouch.start(std::move(regions));
    d.presenterOpen = true;
    ok = true;
  }, kStateTimeoutMs);
  return ok;
}

void Window::closePresenter() {
  invoke([this] { impl_->releasePresenter(); }, kStateTimeoutMs);
}

bool Window::isPresenterOpen() const { return impl_->presenterOpen.load(); }
bool Window::presentsThroughSharedMemory() const { return impl_->shared != nullptr; }
PresentPath Window::presentPath() const { return impl_->path; }
void Window::setSmoothScaling(bool smooth) { impl_->smooth = smooth; }

namespace {

// Where a frame differs from the one kept: rows [top, bottom), empty when
// it is the same.
struct RowSpan {
  int top;
  int bottom;
};

const uint16_t* rowOf(const uint16_t* pixels, int y, int pitchBytes) {
  return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) + size_t(y) * size_t(pitchBytes));
}

RowSpan changedRows(const uint16_t* kept, const uint16_t* pixels, int width, int height, int pitchBytes) {
  const size_t rowBytes = size_t(width) * 2;
  int top = 0;
  while (top < height && std::memcmp(kept + size_t(top) * size_t(width), rowOf(pixels, top, pitchBytes), rowBytes) == 0)
    ++top;
  if (top == height) return RowSpan{0, 0};
  int bottom = height;
  while (bottom - 1 > top &&
         std::memcmp(kept + size_t(bottom - 1) * size_t(width), rowOf(pixels, bottom - 1, pitchBytes), rowBytes) == 0)
    --bottom;
  return RowSpan{top, bottom};
}

}  // namespace

uint64_t Window::presentFrame(const uint16_t* pixels, int pitchBytes) {
  Impl& d = *impl_;
  if (!d.presenterOpen.load() || !pixels) return 0;
  uint64_t number;
  {
    std::lock_guard<std::mutex> lock(d.frameMutex);
    d.firstTouch.finish();
    const int w = d.bufferWidth, h = d.bufferHeight;
    if (pitchBytes < w * 2 || d.staged.size() != size_t(w) * size_t(h)) return 0;
    // A frame like the newest one handed in, to be scaled the same way, is
    // not shown again: its number is that frame's. The newest is the staged
    // copy until the window thread takes it, then the one it shows (which it
    // only reads meanwhile).
    // The rows between the first and the last that changed are compared
    // once more, each that differs marked to be drawn and copied, with
    // those the staged copy lacks besides.
    const bool pending = d.stagedNumber != d.takenNumber;
    const FramePixels& newest = pending ? d.staged : d.current;
    const bool smooth = d.smooth.load();
    RowSpan changed{0, h};
    const bool compare = d.frameHandedIn && smooth == d.smoothHandedIn;
    if (compare) {
      changed = changedRows(newest.data(), pixels, w, h, pitchBytes);
      if (changed.top == changed.bottom) return d.stagedNumber;
    }
    // Pending, the staged copy is the newest frame and its changes are
    // still to be drawn: this frame's add to them. Otherwise the staged
    // buffer holds the frame before the one shown.
    if (!pending) d.changed.clear();
    // A block of rows with one that differs is drawn whole: the rest of it
    // is taken as changed without comparing.
    const size_t rowBytes = size_t(w) * 2;
    int blockDrawn = -1;
    for (int y = changed.top; y < changed.bottom; ++y) {
      uint16_t* kept = d.staged.data() + size_t(y) * size_t(w);
      const uint16_t* row = rowOf(pixels, y, pitchBytes);
      const bool differs = !compare || y == changed.top || y == changed.bottom - 1 ||
                           y / FrameRows::kBlock == blockDrawn ||
                           std::memcmp(newest.data() + size_t(y) * size_t(w), row, rowBytes) != 0;
      if (differs) {
        d.changed.add(y);
        blockDrawn = y / FrameRows::kBlock;
      }
      if (differs || (!pending && d.stale.has(y))) std::memcpy(kept, row, rowBytes);
    }
    if (!pending) {
      for (int y = d.stale.top; y < d.stale.bottom; ++y) {
        if ((y < changed.top || y >= changed.bottom) && d.stale.flags[size_t(y)])
          std::memcpy(d.staged.data() + size_t(y) * size_t(w), rowOf(pixels, y, pitchBytes), rowBytes);
      }
    }
    d.frameHandedIn = true;
    d.smoothHandedIn = smooth;
    number = ++d.stagedNumber;
  }
  if (isWindowThread()) {
    d.showNewestFrame();
    d.endIfFramesLost();
    return number;
  }
  // Straight to the X server where it can go there without waiting;
  // otherwise the window thread shows it.
  if (d.showHere()) return number;
  bool wake;
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.destroyed) return 0;
    d.framePending = true;
    wake = d.signalLocked();
  }
  if (wake) d.wakeUp();
  return number;
}

uint64_t Window::shownFrame() const {
  std::lock_guard<std::mutex> lock(impl_->shownMutex);
  return impl_->shownNumber;
}

bool Window::waitUntilShown(uint64_t frame, int timeoutMs) const {
  Impl& d = *impl_;
  std::unique_lock<std::mutex> lock(d.shownMutex);
  return d.shownChanged.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                                 [&] { return d.shownNumber >= frame; });
}

bool Window::readBackPixels(std::vector<uint32_t>& pixels, int& width, int& height) {
  Impl& d = *impl_;
  if (!isWindowThread()) return false;
  std::unique_lock<std::recursive_mutex> show(d.showMutex);
  if (!d.sdl || !d.presenterOpen.load()) return false;
  if (d.path == PresentPath::Software && d.shared && d.sharedShown) {
    if (!d.shared->readWindow(pixels, width, height)) {
      if (d.shared->lost()) d.noteFramesLost();
      show.unlock();
      d.endIfFramesLost();
      return false;
    }
  } else if (d.path == PresentPath::Software) {
    SDL_Surface* surface = SDL_GetWindowSurface(d.sdl);
    if (!surface) return false;
    width = surface->w;
    height = surface->h;
    pixels.assign(size_t(width) * size_t(height), 0);
    if (SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) != 0) {
      return false;
    }
  } else {
    if (SDL_GetRendererOutputSize(d.renderer, &width, &height) != 0) return false;
    pixels.assign(size_t(width) * size_t(height), 0);
    d.drawTexture(nullptr, false);
    const bool ok = SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) == 0;
    SDL_RenderPresent(d.renderer);
    if (!ok) return false;
  }
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  return true;
}

// ---- the display's end ----

void setDisplayLostHandler(void (*handler)(const std::string& displayName)) { g_displayLost = handler; }

void onWindowDisplayLost(const char* displayName) {
  // Every window first, so that nothing the handler sets off (a tear-down
  // that presents, destroys a window) calls SDL on the dead connection.
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    for (const auto& w : registry())
      if (auto window = w.lock()) window->impl_->displayLost = true;
  }
  const std::string name = displayName ? displayName : "";
  platformLog(LogLevel::Error, "window: the connection to the display \"%s\" was lost", name.c_str());
  if (g_displayLost) g_displayLost(name);
  std::fflush(stdout);
  ::_exit(1);
}

// ---- screen, orientation, headless, message boxes ----

ScreenSize screenSize() {
  for (const auto& window : liveWindows()) {
    if (window->isVisibleWindow()) return ScreenSize{window->width(), window->height()};
  }
  return ScreenSize{480, 800};
}

uint32_t displayOrientation() { return g_orientation.load(); }
void setDisplayOrientation(uint32_t orientation) {
  // A waiting main loop looks at the orientation again.
  if (g_orientation.exchange(orientation) == orientation) return;
  for (const auto& window : liveWindows())
    if (window->isVisibleWindow()) window->wake();
}

void simulateOrientationChange(uint32_t orientation) {
  g_orientation = orientation;
  for (const auto& window : liveWindows()) {
    if (window->isVisibleWindow()) window->postMessage(msg::SettingChange, 0, 0);
  }
}

bool isHeadless() {
  const char* headless = std::getenv("BRAMBLE_HEADLESS");
  if (headless && std::strcmp(headless, "1") == 0) return true;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return true;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return !(x && *x) && !(wayland && *wayland);
}

std::string missingDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return {};
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x && *x) || (wayland && *wayland)) return {};
  return "no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY is set): start it in a desktop "
         "session, or with SDL_VIDEODRIVER=offscreen to run it unseen";
}

namespace {

int headlessAnswer() {
  const char* value = std::getenv("BRAMBLE_MSGBOX_ANSWER");
  if (!value || !*value) return answer::Ok;
  char* end = nullptr;
  const long n = std::strtol(value, &end, 10);
  if (*end != '\0' || n < 0 || n > 0xFFFF) return answer::Ok;
  return int(n);
}

int showBox(SDL_Window* parent, const std::string& caption, const std::string& text, MessageBoxButtons buttons,
            MessageBoxIcon icon) {
  std::vector<SDL_MessageBoxButtonData> list;
  const int enter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, escape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  switch (buttons) {
    case MessageBoxButtons::Ok: list = {{enter | escape, answer::Ok, "OK"}}; break;
    case MessageBoxButtons::OkCancel: list = {{enter, answer::Ok, "OK"}, {escape, answer::Cancel, "Cancel"}}; break;
    case MessageBoxButtons::YesNo: list = {{enter, answer::Yes, "Yes"}, {escape, answer::No, "No"}}; break;
    case MessageBoxButtons::YesNoCancel:
      list = {{enter, answer::Yes, "Yes"}, {0, answer::No, "No"}, {escape, answer::Cancel, "Cancel"}};
      break;
    case MessageBoxButtons::RetryCancel:
      list = {{enter, answer::Retry, "Retry"}, {escape, answer::Cancel, "Cancel"}};
      break;
  }
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  if (icon == MessageBoxIcon::Error) flags = SDL_MESSAGEBOX_ERROR;
  if (icon == MessageBoxIcon::Warning) flags = SDL_MESSAGEBOX_WARNING;
  const SDL_MessageBoxData data = {flags, parent, caption.c_str(), text.c_str(), int(list.size()), list.data(),
                                   nullptr};
  int chosen = -1;
  if (SDL_ShowMessageBox(&data, &chosen) != 0) {
    const int fallback = headlessAnswer();
    platformLog(LogLevel::Error, "message box \"%s\" could not be shown (%s): %s; answering %d", caption.c_str(),
                SDL_GetError(), text.c_str(), fallback);
    return fallback;
  }
  if (chosen < 0) {  // closed without a button
    return buttons == MessageBoxButtons::Ok ? answer::Ok : buttons == MessageBoxButtons::YesNo ? answer::No
                                                                                                 : answer::Cancel;
  }
  return chosen;
}

}  // namespace

int showMessageBox(Window* owner, std::string_view captionView, std::string_view textView, MessageBoxButtons buttons,
                   MessageBoxIcon icon) {
  const std::string caption(captionView), text(textView);
  if (isHeadless()) {
    const int answer = headlessAnswer();
    platformLog(LogLevel::Info, "message box \"%s\": %s (answered %d)", caption.c_str(), text.c_str(), answer);
    return answer;
  }
  if (owner && !owner->isDestroyed()) {
    int answer = answer::Cancel;
    owner->invoke([&] { answer = showBox(owner->impl_->sdl, caption, text, buttons, icon); }, -1);
    return answer;
  }
  return showBox(nullptr, caption, text, buttons, icon);
}

}  // namespace platform
