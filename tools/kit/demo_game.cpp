// The demo joined into one game (demo_game.h): the stages' level packs, their
// loading records and group programs, their music.
#include "tools/kit/demo_game.h"
#include "tools/kit/level_builder.h"

#include "tools/kit/demo_art.h"
#include "tools/kit/demo_blocks.h"
#include "tools/kit/demo_course.h"
#include "tools/kit/demo_bosses.h"
#include "tools/kit/demo_flow.h"
#include "tools/kit/demo_hazards.h"
#include "tools/kit/demo_movers.h"
#include "tools/kit/demo_platforms.h"
#include "tools/kit/demo_world.h"
#include "tools/kit/actortables.h"
#include "tools/kit/gamedata.h"
#include "tools/kit/hero_sprite.h"
#include "tools/kit/sprite.h"
#include "tools/kit/level.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace kit {

namespace {

constexpr int kTriggerSubtype = 1;     // type 10: a zone that starts a script
constexpr int kEndScriptId = 90;       // the level-end script every trigger stage gains
constexpr int kTriggerId = 900;        // the trigger's record id
constexpr int kDemoItemsCarrierId = 32;  // the items level's carrier (type 17)
constexpr int kWalkerShot = 192;         // the walker's shot and the fly-by's drops (type 84)
constexpr int kSoundPack = 3;
constexpr int kTilesPack = 0, kTilesEntry = 4;
constexpr int kRecordsPerStage = 10;
// The ids of the special items a stage places on its floor, and of the
// item entry that names the special items' sprite for the level (the
// intro's and the results' special item).
constexpr int kSpecialIdBase = 950, kSpecialEntryId = 999;
// Stage n's level pack is "pack<40 + n>": pack numbers up to 26 name the
// sprite groups the game looks sprites up in (pack 22 holds a boss's
// effect), so level packs stay above them.
constexpr int kFirstStagePack = 40;
constexpr int kFirstStageRecord = 260;
// The falling hero of the game-over screen: sprite (8, 1), the hero's own
// sprite (animation 10), loaded with every level.
constexpr int kFallingHeroPack = 1, kFallingHeroEntry = 8, kFallingHeroSlot = 110, kFallingHeroRecord = 258;
// Sprites the flow's screens name, loaded with every level: the level end's
// fireworks (22, 18), the show's glow (12, 1) and the boss gauge's
// portraits (18, 18).
struct NamedSprite {
    int pack, entry;
};
constexpr NamedSprite kFireworks{18, 22}, kShowGlow{1, 12}, kBossPortraits{18, 18};
// And what the play of a level names besides: the hero's scale change
// (8, 20), the arena boss's burst (3, 22), its shot (7, 18, the screens'
// effects sprite) and the bonus screen's picture (9, 18).
constexpr NamedSprite kScaleGlow{20, 8}, kArenaBurst{22, 3}, kArenaShot{18, 7}, kBonusPicture{18, 9};
// The chains' links (pack 19 after the arena sprite (1) and the actor looks
// (2-7)), which the chain rows draw with.
constexpr NamedSprite kChainLinks{19, 8};
// The screen marks (10, 18) over the mini-bosses' anchors and drops.
constexpr NamedSprite kScreenMarks{18, 10};
// The speed-up effect (50, 20) that level-script command 130 shows.
constexpr NamedSprite kSpeedStreaks{20, 50};
// What the bosses throw and drop (pack 19 after the bosses' looks): spawned,
// never placed, so it loads with every level.
constexpr NamedSprite kThrownLooks{19, 48};
// The special items and the secrets (in the slot the levels name for their
// special item), and the heart a beaten foe or a boss's drop leaves.
constexpr NamedSprite kSpecialItem{kDemoLooksPack, kDemoSpecialItemEntry};
constexpr NamedSprite kHealthDrop{kDemoLooksPack, kDemoHealthDropEntry};
static_assert(kSpecialItem.entry > kThrownLooks.entry && kHealthDrop.entry > kThrownLooks.entry,
              "the pickups' looks follow the thrown things'");
constexpr NamedSprite kLevelSprites[] = {kFireworks,    kShowGlow,     kBossPortraits, kScaleGlow,
                                         kArenaBurst,   kArenaShot,    kBonusPicture,  kChainLinks,
                                         kScreenMarks,  kSpeedStreaks, kThrownLooks,   kSpecialItem,
                                         kHealthDrop};
// Loading records from here on (after every stage's own records, so a
// level's object list can still ask for them): the named sprites, then the
// sprites the stages' object lists ask for, in a group no load request
// selects (they load only when asked for). The start-up records at 413
// (the logo) and 414 (the offscreen buffer) are stepped over.
constexpr int kFirstExtraRecord = 360, kLastExtraRecord = 419;
constexpr int kOnRequestGroup = 30;
// The level-object scan's resource ranges (the game's constant table): a
// record's value 7 + k below bound r names entry value - bound(r - 1) of
// group r + 17.
constexpr int kResourceRanges[] = {0, 36, 37, 105, 108};

// The end of a trigger stage: a zone 72 x 144 standing on the floor at x
// that runs the level-end script (named by its id; the set-up finds it).
std::string triggerEnd(int x, int floorY) {
    const int w = 72, h = 144;
    std::string s = "# The stage's end: a trigger zone running the level-end script.\n";
    s += "object " + std::to_string(kTriggerSubtype) + " " + std::to_string(kTriggerId) + " " + std::to_string(x - w / 2) +
         " " + std::to_string(floorY - h) + " 7 0 160 " + std::to_string(w) + " " + std::to_string(h) + " 0 " +
         std::to_string(kEndScriptId) + " -1 0\n";
    s += "script " + std::to_string(kEndScriptId) + "\n  target none\n    key 0\n      op 37 0\n";
    return s;
}

DemoStage triggerStage(int stage, const char* family, const std::string& level, int x, int floorY) {
    DemoStage d{};
    d.stage = stage;
    d.family = family;
    d.level = level + triggerEnd(x, floorY);
    d.endX = x;
    d.endY = floorY - 1;
    return d;
}

// A family's level text in a room of `columns` columns: its own room (side
// walls and a floor of two rows) and camera rectangle give way to a wider
// one of the same height.
std::string widenedRoom(const std::string& text, int columns) {
    std::istringstream in(text);
    std::string rest, line;
    int rows = 0;
    while (std::getline(in, line)) {
        int w = 0, h = 0;
        if (std::sscanf(line.c_str(), "layer 4 %d %d", &w, &h) == 2) {
            rows = h;
            for (int r = 0; r < h && std::getline(in, line); ++r) {
            }
            continue;
        }
        if (line.rfind("rect 10 ", 0) == 0) continue;
        rest += line + "\n";
    }
    if (rows < 3) throw KitError("widenedRoom: the level has no collision room");
    return levelbuild::roomMap(columns, rows, {{0, 0, rows - 1}, {columns - 1, 0, rows - 1}}) + rest + "rect 10 0 0 " +
           std::to_string(columns * kTileSize) + " " + std::to_string(rows * kTileSize) + "\n";
}

// The level text with cells of class `cell` (its letter in the collision
// layer's rows: 'm' planks, class 22, a ledge that holds what comes down on
// it and lets the rest pass; '6' stone) in rows `top` to `bottom` of its
// collision layer, from column `first` to `last`.
std::string withCells(const std::string& text, int first, int last, int top, int bottom, char cell) {
    std::istringstream in(text);
    std::string out, line;
    while (std::getline(in, line)) {
        out += line + "\n";
        int w = 0, h = 0;
        if (std::sscanf(line.c_str(), "layer 4 %d %d", &w, &h) != 2) continue;
        if (top < 0 || bottom >= h || top > bottom || first < 0 || last >= w || first > last)
            throw KitError("withCells: the cells lie outside the room");
        for (int r = 0; r < h && std::getline(in, line); ++r) {
            if (r >= top && r <= bottom)
                for (int c = first; c <= last; ++c) line[static_cast<size_t>(c)] = cell;
            out += line + "\n";
        }
    }
    return out;
}

// A trigger stage that plays a second family after its own: the family's
// room widened to `columns`, the second family's actors after its own; its
// end `endShort` columns short of where it stands against the right wall.
DemoStage foldedStage(int stage, const char* family, const std::string& level, const char* folded,
                      const std::string& foldedActors, int columns, int floorY, int endShort = 0) {
    DemoStage d = triggerStage(stage, family, widenedRoom(level, columns) + foldedActors,
                               (columns - endShort) * kTileSize - 156, floorY);
    d.folded = folded;
    return d;
}

// A trigger stage whose room (`columns` wide) gains the flight after it,
// a sign before its take-off showing the glider and its keys: its
// level-end zone moves to the flight's end (the flight's own zone from
// the ceiling to the floor ends the level first; the floor zone stays
// behind it).
DemoStage flightStage(DemoStage d, int columns, int idBase, int floorY) {
    const std::string end = triggerEnd(d.endX, floorY);
    const size_t at = d.level.find(end);
    if (at == std::string::npos) throw KitError("demo stages: no level end to move past the flight");
    const std::string level = d.level.substr(0, at) + d.level.substr(at + end.size());
    const int all = columns + kFlightColumns;
    d.endX = all * kTileSize - 156;
    d.level = withFlight(level, columns, idBase, kEndScriptId) + triggerEnd(d.endX, floorY);
    for (int r = kFlightFloorRow - kFlightGoalRows; r < kFlightFloorRow; ++r)
        d.signs.push_back({columns + kFlightGoalColumn, r, r == kFlightFloorRow - kFlightGoalRows ? kTileFinishTop : kTileFinish});
    d.signs.push_back({columns + kFlightStartZone - 1, kFlightFloorRow - 1, kTileFlightSign});
    return d;
}

// Stage 3's last stretch, from x: five counted collectibles (the reward
// counter, its fifth a life), then the ten pieces (kind-1 items showing
// pieces 0-9; the tenth brings the all-pieces banner). Both start dropped
// (params[2] -1), so they settle where they stand and wait to be taken.
// The stage opens with a short scene the skip key (right soft key) skips,
// and its end plays the fireworks show before the level ends.
std::string piecesAndCollectibles(int x, int floorY, int idBase) {
    std::string s = "# The pieces and the counted collectibles.\n";
    for (int i = 0; i < 10; ++i)
        s += "object " + std::to_string(kDemoItemSubtypes[1]) + " " + std::to_string(idBase + i) + " " +
             std::to_string(x + 440 + 60 * i) + " " + std::to_string(floorY) + " 7 " + std::to_string(i) + " 32 1 0 -1\n";
    for (int i = 0; i < 5; ++i)
        s += "object " + std::to_string(kDemoCollectibleSubtype) + " " + std::to_string(idBase + 10 + i) + " " +
             std::to_string(x + 80 * i) + " " + std::to_string(floorY) + " 7 0 160 1 4 -1\n";
    return s;
}

// Five special items (blue gems: pickup flag 4, counted on the results'
// special row) on the floor at floorY, at the x given, their records from
// id 950 on.
std::string specialsOnTheFloor(std::initializer_list<int> xs, int floorY) {
    std::string s = "# The stage's five special items.\n";
    int id = kSpecialIdBase;
    for (int x : xs)
        s += "object " + std::to_string(kDemoCollectibleSubtype) + " " + std::to_string(id++) + " " + std::to_string(x) +
             " " + std::to_string(floorY) + " 7 0 160 1 4 -1\n";
    return s;
}

// A zone of the trigger subtype that runs script `script` once as the
// hero's middle enters it (the zone stands on the floor, w wide).
std::string zoneOnce(int id, int x, int floorY, int w, int script) {
    const int h = 144;
    return "object " + std::to_string(kTriggerSubtype) + " " + std::to_string(id) + " " + std::to_string(x) + " " +
           std::to_string(floorY - h) + " 7 0 160 " + std::to_string(w) + " " + std::to_string(h) + " 0 " +
           std::to_string(script) + " -1 0\n";
}

// A scripted scroll of `steps` steps from where the hero passes x `from`:
// the zone there wakes the carrier `carrierId` (it follows the hero and,
// while the view scrolls on by itself, drops what it carries along its
// drop path, from the top of the view) and scrolls the view on at 4 px a
// step (it still follows the hero); at the end the hero stands a moment
// and the camera follows it again.
std::string carrierScroll(int from, int floorY, int steps, int carrierId, int id, int script) {
    std::string s = "# A scripted scroll, with the carrier dropping from the top of the view.\n";
    s += zoneOnce(id, from, floorY, 36, script);
    s += "script " + std::to_string(script) + "\n  target none\n    key 0\n      op 105 " + std::to_string(carrierId) +
         "\n      op 39 0 4 0\n    key " + std::to_string(steps) + "\n      op 37 8\n";
    return s;
}

// The opening scene of a stage: skippable (event 4), the hero held for
// `length` steps (its keys locked by events 6 and 7, its state held by the
// script: the hero's event 0 with a value, then the return to standing,
// event 8), then no longer skippable (event 5).
std::string skippableOpening(int length) {
    return "script 2\n  target none\n    key 0\n      op 37 4\n      op 37 6\n      op 35 1 0 0\n    key " +
           std::to_string(length) + "\n      op 37 7\n      op 37 8\n      op 37 5\n";
}

// The level end with the hero walking on by itself first: it cruises to
// the right (the view scrolling with it) for a second and a half.
std::string withCruiseAtTheEnd(std::string level) {
    const std::string end = "script " + std::to_string(kEndScriptId) + "\n  target none\n    key 0\n      op 37 0\n";
    const size_t at = level.find(end);
    if (at == std::string::npos) throw KitError("demo stages: no level-end script to walk the hero out");
    level.replace(at, end.size(),
                  "script " + std::to_string(kEndScriptId) + "\n  target none\n    key 0\n      op 39 1 0 0\n    key 24\n      op 37 0\n");
    return level;
}

// The level end with the fireworks show first.
std::string withShowAtTheEnd(std::string level) {
    const std::string end = "script " + std::to_string(kEndScriptId) + "\n  target none\n    key 0\n      op 37 0\n";
    const size_t at = level.find(end);
    if (at == std::string::npos) throw KitError("demo stages: no level-end script to give the show");
    level.replace(at, end.size(),
                  "script " + std::to_string(kEndScriptId) + "\n  target none\n    key 0\n      op 129\n    key 48\n      op 37 0\n");
    return level;
}

const char* arenaName(int bossType) {
    static const std::map<int, const char*> kNames = {{97, "arena97"}, {94, "arena94"}, {24, "arena24"},
                                                      {33, "arena33"}, {102, "arena102"}, {92, "arena92"},
                                                      {21, "arena21"}, {56, "arena56"}};
    return kNames.at(bossType);
}

DemoStage bossStage(int stage, int bossType) {
    DemoStage d{};
    d.stage = stage;
    d.family = arenaName(bossType);
    d.level = bossArenaLevel(bossType);
    d.bossEnd = true;
    return d;
}

// A boss stage of two arenas: the first boss's, then the stage's own.
DemoStage twoArenaStage(int stage, int firstType, int bossType) {
    DemoStage d = bossStage(stage, bossType);
    d.folded = arenaName(firstType);
    d.level = bossArenaPairLevel(firstType, bossType);
    return d;
}

// The stage with a sign painted at a cell of its room.
DemoStage withSign(DemoStage d, int column, int row, int tile) {
    d.signs.push_back({column, row, tile});
    return d;
}

// The arena boss's bough, drawn where it alights before each dive: the
// sign's cell holds its feet, the bough's top at their height.
DemoStage arenaBossPerch(DemoStage d) {
    const int y = arenaBossPerchY();
    if (y % kTileSize != kPerchTopInCell) throw KitError("demo stages: the arena boss's bough is not under its feet");
    return withSign(std::move(d), kArenaBossPerchX / kTileSize, y / kTileSize, kTilePerch);
}

// Ids of the folded families' records: above the stage family's own.
constexpr int kFoldedIdBase = 100;

// The level text with the object record `id` moved to x.
std::string withActorAt(const std::string& text, int id, int x) {
    std::istringstream in(text);
    std::string out, line;
    bool moved = false;
    while (std::getline(in, line)) {
        int subtype = 0, record = 0, oldX = 0;
        if (std::sscanf(line.c_str(), "object %d %d %d", &subtype, &record, &oldX) == 3 && record == id && !moved) {
            const std::string head = "object " + std::to_string(subtype) + " " + std::to_string(record) + " " + std::to_string(oldX);
            line = "object " + std::to_string(subtype) + " " + std::to_string(record) + " " + std::to_string(x) + line.substr(head.size());
            moved = true;
        }
        out += line + "\n";
    }
    if (!moved) throw KitError("withActorAt: no object record " + std::to_string(id));
    return out;
}

// Stage 6's first thrower (the enemies' record 21).
constexpr int kEnemiesThrowerId = 21, kEnemiesThrowerX = 1800;

// The room a walking stage keeps past its end, so that the view still
// follows the hero as he walks out of the stage.
constexpr int kEndRoomColumns = 10;
// A finish line's height in cells, standing on the floor.
constexpr int kFinishRows = 3;

// A walking stage's end marked by a finish line across the way, on the
// floor at its level-end zone, the pennant at its top.
DemoStage finishLine(DemoStage d) {
    const int column = d.endX / kTileSize, floorRow = (d.endY + 1) / kTileSize;
    for (int r = floorRow - kFinishRows; r < floorRow; ++r)
        d.signs.push_back({column, r, r == floorRow - kFinishRows ? kTileFinishTop : kTileFinish});
    return d;
}

// Stage 5's trap and snares: a bramble tangle on the floor over each zone
// that holds the hero.
DemoStage tanglesOverTheHolds(DemoStage d) {
    std::vector<int> zones = {kDemoBestiaryX + kDemoTrapZoneX};
    for (size_t k = 0; k < sizeof kDemoSnares / sizeof kDemoSnares[0]; ++k)
        zones.push_back(kDemoBestiaryX + kDemoSnaresX + kDemoSnareStep * static_cast<int>(k));
    const int row = kDemoBestiaryFloorY / kTileSize - 1;
    for (int x : zones)
        for (int c = x / kTileSize; c <= (x + kDemoHoldZoneWidth - 1) / kTileSize; ++c) d.signs.push_back({c, row, kTileTangle});
    return d;
}

// Stage 5's second thrower, standing on planks (columns 52-56, row 8: x
// 1872-2052, top y 288) over the way between the first thrower and the
// bestiary: what it lets go at its feet passes the planks and comes down on
// the way, in sight from the ledge on (two thirds of a second to a walking
// hero's head): a hero that walks on under it is hit, one that waits for
// it to land and fade walks past.
constexpr int kLedgeFirstColumn = 52, kLedgeLastColumn = 56, kLedgeRow = 8;
const char* const kLedgeThrower = "object 86 22 1962 288 7 0 160 -1 24 24 -12 -24\n";

// Stage 4's chains hang from stone: a column of stone from the ceiling
// down to the cell that holds each chain's top link (the carriers' chains
// at x 2000, y 34 and x 2400 and 2900, y 84: columns 55, 66 and 80).
struct ChainAnchor {
    int column, bottomRow;
};
constexpr ChainAnchor kChainAnchors[] = {{55, 1}, {66, 2}, {80, 2}};
// Stage 4's rising flame (x 1692-1708 on the floor) has a step of stone
// before it, one cell (column 46, row 11: x 1656-1692, top y 396), whose
// side stops a hero walking or sliding toward it: a person walks up to the
// step, stops against it and jumps from there over the step and the flame.
constexpr int kFlameStepColumn = 46, kFlameStepRow = 11;

std::vector<DemoStage> makeStages() {
    std::vector<DemoStage> v = {
        // The blocks, then the hero's course. Its end stands ten columns short
        // of the room's right wall: the walk out of the stage that it starts
        // (about 200 px) ends with the view still on the hero, who stands left
        // of the on-screen buttons, not at the wall behind them. A sign on
        // the floor where the ring's zone starts shows the ring and the key
        // that lets the hero go.
        withSign(triggerStage(1, "level_blocks.txt", withHeroCourse(kDemoBlocksLevel, 40, kFoldedIdBase),
                              heroCourseRoomColumns(40) * kTileSize - 156 - 10 * kTileSize, 432),
                 40 + 2 + kHeroCourseRingColumn - 1, 11, kTileRingSign),
        // The hazards along an open floor, walked.
        triggerStage(2, "pack_hazards", demoHazardsStage() + specialsOnTheFloor({1050, 2100, 3100, 4150, 6200}, 648),
                     kHazardsStageEndX, 648),
        // The items, then the platform items on the same floor, the pieces
        // and the counted collectibles; a skippable opening, the show at the end.
        foldedStage(3, "level_items.txt", demoItemsStage(), "pack_platform_items",
                    demoPlatformItemsObjects(600, 432, kFoldedIdBase, true) +
                        demoRockWallObjects(kDemoRockWallColumn, 432, kFoldedIdBase + 70) +
                        piecesAndCollectibles(3360, 432, kFoldedIdBase + 40) + skippableOpening(40) +
                        carrierScroll(950, 432, 120, kDemoItemsCarrierId, kFoldedIdBase + 60, 21),
                    130, 432),
        // The movers, then the carriers, then the small movers and framework
        // actors, then the flight.
        flightStage(foldedStage(4, "level_movers", kDemoMovers, "pack_carriers",
                                demoCarriersObjects(1500, 432, kFoldedIdBase, true) +
                                    demoSmallMoversObjects(4900, 432, kFoldedIdBase + 60) +
                                    specialsOnTheFloor({5125, 5275, 5450, 5700, 5950}, 432),
                                170, 432),
                    170, kFoldedIdBase + 80, 432),
        // The enemies (moved on, clear of the hero's start: the walker
        // throws as the stage opens, and its first throw must not reach the
        // hero while the side panel still holds its keys back), then the
        // bestiary: one of each further common-AI type, its trap and its
        // snares; between them a second thrower on a ledge over the way.
        // Its end stands ten columns short of the room's right wall, at a
        // finish line: the hero's walk out (as stage 2's) ends left of the
        // on-screen buttons.
        finishLine(foldedStage(5, "level_enemies", levelbuild::actorsMovedRight(kDemoEnemies, 500), "bestiary",
                               demoBestiaryObjects(kDemoBestiaryX, kDemoBestiaryFloorY, kFoldedIdBase) + kLedgeThrower +
                                   specialsOnTheFloor({650, 1250, 2300, 3750, 4800}, kDemoBestiaryFloorY),
                               (kDemoBestiaryX + kDemoBestiaryLength + 300) / kTileSize + kEndRoomColumns,
                               kDemoBestiaryFloorY, kEndRoomColumns)),
        twoArenaStage(6, 102, 24),
        // Stage 7 is the game's auto-run stage: the run course, the chaser
        // behind the hero and the run-speed pickup on its way. Its end zone
        // reaches the right wall (x 4284): a hero that hops over the zone
        // still ends the stage against the wall.
        triggerStage(7, "pack_run", demoRunLevel(), 4248, 648),
        arenaBossPerch(twoArenaStage(8, 92, 33)),
        twoArenaStage(9, 21, 94),
        // The third anchor boss (type 56), then the melee boss, whose defeat ends the game.
        twoArenaStage(10, 56, 97),
    };
    auto stage = [&](int n) -> DemoStage& {
        return *std::find_if(v.begin(), v.end(), [n](const DemoStage& d) { return d.stage == n; });
    };
    stage(3).level = withShowAtTheEnd(stage(3).level);
    // Over stage 4's cracked wall, stone up to the room's top: no way over it.
    stage(3).level = withCells(stage(3).level, kDemoRockWallColumn, kDemoRockWallColumn, 0,
                               432 / kTileSize - kDemoRockWallRows - 1, '6');
    stage(5).level = withCells(stage(5).level, kLedgeFirstColumn, kLedgeLastColumn, kLedgeRow, kLedgeRow, 'm');
    // Stage 6's first thrower further on than the family's room has it
    // (past the walker's round, before the ledge): a hero standing back
    // from the walker or its throws, the view on him, sees it right of the
    // strike button, not under it.
    stage(5).level = withActorAt(stage(5).level, kEnemiesThrowerId, kEnemiesThrowerX);
    for (const ChainAnchor& a : kChainAnchors)
        stage(4).level = withCells(stage(4).level, a.column, a.column, 0, a.bottomRow, '6');
    stage(4).level = withCells(stage(4).level, kFlameStepColumn, kFlameStepColumn, kFlameStepRow, kFlameStepRow, '6');
    stage(1).level = withCruiseAtTheEnd(stage(1).level);
    stage(5).level = withCruiseAtTheEnd(stage(5).level);
    stage(5) = tanglesOverTheHolds(stage(5));
    // Stage 7's pattern boss's perch, over her gauge's bar: a thin board.
    for (int c = kPatternPerchFirstColumn; c <= kPatternPerchLastColumn; ++c)
        stage(6) = withSign(stage(6), c, kPatternPerchRow, kTileBoard);
    for (DemoStage& d : v) {
        d.level = levelbuild::heroClearOfPad(d.level);
        // The level's special item: a block's or a container's item entry
        // of template 2, sub-kind 4, naming the sprite slot it is drawn
        // with, as the level's own hidden special items do.
        d.level += "item " + std::to_string(kSpecialEntryId) + " 0 0 -1 2 4 " + std::to_string(kDemoSpecialItemSlot) +
                   " 0 0 0\n";
        d.pack = kFirstStagePack + d.stage;
        d.group = kDemoAnyLevelGroup + d.stage;
        d.firstRecord = kFirstStageRecord + kRecordsPerStage * (d.stage - 1);
        d.music = demoStageMusic(d.stage);
    }
    return v;
}

// The painted cell over a collision cell: slopes keep their mirror bits,
// the top of solid ground grows grass, water, mire, ladders and ice show
// as such, empty cells stay open.
uint16_t artOver(const TileLayer& map, int c, int r) {
    const uint16_t v = map.at(c, r);
    if (v == kCellEmpty) return kCellEmpty;
    const int cls = v & 0x1FFF;
    const uint16_t mirror = v & (kCellMirrorH | kCellMirrorV);
    auto solid = [&](int rr) {
        if (rr < 0) return false;
        const uint16_t a = map.at(c, rr);
        return a != kCellEmpty && ((a & 0x1FFF) == 6 || (a & 0x1FFF) == 7 || (a & 0x1FFF) == 8);
    };
    // The half slopes of classes 18 and 19 fall 18 px over the cell to the
    // right (to the left mirrored), from its top and from its middle.
    if (cls == 18) return static_cast<uint16_t>(kTileHalfSlopeHigh | mirror);
    if (cls == 19) return static_cast<uint16_t>(kTileHalfSlopeLow | mirror);
    if (cls <= 5 || (cls >= 25 && cls <= 28)) return static_cast<uint16_t>(kTileSlope | mirror);
    if (cls == 6 || cls == 7 || cls == 8) return solid(r - 1) ? uint16_t(kTileWall) : uint16_t(kTileGround);
    if (cls >= 9 && cls <= 13) return kTileWater;
    if (cls == 15 || cls == 16) return kTileHazard;
    if (cls == 20) return kTileMire;
    if (cls == 21) return kTileLadder;
    if (cls == 23) return kTileIce;
    if (cls == 22 || cls == 30) return kTileLedge;
    if (cls == 24) return static_cast<uint16_t>(kTileConveyor | mirror);
    return kTileWall;
}

// A level without painted layers gains them: layer 2 drawn over its
// collision cells, layer 0 a far backdrop of hills.
LevelModel withArt(LevelModel m) {
    if (!m.layers[4]) return m;
    const TileLayer& map = *m.layers[4];
    const bool painted = m.layers[2] && std::any_of(m.layers[2]->cells.begin(), m.layers[2]->cells.end(),
                                                    [](uint16_t v) { return v != kCellEmpty; });
    if (!painted) {
        TileLayer art{map.width, map.height, {}};
        for (int r = 0; r < map.height; ++r)
            for (int c = 0; c < map.width; ++c) art.cells.push_back(artOver(map, c, r));
        m.layers[2] = art;
    }
    if (!m.layers[0]) {
        TileLayer far{map.width / 2 + 12, map.height / 2 + 8, {}};
        for (int r = 0; r < far.height; ++r)
            for (int c = 0; c < far.width; ++c)
                far.cells.push_back(r < far.height / 2 ? uint16_t(kTileSky)
                                                       : static_cast<uint16_t>(kTileFarHillA + (c + r) % 4));
        m.layers[0] = far;
    }
    return m;
}

// The arenas' bosses and their companions and minions play animations whose
// ends move them on (a defeat waits for its fall to end): they are drawn
// with the hero's sprite (0, 19), which every level loads and which holds
// every animation number they play.
constexpr int kArenaActorSubtypes[] = {kSubtypeMeleeBoss,  kSubtypeThrowerBoss, kSubtypeCompanion,  kSubtypeProjectile,
                                       kSubtypePatternBoss, kSubtypeSecondBoss,  kSubtypeArenaBoss,  kSubtypeAnchorBoss,
                                       kSubtypeAnchorBossB, kSubtypeAnchorBossC, kSubtypeWaypointBoss, 218, 202};
constexpr int kArenaSpriteId = 1, kArenaSpriteGroup = 19;
// The actor looks follow the arena sprite in pack 19 (entries 2-7), loaded
// into the sprite slots below the hero's.
constexpr int kActorSpritePack = 19, kFirstLookEntry = 2, kFirstActorSlot = 93;
// The looks of the placed actors whose rows name the effect sprite (8, 18):
// pack 19 from entry 9 on (entry 8 holds the chain links), one per look,
// loaded with every level.
constexpr int kFirstMoverEntry = 9;

// The bosses each have a sprite of their own (pack 19 from entry 40 on, one
// a look), loaded when a stage's object list asks for it: every pose their
// routines give a meaning shows a drawing of its own, and the attacks they
// time by frame are drawn out to the frames they read. The melee boss's
// projectile shares its boss's sprite, the companion-throwing boss's
// companion its boss's (neither is placed: its boss's place in the list
// loads it).
constexpr int kFirstBossEntry = 40;
static_assert(kFirstBossEntry + kDemoBossLooks <= kThrownLooks.entry, "the thrown things' look follows the bosses'");
// The templates the bosses throw and drop, drawn with kThrownLooks.
constexpr int kThrownTemplates[] = {38, 123, 131, 197, 3013, 257, 258, 261, 262};
struct BossSprite {
    int subtype;
    BossLook look;
};
constexpr BossSprite kBossSprites[] = {{kSubtypeAnchorBoss, BossLook::Anchor},
                                       {kSubtypeAnchorBossB, BossLook::AnchorB},
                                       {kSubtypeAnchorBossC, BossLook::AnchorC},
                                       {kSubtypeWaypointBoss, BossLook::Waypoint},
                                       {kSubtypeThrowerBoss, BossLook::Thrower},
                                       {kSubtypeCompanion, BossLook::Thrower},
                                       {kSubtypeMeleeBoss, BossLook::Melee},
                                       {kSubtypeProjectile, BossLook::Melee},
                                       {kSubtypePatternBoss, BossLook::Pattern},
                                       {kSubtypeArenaBoss, BossLook::Arena}};

// The hazards and props a player must tell apart have looks of their own
// (entries from 26 on, after the movers' looks and five entries kept
// empty), loaded when a stage's object list asks.
constexpr int kFirstHazardEntry = 26;
static_assert(kFirstHazardEntry >= kFirstMoverEntry + kDemoMoverLooks, "the hazards' looks follow the movers'");
static_assert(kFirstHazardEntry + kDemoHazardLooks <= kFirstBossEntry, "the bosses' looks follow the hazards'");
struct HazardSprite {
    int subtype;
    HazardLook look;
};
constexpr HazardSprite kHazardSprites[] = {
    {hazard_subtypes::kFlame, HazardLook::Flame},     {hazard_subtypes::kTrap4, HazardLook::Jaws},
    {hazard_subtypes::kChain, HazardLook::SpikeBall},
    {hazard_subtypes::kSpringTrap, HazardLook::Jaws}, {hazard_subtypes::kBall, HazardLook::SpikeBall},
    {hazard_subtypes::kLinkMover, HazardLook::SpikeBall}, {hazard_subtypes::kContact, HazardLook::SpikeBall},
    {kDemoRamSubtype, HazardLook::Ram},               {kCourseLauncherSubtype, HazardLook::Launcher},
    {kCourseChestSubtype, HazardLook::Sack},
    // The turrets and the hatch: only what they fire or let out hurts, and
    // none takes a strike; drawn as machines, not as the foe a strike fells.
    {hazard_subtypes::kTurret81, HazardLook::Turret}, {hazard_subtypes::kTurret83, HazardLook::Turret},
    {hazard_subtypes::kHatch, HazardLook::Turret},
    // The pattern boss's platform: its body is the arena's width (the boss
    // lands where it meets it, the hero stands on all of it), and so is
    // its drawing.
    {kSubtypeArenaPlatform, HazardLook::Bridge},
    // Stage 4's pushers are walls 72 px wide and tall, drawn so: the hero
    // is stopped by all of that body and stands on its top. Its scale item
    // and its pieces are no coins, and the run stage's speed pickup is none
    // either: each is drawn as what it is, so that what looks like a coin
    // counts on the results' coin row.
    {kDemoPusherSubtype, HazardLook::Pusher},
    {platform_subtypes::kScaleItem, HazardLook::Grower},
    {kDemoItemSubtypes[1], HazardLook::Piece},
    {hazard_subtypes::kRunBoost, HazardLook::Boost},
    // Stage 4's container holds the hero while its coins fly out to him:
    // drawn as the sack of coins it is, not as the effect's spark.
    {platform_subtypes::kStageContainer, HazardLook::Sack},
    // Stage 4's heavy item is carried, as stage 1's ram is: drawn as one,
    // not as a coin the hero would take by walking over it.
    {platform_subtypes::kHeavy, HazardLook::Ram},
};

// The look an actor type is drawn with when its row names no sprite.
ActorLook typeLook(int type) {
    switch (type) {
    case 21: case 24: case 33: case 56: case 92: case 94: case 97: case 102: case 103: case 111:
        return ActorLook::Boss;
    case 2: case 39: case 45: case 59: case 65:
        return ActorLook::Item;
    case 4:
        return ActorLook::Block;
    // The speed pad (66) lies flat on the floor: a slab, not a foe.
    case 8: case 9: case 12: case 44: case 52: case 53: case 55: case 58: case 61: case 64: case 66: case 75:
        return ActorLook::Platform;
    case 14: case 16: case 28: case 36: case 38: case 48: case 49: case 70: case 71: case 73: case 76: case 77:
    case 78: case 84: case 85: case 99: case 101: case 110:
        return ActorLook::Hazard;
    default:
        return ActorLook::Enemy;
    }
}

DemoEntry* findEntry(std::vector<DemoEntry>& entries, const std::string& name) {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const DemoEntry& e) { return e.name == name; });
    return it == entries.end() ? nullptr : &*it;
}

