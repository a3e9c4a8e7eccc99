// bramble-kit: command-line front end of the content kit. Builds archives,
// string pools, descriptors, sprites, fonts and record stores, inspects
// them, and writes damaged variants for fuzzing. Errors go to stderr with
// exit status 1; a usage error gives status 2.
#include "io/recordjournal.h"
#include "tools/cli/showcase_cmd.h"
#include "tools/cli/gamedata_cmd.h"
#include "tools/kit/archive.h"
#include "tools/cli/level_cmd.h"
#include "tools/kit/damage.h"
#include "tools/kit/describe.h"
#include "tools/kit/font.h"
#include "tools/kit/jad.h"
#include "tools/kit/recordstore.h"
#include "tools/kit/sprite.h"
#include "tools/kit/stringpool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

using namespace kit;

namespace {

// Printed together with kGameDataUsage when main catches Usage or is run with no arguments; a
// --help found after the first argument prints this text alone.
const char* const kUsage = R"(usage: bramble-kit <command> ...
  archive create OUT.bar [--folder DIR [--prefix P]] [--manifest FILE] [NAME=FILE ...]
  archive list FILE.bar
  archive extract FILE.bar NAME OUT
  pool build IN.txt OUT.bin       text form: one entry per line, \n \r \t \0 \\ \xHH \uHHHH escapes
  pool dump IN.bin                prints the text form
  jad OUT KEY=VALUE ...
  sprite IN.txt OUT               sprite description -> sprite data
  font IN.txt OUT MAP [--map-format node|text]
                                  font description -> font sprite and character map
  inspect KIND FILE               KIND: sprite, archive, pool, record-index, record-journal, jad, char-map,
                                  level-objects, level-scripts, regions (or below)
  level IN.txt OUTDIR             level description to pack entries OUTDIR/NN.bin
  damage KIND IN OUTDIR [--max-per-group N] [--flips N] [--seed N]
  actor-tables demo OUT | inspect FILE | damage IN OUTDIR
  store write FOLDER NAME [--last N] ID=FILE ...
  store read FOLDER NAME
  store damage FOLDER NAME OUTDIR  the store's damaged variants, each in a folder of OUTDIR
  showcase IN.txt|demo OUT        cross-promotion pack; also: inspect showcase FILE, damage showcase IN.txt|demo OUTDIR
)";

// Thrown by a command handler when its arguments have the wrong shape; main catches it, prints the
// usage text to stderr and returns 2 rather than the 1 used for a KitError.
struct Usage {};

// The file's bytes go into the string one for one, with no decoding, so the text parsers see
// exactly what is on disk.
std::string textOf(const std::string& path) {
    Bytes b = readFile(path);
    return std::string(b.begin(), b.end());
}

// Every output file is reported on stdout with its byte count after writeFile returns.
void save(const std::string& path, const Bytes& data) {
    writeFile(path, data);
    std::cout << path << ": " << data.size() << " bytes\n";
}

// Splits at the first '=', so the value may itself hold '=': "a=b=c" gives ("a", "b=c"). An empty
// name or a missing '=' throws; an empty value such as "a=" is accepted.
std::pair<std::string, std::string> keyValue(const std::string& arg) {
    size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) throw KitError("expected NAME=VALUE, got \"" + arg + "\"");
    return {arg.substr(0, eq), arg.substr(eq + 1)};
}

long long numberArg(const std::string& s) { return parseNumber(s); }

// Takes any alias that parseFileKind knows, so "bar" and "archive" are the same kind; an unknown
// name is a KitError with exit status 1, not a usage error.
FileKind kindArg(const std::string& s) {
    auto k = parseFileKind(s);
    if (!k) throw KitError("unknown file kind \"" + s + "\"");
    return *k;
}

