// What the screen shows after a step of play, as a person sees it: which
// screen is up, the part of the map in view, the hero and every actor drawn
// in view (where, how big, with which picture and which of its drawings),
// and the heads-up display's values as drawn (health, the boss gauge, the
// pointer to a target off the view, the stat bars, the soft key labels,
// the ring drawn round the hero). A player built on it reads nothing else:
// the capture is the one place that looks into the game, and it keeps only
// what a frame paints (an actor not drawn, or wholly beyond the view's
// edge, is not in it; no animation or frame number, AI state, timer, flag
// or pattern is copied: two animations that paint the same drawing look
// the same).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class cActor;

namespace e2e {

// The screen that is up.
enum class Screen {
    Play,      // the play view
    Dying,     // the black bands closing after a death
    GameOver,  // GAME OVER and its question
    LevelEnd,  // the iris, the fireworks and the results after a stage
    GameEnd,   // the game's end after the last stage
    Other,     // menus, intro, loading, pause
};

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool meets(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    int midX() const { return (left + right) / 2; }
};

// One thing drawn in the view, in map pixels.
struct Drawn {
    uintptr_t id = 0;     // the same thing from frame to frame (an eye follows it)
    int picture = -1;     // which picture it is drawn with (its sprite's slot)
    int palette = -1;     // the colours it is drawn in
    int image = -1;       // which drawing of the picture is painted (its frame), -1 none
    int x = 0, y = 0;     // its anchor (the feet of a figure)
    Rect box;             // its body as it stands in the world
    Rect drawn;           // where its picture covers the view (map pixels)
    bool mirrored = false;
    int scale = 100, angle = 0;
    // A picture drawn in several pieces (a chain's links): where each
    // piece stands, in map pixels.
    std::vector<std::pair<int, int>> pieces;
};

// The map's collision classes of the cells in view (what their tiles show:
// floor, wall, water, ladder, spikes ...).
struct MapInView {
    int firstCol = 0, firstRow = 0, cols = 0, rows = 0;
    std::vector<int> classes;  // row by row; -1 for an empty cell
    // A cell's class, -1 when empty, -2 when out of view.
    int at(int col, int row) const;
};

struct Hud {
    int health = 0;          // hearts drawn (in halves)
    bool gauge = false;      // the boss gauge is drawn
    int gaugeValue = 0, gaugeMax = 0;
    bool pointer = false;    // an arrow at the view's edge points at the target
    int pointerDx = 0, pointerDy = 0;  // its direction from the view's centre, and
    int pointerDistance = 0;           // the distance written beside it
    int barA = 0, barB = 0;  // the stat bars under the hearts (0 when not drawn)
    int leftKeyLabel = -1, rightKeyLabel = -1;  // soft key labels (text ids), -1 none
};

struct ScreenView {
    int step = 0;
    Screen screen = Screen::Other;
    bool panelSliding = false;  // the side panel still slides in over the view
    Rect view;                  // the view's rectangle in map pixels (800 x 480)
    bool hasHero = false;
    Drawn hero;
    bool ring = false;          // the ring drawn round the hero, and its radius
    int ringRadius = 0;
    std::vector<Drawn> actors;  // drawn, in view, hero excluded; in paint order
    std::vector<Drawn> effects; // sparks, marks and bursts drawn in view
    MapInView map;
    Hud hud;
};

// The screen as it stands after the step just run (step `step`).
ScreenView captureScreen(int step);

// What an actor's current frame paints around its anchor, in map pixels
// (its picture's extent, not its body; empty when it has no sprite or its
// frame measures empty). For the referees, which see the game; the player
// sees only the capture.
Rect paintedRect(cActor* a);

// The map's cell size in pixels.
inline constexpr int kCellSize = 36;

}  // namespace e2e