// The row of a subtype in the tables (-1: none).
const ActorTables::Row* rowOf(const ActorTables& t, int subtype) {
    for (const ActorTables::Row& r : t.rows)
        if (r.subtype == subtype) return &r;
    return nullptr;
}

int rowValue(const ActorTables& t, int subtype, size_t i) {
    const ActorTables::Row* r = rowOf(t, subtype);
    return r && i < r->values.size() ? r->values[i] : 0;
}

// What the level-object scan asks for over a level's list, as {group, entry}.
void addObjectRequests(const ActorTables& t, const LevelModel& m, std::set<std::pair<int, int>>& out) {
    for (const LevelRecord& rec : m.objects) {
        const std::vector<int16_t>& v = rec.values;
        if (v.empty()) continue;
        const int type = v[0];
        if (type >= 2000 && type <= 2002) continue;
        if (type == 15) {
            out.insert({rowValue(t, type, 3), 13});
        } else if (type != 2 && type != 82 && type != 83 && type != 84) {
            const int sprite = rowValue(t, type, 2);
            if (sprite >= 0) out.insert({rowValue(t, type, 3), sprite});
        }
        const size_t k = type == 82 ? 7 : type == 2 ? 2 : 0;
        if (7 + k >= v.size() || v[7 + k] < 0) continue;
        const int value = v[7 + k];
        for (size_t r = 1; r < std::size(kResourceRanges); ++r)
            if (value < kResourceRanges[r]) {
                out.insert({static_cast<int>(r) + 17, value - kResourceRanges[r - 1]});
                break;
            }
    }
}

