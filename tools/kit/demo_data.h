// The game data of the demo device root: resource packs (fonts with the
// character map, texts in two languages, sprites for the fixed sprite
// slots, a screen picture), the math tables, a small level pack, the sound
// content types, and the string-pool texts the data code reads.
//
// (each pack an archive entry named by its number, demoPackName)
//   0       0-2 fonts, 3 character map, 4 sprite + 5 its picture (screen
//           sprite); sub-pack 0.1: 6 English texts (slot 1, LZMA),
//           7 German texts (slot 1)
//   1       0 quarter-wave sine table (513 ints, 16384 = 1), 1 extra table
//   2       a level: layers 0, 1 and 4 (three entries each), 15-17 raw
//   18      sprites 0-12 (the fixed sprite references of group 18), 13 the
//           corner buttons, 14 and 15 the two logos
//   19      sprite 0
//   types.bin  sound content types
#pragma once

#include <vector>

#include "tools/kit/demo.h"
#include "tools/kit/font.h"
#include "tools/kit/gamedata.h"

namespace kit {

// Pool texts of the data code: 13, 48, 52, 76, 108, 133, 137, 138 (entries
// 1 and 111 are the runtime's "" and ","). Throws KitError when an entry
// already holds another text.
void addDemoDataPool(StringPool& pool);
void addDemoData(std::vector<DemoEntry>& entries);

// The game's fonts (pack 0 entries 0-2; they share the character map of
// entry 3), drawn from DejaVu Sans Bold at a size a phone game's texts have
// on the 800 x 480 view: printable ASCII, the Latin-1 letters and signs, and
// a few typographic marks. Built once.
inline constexpr const char* kDemoFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr int kDemoFontPixels = 18;
const FontBuild& demoGameFont();
// Throws KitError naming `where` when the game's fonts lack a character the
// text (UTF-8, with the game's inline codes) draws.
void checkDemoText(const std::string& utf8, const std::string& where);

// Pieces the tests use as well.
std::vector<std::string> demoTexts(bool german);
DataNode demoSineNode();
std::array<std::optional<LayerGrid>, 5> demoLevelLayers();

}  // namespace kit
