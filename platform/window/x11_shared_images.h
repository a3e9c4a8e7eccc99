// Frames put into an X window from memory shared with the X server, on an
// X connection of their own: a frame costs no round trip to the server.
// Two images take turns: a frame is drawn into an image only once the
// server has said (its completion event) that it is done reading what was
// put from it last, so a frame is never changed while it is being shown.
// The connection is read only by these calls and nobody waits on it, so
// what it receives wakes no one. Its shared segments are marked for removal
// as soon as both sides have them: none outlives the process or the server.
// X errors on the connection are caught by hooks of the connection's own
// (they fail the images, never the process, and no handler of the whole
// process is changed, so other threads' X calls go on meanwhile); its loss
// sets lost() and fails the call that met it, for the owner to end the
// program on the window thread (x11_connection.h).
// One thread at a time: the owner serialises the calls (any thread may
// make them); open and the destructor on the window thread.
#pragma once

#include "platform/window/frame_convert.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::x11 {

class SharedImages {
 public:
  // width x height images for `window` on the X server of `display` (SDL's
  // connection; the server is opened again by name). Null, with the reason
  // in `why`, when the server cannot share memory with this process: no
  // MIT-SHM, a display that is not on this machine, an attach refused, a
  // window whose pixels are not 32 bits with 8 bits a channel.
  static std::unique_ptr<SharedImages> open(void* display, unsigned long window, int width, int height,
                                            std::string& why);
  // Waits for the server to be done with the images, then lets them and the
  // connection go.
  ~SharedImages();
  SharedImages(const SharedImages&) = delete;
  SharedImages& operator=(const SharedImages&) = delete;

  // The display is gone: the images are let go without a word to the
  // server (the connection is left as it is; the process is ending).
  void abandon();

  int width() const { return width_; }
  int height() const { return height_; }
  const PixelLayout& layout() const { return layout_; }
  // The display's name, as the process's handler of a lost display takes it.
  const std::string& displayName() const { return displayName_; }
  static constexpr int kImages = 2;

  struct Target {
    int index = -1;
    uint8_t* pixels = nullptr;  // height rows of width 32-bit pixels
    int pitch = 0;              // bytes a row
  };
  // An image to draw into: one the server has finished reading, `prefer`
  // (the one put last, which lacks the fewest rows) where it has. Waits for
  // one when the server has read neither (a server slower than the frames);
  // false after a few seconds without one, or on an X error (error() says
  // which).
  bool acquire(Target& target, int prefer);
  // Whether acquire would answer at once with an image: the server has
  // finished reading one, and no error came. Takes in what the server sent,
  // reading the connection only when what Xlib already holds does not
  // free `prefer`.
  bool canDrawNow(int prefer);
  // Puts the rectangle (x, y, w, h) of image `index` at the same place in
  // the window and sends the request off. False on an X error.
  bool put(int index, int x, int y, int w, int h);
  // Whether the server has said it is done with every put from image
  // `index`, as far as what was taken in tells. Until then such a put may
  // still be refused: its X error comes on its own time.
  bool settled(int index) const;
  // The window's pixels as the server holds them, as 0x00RRGGBB values:
  // what the window shows where nothing covers it. False when the server
  // cannot give them (the window is not mapped).
  bool readWindow(std::vector<uint32_t>& pixels, int& width, int& height);

  // Image `index`'s memory shared with the server: its first byte and its
  // size in bytes (to map its pages ahead of the first frame drawn there).
  std::pair<void*, size_t> memory(int index) const;

  const std::string& error() const { return error_; }
  // The connection to the server ended (every call fails from then on).
  bool lost() const;

  struct Connection;

  // Tests: the next put of any images in this process goes into a drawable
  // the X server does not know, and the server answers it with an X error.
  // With `metAtOnce` that put waits for the answer (and fails); otherwise
  // the answer comes on its own time and a later call meets it.
  static void refuseNextPut(bool metAtOnce);

 private:
  SharedImages() = default;
  bool drain(bool fromSocket);
  bool takeIn(int prefer);
  int pick(int prefer) const;
  bool fail(const std::string& why);
  bool failOnError();

  std::unique_ptr<Connection> x_;
  int width_ = 0;
  int height_ = 0;
  PixelLayout layout_;
  std::string displayName_;
  std::string error_;
};

}  // namespace platform::x11