// Every {group, entry} the stages' object lists ask for, stage 0 included.
const std::set<std::pair<int, int>>& objectRequests() {
    static const std::set<std::pair<int, int>> requests = [] {
        ActorTables t = demoActorTables();
        addDemoGameActorSprites(t);
        std::set<std::pair<int, int>> out;
        addObjectRequests(t, parseLevelDescription(kDemoStage), out);
        for (const DemoStage& d : demoStages()) addObjectRequests(t, parseLevelDescription(d.level), out);
        return out;
    }();
    return requests;
}

// The sprites a pack must hold beyond its own: the named ones and those
// the object lists ask for.
std::vector<int> extraEntriesOfPack(int pack) {
    std::vector<int> v;
    for (const NamedSprite& n : kLevelSprites)
        if (n.pack == pack) v.push_back(n.entry);
    if (pack == kActorSpritePack)
        for (int k = 0; k < kDemoMoverLooks; ++k) v.push_back(kFirstMoverEntry + k);
    for (const auto& [group, entry] : objectRequests())
        if (group == pack) v.push_back(entry);
    return v;
}

// The payload of an extra entry: the named sprites' art, else a small token
// (entries asked for by a record's value that no actor draws).
Bytes extraSprite(int pack, int entry) {
    if (pack == kFireworks.pack && entry == kFireworks.entry) return encodeSprite(demoFireworkSprite());
    if (pack == kShowGlow.pack && entry == kShowGlow.entry) return encodeSprite(demoShowGlowSprite());
    if (pack == kBossPortraits.pack && entry == kBossPortraits.entry) return encodeSprite(demoBossPortraitSprite());
    if (pack == kScaleGlow.pack && entry == kScaleGlow.entry) return encodeSprite(demoShowGlowSprite());
    if (pack == kArenaBurst.pack && entry == kArenaBurst.entry) return encodeSprite(demoFireworkSprite());
    if (pack == kChainLinks.pack && entry == kChainLinks.entry) return encodeSprite(demoChainLinkSprite());
    if (pack == kSpeedStreaks.pack && entry == kSpeedStreaks.entry) return encodeSprite(demoSpeedStreakSprite());
    if (pack == kScreenMarks.pack && entry == kScreenMarks.entry) return encodeSprite(demoScreenMarkSprite());
    if (pack == kThrownLooks.pack && entry == kThrownLooks.entry) return encodeSprite(demoThrownSprite());
    if (pack == kSpecialItem.pack && entry == kSpecialItem.entry) return encodeSprite(demoSpecialItemSprite());
    if (pack == kHealthDrop.pack && entry == kHealthDrop.entry) return encodeSprite(demoHealthDropSprite());
    if (pack == kActorSpritePack && entry >= kFirstMoverEntry && entry < kFirstMoverEntry + kDemoMoverLooks)
        return encodeSprite(demoMoverSprite(MoverLook(entry - kFirstMoverEntry)));
    if (pack == kActorSpritePack && entry >= kFirstBossEntry && entry < kFirstBossEntry + kDemoBossLooks)
        return encodeSprite(demoBossSprite(BossLook(entry - kFirstBossEntry)));
    if (pack == kActorSpritePack && entry >= kFirstHazardEntry && entry < kFirstHazardEntry + kDemoHazardLooks)
        return encodeSprite(demoHazardSprite(HazardLook(entry - kFirstHazardEntry)));
    return encodeSprite(demoActorSprite(ActorLook::Item));
}

