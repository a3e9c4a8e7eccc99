// The bosses' demo content (see demo_bosses.h): rows and minion programs
// for the demo actor tables, and the seven arena levels. Every arena is 30
// x 14 cells: the floor's top at y 432, camera
// limits from rectangle 50 ({36, 0} to {836, 432}), the hero at x 120,
// script 2 setting the limits and script 9 ending the level.
#include "tools/kit/demo_bosses.h"
#include "tools/kit/demo_blocks.h"
#include "tools/kit/level_builder.h"

#include "tools/kit/demo_art.h"

#include "tools/kit/gamedata.h"
#include "tools/kit/level.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace kit {

namespace {

constexpr int kArenaColumns = 30, kArenaWidth = kArenaColumns * 36;
// The floor line's y in the map.
constexpr int kArenaFloor = 432;
constexpr int kGateColumn = 23, kLeftWallColumn = 1;
// The column, from the second arena's left edge, of the stone block on
// the companion-throwing boss's floor.
constexpr int kThrowerKerbColumn = 8;
// Where the companion-throwing boss stands in the game's stage, from the
// second arena's left edge: near the view's right side, so that a hero
// stopped at the kerb sees even the fastest throw of a rally (24 px a
// step, the rule's last) for some 10 steps before it is within his catch.
constexpr int kThrowerStageX = 620;
// The first column of rock in an anchor boss's second arena: the view's
// x 648 on (the action button covers x 666-765 of the view's top).
constexpr int kRockColumn = kArenaColumns + 19;
// The rock overhanging the right-hand strip of the first arena of the
// anchor boss's second kin (56), under the action button: columns 19-22,
// rows 0-7 (down to y 288, 59 px over a standing hero's head).
constexpr int kOverhangColumn = 19, kOverhangRow = 7;
constexpr int kOpenWayScript = 6, kSecondArenaScript = 7;
// The swordsman's (type 97) arena closes behind the hero a few steps in
// (kClosedArenaFrom px past its limits' left edge, the view's left edge
// there): the script holds him within its camera limits from then on, at
// the view's edges. Free of them he walked out of sight past the view's
// left edge, and on back to the way.
constexpr int kClosedArenaScript = 13, kClosedArenaFrom = 108;
// The script that takes the first arena's beaten boss out of the level,
// queued by its defeat script to run once that one is done.
constexpr int kBeatenBossLeavesScript = 12;
// The waypoint boss's waypoints: the first, whence each round starts and
// to which it leaps from a landing, and the other two (feet at these y;
// the floor's line at 432, the view's top at 182). The first stands high
// above the view's top right corner, its body (30 px each side of it)
// against the gate, as far right as the boss ever comes: it lands no
// further right (its body stops at the gate too), so every leap from the
// floor goes the same way, up and to its right, out of the view's top and
// back down to the second waypoint; and steeply (from the arena's middle
// some 24 px up a step, 7 across) so that its body clears a standing hero's
// head some 25 px from where it left (60 at most, from the far left). Only
// a hero pressed against its right side is in its way (at x 250, in view,
// it leapt into one striking it from its left from any landing right of
// that, and low for half the way there).
constexpr int kWaypointTopX = kGateColumn * 36 - 30, kWaypointTopY = -600, kWaypointFlightY = 278;
// The anchor bosses' (types 24 and 33) anchors in their second arenas:
// their x (the first; the others at 400 and 590, as anchors() places them)
// and the row of planks (class 22) under each, whose top their feet stand
// on; the planks reach kAnchorPlankReach px either side of an anchor, past
// the ends of their bodies (60 px wide at most).
constexpr int kAnchorBossBFirstX = 200, kAnchorPlankRow = 11, kAnchorPlankReach = 54;
// The digger's (type 24) planks are a row higher (their top at y 360, 72
// px over the floor): the stars it throws from 40 px over its feet pass
// over a standing hero's head (85 px tall), and its rise shows its head
// over the floor from its first step (it starts 120 px under the anchor).
// Its planks reach just past its body (20 px wide) either side of an
// anchor: no room on them beside it for a hero to stand in the way of its
// stars.
constexpr int kDiggerPlankRow = 10, kDiggerPlankReach = 12;
int anchorPlankRow(int bossType) { return bossType == 24 ? kDiggerPlankRow : kAnchorPlankRow; }
constexpr int kAnchorBossBXs[3] = {kAnchorBossBFirstX, 400, 590};
// The scripts that wake the arena boss's helpers 95 and 96.
constexpr int kHelperScripts[2] = {10, 11};
// The first columns of the arena boss's two ledges (row 4); their steps
// (row 6) are under the first's right end and under the whole of the
// second.
constexpr int kHelperLedgeColumn = 1, kRushRefugeColumn = 15;
// How far below the view's top (y 2) the arena boss's camera limits start:
// its drops, spawned with their feet at that top, show their lower third
// at once, over the heads-up display's pips; a hero's box, held under that
// top (y 13), still meets the helpers' boxes at their post, whose feet are
// at y 13 (boxes that touch meet). A step lower and no jump reaches them.
constexpr int kRainTopInView = 11;

// A row of the parameter table: margins, no sprite, the type, the box, drawn
// and active, layer 10, no attached effect; a row of 13 ints carries a
// record height, one of 14 a width too (the row keeps its length).
std::vector<int32_t> rowFor(size_t length, int type, int w, int h) {
    std::vector<int32_t> v = {400, 240, -1, 18, 0, type, w, h, 0xA0, 10, -1, 10};
    if (length > 12) v.push_back(h);
    if (length > 13) v.push_back(w);
    return v;
}

int rowOfSubtype(int subtype) {
    if (subtype < 273) return subtype;
    return subtype == 3003 ? 273 : subtype == 3010 ? 274 : subtype == 3013 ? 275 : -1;
}

// Rule word: condition mask, message, next state (63: go on).
int32_t rule(int32_t mask, int message, int next) {
    return static_cast<int32_t>((static_cast<uint32_t>(mask) << 12) | (static_cast<uint32_t>(message) << 6) |
                                static_cast<uint32_t>(next));
}

// The summoned minions' rules, written over the first pairs of states 2
// (idle) and 3 (on the link path) of their programs, which keep the shape
// the demo tables give them: a hit (a thrown item 0x2000, the hero's
// strike 0x800 or its landing from above 0x8) -> dying (1); a touch from the
// side or below hurts the hero (message 4, one point of damage); otherwise
// the state stays.
void writeMinionRules(std::vector<std::vector<int32_t>>& program) {
    const int32_t hit = 0x2000 | 0x800 | 0x8, touch = 0x4 | 0x10, always = 0x1;
    for (int s : {2, 3}) {
        if (static_cast<int>(program.size()) <= s) program.resize(static_cast<size_t>(s) + 1);
        std::vector<int32_t> rules = {rule(hit, 0, 1), 0, rule(touch, 4, s), 0x100, rule(always, 0, s), 0};
        std::vector<int32_t>& state = program[static_cast<size_t>(s)];
        if (state.size() < rules.size()) state.resize(rules.size());
        std::copy(rules.begin(), rules.end(), state.begin());
    }
}

std::string collisionLayer() {
    std::ostringstream s;
    s << "layer 4 30 14\n";
    for (int r = 0; r < 14; ++r) {
        for (int c = 0; c < 30; ++c) s << (r >= 12 ? '6' : '.');
        s << '\n';
    }
    return s.str();
}

const char* const kArenaScripts = R"(rect 50 36 0 800 432
script 2
  target none
    key 0
      op 111 50
script 9
  target none
    key 0
      op 37 0
)";

