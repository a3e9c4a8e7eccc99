// The record-store index file format, and a store's ids beside its record
// files.
#include "io/recordindex.h"

#include <algorithm>
#include <limits>
#include <set>

namespace bramble::io {

namespace {

int32_t highestId(const std::vector<int32_t>& ids) {
    return ids.empty() ? 0 : *std::max_element(ids.begin(), ids.end());
}

}  // namespace

RecordIndexData parseRecordIndex(std::span<const uint8_t> bytes) {
    RecordIndexData index;
    if (bytes.empty()) return index;
    auto be32 = [&](size_t at) {
        return static_cast<int32_t>((uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
                                    (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3]);
    };
    if (bytes.size() < 8) {
        ++index.problems;  // no count: nothing in it can be trusted
        return index;
    }
    index.lastRecordId = be32(0);
    int64_t count = be32(4);
    const int64_t present = static_cast<int64_t>((bytes.size() - 8) / 4);
    if (count < 0) {
        ++index.problems;
        count = 0;
    }
    if (count != present || (bytes.size() - 8) % 4 != 0) ++index.problems;  // cut short, or bytes left over
    count = std::min(count, present);
    std::set<int32_t> seen;
    for (int64_t i = 0; i < count; ++i) {
        const int32_t id = be32(8 + 4 * static_cast<size_t>(i));
        if (id < 1 || !seen.insert(id).second) {
            ++index.problems;
            continue;
        }
        if (id > index.lastRecordId) {
            ++index.problems;
            index.lastRecordId = id;
        }
        index.ids.push_back(id);
    }
    // The last id only grows, from 0: a negative one is damage. A damaged
    // index cannot be trusted for its last id either: the highest id it kept
    // takes its place (0 when none), so that the next record of a store that
    // lost its index is record 1 again.
    if (index.lastRecordId < 0) ++index.problems;
    if (index.problems) index.lastRecordId = highestId(index.ids);
    return index;
}

std::vector<uint8_t> encodeRecordIndex(int32_t lastRecordId, std::span<const int32_t> ids) {
    std::vector<uint8_t> out;
    out.reserve(8 + 4 * ids.size());
    auto put = [&](int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        out.push_back(static_cast<uint8_t>(u >> 24));
        out.push_back(static_cast<uint8_t>(u >> 16));
        out.push_back(static_cast<uint8_t>(u >> 8));
        out.push_back(static_cast<uint8_t>(u));
    };
    put(lastRecordId);
    put(static_cast<int32_t>(ids.size()));
    for (int32_t id : ids) put(id);
    return out;
}

std::optional<int64_t> recordFileId(std::string_view name, std::string_view prefix, std::string_view suffix) {
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return std::nullopt;
    std::string_view number = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const bool negative = number.front() == '-';
    if (negative) number.remove_prefix(1);
    if (number.empty() || number.size() > 10 || (number.front() == '0' && (number.size() > 1 || negative)))
        return std::nullopt;
    int64_t value = 0;
    for (char c : number) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

int64_t indexReadLimit(size_t recordFiles) {
    constexpr int64_t kSmallIndex = 64 * 1024;  // a damaged index this small is read and its ids checked
    return std::max<int64_t>(kSmallIndex, 8 + 4 * static_cast<int64_t>(recordFiles));
}

RecordStoreIds reconcileRecordIndex(const RecordIndexData& index, std::span<const RecordFile> files) {
    // The record files by id (a name may appear in two letter cases).
    std::vector<std::pair<int32_t, bool>> present;
    present.reserve(files.size());
    for (const RecordFile& f : files)
        if (f.id >= 1 && f.id <= std::numeric_limits<int32_t>::max())
            present.emplace_back(static_cast<int32_t>(f.id), f.holdsBytes);
    std::sort(present.begin(), present.end());
    std::vector<std::pair<int32_t, bool>> unique;
    for (const auto& [id, holdsBytes] : present) {
        if (!unique.empty() && unique.back().first == id) unique.back().second = unique.back().second || holdsBytes;
        else unique.emplace_back(id, holdsBytes);
    }
    auto find = [&](int32_t id) {
        auto it = std::lower_bound(unique.begin(), unique.end(), std::make_pair(id, false));
        return it != unique.end() && it->first == id ? it : unique.end();
    };

    RecordStoreIds out;
    std::set<int32_t> named;
    for (int32_t id : index.ids) {
        if (!named.insert(id).second) continue;
        if (find(id) != unique.end()) out.ids.push_back(id);
        else ++out.dropped;
    }
    std::vector<int32_t> unnamed;  // files holding bytes the index leaves out, by id
    for (const auto& [id, holdsBytes] : unique)
        if (holdsBytes && !named.count(id)) unnamed.push_back(id);
    const bool namesNone = named.empty() && !unnamed.empty();
    out.problems = index.problems + out.dropped + (namesNone ? 1 : 0);
    if (out.problems == 0) {
        out.lastRecordId = index.lastRecordId;
        out.strays = std::move(unnamed);
        return out;
    }
    for (int32_t id : unnamed) out.ids.push_back(id);
    out.adopted = static_cast<int>(unnamed.size());
    const int32_t highest = highestId(out.ids);
    out.lastRecordId = index.problems == 0 ? std::max(index.lastRecordId, highest) : highest;
    return out;
}

}  // namespace bramble::io
