// Frames put into an X window from shared memory (x11_shared_images.h).
// Kept apart from the window code: Xlib's macros (None, Bool, Status)
// would clash there.
#include "platform/window/x11_shared_images.h"

#include "platform/window/x11_connection.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace platform::x11 {

namespace {

// How long a frame may wait for the server to finish reading an image.
constexpr int kGiveUpMs = 3000;

// The tests' refused put (SharedImages::refuseNextPut).
enum class Refusal { Off, MetLater, MetAtOnce };
std::atomic<Refusal> g_refuseNextPut{Refusal::Off};

// The X errors of each images' connection, noted by a hook of the
// connection's own, which Xlib asks before the process's handler of
// errors (that one, whose default ends the process, is then not called).
// Only the hooks' table is shared, under its mutex; the process's handler
// is never changed, so X calls on other threads go on meanwhile.
std::mutex g_errorsMutex;
std::vector<std::pair<Display*, std::atomic<int>*>>& errorSlots() {
  static auto* slots = new std::vector<std::pair<Display*, std::atomic<int>*>>;
  return *slots;
}

Bool noteError(Display* display, XErrorEvent* event, xError*) {
  std::lock_guard<std::mutex> lock(g_errorsMutex);
  for (const auto& [owner, slot] : errorSlots())
    if (owner == display) {
      int none = 0;
      slot->compare_exchange_strong(none, event->error_code);  // the first one tells
      return False;
    }
  return True;
}

void catchErrors(Display* display, std::atomic<int>* slot) {
  {
    std::lock_guard<std::mutex> lock(g_errorsMutex);
    errorSlots().emplace_back(display, slot);
  }
  for (int code = 1; code < 256; ++code) XESetWireToError(display, code, &noteError);
}

void stopCatchingErrors(Display* display) {
  std::lock_guard<std::mutex> lock(g_errorsMutex);
  auto& slots = errorSlots();
  for (auto it = slots.begin(); it != slots.end(); ++it)
    if (it->first == display) {
      slots.erase(it);
      return;
    }
}

// A write to a server that is gone raises SIGPIPE on the writing thread,
// which would end the process before Xlib tells of the loss (and the
// program ends in order). A thread that sends on the connection keeps
// SIGPIPE blocked from its first sending on, so a frame costs no signal
// calls; the one a loss raised is taken when the loss is seen, and never
// delivered. Programs started later begin with a clean mask
// (platform/process), and nothing in the process unblocks it again.
sigset_t brokenPipe() {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  return pipe;
}

void holdBrokenPipes() {
  thread_local bool held = false;
  if (held) return;
  const sigset_t pipe = brokenPipe();
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  held = true;
}

void takeBrokenPipe() {
  const sigset_t pipe = brokenPipe();
  const timespec now{};
  while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
  }
}

std::string errorText(Display* display, int code) {
  char text[160] = {};
  XGetErrorText(display, code, text, sizeof text);
  return text[0] ? std::string(text) : "X error " + std::to_string(code);
}

// Shared memory reaches only a server on this machine: a display named
// ":N", "unix:N" or by a socket path.
bool isLocal(const char* name) {
  if (!name) return false;
  return name[0] == ':' || name[0] == '/' || std::strncmp(name, "unix:", 5) == 0;
}

// A mask of 8 consecutive bits: where it starts, or -1.
int byteShift(unsigned long mask) {
  for (int shift = 0; shift <= 24; shift += 1)
    if ((mask >> shift) == 0xFF && ((mask >> shift) << shift) == mask) return shift;
  return -1;
}

int hostByteOrder() {
  const uint16_t probe = 1;
  uint8_t first;
  std::memcpy(&first, &probe, 1);
  return first ? LSBFirst : MSBFirst;
}

}  // namespace