// The boss of an arena (and its platform, links and script), moved dx
// pixels right and dy down (its floor line at 432 + dy), its record ids
// from idBase (the boss idBase, its platform idBase + 1), its defeat script
// `defeat`; inStage for an arena of the game's stages; the boss record's
// flags `bossFlags` (drawn and active, 160, unless a script sets them
// later).
std::string arenaBody(int bossType, int dx, int idBase, int defeat, bool inStage = false, int bossFlags = 160,
                      int dy = 0) {
    const std::string boss = std::to_string(idBase), d = std::to_string(defeat);
    const std::string f = " 7 0 " + std::to_string(bossFlags) + " ";
    auto x = [&](int v) { return std::to_string(v + dx); };
    auto y = [&](int v) { return std::to_string(v + dy); };
    // Anchors (and waypoints) 1 -> 2 -> 3 above the floor; in a second
    // arena of the game's stages, whose right-hand strip is rock, short of
    // the rock.
    const bool walled = inStage && dx == kArenaWidth;
    auto anchors = [&](int firstX = 200, int firstY = 380, int restY = 380) {
        return "link 1 " + x(firstX) + " " + y(firstY) + " 2 0 0\nlink 2 " + x(walled ? 400 : 436) + " " + y(restY) +
               " 3 0 0\nlink 3 " + x(walled ? 590 : 672) + " " + y(restY) + " 0 0 0\n";
    };
    switch (bossType) {
    case 97:
        // Attack box 400 x 90 around the boss: a hero within it draws its
        // close blows, which reach 94 px ahead of it, so one that keeps
        // beyond them, anywhere up to 200 px from it, sees them miss, and
        // walks in to strike when it kneels after the third; while he keeps
        // there it throws nothing and never charges (its distance attacks
        // wait for a hero out of the box). Defeat script 9; script 3 holds
        // the boss (its target) for 40 steps.
        return "object 246 " + boss + " " + x(600) + " " + y(431) + f + "0 400 90 -200 -90 " + d + "\n" +
               "script 3\n  target actor " + boss + "\n    key 0\n    key 40\n";
    case 94:
        // Attack box 160 x 160 above its feet: a companion the hero throws
        // back flies into it at the hero's chest height and is caught and
        // thrown again, faster each time, until one gets through to its
        // body. (Its fight holds the hero where he stands as it starts, as
        // he enters its arena: in the game's stage it stands some 510 px
        // from there, near the view's right side.)
        return "object 241 " + boss + " " + x(inStage ? kThrowerStageX : 700) + " " + y(431) + f + "0 160 160 -80 -160 " + d + "\n";
    case 102: {
        // The fight starts when the hero enters the 600 x 200 box; the
        // defeat script is also the one the boss's freeze restarts; the
        // platform (type 8) in the middle, link rows 22 and 23 for the
        // minions, which stand at them: in the game's stages on the floor
        // line. There the platform's top stands 28 px over the floor, low
        // enough that the hero's highest jump from it (102 px) ends short
        // of the planks of the boss's perch.
        const int minionY = inStage ? kArenaFloor : 420;
        return "object 238 " + boss + " " + x(436) + " " + y(431) + f + "0 600 200 -300 -150 " + d + " " + d + "\n" +
               "object 140 " + std::to_string(idBase + 1) + " " + x(436) + " " + y(inStage ? 424 : 400) +
               " 7 0 160 0 0 0 0 0\n" + "link 22 " + x(76) + " " + y(minionY) + " 0 0 0\nlink 23 " + x(796) + " " +
               y(minionY) + " 0 0 0\n";
    }
    case 92:
        // The defeat script is also the one the boss's freeze restarts.
        return "object 255 " + boss + " " + x(436) + " " + y(300) + f + "0 500 300 -250 -150 " + d + " " + d + "\n";
    // In the game's stages each stands, at each anchor, on planks drawn
    // under it (kAnchorPlankRow): an anchor 52 px over the floor left it
    // standing in the air.
    case 24:
        return "object 20 " + boss + " " + x(436) + " " + y(431) + f + "1 0 0 0 0 0 " + d + "\n" +
               (walled ? anchors(kAnchorBossBFirstX, kDiggerPlankRow * 36, kDiggerPlankRow * 36) : anchors());
    case 33:
        return "object 122 " + boss + " " + x(436) + " " + y(431) + f + "1 0 0 0 0 0 " + d + "\n" +
               (walled ? anchors(kAnchorBossBFirstX, kAnchorPlankRow * 36, kAnchorPlankRow * 36) : anchors());
    case 56: return "object 104 " + boss + " " + x(436) + " " + y(431) + f + "1 0 0 0 0 0 " + d + "\n" + anchors();
    case 21:
        // The waypoint boss flies from waypoint to waypoint, its feet over
        // a standing hero's head (kWaypointFlightY: a standing hero's body
        // reaches 85 px over the floor), so that only a hero who jumps into
        // it meets it there; what it drops from its last waypoint (50 to
        // 100 px over it) falls 8 steps or more before it reaches his head,
        // time for a roll a reaction after it shows; its dive falls as long.
        // (Its feet there keep clear of the gauge's bar under them.)
        // From a landing (and at the fight's start) it leaps up to the
        // first waypoint (kWaypointTop), out of the view's top: always the
        // same way, up and to the right, clearing a standing hero's head some
        // 25 px from where it left the floor.
        return "object 3003 " + boss + " " + x(436) + " " + y(431) + f + "1 0 0 0 0 " + d + "\n" +
               anchors(kWaypointTopX, kWaypointTopY, kWaypointFlightY);
    default: return {};
    }
}

}  // namespace

