// The hazard family's demo content (see demo_hazards.h): subtype rows and
// the *hazards*, *chase* and *run* test levels, authored here as level text.
#include "tools/kit/demo_hazards.h"
#include "tools/kit/level_builder.h"

#include "tools/kit/behaviour_source.h"
#include "tools/kit/demo_platforms.h"
#include "tools/kit/gamedata.h"
#include "tools/kit/level.h"

#include <map>

namespace kit {

namespace {

namespace st = hazard_subtypes;

using levelbuild::link;
using levelbuild::object;
using levelbuild::roomMap;
using levelbuild::Wall;
using levelbuild::levelPack;

}  // namespace

// The demo hazard actors' rows in the behaviour source form: no sprite,
// drawn and active (flags 0xA0), the type and body size.
const char* const kDemoHazardRows = R"(# hazards, generators, traps, pads, fly-bys
row 160: type 31 width 16 height 16 flags 0xA0 spritePack -1
row 161: type 32 width 24 height 40 flags 0xA0 spritePack -1
row 162: type 40 width 36 height 36 flags 0xA0 spritePack -1
row 163: type 57 width 24 height 24 flags 0xA0 spritePack -1
row 189: type 38 width 12 height 12 flags 0xA0 spritePack -1
row 166: type 46 width 40 height 16 flags 0xA0 spritePack -1
row 222: type 47 width 30 height 30 flags 0xA0 spritePack -1
row 168: type 37 width 48 height 48 flags 0xA0 spritePack -1
row 169: type 81 width 40 height 40 flags 0xA0 spritePack -1
row 159: type 83 width 40 height 40 flags 0xA0 spritePack -1
row 171: type 27 width 36 height 36 flags 0xA0 spritePack -1
row 174: type 66 width 36 height 12 flags 0xA0 spritePack -1
row 176: type 71 width 60 height 30 flags 0xA0 spritePack -1
row 177: type 63 width 72 height 18 flags 0xA0 spritePack -1
row 178: type 91 width 36 height 36 flags 0xA0 spritePack -1
# the chaser: its body is its drawing, the beetle's 32 x 28
row 179: type 109 width 32 height 28 flags 0xA0 spritePack -1
row 180: type 43 width 10 height 10 flags 0xA0 spritePack -1
# the run-speed pickup: drawn (0x20), not solid (no 0x80), so the hero
# runs into it
row 157: type 59 width 32 height 32 flags 0x20 spritePack -1
# the part fields
row 143: type 28 width 8 height 8 flags 0xA0 spritePack -1
row 106: type 28 width 8 height 8 flags 0xA0 spritePack -1
# curve generators (152, 128) and their movers (subtype + 1, the templates
# 153 and 129)
row 152: type 48 width 20 height 20 flags 0xA0 spritePack -1
row 153: type 49 width 16 height 16 flags 0xA0 spritePack -1
row 128: type 77 width 20 height 20 flags 0xA0 spritePack -1
row 129: type 78 width 24 height 24 flags 0xA0 spritePack -1
# what the hazards make: the hatch's item and the shots (the fly-by's drops,
# template 192, are the movers' type-84 shot)
row 126: type 110 width 24 height 24 flags 0xA0 spritePack -1
row 206: type 38 width 12 height 12 flags 0xA0 spritePack -1
row 221: type 38 width 12 height 12 flags 0xA0 spritePack -1
)";

void addDemoHazardRows(ActorTables& tables) { applyBehaviourSource(tables, kDemoHazardRows); }

