// The one-pass frame conversion against the three passes it replaces (copy,
// quarter turn, then a 65,536-entry table built with SDL_MapRGB and the
// nearest-pixel scaling), on a table of small frames: upright and turned,
// one to one and scaled, in the 32-bit formats a window surface comes in;
// every pixel compared.
#include "platform/window/frame_convert.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::PixelLayout;

// The earlier present, pass by pass.
std::vector<uint32_t> threePasses(const std::vector<uint16_t>& frame, int width, int height, bool turned,
                                  const SDL_PixelFormat* format, int targetWidth, int targetHeight) {
  const std::vector<uint16_t> copy = frame;  // the staged copy
  std::vector<uint16_t> shown = copy;
  if (turned) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) shown[size_t(width - 1 - x) * size_t(height) + size_t(y)] = copy[size_t(y) * size_t(width) + size_t(x)];
  }
  const int shownWidth = turned ? height : width, shownHeight = turned ? width : height;
  std::vector<uint32_t> lut(65536);
  for (uint32_t v = 0; v < 65536; ++v) {
    const uint32_t r5 = v >> 11, g6 = (v >> 5) & 63, b5 = v & 31;
    lut[v] = SDL_MapRGB(format, Uint8((r5 << 3) | (r5 >> 2)), Uint8((g6 << 2) | (g6 >> 4)),
                        Uint8((b5 << 3) | (b5 >> 2)));
  }
  std::vector<uint32_t> out(size_t(targetWidth) * size_t(targetHeight));
  for (int y = 0; y < targetHeight; ++y) {
    const uint16_t* src = shown.data() + size_t(int64_t(y) * shownHeight / targetHeight) * size_t(shownWidth);
    for (int x = 0; x < targetWidth; ++x)
      out[size_t(y) * size_t(targetWidth) + size_t(x)] = lut[src[int64_t(x) * shownWidth / targetWidth]];
  }
  return out;
}

PixelLayout layoutOf(const SDL_PixelFormat* f) {
  PixelLayout layout;
  layout.redShift = f->Rshift;
  layout.greenShift = f->Gshift;
  layout.blueShift = f->Bshift;
  layout.alphaBits = f->Amask;
  return layout;
}

// Every 16-bit value turns up across the frames: a hash of the position,
// with the extremes at the corners.
std::vector<uint16_t> makeFrame(int width, int height, uint32_t salt) {
  std::vector<uint16_t> frame(size_t(width) * size_t(height));
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint16_t((uint32_t(i) + salt) * 2654435761u >> 16);
  frame.front() = 0xFFFF;
  frame.back() = 0x0000;
  return frame;
}

struct Case {
  int width, height;
  int targetWidth, targetHeight;  // 0: the shown size
};

const Case kCases[] = {
    {1, 1, 0, 0},   {2, 3, 0, 0},     {8, 8, 0, 0},     {7, 9, 0, 0},     {9, 7, 0, 0},    {16, 24, 0, 0},
    {33, 17, 0, 0}, {17, 33, 0, 0},   {48, 80, 0, 0},   {48, 80, 24, 40}, {48, 80, 96, 160}, {33, 17, 20, 50},
    {8, 8, 3, 5},   {16, 8, 0, 0},    {40, 19, 0, 0},   {31, 45, 0, 0},   {480, 800, 0, 0}, {480, 800, 422, 704},
};

const Uint32 kFormats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGR888,
                           SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_BGRA8888};

// Both vector roads: 16 pixels at a time where the processor allows, and 8.
class FrameConvertRoads : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { platform::allowWideFrameConversion(GetParam()); }
  void TearDown() override { platform::allowWideFrameConversion(true); }
};

