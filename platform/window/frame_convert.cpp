// One-pass frame conversion (frame_convert.h). The common case, a window
// shown one to one in a format with the channels on byte boundaries, runs
// eight pixels at a time (sixteen where the processor has AVX2): rows as
// they come when upright, 8x8 blocks transposed in registers when turned. Every other case goes pixel by pixel
// through expandPixel, in tiles so that a turned source stays in cache.
#include "platform/window/frame_convert.h"

#include <algorithm>
#include <atomic>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(__x86_64__) && defined(__GNUC__)
#define BRAMBLE_HAS_AVX2_PATH 1
#include <immintrin.h>
#endif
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

// Eight RGB565 values into eight 32-bit pixels at dst (unaligned). Each
// channel's bit replication is one high multiply of the channel, kept in
// place: r5 << 11 times 264 over 2^16 is (r5 * 33) >> 2, the 8-bit value;
// g6 << 5 times 8320 over 2^16 is (g6 * 65) >> 4; b5 moved up to where red
// was takes red's factor.
inline void expandEight(__m128i v, const FastLayout& f, uint32_t* dst) {
  const __m128i red = _mm_mulhi_epu16(_mm_and_si128(v, _mm_set1_epi16(short(0xF800))), _mm_set1_epi16(264));
  const __m128i green = _mm_mulhi_epu16(_mm_and_si128(v, _mm_set1_epi16(0x07E0)), _mm_set1_epi16(8320));
  const __m128i blue = _mm_mulhi_epu16(_mm_slli_epi16(v, 11), _mm_set1_epi16(264));
  const __m128i low = f.swapRedBlue ? red : blue;    // byte 0
  const __m128i high = f.swapRedBlue ? blue : red;   // byte 2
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
// Bands of eight source columns go down the whole frame, so each band writes
// eight whole target rows in order, and the source lines it reads serve the
// next bands from cache.
void turnedFast(const uint16_t* src, int width, int height, int srcPitch, const PixelLayout& layout,
                const FastLayout& f, uint8_t* dst, int dstPitchBytes, int xBegin = 0) {
  auto targetRow = [&](int x) {
    return reinterpret_cast<uint32_t*>(dst + size_t(width - 1 - x) * size_t(dstPitchBytes));
  };
  const size_t p = size_t(srcPitch);
  const int fullRows = height - height % 8, fullColumns = width - width % 8;
  for (int x = xBegin; x + 8 <= fullColumns; x += 8) {
    uint32_t* d0 = targetRow(x);
    uint32_t* d1 = targetRow(x + 1);
    uint32_t* d2 = targetRow(x + 2);
    uint32_t* d3 = targetRow(x + 3);
    uint32_t* d4 = targetRow(x + 4);
    uint32_t* d5 = targetRow(x + 5);
    uint32_t* d6 = targetRow(x + 6);
    uint32_t* d7 = targetRow(x + 7);
    for (int y = 0; y < fullRows; y += 8) {
      const uint16_t* s = src + size_t(y) * p + size_t(x);
      const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
      const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
      const __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * p));
      const __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * p));
      const __m128i r4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * p));
      const __m128i r5 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 5 * p));
      const __m128i r6 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 6 * p));
      const __m128i r7 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 7 * p));
      const __m128i t0 = _mm_unpacklo_epi16(r0, r1), t1 = _mm_unpackhi_epi16(r0, r1);
      const __m128i t2 = _mm_unpacklo_epi16(r2, r3), t3 = _mm_unpackhi_epi16(r2, r3);
      const __m128i t4 = _mm_unpacklo_epi16(r4, r5), t5 = _mm_unpackhi_epi16(r4, r5);
      const __m128i t6 = _mm_unpacklo_epi16(r6, r7), t7 = _mm_unpackhi_epi16(r6, r7);
      const __m128i u0 = _mm_unpacklo_epi32(t0, t2), u1 = _mm_unpackhi_epi32(t0, t2);
      const __m128i u2 = _mm_unpacklo_epi32(t1, t3), u3 = _mm_unpackhi_epi32(t1, t3);
      const __m128i u4 = _mm_unpacklo_epi32(t4, t6), u5 = _mm_unpackhi_epi32(t4, t6);
      const __m128i u6 = _mm_unpacklo_epi32(t5, t7), u7 = _mm_unpackhi_epi32(t5, t7);
      // Column x + i of the eight rows, top to bottom.
      expandEight(_mm_unpacklo_epi64(u0, u4), f, d0 + y);
      expandEight(_mm_unpackhi_epi64(u0, u4), f, d1 + y);
      expandEight(_mm_unpacklo_epi64(u1, u5), f, d2 + y);
      expandEight(_mm_unpackhi_epi64(u1, u5), f, d3 + y);
      expandEight(_mm_unpacklo_epi64(u2, u6), f, d4 + y);
      expandEight(_mm_unpackhi_epi64(u2, u6), f, d5 + y);
      expandEight(_mm_unpacklo_epi64(u3, u7), f, d6 + y);
      expandEight(_mm_unpackhi_epi64(u3, u7), f, d7 + y);
    }
    for (int y = fullRows; y < height; ++y) {
      const uint16_t* s = src + size_t(y) * p + size_t(x);
      for (int k = 0; k < 8; ++k) targetRow(x + k)[y] = expandPixel(s[k], layout);
    }
  }
  for (int x = std::max(xBegin, fullColumns); x < width; ++x) {
    uint32_t* d = targetRow(x);
    for (int y = 0; y < height; ++y) d[y] = expandPixel(src[size_t(y) * p + size_t(x)], layout);
  }
}


