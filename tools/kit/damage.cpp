// Deterministic damaged variants of valid files.
#include "tools/kit/damage.h"
#include "tools/kit/loading.h"

#include "tools/kit/archive.h"
#include "tools/kit/font.h"
#include "tools/kit/gamedata.h"
#include "tools/kit/jad.h"
#include "tools/kit/recordstore.h"
#include "tools/kit/stringpool.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <set>

#include "io/recordjournal.h"

namespace kit {

// Gives the canonical name of each kind, which is the first name parseFileKind accepts; values
// outside the enumeration give "?".
std::string fileKindName(FileKind k) {
    switch (k) {
    case FileKind::Sprite: return "sprite";
    case FileKind::Archive: return "archive";
    case FileKind::StringPool: return "pool";
    case FileKind::RecordIndex: return "record-index";
    case FileKind::RecordJournal: return "record-journal";
    case FileKind::Jad: return "jad";
    case FileKind::CharMap: return "char-map";
    case FileKind::LevelObjects: return "level-objects";
    case FileKind::LevelScripts: return "level-scripts";
    case FileKind::Regions: return "regions";
    case FileKind::Pack: return "pack";
    case FileKind::TextPack: return "text-pack";
    case FileKind::DataNode: return "node";
    case FileKind::LayerHeader: return "layer-header";
    case FileKind::ContentTypes: return "content-types";
    case FileKind::Progress: return "progress";
    case FileKind::LoadingTable: return "loading-table";
    case FileKind::Conditions: return "conditions";
    }
    return "?";
}

// Each kind has its canonical name and at most one alias; "font" maps to Sprite, so the round trip
// through fileKindName gives back "sprite".
std::optional<FileKind> parseFileKind(std::string_view n) {
    if (n == "sprite" || n == "font") return FileKind::Sprite;
    if (n == "archive" || n == "bar") return FileKind::Archive;
    if (n == "pool" || n == "constants") return FileKind::StringPool;
    if (n == "record-index" || n == "rms") return FileKind::RecordIndex;
    if (n == "record-journal" || n == "journal") return FileKind::RecordJournal;
    if (n == "jad") return FileKind::Jad;
    if (n == "char-map" || n == "charmap") return FileKind::CharMap;
    if (n == "level-objects") return FileKind::LevelObjects;
    if (n == "level-scripts") return FileKind::LevelScripts;
    if (n == "regions") return FileKind::Regions;
    if (n == "pack") return FileKind::Pack;
    if (n == "text-pack") return FileKind::TextPack;
    if (n == "node" || n == "data-node") return FileKind::DataNode;
    if (n == "layer-header") return FileKind::LayerHeader;
    if (n == "content-types") return FileKind::ContentTypes;
    if (n == "progress") return FileKind::Progress;
    if (n == "loading-table") return FileKind::LoadingTable;
    if (n == "conditions") return FileKind::Conditions;
    return std::nullopt;
}

namespace {

// Every hand-built layout below describes big-endian fields, so this wrapper fixes that flag.
FileField bigEndianField(std::string group, int index, size_t offset, uint8_t width, bool isSigned, FieldRole role,
                         int64_t value, int64_t limit) {
    return FileField::make(std::move(group), index, offset, width, true, isSigned, role, value, limit);
}

// The archive starts with a 2-byte count, followed by entries of a 2-byte name length, the
// modified-UTF-8 name, a 4-byte offset and a 4-byte length; entry data follows the index.
FileLayout archiveLayout(ByteSpan data) {
    ArchiveReader a = ArchiveReader::parse(data);
    FileLayout l;
    l.size = data.size();
    const int n = static_cast<int>(a.entries().size());
    l.mark("count", 0);
    l.fields.push_back(bigEndianField("count", -1, 0, 2, true, FieldRole::Count, n, n));
    size_t pos = 2;
    for (int i = 0; i < n; ++i) {
        const ArchiveEntry& e = a.entries()[static_cast<size_t>(i)];
        size_t nameLen = encodeModifiedUtf8(e.name).size();
        l.mark("entry[" + std::to_string(i) + "]", pos);
        l.fields.push_back(bigEndianField("entry.name-length", i, pos, 2, false, FieldRole::Length,
                                          static_cast<int64_t>(nameLen), static_cast<int64_t>(nameLen)));
        if (nameLen > 0) {
            // Only the first byte of each non-empty name becomes a field; damage replaces it with
            // each alternative in turn.
            FileField f = bigEndianField("entry.name", i, pos + 2, 1, false, FieldRole::Marker, data[pos + 2], 0);
            f.alternatives = {0x80, 0xFF, 0xE2};
            l.fields.push_back(f);
        }
        pos += 2 + nameLen;
        l.fields.push_back(bigEndianField("entry.offset", i, pos, 4, true, FieldRole::Offset, e.offset, 0));
        // The limit is the longest length that still fits after the entry's offset, so the
        // past-end bad value asks for one byte more than the file holds.
        l.fields.push_back(bigEndianField("entry.length", i, pos + 4, 4, true, FieldRole::Length, e.length,
                                          static_cast<int64_t>(data.size()) - e.offset));
        pos += 8;
    }
    l.mark("index-end", pos);
    // The start of each entry's data is a boundary too, so a truncation can cut a file exactly
    // where an entry's data begins.
    for (int i = 0; i < n; ++i)
        l.mark("entry-data[" + std::to_string(i) + "]", static_cast<size_t>(a.entries()[static_cast<size_t>(i)].offset));
    return l;
}

// The pool starts with a 4-byte count, followed by each string as a 2-byte length and its
// modified-UTF-8 bytes.
FileLayout poolLayout(ByteSpan data) {
    StringPool pool = decodeStringPool(data);
    FileLayout l;
    l.size = data.size();
    const int n = static_cast<int>(pool.size());
    l.mark("count", 0);
    l.fields.push_back(bigEndianField("count", -1, 0, 4, true, FieldRole::Count, n, n));
    size_t pos = 4;
    for (int i = 0; i < n; ++i) {
        size_t len = encodeModifiedUtf8(pool[static_cast<size_t>(i)]).size();
        l.mark("string[" + std::to_string(i) + "]", pos);
        l.fields.push_back(bigEndianField("string.length", i, pos, 2, false, FieldRole::Length, static_cast<int64_t>(len),
                                          static_cast<int64_t>(data.size() - pos - 2)));
        if (len > 0) {
            FileField f = bigEndianField("string.byte", i, pos + 2, 1, false, FieldRole::Marker, data[pos + 2], 0);
            f.alternatives = {0x80, 0xFF, 0xE2};
            l.fields.push_back(f);
        }
        pos += 2 + len;
    }
    l.mark("end", pos);
    return l;
}

FileLayout recordIndexLayout(ByteSpan data) {
    RecordIndex idx = decodeRecordIndex(data);
    FileLayout l;
    l.size = data.size();
    // An empty index gets no fields or boundaries, so only the record-index specials and nothing
    // else can damage it.
    if (data.empty()) return l;
    const int n = static_cast<int>(idx.ids.size());
    l.mark("last-id", 0);
    l.fields.push_back(bigEndianField("last-id", -1, 0, 4, true, FieldRole::Index, idx.lastRecordId, 0));
    l.mark("count", 4);
    l.fields.push_back(bigEndianField("count", -1, 4, 4, true, FieldRole::Count, n, n));
    for (int i = 0; i < n; ++i) {
        l.mark("id[" + std::to_string(i) + "]", 8 + 4 * static_cast<size_t>(i));
        // The limit is lastRecordId+1, so the first-outside value is the first id above the last
        // one given out.
        l.fields.push_back(bigEndianField("id", i, 8 + 4 * static_cast<size_t>(i), 4, true, FieldRole::Index,
                                          idx.ids[static_cast<size_t>(i)], int64_t{idx.lastRecordId} + 1));
    }
    return l;
}

// A record store's journal: magic, the two indexes (length and bytes),
// the old record files (id, length, bytes), the files of the end (id,
// what), the check value.
FileLayout recordJournalLayout(ByteSpan data) {
    const std::optional<bramble::io::RecordJournal> j = bramble::io::decodeRecordJournal(data);
    if (!j) throw KitError("not a whole record-store journal");
    FileLayout l;
    l.size = data.size();
    l.mark("magic", 0);
    // The real magic is written as a Marker field, so damage swaps it for each alternative in
    // turn.
    FileField magic = bigEndianField("magic", -1, 0, 4, false, FieldRole::Marker, 0x52534A31, 0);
    magic.alternatives = {0x52534A32, 0};
    l.fields.push_back(magic);
    size_t pos = 4;
    auto lengthField = [&](const std::string& group, int index, int64_t length) {
        l.mark(group + "[" + std::to_string(index) + "]", pos);
        l.fields.push_back(bigEndianField(group, index, pos, 4, true, FieldRole::Length, length,
                                          static_cast<int64_t>(data.size() - pos - 4)));
        // An absent file is written with length -1 and no bytes, so pos only moves on by the bytes
        // that are really there.
        pos += 4 + static_cast<size_t>(std::max<int64_t>(length, 0));
    };
    // Only the old index can be absent; the new index is always written with its length.
    lengthField("old-index", -1, j->oldIndex ? static_cast<int64_t>(j->oldIndex->size()) : -1);
    lengthField("new-index", -1, static_cast<int64_t>(j->newIndex.size()));
    const int records = static_cast<int>(j->oldRecords.size());
    l.mark("records", pos);
    l.fields.push_back(bigEndianField("records", -1, pos, 4, true, FieldRole::Count, records, records));
    pos += 4;
    for (int i = 0; i < records; ++i) {
        const auto& [id, old] = j->oldRecords[static_cast<size_t>(i)];
        l.fields.push_back(bigEndianField("record.id", i, pos, 4, true, FieldRole::Index, id, 0));
        pos += 4;
        lengthField("record.length", i, old ? static_cast<int64_t>(old->size()) : -1);
    }
    const int after = static_cast<int>(j->after.size());
    l.mark("after", pos);
    l.fields.push_back(bigEndianField("after", -1, pos, 4, true, FieldRole::Count, after, after));
    pos += 4;
    for (int i = 0; i < after; ++i) {
        l.fields.push_back(bigEndianField("after.id", i, pos, 4, true, FieldRole::Index, j->after[static_cast<size_t>(i)].first, 0));
        FileField what = bigEndianField("after.what", i, pos + 4, 4, true, FieldRole::Marker, j->after[static_cast<size_t>(i)].second, 0);
        what.alternatives = {2, -1};
        l.fields.push_back(what);
        pos += 8;
    }
    // The last four bytes hold the check value; damageFile recomputes it for journal variants so a
    // changed journal can get past that check.
    l.mark("check", pos);
    return l;
}

FileLayout jadLayout(ByteSpan data) {
    FileLayout l;
    l.size = data.size();
    l.mark("line[0]", 0);
    int line = 1;
    for (size_t i = 0; i < data.size(); ++i)
        if (data[i] == '\n' && i + 1 < data.size()) l.mark("line[" + std::to_string(line++) + "]", i + 1);
    return l;
}

// A character map as a data node: tag, u16 count, then 16-bit
// little-endian elements (the form encodeShortNode writes).
FileLayout charMapLayout(ByteSpan data) {
    // Only the form whose first byte is 0x19 has the layout below, so other node forms are refused
    // instead of being given wrong offsets.
    if (data.empty() || data[0] != 0x19) throw KitError("the kit damages character maps in the 0x19 node form only");
    std::vector<int16_t> map = decodeShortNode(data);
    checkCharMap(map);
    FileLayout l;
    l.size = data.size();
    // Element k of the map sits at byte 3+2k, after the one-byte tag and the two-byte count.
    auto at = [](size_t element) { return 3 + 2 * element; };
    auto field = [&](std::string group, int index, size_t element, FieldRole role, int64_t limit) {
        FileField f;
        f.group = std::move(group);
        f.index = index;
        f.offset = at(element);
        f.width = 2;
        f.isSigned = true;
        f.role = role;
        f.value = map[element];
        f.limit = limit;
        l.fields.push_back(f);
    };
    l.mark("tag", 0);
    FileField count;
    count.group = "node.count";
    count.offset = 1;
    count.width = 2;
    count.role = FieldRole::Length;
    count.value = static_cast<int64_t>(map.size());
    count.limit = static_cast<int64_t>(map.size());
    l.fields.push_back(count);
    // map[0] is the bucket count S, and 2S shorts of first pairs follow it; groups start at
    // element 1+2S.
    const size_t S = static_cast<size_t>(map[0]);
    l.mark("size", at(0));
    field("map.size", -1, 0, FieldRole::Count, static_cast<int64_t>(S));
    l.mark("first-pairs", at(1));
    int group = 0;
    // Each group is a bucket, a pair count and that many pairs, so it spans 2+2*pairs shorts: with
    // S=2 the first group is at element 5, and if it has 3 pairs the next starts at 13.
    for (size_t j = 1 + 2 * S; j < map.size(); ++group) {
        l.mark("group[" + std::to_string(group) + "]", at(j));
        field("group.bucket", group, j, FieldRole::Index, static_cast<int64_t>(S));
        field("group.pairs", group, j + 1, FieldRole::Count, map[j + 1]);
        j += 2 + 2 * static_cast<size_t>(map[j + 1]);
    }
    return l;
}

// Takes the name up to the first '[', so "entry[3]" and "entry[7]" share the group "entry", and
// "index-end" is its own group.
std::string groupOf(const std::string& name) { return name.substr(0, name.find('[')); }

// Evenly spread choice of at most max of n items, first and last included.
std::vector<size_t> spread(size_t n, size_t max) {
    std::vector<size_t> out;
    if (n == 0 || max == 0) return out;
    if (n <= max) {
        for (size_t i = 0; i < n; ++i) out.push_back(i);
        return out;
    }
    if (max == 1) return {0};
    // With n=10 and max=4 this picks 0, 3, 6 and 9.
    for (size_t k = 0; k < max; ++k) out.push_back(k * (n - 1) / (max - 1));
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Writes the low width bytes of v in the field's byte order: width 2 big-endian with 0x1234 at
// offset 10 gives b[10]=0x12 and b[11]=0x34. Bytes past the end of b are skipped.
void store(Bytes& b, const FileField& f, int64_t v) {
    uint64_t u = static_cast<uint64_t>(v);
    for (size_t i = 0; i < f.width; ++i) {
        size_t shift = 8 * (f.bigEndian ? f.width - 1 - i : i);
        if (f.offset + i < b.size()) b[f.offset + i] = static_cast<uint8_t>(u >> shift);
    }
}

// The largest value the field can hold: 32767 for a signed 2-byte field, 65535 for an unsigned
// one, INT64_MAX from 8 bytes up.
int64_t maxOf(const FileField& f) {
    int bits = 8 * f.width;
    if (bits >= 64) return INT64_MAX;
    return f.isSigned ? (int64_t{1} << (bits - 1)) - 1 : (int64_t{1} << bits) - 1;
}

// For a 4-byte field this is 0xFFFFFFFF as a positive number, which writes the same bytes as -1
// would in a signed field.
int64_t allOnes(const FileField& f) { return f.width >= 8 ? -1 : (int64_t{1} << (8 * f.width)) - 1; }

// Picks out-of-range values by the field's role. fieldVariants skips any value equal to the
// current one, so a count that is already at its maximum gets no huge variant.
std::vector<std::pair<std::string, int64_t>> badValues(const FileField& f, size_t fileSize) {
    std::vector<std::pair<std::string, int64_t>> v;
    switch (f.role) {
    case FieldRole::Count:
        if (f.isSigned) v.emplace_back("negative", -1);
        // For a signed 2-byte count this is -32768, the most negative value the field can hold.
        if (f.isSigned) v.emplace_back("min", -(maxOf(f) + 1));
        v.emplace_back("plus-one", f.value + 1);
        v.emplace_back("huge", maxOf(f));
        break;
    case FieldRole::Length:
        v.emplace_back("plus-one", f.value + 1);
        // Skipped when the limit equals the value, because past-end would then repeat plus-one, as
        // with an archive name length.
        if (f.limit + 1 != f.value + 1) v.emplace_back("past-end", f.limit + 1);
        v.emplace_back("huge", maxOf(f));
        v.emplace_back("all-ones", allOnes(f));
        break;
    case FieldRole::Index:
        // Writes the limit itself, the first value outside the valid range of an index.
        v.emplace_back("first-outside", f.limit);
        v.emplace_back("huge", maxOf(f));
        if (f.isSigned) v.emplace_back("negative", -1);
        break;
    case FieldRole::Offset:
        v.emplace_back("at-end", static_cast<int64_t>(fileSize));
        v.emplace_back("past-end", static_cast<int64_t>(fileSize) + 1);
        if (f.isSigned) v.emplace_back("negative", -1);
        v.emplace_back("huge", maxOf(f));
        break;
    case FieldRole::Marker:
        for (int64_t a : f.alternatives) v.emplace_back("bad-" + std::to_string(a), a);
        break;
    // Flags have no generic bad values; sprite flags get their own bit toggles in fieldVariants.
    case FieldRole::Flags:
        break;
    }
    return v;
}

// Gathers variants for one original file: identical copies are dropped, and a repeated name gets
// "#2", "#3" and so on, so every variant name is unique.
class Collector {
public:
    Collector(ByteSpan original) : original_(original.begin(), original.end()) {}
    void add(const std::string& name, Bytes bytes) {
        if (bytes == original_) return;
        std::string n = name;
        for (int k = 2; !names_.insert(n).second; ++k) n = name + "#" + std::to_string(k);
        out_.push_back(DamagedFile{n, std::move(bytes)});
    }
    const Bytes& original() const { return original_; }
    // Moves the collected variants out; call it once, after every variant has been added.
    std::vector<DamagedFile> take() { return std::move(out_); }

private:
    Bytes original_;
    std::set<std::string> names_;
    std::vector<DamagedFile> out_;
};

void truncations(Collector& c, const FileLayout& l, size_t maxPerGroup) {
    // Groups boundaries by name prefix while keeping first-seen order, so the output order follows
    // the file layout and not the map's sort order.
    std::map<std::string, std::vector<const FileBoundary*>> groups;
    std::vector<std::string> order;
    for (const FileBoundary& b : l.boundaries) {
        std::string g = groupOf(b.name);
        if (!groups.count(g)) order.push_back(g);
        groups[g].push_back(&b);
    }
    std::set<size_t> done;
    const Bytes& orig = c.original();
    auto cut = [&](const std::string& name, size_t at) {
        // A cut must be shorter than the file, and each length is produced only once, even when
        // two boundaries share an offset.
        if (at >= orig.size() || !done.insert(at).second) return;
        c.add("truncate@" + name, Bytes(orig.begin(), orig.begin() + static_cast<std::ptrdiff_t>(at)));
    };
    cut("start", 0);
    for (const std::string& g : order) {
        const auto& list = groups[g];
        // A group with a single boundary is always cut, even when maxPerGroup is 0; larger groups
        // are thinned evenly.
        for (size_t i : spread(list.size(), list.size() == 1 ? 1 : maxPerGroup)) {
            cut(list[i]->name, list[i]->offset);
            // Each chosen boundary also gives a cut one byte before it, leaving the preceding item
            // one byte short.
            if (list[i]->offset > 0) cut(list[i]->name + "-1", list[i]->offset - 1);
        }
    }
    // Dropping only the last byte catches readers that never check the final field.
    if (!orig.empty()) cut("last-byte", orig.size() - 1);
}

void fieldVariants(Collector& c, const FileLayout& l, size_t maxPerGroup, bool spriteFlagsToggle) {
    std::map<std::string, std::vector<const FileField*>> groups;
    std::vector<std::string> order;
    for (const FileField& f : l.fields) {
        if (!groups.count(f.group)) order.push_back(f.group);
        groups[f.group].push_back(&f);
    }
    for (const std::string& g : order) {
        const auto& list = groups[g];
        // Within each group at most maxPerGroup fields are chosen by spread, each one damaged with
        // every bad value for its role, one variant per value.
        for (size_t i : spread(list.size(), maxPerGroup)) {
            const FileField& f = *list[i];
            for (const auto& [what, value] : badValues(f, l.size)) {
                if (value == f.value) continue;
                Bytes b = c.original();
                store(b, f, value);
                c.add(f.name() + "=" + what, std::move(b));
            }
        }
    }
    if (spriteFlagsToggle)
        if (const FileField* f = l.find("flags")) {
            // Each listed sprite flag bit is toggled on its own, one variant per bit, so the
            // reader meets a layout that its flags no longer describe.
            for (uint32_t bit : {kSpriteModuleExtra, kSpritePixelLength32, kSpriteWideCoords, kSpriteNoBoundingBoxes,
                                 kSpriteFModulePalette, kSpriteFrameRects, kSpriteWideModuleIndex, kSpriteWideFrameIndex,
                                 kSpriteImages}) {
                Bytes b = c.original();
                store(b, *f, f->value ^ bit);
                char name[32];
                std::snprintf(name, sizeof name, "flags^0x%X", bit);
                c.add(name, std::move(b));
            }
        }
}

void spriteSpecials(Collector& c, const FileLayout& l, size_t maxPerGroup) {
    // Frame modules turned into nested frames that contain their own frame.
    std::vector<const FileField*> indexFields;
    for (const FileField& f : l.fields)
        if (f.group == "fmodule.module" || f.group == "fmodule.frame") indexFields.push_back(&f);
    std::sort(indexFields.begin(), indexFields.end(), [](auto* a, auto* b) { return a->index < b->index; });
    // For each chosen frame module, the frame index is set to the frame that owns the module and
    // the nested-frame flag is set, so the frame contains itself; an owner too large for the field
    // is skipped.
    for (size_t i : spread(indexFields.size(), maxPerGroup)) {
        const FileField& idx = *indexFields[i];
        const FileField* flags = l.find("fmodule.flags", idx.index);
        if (!flags || idx.owner > maxOf(idx)) continue;
        Bytes b = c.original();
        store(b, idx, idx.owner);
        store(b, *flags, flags->value | kFModuleNestedFrame);
        c.add("fmodule[" + std::to_string(idx.index) + "]=self-nested", std::move(b));
    }
    // Two frames that contain each other.
    const FileField *a = nullptr, *b = nullptr;
    // Takes the first index field owned by frame 0 and the first owned by frame 1, which become
    // the two ends of the cycle below.
    for (const FileField* f : indexFields) {
        if (f->owner == 0 && !a) a = f;
        if (f->owner == 1 && !b) b = f;
    }
    // Frame 0's module is pointed at frame 1 and frame 1's at frame 0, both flagged nested, so
    // following them never ends.
    if (a && b && maxOf(*a) >= 1) {
        Bytes bytes = c.original();
        store(bytes, *a, 1);
        store(bytes, *l.find("fmodule.flags", a->index), l.find("fmodule.flags", a->index)->value | kFModuleNestedFrame);
        store(bytes, *b, 0);
        store(bytes, *l.find("fmodule.flags", b->index), l.find("fmodule.flags", b->index)->value | kFModuleNestedFrame);
        c.add("frames[0,1]=nested-cycle", std::move(bytes));
    }
    // A remap marker that no longer matches.
    for (const FileBoundary& m : l.boundaries)
        if (m.name == "remap-marker") {
            Bytes bytes = c.original();
            // Flips one bit 16 bytes past the remap-marker boundary, so the marker no longer
            // matches.
            bytes[m.offset + 16] ^= 0x20;
            c.add("remap.marker=changed", std::move(bytes));
        }
    // A colours-per-palette byte of 0 asks for 256 colours a palette.
    for (const FileField& f : l.fields)
        if (f.group == "palette.colors") {
            // Every palette.colors field gives its own variant; the Collector adds "#2" and so on
            // to the repeated names.
            Bytes bytes = c.original();
            store(bytes, f, 0);  // 256 colours per palette
            c.add("palette.colors=256", std::move(bytes));
        }
}

void recordIndexSpecials(Collector& c, const FileLayout& l) {
    const FileField* first = l.find("id", 0);
    const FileField* second = l.find("id", 1);
    if (first) {
        Bytes b = c.original();
        // Written only when a first id exists, so a store with no records gets no zero-id variant.
        store(b, *first, 0);
        c.add("id[0]=zero", std::move(b));
    }
    if (first && second) {
        Bytes b = c.original();
        // The second id is set to the first, so the index names the same record twice.
        store(b, *second, first->value);
        c.add("id[1]=duplicate", std::move(b));
    }
    Bytes odd = c.original();
    // One extra byte makes the length no longer 8 plus four bytes per id.
    odd.push_back(0);
    c.add("extra-byte", std::move(odd));
}

void jadSpecials(Collector& c) {
    const Bytes& o = c.original();
    // Each variant is the original with text added before and after it, so the valid lines are
    // still there to be read.
    auto with = [&](std::string_view prefix, std::string_view suffix) {
        Bytes b(prefix.begin(), prefix.end());
        b.insert(b.end(), o.begin(), o.end());
        b.insert(b.end(), suffix.begin(), suffix.end());
        return b;
    };
    c.add("line-without-colon", with("no colon on this line\n", ""));
    c.add("blank-lines", with("\n\r\n\n", "\n\n"));
    c.add("colon-only", with(":\n", ":"));
    c.add("key-only", with("Key:\n", "Other:"));
    // The explicit length of 9 keeps the embedded NUL bytes, which a plain string literal would
    // cut at the first one.
    c.add("nul-bytes", with(std::string_view("A\0B: v\0w\n", 9), ""));
    c.add("high-bytes", with("", "K\xFF: \xFE\xFD\n"));
    c.add("long-value", with("", "Long: " + std::string(70000, 'x') + "\n"));
    Bytes cr = o, joined;
    // Every LF becomes CR, so lines end with a lone CR; the next variant removes both kinds of
    // line end, making the file a single line.
    for (uint8_t& ch : cr)
        if (ch == '\n') ch = '\r';
    c.add("cr-line-ends", std::move(cr));
    for (uint8_t ch : o)
        if (ch != '\n' && ch != '\r') joined.push_back(ch);
    c.add("no-line-ends", std::move(joined));
}

void charMapSpecials(Collector& c, const FileLayout& l) {
    if (const FileField* size = l.find("map.size")) {
        Bytes b = c.original();
        store(b, *size, 0);
        c.add("map.size=zero", std::move(b));
    }
    // An extra empty group for bucket 0 (it drops that bucket's other
    // pairs), and a group whose pairs are missing.
    const Bytes& o = c.original();
    Bytes extra = o;
    extra.insert(extra.end(), {0, 0, 0, 0});  // group (bucket 0, 0 pairs)
    // The node count is read little-endian from bytes 1 and 2; each appended group adds two
    // shorts, so a count of 11 becomes 13.
    uint16_t n = static_cast<uint16_t>(o[1] | o[2] << 8);
    extra[1] = static_cast<uint8_t>(n + 2);
    extra[2] = static_cast<uint8_t>((n + 2) >> 8);
    c.add("group=empty-repeat", std::move(extra));
    Bytes cut = o;
    // The group claims 5 pairs but nothing follows it, so a reader must notice that the data ended
    // early.
    cut.insert(cut.end(), {0, 0, 5, 0});  // group (bucket 0, 5 pairs) with no pairs
    cut[1] = static_cast<uint8_t>(n + 2);
    cut[2] = static_cast<uint8_t>((n + 2) >> 8);
    c.add("group=pairs-missing", std::move(cut));
}

// The damage's own random numbers (splitmix64): the same seed gives the
// same damage on every machine.
struct SplitMix64 {
    uint64_t state;
    // Each call advances the state and returns a new value; the state must be seeded before the
    // first call.
    uint64_t operator()() {
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

void randomFlips(Collector& c, const DamageOptions& opt) {
    const Bytes& o = c.original();
    if (o.empty()) return;
    SplitMix64 next{opt.seed};
    for (size_t v = 0; v < opt.randomFlips; ++v) {
        Bytes b = o;
        // Each variant changes 1 to 3 bytes. The XOR mask is 1 to 255, so each flip changes its
        // byte; two flips on the same byte can cancel out, and the Collector then drops the copy.
        size_t flips = 1 + next() % 3;
        for (size_t k = 0; k < flips; ++k) {
            size_t at = next() % b.size();
            b[at] ^= static_cast<uint8_t>(1 + next() % 255);
        }
        c.add("flip#" + std::to_string(v), std::move(b));
    }
}

}  // namespace

// The byte span goes unused; the parser itself fills the layout and throws if the file does not
// parse.
template <typename Parse>
FileLayout gameDataLayout(ByteSpan, Parse parse) {
    FileLayout l;
    parse(&l);
    return l;
}

FileLayout layoutOf(FileKind kind, ByteSpan valid) {
    switch (kind) {
    case FileKind::Sprite: {
        FileLayout l;
        // Parsed with the default reading, so the layout describes the file as the kit reads it;
        // inspect uses the engine reading instead.
        parseSprite(valid, &l);
        return l;
    }
    case FileKind::Archive: return archiveLayout(valid);
    case FileKind::StringPool: return poolLayout(valid);
    case FileKind::RecordIndex: return recordIndexLayout(valid);
    case FileKind::RecordJournal: return recordJournalLayout(valid);
    case FileKind::Jad: return jadLayout(valid);
    case FileKind::CharMap: return charMapLayout(valid);
    case FileKind::LevelObjects:
    case FileKind::LevelScripts:
    case FileKind::Regions: return levelLayoutOf(kind, valid);
    case FileKind::Pack: return gameDataLayout(valid, [&](FileLayout* l) { parsePackFile(valid, l); });
    case FileKind::TextPack: return gameDataLayout(valid, [&](FileLayout* l) { parseTextPack(valid, l); });
    case FileKind::DataNode: return gameDataLayout(valid, [&](FileLayout* l) { decodeNode(valid, l); });
    case FileKind::LayerHeader: return gameDataLayout(valid, [&](FileLayout* l) { parseLayerHeader(valid, l); });
    case FileKind::ContentTypes: return gameDataLayout(valid, [&](FileLayout* l) { parseContentTypes(valid, l); });
    case FileKind::Progress: return gameDataLayout(valid, [&](FileLayout* l) { parseProgress(valid, l); });
    case FileKind::LoadingTable: return gameDataLayout(valid, [&](FileLayout* l) { parseLoadingTable(valid, l); });
    case FileKind::Conditions: return gameDataLayout(valid, [&](FileLayout* l) { parseConditionFile(valid, l); });
    }
    throw KitError("unknown file kind");
}

// The layout comes from a parse of the valid file, so an input that does not parse throws before
// any variant is made. The order of steps fixes the order of the variants and the numbers the CLI
// gives them, and the same options always give the same list.
std::vector<DamagedFile> damageFile(FileKind kind, ByteSpan valid, const DamageOptions& opt) {
    FileLayout layout = layoutOf(kind, valid);
    Collector c(valid);
    truncations(c, layout, opt.maxPerGroup);
    fieldVariants(c, layout, opt.maxPerGroup, kind == FileKind::Sprite);
    if (kind == FileKind::Sprite) spriteSpecials(c, layout, opt.maxPerGroup);
    if (kind == FileKind::RecordIndex) recordIndexSpecials(c, layout);
    if (kind == FileKind::Jad) jadSpecials(c);
    if (kind == FileKind::CharMap) charMapSpecials(c, layout);
    if (kind == FileKind::LevelObjects || kind == FileKind::LevelScripts || kind == FileKind::Regions)
        for (DamagedFile& d : levelSpecials(kind, valid, layout)) c.add(d.name, std::move(d.bytes));
    randomFlips(c, opt);
    std::vector<DamagedFile> out = c.take();
    if (kind == FileKind::RecordJournal) {
        // The count is taken first, so only the variants from before this loop get a checked copy,
        // and the copies that are added are never rechecked.
        const size_t damaged = out.size();
        for (size_t i = 0; i < damaged; ++i) {
            if (out[i].bytes.size() < 8) continue;
            Bytes checked = out[i].bytes;
            // Recomputes the CRC-32 over everything but the last four bytes and stores it
            // big-endian in those bytes; the copy is added only when this changes it, so the
            // damage can reach past the check value.
            const uint32_t crc = bramble::io::crc32(ByteSpan(checked.data(), checked.size() - 4));
            for (int k = 0; k < 4; ++k) checked[checked.size() - 4 + static_cast<size_t>(k)] = static_cast<uint8_t>(crc >> (24 - 8 * k));
            if (checked != out[i].bytes) out.push_back({"checked:" + out[i].name, std::move(checked)});
        }
    }
    return out;
}

// --- whole record stores -------------------------------------------------------

std::vector<DamagedRecordStore> damageRecordStore(const RecordStoreContents& valid, const DamageOptions& opt) {
    // Some variants below need a first record, such as flipping a byte of the first id and copying
    // the first record's data.
    if (valid.records.empty()) throw KitError("a damaged record store needs a store with records");
    RecordIndex index;
    for (const StoredRecord& r : valid.records) {
        index.ids.push_back(r.id);
        index.lastRecordId = std::max(index.lastRecordId, r.id);
    }
    // The rebuilt index uses the larger of the highest stored id and the given lastRecordId, so a
    // --last that is too low never yields an index its own records exceed.
    index.lastRecordId = std::max(index.lastRecordId, valid.lastRecordId);
    const Bytes sound = encodeRecordIndex(index);
    // The seed is changed by a fixed XOR, so this stream differs from the one randomFlips draws
    // for the same seed.
    SplitMix64 next{opt.seed ^ 0x73746f7265ull};
    auto randomBytes = [&](size_t n) {
        Bytes b(n);
        for (uint8_t& v : b) v = static_cast<uint8_t>(next());
        return b;
    };

    std::vector<DamagedRecordStore> out;
    auto add = [&](std::string name, std::optional<Bytes> bytes, std::vector<StoredRecord> files) {
        out.push_back({std::move(name), std::move(bytes), std::move(files)});
    };
    const std::vector<StoredRecord>& files = valid.records;
    add("index-random-bytes", randomBytes(sound.size()), files);
    add("index-random-64k", randomBytes(64 * 1024), files);
    add("index-cut-short", Bytes(sound.begin(), sound.begin() + 6), files);
    Bytes flipped = sound;
    flipped[11] ^= 0x80;  // the low byte of the first id
    add("index-id-byte-flipped", flipped, files);
    add("index-emptied", Bytes{}, files);
    add("index-missing", std::nullopt, files);
    RecordIndex withoutFirst = index;
    withoutFirst.ids.erase(withoutFirst.ids.begin());
    add("index-leaves-out-first-record", encodeRecordIndex(withoutFirst), files);
    RecordIndex namesMissing = index;
    // Names an id one past the last whose file does not exist, and raises lastRecordId to match,
    // so only the file is missing.
    namesMissing.lastRecordId = index.lastRecordId + 1;
    namesMissing.ids.push_back(namesMissing.lastRecordId);
    add("index-names-missing-record", encodeRecordIndex(namesMissing), files);
    std::vector<StoredRecord> beyond = files;
    // A file is added with an id above lastRecordId while the index stays sound; it copies the
    // first record's data, or uses one byte of value 1 if that record is empty.
    beyond.push_back({index.lastRecordId + 1, files.front().data.empty() ? Bytes{1} : files.front().data, false});
    add("record-beyond-last-id", sound, beyond);
    constexpr int32_t kHugeIds = 262142;  // 8 + 4 x 262,142 bytes: 1 MiB
    RecordIndex huge;
    huge.lastRecordId = kHugeIds;
    for (int32_t id = 1; id <= kHugeIds; ++id) huge.ids.push_back(id);
    add("index-huge", encodeRecordIndex(huge), files);
    ByteWriter w;
    // lastRecordId is set to the largest int32 and the count to kHugeIds, followed by random ids,
    // so the header agrees with the length while the ids make no sense.
    w.writeInt(std::numeric_limits<int32_t>::max());
    w.writeInt(kHugeIds);
    Bytes hugeRandom = w.take();
    const Bytes ids = randomBytes(4 * static_cast<size_t>(kHugeIds));
    hugeRandom.insert(hugeRandom.end(), ids.begin(), ids.end());
    add("index-huge-random", std::move(hugeRandom), files);

    // All the single-file damage of the sound index is added too, each with the record files
    // unchanged and its name prefixed "index:".
    for (DamagedFile& d : damageFile(FileKind::RecordIndex, sound, opt)) add("index:" + d.name, std::move(d.bytes), files);
    return out;
}

void writeDamagedRecordStore(const std::string& hostFolder, std::string_view storeName, const DamagedRecordStore& store,
                             const RecordStoreNaming& naming) {
    namespace fs = std::filesystem;
    // Record files are written before the index, under the names the given naming scheme yields.
    for (const StoredRecord& r : store.files)
        writeFile((fs::path(hostFolder) / recordFileName(storeName, r.id, naming)).string(), r.data);
    const std::string index = (fs::path(hostFolder) / storeIndexFileName(storeName, naming)).string();
    // A variant with no index removes any index file left in the folder, so that folder really has
    // none; an error from the removal is ignored.
    if (store.index) {
        writeFile(index, *store.index);
    } else {
        std::error_code ec;
        fs::remove(index, ec);
    }
}

}  // namespace kit
