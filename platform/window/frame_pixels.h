// A frame's 16-bit pixels in memory the C heap gives zeroed: a buffer this
// large comes fresh from the system, its pages mapped only where written,
// so a frame buffer costs nothing before its first use. Invariant: size()
// is the count asked for, or 0 (and data() null) when there was no room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

namespace platform {

class FramePixels {
public:
  void assign(size_t count) {
    pixels_.reset(count ? static_cast<uint16_t*>(std::calloc(count, sizeof(uint16_t))) : nullptr);
    size_ = pixels_ ? count : 0;
  }
  void reset() { assign(0); }
  uint16_t* data() { return pixels_.get(); }
  const uint16_t* data() const { return pixels_.get(); }
  size_t size() const { return size_; }
  explicit operator bool() const { return pixels_ != nullptr; }
  void swap(FramePixels& other) noexcept {
    pixels_.swap(other.pixels_);
    std::swap(size_, other.size_);
  }

private:
  struct Free {
    void operator()(uint16_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint16_t[], Free> pixels_;
  size_t size_ = 0;
};

}  // namespace platform