TEST_P(FrameConvertRoads, OnePassGivesThePixelsOfTheThreePasses) {
  for (const Uint32 formatId : kFormats) {
    SDL_PixelFormat* format = SDL_AllocFormat(formatId);
    ASSERT_NE(format, nullptr) << SDL_GetError();
    for (const Case& c : kCases) {
      for (const bool turned : {false, true}) {
        const int shownWidth = turned ? c.height : c.width, shownHeight = turned ? c.width : c.height;
        const int tw = c.targetWidth ? c.targetWidth : shownWidth, th = c.targetHeight ? c.targetHeight : shownHeight;
        const std::string what = std::string(SDL_GetPixelFormatName(formatId)) + " " + std::to_string(c.width) + "x" +
                                 std::to_string(c.height) + (turned ? " turned" : " upright") + " into " +
                                 std::to_string(tw) + "x" + std::to_string(th);
        const std::vector<uint16_t> frame = makeFrame(c.width, c.height, uint32_t(c.width * 31 + c.height));
        const std::vector<uint32_t> expected = threePasses(frame, c.width, c.height, turned, format, tw, th);
        // A row pitch wider than the row, with a guard value that must survive.
        const int pitchPixels = tw + 3;
        std::vector<uint32_t> target(size_t(pitchPixels) * size_t(th), 0xDEADBEEF);
        platform::convertFrame(frame.data(), c.width, c.height, c.width, turned, layoutOf(format), target.data(), tw,
                               th, pitchPixels * 4);
        size_t wrong = 0, guardsLost = 0;
        for (int y = 0; y < th; ++y) {
          for (int x = 0; x < tw; ++x)
            wrong += target[size_t(y) * size_t(pitchPixels) + size_t(x)] != expected[size_t(y) * size_t(tw) + size_t(x)];
          for (int x = tw; x < pitchPixels; ++x) guardsLost += target[size_t(y) * size_t(pitchPixels) + size_t(x)] != 0xDEADBEEF;
        }
        EXPECT_EQ(wrong, 0u) << what;
        EXPECT_EQ(guardsLost, 0u) << what;
      }
    }
    SDL_FreeFormat(format);
  }
}

// The turn's direction on pixels one can name: the screen's top-left corner
// shows at the bottom-left of a turned window, its top-right at the top-left.
TEST_P(FrameConvertRoads, TurnedCornersLandWhereTheTurnSays) {
  for (const int size : {8, 12, 480}) {  // the block path, its edges, the game's width
    const int width = size, height = size + 8;
    std::vector<uint16_t> frame(size_t(width) * size_t(height), 0);
    frame[0] = 0xF800;                                  // top-left red
    frame[size_t(width - 1)] = 0x07E0;                  // top-right green
    frame[size_t(height - 1) * size_t(width)] = 0x001F;  // bottom-left blue
    std::vector<uint32_t> target(size_t(width) * size_t(height), 1);
    platform::convertFrame(frame.data(), width, height, width, true, PixelLayout{}, target.data(), height, width,
                           height * 4);
    auto at = [&](int x, int y) { return target[size_t(y) * size_t(height) + size_t(x)]; };
    EXPECT_EQ(at(0, width - 1), 0xFF0000u) << size;
    EXPECT_EQ(at(0, 0), 0x00FF00u) << size;
    EXPECT_EQ(at(height - 1, width - 1), 0x0000FFu) << size;
    EXPECT_EQ(at(1, 1), 0u) << size;
  }
}

INSTANTIATE_TEST_SUITE_P(WideAndNarrow, FrameConvertRoads, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Wide" : "Narrow"; });

TEST(FrameConvertTest, NothingIsWrittenForABadSize) {
  const std::vector<uint16_t> frame(16, 0xFFFF);
  std::vector<uint32_t> target(16, 7);
  platform::convertFrame(frame.data(), 0, 4, 4, false, PixelLayout{}, target.data(), 4, 4, 16);
  platform::convertFrame(frame.data(), 4, 4, 2, false, PixelLayout{}, target.data(), 4, 4, 16);
  platform::convertFrame(frame.data(), 4, 4, 4, true, PixelLayout{}, target.data(), -1, 4, 16);
  for (const uint32_t p : target) EXPECT_EQ(p, 7u);
}

}  // namespace
