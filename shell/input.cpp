// Key table, system and volume keys, volume steps, pointer scaling.
#include "shell/input.h"

#include <cmath>

namespace {

constexpr uint32_t kReturn = 13, kEscape = 27, kSpace = 32, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
constexpr uint32_t kLeftWin = 91, kRightWin = 92, kNumpad0 = 96, kNumpad9 = 105;
constexpr uint32_t kF1 = 112, kF2 = 113, kF3 = 114, kF4 = 115, kF6 = 117, kF7 = 118, kF8 = 119, kF9 = 120;

constexpr uint32_t kVolumeStep = 0x1999;      // 6,553
constexpr uint32_t kVolumeTopStep = 0xE665;   // 58,981: one step from here reaches the top

// Steps one 16-bit level and clamps at both ends. For example, 58,977 goes up to 65,530, then
// 65,530 goes to 65,535, and any level at or below 6,553 goes down to 0.
uint32_t stepLevel(uint32_t level, bool up) {
    if (up) return level >= kVolumeTopStep ? 0xFFFF : level + kVolumeStep;
    return level <= kVolumeStep ? 0 : level - kVolumeStep;
}

// The low and high halves are stepped separately and packed back together.
uint32_t stepVolume(uint32_t volume, bool up) {
    return stepLevel(volume & 0xFFFF, up) | (stepLevel(volume >> 16, up) << 16);
}

// Rounds half up, for example 100 × 0.75 + 0.5 = 75.5, which becomes 75, and -3 × 0.5 + 0.5 = -1,
// which stays -1.
int scaleAxis(int value, float factor) {
    if (factor == 1.0f) return value;
    const float scaled = float(value) * factor + 0.5f;
    return int(std::floor(scaled));
}

}  // namespace

int mapVirtualKeyToGameKey(uint32_t key) {
    // Keys outside 13..120 skip the switch and pass unchanged.
    if (key < kReturn || key > kF9) return int(key);
    switch (key) {
    case kReturn: return midpkey::Fire;
    // A desktop player's jump key: the phone's '2', which jumps (and, in
    // the menus, moves up as the up key does).
    case kSpace: return '2';
    case kUp: return midpkey::Up;
    case kDown: return midpkey::Down;
    case kLeft: return midpkey::Left;
    case kRight: return midpkey::Right;
    case kF1: return midpkey::SoftLeft;
    case kF2: return midpkey::SoftRight;
    case kF8: return midpkey::Star;
    case kF9: return midpkey::Pound;
    default: break;
    }
    // Number-pad keys become ASCII digits, for example 101 becomes '5'.
    if (key >= kNumpad0 && key <= kNumpad9) return int('0' + (key - kNumpad0));
    return int(key);
}

bool isSystemKey(uint32_t key) {
    return key == kLeftWin || key == kRightWin || key == kF3 || key == kF4 || key == kEscape || key == kHome;
}

bool isVolumeKey(uint32_t key) { return key == kF6 || key == kF7; }

uint32_t volumeStepUp(uint32_t volume) { return stepVolume(volume, true); }
uint32_t volumeStepDown(uint32_t volume) { return stepVolume(volume, false); }

void scalePointerCoordinates(const PointerScale& scale, int& x, int& y) {
    x = scaleAxis(x, scale.x);
    y = scaleAxis(y, scale.y);
}
