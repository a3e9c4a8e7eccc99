// One-pass frame conversion (frame_convert.h). The common case, a window
// shown one to one in a format with the channels on byte boundaries, runs
// eight pixels at a time: rows as they come when upright, 8x8 blocks
// transposed in registers when turned. Every other case goes pixel by pixel
// through expandPixel, in tiles so that a turned source stays in cache.
#include "platform/window/frame_convert.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

#if defined(__SSE2__)

// The channel bytes of the fast layouts: red at 16 and blue at 0 (or the
// two swapped), green at 8, alpha (when present) at 24.
struct FastLayout {
  bool swapRedBlue;
  uint16_t alphaHigh;  // 0xFF00 when the layout has alpha bits, else 0
};

bool fastLayoutOf(const PixelLayout& layout, FastLayout& out) {
  if (layout.greenShift != 8) return false;
  if (layout.alphaBits != 0 && layout.alphaBits != 0xFF000000u) return false;
  if (layout.redShift == 16 && layout.blueShift == 0) {
    out = FastLayout{false, uint16_t(layout.alphaBits ? 0xFF00 : 0)};
    return true;
  }
  if (layout.redShift == 0 && layout.blueShift == 16) {
    out = FastLayout{true, uint16_t(layout.alphaBits ? 0xFF00 : 0)};
    return true;
  }
  return false;
}

// Eight RGB565 values into eight 32-bit pixels at dst (unaligned).
inline void expandEight(__m128i v, const FastLayout& f, uint32_t* dst) {
  const __m128i lowRed = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(v, 8), _mm_set1_epi16(0xF8)),
                                      _mm_srli_epi16(v, 13));
  const __m128i green = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(v, 3), _mm_set1_epi16(0xFC)),
                                     _mm_and_si128(_mm_srli_epi16(v, 9), _mm_set1_epi16(3)));
  const __m128i blue = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(v, 3), _mm_set1_epi16(0xF8)),
                                    _mm_and_si128(_mm_srli_epi16(v, 2), _mm_set1_epi16(7)));
  const __m128i low = f.swapRedBlue ? lowRed : blue;    // byte 0
  const __m128i high = f.swapRedBlue ? blue : lowRed;   // byte 2
  const __m128i lowWord = _mm_or_si128(_mm_slli_epi16(green, 8), low);
  const __m128i highWord = _mm_or_si128(high, _mm_set1_epi16(short(f.alphaHigh)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi16(lowWord, highWord));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), _mm_unpackhi_epi16(lowWord, highWord));
}

void uprightFast(const uint16_t* src, int width, int height, int srcPitch, const PixelLayout& layout,
                 const FastLayout& f, uint8_t* dst, int dstPitchBytes) {
  for (int y = 0; y < height; ++y) {
    const uint16_t* s = src + size_t(y) * size_t(srcPitch);
    uint32_t* d = reinterpret_cast<uint32_t*>(dst + size_t(y) * size_t(dstPitchBytes));
    int x = 0;
    for (; x + 8 <= width; x += 8) expandEight(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), f, d + x);
    for (; x < width; ++x) d[x] = expandPixel(s[x], layout);
  }
}