void addDemoBossRows(ActorTables& t) {
    struct Row {
        int subtype, type, w, h;
    };
    // The anchor boss's body is its drawn body, 20 px wide (the arms and
    // the sword its blow swings out are not body): the blow's box, 32 px
    // from its middle toward its facing, reaches a strip 22 px wide beside
    // it, where a hero close to it stands. Its second kin (56) hurts by its
    // touch as it stands and attacks: its body is 16 px wide, inside the
    // figure it shows rising, standing, throwing and calling down its
    // drops (each drawn 22 px wide or more, off its middle by up to 8 px;
    // 60 px wide, it hurt a hero 20 px clear of the figure).
    static const Row kRows[] = {
        {kSubtypeMeleeBoss, 97, 68, 90},    {kSubtypeThrowerBoss, 94, 68, 140}, {kSubtypeCompanion, 111, 40, 40},
        {kSubtypeProjectile, 99, 24, 24},   {kSubtypePatternBoss, 102, 68, 90}, {kSubtypeSecondBoss, 103, 60, 80},
        {kSubtypeArenaBoss, 92, 30, 60},    {kSubtypeAnchorBoss, 24, 20, 80},  {kSubtypeAnchorBossB, 33, 60, 80},
        {kSubtypeAnchorBossC, 56, 16, 80},  {kSubtypeWaypointBoss, 21, 60, 80}, {kSubtypeArenaPlatform, 8, kArenaPlatformWidth, 20},
        // Minions and the companion of type 92: the two summoned minions are
        // type 6; the sweep's minion (263) and the companion (253) are
        // passive (type 110), moved by others. The type-92 boss's pair (252)
        // falls from the top of the view as a common-AI dropper (type 100):
        // it lands, plays its end and leaves, which is what the boss waits
        // for before its next pair.
        // (Template 123 keeps the row the movers' family gives it.)
        {218, 6, 40, 48}, {202, 6, 40, 48}, {263, 110, 24, 24}, {252, 100, 32, 32}, {253, 110, 32, 32},
    };
    // The bosses placed by the arenas' records take their drawn and active
    // flags from the record alone, so that a defeat script that clears them
    // there (command 104) keeps a beaten boss out of the level once a
    // checkpoint has kept the change.
    static const int kPlacedBosses[] = {kSubtypeMeleeBoss,  kSubtypeThrowerBoss, kSubtypePatternBoss,
                                        kSubtypeArenaBoss,  kSubtypeAnchorBoss,  kSubtypeAnchorBossB,
                                        kSubtypeAnchorBossC, kSubtypeWaypointBoss};
    for (const Row& r : kRows) {
        int row = rowOfSubtype(r.subtype);
        if (row < 0 || row >= static_cast<int>(t.rows.size())) continue;
        std::vector<int32_t>& values = t.rows[static_cast<size_t>(row)].values;
        // The arena platform (type 8) is boxed by its record height and
        // width (constants 12 and 13) while it streams.
        values = rowFor(r.subtype == kSubtypeArenaPlatform ? 14 : values.size(), r.type, r.w, r.h);
        // A carrier hands its facing to its rider every step unless its
        // flags hold 0x4000000: the arena platform never turns, so without
        // the bit a hero standing on it could not turn round to walk left.
        if (r.subtype == kSubtypeArenaPlatform) values[8] |= 0x4000000;
        if (std::find(std::begin(kPlacedBosses), std::end(kPlacedBosses), r.subtype) != std::end(kPlacedBosses))
            values[8] = 0;
    }
    // What the bosses throw and drop, by the template the game spawns (and
    // the arena boss's two helpers, 95 and 96): the
    // anchor boss's shot (38) flies on as a common-AI shot (34); its kin's
    // drops from above (131) fall and burst where they land (16); the
    // waypoint boss's drops (3013) fall with a landing mark (15) and its
    // throws (197) fall and burst (16); the arena boss's slots (13) are
    // items that break where they land (2). The pattern boss's throw (261,
    // made with the hero's x and the arena floor as its target) is a riser
    // (106) that flies there and bursts. Its other shows of force (258
    // beside it, 262 on the floor) and the charging boss's shots (257) are
    // bursts (3) that vanish when their animation ends: a standing actor
    // would be left in the arena for good (they are spawned without a
    // motion), a wall across the hero's way.
    // Drawn with the numbered animations of sprite (8, 18).
    static const Row kThrown[] = {{38, 34, 24, 24},  {131, 16, 24, 24},  {3013, 15, 24, 24}, {197, 16, 24, 24}, {13, 2, 24, 24},
                                  {kDemoBossHelperSubtypes[0], 95, 24, 24}, {kDemoBossHelperSubtypes[1], 96, 24, 24},
                                  {257, 3, 24, 24}, {258, 3, 24, 24}, {261, 106, 24, 24}, {262, 3, 24, 24}};
    for (const Row& r : kThrown) {
        int row = rowOfSubtype(r.subtype);
        if (row < 0 || row >= static_cast<int>(t.rows.size())) continue;
        std::vector<int32_t>& values = t.rows[static_cast<size_t>(row)].values;
        values = rowFor(values.size(), r.type, r.w, r.h);
        values[2] = 8;
        values[3] = 18;
        // Active from their template, but the helpers, which the records
        // that place them wake (drawn and active, 160).
        const bool helper = r.subtype == kDemoBossHelperSubtypes[0] || r.subtype == kDemoBossHelperSubtypes[1];
        values[8] = helper ? 0 : 0x20;
        // An item (type 2) has a kind at index 12 (0: a plain one).
        if (r.type == 2 && values.size() < 13) values.push_back(0);
    }
    if (t.programs.size() >= 21) {
        writeMinionRules(t.programs[19]);  // subtype 202
        writeMinionRules(t.programs[20]);  // subtype 218
    }
}

