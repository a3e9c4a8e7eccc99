// The hero's course (see demo_course.h): its cells written over a widened
// room, its items, and their rows.
#include "tools/kit/demo_course.h"

#include "tools/kit/bytes.h"
#include "tools/kit/demo_art.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace kit {

namespace {

constexpr int kRows = 14;
constexpr int kFloorRow = 12;  // the floor's top row (y 432)
// Course columns, from the course's first column.
constexpr int kLadder = 3, kLadderTop = 3;           // the ladder's column and top row
constexpr int kLedgeFirst = 4, kLedgeLast = 34;      // the ledge's columns
constexpr int kLedgeTop = 7;                         // its top row (y 252)
constexpr int kIceFirst = 6, kIceLast = 11;          // ice on the ledge's top row
constexpr int kPoolFirst = 13, kPoolLast = 20;       // the pool, rows 7-10
constexpr int kPoolBottom = 10;
constexpr int kMireFirst = 24, kMireLast = 28;       // the mire, rows 7-9
constexpr int kMireBottom = 9;
constexpr int kSlideFirst = 35;                      // the slide: two cells a row, rows 7-11
constexpr int kFloatItemColumn = 50, kRunItemColumn = 56;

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

}  // namespace

std::string withHeroCourse(const std::string& familyLevel, int familyColumns, int idBase) {
    const int columns = heroCourseRoomColumns(familyColumns);
    std::istringstream in(familyLevel);
    std::string rest, line;
    bool room = false;
    while (std::getline(in, line)) {
        int w = 0, h = 0;
        if (std::sscanf(line.c_str(), "layer 4 %d %d", &w, &h) == 2) {
            if (h != kRows || w != familyColumns) throw KitError("withHeroCourse: the family's room is not 14 rows of the width given");
            for (int r = 0; r < h && std::getline(in, line); ++r) {
            }
            room = true;
            continue;
        }
        if (line.rfind("rect 10 ", 0) == 0) continue;
        rest += line + "\n";
    }
    if (!room) throw KitError("withHeroCourse: the family's level has no collision room");
    Grid g(kRows, std::string(static_cast<size_t>(columns), '.'));
    for (int r = 0; r < kRows; ++r) {
        put(g, 0, r, '6');
        put(g, columns - 1, r, '6');
        if (r >= kFloorRow)
            for (int c = 0; c < columns; ++c) put(g, c, r, '6');
    }
    const int c0 = familyColumns + 2;
    writeCourse(g, c0);
    std::string s = "layer 4 " + std::to_string(columns) + " " + std::to_string(kRows) + "\n";
    for (const std::string& row : g) s += row + "\n";
    s += rest;
    s += "# The hero's course: a ladder up to a ledge with ice, a pool and a mire on it,\n"
         "# a slide down from its end, and two items on the floor after it.\n";
    s += item(kCourseFloatItemSubtype, idBase, (c0 + kFloatItemColumn) * kTileSize + kTileSize / 2, 1500);
    s += item(kCourseRunItemSubtype, idBase + 1, (c0 + kRunItemColumn) * kTileSize + kTileSize / 2, 2000);
    s += "rect 10 0 0 " + std::to_string(columns * kTileSize) + " " + std::to_string(kRows * kTileSize) + "\n";
    return s;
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
}

}  // namespace kit