#if defined(BRAMBLE_HAS_AVX2_PATH)

// The same sixteen pixels at a time, where the processor has AVX2.
__attribute__((target("avx2"))) inline void expandSixteen(__m256i v, const FastLayout& f, uint32_t* dst,
                                                          uint32_t* dstUpper) {
  const __m256i red = _mm256_mulhi_epu16(_mm256_and_si256(v, _mm256_set1_epi16(short(0xF800))), _mm256_set1_epi16(264));
  const __m256i green = _mm256_mulhi_epu16(_mm256_and_si256(v, _mm256_set1_epi16(0x07E0)), _mm256_set1_epi16(8320));
  const __m256i blue = _mm256_mulhi_epu16(_mm256_slli_epi16(v, 11), _mm256_set1_epi16(264));
  const __m256i low = f.swapRedBlue ? red : blue;
  const __m256i high = f.swapRedBlue ? blue : red;
  const __m256i lowWord = _mm256_or_si256(_mm256_slli_epi16(green, 8), low);
  const __m256i highWord = _mm256_or_si256(high, _mm256_set1_epi16(short(f.alphaHigh)));
  // Per 128-bit half: pixels 0-3 of the half, then 4-7.
  const __m256i first = _mm256_unpacklo_epi16(lowWord, highWord);
  const __m256i second = _mm256_unpackhi_epi16(lowWord, highWord);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_permute2x128_si256(first, second, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dstUpper), _mm256_permute2x128_si256(first, second, 0x31));
}

__attribute__((target("avx2"))) void uprightAvx2(const uint16_t* src, int width, int height, int srcPitch,
                                                 const PixelLayout& layout, const FastLayout& f, uint8_t* dst,
                                                 int dstPitchBytes) {
  for (int y = 0; y < height; ++y) {
    const uint16_t* s = src + size_t(y) * size_t(srcPitch);
    uint32_t* d = reinterpret_cast<uint32_t*>(dst + size_t(y) * size_t(dstPitchBytes));
    int x = 0;
    for (; x + 16 <= width; x += 16)
      expandSixteen(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x)), f, d + x, d + x + 8);
    for (; x < width; ++x) d[x] = expandPixel(s[x], layout);
  }
}

