// The block family's demo content (see demo_blocks.h).
#include "tools/kit/demo_blocks.h"
#include "tools/kit/demo_art.h"

#include "tools/kit/describe.h"
#include "tools/kit/sprite.h"

namespace kit {

// Frame k draws the 34 x 34 block module k with its anchor at bottom centre (x -17, y -34), then a
// 4 x 4 dot of module 22 for each set bit of k: x -15 for 1, -9 for 2, -3 for 4, 3 for 8 and 9 for
// 16. Frame 21 (16 + 4 + 1) gets dots at 9, -3 and -15. Animation 0 plays frames 0-3, and each
// later animation k shows frame k + 3 alone.
const char* const kDemoBlocksSprite = R"(sprite
palette-format 6505
pixel-format 64F0
palette 00000000 FFFFFFFF
module fill FFE04040 34 34
module fill FF40E040 34 34
module fill FF4040E0 34 34
module fill FFE0E040 34 34
module fill FFE040E0 34 34
module fill FF40E0E0 34 34
module fill FFA06020 34 34
module fill FF2060A0 34 34
module fill FF808080 34 34
module fill FFF0F0F0 34 34
module fill FF604080 34 34
module fill FF80C040 34 34
module fill FFC08040 34 34
module fill FF4080C0 34 34
module fill FFC04080 34 34
module fill FF40C080 34 34
module fill FF806040 34 34
module fill FF406080 34 34
module fill FF608040 34 34
module fill FFA0A0FF 34 34
module fill FFFFA0A0 34 34
module fill FFA0FFA0 34 34
module fill FF000000 4 4
frame
fm 0 -17 -34
frame
fm 1 -17 -34
fm 22 -15 -32
frame
fm 2 -17 -34
fm 22 -9 -32
frame
fm 3 -17 -34
fm 22 -15 -32
fm 22 -9 -32
frame
fm 4 -17 -34
fm 22 -3 -32
frame
fm 5 -17 -34
fm 22 -15 -32
fm 22 -3 -32
frame
fm 6 -17 -34
fm 22 -9 -32
fm 22 -3 -32
frame
fm 7 -17 -34
fm 22 -15 -32
fm 22 -9 -32
fm 22 -3 -32
frame
fm 8 -17 -34
fm 22 3 -32
frame
fm 9 -17 -34
fm 22 -15 -32
fm 22 3 -32
frame
fm 10 -17 -34
fm 22 -9 -32
fm 22 3 -32
frame
fm 11 -17 -34
fm 22 -15 -32
fm 22 -9 -32
fm 22 3 -32
frame
fm 12 -17 -34
fm 22 -3 -32
fm 22 3 -32
frame
fm 13 -17 -34
fm 22 -15 -32
fm 22 -3 -32
fm 22 3 -32
frame
fm 14 -17 -34
fm 22 -9 -32
fm 22 -3 -32
fm 22 3 -32
frame
fm 15 -17 -34
fm 22 -15 -32
fm 22 -9 -32
fm 22 -3 -32
fm 22 3 -32
frame
fm 16 -17 -34
fm 22 9 -32
frame
fm 17 -17 -34
fm 22 -15 -32
fm 22 9 -32
frame
fm 18 -17 -34
fm 22 -9 -32
fm 22 9 -32
frame
fm 19 -17 -34
fm 22 -15 -32
fm 22 -9 -32
fm 22 9 -32
frame
fm 20 -17 -34
fm 22 -3 -32
fm 22 9 -32
frame
fm 21 -17 -34
fm 22 -15 -32
fm 22 -3 -32
fm 22 9 -32
anim
af 0 1
af 1 1
af 2 1
af 3 1
anim
af 4 1
anim
af 5 1
anim
af 6 1
anim
af 7 1
anim
af 8 1
anim
af 9 1
anim
af 10 1
anim
af 11 1
anim
af 12 1
anim
af 13 1
anim
af 14 1
anim
af 15 1
anim
af 16 1
anim
af 17 1
anim
af 18 1
anim
af 19 1
anim
af 20 1
anim
af 21 1
)";