struct SharedImages::Connection {
  Display* display = nullptr;
  ::Window window = 0;
  GC gc = nullptr;
  int completion = 0;  // the completion event's type
  std::atomic<int> error{0};  // the first X error's code
  std::atomic<bool> lost{false};
  struct Image {
    XShmSegmentInfo segment{0, -1, nullptr, False};
    XImage* image = nullptr;
    bool removed = false;  // marked for removal
    bool attached = false;
    int pending = 0;  // puts the server has not finished reading
  };
  Image images[kImages];
};

std::unique_ptr<SharedImages> SharedImages::open(void* sdlDisplay, unsigned long window, int width, int height,
                                                 std::string& why) {
  auto* display = static_cast<Display*>(sdlDisplay);
  if (!display || !window || width <= 0 || height <= 0) {
    why = "no X window";
    return nullptr;
  }
  const char* name = DisplayString(display);
  if (!isLocal(name)) {
    why = std::string("the display \"") + (name ? name : "") + "\" is not on this machine";
    return nullptr;
  }
  std::unique_ptr<SharedImages> images(new SharedImages);
  images->width_ = width;
  images->height_ = height;
  images->displayName_ = name;
  images->x_ = std::make_unique<Connection>();
  Connection& c = *images->x_;
  c.display = XOpenDisplay(name);
  if (!c.display) {
    why = std::string("the display \"") + name + "\" cannot be opened again";
    return nullptr;
  }
  c.window = window;
  catchErrors(c.display, &c.error);
  keepLossQuiet(c.display, &c.lost);
  {
    Display* d = c.display;
    if (!XShmQueryExtension(d)) {
      why = "the X server has no MIT-SHM";
      return nullptr;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, window, &attributes) || c.error.load() || c.lost.load()) {
      why = "the window is gone";
      return nullptr;
    }
    const Visual* visual = attributes.visual;
    const int red = byteShift(visual->red_mask), green = byteShift(visual->green_mask),
              blue = byteShift(visual->blue_mask);
    // SDL gives its windows a DirectColor visual where there is one, with
    // colour ramps that leave each value as it is: pixels as TrueColor.
    if ((visual->c_class != TrueColor && visual->c_class != DirectColor) || red < 0 || green < 0 || blue < 0) {
      why = "the window's pixels are not 8 bits a channel";
      return nullptr;
    }
    images->layout_.redShift = red;
    images->layout_.greenShift = green;
    images->layout_.blueShift = blue;
    // A window with an alpha channel shows opaque pixels.
    images->layout_.alphaBits =
        attributes.depth == 32 ? ~uint32_t(visual->red_mask | visual->green_mask | visual->blue_mask) : 0;
    for (Connection::Image& image : c.images) {
      image.image = XShmCreateImage(d, attributes.visual, unsigned(attributes.depth), ZPixmap, nullptr,
                                    &image.segment, unsigned(width), unsigned(height));
      if (!image.image || image.image->bits_per_pixel != 32 || image.image->byte_order != hostByteOrder()) {
        why = "the window's pixels are not 32 bits in this machine's byte order";
        return nullptr;
      }
      image.segment.shmid = ::shmget(IPC_PRIVATE, size_t(image.image->bytes_per_line) * size_t(height),
                                     IPC_CREAT | 0600);
      if (image.segment.shmid < 0) {
        why = std::string("no shared memory: ") + std::strerror(errno);
        return nullptr;
      }
      void* address = ::shmat(image.segment.shmid, nullptr, 0);
      if (address == reinterpret_cast<void*>(-1)) {
        why = std::string("shared memory cannot be attached: ") + std::strerror(errno);
        return nullptr;
      }
      image.segment.shmaddr = image.image->data = static_cast<char*>(address);
      image.segment.readOnly = True;  // the server only reads it
      XShmAttach(d, &image.segment);
    }
    XGCValues values{};
    values.graphics_exposures = False;
    c.gc = XCreateGC(d, window, GCGraphicsExposures, &values);
    XSync(d, False);
    // Both sides hold the segments now: marked for removal, they go when
    // the last of them lets go.
    for (Connection::Image& image : c.images) image.removed = ::shmctl(image.segment.shmid, IPC_RMID, nullptr) == 0;
    if (c.lost.load()) {
      why = "the connection to the X server was lost";
      return nullptr;
    }
    if (const int code = c.error.load()) {
      why = "the X server refused the shared memory (" + errorText(d, code) + ")";
      return nullptr;
    }
    for (Connection::Image& image : c.images) image.attached = true;
    c.completion = XShmGetEventBase(d) + ShmCompletion;
  }
  return images;
}

