// Damage mode for fuzzing and robustness tests: from a valid file, a
// deterministic list of damaged variants: truncation at every section
// boundary (and one byte short of it), counts made negative, one too many
// or huge, lengths that run past the end, indices and offsets out of range,
// unknown markers and format codes, flag bits toggled, file-specific cases
// (nested frames that contain themselves, malformed names, duplicate
// record ids, descriptor lines without ':') and a few seeded byte flips.
// The same input and options always give the same variants in the same
// order, each with a stable name.
#pragma once

#include "tools/kit/recordstore.h"
#include "tools/kit/sprite.h"

#include <optional>
#include <string>
#include <vector>

namespace kit {

enum class FileKind {
    Sprite, Archive, StringPool, RecordIndex, RecordJournal, Jad, CharMap,
    Pack, TextPack, DataNode, LayerHeader, ContentTypes, Progress,
    LoadingTable, Conditions,
    LevelObjects, LevelScripts, Regions
};

std::string fileKindName(FileKind kind);
// "sprite", "archive" (or "bar"), "pool", "record-index", "record-journal"
// (a record store's journal, io/recordjournal.h), "jad",
// "char-map" (a character map in its data-node form), "pack" (a header
// file), "text-pack", "node", "layer-header", "content-types", "progress",
// "loading-table", "conditions", "level-objects", "level-scripts", "regions"
// (level pack entries 15-17).
std::optional<FileKind> parseFileKind(std::string_view name);

struct DamagedFile {
    std::string name;
    Bytes bytes;
};

struct DamageOptions {
    size_t maxPerGroup = 6;    // records of one kind damaged at most (spread over the file)
    size_t randomFlips = 8;    // seeded variants with one to three flipped bytes
    uint64_t seed = 0x6272616d626c65ull;
};

// Layout of a valid file of that kind; throws KitError when it is not valid.
FileLayout layoutOf(FileKind kind, ByteSpan valid);
// A journal's check value catches every damage: each damaged journal also
// comes with the check value recomputed ("checked:" names), so that its
// structure is what a reader meets.
std::vector<DamagedFile> damageFile(FileKind kind, ByteSpan valid, const DamageOptions& options = {});

// A whole record store damaged: its index bytes (none: no index file) and
// the record files beside it, written as given.
struct DamagedRecordStore {
    std::string name;
    std::optional<Bytes> index;
    std::vector<StoredRecord> files;
};
// From a valid store with at least one record: the store-level damage of
// a player's device (the index of random bytes, of 64 KiB of them, cut
// short, one id byte flipped, emptied, missing, leaving out the first
// record, naming an id without a file; a record file beyond the last id the
// index does not name; an index of 262,142 ids and one of random ids behind
// a sound header, 1 MiB each), then every damaged variant of the index file
// ("index:" + its name), each beside the valid record files unless its name
// says otherwise. Deterministic for a seed.
std::vector<DamagedRecordStore> damageRecordStore(const RecordStoreContents& valid, const DamageOptions& options = {});
// Writes one into hostFolder (the mapped application folder); an index
// file of the store left from before is removed when the variant has none.
void writeDamagedRecordStore(const std::string& hostFolder, std::string_view storeName, const DamagedRecordStore& store,
                             const RecordStoreNaming& naming = {});

// The level entries' own layouts and damage (level_damage.cpp).
FileLayout levelLayoutOf(FileKind kind, ByteSpan valid);
std::vector<DamagedFile> levelSpecials(FileKind kind, ByteSpan valid, const FileLayout& layout);

}  // namespace kit