// Rows 12 and 13 are solid and the outer columns are walls, so the floor's top is y 432, where the
// hero record stands; each item record's third number names the next record of the crate's chain,
// 500 → 501 → 502 → 0.
const char* const kDemoBlocksLevel = R"(# Tile blocks: a crate hiding an item, a wall of hit bits 1/2/4/16,
# the two strip subtypes and a ram that starts a chain break.
layer 4 40 14
6......................................6
6......................................6
6......................................6
6......................................6
6......................................6
6......................................6
6......................................6
6......................................6
6......................................6
6......................................6
6......................................6
6......................................6
6666666666666666666666666666666666666666
6666666666666666666666666666666666666666
object 0 1 200 432 7 0 160 2 -1 -1 -1 -1
# The crate: 3 x 2 cells, solid, damage frames from animation 12, hiding an
# item, a secret and a special item (templates 2, 19 and 2 with sub-kind 4,
# chained; the special drawn with the sprite in slot 42, animation 0).
object 60 10 100 396 7 0 160 1 12 0 3 2 500 -1 0 0 -1
item 500 118 380 501 2 0 1 0 0 0
item 501 118 380 502 19 0 1 0 0 0
item 502 118 380 0 2 4 42 0 0 0
# The wall: one column of two cells, hit bits 1, 2, 4 and 16, two hits a cell;
# on the cell grid (column 11), so its box and its collision cells agree, and
# low enough to jump onto and stomp.
object 61 11 414 396 7 0 32 23 14 0 1 2 0 -1 0 0 -1
# Strips: the wave (82) and the gapped row (151), six cells each.
object 82 12 600 300 7 0 160 1 12 0 6 1 0 -1 0 0 -1
object 151 13 900 300 7 0 160 1 12 0 6 1 0 -1 0 0 -1
# The ram behind the wall: taken on touch (its attack box 40 x 40 over its
# body) and carried for three seconds; left of the on-screen buttons while
# the hero stands where the stage starts him.
object 33 14 500 432 7 0 32 3000 0 0 40 40 -20 -40
)";

// demoItemsStage edits this text by exact substrings: the second pusher's line start, the items'
// comment line and the last item's whole line. Changing any of them makes it throw.
const char* const kDemoItemsLevel = R"(# Items of kinds 0/1/3/5 with flags 1 and 8, two pushers and a carrier
# that drops along its path once script command 105 wakes it.
layer 4 40 14
6......................................6
6......................................6
6......................................6
6......................................6
6......................................6
6......................................6
6......................................6
6......................................6
6......................................6
6......................................6
6......................................6
6......................................6
6666666666666666666666666666666666666666
6666666666666666666666666666666666666666
object 0 1 100 432 7 0 160 2 -1 -1 -1 -1
# Items of kinds 0, 1, 3 and 5: amount, pickup flags, respawn countdown.
object 89 20 160 432 7 0 160 1 1 16
object 90 21 200 432 7 3 160 1 0 0
object 91 22 240 432 7 0 160 2 8 0
object 92 23 280 432 7 0 160 1 0 0
# Two pushers closing on the gap between them: cycle 40, out at 5, back at 25.
object 95 30 400 432 7 0 160 40 5 25 1
object 95 31 640 432 7 0 160 40 5 25 -1
# The carrier: speed 512, climb 256, drop path 0, follows the hero.
object 96 32 800 200 7 0 160 512 256 0 0 -1
script 3
  target none
    key 0
      op 105 32
)";

