// Putting an RGB565 frame into a window's 32-bit pixels in one pass: the
// quarter turn of a turned window, the nearest-pixel scaling to the shown
// size and the expansion to 8 bits a channel happen together, each target
// pixel written once and each source pixel read where it is needed.
// Invariant: the result equals turning the frame first, then scaling it,
// then mapping each 5/6/5 value through the bit-replicating expansion
// (r8 = r5 << 3 | r5 >> 2, g8 = g6 << 2 | g6 >> 4, b8 likewise).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Where a 32-bit pixel keeps its 8-bit channels; alpha, when the format
// has one, is always opaque (its bits all set).
struct PixelLayout {
  int redShift = 16;
  int greenShift = 8;
  int blueShift = 0;
  uint32_t alphaBits = 0;
};

// The layout's pixel for one RGB565 value.
inline uint32_t expandPixel(uint16_t v, const PixelLayout& layout) {
  const uint32_t r5 = uint32_t(v) >> 11, g6 = (uint32_t(v) >> 5) & 63, b5 = uint32_t(v) & 31;
  return (((r5 << 3) | (r5 >> 2)) << layout.redShift) | (((g6 << 2) | (g6 >> 4)) << layout.greenShift) |
         (((b5 << 3) | (b5 >> 2)) << layout.blueShift) | layout.alphaBits;
}

// src: width x height pixels, top-down, srcPitch pixels a row. turned: the
// frame is shown a quarter turn anticlockwise (height x width; source pixel
// (x, y) shows at (y, width - 1 - x)). dst: targetWidth x targetHeight
// 32-bit pixels, dstPitchBytes a row; each target pixel takes the shown
// pixel (tx * shownWidth / targetWidth, ty * shownHeight / targetHeight).
// Sizes must be positive; nothing is written otherwise.
void convertFrame(const uint16_t* src, int width, int height, int srcPitch, bool turned, const PixelLayout& layout,
                  void* dst, int targetWidth, int targetHeight, int dstPitchBytes);

// Whether the 16-pixel (AVX2) road may be taken where the processor has it
// (the default); false keeps every frame on the 8-pixel road, so tests can
// compare both on one machine.
void allowWideFrameConversion(bool allowed);

}  // namespace platform