std::string demoHazardsLevel() {
    std::string s = "# The hazards test level: one of each hazard along a flat floor (y 648);\n"
                    "# the fly-by starts once the hero passes x 3640.\n";
    s += roomMap(120, 20, {});
    s += "rect 20 0 0 10 10\n";                 // index 0: never a ball's area
    s += "rect 21 880 420 1040 640\n";           // the ball's area
    // A closed loop whose legs move at least a whole pixel a step on each
    // axis they use (the physics step moves by whole pixels).
    s += link(31, 1300, 500, 32) + link(32, 1420, 380, 33) + link(33, 1540, 500, 31);
    s += link(41, 1800, 600, 42) + link(42, 1900, 450, 43) + link(43, 2000, 600, -1);
    s += link(51, 2150, 640, 52) + link(52, 2250, 500, 53) + link(53, 2350, 640, -1);
    s += link(61, 3400, 560, 62, 0, 500) + link(62, 3600, 560, 61, 0, 250);
    s += link(71, 3750, 600, 72) + link(72, 3950, 500, -1);
    s += object(0, 1, 120, 648, 0, {2, -1, -1, -1, -1});
    s += object(st::kField, 2, 0, 0, 0);
    s += object(st::kChain, 10, 400, 560, 0, {40, 4, 4, 4});
    s += object(st::kFlame, 11, 600, 648, 0, {20, 12, 0});
    s += object(st::kTrap4, 12, 760, 648, 0, {30, 20, 0});
    s += object(st::kBall, 13, 950, 500, 0, {4, 21});
    s += object(st::kShot, 14, 1150, 300, 9);
    s += object(st::kLinkMover, 15, 1300, 500, 0, {31, -1, 3, 1});
    s += object(st::kGaze, 16, 1600, 600, 0, {300, 200, -150, -150, 20});
    s += object(st::kLobGenerator, 17, 1800, 600, 0, {41, 30, 40});
    s += object(st::kColumnGenerator, 18, 2150, 640, 0, {51, 24, 50});
    s += object(st::kHatch, 19, 2500, 648, 10, {80, 60, -40, -60, 8, 40});
    s += object(st::kTurret81, 20, 2700, 600, 4, {300, 200, -150, -150});
    s += object(st::kTurret83, 21, 2900, 600, 0, {0, 300, 200, -150, -150, 30});
    s += object(st::kSpringTrap, 22, 3100, 660, 0, {3, 2000});
    s += object(st::kPad, 23, 3250, 648, 0);
    s += object(st::kLinkPlatform, 24, 3400, 560, 0, {3, 61});
    s += object(st::kContact, 25, 3700, 648, 0);
    s += object(st::kSegment, 26, 3800, 600, 0, {71});
    s += object(st::kFlyBy, 27, 4440, 100, 0);
    s += "rect 10 0 0 4320 720\n";
    return s;
}