// A pack's entries with its extra sprites in place of empty or missing
// entries (entries holding anything else stay as they are).
Bytes withExtraSprites(int pack, const Bytes& header) {
    std::vector<PackEntry> entries = decodePackEntries(header);
    for (int e : extraEntriesOfPack(pack)) {
        while (entries.size() <= size_t(e)) entries.push_back(PackEntry{.empty = true});
        if (entries[size_t(e)].empty) entries[size_t(e)] = {.payload = extraSprite(pack, e)};
    }
    return buildPack(entries).header;
}

// Adds an op-1 record for each sprite no record loads yet: a free sprite
// slot, a record from kFirstExtraRecord on.
void addExtraSpriteRecords(LoadTable& table) {
    std::set<int> usedSlots;
    for (const LoadRecord& r : table)
        if (r.opcode == 1) usedSlots.insert(r.slot);
    int record = kFirstExtraRecord, slot = 92;
    // A sprite a level's play names loads with every level (into the slot
    // another group loads it to, if one does); one the object lists ask
    // for loads when asked for, unless some record loads it already.
    // The special items' sprite goes into the slot the levels name.
    if (usedSlots.count(kDemoSpecialItemSlot)) throw KitError("demo loading table: the special items' slot is taken");
    auto add = [&](int pack, int entry, int group, bool early = false) {
        int into = pack == kSpecialItem.pack && entry == kSpecialItem.entry ? kDemoSpecialItemSlot : -1;
        for (const LoadRecord& r : table)
            if (r.opcode == 1 && r.pack == pack && r.resource == entry) {
                if (group == kOnRequestGroup || r.group == group) return;
                into = r.slot;
            }
        if (into < 0) {
            while (slot >= 0 && usedSlots.count(slot)) --slot;
            into = slot;
        }
        auto isFree = [&](int i) { return table[size_t(i)].opcode == 3 && table[size_t(i)].pack == 255; };
        int at = kDemoStageFirstRecord;
        while (early && at < kFirstStageRecord && !isFree(at)) ++at;
        if (!early || at >= kFirstStageRecord) {
            while (record <= kLastExtraRecord && !isFree(record)) ++record;
            at = record;
        }
        if (into < 0 || at > kLastExtraRecord) throw KitError("demo loading table: no room for the sprite of entry " +
                                                              std::to_string(entry) + " of pack " + std::to_string(pack));
        table[size_t(at)] = LoadRecord{1, into, group, 1, pack, entry};
        usedSlots.insert(into);
    };
    for (const NamedSprite& n : kLevelSprites) add(n.pack, n.entry, kDemoAnyLevelGroup);
    // The movers' looks load with every level, as the actor looks do (in
    // the free records after stage 0's own where there are, beside them): a
    // level played from a file has no load requests of its own.
    for (int k = 0; k < kDemoMoverLooks; ++k)
        add(kActorSpritePack, kFirstMoverEntry + k, kDemoAnyLevelGroup, true);
    for (const auto& [group, entry] : objectRequests()) add(group, entry, kOnRequestGroup);
}

}  // namespace

