// Which pixels of the 800 x 480 play view the on-screen controls cover
// (the pad bottom left, the two buttons bottom right, the action button top
// right): the game's own paint of the controls over a canvas of one colour,
// and the pixels it changed. Measured once, with the touch controls on; the
// game's flag is left as it was.
#pragma once

#include <vector>

namespace e2e {

// A box of map pixels.
struct MapBox {
    int l = 0, t = 0, r = 0, b = 0;
};

class ControlsCover {
public:
    void measure();
    int pixels() const { return pixels_; }
    // Covered pixels inside a box of map pixels, the view's left top at
    // (left, top) of the map.
    int under(const MapBox& b, int left, int top) const;

private:
    std::vector<bool> covered_;  // canvas pixels (480 x 800, the view turned)
    int pixels_ = 0;
};

}  // namespace e2e