std::vector<int> bossArenaTypes() { return {97, 94, 102, 92, 24, 33, 21}; }

std::string bossArenaLevel(int bossType) {
    std::string body = arenaBody(bossType, 0, 100, kBossDefeatScript);
    if (body.empty()) return {};
    std::string text = "# Arena of the type-" + std::to_string(bossType) + " boss.\n";
    text += collisionLayer();
    text += "object 0 1 120 431 7 0 160 2 -1 -1 -1 -1\n";
    text += body;
    text += kArenaScripts;
    return text;
}

int stageArenaFloor(int firstType) { return firstType == 92 ? 7 * 36 : kArenaFloor; }

int stageArenaLimitsTop(int firstType) { return stageArenaViewTop(firstType) + (firstType == 92 ? kRainTopInView : 0); }

std::string bossArenaPairLevel(int firstType, int secondType) {
    // The arena boss's helpers fly to a post of their own, the map's top
    // left corner (80, 13) (the boss's parts never name another): where the
    // arena boss fights, the first arena's floor is high (its line at y
    // 252) and the arena's top left corner holds a ledge under that post,
    // two steps up from the floor: a refuge from the boss's rush and its
    // drops, which its helpers guard.
    const bool helpers = firstType == 92;
    const int firstFloor = stageArenaFloor(firstType), secondFloor = kArenaFloor;
    const int firstFloorRow = firstFloor / 36, secondFloorRow = secondFloor / 36;
    const std::string first =
        arenaBody(firstType, 0, 100, kFirstBossDefeatScript, true, 160, firstFloor - kArenaFloor);
    // The second boss comes into the level when the hero enters its arena
    // (its record is neither drawn nor active until then): a level actor
    // is rated by the bounds of its parts, which for an anchor boss reach
    // to the map's corner, so it would be at work from the first arena on.
    const std::string second = arenaBody(secondType, kArenaWidth, kSecondArenaBoss, kBossDefeatScript, true, 0);
    if (first.empty() || second.empty() || firstType == secondType) return {};
    // Two arenas side by side, the first closed on the right by a gate
    // (column 23, inside the first arena's view). The ground runs on below
    // each floor to the view's bottom: the camera shows the floor line
    // kStageArenaFloorInView px down the view, so the fights play in the
    // view's upper half and the on-screen controls, which cover its lower
    // corners, stand over ground. The ground below the floor line is drawn
    // again in front of the actors (layer 3): a boss sunk into the ground
    // shows only its head there.
    const int rows = kStageArenaRows;
    auto floorRowAt = [&](int c) { return c < kArenaColumns ? firstFloorRow : secondFloorRow; };
    // The helpers' ledge (columns 1-3, row 4: a hero who jumps up from it
    // meets the post with his head) and the step up to it from the floor
    // (columns 3-5, row 6): planks (class 22) that hold what comes down on
    // them and let the rest pass, the step under the ledge's end (a jump
    // straight up goes through a plank and comes down on it). A second
    // ledge on the arena's right half (columns 15-17) over a step reaching
    // a cell past each of its ends (columns 14-18), clear of the columns
    // the boss's pairs come down, is a refuge from a rush for a hero on
    // that side, whether he comes from the middle or from the far wall
    // (from anywhere under it a jump comes down on the step): the rush
    // runs under a hero standing on either ledge. Where the pattern boss
    // fights, her perch: planks across her arena's view.
    static_assert(kPatternPerchLastColumn < kGateColumn, "the perch ends at the gate");
    auto ledge = [&](int c, int r) {
        if (firstType == 102 && r == kPatternPerchRow && c >= kPatternPerchFirstColumn && c <= kPatternPerchLastColumn)
            return true;
        if ((secondType == 24 || secondType == 33) && r == anchorPlankRow(secondType)) {
            const int reach = secondType == 24 ? kDiggerPlankReach : kAnchorPlankReach;
            for (int ax : kAnchorBossBXs) {
                const int x = kArenaWidth + ax;
                if (c >= (x - reach) / 36 && c <= (x + reach - 1) / 36) return true;
            }
        }
        if (!helpers) return false;
        const bool left = (c >= kHelperLedgeColumn && c < kHelperLedgeColumn + 3 && r == 4) ||
                          (c >= kHelperLedgeColumn + 2 && c < kHelperLedgeColumn + 5 && r == 6);
        const bool right = (c >= kRushRefugeColumn && c < kRushRefugeColumn + 3 && r == 4) ||
                           (c >= kRushRefugeColumn - 1 && c <= kRushRefugeColumn + 3 && r == 6);
        return left || right;
    };
    // The anchor bosses' drops come down anywhere across the view, each
    // shown first by a mark at the view's top: in their second arenas the
    // view's right-hand strip, under the action button (top right), is rock
    // from the floor to the top (column kRockColumn on), so the hero never
    // stands where a drop and its mark are hidden.
    const bool rock = secondType == 24 || secondType == 33;
    // The first arena of an anchor or waypoint boss is walled on the left
    // too, in the view's first column (the limits start at x 36): the map's
    // edge alone let a hero walk on past the view's edge, out of sight. (The
    // pattern boss's minions stand at that column's edge and the arena
    // boss's helpers keep their ledge there: those arenas keep it open.)
    const bool leftWall = firstType != 102 && !helpers;
    // The companion-throwing boss's arena: a knee-high stone block on its
    // floor (one cell, over which the companions fly at chest height) stops
    // a hero dashed toward the boss by an action key pressed with no
    // companion in reach, kThrowerKerbColumn cells in: from there on the
    // fastest catchable throw is drawn two reactions and more before it is
    // within his reach (the boss throws from kThrowerStageX px in).
    const bool kerb = secondType == 94;
    const int kerbColumn = kArenaColumns + kThrowerKerbColumn;
    // In the first arena of the anchor boss's second kin, whose drops also
    // come down anywhere across the view, rock overhangs the right-hand
    // strip under the action button from the top to a little over a
    // standing hero's head: the drops let go there stop in it, short of
    // the way to the gate (with its body narrowed to its figure the fight
    // lasts longer, and a drop fell there, hidden, onto a hero below).
    const bool overhang = firstType == 56;
    auto solid = [&](int c, int r) {
        return r >= floorRowAt(c) || (c == kGateColumn && r < firstFloorRow) || (rock && c >= kRockColumn) ||
               (overhang && c >= kOverhangColumn && c < kGateColumn && r <= kOverhangRow) ||
               (leftWall && c == kLeftWallColumn && r < firstFloorRow) ||
               (kerb && c == kerbColumn && r == secondFloorRow - 1);
    };
    std::ostringstream map;
    map << "layer 4 " << 2 * kArenaColumns << " " << rows << "\n";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 2 * kArenaColumns; ++c)
            map << (solid(c, r) ? '6' : ledge(c, r) ? 'm' : '.');
        map << '\n';
    }
    // The companion-throwing boss holds the hero where he stands from the
    // moment it comes into play (he may only jump up on the spot and act),
    // as the camera's limits turn to its arena and bring him within them:
    // its arena's floor, from the limits' left edge on, is overgrown with a
    // low bramble tangle, drawn in front of his feet.
    const bool tangle = secondType == 94;
    const int tangleFrom = kArenaColumns + 1;
    map << "layer 3 " << 2 * kArenaColumns << " " << rows << "\n";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 2 * kArenaColumns; ++c) {
            const int f = floorRowAt(c);
            const bool tangled = tangle && c >= tangleFrom && r == f - 1;
            map << (c ? " " : "")
                << (kerb && c == kerbColumn && r == f - 1 ? std::to_string(kTileWall)
                    : tangled                            ? std::to_string(kTileTangle)
                            : r < f ? "." : std::to_string(r == f ? kTileGround : kTileWall));
        }
        map << '\n';
    }
    const int gateX = kGateColumn * 36, second0 = kArenaWidth;
    const std::string firstBand = " " + std::to_string(stageArenaViewTop(firstType)) + " ",
                      secondBand = " " + std::to_string(kArenaFloor - kStageArenaFloorInView) + " ";
    std::string text = "# Arenas of the type-" + std::to_string(firstType) + " and type-" + std::to_string(secondType) +
                       " bosses, one after the other.\n";
    text += map.str();
    text += "object 0 1 120 " + std::to_string(firstFloor - 1) + " 7 0 160 2 -1 -1 -1 -1\n";
    text += first + second;
    // The first arena's limits; the way on (the first arena and the way
    // between, ending short of the second arena: its boss comes into play
    // only when the camera turns to it); the second arena's; the gate.
    // Where the arena boss fights, its limits' top is below the view's top,
    // their bottom the view's (the view keeps its place): the pairs it
    // drops from the limits' top are drawn in view where they start.
    const int firstTop = stageArenaLimitsTop(firstType);
    text += "rect 50 36 " + std::to_string(firstTop) + " 800 " +
            std::to_string(stageArenaViewTop(firstType) + 480 - firstTop) + "\n";
    text += "rect 51 36" + firstBand + std::to_string(kArenaWidth - 72) + " 480\n";
    text += "rect 52 " + std::to_string(second0 + 36) + secondBand + "800 480\n";
    text += "rect 53 " + std::to_string(gateX) + " 0 36 " + std::to_string(firstFloor) + "\n";
    if (helpers) {
        // The helpers (types 95 and 96), neither drawn nor active until the
        // hero climbs to the ledge: 96 as he comes up over the step's end,
        // 95 as he goes on along the ledge to its far end, under the post
        // (a zone wakes its helper once: it leaves the level as it runs,
        // rearm -1).
        // Each sets off from above the post and to its left and comes down
        // onto it (95 from close by, in two steps, so that it is there
        // while the jump that woke it lasts); there 95 strikes a hero who
        // jumps up at the post while the boss rushes, and leaves at once
        // otherwise, and 96 hurts one who touches it until its time is up.
        text += "object " + std::to_string(kDemoBossHelperSubtypes[0]) + " 150 68 10 7 0 0 24 24 -12 -24 0\n";
        text += "object " + std::to_string(kDemoBossHelperSubtypes[1]) + " 151 16 2 7 0 0 24 24 -12 -24 0\n";
        // Each zone: x, y, flags, w, h, condition 0, its script, rearm -1;
        // the hero is in it when the middle of his height is.
        auto zone = [](int id, int x, int y, int w, int h, int script) {
            return "object 1 " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y) + " 7 0 160 " +
                   std::to_string(w) + " " + std::to_string(h) + " 0 " + std::to_string(script) + " -1 0\n";
        };
        text += zone(302, (kHelperLedgeColumn + 2) * 36, 0, 36, 144, kHelperScripts[1]);
        text += zone(303, kHelperLedgeColumn * 36, 0, 44, 144, kHelperScripts[0]);
        for (int k = 0; k < 2; ++k)
            text += "script " + std::to_string(kHelperScripts[k]) + "\n  target none\n    key 0\n      op 101 " +
                    std::to_string(150 + k) + " 160\n";
    }

    // Zones that hand the camera over: the way between the arenas (the way
    // on) and, from where the way on's view ends (a hero kept inside the
    // camera limits still reaches it), the second arena's first cells (its
    // limits). Each runs its script as the hero enters it (condition 5),
    // once an entry: a zone that ran its script on every step the hero
    // stood in it would keep a script running through the second fight
    // (the companion-throwing boss holds the hero where he stands, in the
    // zone), and a boss beaten while a script runs does not start its
    // defeat.
    const int wayX = gateX + 36, handOver = second0 - 90, wayW = handOver - wayX;
    text += "object 1 300 " + std::to_string(wayX) + " 0 7 0 160 " + std::to_string(wayW) + " 432 5 " +
            std::to_string(kOpenWayScript) + " 0 0\n";
    text += "object 1 301 " + std::to_string(handOver) + " 0 7 0 160 234 432 5 " +
            std::to_string(kSecondArenaScript) + " 0 0\n";
    if (secondType == 97) {
        // (Flag 2 of the hero's record, id 1: held within the limits.)
        text += "object 1 304 " + std::to_string(second0 + 36 + kClosedArenaFrom) + " 0 7 0 160 72 432 5 " +
                std::to_string(kClosedArenaScript) + " 0 0\n";
        text += "script " + std::to_string(kClosedArenaScript) + "\n  target none\n    key 0\n      op 101 1 2\n";
    }
    // The stage's five special items, on the way between the arenas: the
    // first boss's beating opens the way to them.
    for (int k = 0; k < 5; ++k)
        text += "object " + std::to_string(kDemoCollectibleSubtype) + " " + std::to_string(950 + k) + " " +
                std::to_string((kGateColumn + 1 + k) * 36 + 18) + " " + std::to_string(firstFloor) + " 7 0 160 1 4 -1\n";
    text += "script 2\n  target none\n    key 0\n      op 111 50\n";
    // The first boss's defeat opens the gate (collision and painted cells)
    // and lets the camera follow the hero on; the beaten boss is hidden (an
    // anchor boss stays where it fell, in the hero's way, and a hidden
    // actor is no obstacle) and leaves the level once the script is done
    // with it (its record loses the active and drawn flags, 160): kept, it
    // stayed the target, and the pointer at the view's edge pointed the
    // hero back at a boss no longer to be seen.
    text += "script " + std::to_string(kFirstBossDefeatScript) +
            "\n  target none\n    key 0\n      op 100 53 4\n      op 100 53 2\n      op 111 51\n      op 107 " +
            std::to_string(kBeatenBossLeavesScript) + "\n  target actor 100\n    key 0\n      op 23 128\n";
    text += "script " + std::to_string(kBeatenBossLeavesScript) + "\n  target none\n    key 0\n      op 104 100 160\n";
    // The way on is a checkpoint: a hero lost in the second arena starts
    // again there, past the first arena's beaten boss and its gate. The
    // boss, done with its defeat by now, leaves the level there: its record
    // loses the active and drawn flags (160) and the checkpoint keeps that,
    // so that a hero lost in the second arena does not meet it again.
    text += "script " + std::to_string(kOpenWayScript) +
            "\n  target none\n    key 0\n      op 111 51\n      op 104 100 160\n      op 125\n";
    // Entering the second arena brings its boss into the level (drawn and
    // active, 160) and makes its defeat script the one a boss frozen for
    // its defeat restarts (the first boss's set-up named the first defeat
    // script, which opens the gate).
    text += "script " + std::to_string(kSecondArenaScript) + "\n  target none\n    key 0\n      op 111 52\n      op 101 " +
            std::to_string(kSecondArenaBoss) + " 160\n      op 39 2 " +
            std::to_string(kBossDefeatScript) + " 0\n";
    text += "script 9\n  target none\n    key 0\n      op 37 0\n";
    return text;
}