// a[0] is the subcommand and a[1] the archive path; create takes any number of further arguments,
// list exactly one and extract exactly three.
int archive(const std::vector<std::string>& a) {
    if (a.size() < 2) throw Usage{};
    if (a[0] == "create") {
        ArchiveWriter w;
        std::string prefix;
        // A first pass collects --prefix, so the prefix applies to every --folder whatever the
        // order on the command line; if --prefix is given twice, the last one wins.
        for (size_t i = 2; i < a.size(); ++i)
            if (a[i] == "--prefix" && i + 1 < a.size()) prefix = a[++i];
        // The second pass adds entries in command-line order and steps over --prefix and its
        // value. A trailing --folder or --manifest with no value falls through to keyValue and is
        // refused there.
        for (size_t i = 2; i < a.size(); ++i) {
            if (a[i] == "--folder" && i + 1 < a.size()) w.addFolder(a[++i], prefix);
            else if (a[i] == "--manifest" && i + 1 < a.size()) w.addManifest(a[++i]);
            else if (a[i] == "--prefix") ++i;
            else {
                auto [name, file] = keyValue(a[i]);
                w.add(name, readFile(file));
            }
        }
        save(a[1], w.build());
        return 0;
    }
    // Every subcommand other than create reaches this point, so the file is read and parsed before
    // list or extract is matched.
    Bytes file = readFile(a[1]);
    ArchiveReader r = ArchiveReader::parse(file);
    if (a[0] == "list" && a.size() == 2) {
        // One line per entry: offset, length and name, separated by tabs, with the name converted
        // to UTF-8 for display.
        std::cout << r.entries().size() << " entries, index " << r.indexSize() << " bytes\n";
        for (const ArchiveEntry& e : r.entries())
            std::cout << "  " << e.offset << "\t" << e.length << "\t" << e.utf8Name() << "\n";
        return 0;
    }
    if (a[0] == "extract" && a.size() == 4) {
        const ArchiveEntry* e = r.find(a[2]);
        if (!e) throw KitError("no entry \"" + a[2] + "\"");
        // The span points into the file buffer and is copied into its own Bytes before it is
        // saved.
        ByteSpan d = r.data(*e);
        save(a[3], Bytes(d.begin(), d.end()));
        return 0;
    }
    throw Usage{};
}

int pool(const std::vector<std::string>& a) {
    // build parses the escaped text form into a pool and encodes it; dump below reverses this, so
    // dumping a built pool gives back equivalent text.
    if (a.size() == 3 && a[0] == "build") {
        save(a[2], encodeStringPool(parsePoolText(textOf(a[1]))));
        return 0;
    }
    if (a.size() == 2 && a[0] == "dump") {
        std::cout << formatPoolText(decodeStringPool(readFile(a[1])));
        return 0;
    }
    throw Usage{};
}

int jad(const std::vector<std::string>& a) {
    if (a.empty()) throw Usage{};
    JadProperties props;
    // a[0] is the output path; the remaining KEY=VALUE pairs keep their command-line order.
    for (size_t i = 1; i < a.size(); ++i) props.push_back(keyValue(a[i]));
    save(a[0], encodeJad(props));
    return 0;
}

int sprite(const std::vector<std::string>& a) {
    if (a.size() != 2) throw Usage{};
    std::string text = textOf(a[0]);
    // A font description would parse badly as a sprite, so it is refused with a pointer to the
    // font command.
    if (isFontDescription(text)) throw KitError(a[0] + " describes a font: use \"bramble-kit font\"");
    save(a[1], encodeSprite(parseSpriteDescription(text)));
    return 0;
}

int font(const std::vector<std::string>& a) {
    // Only two shapes are accepted: IN OUT MAP, or IN OUT MAP --map-format F; any other count or
    // option name is a usage error.
    if (a.size() != 3 && a.size() != 5) throw Usage{};
    std::string format = "node";
    if (a.size() == 5) {
        if (a[3] != "--map-format") throw Usage{};
        format = a[4];
    }
    // One build yields both the sprite and the character map, so the two outputs always come from
    // the same description.
    FontBuild f = buildFont(parseFontDescription(textOf(a[0])));
    save(a[1], encodeSprite(f.sprite));
    if (format == "node") {
        save(a[2], encodeShortNode(f.charMap));
    } else if (format == "text") {
        std::string t;
        // The text form is one signed decimal per line in map order, with a trailing newline.
        for (int16_t v : f.charMap) t += std::to_string(v) + "\n";
        save(a[2], Bytes(t.begin(), t.end()));
    } else {
        throw KitError("map format is node or text");
    }
    return 0;
}

