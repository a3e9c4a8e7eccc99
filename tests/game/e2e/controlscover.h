// Which pixels of the 800 x 480 play view the game's own paint covers over
// the play: the on-screen controls (the pad bottom left, the two buttons
// bottom right, the action button top right) and the heads-up display (the
// hero's portrait, his health pips and the panel's caption top left; the
// target's gauge across the view and its portrait at the gauge's left
// end). Each is the game's paint of that part over a canvas of one colour,
// and the pixels it changed; the game's state is left as it was.
#pragma once

#include <cstdint>
#include <vector>

class cActor;

namespace e2e {

// A box of map pixels.
struct MapBox {
    int l = 0, t = 0, r = 0, b = 0;
};

// The covered pixels of the view.
class ViewCover {
public:
    // A colour no piece of the play view paints.
    static constexpr uint16_t kBlank = 0xF81F;
    // The canvas (480 x 800, the view turned) as `paint` leaves it, painted
    // over kBlank with the game's graphics pointed at it.
    static std::vector<uint16_t> paintedPixels(void (*paint)());
    // The canvas as the actor's own paint alone leaves it, its animation
    // and place left as they were.
    static std::vector<uint16_t> actorAlone(cActor* a);
    int pixels() const { return pixels_; }
    // Covered pixels inside a box of map pixels, the view's left top at
    // (left, top) of the map.
    int under(const MapBox& b, int left, int top) const;

protected:
    // The canvas pixels `paint` changes, painted over a blank canvas with
    // the game's graphics pointed at it.
    static std::vector<bool> paintedBy(void (*paint)());
    void assign(std::vector<bool> covered);

    std::vector<bool> covered_;  // canvas pixels (480 x 800, the view turned)
    int pixels_ = 0;
};

// The on-screen controls: measured once, with the touch controls on (the
// game's flag is left as it was).
class ControlsCover : public ViewCover {
public:
    void measure();
};

// The heads-up display as this step paints it. It changes with the target
// (the gauge and its portrait show while a boss is the target) and the
// hero's portrait: measure() paints it again only when one of them changed.
class HudCover : public ViewCover {
public:
    // True when the cover was painted anew.
    bool measure();
    // Pixels both the hero's panel and the target's gauge paint: the one
    // drawn over the other.
    int panelUnderGauge() const { return overlap_; }

private:
    std::vector<int> key_;
    int overlap_ = 0;
};

}  // namespace e2e
