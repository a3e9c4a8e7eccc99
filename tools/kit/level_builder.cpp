// Level description builders and the level pack of a description.
#include "tools/kit/level_builder.h"

#include <cstdio>

#include "tools/kit/gamedata.h"
#include "tools/kit/level.h"

#include <map>

namespace kit::levelbuild {

// Builds two layers as text: layer 2 with every cell "." separated by spaces, then layer 4 with
// one unspaced character per cell. For example, columns 3 and rows 4 give four ". . ." lines, then
// "...", "...", "666", "666".
std::string roomMap(int columns, int rows, const std::vector<Wall>& walls) {
    std::string s = "layer 2 " + std::to_string(columns) + " " + std::to_string(rows) + "\n";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) s += c ? " ." : ".";
        s += "\n";
    }
    s += "layer 4 " + std::to_string(columns) + " " + std::to_string(rows) + "\n";
    for (int r = 0; r < rows; ++r) {
        // Rows rows-2 and rows-1 are solid floor; a room of fewer than 2 rows is solid throughout.
        std::string line(static_cast<size_t>(columns), r >= rows - 2 ? '6' : '.');
        // A wall only marks rows it covers inside the room; a column outside 0..columns-1 is
        // skipped rather than written out of range.
        for (const Wall& w : walls)
            if (r >= w.first && r <= w.last && w.column >= 0 && w.column < columns) line[static_cast<size_t>(w.column)] = '6';
        s += line + "\n";
    }
    return s;
}

// The flags 7 and layer 160 are fixed; params follow in order, each space-separated, and an empty
// list ends the line after 160.
std::string object(int subtype, int id, int x, int y, int anim, const std::vector<int>& params) {
    std::string s = "object " + std::to_string(subtype) + " " + std::to_string(id) + " " + std::to_string(x) + " " +
                    std::to_string(y) + " 7 " + std::to_string(anim) + " 160";
    for (int p : params) s += " " + std::to_string(p);
    return s + "\n";
}

namespace {

// The description with each line passed through `edit`.
template <typename Edit>
std::string eachLine(const std::string& description, Edit edit) {
    // Splits on '\n' and rejoins, so the trailing newline is kept exactly as given: "a\nb\n" gives
    // edit("a"), edit("b") and "A\nB\n" for an upper-casing edit, with no extra empty line. An
    // empty description gives an empty result.
    std::string out;
    size_t at = 0;
    while (at < description.size()) {
        size_t end = description.find('\n', at);
        if (end == std::string::npos) end = description.size();
        out += edit(description.substr(at, end - at));
        if (end < description.size()) out += '\n';
        at = end + 1;
    }
    return out;
}

}  // namespace

std::string heroClearOfPad(const std::string& description) {
    return eachLine(description, [](const std::string& line) {
        int x = 0, y = 0, n = 0;
        // Only lines that start exactly "object 0 1 " and carry two parseable numbers are changed;
        // %n marks where y ends, so the rest of the line is copied unchanged.
        if (line.rfind("object 0 1 ", 0) == 0 && std::sscanf(line.c_str(), "object 0 1 %d %d%n", &x, &y, &n) == 2 &&
            x < kPadClearX)
            return "object 0 1 " + std::to_string(kPadClearX) + " " + std::to_string(y) + line.substr(static_cast<size_t>(n));
        return line;
    });
}

std::string actorsMovedRight(const std::string& description, int dx) {
    return eachLine(description, [dx](const std::string& line) {
        char kind[8] = {};
        int a = 0, b = 0, x = 0, n = 0;
        // %7s keeps at most 7 characters in the 8-byte kind buffer. X is the fourth field of an
        // object line, after subtype and id; the hero (subtype 0, id 1) falls through and is kept
        // unchanged.
        if (std::sscanf(line.c_str(), "%7s %d %d %d%n", kind, &a, &b, &x, &n) == 4 && std::string(kind) == "object" &&
            !(a == 0 && b == 1))
            return "object " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(x + dx) +
                   line.substr(static_cast<size_t>(n));
        // On a link line, x is the third field, after the id. For example, "link 5 100 200 6 0 0"
        // with dx 40 becomes "link 5 140 200 6 0 0".
        if (std::sscanf(line.c_str(), "%7s %d %d%n", kind, &a, &x, &n) == 3 && std::string(kind) == "link")
            return "link " + std::to_string(a) + " " + std::to_string(x + dx) + line.substr(static_cast<size_t>(n));
        return line;
    });
}

std::string link(int id, int x, int y, int next, int code, int arg) {
    return "link " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(next) + " " + std::to_string(code) + " " + std::to_string(arg) + "\n";
}

// Parsing errors from parseLevelDescription propagate; nothing is packed then.
Bytes levelPack(const std::string& description) { return levelPack(parseLevelDescription(description)); }

Bytes levelPack(const LevelModel& model) {
    const std::map<int, Bytes> entries = levelEntries(model);
    std::vector<PackEntry> pack;
    // Entries 0 through kLevelRegionsEntry inclusive, in order; any entry keyed above
    // kLevelRegionsEntry is not packed.
    for (int e = 0; e <= kLevelRegionsEntry; ++e) {
        auto it = entries.find(e);
        PackEntry p;
        // An absent id and an empty payload are treated alike: both are written as an empty entry.
        if (it == entries.end() || it->second.empty()) p.empty = true;
        else p.payload = it->second;
        pack.push_back(std::move(p));
    }
    return buildPack(pack).header;
}

}  // namespace kit::levelbuild