int inspect(const std::vector<std::string>& a) {
    if (a.size() != 2) throw Usage{};
    FileKind kind = kindArg(a[0]);
    Bytes data = readFile(a[1]);
    // Level kinds are handled by the level module, which returns true when it has printed the
    // file; every other kind falls to the switch.
    if (kitcli::inspectLevelEntry(kind, data)) return 0;
    switch (kind) {
    case FileKind::Sprite: {
        FileLayout layout;
        // What the engine loads, inspect shows (with notes on what the
        // kit's writer would never produce).
        SpriteModel m = parseSprite(data, &layout, SpriteReading::AsEngine);
        std::cout << describeSprite(m, &layout);
        break;
    }
    case FileKind::Archive:
        // The bytes read above go unused here: the list path reads and parses the file again and
        // prints its index.
        return archive({"list", a[1]});
    case FileKind::StringPool:
        std::cout << formatPoolText(decodeStringPool(data));
        break;
    case FileKind::RecordIndex: {
        RecordIndex idx = decodeRecordIndex(data);
        std::cout << "lastRecordId " << idx.lastRecordId << ", " << idx.ids.size() << " records:";
        for (int32_t id : idx.ids) std::cout << " " << id;
        std::cout << "\n";
        break;
    }
    case FileKind::RecordJournal: {
        const std::optional<bramble::io::RecordJournal> j = bramble::io::decodeRecordJournal(data);
        if (!j) throw KitError("not a whole record-store journal (its length, magic or check value is wrong)");
        // Formats an index for display; an index that is absent in the journal prints "no index
        // file" instead of being decoded.
        auto index = [](const std::optional<Bytes>& b) {
            if (!b) return std::string("no index file");
            const RecordIndex idx = decodeRecordIndex(*b);
            std::string s = "lastRecordId " + std::to_string(idx.lastRecordId) + ", records";
            for (int32_t id : idx.ids) s += " " + std::to_string(id);
            return s;
        };
        std::cout << "index as it was: " << index(j->oldIndex) << "\nindex to come: " << index(j->newIndex) << "\n";
        // For each record the journal touches, shows the size of the file it held before, or that
        // it had none.
        for (const auto& [id, old] : j->oldRecords)
            std::cout << "record " << id << " written, held before: "
                      << (old ? std::to_string(old->size()) + " bytes" : std::string("no file")) << "\n";
        for (const auto& [id, removed] : j->after) std::cout << "record " << id << (removed ? " removed" : " emptied") << " after\n";
        break;
    }
    case FileKind::Jad:
        for (const auto& [k, v] : parseJad(data)) std::cout << k << " = " << v << "\n";
        break;
    case FileKind::CharMap: {
        // The map is checked before printing, so map[0] can be read and reported as the bucket
        // count.
        std::vector<int16_t> map = decodeShortNode(data);
        checkCharMap(map);
        std::cout << map[0] << " buckets, " << map.size() << " shorts:";
        for (int16_t v : map) std::cout << " " << v;
        std::cout << "\n";
        break;
    }
    default:
        // The remaining kinds are game-data formats, printed by inspectGameData.
        inspectGameData(kind, data);
        break;
    }
    return 0;
}

int damage(const std::vector<std::string>& a) {
    if (a.size() < 3) throw Usage{};
    FileKind kind = kindArg(a[0]);
    DamageOptions opt;
    // Options start after the three positional arguments KIND IN OUTDIR, and each one must be
    // followed by a value, or the call is a usage error.
    for (size_t i = 3; i < a.size(); ++i) {
        if (i + 1 >= a.size()) throw Usage{};
        if (a[i] == "--max-per-group") opt.maxPerGroup = static_cast<size_t>(numberArg(a[++i]));
        else if (a[i] == "--flips") opt.randomFlips = static_cast<size_t>(numberArg(a[++i]));
        else if (a[i] == "--seed") opt.seed = static_cast<uint64_t>(numberArg(a[++i]));
        else throw Usage{};
    }
    Bytes valid = readFile(a[1]);
    std::vector<DamagedFile> out = damageFile(kind, valid, opt);
    namespace fs = std::filesystem;
    // The stem of the input gives each variant's name, so "hero.spr" with a variant named
    // "count=huge" becomes "hero.0000.count=huge".
    std::string stem = fs::path(a[1]).stem().string();
    int n = 0;
    for (const DamagedFile& d : out) {
        std::string safe;
        // Any character other than a letter, digit, '.', '-' or '=' becomes '_', so a variant name
        // such as "entry[2].offset" cannot add path separators or brackets to the file name.
        for (char c : d.name) safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '=') ? c : '_';
        char num[16];
        // A four-digit running number keeps the files in generation order when listed by name;
        // past 9999 the number simply grows longer.
        std::snprintf(num, sizeof num, "%04d", n++);
        writeFile((fs::path(a[2]) / (stem + "." + num + "." + safe)).string(), d.bytes);
    }
    std::cout << out.size() << " damaged variants of " << a[1] << " in " << a[2] << "\n";
    return 0;
}