std::string demoHazardsStage() {
    std::string s = "# The game's hazards stage: the hazards of the test level along a longer\n"
                    "# floor (y 648), each with calm floor before it, a camp after every few.\n";
    const auto at = [](int x) { return std::to_string(x); };
    const auto camp = [&](int id, int x) { return "object " + at(platform_subtypes::kCheckpoint) + " " + at(id) + " " + at(x) + " 648 7 0 32\n"; };
    // Where each stands: far enough apart that a hero hurt by one is no
    // longer guarded (53 steps) when it comes to the next at a walk.
    // A camp stands where the view a life restarts in shows nothing that
    // hurts (the next hazard 450 px on).
    constexpr int kChain = 540, kTrap = 1620, kFlame = 2560, kBall = 3480, kShot = 3760, kCamp1 = 3900;
    constexpr int kMover = 4400, kGaze = 4960, kLob = 5500, kColumn = 5820, kCamp2 = 6280;
    // The link mover's lowest line; the stone shelf the columns rise from
    // (one cell, its top at y 468).
    constexpr int kMoverBottom = 600, kShelfRow = 13, kColumnTop = kShelfRow * 36;
    s += roomMap(kHazardsStageColumns, 20, {{kColumn / 36, kShelfRow, kShelfRow}});
    // The springing trap stands 100 px before the third camp: in the view a
    // life restarts in there (its centre some 30 px past the camp, with the
    // view's look-ahead) it lies behind the hero, 35 px clear of the
    // on-screen pad's rim (140 px before the camp it touched the rim).
    constexpr int kHatch = 6540, kTurret81 = 6840, kTurret83 = 7160, kSpring = 7420, kPad = 7460, kCamp3 = 7520;
    constexpr int kPlatform = 7980, kContact = 8400, kSegment = 8480, kFlyBy = 9150;
    s += "rect 20 0 0 10 10\n";  // index 0: never a ball's area
    // The ball's shaft: 64 wide, from above the hero's head to the floor.
    s += "rect 21 " + at(kBall - 32) + " 420 " + at(kBall + 32) + " 646\n";
    // The link mover's loop: up, over and down, then back along the bottom
    // at the walking hero's chest height, below the jump button's reach in
    // a view that trails a running hero; narrow, so that seen from where a
    // person waits for it the loop ends short of the sword button (each leg
    // a whole number of the mover's 6 px steps long, so that it comes round
    // to the same places).
    s += link(31, kMover, kMoverBottom, 32) + link(32, kMover + 42, kMoverBottom - 144, 33) + link(33, kMover + 84, kMoverBottom, 31);
    // The lob's arc starts over the hero's head and comes down on the floor
    // a short way on (where it lands stays clear of the on-screen buttons
    // seen from where a person waits for it). It stands 1100 px past the
    // link mover, whose loop now reaches a running hero's chest: a hero it
    // hurts is no longer guarded when he runs on into the lobs.
    s += link(41, kLob, 548, 42) + link(42, kLob + 60, 460, 43) + link(43, kLob + 120, 648, -1);
    // The columns rise from a stone shelf over the hero's head, above the
    // on-screen buttons wherever the view stands (rising from the floor,
    // one showed first under the sword button of a view trailing a running
    // hero), and topple onto the floor on the far side.
    s += link(51, kColumn, kColumnTop, 52) + link(52, kColumn + 100, 330, 53) + link(53, kColumn + 200, 640, -1);
    s += link(61, kPlatform, 548, 62, 0, 500) + link(62, kPlatform + 200, 548, 61, 0, 250);
    s += link(71, kSegment - 50, 600, 72) + link(72, kSegment + 150, 500, -1);
    s += object(0, 1, 300, 648, 0, {2, -1, -1, -1, -1});
    s += object(st::kField, 2, 0, 0, 0);
    // The chain turns 3 degrees a step: its four balls reach the walking
    // hero's head for three quarters of a turn, and leave it free for the
    // rest (two seconds).
    s += object(st::kChain, 10, kChain, 545, 0, {40, 3, 4, 4});
    // The jaws lie open 36 steps of every 60.
    s += object(st::kTrap4, 12, kTrap, 648, 0, {24, 36, 0});
    s += object(st::kFlame, 11, kFlame, 648, 0, {20, 12, 0});
    s += object(st::kBall, 13, kBall - 8, 540, 0, {5, 21});
    s += object(st::kShot, 14, kShot, 300, 9);
    s += camp(40, kCamp1);
    s += object(st::kLinkMover, 15, kMover, kMoverBottom, 0, {31, -1, 6, 1});
    // The gazing creature floats above the walking hero's head: it keeps
    // still while the hero faces it, and creeps after a hero that has passed
    // under it. It floats above the jump button's height in the view of a
    // hero on the floor (its body's foot at y 486, the button's top at 490):
    // lower, coming into the view from the right it passed under the button
    // two steps after it showed. Its sight reaches down to the walking
    // hero's chest.
    s += object(st::kGaze, 16, kGaze, 486, 0, {300, 250, -150, -150, 4});
    s += object(st::kLobGenerator, 17, kLob, 548, 0, {41, 24, 30});
    s += object(st::kColumnGenerator, 18, kColumn, kColumnTop, 0, {51, 24, 50});
    s += camp(41, kCamp2);
    s += object(st::kHatch, 19, kHatch, 648, 10, {80, 60, -40, -60, 8, 40});
    // The turrets are jumped. The first stands on the floor, its shots
    // resting on its mouth: it wakes with the hero 700 px away, out of the
    // view, so that it comes into view from the right with a shot on its
    // back, clear of the buttons, however fast the hero comes; its range
    // reaches 550 px up,
    // so that a hero in a jump stays in it (one who leaves and comes back
    // finds the count gone on, and a shot on his return). The
    // second stands on a bracket over the floor and leaves its shots 46 px
    // below its foot: hung 52 px up, they rest on the floor, in sight. It
    // drops a shot 14 steps into its count, wherever the hero is by then,
    // so its range lies far before it: from 1100 to 600 px before it,
    // before the first mortar. A hero in that range is out of the view's
    // reach of the second, and one who leaves it (its last drop comes at
    // most 14 steps later) is still more than a reaction from where the
    // shot falls, even dashing: he finds the shot lying on the floor, in
    // sight, and is never under the mortar as it drops one.
    s += object(st::kTurret81, 20, kTurret81, 648, 4, {1400, 600, -700, -550});
    s += object(st::kTurret83, 21, kTurret83, 648 - 52, 0, {0, 500, 200, -1100, -150, 30});
    s += object(st::kSpringTrap, 22, kSpring, 660, 0, {3, 2000});
    s += object(st::kPad, 23, kPad, 648, 0);
    s += camp(42, kCamp3);
    s += object(st::kLinkPlatform, 24, kPlatform, 548, 0, {3, 61});
    s += object(st::kContact, 25, kContact, 648, 0);
    // The segment's owner (drawn as a foe, harmless) floats high, out of
    // the way it marks.
    s += object(st::kSegment, 26, kSegment, 420, 0, {71});
    s += object(st::kFlyBy, 27, kFlyBy, 100, 0);
    s += "rect 10 0 0 " + at(kHazardsStageColumns * 36) + " 720\n";
    return s;
}

