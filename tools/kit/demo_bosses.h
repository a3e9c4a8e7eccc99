// The bosses' demo content: the subtype rows of the bosses, their
// companions, minions, shots and platforms, the rule programs of the two
// summoned minions (subtypes 218 and 202), and one arena level per boss
// (camera limits from rectangle 50, a floor, anchors or waypoints as link
// rows, a defeat script (id 9) that ends the level).
#pragma once

#include "tools/kit/actortables.h"
#include "tools/kit/demo.h"

#include <string>
#include <vector>

namespace kit {

// Subtypes of the boss actors in the demo tables.
inline constexpr int kSubtypeMeleeBoss = 246;      // type 97, 18 hit points
inline constexpr int kSubtypeThrowerBoss = 241;    // type 94, 4 hit points
inline constexpr int kSubtypeCompanion = 271;      // type 111 (template 271)
inline constexpr int kSubtypeProjectile = 251;     // type 99 (template 251)
inline constexpr int kSubtypePatternBoss = 238;    // type 102, 8 hit points
inline constexpr int kSubtypeSecondBoss = 256;     // type 103 (summoned by code 7)
inline constexpr int kSubtypeArenaBoss = 255;      // type 92, 10 hit points
inline constexpr int kSubtypeAnchorBoss = 20;      // type 24, 12 hit points
inline constexpr int kSubtypeAnchorBossB = 122;    // type 33, 12 hit points
inline constexpr int kSubtypeAnchorBossC = 104;    // type 56, 12 hit points
inline constexpr int kSubtypeWaypointBoss = 3003;  // type 21, 12 hit points
inline constexpr int kSubtypeArenaPlatform = 140;  // type 8
inline constexpr int kBossDefeatScript = 9;
inline constexpr int kFirstBossDefeatScript = 8;  // the first of two arenas
// The record of the second of two arenas' boss.
inline constexpr int kSecondArenaBoss = 200;
// The arena boss's helpers of types 95 and 96 (stage 8).
inline constexpr int kDemoBossHelperSubtypes[2] = {74, 75};
inline constexpr int kBossArenaRect = 50;
// The two-arena stages' rows, and where their floor line shows in the view.
inline constexpr int kStageArenaRows = 19, kStageArenaFloorInView = 250;

// Writes the boss rows and the two minion programs into demo tables.
void addDemoBossRows(ActorTables& tables);

// The boss types that have an arena: 97, 94, 102, 92, 24, 33, 21.
std::vector<int> bossArenaTypes();
// The arena level description of a boss type (level.h format); empty for
// a type without one.
std::string bossArenaLevel(int bossType);

// Two arenas one after the other (60 x kStageArenaRows cells, the floor's
// top at y 432 and solid ground from there to the bottom, drawn in front of
// the actors too (layer 3) below the floor line): the camera limits are
// 480 px high and show the floor line kStageArenaFloorInView px down the
// view, so every fight plays above the on-screen controls, which cover the
// view's lower corners. The first boss (record
// 100) in cells 0-29 behind a gate (column 23) with the first arena's
// camera limits (rectangle 50) from script 2; its defeat script (8) opens
// the gate and lets the camera follow the hero on (rectangle 51, up to 36
// px short of the second arena, so the second boss comes into play only
// once the camera turns to it); trigger zones hand the camera to the
// second arena (rectangle 52) as the hero enters it and back on the way
// between; the second boss (record 200) in cells 30-59, drawn and active
// from the hero's entering its arena, its defeat script 9 ending the
// level. The way on (a checkpoint) takes the beaten first boss out of the
// level.
// Empty for a type without an arena or the same type twice. The arena
// boss's (type 92) first arena has its floor higher (stageArenaFloor).
std::string bossArenaPairLevel(int firstType, int secondType);
// The floor line's y in the first of two arenas whose boss is of type
// `firstType` (432, or 252 for the arena boss, whose helpers' post, the
// map's top left corner, must be within a jump from a ledge), and the top
// of that arena's camera limits.
int stageArenaFloor(int firstType);
// The pattern boss's perch: her high leap ends against the top of the
// camera limits, where the game holds her box (102 px high in the poses she
// perches in) inside them. Her first arena's limits start where that puts
// her feet on the top of row kPatternPerchRow, which holds planks (class
// 22, drawn) across the arena: she and the figure she summons there stand
// on them.
inline constexpr int kPatternPerchRow = 8, kPatternPerchHeight = 102;
// The perch's columns: it starts right of the portrait the game paints at
// the gauge's left end and ends at the gate. Its feet there stand a few
// pixels over the gauge's bar, so its planks are drawn as a thin board
// (kTileBoard, the stage's signs), all above the bar.
inline constexpr int kPatternPerchFirstColumn = 3, kPatternPerchLastColumn = 22;
inline int stageArenaViewTop(int firstType) {
    if (firstType == 102) return kPatternPerchRow * 36 - kPatternPerchHeight;
    return stageArenaFloor(firstType) > kStageArenaFloorInView ? stageArenaFloor(firstType) - kStageArenaFloorInView
                                                                : 0;
}

// The top of the first arena's camera limits: the view's top
// (stageArenaViewTop), but a little below it where the arena boss (type
// 92) fights, so that what it drops from there is drawn in view at once;
// the limits' bottom stays the view's, which keeps the view in place.
int stageArenaLimitsTop(int firstType);
// Where the arena boss (type 92) alights in its first arena before each
// dive, its feet 127 px right of the limits' left (x 36) and 143 px under
// their top: a bough is drawn there (kTilePerch).
inline constexpr int kArenaBossPerchX = 36 + 127;
inline int arenaBossPerchY() { return stageArenaLimitsTop(92) + 143; }

// Damaged arenas for robustness tests and fuzz seeds: for each boss type
// its arena without link rows (no anchors or waypoints), without the
// defeat script, with the boss record cut to its first 7 values (no
// parameters), with a defeat script id naming no script, and (type 102)
// without its platform. Each is {name, level description}.
struct DamagedArena {
    std::string name;
    std::string level;
};
std::vector<DamagedArena> damagedBossArenas();

// The arenas as level packs "arena<type>".
void addDemoBosses(std::vector<DemoEntry>& entries);

}  // namespace kit