std::vector<DamagedArena> damagedBossArenas() {
    std::vector<DamagedArena> out;
    auto lines = [](const std::string& text) {
        std::vector<std::string> v;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    };
    auto join = [](const std::vector<std::string>& v) {
        std::string s;
        for (const std::string& l : v) s += l + "\n";
        return s;
    };
    for (int type : bossArenaTypes()) {
        const std::vector<std::string> base = lines(bossArenaLevel(type));
        const std::string t = std::to_string(type);
        std::vector<std::string> v;
        // No link rows: no anchors, waypoints or minion paths.
        for (const std::string& l : base)
            if (l.rfind("link ", 0) != 0) v.push_back(l);
        out.push_back({"arena" + t + "-no-links", join(v)});
        // No defeat script: the script block from "script 9" on is dropped.
        v.clear();
        for (const std::string& l : base) {
            if (l == "script 9") break;
            v.push_back(l);
        }
        out.push_back({"arena" + t + "-no-defeat-script", join(v)});
        // The boss record without parameters.
        v.clear();
        for (const std::string& l : base) {
            if (l.rfind("object ", 0) == 0 && l.find(" 100 ") != std::string::npos) {
                std::istringstream in(l);
                std::string w, cut;
                for (int k = 0; k < 8 && in >> w; ++k) cut += (k ? " " : "") + w;
                v.push_back(cut);
            } else {
                v.push_back(l);
            }
        }
        out.push_back({"arena" + t + "-no-params", join(v)});
        // A defeat script id naming no script.
        std::vector<std::string> w;
        for (const std::string& l : base) {
            const bool bossRecord = l.rfind("object ", 0) == 0 && l.find(" 100 ") != std::string::npos;
            if (bossRecord && l.size() > 4 && l.compare(l.size() - 4, 4, " 9 9") == 0)
                w.push_back(l.substr(0, l.size() - 4) + " 77 77");
            else if (bossRecord && l.size() > 2 && l.compare(l.size() - 2, 2, " 9") == 0)
                w.push_back(l.substr(0, l.size() - 2) + " 77");
            else
                w.push_back(l);
        }
        out.push_back({"arena" + t + "-unknown-script", join(w)});
        if (type == 102) {
            v.clear();
            for (const std::string& l : base)
                if (l.rfind("object 140 ", 0) != 0) v.push_back(l);
            out.push_back({"arena102-no-platform", join(v)});
        }
    }
    return out;
}

void addDemoBosses(std::vector<DemoEntry>& entries) {
    for (int type : bossArenaTypes()) {
        entries.push_back({"arena" + std::to_string(type), [type] { return levelbuild::levelPack(bossArenaLevel(type)); }});
    }
}

}  // namespace kit