// Each row replaces a table row's whole value list, so a row's length is the length of the list
// given here.
void addDemoBlockRows(ActorTables& t) {
    // Subtypes beyond the table's rows are skipped silently rather than growing the table.
    auto row = [&](int subtype, std::vector<int32_t> values) {
        if (subtype >= 0 && subtype < static_cast<int>(t.rows.size())) t.rows[static_cast<size_t>(subtype)].values = values;
    };
    // {far x, far y, sprite ref, group, palette, type, width, height, flags,
    //  layer, -, piece layer, gone cell value / pickup kind, effect animation}
    row(kDemoCrateSubtype, {400, 240, -1, 18, 0, 4, 36, 36, 160, 10, -1, 10, -1, -1});
    // The wall and the two strips share the crate's row; what sets them apart comes from their
    // level records' parameters.
    row(kDemoWallSubtype, {400, 240, -1, 18, 0, 4, 36, 36, 160, 10, -1, 10, -1, -1});
    row(kDemoWaveSubtype, {400, 240, -1, 18, 0, 4, 36, 36, 160, 10, -1, 10, -1, -1});
    row(kDemoGapSubtype, {400, 240, -1, 18, 0, 4, 36, 36, 160, 10, -1, 10, -1, -1});
    // Type 45 and a 30 x 30 box; its pickup-kind slot holds 4 where the blocks hold -1.
    row(kDemoRamSubtype, {400, 240, -1, 18, 0, 45, 30, 30, 160, 10, -1, 10, 4, -1});
    // Item subtypes 89-92 take these kinds in order; 91, for example, gets kind 3.
    const int kinds[4] = {0, 1, 3, 5};
    // The first item (kind 0) gets no effect animation (-1); the other three get animation 5.
    for (int i = 0; i < 4; ++i)
        row(kDemoItemSubtypes[i], {400, 240, -1, 18, 0, 2, 24, 24, 160, 10, -1, 10, kinds[i], i == 0 ? -1 : 5});
    // The pusher is a contact actor (0x1000000): the hero's sweep meets it,
    // is stopped at its side or carried on it, and it takes the hero along.
    row(kDemoPusherSubtype, {400, 240, -1, 18, 0, 88, 72, 72, 0x10000A0, 10, -1, 10, 0, -1});
    // The special items: blue gems (their own sprite, the one the levels
    // name for the results' special row and the intro). The last value is
    // the frame of that sprite the reward overlay draws beside its count:
    // 1, the gem standing on its anchor (frame 3 is the secrets' chest).
    row(kDemoCollectibleSubtype, {400, 240, kDemoSpecialItemEntry, kDemoLooksPack, 0, 2, 24, 24, 32, 10, -1, 10, 0, 1});
    // Damaged content: a block whose cells are 0 pixels wide (row of 12).
    row(kDemoBadCellSubtype, {400, 240, -1, 18, 0, 4, 0, 36, 160, 10, -1, 10});
    // Type 17 with a 64 x 48 box, for the carrier that the items level's script wakes.
    row(kDemoCarrierSubtype, {400, 240, -1, 18, 0, 17, 64, 48, 160, 10, -1, 10, 0, -1});
}

// Builds the items level for the game's stage: the second pusher moves right, and the four items
// by the hero's start are dropped.
std::string demoItemsStage() {
    std::string s = kDemoItemsLevel;
    const std::string second = "object 95 31 640 432 ";
    // The string is unique in the level text, so find hits the second pusher's record and never
    // the first's.
    const size_t at = s.find(second);
    if (at == std::string::npos) throw KitError("demoItemsStage: the second pusher is not where it was");
    // The replacement has the same length, so the text's later offsets keep their places.
    s.replace(at, second.size(), "object 95 31 900 432 ");
    // The four items by the hero's start are the test level's, taken there
    // only by a replay's hand-over: on the stage, where walking over them
    // takes none (three of them drawn as coins), they are left out.
    const std::string first = "# Items of kinds 0, 1, 3 and 5", last = "object 92 23 280 432 7 0 160 1 0 0\n";
    // Both searches run on the edited text; the pusher lines come after the items, so the move
    // does not disturb them.
    const size_t from = s.find(first), to = s.find(last);
    // to < from would mean the last item's line precedes the comment, and the erase length would
    // wrap around.
    if (from == std::string::npos || to == std::string::npos || to < from)
        throw KitError("demoItemsStage: the items are not where they were");
    // Erases from the comment's start through the last item's newline, taking the comment and all
    // four item records.
    s.erase(from, to + last.size() - from);
    return s;
}