std::string demoChaseLevel() {
    std::string s = "# The chase test level: the hero auto-runs right, the chaser follows;\n"
                    "# a wall at column 30 with a gap in rows 14-15, a speed pad at x 1400.\n"
                    "# The chaser's attack box lies 600 px ahead of it: it sprints until that\n"
                    "# reaches the view's right edge, then runs.\n";
    s += roomMap(90, 20, {{30, 0, 13}, {30, 16, 17}});
    s += object(0, 1, 600, 648, 0, {2, -1, -1, -1, -1});
    s += object(st::kChaser, 30, 200, 648, 0, {5, 200, 160, 600, -160});
    s += object(st::kPad, 31, 1400, 648, 0);
    s += "rect 10 0 0 3240 720\n";
    s += "script 5\n  target none\n    key 0\n";
    return s;
}

std::string demoRunLevel() {
    std::string s = "# The auto-run course: a flat floor (y 648) from wall to wall, no gaps, so\n"
                    "# the running hero crosses it without a jump. The hero's start script\n"
                    "# puts it into the run (command 131) and lasts two steps; the chaser\n"
                    "# starts behind it; the run-speed pickup floats at hop height over the\n"
                    "# run line: a hop takes it and the hero lands into the faster run, a\n"
                    "# hero on the ground runs under it at the normal pace.\n";
    s += roomMap(120, 20, {{0, 0, 17}, {119, 0, 17}});
    s += object(0, 1, 600, 648, 0, {kRunStartScript, -1, -1, -1, -1});
    // The chaser starts in sight, 100 px behind the hero and clear of the
    // on-screen pad (the view's left 200 px): its attack box lies 540 px
    // ahead of it, so it runs at once instead of sprinting back into view,
    // and falls behind the scrolling view only as the run goes on. After a
    // life lost the view starts ahead of the hero by its look-ahead: the
    // chaser sprints only until it is 140 px left of the view's middle,
    // some 80 px behind the running hero, not into him.
    s += object(st::kChaser, 30, 500, 648, 0, {5, 200, 160, 540, -160});
    // The pickup is drawn (record flags 0x80 and 0x20; not solid: the hero
    // runs through it). It floats 168 px up, out of reach on the ground
    // (taken there the camera would take the faster pace at once while the
    // hero's stride keeps the old one until it next leaves the ground) and
    // within a hop's (the hero's top rises 156 px); there it comes into the
    // view between the action button and the jump button, and crosses it
    // above the jump and sword buttons, clear of every control.
    s += "object " + std::to_string(st::kRunBoost) + " " + std::to_string(kRunBoostId) + " " +
         std::to_string(kRunBoostX) + " 480 7 0 160\n";
    s += "rect 10 0 0 4320 720\n";
    s += "script " + std::to_string(kRunStartScript) + "\n  target none\n    key 0\n      op 131\n    key 2\n";
    // The chaser's catch: the caught hero loses the run (a life).
    s += "script 5\n  target none\n    key 0\n      op 124 99\n";
    return s;
}

