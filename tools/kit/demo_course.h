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
//     one that runs it fast for a while (pickup kind 8);
//   - a launcher (type 50) before a wall four cells high, too high to
//     jump: walked into, it takes the hero and swings between two angles;
//     the action key fires the hero off over the wall;
//   - a ring (level-script command 123): a zone stops the hero in a ring
//     that shrinks and grows again; the special-move key pressed while it
//     is small starts a show of fireworks, pressed while it is large a
//     quake of the view; either lets the hero go on;
//   - a sack (type 45, subtype 170, the object the game shakes): walked
//     into, the hero takes hold of it and shakes coins out of it with the
//     action key until it is empty or the time is up;
//   - four special items (blue gems, pickup flag 4), one on the ledge and
//     three on the floor (the crate of the stage's first room hides the
//     fifth).
//
// Invariants: the course keeps the room's height and floor (rows 12 and 13
// of a 14-row room); every cell it writes lies between its first column and
// its first column + kHeroCourseColumns; its items' records are ids from
// the id base given.
#pragma once

#include "tools/kit/actortables.h"

#include <string>

namespace kit {

inline constexpr int kHeroCourseColumns = 120;
// The column (of the course's) where the ring's zone starts: the hero is
// held there until the special-move key lets him go.
inline constexpr int kHeroCourseRingColumn = 90;
// The course's items by subtype (type 2, kinds 2 and 8), its launcher's
// (type 50) and its sack's (type 45; the game shakes subtype 170).
inline constexpr int kCourseFloatItemSubtype = 234, kCourseRunItemSubtype = 243, kCourseLauncherSubtype = 266,
                     kCourseChestSubtype = 170, kCourseFlightPadSubtype = 139;

// A family's level text in a room widened to hold the course after it:
// the family's room of `familyColumns` columns, the course from column
// familyColumns + 2 on, and the room's right wall after it.
std::string withHeroCourse(const std::string& familyLevel, int familyColumns, int idBase);
// The room's width in columns once the course follows a family's room.
inline constexpr int heroCourseRoomColumns(int familyColumns) { return familyColumns + 2 + kHeroCourseColumns + 1; }

// The flight: a stretch after a stage's own room that the hero flies
// through. A zone at its start makes the hero fly (level-script command
// 127) and takes a checkpoint in flight; the view then scrolls on by
// itself. Pillars from the floor and the ceiling, and a block in the
// middle, leave gaps the player steers through; push zones (type 80)
// throw the flying hero up or down as it passes; foes (rule-driven,
// subtype 218) hang in the air, to be shot (the hero's shot takes
// rule-driven foes) or flown round; a zone at the end ends the level.
// Its zones reach from the ceiling to the floor, so a flying hero meets
// them at any height.
inline constexpr int kFlightColumns = 106;
// The flight's end zone (its first column from the flight's start), and
// the finish line drawn across it, a column of the room's art from the
// floor (its top row kFlightFloorRow) up kFlightGoalRows rows: crossing it
// ends the stage.
inline constexpr int kFlightEndZone = kFlightColumns - 6, kFlightGoalColumn = kFlightEndZone + 1;
inline constexpr int kFlightFloorRow = 12, kFlightGoalRows = 11;
// The zone that makes the hero fly (its column from the flight's start); a
// sign in the cell before it on the floor shows the glider and its keys.
inline constexpr int kFlightStartZone = 2;
// The level whose room is `columns` wide with the flight after it, its
// records from idBase on; the level-end script (id endScript) must be the
// level's own.
std::string withFlight(const std::string& level, int columns, int idBase, int endScript);

// The course's item rows in the demo tables.
void addDemoCourseRows(ActorTables& tables);

}  // namespace kit
