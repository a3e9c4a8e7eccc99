// The platform family's demo content: the subtype rows of its demo actors
// (carriers, path and sinking platforms, checkpoint markers, crushers,
// trigger zones, containers and items) and two test levels, *carriers*
// (chains, hero drivers, a push zone) and *platform items* (carried,
// thrown and flying items, a container), as level packs "pack_carriers"
// and "pack_platform_items". The demo stage uses the same rows.
#pragma once

#include "tools/kit/actortables.h"
#include "tools/kit/demo_art.h"
#include "tools/kit/demo.h"
#include "tools/kit/demo_hazards.h"

#include <string>
#include <vector>

namespace kit {

// Subtypes of the demo actors (their rows give the actor type). 201, 208
// and 112 are subtypes the game names (the chain's mode parameter, the timed
// drop, the item that breaks with animation 5).
namespace platform_subtypes {
inline constexpr int kCheckpoint = 193, kPathPlatform = 194, kSinkPlatform = 195, kCrusher = 196;
inline constexpr int kItem = 198, kContainer = 203, kTrigger = 204, kBreakingItem = 112;
inline constexpr int kChain = 205, kChainMode = 201, kPushZone = 207, kDropPlatform = 208;
inline constexpr int kBar = 211, kRamp = 212, kRider = 213, kHolder = 214, kScaleItem = 216, kHeavy = 217;
// Stage 4's container: the container's row again, drawn as a sack of coins
// in the joined game (the world stage keeps its container as it is drawn).
inline constexpr int kStageContainer = 223;
// Stage 4's wall of cracked stone: a tile block (type 4) of one cell of
// 36 x 180 that only a thrown item of subtype 112 breaks (hit bit 8).
inline constexpr int kCrackedWall = 79;
}  // namespace platform_subtypes

// Writes the demo actors' rows (type, size, flags) into the tables.
void addDemoPlatformRows(ActorTables& tables);

// The levels' descriptions (the kit's level text).
std::string demoCarriersLevel();
std::string demoPlatformItemsLevel();
// Their actors (and the container's item) as level text lines, moved dx
// pixels right onto a floor at floorY (the levels' own floor is at 648),
// record ids raised by idBase, drawn or not (the test levels' are not):
// the joined game's stages hold them too, drawn.
std::string demoCarriersObjects(int dx, int floorY, int idBase, bool drawn);
std::string demoPlatformItemsObjects(int dx, int floorY, int idBase, bool drawn);
// Stage 4's way on: rocks to carry (the items of subtype 112, each with an
// amount, so that the hero lifts it) lying before a wall of cracked stone,
// one block cell kDemoRockWallRows map cells tall standing on the floor at
// floorY in column `column`, which only a thrown rock breaks; record ids
// from idBase. The stage closes the column above the wall with stone.
std::string demoRockWallObjects(int column, int floorY, int idBase);
// The column stage 4's wall stands in (x 3312-3348), past the platform
// items and the container, before the counted collectibles and the pieces,
// and its height in map cells: five, 180 px, from the floor to well over
// the rock the hero holds over his head (its middle 90 px over his feet),
// so that the swinging aim's marker, as far as it reaches above and below
// the rock, passes over cracked stone and not the stone over the wall.
inline constexpr int kDemoRockWallColumn = 92, kDemoRockWallRows = kDemoCrackedStones;
// A small level with a sinking platform and a timed drop (subtype 208) the
// hero jumps onto.
std::string demoSinkingPlatformsLevel();
void addDemoPlatforms(std::vector<DemoEntry>& out);

// Damaged variants of the platform records, each a whole level text:
// chains of no or absurd link counts, zero hold and carry times, path
// platforms on missing or looping links, a trigger without its script.
std::vector<DamagedLevel> damagedPlatformLevels();

}  // namespace kit
