// The hero's course: a stretch of ground a stage plays after its own
// family, whose cells and items bring the hero's moves through the world
// into play. From its first column on, along the stage's floor:
//
//   - a tall ladder (class 21) beside a ledge six cells up: the hero jumps
//     onto the ladder, climbs past the ledge's top and steps off onto it
//     (the ladder runs on above the ledge, so its top is never reached);
//   - on the ledge, ice (class 23), a pool of still water (class 9) four
//     cells deep, swum and jumped out of, and a mire (class 20) three cells
//     deep, struggled out of;
//   - a slide (half-slope cells 18 and 19, the steep kind) from the
//     ledge's end down to the floor;
//   - on the floor again, an item that lifts the hero (pickup kind 2) and
//     one that runs it fast for a while (pickup kind 8).
//
// Invariants: the course keeps the room's height and floor (rows 12 and 13
// of a 14-row room); every cell it writes lies between its first column and
// its first column + kHeroCourseColumns; its items' records are ids from
// the id base given.
#pragma once

#include "tools/kit/actortables.h"

#include <string>

namespace kit {

inline constexpr int kHeroCourseColumns = 70;
// The course's items by subtype (type 2, kinds 2 and 8).
inline constexpr int kCourseFloatItemSubtype = 234, kCourseRunItemSubtype = 243;

// A family's level text in a room widened to hold the course after it:
// the family's room of `familyColumns` columns, the course from column
// familyColumns + 2 on, and the room's right wall after it.
std::string withHeroCourse(const std::string& familyLevel, int familyColumns, int idBase);
// The room's width in columns once the course follows a family's room.
inline constexpr int heroCourseRoomColumns(int familyColumns) { return familyColumns + 2 + kHeroCourseColumns + 1; }

// The course's item rows in the demo tables.
void addDemoCourseRows(ActorTables& tables);

}  // namespace kit