// Turned one to one: target row ty is source column width - 1 - ty, target
// column tx is source row tx. Eight source rows by eight source columns at a
// time: transposed, each source column is eight consecutive target pixels.
void turnedFast(const uint16_t* src, int width, int height, int srcPitch, const PixelLayout& layout,
                const FastLayout& f, uint8_t* dst, int dstPitchBytes) {
  auto targetRow = [&](int x) {
    return reinterpret_cast<uint32_t*>(dst + size_t(width - 1 - x) * size_t(dstPitchBytes));
  };
  const int fullRows = height - height % 8, fullColumns = width - width % 8;
  for (int y = 0; y < fullRows; y += 8) {
    const uint16_t* s = src + size_t(y) * size_t(srcPitch);
    const size_t p = size_t(srcPitch);
    for (int x = 0; x < fullColumns; x += 8) {
      const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
      const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p + x));
      const __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * p + x));
      const __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * p + x));
      const __m128i r4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * p + x));
      const __m128i r5 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 5 * p + x));
      const __m128i r6 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 6 * p + x));
      const __m128i r7 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 7 * p + x));
      const __m128i t0 = _mm_unpacklo_epi16(r0, r1), t1 = _mm_unpackhi_epi16(r0, r1);
      const __m128i t2 = _mm_unpacklo_epi16(r2, r3), t3 = _mm_unpackhi_epi16(r2, r3);
      const __m128i t4 = _mm_unpacklo_epi16(r4, r5), t5 = _mm_unpackhi_epi16(r4, r5);
      const __m128i t6 = _mm_unpacklo_epi16(r6, r7), t7 = _mm_unpackhi_epi16(r6, r7);
      const __m128i u0 = _mm_unpacklo_epi32(t0, t2), u1 = _mm_unpackhi_epi32(t0, t2);
      const __m128i u2 = _mm_unpacklo_epi32(t1, t3), u3 = _mm_unpackhi_epi32(t1, t3);
      const __m128i u4 = _mm_unpacklo_epi32(t4, t6), u5 = _mm_unpackhi_epi32(t4, t6);
      const __m128i u6 = _mm_unpacklo_epi32(t5, t7), u7 = _mm_unpackhi_epi32(t5, t7);
      // Column x + i of the eight rows, top to bottom.
      expandEight(_mm_unpacklo_epi64(u0, u4), f, targetRow(x) + y);
      expandEight(_mm_unpackhi_epi64(u0, u4), f, targetRow(x + 1) + y);
      expandEight(_mm_unpacklo_epi64(u1, u5), f, targetRow(x + 2) + y);
      expandEight(_mm_unpackhi_epi64(u1, u5), f, targetRow(x + 3) + y);
      expandEight(_mm_unpacklo_epi64(u2, u6), f, targetRow(x + 4) + y);
      expandEight(_mm_unpackhi_epi64(u2, u6), f, targetRow(x + 5) + y);
      expandEight(_mm_unpacklo_epi64(u3, u7), f, targetRow(x + 6) + y);
      expandEight(_mm_unpackhi_epi64(u3, u7), f, targetRow(x + 7) + y);
    }
    for (int x = fullColumns; x < width; ++x) {
      uint32_t* d = targetRow(x) + y;
      for (int k = 0; k < 8; ++k) d[k] = expandPixel(s[size_t(k) * p + size_t(x)], layout);
    }
  }
  for (int y = fullRows; y < height; ++y) {
    const uint16_t* s = src + size_t(y) * size_t(srcPitch);
    for (int x = 0; x < width; ++x) targetRow(x)[y] = expandPixel(s[x], layout);
  }
}

#endif

// Any size and layout: each target pixel from its shown pixel. Target rows
// go in bands so that, turned, the source rows a band reads stay in cache.
void convertGeneral(const uint16_t* src, int width, int height, int srcPitch, bool turned, const PixelLayout& layout,
                    uint8_t* dst, int targetWidth, int targetHeight, int dstPitchBytes) {
  const int shownWidth = turned ? height : width, shownHeight = turned ? width : height;
  // Offsets into src: a target column's and a target row's parts.
  std::vector<size_t> columnPart(static_cast<size_t>(targetWidth)), rowPart(static_cast<size_t>(targetHeight));
  for (int tx = 0; tx < targetWidth; ++tx) {
    const int sx = int(int64_t(tx) * shownWidth / targetWidth);
    columnPart[size_t(tx)] = turned ? size_t(sx) * size_t(srcPitch) : size_t(sx);
  }
  for (int ty = 0; ty < targetHeight; ++ty) {
    const int sy = int(int64_t(ty) * shownHeight / targetHeight);
    rowPart[size_t(ty)] = turned ? size_t(width - 1 - sy) : size_t(sy) * size_t(srcPitch);
  }
  constexpr int kBand = 16, kSpan = 64;
  for (int ty0 = 0; ty0 < targetHeight; ty0 += kBand) {
    const int ty1 = std::min(targetHeight, ty0 + kBand);
    for (int tx0 = 0; tx0 < targetWidth; tx0 += kSpan) {
      const int tx1 = std::min(targetWidth, tx0 + kSpan);
      for (int ty = ty0; ty < ty1; ++ty) {
        uint32_t* d = reinterpret_cast<uint32_t*>(dst + size_t(ty) * size_t(dstPitchBytes));
        const uint16_t* row = src + rowPart[size_t(ty)];
        for (int tx = tx0; tx < tx1; ++tx) d[tx] = expandPixel(row[columnPart[size_t(tx)]], layout);
      }
    }
  }
}

}  // namespace

void convertFrame(const uint16_t* src, int width, int height, int srcPitch, bool turned, const PixelLayout& layout,
                  void* dst, int targetWidth, int targetHeight, int dstPitchBytes) {
  if (!src || !dst || width <= 0 || height <= 0 || targetWidth <= 0 || targetHeight <= 0 || srcPitch < width) return;
  auto* out = static_cast<uint8_t*>(dst);
  const int shownWidth = turned ? height : width, shownHeight = turned ? width : height;
#if defined(__SSE2__)
  FastLayout fast;
  if (targetWidth == shownWidth && targetHeight == shownHeight && fastLayoutOf(layout, fast)) {
    if (turned) {
      turnedFast(src, width, height, srcPitch, layout, fast, out, dstPitchBytes);
    } else {
      uprightFast(src, width, height, srcPitch, layout, fast, out, dstPitchBytes);
    }
    return;
  }
#endif
  convertGeneral(src, width, height, srcPitch, turned, layout, out, targetWidth, targetHeight, dstPitchBytes);
}

}  // namespace platform