// Sixteen source columns by eight rows at a time: each 128-bit half is
// transposed as in turnedFast, the lower half giving columns x..x+7, the
// upper x+8..x+15. The columns left over go to turnedFast.
__attribute__((target("avx2"))) void turnedAvx2(const uint16_t* src, int width, int height, int srcPitch,
                                                const PixelLayout& layout, const FastLayout& f, uint8_t* dst,
                                                int dstPitchBytes) {
  auto targetRow = [&](int x) {
    return reinterpret_cast<uint32_t*>(dst + size_t(width - 1 - x) * size_t(dstPitchBytes));
  };
  const size_t p = size_t(srcPitch);
  const int fullRows = height - height % 8, wideColumns = width - width % 16;
  for (int x = 0; x < wideColumns; x += 16) {
    uint32_t* d[16];
    for (int i = 0; i < 16; ++i) d[i] = targetRow(x + i);
    for (int y = 0; y < fullRows; y += 8) {
      const uint16_t* s = src + size_t(y) * p + size_t(x);
      const __m256i r0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
      const __m256i r1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + p));
      const __m256i r2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2 * p));
      const __m256i r3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 3 * p));
      const __m256i r4 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * p));
      const __m256i r5 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 5 * p));
      const __m256i r6 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 6 * p));
      const __m256i r7 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 7 * p));
      const __m256i t0 = _mm256_unpacklo_epi16(r0, r1), t1 = _mm256_unpackhi_epi16(r0, r1);
      const __m256i t2 = _mm256_unpacklo_epi16(r2, r3), t3 = _mm256_unpackhi_epi16(r2, r3);
      const __m256i t4 = _mm256_unpacklo_epi16(r4, r5), t5 = _mm256_unpackhi_epi16(r4, r5);
      const __m256i t6 = _mm256_unpacklo_epi16(r6, r7), t7 = _mm256_unpackhi_epi16(r6, r7);
      const __m256i u0 = _mm256_unpacklo_epi32(t0, t2), u1 = _mm256_unpackhi_epi32(t0, t2);
      const __m256i u2 = _mm256_unpacklo_epi32(t1, t3), u3 = _mm256_unpackhi_epi32(t1, t3);
      const __m256i u4 = _mm256_unpacklo_epi32(t4, t6), u5 = _mm256_unpackhi_epi32(t4, t6);
      const __m256i u6 = _mm256_unpacklo_epi32(t5, t7), u7 = _mm256_unpackhi_epi32(t5, t7);
      expandSixteen(_mm256_unpacklo_epi64(u0, u4), f, d[0] + y, d[8] + y);
      expandSixteen(_mm256_unpackhi_epi64(u0, u4), f, d[1] + y, d[9] + y);
      expandSixteen(_mm256_unpacklo_epi64(u1, u5), f, d[2] + y, d[10] + y);
      expandSixteen(_mm256_unpackhi_epi64(u1, u5), f, d[3] + y, d[11] + y);
      expandSixteen(_mm256_unpacklo_epi64(u2, u6), f, d[4] + y, d[12] + y);
      expandSixteen(_mm256_unpackhi_epi64(u2, u6), f, d[5] + y, d[13] + y);
      expandSixteen(_mm256_unpacklo_epi64(u3, u7), f, d[6] + y, d[14] + y);
      expandSixteen(_mm256_unpackhi_epi64(u3, u7), f, d[7] + y, d[15] + y);
    }
    for (int y = fullRows; y < height; ++y) {
      const uint16_t* s = src + size_t(y) * p + size_t(x);
      for (int k = 0; k < 16; ++k) d[k][y] = expandPixel(s[k], layout);
    }
  }
  turnedFast(src, width, height, srcPitch, layout, f, dst, dstPitchBytes, wideColumns);
}

std::atomic<bool> g_wideAllowed{true};

bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && g_wideAllowed.load(std::memory_order_relaxed);
}
#endif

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

void allowWideFrameConversion(bool allowed) {
#if defined(BRAMBLE_HAS_AVX2_PATH)
  g_wideAllowed = allowed;
#else
  (void)allowed;
#endif
}

void convertFrame(const uint16_t* src, int width, int height, int srcPitch, bool turned, const PixelLayout& layout,
                  void* dst, int targetWidth, int targetHeight, int dstPitchBytes) {
  if (!src || !dst || width <= 0 || height <= 0 || targetWidth <= 0 || targetHeight <= 0 || srcPitch < width) return;
  auto* out = static_cast<uint8_t*>(dst);
  const int shownWidth = turned ? height : width, shownHeight = turned ? width : height;
#if defined(__SSE2__)
  FastLayout fast;
  if (targetWidth == shownWidth && targetHeight == shownHeight && fastLayoutOf(layout, fast)) {
#if defined(BRAMBLE_HAS_AVX2_PATH)
    if (hasAvx2()) {
      if (turned) {
        turnedAvx2(src, width, height, srcPitch, layout, fast, out, dstPitchBytes);
      } else {
        uprightAvx2(src, width, height, srcPitch, layout, fast, out, dstPitchBytes);
      }
      return;
    }
#endif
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