int store(const std::vector<std::string>& a) {
    if (a.size() < 3) throw Usage{};
    if (a[0] == "write") {
        RecordStoreContents s;
        // Arguments after FOLDER NAME are --last N, which sets lastRecordId, or ID=FILE pairs; IDs
        // are parsed as numbers and narrowed to 32 bits.
        for (size_t i = 3; i < a.size(); ++i) {
            if (a[i] == "--last" && i + 1 < a.size()) {
                s.lastRecordId = static_cast<int32_t>(numberArg(a[++i]));
                continue;
            }
            auto [id, file] = keyValue(a[i]);
            // Records given on the command line always exist, so missing is false.
            s.records.push_back(StoredRecord{static_cast<int32_t>(numberArg(id)), readFile(file), false});
        }
        writeRecordStore(a[1], a[2], s);
        std::cout << "store " << a[2] << ": " << storeIndexFileName(a[2]) << " and " << s.records.size() << " records\n";
        return 0;
    }
    if (a[0] == "damage" && a.size() == 4) {
        namespace fs = std::filesystem;
        RecordStoreContents s = readRecordStore(a[1], a[2]);
        // Records that the index names but whose files are absent are dropped, so the damage is
        // built from the records that really exist.
        std::erase_if(s.records, [](const StoredRecord& r) { return r.missing; });
        const std::vector<DamagedRecordStore> variants = damageRecordStore(s);
        int n = 0;
        for (const DamagedRecordStore& d : variants) {
            std::string safe;
            for (char c : d.name) safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '=') ? c : '_';
            char num[16];
            std::snprintf(num, sizeof num, "%04d", n++);
            // Each variant gets its own folder, NNNN.name under OUTDIR, because a variant is a
            // whole store of several files and not a single file.
            const fs::path folder = fs::path(a[3]) / (std::string(num) + "." + safe);
            fs::create_directories(folder);
            writeDamagedRecordStore(folder.string(), a[2], d);
        }
        std::cout << variants.size() << " damaged variants of store " << a[2] << " in " << a[3] << "\n";
        return 0;
    }
    if (a[0] == "read" && a.size() == 3) {
        RecordStoreContents s = readRecordStore(a[1], a[2]);
        std::cout << "lastRecordId " << s.lastRecordId << "\n";
        for (const StoredRecord& r : s.records)
            std::cout << "  " << r.id << ": " << (r.missing ? std::string("missing") : std::to_string(r.data.size()) + " bytes")
                      << "\n";
        return 0;
    }
    throw Usage{};
}

}  // namespace

// Every option some command takes; a command that takes a new option adds it
// here. Anything else that looks like an option is refused, not taken for a
// file name.
const char* const kOptions[] = {"--prefix", "--folder", "--manifest", "--map-format", "--max-per-group",
                                "--flips",  "--seed",   "--last", "--firsts", "--sep"};

// Declared here and defined in actor_cmd.cpp.
int actorTablesCommand(const std::vector<std::string>& args);  // actor_cmd.cpp

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // With no arguments, the usage text is printed and the status is 2; an explicit --help or -h
    // as the first argument gives status 0.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsage << kGameDataUsage;
        return args.empty() ? 2 : 0;
    }
    for (const std::string& a : args) {
        // Only arguments starting with '-' followed by a non-digit are treated as options, so "-5"
        // passes as a value and a lone "-" passes as a file name.
        if (a.size() < 2 || a[0] != '-' || (a[1] >= '0' && a[1] <= '9')) continue;  // a negative number is a value
        // A help flag anywhere on the line wins over the command and prints only kUsage.
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // Any other option-like argument not listed in kOptions stops the run before a command
        // sees it.
        if (std::find(std::begin(kOptions), std::end(kOptions), a) == std::end(kOptions)) {
            std::cerr << "bramble-kit: unknown option " << a << "\n" << kUsage;
            return 2;
        }
    }
    std::string cmd = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    try {
        // Showcase owns "showcase" and also "inspect showcase" and "damage showcase"; these must
        // be matched before inspect and damage, which would refuse the kind. A negative result
        // means bad arguments.
        if (cmd == "showcase" || ((cmd == "inspect" || cmd == "damage") && !rest.empty() && rest[0] == "showcase")) {
            const int rc = showcaseCommand(cmd, rest);
            if (rc < 0) throw Usage{};
            return rc;
        }
        if (cmd == "archive") return archive(rest);
        if (cmd == "pool") return pool(rest);
        if (cmd == "jad") return jad(rest);
        if (cmd == "sprite") return sprite(rest);
        if (cmd == "font") return font(rest);
        if (cmd == "inspect") return inspect(rest);
        if (cmd == "level") return kitcli::levelCommand(rest);
        if (cmd == "damage") return damage(rest);
        if (cmd == "store") return store(rest);
        // gameDataCommand returns a negative value for commands it does not own, 2 for bad
        // arguments, and otherwise its exit status.
        if (int r = gameDataCommand(cmd, rest); r >= 0) {
            if (r == 2) throw Usage{};
            return r;
        }
        if (cmd == "actor-tables") return actorTablesCommand(rest);
        throw Usage{};
    } catch (const Usage&) {
        std::cerr << kUsage << kGameDataUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "bramble-kit " << cmd << ": " << e.what() << "\n";
        return 1;
    }
}
