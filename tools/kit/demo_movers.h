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
// gives it, where it stands (x from the bestiary's start, y) and why there.
struct DemoBeast {
    int subtype;
    int type;
    int dx, y;
};
inline constexpr DemoBeast kDemoBestiary[] = {
    // Lobbed and flying shots, which go by their facing (to the left):
    // behind the hero's start (x 100-220 of a bestiary at 2400), they fly
    // off into the stage's left wall as the stage opens.
    {21, 51, -2300, 380}, {23, 69, -2240, 380}, {24, 105, -2180, 400},
    // Standing ones: idle (18), on the floor (26), hanging above the way (34, 60).
    {25, 18, 100, 432}, {26, 26, 200, 432}, {28, 34, 300, 330}, {29, 60, 400, 330},
    // A growing one that lasts 16 steps (82), a faller that turns into an effect (54).
    {30, 82, 500, 300}, {31, 54, 600, 100},
    // Fallers that break on landing (15, 90 with their landing mark, 35, 100).
    {34, 15, 1100, 60}, {35, 90, 1200, 60}, {36, 35, 1300, 60}, {37, 100, 1400, 60},
    // A slow faller that stands and hurts (104), one that stays on the floor
    // and hurts once (86), a riser (106), a holder that keeps the hero a
    // moment (107) and a health drop (108) before the end.
    {39, 104, 1500, 60}, {40, 86, 1600, 60}, {42, 106, 1700, 400}, {43, 107, 1800, 432}, {47, 108, 1900, 200},
};

// The small movers and framework actors of the movers' stage end: a
// set-up-only marker (50), a delayed trap (79), a contact hazard (87), a
// timed hazard (89), a switch the hero stomps (62), a bump (80, which
// pushes only a flying hero), by subtype.
inline constexpr int kDemoMarkerSubtype = 63, kDemoDelayTrapSubtype = 68, kDemoContactSubtype = 69,
                     kDemoTimedHazardSubtype = 70, kDemoSwitchSubtype = 72, kDemoBumpSubtype = 73;
// Their objects and a bouncer (74, subtype 11) from x dx on a floor at
// floorY, record ids from idBase.
std::string demoSmallMoversObjects(int dx, int floorY, int idBase);

// The bestiary's objects from x dx on a floor at floorY, record ids from idBase.
std::string demoBestiaryObjects(int dx, int floorY, int idBase);

// Writes the rows and programs above into demo tables.
void addDemoMoverTables(ActorTables& tables);

extern const char* const kDemoEnemies;
extern const char* const kDemoMovers;
void addDemoMovers(std::vector<DemoEntry>& out);

}  // namespace kit
