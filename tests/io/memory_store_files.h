// A record store's files kept in memory, for the journal's tests and fuzz
// target: every operation counts, one can be made to fail (a write then
// leaves the file as it was) and one can stand for a crash (it throws Crash
// before it is done).
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "io/recordjournal.h"

namespace iotest {

struct Crash {};

// A store's files in memory. Every operation counts; the one numbered
// failAt fails (a write leaves the file as it was), the one numbered crashAt
// throws Crash before it is done.
class MemoryFiles final : public bramble::io::RecordStoreFiles {
public:
    std::map<std::string, std::vector<uint8_t>> files;
    int ops = 0, failAt = 0, crashAt = 0;
    std::vector<std::string> notes;

    Read readIndex(std::vector<uint8_t>& b) override { return read("index", b); }
    bool replaceIndex(std::span<const uint8_t> b) override { return replace("index", b); }
    Read readRecord(int32_t id, std::vector<uint8_t>& b) override { return read(record(id), b); }
    bool replaceRecord(int32_t id, std::span<const uint8_t> b) override { return replace(record(id), b); }
    bool removeRecord(int32_t id) override { return remove(record(id)); }
    Read readJournal(std::vector<uint8_t>& b) override { return read("journal", b); }
    bool replaceJournal(std::span<const uint8_t> b) override { return replace("journal", b); }
    bool removeJournal() override { return remove("journal"); }
    void note(const std::string& line) override { notes.push_back(line); }

private:
    static std::string record(int32_t id) { return "r" + std::to_string(id); }
    bool step() {
        ++ops;
        if (ops == crashAt) throw Crash{};
        return ops != failAt;
    }
    Read read(const std::string& name, std::vector<uint8_t>& b) {
        if (!step()) return Read::Failed;
        const auto it = files.find(name);
        if (it == files.end()) return Read::Missing;
        b = it->second;
        return Read::Ok;
    }
    bool replace(const std::string& name, std::span<const uint8_t> b) {
        if (!step()) return false;
        files[name] = std::vector<uint8_t>(b.begin(), b.end());
        return true;
    }
    bool remove(const std::string& name) {
        if (!step()) return false;
        files.erase(name);
        return true;
    }
};

}  // namespace iotest