SharedImages::~SharedImages() {
  if (!x_) return;
  Connection& c = *x_;
  if (c.display) {
    if (!c.lost.load()) {
      holdBrokenPipes();
      for (Connection::Image& image : c.images)
        if (image.attached) XShmDetach(c.display, &image.segment);
      if (c.gc) XFreeGC(c.display, c.gc);
      XSync(c.display, False);  // the server is done with every put before the detach
      if (c.lost.load()) takeBrokenPipe();
    }
    XCloseDisplay(c.display);  // after a loss, without a word to the server
    stopCatchingErrors(c.display);
    forgetQuietLoss(c.display);
    c.display = nullptr;
  }
  for (Connection::Image& image : c.images) {
    // A segment made by an open that failed before both sides held it.
    if (image.segment.shmid >= 0 && !image.removed) ::shmctl(image.segment.shmid, IPC_RMID, nullptr);
    if (image.segment.shmaddr) ::shmdt(image.segment.shmaddr);
    if (image.image) {
      image.image->data = nullptr;  // the segment's, not Xlib's
      XDestroyImage(image.image);
    }
  }
}

void SharedImages::abandon() {
  if (!x_) return;
  x_->display = nullptr;  // a connection to a server that is gone: left alone
  x_->gc = nullptr;
  for (Connection::Image& image : x_->images) image.attached = false;
}

bool SharedImages::fail(const std::string& why) {
  if (error_.empty()) error_ = why;
  return false;
}

bool SharedImages::lost() const { return x_ && x_->lost.load(); }

std::pair<void*, size_t> SharedImages::memory(int index) const {
  if (!x_ || index < 0 || index >= kImages) return {nullptr, 0};
  const XImage* image = x_->images[index].image;
  if (!image || !image->data) return {nullptr, 0};
  return {image->data, size_t(image->bytes_per_line) * size_t(height_)};
}

// False (and the images failed) once the connection ended or an X error came.
bool SharedImages::failOnError() {
  Connection& c = *x_;
  if (c.lost.load()) return fail("the connection to the X server was lost");
  if (const int code = c.error.load()) return fail(errorText(c.display, code));
  return true;
}

// Takes in what the server sent (without waiting): completions free
// their images. With `fromSocket` false only what Xlib has already read
// off the connection is taken (no system call); true reads what is there
// too. False on an X error.
bool SharedImages::drain(bool fromSocket) {
  Connection& c = *x_;
  int queued = XEventsQueued(c.display, fromSocket ? QueuedAfterReading : QueuedAlready);
  for (; queued > 0; queued = XEventsQueued(c.display, QueuedAlready)) {
    XEvent event;
    XNextEvent(c.display, &event);
    if (event.type != c.completion) continue;
    const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
    for (Connection::Image& image : c.images)
      if (image.segment.shmseg == done.shmseg && image.pending > 0) --image.pending;
  }
  return failOnError();
}

// Takes in what Xlib holds, and reads the connection only when that
// leaves `prefer` (without one, every image) unread by the server: the
// completion of a put usually comes in with the reading that follows the
// put's own sending, so a frame a step later finds it without a call.
bool SharedImages::takeIn(int prefer) {
  if (!drain(false)) return false;
  const bool known = prefer >= 0 && prefer < kImages ? settled(prefer) : pick(-1) >= 0;
  return known || drain(true);
}