ActorLook lookOfType(int type) { return typeLook(type); }

bool unseenHazard(int type) {
    // The ambient part field (type 28) stays unseen too: it draws its parts
    // all over the view, 48 of them, and the demo has no art for drifting
    // motes (with the hazard's look the view fills with spiked balls
    // whenever the field's corner comes near the view). The curve
    // generators' movers (types 49 and 78) are drawn: they hurt, and a lob
    // without a drawing never ends its launch animation, so it waited
    // unseen where it was made.
    return typeLook(type) == ActorLook::Hazard && type != 38 && type != 48 && type != 49 && type != 71 && type != 77 &&
           type != 78;
}

LevelModel demoStageLevel(const DemoStage& stage) {
    LevelModel m = withArt(parseLevelDescription(stage.level));
    for (const auto& [column, row, tile] : stage.signs) {
        TileLayer& art = *m.layers[2];
        if (column < 0 || column >= art.width || row < 0 || row >= art.height)
            throw KitError("demo stages: a sign outside the room");
        art.cells[static_cast<size_t>(row * art.width + column)] = static_cast<uint16_t>(tile);
    }
    return m;
}

const std::vector<DemoStage>& demoStages() {
    static const std::vector<DemoStage> stages = makeStages();
    return stages;
}

void addDemoGameLoading(LoadTable& table) {
    // Stage 0's sprites (the hero's, the effects') serve every stage.
    for (int i = kDemoStageFirstRecord; i <= 257; ++i) {
        LoadRecord& r = table[size_t(i)];
        if (r.opcode == 1 && r.group == kDemoStageGroup) r.group = kDemoAnyLevelGroup;
    }
    // Stage 0's music: the first free record after its level records.
    for (int i = kDemoStageFirstRecord; i <= 257; ++i)
        if (table[size_t(i)].opcode == 3 && table[size_t(i)].pack == 255) {
            table[size_t(i)] = LoadRecord{19, demoStageMusic(0), kDemoStageGroup, 0x3, kSoundPack, demoStageMusic(0)};
            break;
        }
    // The arena sprite and the actor looks, for every stage, after stage 0's
    // own records.
    for (int k = 0, i = kDemoStageFirstRecord; k <= kDemoActorLooks && i <= 257; ++i)
        if (table[size_t(i)].opcode == 3 && table[size_t(i)].pack == 255) {
            table[size_t(i)] = LoadRecord{1, kFirstActorSlot + k, kDemoAnyLevelGroup, 1, kActorSpritePack, kArenaSpriteId + k};
            ++k;
        }
    // Mode 1: its module images are built, so the falling hero is drawn.
    table[size_t(kFallingHeroRecord)] =
        LoadRecord{1, kFallingHeroSlot, kDemoAnyLevelGroup, 1, kFallingHeroPack, kFallingHeroEntry};
    for (const DemoStage& d : demoStages()) {
        int i = d.firstRecord;
        auto put = [&](int op, int slot, int32_t param, int pack, int resource) {
            table[size_t(i)] = LoadRecord{op, slot, d.group, param, pack, resource};
            ++i;
        };
        // The tiles of layers 0 and 2 (and 3, the ground drawn in front of
        // the actors, where the level has it: a layer without its tiles
        // draws nothing), the level pack's layers (the record names itself
        // for its pack), objects, scripts, regions, the music, then the
        // fixed actors and the play state.
        const LevelModel m = parseLevelDescription(d.level);
        put(15, 0, 0, kTilesPack, kTilesEntry);
        put(15, 0, 2, kTilesPack, kTilesEntry);
        if (m.layers[3]) put(15, 0, 3, kTilesPack, kTilesEntry);
        put(12, 0, 0, d.pack, i);
        put(9, 0, 0, d.pack, 15);
        if (m.scripts) put(10, 0, 0, d.pack, 16);
        if (m.regions) put(11, 0, 0, d.pack, 17);
        put(19, d.music, 0x3, kSoundPack, d.music);
        put(13, 0, 0, 255, 0);
        put(14, 0, 0, 255, 0);
    }
    addExtraSpriteRecords(table);
}

