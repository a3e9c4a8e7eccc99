// The hero's course (see demo_course.h): its cells written over a widened
// room, its items, and their rows.
#include "tools/kit/demo_course.h"

#include "tools/kit/bytes.h"
#include "tools/kit/demo_art.h"
#include "tools/kit/demo_blocks.h"
#include "tools/kit/demo_movers.h"

#include <cstdio>
#include <iterator>
#include <sstream>
#include <vector>

namespace kit {

namespace {

constexpr int kRows = 14;
constexpr int kFloorRow = kFlightFloorRow;  // the floor's top row (y 432)
// Course columns, from the course's first column.
constexpr int kLadder = 3, kLadderTop = 3;           // the ladder's column and top row
constexpr int kLedgeFirst = 4, kLedgeLast = 34;      // the ledge's columns
constexpr int kLedgeTop = 7;                         // its top row (y 252)
constexpr int kIceFirst = 6, kIceLast = 11;          // ice on the ledge's top row
constexpr int kPoolFirst = 13, kPoolLast = 20;       // the pool, rows 7-10
constexpr int kPoolBottom = 10;
// The mire, rows 7-9: three cells wide, so that from anywhere in it the
// jump that gets the hero out, straight up and then steered, lands past
// its edge (from the middle of a wider one he fell back in).
constexpr int kMireFirst = 24, kMireLast = 26;
constexpr int kMireBottom = 9;
constexpr int kSlideFirst = 35;                      // the slide: two cells a row, rows 7-11
constexpr int kFloatItemColumn = 50, kRunItemColumn = 56;
constexpr int kLauncherColumn = 76;                  // the launcher, at the hero's height
constexpr int kHighWall = 80, kHighWallTop = 8;      // two columns, rows 8-11 (y 288)
// The launcher's angles (degrees from straight up, the first negative ends
// the list) and the angle it starts at: steep enough at 30 to carry the
// hero over the wall, too flat at 60.
constexpr int kLauncherAngles[] = {30, 60, -1, -1, -1, -1, -1, -1};
// The ring's zone and its scripts: the zone's, the one a press while the
// ring is small starts and the one a press while it is large starts.
constexpr int kRingColumn = kHeroCourseRingColumn;
constexpr int kRingScript = 93, kRingInTime = 94, kRingLate = 95;
// The sack: its column (ten past the ring's: while the ring holds the hero,
// the sack lies in view right of the on-screen buttons, not under them);
// the time it can be shaken (ms), the coins in it and the items a shake
// gives; its grip box (80 x 80 over its foot).
constexpr int kChestColumn = 100;
constexpr int kChest[] = {3000, 6, 2, 80, 80, -40, -80};
// The special items' columns: one on the ledge, three on the floor.
constexpr int kSpecialColumns[] = {22, 47, 66, 86};

using Grid = std::vector<std::string>;

void put(Grid& g, int c, int r, char v) {
    if (r >= 0 && r < static_cast<int>(g.size()) && c >= 0 && c < static_cast<int>(g[0].size()))
        g[static_cast<size_t>(r)][static_cast<size_t>(c)] = v;
}

void writeCourse(Grid& g, int c0) {
    for (int r = kLadderTop; r < kFloorRow; ++r) put(g, c0 + kLadder, r, 'l');  // class 21
    for (int c = kLedgeFirst; c <= kLedgeLast; ++c)
        for (int r = kLedgeTop; r < kFloorRow; ++r) put(g, c0 + c, r, '6');
    for (int c = kIceFirst; c <= kIceLast; ++c) put(g, c0 + c, kLedgeTop, 'n');  // class 23
    for (int c = kPoolFirst; c <= kPoolLast; ++c)
        for (int r = kLedgeTop; r <= kPoolBottom; ++r) put(g, c0 + c, r, '9');
    for (int c = kMireFirst; c <= kMireLast; ++c)
        for (int r = kLedgeTop; r <= kMireBottom; ++r) put(g, c0 + c, r, 'k');  // class 20
    for (int c = kHighWall; c <= kHighWall + 1; ++c)
        for (int r = kHighWallTop; r < kFloorRow; ++r) put(g, c0 + c, r, '6');
    // Half slopes going down to the right: 18 then 19 in each row, solid
    // ground under them.
    int c = c0 + kSlideFirst;
    for (int r = kLedgeTop; r < kFloorRow; ++r, c += 2) {
        put(g, c, r, 'i');
        put(g, c + 1, r, 'j');
        for (int below = r + 1; below < kFloorRow; ++below) {
            put(g, c, below, '6');
            put(g, c + 1, below, '6');
        }
    }
}

std::string item(int subtype, int id, int x, int amount) {
    // Amount (milliseconds of the move it gives), pickup flags 0, dropped
    // (-1: it settles where it stands and waits to be taken).
    return "object " + std::to_string(subtype) + " " + std::to_string(id) + " " + std::to_string(x) + " " +
           std::to_string(kFloorRow * kTileSize) + " 7 0 32 " + std::to_string(amount) + " 0 -1\n";
}

// The level's room (a 14-row collision layer `columns` wide; an empty
// layer 2 of the same size is dropped, the art is made for the whole room
// later) widened by `extra` columns: the old right wall gives way, the new
// columns have the floor and end in a wall, and `write` writes the new
// part's cells from its first column. The text after the room keeps its
// order; the camera rectangle (rect 10) is made for the whole room.
template <typename Write>
std::string extendRoom(const std::string& level, int columns, int extra, const char* who, Write write) {
    std::istringstream in(level);
    std::string rest, line;
    Grid g;
    while (std::getline(in, line)) {
        int w = 0, h = 0;
        if (std::sscanf(line.c_str(), "layer 4 %d %d", &w, &h) == 2) {
            if (h != kRows || w != columns) throw KitError(std::string(who) + ": the room is not 14 rows of the width given");
            for (int r = 0; r < h && std::getline(in, line); ++r) {
                if (static_cast<int>(line.size()) != w) throw KitError(std::string(who) + ": a room row of another width");
                g.push_back(line);
            }
            continue;
        }
        if (std::sscanf(line.c_str(), "layer 2 %d %d", &w, &h) == 2) {
            for (int r = 0; r < h && std::getline(in, line); ++r)
                if (line.find_first_not_of(". ") != std::string::npos) throw KitError(std::string(who) + ": the room is painted");
            continue;
        }
        if (line.rfind("rect 10 ", 0) == 0) continue;
        rest += line + "\n";
    }
    if (static_cast<int>(g.size()) != kRows) throw KitError(std::string(who) + ": the level has no collision room");
    const int all = columns + extra;
    for (int r = 0; r < kRows; ++r) {
        std::string& row = g[static_cast<size_t>(r)];
        if (r < kFloorRow) row[static_cast<size_t>(columns - 1)] = '.';
        row += std::string(static_cast<size_t>(extra), r < kFloorRow ? '.' : '6');
        if (r < kFloorRow) row[static_cast<size_t>(all - 1)] = '6';
    }
    write(g, columns);
    std::string s = "layer 4 " + std::to_string(all) + " " + std::to_string(kRows) + "\n";
    for (const std::string& row : g) s += row + "\n";
    return s + rest;
}

std::string cameraRect(int columns) {
    return "rect 10 0 0 " + std::to_string(columns * kTileSize) + " " + std::to_string(kRows * kTileSize) + "\n";
}

}  // namespace

std::string withHeroCourse(const std::string& familyLevel, int familyColumns, int idBase) {
    const int c0 = familyColumns + 2;
    std::string s = extendRoom(familyLevel, familyColumns, heroCourseRoomColumns(familyColumns) - familyColumns,
                               "withHeroCourse", [&](Grid& g, int) { writeCourse(g, c0); });
    s += "# The hero's course: a ladder up to a ledge with ice, a pool and a mire on it,\n"
         "# a slide down from its end, two items on the floor after it, a launcher\n"
         "# that fires the hero over a high wall, a ring to press in time, a sack\n"
         "# to shake coins out of, and four special items.\n";
    s += item(kCourseFloatItemSubtype, idBase, (c0 + kFloatItemColumn) * kTileSize + kTileSize / 2, 1500);
    s += item(kCourseRunItemSubtype, idBase + 1, (c0 + kRunItemColumn) * kTileSize + kTileSize / 2, 2000);
    // The launcher: its box (50 x 50 around it) at the walking hero's
    // height, drawn (flag 0x80) and met in the hero's sweep (its row's
    // 0x1000000); its angles, no camera rectangle, the angle it starts at.
    s += "object " + std::to_string(kCourseLauncherSubtype) + " " + std::to_string(idBase + 2) + " " +
         std::to_string((c0 + kLauncherColumn) * kTileSize + kTileSize / 2) + " " +
         std::to_string(kFloorRow * kTileSize - 30) + " 7 0 160";
    for (int a : kLauncherAngles) s += " " + std::to_string(a);
    s += " 0 " + std::to_string(kLauncherAngles[0]) + "\n";
    // The ring: a zone 72 x 144 on the floor.
    s += "object 1 " + std::to_string(idBase + 3) + " " + std::to_string((c0 + kRingColumn) * kTileSize) + " " +
         std::to_string(kFloorRow * kTileSize - 144) + " 7 0 160 72 144 0 " + std::to_string(kRingScript) + " -1 0\n";
    // The hero stands (event 8: the walk's speed would carry it on), then
    // the ring.
    s += "script " + std::to_string(kRingScript) + "\n  target none\n    key 0\n      op 37 8\n      op 123 " +
         std::to_string(kRingInTime) + " " + std::to_string(kRingLate) + "\n";
    s += "object " + std::to_string(kCourseChestSubtype) + " " + std::to_string(idBase + 4) + " " +
         std::to_string((c0 + kChestColumn) * kTileSize + kTileSize / 2) + " " + std::to_string(kFloorRow * kTileSize) +
         " 7 0 160";
    for (int v : kChest) s += " " + std::to_string(v);
    s += "\n";
    // Four special items (blue gems; the crate of the stage's first room
    // hides the fifth): on the ledge between the pool and the mire, on the
    // floor past the slide, before the launcher and past the high wall.
    for (size_t k = 0; k < std::size(kSpecialColumns); ++k)
        s += "object " + std::to_string(kDemoCollectibleSubtype) + " " + std::to_string(idBase + 5 + static_cast<int>(k)) +
             " " + std::to_string((c0 + kSpecialColumns[k]) * kTileSize + kTileSize / 2) + " " +
             std::to_string((kSpecialColumns[k] < kLedgeLast ? kLedgeTop : kFloorRow) * kTileSize) + " 7 0 160 1 4 -1\n";
    s += "script " + std::to_string(kRingInTime) + "\n  target none\n    key 0\n      op 129\n";
    s += "script " + std::to_string(kRingLate) + "\n  target none\n    key 0\n      op 126 16\n";
    return s + cameraRect(heroCourseRoomColumns(familyColumns));
}

namespace {

// Flight columns, from the flight's first column.
constexpr int kFlyScript = 92;
// Pillars: {first column, top row, last row} (two columns wide).
struct Pillar {
    int column, top, bottom;
};
// The first stands 28 columns after the zone that starts the flight: the
// flight opens on a clear stretch, the glider over the open floor for
// about four seconds before the first column comes into the view. Then
// one every 12 columns, each leaving a gap of four rows or more, from the
// floor up to y 216 or from the ceiling down to y 252 in turn (from over
// one to under the next is 62 px, nine steps of the up or down key, and
// the view takes about 36 steps from one to the next), then a block in
// the middle with a gap of four rows over and under it.
constexpr Pillar kFlightPillars[] = {
    {30, 6, 11},  // from the floor, top at y 216: over it
    {42, 0, 6},   // from the ceiling, bottom at y 252: under it
    {54, 6, 11},  // from the floor, top at y 216
    {66, 0, 6},   // from the ceiling, bottom at y 252
    {78, 5, 7},   // a block in the middle (y 180-288): over or under it
};
// Push zones: {column, push (px a step, negative up), box top, box height}.
struct Push {
    int column, push, top, height;
};
constexpr Push kFlightPushes[] = {{32, -8, 232, 200}, {60, 8, 0, 200}, {72, -8, 232, 200}};
// Foes in the air, between the columns: {column, y}.
constexpr int kFlightFoes[][2] = {{50, 300}, {61, 360}, {73, 380}, {94, 330}};
constexpr int kFlightFoeSubtype = 218;
// A speed pad across the last stretch of the flight (after the block), from
// the ceiling to the floor: the flying hero crosses it and goes the other
// speed for a moment. Undrawn, as the push zones are.
constexpr int kFlightPadColumn = 86;

// A zone (type 10) from the ceiling to the floor at column c, running a
// script when the hero enters it.
std::string fullHeightZone(int id, int c, int script) {
    const int w = 72, h = kFloorRow * kTileSize - kTileSize;
    return "object 1 " + std::to_string(id) + " " + std::to_string(c * kTileSize) + " " + std::to_string(kTileSize) +
           " 7 0 160 " + std::to_string(w) + " " + std::to_string(h) + " 0 " + std::to_string(script) + " -1 0\n";
}

}  // namespace

std::string withFlight(const std::string& level, int columns, int idBase, int endScript) {
    const int c0 = columns;
    std::string s = extendRoom(level, columns, kFlightColumns, "withFlight", [&](Grid& g, int) {
        // A stone ceiling over the whole flight: the flying hero rises
        // freely, and without it Up held took him off the top of the room,
        // past the end zone's top, out of the view for good.
        for (int c = 0; c < kFlightColumns; ++c) put(g, c0 + c, 0, '6');
        for (const Pillar& p : kFlightPillars)
            for (int r = p.top; r <= p.bottom; ++r) {
                put(g, c0 + p.column, r, '6');
                put(g, c0 + p.column + 1, r, '6');
            }
    });
    s += "# The flight: a zone that makes the hero fly, pillars and a block to steer\n"
         "# round, push zones that throw the flying hero, foes to shoot, the end and\n"
         "# its finish line.\n";
    int id = idBase;
    s += fullHeightZone(id++, c0 + kFlightStartZone, kFlyScript);
    for (const Push& p : kFlightPushes)
        s += "object " + std::to_string(kDemoBumpSubtype) + " " + std::to_string(id++) + " " +
             std::to_string((c0 + p.column) * kTileSize) + " " + std::to_string(p.top + p.height) + " 7 0 32 " +
             std::to_string(p.push) + " 72 " + std::to_string(p.height) + " -36 -" + std::to_string(p.height) + "\n";
    for (const auto& f : kFlightFoes)
        s += "object " + std::to_string(kFlightFoeSubtype) + " " + std::to_string(id++) + " " +
             std::to_string((c0 + f[0]) * kTileSize) + " " + std::to_string(f[1]) + " 7 0 160 0 0 0 0 0\n";
    s += "object " + std::to_string(kCourseFlightPadSubtype) + " " + std::to_string(id++) + " " +
         std::to_string((c0 + kFlightPadColumn) * kTileSize) + " " + std::to_string((kFloorRow - 1) * kTileSize) +
         " 7 0 32\n";
    s += fullHeightZone(id++, c0 + kFlightEndZone, endScript);
    s += "script " + std::to_string(kFlyScript) + "\n  target none\n    key 0\n      op 127 0\n      op 125\n";
    return s + cameraRect(columns + kFlightColumns);
}

void addDemoCourseRows(ActorTables& t) {
    // Rows of 14 ints: the row keeps its length.
    auto row = [&](int subtype, std::vector<int32_t> values) {
        if (subtype < 0 || subtype >= static_cast<int>(t.rows.size())) return;
        std::vector<int32_t>& r = t.rows[static_cast<size_t>(subtype)].values;
        if (r.size() != values.size()) throw KitError("addDemoCourseRows: row " + std::to_string(subtype) + " is not of 14 ints");
        r = values;
    };
    // {far x, far y, sprite ref, group, palette, type, width, height, flags,
    //  layer, -, piece layer, pickup kind, effect animation}: items of kinds
    // 2 (the hero floats up) and 8 (the hero runs fast), drawn with the
    // effects sprite as the counted collectibles are, never solid.
    row(kCourseFloatItemSubtype, {400, 240, 8, 18, 0, 2, 24, 24, 32, 10, -1, 10, 2, 3});
    row(kCourseRunItemSubtype, {400, 240, 8, 18, 0, 2, 24, 24, 32, 10, -1, 10, 8, 3});
    // The launcher (type 50): its routine makes its box; a contact actor
    // (flag 0x1000000: the hero's sweep meets it, and is taken into it),
    // never solid.
    t.rows[static_cast<size_t>(kCourseLauncherSubtype)].values = {400, 240, -1, 18, 0, 50, 50, 50, 0x1000020, 10, -1, 10};
    // The flight's speed pad (type 66), as tall as the flight.
    t.rows[static_cast<size_t>(kCourseFlightPadSubtype)].values = {400, 240, -1, 18, 0, 66, 36, (kFloorRow - 2) * kTileSize,
                                                                   0x20, 10, -1, 10};
    // The sack (type 45): drawn, as big as the hero's grip box is wide.
    t.rows[static_cast<size_t>(kCourseChestSubtype)].values = {400, 240, -1, 18, 0, 45, 60, 48, 0xA0, 10, -1, 10};
}

}  // namespace kit
