// The demo stage of the world: a level of about 120 x 20 cells with walls,
// a quarter-slope ramp, a ledge of class 22, a conveyor, a pit, a low wall,
// two parallax layers, a region, the hero's record, items, a checkpoint
// marker, a path platform, a sinking platform, a crusher, a container, an
// intro script that pans the camera and takes the checkpoint at its end,
// and the level-end script (id 1) that the exit trigger near the right end
// starts. Walking right and jumping reaches the trigger. Its entries form
// the level pack demoPackName(4).
#include "tools/kit/demo_world.h"
#include "tools/kit/level_builder.h"

#include "tools/kit/gamedata.h"
#include "tools/kit/hero_sprite.h"
#include "tools/kit/level.h"
#include "tools/kit/loading.h"

#include <algorithm>

namespace kit {

// Level text that addDemoWorld hands to levelbuild::levelPack after heroClearOfPad. Each "layer N
// W H" header is followed by H rows of W cells. Layers 0-2 separate their cells with spaces; layer
// 4 uses one character per cell. The rect spans 4320 x 720, which is the 120 x 20 grid at 36 px a
// cell. So row 18, the floor's top, lies at y 648, where the hero, the floor items and the
// checkpoint stand. The ledge row 13 lies at y 468, where the two ledge gems sit. The pit columns
// 42-43 cover x 1512-1584, so the checkpoint at x 1760 lies past it.
const char* const kDemoStage = R"(
# The demo stage: walls, a ramp, a ledge of class 22 with a plank up to it,
# a conveyor, a pit, a low wall, a half step and the exit trigger near the
# right end. The ramp
# meets the block at its top through a thin cell (class 8, cell 14, 17):
# a walking hero's box reaches the block while its feet are still a slope
# step below the block's top, and a wall there would hold it back. The pit
# (columns 42-43) is two cells wide, and a lip stands before it: a ramp up
# one cell (columns 33-36, built as the first one) and five cells of its top,
# so the take-off side stands a cell above the far side and a jump from it
# falls the longer way down. A jump to the right from its edge crosses it,
# by a key or by the pad's upper right cell, and so does a running jump
# given within seven steps; a run with no jump falls in. Its bottom row holds the
# cells that kill (class 15), drawn as spikes: a hero whose middle comes
# down over the pit drops onto them, in view, and dies there.
layer 0 60 10
6< 7 8 9 6 7 8 9< 6 7 8 9 6 7 8< 9 6 7 8 9 6 7< 8 9 6 7 8 9 6< 7 8 9 6 7 8 9< 6 7 8 9 6 7 8< 9 6 7 8 9 6 7< 8 9 6 7 8 9 6< 7 8 9
7< 8 9 6 7 8 9 6< 7 8 9 6 7 8 9< 6 7 8 9 6 7 8< 9 6 7 8 9 6 7< 8 9 6 7 8 9 6< 7 8 9 6 7 8 9< 6 7 8 9 6 7 8< 9 6 7 8 9 6 7< 8 9 6
8< 9 6 7 8 9 6 7< 8 9 6 7 8 9 6< 7 8 9 6 7 8 9< 6 7 8 9 6 7 8< 9 6 7 8 9 6 7< 8 9 6 7 8 9 6< 7 8 9 6 7 8 9< 6 7 8 9 6 7 8< 9 6 7
9< 6 7 8 9 6 7 8< 9 6 7 8 9 6 7< 8 9 6 7 8 9 6< 7 8 9 6 7 8 9< 6 7 8 9 6 7 8< 9 6 7 8 9 6 7< 8 9 6 7 8 9 6< 7 8 9 6 7 8 9< 6 7 8
6< 7 8 9 6 7 8 9< 6 7 8 9 6 7 8< 9 6 7 8 9 6 7< 8 9 6 7 8 9 6< 7 8 9 6 7 8 9< 6 7 8 9 6 7 8< 9 6 7 8 9 6 7< 8 9 6 7 8 9 6< 7 8 9
7< 8 9 6 7 8 9 6< 7 8 9 6 7 8 9< 6 7 8 9 6 7 8< 9 6 7 8 9 6 7< 8 9 6 7 8 9 6< 7 8 9 6 7 8 9< 6 7 8 9 6 7 8< 9 6 7 8 9 6 7< 8 9 6
8< 9 6 7 8 9 6 7< 8 9 6 7 8 9 6< 7 8 9 6 7 8 9< 6 7 8 9 6 7 8< 9 6 7 8 9 6 7< 8 9 6 7 8 9 6< 7 8 9 6 7 8 9< 6 7 8 9 6 7 8< 9 6 7
9< 6 7 8 9 6 7 8< 9 6 7 8 9 6 7< 8 9 6 7 8 9 6< 7 8 9 6 7 8 9< 6 7 8 9 6 7 8< 9 6 7 8 9 6 7< 8 9 6 7 8 9 6< 7 8 9 6 7 8 9< 6 7 8
6< 7 8 9 6 7 8 9< 6 7 8 9 6 7 8< 9 6 7 8 9 6 7< 8 9 6 7 8 9 6< 7 8 9 6 7 8 9< 6 7 8 9 6 7 8< 9 6 7 8 9 6 7< 8 9 6 7 8 9 6< 7 8 9
7< 8 9 6 7 8 9 6< 7 8 9 6 7 8 9< 6 7 8 9 6 7 8< 9 6 7 8 9 6 7< 8 9 6 7 8 9 6< 7 8 9 6 7 8 9< 6 7 8 9 6 7 8< 9 6 7 8 9 6 7< 8 9 6
layer 1 90 15
. 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11
13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14
10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11
13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 .
. 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11
13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14
10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11
13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 .
. 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11
13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14
10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11
13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 .
. 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11
13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14
10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11 . 15 14 13 . 11 10 15 . 13 12 11
layer 2 120 20
1 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 1
1 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 1
1 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 1
1 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 1
1 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 1
1 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 1
1 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 1
1 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 1
1 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 1
1 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 1
1 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 1
1 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 1
1 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 1
1 . . . . . . . . . . . . . . . . . . . . . . . 2 2 2 2 2 2 2 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 1
1 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 1
1 . . . . . . . . . . . . . . . . . . . . 2 2 2 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 1
1 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 1 1 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 1
1 . . . . . . . . . 5 5 5 5 1 1 1 1 1 1 . . . . . . . . . . . . . 5 5 5 5 1 1 1 1 1 . . . . . . . . 3 3 3 3 3 3 3 3 3 . . . . . . . . . . . 1 1 . . . . . . . . 4 4 . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . 1
1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 . . 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1
1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 16 16 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1
layer 4 120 20
6......................................................................................................................6
6......................................................................................................................6
6......................................................................................................................6
6......................................................................................................................6
6......................................................................................................................6
6......................................................................................................................6
6......................................................................................................................6
6......................................................................................................................6
6......................................................................................................................6
6......................................................................................................................6
6......................................................................................................................6
6......................................................................................................................6
6......................................................................................................................6
6.......................mmmmmmm........................................................................................6
6......................................................................................................................6
6....................mmm...............................................................................................6
6.....................................................................66...............................................6
6.........3<2<1<0<866666.............3<2<1<0<86666........ooooooooo...........66........77.....................................6
666666666666666666666666666666666666666666..6666666666666666666666666666666666666666666666666666666666666666666666666666
666666666666666666666666666666666666666666ff6666666666666666666666666666666666666666666666666666666666666666666666666666
object 0 1 120 648 7 0 160 2 -1 -1 -1 -1
rect 10 0 0 4320 720
# Two of the stage's five special items (blue gems, subtype 245: pickup
# flag 4, counted on the results' special row) on the ledge, and a plank
# below its left end: the ledge stands 144 px over the block beside the
# ramp, beyond the hero's highest jump (about 100 px), and the plank halves
# that climb: a jump from the block lands on the plank, a jump from the
# plank on the ledge. The other three stand on the floor along the way, in
# the open: past the block, before the walls and past them (the last one
# left of the on-screen buttons while the hero waits for the path platform).
object 245 40 900 468 7 0 160 1 4 -1
object 245 41 1040 468 7 0 160 1 4 -1
object 245 48 1150 648 7 0 160 1 4 -1
object 245 49 2340 648 7 0 160 1 4 -1
object 245 50 3040 648 7 0 160 1 4 -1
# The checkpoint marker (193) past the pit: the hero walks through it (its
# record leaves out the solid flag 128).
object 193 42 1760 648 7 0 32
# A path platform (194) between links 81 and 82 above the floor, waiting
# a second at each end.
link 81 2700 450 82 0 1000
link 82 3000 450 81 0 1000
object 194 43 2700 450 7 0 160 2 81 0 0 0
# A sinking platform (195) above the floor, out of the walking line.
object 195 44 3300 520 7 0 160 0 -1 0 0 0
# A crusher (196) high on the right, period 24 steps.
object 196 45 3500 400 7 0 160 24
# A container (203) behind the hero's start, holding item 600: a coin
# (template 2, counted on the results' item row, whose total it is).
item 600 60 560 -1 2 0 1 0 0 0
object 203 46 60 648 7 0 160 600 60 60 -30 -60
# The level's special item: the entry of template 2, sub-kind 4, that names
# the sprite slot (42) the intro and the results draw the special items with.
item 999 0 0 -1 2 4 42 0 0 0
# The exit: a trigger zone (204) over x 3960-4140, y 468-648, that starts
# script 1 (the level's end) as soon as the hero is inside.
object 204 47 3960 468 7 0 32 180 180 0 1 -1 0
regions
region 60 8 6 3 2 1
  5 5<
script 1
  target none
    key 0
      op 37 0
script 2
  target none
    key 0
      op 37 6
      op 118 0
    key 70
      op 37 7
  target camera
    key 0
      op 12 600 400
    key 30
      op 12 2400 400
    key 60
      op 11 -1 -1
)";