MoverLook moverLook(int type) {
    switch (type) {
    case 9: return MoverLook::Slab;
    case 41: return MoverLook::Holder;
    case 65: return MoverLook::SlowPickup;
    case 72: return MoverLook::Crate;
    case 76: return MoverLook::ZoneCrest;
    case 101: return MoverLook::Spinner;
    case 62: return MoverLook::Switch;
    case 74: case 80: return MoverLook::Bump;  // the bouncer and the bump: spring pads
    case 50: return MoverLook::Marker;
    case 79: case 87: case 89: return MoverLook::Hazard;
    case 108: return MoverLook::Item;  // the health drop: a gem, not a foe
    default: break;
    }
    switch (typeLook(type)) {
    case ActorLook::Hazard: return MoverLook::Hazard;
    case ActorLook::Item: return MoverLook::Item;
    case ActorLook::Platform: return MoverLook::Slab;
    case ActorLook::Block: return MoverLook::Crate;
    default: return MoverLook::Enemy;
    }
}

// The subtypes the stages place (stage 0 included).
const std::set<int>& placedSubtypes() {
    static const std::set<int> placed = [] {
        std::set<int> out;
        auto add = [&](const std::string& text) {
            for (const LevelRecord& rec : parseLevelDescription(text).objects)
                if (!rec.values.empty()) out.insert(rec.values[0]);
        };
        add(kDemoStage);
        for (const DemoStage& d : demoStages()) add(d.level);
        return out;
    }();
    return placed;
}