std::vector<DamagedLevel> damagedHazardLevels() {
    const std::string base = roomMap(60, 20, {}) + object(0, 1, 120, 648, 0, {2, -1, -1, -1, -1});
    const std::string loop = link(31, 300, 500, 32) + link(32, 400, 460, 33) + link(33, 350, 560, 31);
    const std::string two = link(41, 300, 600, 42) + link(42, 400, 450, -1);
    const std::string three = link(51, 300, 600, 52) + link(52, 400, 450, 53) + link(53, 500, 600, -1);
    const std::string same = link(61, 300, 600, 62) + link(62, 300, 600, 63) + link(63, 300, 600, -1);
    std::vector<DamagedLevel> out = {
        {"chain without slots", base + object(st::kChain, 10, 200, 560, 0, {40, 4, 2, -2})},
        {"chain of no balls", base + object(st::kChain, 10, 200, 560, 0, {40, 4, 0, 0})},
        {"chain of 32767 balls", base + object(st::kChain, 10, 200, 560, 0, {40, 4, 32767, 0})},
        {"chain of negative balls", base + object(st::kChain, 10, 200, 560, 0, {40, 4, -5, 9})},
        {"flame with a zero cycle", base + object(st::kFlame, 11, 150, 648, 0, {0, 0, 3})},
        {"flame with cancelling times", base + object(st::kFlame, 11, 150, 648, 0, {-7, 7, 3})},
        {"trap with a zero cycle", base + object(st::kTrap4, 12, 150, 648, 0, {0, 0, 0})},
        {"turret with cycle 0", base + object(st::kTurret83, 21, 150, 600, 0, {0, 300, 200, -150, -150, 0})},
        {"turret with a negative cycle", base + object(st::kTurret83, 21, 150, 600, 0, {0, 300, 200, -150, -150, -3})},
        {"generator with two points", base + two + object(st::kLobGenerator, 17, 300, 600, 0, {41, 30, 5})},
        {"generator with one missing", base + object(st::kColumnGenerator, 18, 300, 600, 0, {99, 30, 5})},
        {"generator with 0 steps", base + three + object(st::kLobGenerator, 17, 300, 600, 0, {51, 0, 5})},
        {"generator with 500 steps", base + three + object(st::kColumnGenerator, 18, 300, 600, 0, {51, 500, 5})},
        {"generator on one point", base + same + object(st::kColumnGenerator, 18, 300, 600, 0, {61, 30, 5})},
        {"generator on a loop", base + loop + object(st::kLobGenerator, 17, 300, 600, 0, {31, 30, 0})},
        {"mover riding itself on a loop", base + loop + object(st::kLinkMover, 15, 300, 500, 0, {31, 15, 3, 1})},
        {"mover on a missing link", base + object(st::kLinkMover, 15, 300, 500, 0, {77, 99, 3, 1})},
        {"platform on a loop without waits", base + loop + object(st::kLinkPlatform, 24, 300, 500, 0, {0, 31})},
        {"platform with a huge wait", base + link(71, 300, 500, 72, 0, 32767) + link(72, 400, 500, 71, 0, -32768) +
                                           object(st::kLinkPlatform, 24, 300, 500, 0, {3, 71})},
        {"hatch opening at once", base + object(st::kHatch, 19, 120, 648, 10, {80, 60, -40, -60, 0, -5})},
        {"trap with no hidden time", base + object(st::kSpringTrap, 22, 125, 660, 0, {3, 0})},
        {"segment owner without links", base + object(st::kSegment, 26, 200, 600, 0, {99})},
        {"segment owners beyond three", base + link(81, 100, 600, 82) + link(82, 100, 400, -1) +
                                             object(st::kSegment, 26, 200, 600, 0, {81}) +
                                             object(st::kSegment, 27, 210, 600, 0, {81}) +
                                             object(st::kSegment, 28, 220, 600, 0, {81}) +
                                             object(st::kSegment, 29, 230, 600, 0, {81})},
        {"ball without an area", base + object(st::kBall, 13, 300, 500, 0, {32767, 99})},
        {"gaze with no range", base + object(st::kGaze, 16, 150, 600, 0, {0, 0, 0, 0, -32768})},
        {"chaser without its script", base + object(st::kChaser, 30, 50, 648, 0, {99, 200, 160, 600, -160})},
        {"short records", base + object(st::kChain, 10, 200, 560, 0) + object(st::kTurret83, 21, 150, 600, 0) +
                              object(st::kLinkMover, 15, 300, 500, 0) + object(st::kChaser, 30, 50, 648, 0)},
    };
    for (DamagedLevel& d : out) d.text = "# damaged: " + d.name + "\n" + d.text;
    return out;
}

void addDemoHazards(std::vector<DemoEntry>& out) {
    out.push_back({"pack_hazards", [] { return levelPack(demoHazardsLevel()); }});
    out.push_back({"pack_chase", [] { return levelPack(demoChaseLevel()); }});
    out.push_back({"pack_run", [] { return levelPack(demoRunLevel()); }});
}

}  // namespace kit