// Each level is the plain floor plus one or two broken records, named for what they break.
std::vector<NamedLevel> damagedBlockLevels() {
    std::string floor = "layer 4 40 14\n";
    // Rows 12 and 13 are 40 walls; every other row is a wall, 38 empty cells and a wall, the same
    // frame as the demo levels.
    for (int r = 0; r < 14; ++r) floor += (r >= 12 ? std::string(40, '6') : "6" + std::string(38, '.') + "6") + "\n";
    // The hero record is shared by every damaged level, so each one fails only through the records
    // appended after it.
    floor += "object 0 1 200 432 7 0 160 2 -1 -1 -1 -1\n";
    // The counts and sizes follow from the last record's cell numbers: 3 x 11 = 33 cells and 20 x
    // 15 = 300, while 30000 x 30000 is 900,000,000. zero-cell-size places subtype 62, whose row is
    // 0 px wide. item-chain-loop's item names itself as next. item-chain-nowhere's crate names
    // 777, which no item has. drop-path-missing names path 99. The second empty-cycle pusher has
    // cycle -5.
    return {
        {"zero-cell-size", floor + "object 62 10 100 396 7 0 160 1 12 0 3 2 0 -1 0 0 -1\n"},
        {"block-33-cells", floor + "object 60 10 100 36 7 0 160 1 12 0 3 11 0 -1 0 0 -1\n"},
        {"block-300-cells", floor + "object 60 10 40 36 7 0 160 1 12 0 20 15 0 -1 0 0 -1\n"},
        {"block-too-big", floor + "object 60 10 40 36 7 0 160 1 12 0 30000 30000 0 -1 0 0 -1\n"},
        {"block-negative", floor + "object 60 10 100 200 7 0 160 1 12 0 -3 -2 0 -1 0 0 -1\n"},
        {"block-short-params", floor + "object 60 10 100 200 7 0 160 1\nobject 82 11 300 200 7 0 160\n"},
        {"item-chain-loop", floor + "object 60 10 100 396 7 0 160 1 12 0 3 2 500 -1 0 0 -1\n"
                                     "item 500 118 380 500 2 0 1 0 0 0\n"},
        {"item-chain-nowhere", floor + "object 60 10 100 396 7 0 160 1 12 0 3 2 777 -1 0 0 -1\n"
                                        "item 500 5000 -400 501 999 0 1 0 0 0\n"},
        {"drop-path-missing", floor + "object 96 32 300 200 7 0 160 512 256 99 0 -1\n"
                                       "script 3\n  target none\n    key 0\n      op 105 32\n"},
        {"drop-path-short", floor + "object 96 32 300 200 7 0 160 512\n"
                                     "script 3\n  target none\n    key 0\n      op 105 32\n"},
        {"pusher-empty-cycle", floor + "object 95 30 300 432 7 0 160 0 0 0 1\nobject 95 31 360 432 7 0 160 -5 9 9 -1\n"},
        {"pusher-short", floor + "object 95 30 300 432 7 0 160\n"},
    };
}

// Each entry holds a lambda, so the bytes are built only when the archive asks for them.
void addDemoBlocks(std::vector<DemoEntry>& out) {
    // The sprite description is parsed and encoded on each call; nothing is cached.
    out.push_back({"blocks.spr", [] { return encodeSprite(parseSpriteDescription(kDemoBlocksSprite)); }});
    // The bytes run up to the terminating NUL but leave it out (char_traits length), so the entry
    // holds only the level text.
    out.push_back({"level_blocks.txt", [] { return Bytes(kDemoBlocksLevel, kDemoBlocksLevel + std::char_traits<char>::length(kDemoBlocksLevel)); }});
    out.push_back({"level_items.txt", [] { return Bytes(kDemoItemsLevel, kDemoItemsLevel + std::char_traits<char>::length(kDemoItemsLevel)); }});
}

}  // namespace kit