void addDemoGameActorSprites(ActorTables& tables) {
    // Rows without a sprite (past the fixed first rows; trigger zones, type
    // 10, stay unseen) draw with the look of their type. The thrown and
    // spawned hazards stay without one: with a sprite their animations
    // gain lengths, and those lengths steer them (the auto-run stage's
    // run then ends otherwise); the hazards the levels place are drawn.
    for (size_t r = 6; r < tables.rows.size(); ++r) {
        std::vector<int32_t>& v = tables.rows[r].values;
        if (v.size() < 6 || v[2] != -1 || v[5] == 10 || unseenHazard(v[5])) continue;
        v[2] = kFirstLookEntry + static_cast<int>(typeLook(v[5]));
        v[3] = kActorSpritePack;
        v[4] = 0;
    }
    // Placed actors drawn with the effect sprite (8, 18) show a look of
    // their own in its timing (spawned ones, the shots and throws, keep
    // the effect's spark, and so do the carryable items and the container
    // (types 2 and 44): drawn otherwise, a thrown item breaks as it leaves
    // the hero's hands).
    for (ActorTables::Row& row : tables.rows) {
        std::vector<int32_t>& v = row.values;
        if (v.size() < 6 || v[2] != 8 || v[3] != 18 || !placedSubtypes().count(row.subtype)) continue;
        if (v[5] == 2 || v[5] == 44) continue;
        v[2] = kFirstMoverEntry + static_cast<int>(moverLook(v[5]));
        v[3] = kActorSpritePack;
    }
    // The item to throw (subtype 112) is drawn as the rock it is, in the
    // effect's timing like the movers' looks.
    for (ActorTables::Row& row : tables.rows)
        if (row.subtype == platform_subtypes::kBreakingItem && row.values.size() >= 4) {
            row.values[2] = kFirstMoverEntry + static_cast<int>(MoverLook::Rock);
            row.values[3] = kActorSpritePack;
        }
    // The walker's shots and the fly-by's drops (192, a type-84 shot that
    // lives by its timer) and what the thrower throws at the hero are drawn
    // as the hazards are: the effect's spark is a few pixels (20 to 56), a
    // glint a player takes for an effect, and each of them hurts.
    std::vector<int> hurling = {kWalkerShot};
    for (const DemoThrow& d : kDemoThrows) hurling.push_back(d.templateId);
    for (int subtype : hurling)
        for (ActorTables::Row& row : tables.rows) {
            std::vector<int32_t>& v = row.values;
            if (row.subtype != subtype || v.size() < 6 || v[2] != 8 || v[3] != 18) continue;
            v[2] = kFirstMoverEntry + static_cast<int>(moverLook(v[5]));
            v[3] = kActorSpritePack;
        }
    // The path platforms (type 8) have bodies of 96 x 18: drawn with the
    // carrying platform's planks, as wide (the platform look is 48 px, and
    // the hero stood on the undrawn half).
    for (ActorTables::Row& row : tables.rows)
        if ((row.subtype == 194 || row.subtype == 195 || row.subtype == 208) && row.values.size() >= 5) {
            row.values[2] = kFirstMoverEntry + static_cast<int>(MoverLook::Slab);
            row.values[3] = kActorSpritePack;
            row.values[4] = 0;
        }
    // The hazards and props with looks of their own.
    for (const HazardSprite& h : kHazardSprites)
        for (ActorTables::Row& row : tables.rows)
            if (row.subtype == h.subtype && row.values.size() >= 5) {
                row.values[2] = kFirstHazardEntry + static_cast<int>(h.look);
                row.values[3] = kActorSpritePack;
                row.values[4] = 0;
            }
    // Chains (type 52) draw a link per segment at a frame by its angle.
    for (ActorTables::Row& row : tables.rows) {
        std::vector<int32_t>& v = row.values;
        if (v.size() < 6 || v[5] != 52) continue;
        v[2] = kChainLinks.entry;
        v[3] = kChainLinks.pack;
        v[4] = 0;
    }
    for (int subtype : kThrownTemplates)
        for (ActorTables::Row& row : tables.rows)
            if (row.subtype == subtype && row.values.size() >= 4) {
                row.values[2] = kThrownLooks.entry;
                row.values[3] = kThrownLooks.pack;
            }
    for (int subtype : kArenaActorSubtypes) {
        auto row = std::find_if(tables.rows.begin(), tables.rows.end(),
                                [&](const ActorTables::Row& r) { return r.subtype == subtype; });
        if (row == tables.rows.end() || row->values.size() < 5) continue;
        row->values[2] = kArenaSpriteId;
        row->values[3] = kArenaSpriteGroup;
        row->values[4] = 0;
        for (const BossSprite& b : kBossSprites)
            if (b.subtype == subtype) row->values[2] = kFirstBossEntry + static_cast<int>(b.look);
    }
}