// Registers the level pack under demoPackName(4). The lambda defers the build until the entry's
// maker is called: the stage text first passes through heroClearOfPad, and the result goes to
// levelPack. Any change to kDemoStage therefore reaches the pack only through that call chain.
void addDemoWorld(std::vector<DemoEntry>& out) {
    out.push_back({demoPackName(4), [] { return levelbuild::levelPack(levelbuild::heroClearOfPad(kDemoStage)); }});
}

namespace {

// Returns a pointer to the first entry with the given name, or nullptr when none has it. The
// pointer points into the vector itself, so a push_back on the same vector can invalidate it. For
// that reason amendDemoForWorld uses each result before it adds an entry, and it looks pack 18 up
// again after the push of pack 20.
DemoEntry* findEntry(std::vector<DemoEntry>& entries, const std::string& name) {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const DemoEntry& e) { return e.name == name; });
    return it == entries.end() ? nullptr : &*it;
}

// Every record built here carries kDemoStageGroup as its group. amendDemoForWorld installs
// demoStageCondition at that index of groups.bin, so all of the stage's records share that one
// condition. The arguments map in order to opcode, slot, param, pack and resource.
LoadRecord levelRecord(int opcode, int slot, int32_t param, int pack, int resource) {
    return LoadRecord{opcode, slot, kDemoStageGroup, param, pack, resource};
}

}  // namespace

