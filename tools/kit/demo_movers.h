// The movers' and enemies' demo content (see demo_movers.cpp): subtype
// rows and rule programs in the actor tables, and the two demo levels.
#pragma once

#include "tools/kit/actortables.h"
#include "tools/kit/demo.h"

#include <string>
#include <vector>

namespace kit {

inline constexpr int kDemoWalkerSubtype = 55;
inline constexpr int kDemoThrowerSubtype = 86;
inline constexpr int kDemoPlatformSubtype = 181;
inline constexpr int kDemoHolderSubtype = 182;
inline constexpr int kDemoSlowPickupSubtype = 183;
inline constexpr int kDemoTimedSubtype = 184;
inline constexpr int kDemoZoneSubtype = 186;
inline constexpr int kDemoSpinnerSubtype = 187;

// The thrower's templates in throwing order and the common-AI type each
// row gives them. Each template's record holds the five parameters of the
// common AI (attack box, has-hit mark); the type-14 throw (template 123)
// also gets the parts array its subtype is given.
struct DemoThrow {
    int templateId;
    int type;
};
inline constexpr DemoThrow kDemoThrows[] = {{123, 14}, {65, 16}, {120, 36}, {156, 70}, {190, 73}, {230, 85}};

// The bestiary's actors: a free subtype each, the common-AI type its row
// gives it, where it stands (x from the bestiary's start, y), whether it
// waits for the trap (below) to spring, and why there. Their rows give no
// drawn or active flag: the standing ones take both from their records, the
// trap's from the trap's script when it springs (until then their records
// stay out of play).
struct DemoBeast {
    int subtype;
    int type;
    int dx, y;
    bool trap;
};
// The trap springs where the hero stands at x kDemoTrapX of the bestiary:
// the hero is held a moment, the holder (107) rises under it and keeps it,
// and the rest are on it already or fall on it from above, each timed to
// reach it while it is held: the ones at head height at once (each shows
// its own hit), the fast faller (86) as the hurt hero's guard (53 steps)
// runs out. The others (15, 100) find it guarded and spend themselves on
// it.
inline constexpr int kDemoTrapX = 1000;
inline constexpr DemoBeast kDemoBestiary[] = {
    // Health drops falling onto the way (108), before the trap and after it.
    {47, 108, 100, 200, false}, {47, 108, 520, 200, false}, {47, 108, kDemoTrapX + 520, 200, false},
    // One at head height that a hero running into it breaks (18), a faller
    // that turns into an effect where it lands (54).
    {25, 18, 300, 380, false}, {31, 54, 700, 60, false},
    // The trap: the holder where the hero stops; on the hero at head height
    // a growing one that lasts 16 steps (82), a floating one (26) and two
    // hanging ones (34, 60); fallers from above (15 with its landing mark,
    // 100, 86 fast).
    {43, 107, kDemoTrapX - 40, 432, true},     {30, 82, kDemoTrapX - 30, 412, true},
    {26, 26, kDemoTrapX - 50, 400, true},      {28, 34, kDemoTrapX - 40, 396, true},
    {29, 60, kDemoTrapX - 60, 404, true},      {34, 15, kDemoTrapX - 75, 60, true},
    {37, 100, kDemoTrapX - 50, 100, true},     {40, 86, kDemoTrapX - 80, 40, true},
};

// After the trap, the snares: the bestiary's other shots and fallers one
// at a time. A snare's zone holds the hero six steps (keys locked,
// standing, drawn caught) as its middle enters, and lets loose the snare's
// beast, drawn waiting in its place from the moment it comes into view, aimed
// at where the held hero stands (about 30 px into the zone): a shot from
// ahead (facing left), level (105) or arcing down (51, 69), or a faller
// from above (90 with its landing mark, 104 slow; the slow 35 over the way
// 130 px on, where a hero who walks on at once as he is let go meets it,
// and one who waits or steps back does not); and two health
// drops that fall onto the way beyond it, to make good a hurt. Each beast
// starts in view and far enough off that it reaches the held hero's place
// no sooner than about fifteen steps after it is let loose: the hold's six
// steps, a person's reaction (four) and the time a jump or a few steps
// take to get clear of it (a level shot, 13 px a step, is jumped; an
// arcing shot or a faller, let go high over the way, is walked out from
// under). The level shot flies at the feet, under the sword button on its
// way in: it starts far enough off to be seen clear of the button for a
// reaction's steps first. The snares lie
// kDemoSnareStep apart, more than the steps a hurt hero's guard lasts (53)
// at a walk: each beast finds the hero unguarded.
struct DemoSnare {
    int subtype;
    int type;
    int ahead, y;  // from the zone's left edge; the height of its anchor
};
inline constexpr int kDemoSnaresX = 1700, kDemoSnareStep = 1100;
// The zones of the trap and the snares: kDemoHoldZoneWidth wide on the
// floor, the trap's from kDemoTrapZoneX of the bestiary, each snare's from
// its place above. A bramble tangle is painted on the floor over each, so
// that what catches the hero is drawn where it catches him.
inline constexpr int kDemoHoldZoneWidth = 60, kDemoTrapZoneX = kDemoTrapX - 70;
inline constexpr DemoSnare kDemoSnares[] = {
    {24, 105, 360, 416}, {23, 69, 330, 340}, {21, 51, 340, 432},
    {35, 90, 40, 60},    {36, 35, 160, 200}, {39, 104, 40, 60},
};

// The small movers and framework actors of the movers' stage end: a
// set-up-only marker (50), a delayed trap (79), a contact hazard (87), a
// timed hazard (89), a switch the hero stomps (62), a bump (80, which
// pushes only a flying hero: the flight's course places it), a bouncer sunk
// in the floor (74), by subtype.
inline constexpr int kDemoMarkerSubtype = 63, kDemoDelayTrapSubtype = 68, kDemoContactSubtype = 69,
                     kDemoTimedHazardSubtype = 70, kDemoSwitchSubtype = 72, kDemoBumpSubtype = 73,
                     kDemoSunkBouncerSubtype = 133;
// Their objects (drawn), the bouncer and a slow-down pickup from x dx on a
// floor at floorY, record ids from idBase.
std::string demoSmallMoversObjects(int dx, int floorY, int idBase);

// The bestiary's objects from x dx on a floor at floorY, record ids from
// idBase, with the trap's zone (the id after them) and its script, then
// the snares' beasts, health drops and zones (the ids after those) and
// their scripts; the bestiary reaches kDemoBestiaryLength px past dx.
inline constexpr int kDemoTrapScript = 20, kDemoSnareScript = 21;
// The hero's record id in the enemies' level (the stage the bestiary
// follows), which the snares' scripts draw caught.
inline constexpr int kDemoHeroId = 1;
inline constexpr int kDemoBestiaryLength =
    kDemoSnaresX + kDemoSnareStep * static_cast<int>(sizeof kDemoSnares / sizeof kDemoSnares[0]) + 200;
std::string demoBestiaryObjects(int dx, int floorY, int idBase);

// Writes the rows and programs above into demo tables.
void addDemoMoverTables(ActorTables& tables);

extern const char* const kDemoEnemies;
extern const char* const kDemoMovers;
void addDemoMovers(std::vector<DemoEntry>& out);

}  // namespace kit