Bytes demoGameActorTables() {
    ActorTables t = demoActorTables();
    addDemoGameActorSprites(t);
    return encodeActorTables(t);
}

void addDemoGameConditions(std::vector<Bytes>& programs) {
    if (programs.size() > size_t(kDemoAnyLevelGroup))
        programs[size_t(kDemoAnyLevelGroup)] = assembleCondition("req 0; push 5; eq");
    for (const DemoStage& d : demoStages())
        if (programs.size() > size_t(d.group))
            programs[size_t(d.group)] = assembleCondition("req 0; push 5; eq; req 1; push " + std::to_string(d.stage) +
                                                          "; eq; and");
}

void addDemoGame(std::vector<DemoEntry>& entries) {
    for (const DemoStage& d : demoStages())
        entries.push_back({demoPackName(d.pack), [d] { return levelbuild::levelPack(demoStageLevel(d)); }});
    if (DemoEntry* e = findEntry(entries, kActorTablesEntry)) e->make = demoGameActorTables;
    if (DemoEntry* e = findEntry(entries, demoPackName(kActorSpritePack))) {
        auto base = e->make;
        e->make = [base] {
            std::vector<PackEntry> pack = decodePackEntries(base());
            pack.resize(1);
            pack.push_back({.payload = encodeSprite(demoArenaSprite())});
            for (int k = 0; k < kDemoActorLooks; ++k) pack.push_back({.payload = encodeSprite(demoActorSprite(ActorLook(k)))});
            return buildPack(pack).header;
        };
    }
    if (DemoEntry* e = findEntry(entries, demoPackName(kFallingHeroPack))) {
        auto base = e->make;
        e->make = [base] {
            std::vector<PackEntry> pack = decodePackEntries(base());
            while (pack.size() < size_t(kFallingHeroEntry)) pack.push_back(PackEntry{.empty = true});
            if (pack.size() == size_t(kFallingHeroEntry)) pack.push_back({.payload = encodeSprite(heroSprite())});
            return buildPack(pack).header;
        };
    }
    // The sprite packs gain the sprites the screens name and the object
    // lists ask for.
    std::set<int> packs;
    for (const NamedSprite& n : kLevelSprites) packs.insert(n.pack);
    for (const auto& request : objectRequests()) packs.insert(request.first);
    for (int pack : packs) {
        DemoEntry* e = findEntry(entries, demoPackName(pack));
        if (!e) {
            // A sprite pack of its own (pack 22: the arena boss's burst).
            entries.push_back({demoPackName(pack), [] { return buildPack({PackEntry{.empty = true}}).header; }});
            e = &entries.back();
        }
        auto base = e->make;
        e->make = [base, pack] { return withExtraSprites(pack, base()); };
    }
    if (DemoEntry* e = findEntry(entries, "loading.bin")) {
        auto base = e->make;
        e->make = [base] {
            LoadTable t = parseLoadingTable(base());
            addDemoGameLoading(t);
            return encodeLoadingTable(t);
        };
    }
    if (DemoEntry* e = findEntry(entries, "groups.bin")) {
        auto base = e->make;
        e->make = [base] {
            std::vector<Bytes> programs = parseConditionFile(base());
            addDemoGameConditions(programs);
            return encodeConditionFile(programs);
        };
    }
}

}  // namespace kit