// Writes 19 consecutive records from kDemoStageFirstRecord on, replacing whatever the table held
// there. The count is 9 sprites, 4 tile layers, the level record, 3 further stage-pack records and
// 2 records from pack 255. The table must have room for all of them. Their order is the order in
// which they sit in the table.
void addDemoStageLoading(LoadTable& table) {
    int i = kDemoStageFirstRecord;
    // The hero's sprite (0, 19) and the effect sprites of its states.
    table[size_t(i++)] = levelRecord(1, 100, 1, 19, 0);
    // Resources 1, 2 and 4 of pack 18 come from the base pack. Resources 8, 10, 11 and 28 are the
    // entries that amendDemoForWorld replaces or appends in pack 18.
    table[size_t(i++)] = levelRecord(1, 101, 1, 18, 1);
    table[size_t(i++)] = levelRecord(1, 102, 1, 18, 8);
    table[size_t(i++)] = levelRecord(1, 103, 1, 18, 10);
    table[size_t(i++)] = levelRecord(1, 104, 1, 18, 11);
    // Resource 3 of pack 20 is the only filled entry of the pack that amendDemoForWorld adds when
    // none exists; its entries 0-2 are empty.
    table[size_t(i++)] = levelRecord(1, 105, 1, 20, 3);
    table[size_t(i++)] = levelRecord(1, 106, 1, 18, 2);
    table[size_t(i++)] = levelRecord(1, 108, 1, 18, 4);
    // Entry 28 of pack 18 exists only because amendDemoForWorld pads that pack to 28 entries and
    // then appends one.
    table[size_t(i++)] = levelRecord(1, 109, 1, 18, 28);
    // The stage's tile sprites for layers 0-3 (the demo tiles of pack 0).
    for (int l = 0; l < 4; ++l) table[size_t(i++)] = levelRecord(15, 0, l, 0, 4);
    // The level pack: layers (the record names itself for its pack),
    // objects, scripts, regions; then the fixed actors and the play state.
    table[size_t(i)] = levelRecord(12, 0, 0, kDemoStagePack, i);
    // The increment stands on its own line because i appears on both sides of the assignment
    // above. Keeping it apart makes the level record's resource plainly its own table index.
    ++i;
    // Unlike the level record, these three records name fixed resources 15, 16 and 17 of the stage
    // pack.
    table[size_t(i++)] = levelRecord(9, 0, 0, kDemoStagePack, 15);
    table[size_t(i++)] = levelRecord(10, 0, 0, kDemoStagePack, 16);
    table[size_t(i++)] = levelRecord(11, 0, 0, kDemoStagePack, 17);
    table[size_t(i++)] = levelRecord(13, 0, 0, 255, 0);
    table[size_t(i++)] = levelRecord(14, 0, 0, 255, 0);
}