// An image the server has finished reading, `prefer` where it has; -1.
int SharedImages::pick(int prefer) const {
  const Connection& c = *x_;
  if (prefer >= 0 && prefer < kImages && c.images[prefer].pending == 0) return prefer;
  for (int i = 0; i < kImages; ++i)
    if (c.images[i].pending == 0) return i;
  return -1;
}

bool SharedImages::canDrawNow(int prefer) {
  Connection& c = *x_;
  if (!c.display || !error_.empty()) return false;
  return takeIn(prefer) && pick(prefer) >= 0;
}

bool SharedImages::acquire(Target& target, int prefer) {
  Connection& c = *x_;
  if (!c.display || !error_.empty()) return fail("the images are gone");
  if (!takeIn(prefer)) return false;
  int index = pick(prefer);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGiveUpMs);
  while (index < 0) {
    // A server slower than the frames: wait for it to read one image.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return fail("the X server did not take a frame in " + std::to_string(kGiveUpMs) + " ms");
    pollfd fd{ConnectionNumber(c.display), POLLIN, 0};
    ::poll(&fd, 1, int(left.count()));
    if (!drain(true)) return false;
    index = pick(prefer);
  }
  target.index = index;
  target.pixels = reinterpret_cast<uint8_t*>(c.images[index].image->data);
  target.pitch = c.images[index].image->bytes_per_line;
  return true;
}

bool SharedImages::put(int index, int x, int y, int w, int h) {
  Connection& c = *x_;
  if (!c.display || !error_.empty()) return fail("the images are gone");
  if (index < 0 || index >= kImages || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_)
    return fail("a put outside the image");
  Connection::Image& image = c.images[index];
  const Refusal refusal = g_refuseNextPut.exchange(Refusal::Off);
  XShmPutImage(c.display, refusal == Refusal::Off ? c.window : 0, c.gc, image.image, x, y, x, y, unsigned(w),
               unsigned(h), True);
  ++image.pending;
  holdBrokenPipes();
  if (refusal == Refusal::MetAtOnce)
    XSync(c.display, False);
  else
    XFlush(c.display);
  if (c.lost.load()) takeBrokenPipe();
  return failOnError();
}

bool SharedImages::settled(int index) const {
  return index >= 0 && index < kImages && x_->images[index].pending == 0;
}

void SharedImages::refuseNextPut(bool metAtOnce) {
  g_refuseNextPut = metAtOnce ? Refusal::MetAtOnce : Refusal::MetLater;
}

bool SharedImages::readWindow(std::vector<uint32_t>& pixels, int& width, int& height) {
  Connection& c = *x_;
  if (!c.display || !error_.empty()) return false;
  holdBrokenPipes();
  // The errors of what was sent before count; an error of the reading
  // itself (a window not mapped) only fails the reading.
  XSync(c.display, False);
  if (!failOnError()) return false;
  XWindowAttributes attributes;
  XImage* image = nullptr;
  if (XGetWindowAttributes(c.display, c.window, &attributes) && c.error.load() == 0)
    image = XGetImage(c.display, c.window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                      ZPixmap);
  if (c.lost.load()) {
    takeBrokenPipe();
    failOnError();
  }
  if (!image || c.error.exchange(0) != 0) {
    if (image) XDestroyImage(image);
    return false;
  }
  width = attributes.width;
  height = attributes.height;
  pixels.resize(size_t(width) * size_t(height));
  const PixelLayout& l = layout_;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      pixels[size_t(y) * size_t(width) + size_t(x)] = uint32_t(((p >> l.redShift) & 0xFF) << 16 |
                                                               ((p >> l.greenShift) & 0xFF) << 8 |
                                                               ((p >> l.blueShift) & 0xFF));
    }
  XDestroyImage(image);
  return true;
}

}  // namespace platform::x11