// A stack program: request 0 is compared with 5, then request 1 with kDemoStageNumber, and "and"
// joins the two results. The condition holds only when both comparisons are equal.
Bytes demoStageCondition() {
    return assembleCondition("req 0; push 5; eq; req 1; push " + std::to_string(kDemoStageNumber) + "; eq; and");
}

// Each found entry keeps its previous maker as base, captured by value, and the new maker builds
// on base's output. The loading table, the condition file and pack 18 are therefore changed only
// when they are made. Pack 19 is replaced outright rather than wrapped. An absent loading.bin,
// groups.bin or pack 18 is left absent, while an absent pack 20 is created.
void amendDemoForWorld(std::vector<DemoEntry>& entries) {
    // Parses the base loading table, writes the stage's records into it and encodes it again. The
    // stage records therefore override whatever base put at those indices.
    if (DemoEntry* e = findEntry(entries, "loading.bin")) {
        auto base = e->make;
        e->make = [base] {
            LoadTable t = parseLoadingTable(base());
            addDemoStageLoading(t);
            return encodeLoadingTable(t);
        };
    }
    // The condition is stored only when the file already has a program at index kDemoStageGroup;
    // the program list is never grown. For example, a file of 3 programs with kDemoStageGroup 3 is
    // re-encoded unchanged.
    if (DemoEntry* e = findEntry(entries, "groups.bin")) {
        auto base = e->make;
        e->make = [base] {
            std::vector<Bytes> programs = parseConditionFile(base());
            if (programs.size() > size_t(kDemoStageGroup)) programs[size_t(kDemoStageGroup)] = demoStageCondition();
            return encodeConditionFile(programs);
        };
    }
    // The hero's sprite with every animation its states play, and the
    // effect sprites 8, 10, 11 and 28 of pack 18 (entries 0-7, 9 and 12 stay).
    if (DemoEntry* e = findEntry(entries, demoPackName(19)))
        e->make = [] { return buildPack({{.payload = encodeSprite(demoHeroSprite())}}).header; };
    // Pack 20: sprite (3, 20), which the actor painter looks for.
    if (!findEntry(entries, demoPackName(20)))
        entries.push_back({demoPackName(20), [] {
                               // Four entries keep the sprite at index 3, the resource that record
                               // 105 asks for. The first three are marked empty rather than left
                               // out, so that index 3 keeps its position.
                               std::vector<PackEntry> pack(4);
                               for (int i = 0; i < 3; ++i) pack[size_t(i)].empty = true;
                               pack[3].payload = encodeSprite(heroEffectSprite(8));
                               return buildPack(pack).header;
                           }});
    // Entries 8, 10 and 11 are replaced only when the base pack already reaches them. Afterwards
    // the pack is padded with empty entries up to 28 entries. As a worked example, a base of 13
    // entries (0-12) gets 8, 10 and 11 replaced and 13-27 added empty, and 28 is appended below,
    // giving 29 entries.
    if (DemoEntry* e = findEntry(entries, demoPackName(18))) {
        auto base = e->make;
        e->make = [base] {
            // base() yields the built pack of the wrapped maker, and decodePackEntries splits it
            // back into entries so that single indices can be replaced.
            std::vector<PackEntry> pack = decodePackEntries(base());
            for (int id : {8, 10, 11})
                if (size_t(id) < pack.size()) pack[size_t(id)] = {.payload = encodeSprite(heroEffectSprite(id))};
            // Entry 28 (an effect sprite the actors use); the ones between stay empty.
            while (pack.size() < 28) pack.push_back(PackEntry{.empty = true});
            // Entry 28 is appended only when the pack ends exactly at 27. A base pack that already
            // has 29 or more entries keeps its own entry 28.
            if (pack.size() == 28) pack.push_back({.payload = encodeSprite(heroEffectSprite(8))});
            return buildPack(pack).header;
        };
    }
}

}  // namespace kit
