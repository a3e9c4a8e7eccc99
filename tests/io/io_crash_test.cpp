// Record stores under crashes and device faults; crashes in child processes
// (io_crash_child), device faults in this one:
//   - random kills: a child changing a store in a loop (adds, replacements
//     and deletions on many ids, now and then the deletion of every record)
//     is SIGKILLed at random moments, hundreds of times, each child going
//     on from what the last left; every open must find exactly the state
//     before or after the change under way, records and next id, and the
//     record files must hold what the store holds;
//   - every step: for each change (add, set, delete, delete-all, the first
//     add and the creation of a store, the store's deletion, and the content
//     kit's store writer over a store and into a folder without one), each
//     step by which a file changes (create, write, flush, fsync, close,
//     rename, unlink, folder open and fsync) in turn is failed as a device
//     fails it, and separately the process is killed right before it and
//     right after it; the store opened afterwards holds the state before
//     or after the change byte for byte (a change that raised: before),
//     without rebuilding or setting anything aside, and one more change
//     works (after a failed step, first by the same store object);
//   - the content kit's store writer killed at random moments.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "io/recordstore.h"
#include "tests/io/crash_payload.h"
#include "tests/io/fault_scenarios.h"
#include "tests/io/io_fixture.h"
#include "tests/support/built_programs.h"
#include "tests/support/child_output.h"
#include "tools/kit/recordstore.h"

extern char** environ;

using namespace iotest;
namespace fs = std::filesystem;
using Store = javax_microedition_rms_RecordStore;

namespace {

// A child process with its standard output on a pipe.
class Child {
public:
    explicit Child(const std::vector<std::string>& args, const char* programVariable = "IO_CRASH_CHILD") {
        std::vector<char*> argv;
        const char* program = testsupport::builtProgram(programVariable);
        argv.push_back(const_cast<char*>(program));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const int spawned = posix_spawn(&m_pid, program, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_out = out[0];
        m_lines = testsupport::ChildOutput(m_out);
        if (spawned != 0) m_pid = -1;
    }
    ~Child() {
        kill();
        if (m_out >= 0) ::close(m_out);
    }
    bool started() const { return m_pid > 0; }
    // The next line, waiting at most timeoutMs; false at the end.
    bool readLine(std::string& line, int timeoutMs = 20000) { return m_lines.readLine(line, timeoutMs); }
    // Waits for its end; its status.
    int wait() {
        int status = 0;
        if (m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid) m_pid = -1;
        return status;
    }
    void kill() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        wait();
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    testsupport::ChildOutput m_lines;
};

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

// --- random kills ---------------------------------------------------------------------

namespace {

// A store as the model knows it: the next id a reopen gives and the records
// (id, generation of their self-checking contents) in index order.
struct Model {
    int32_t next = 1;
    std::vector<std::pair<int32_t, int64_t>> records;
    bool operator==(const Model&) const = default;
    std::string text() const {
        std::string s = "next " + std::to_string(next) + ", ids [";
        for (size_t i = 0; i < records.size(); ++i) s += (i ? "," : "") + std::to_string(records[i].first);
        return s + "]";
    }
    std::vector<int32_t> ids() const {
        std::vector<int32_t> out;
        for (const auto& r : records) out.push_back(r.first);
        return out;
    }
};

// The state after a change line ("B A id gen", "B S id gen", "B D id", "B X");
// memoryNext is the next id of the changing store object.
Model applied(Model m, const std::vector<std::string>& w, int32_t& memoryNext) {
    if (w[1] == "A") {
        const int32_t id = std::stoi(w[2]);
        m.records.emplace_back(id, std::stoll(w[3]));
        m.next = memoryNext = id + 1;
    } else if (w[1] == "S") {
        for (auto& r : m.records)
            if (r.first == std::stoi(w[2])) r.second = std::stoll(w[3]);
    } else if (w[1] == "D") {
        std::erase_if(m.records, [&](const auto& r) { return r.first == std::stoi(w[2]); });
    } else if (w[1] == "X") {
        m.records.clear();
        m.next = 1;  // an emptied index; the object goes on from its own last id
    }
    return m;
}

}  // namespace

class CrashTest : public IoTest {};

TEST_F(CrashTest, RandomKillsLeaveTheStateBeforeOrAfterTheChangeUnderWay) {
    int kills = 300;
    if (const char* n = std::getenv("IO_CRASH_KILLS")) kills = std::max(1, std::atoi(n));
    std::mt19937 rng(20240611);
    std::vector<Model> candidates{Model{}};  // what the next open may find
    int opens = 0, wrong = 0, filesWrong = 0, leftWrong = 0, killedInOpen = 0, killedInChange = 0, changes = 0;
    int kitChecks = 0, kitWrong = 0;
    auto inCandidates = [&](const Model& m) { return std::find(candidates.begin(), candidates.end(), m) != candidates.end(); };
    auto describe = [&] {
        std::string s;
        for (const Model& c : candidates) s += (s.empty() ? "" : " or ") + c.text();
        return s;
    };
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE(testing::Message() << "kill " << round);
        Child child({"loop", std::to_string(round + 1)});
        ASSERT_TRUE(child.started());
        std::vector<std::string> lines;
        std::string line;
        if (round % 5 == 0) {
            ::usleep(rng() % 6000);  // often while it starts and opens the store
        } else {
            ASSERT_TRUE(child.readLine(line)) << "the child did not open the store";
            lines.push_back(line);
            ::usleep(rng() % 20000);
        }
        child.kill();
        while (child.readLine(line, 2000)) lines.push_back(line);

        if (lines.empty() || !lines[0].starts_with("O ")) {
            ++killedInOpen;
        } else {
            ++opens;
            const std::vector<std::string> o = words(lines[0]);
            Model seen;
            seen.next = std::stoi(o[1]);
            for (size_t i = 3; i < o.size(); ++i) {
                const size_t colon = o[i].find(':');
                seen.records.emplace_back(std::stoi(o[i].substr(0, colon)), std::stoll(o[i].substr(colon + 1)));
            }
            if (!inCandidates(seen)) {
                ++wrong;
                if (wrong <= 5) ADD_FAILURE() << "opened " << seen.text() << "; expected " << describe();
            }
            Model model = seen;  // going on from what the last left
            int32_t memoryNext = seen.next;
            candidates = {model};
            for (size_t i = 1; i < lines.size(); ++i) {
                const std::vector<std::string> w = words(lines[i]);
                if (w.empty()) continue;
                if (w[0] == "F") {
                    std::vector<int32_t> files;
                    for (size_t k = 1; k < w.size(); ++k) files.push_back(std::stoi(w[k]));
                    std::vector<int32_t> ids = seen.ids();
                    std::sort(files.begin(), files.end());
                    std::sort(ids.begin(), ids.end());
                    if (files != ids) {
                        ++filesWrong;
                        if (filesWrong <= 5) ADD_FAILURE() << "record files holding bytes differ from the store " << seen.text();
                    }
                } else if (w[0] == "L") {
                    if (w != std::vector<std::string>{"L", "0", "0", "0"}) {
                        ++leftWrong;
                        if (leftWrong <= 5) ADD_FAILURE() << "left after the open (journals, temporaries, strays): " << lines[i];
                    }
                } else if (w[0] == "B") {
                    ++changes;
                    const Model after = applied(model, w, memoryNext);
                    const bool returned = i + 1 < lines.size() && lines[i + 1] == "E";
                    if (returned) {
                        model = after;
                        candidates = {model};
                        ++i;
                    } else {
                        candidates = {model, after};
                        ++killedInChange;
                    }
                }
            }
        }
        // Now and then the content kit reads the store instead (it finishes
        // or undoes the change under way as the game's store does).
        if (round % 7 == 3 && fs::exists(appFolder() + "/" + kit::storeIndexFileName(crashtest::kStoreName))) {
            ++kitChecks;
            const kit::RecordStoreContents read = kit::readRecordStore(appFolder(), crashtest::kStoreName);
            Model seen;
            seen.next = read.lastRecordId + 1;
            for (const kit::StoredRecord& r : read.records) {
                int32_t named = 0;
                uint32_t generation = 0;
                const bool whole = !r.missing && crashtest::check(r.data, named, generation) && named == r.id;
                seen.records.emplace_back(r.id, whole ? static_cast<int64_t>(generation) : -1);
            }
            if (!inCandidates(seen)) {
                ++kitWrong;
                if (kitWrong <= 5) ADD_FAILURE() << "the kit read " << seen.text() << "; expected " << describe();
            }
            candidates = {seen};
        }
    }
    std::printf("random kills: %d kills (%d during a change, %d before the store was open), %d opens checked, "
                "%d states neither before nor after, %d with record files not matching, %d with files left over; "
                "%d kit reads, %d wrong; %d changes in all\n",
                kills, killedInChange, killedInOpen, opens, wrong, filesWrong, leftWrong, kitChecks, kitWrong, changes);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(filesWrong, 0);
    EXPECT_EQ(leftWrong, 0);
    EXPECT_EQ(kitWrong, 0);
    EXPECT_GT(killedInChange, kills / 4) << "most kills land inside a change";
}

// The content kit's `bramble-kit store write` over a store, killed at random
// moments, 150 times, writing two stores in turn: each read afterwards (by the
// kit, or by the game's store in every other round) finds the store it wrote
// over or the one it wrote, whole, never records of both.
TEST_F(CrashTest, KitStoreWriteKilledAtRandomWritesOneStoreOrTheOther) {
    const std::string inputs = m_root + "/kit-inputs";
    fs::create_directories(inputs);
    struct Contents {
        int32_t last;
        std::vector<std::pair<int32_t, uint32_t>> records;  // id, generation
    };
    const Contents stores[2] = {{3, {{1, 100}, {2, 100}, {3, 100}}}, {7, {{1, 200}, {3, 200}, {4, 200}, {5, 200}}}};
    auto argsOf = [&](const Contents& c) {
        std::vector<std::string> args{"store", "write", appFolder(), crashtest::kStoreName, "--last", std::to_string(c.last)};
        for (const auto& [id, generation] : c.records) {
            const std::string file = inputs + "/" + std::to_string(id) + "-" + std::to_string(generation);
            kit::writeFile(file, crashtest::payload(id, generation));
            args.push_back(std::to_string(id) + "=" + file);
        }
        return args;
    };
    const std::vector<std::string> args[2] = {argsOf(stores[0]), argsOf(stores[1])};
    // What a read finds: the index of the two it matches, -1 for neither.
    auto kitRead = [&]() -> int {
        const kit::RecordStoreContents read = kit::readRecordStore(appFolder(), crashtest::kStoreName);
        for (int k = 0; k < 2; ++k) {
            bool same = read.lastRecordId == stores[k].last && read.records.size() == stores[k].records.size();
            for (size_t i = 0; same && i < read.records.size(); ++i)
                same = read.records[i].id == stores[k].records[i].first && !read.records[i].missing &&
                       read.records[i].data == crashtest::payload(read.records[i].id, stores[k].records[i].second);
            if (same) return k;
        }
        return -1;
    };
    auto storeRead = [&]() -> int {
        Store* s = Store::openRecordStoreByName(str(crashtest::kStoreName), 0);
        if (!s) return -1;
        for (int k = 0; k < 2; ++k) {
            bool same = s->getNextRecordID() == stores[k].last + 1 && s->getNumRecords() == static_cast<jint>(stores[k].records.size());
            for (jint i = 0; same && i < s->getNumRecords(); ++i)
                same = s->idAt(i) == stores[k].records[static_cast<size_t>(i)].first &&
                       bytesOf(s->getRecord(s->idAt(i))) == crashtest::payload(s->idAt(i), stores[k].records[static_cast<size_t>(i)].second);
            if (same) return k;
        }
        takeException();
        return -1;
    };
    // Written once whole: how long a run takes, start to end.
    const auto start = std::chrono::steady_clock::now();
    {
        Child first(args[0], "BRAMBLE_KIT");
        ASSERT_TRUE(first.started());
        ASSERT_EQ(first.wait(), 0);
    }
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const uint32_t window = static_cast<uint32_t>(std::max<int64_t>(took.count() * 5 / 4, 1000));
    ASSERT_EQ(kitRead(), 0);
    std::mt19937 rng(150);
    int current = 0, mixed = 0, mixedInStore = 0, killed = 0, landed = 0;
    constexpr int kRuns = 150;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        const int target = 1 - current;
        Child writer(args[target], "BRAMBLE_KIT");
        ASSERT_TRUE(writer.started());
        ::usleep(rng() % window);  // anywhere in its run
        writer.kill();
        const int found = run % 2 ? storeRead() : kitRead();
        if (found < 0) {
            ++mixed;
            mixedInStore += run % 2;
            ADD_FAILURE() << "a store of neither contents";
            // Written again whole, to go on.
            Child again(args[target], "BRAMBLE_KIT");
            ASSERT_EQ(again.wait(), 0);
            ASSERT_EQ(kitRead(), target);
            current = target;
            continue;
        }
        killed += found == current;
        landed += found == target;
        current = found;
    }
    std::printf("bramble-kit store write killed at random: %d runs, %d found the old store, %d the new one, %d mixed "
                "(%d as the kit reads it, %d as the game's store opens it)\n",
                kRuns, killed, landed, mixed, mixed - mixedInStore, mixedInStore);
    EXPECT_EQ(mixed, 0);
}

// --- every step failed or killed ------------------------------------------------------

namespace {

struct Scenario {
    const char* name;
    bool prepared;  // made over the test's store (records 1, 3, 4, 5; record 2 deleted)
    // "reopen": the store is opened after this change was killed right
    // after the rename of the file whose name ends so; the mending is the
    // change whose steps are failed and killed.
    const char* cut = nullptr;
    const char* cutAfterRenameOf = nullptr;
};

const Scenario kScenarios[] = {
    {"add", true},
    {"set", true},
    {"delete", true},
    {"delete-all", true},
    {"delete-store", true},
    {"add-first", false},
    {"create", false},
    {"kit-write", true},
    {"kit-write-fresh", false},
    {"reopen", true, "add", "_r6.rms"},          // the add undone
    {"reopen", true, "delete-all", "_r4.rms"},   // the deletion finished (records 5 and 4 emptied, 3 and 1 not)
    {"reopen", true, "kit-write", "_r6.rms"},    // the kit's write undone (records 1 and 4 given back)
};

// A store as it opens: absent, or its next id and its records byte for byte.
struct View {
    bool exists = false;
    jint next = 1;
    std::vector<std::pair<jint, Bytes>> records;
    bool operator==(const View&) const = default;
    std::string text() const {
        if (!exists) return "no store";
        std::string s = "next " + std::to_string(next) + ", records [";
        for (size_t i = 0; i < records.size(); ++i)
            s += (i ? "," : "") + std::to_string(records[i].first) + ":" + std::to_string(records[i].second.size()) + "B";
        return s + "]";
    }
};

}  // namespace

class FaultTest : public IoTest, public testing::WithParamInterface<Scenario> {
protected:
    std::string storeFile(const std::string& name) const { return appFolder() + "/" + name; }
    bool ofStore(const std::string& name) const {
        const std::string index = kit::storeIndexFileName(crashtest::kFaultStore);
        return name.starts_with(index) || name.starts_with("." + index);
    }
    std::map<std::string, Bytes> snapshot() const {
        std::map<std::string, Bytes> files;
        for (const auto& e : fs::directory_iterator(appFolder()))
            if (ofStore(e.path().filename().string())) files[e.path().filename().string()] = kit::readFile(e.path().string());
        return files;
    }
    void restore(const std::map<std::string, Bytes>& files) const {
        for (const auto& e : fs::directory_iterator(appFolder()))
            if (ofStore(e.path().filename().string())) fs::remove(e.path());
        for (const auto& [name, bytes] : files) kit::writeFile(storeFile(name), bytes);
    }
    View view() {
        Store* s = Store::openRecordStoreByName(str(crashtest::kFaultStore), 0);
        if (!s) {
            EXPECT_EQ(takeException(), cid::javax_microedition_rms_RecordStoreNotFoundException);
            return View{};
        }
        View v{true, s->getNextRecordID(), {}};
        for (jint i = 0; i < s->getNumRecords(); ++i) v.records.emplace_back(s->idAt(i), bytesOf(s->getRecord(s->idAt(i))));
        EXPECT_EQ(takeException(), 0);
        return v;
    }
    // The files beside an opened store: record files holding bytes are its
    // records, and no journal, temporary file or file kept aside is left.
    bool filesMatch(const View& v) {
        const std::string index = kit::storeIndexFileName(crashtest::kFaultStore);
        std::set<jint> holding, held;
        for (const auto& [id, bytes] : v.records)
            if (!bytes.empty()) held.insert(id);
        bool ok = true;
        for (const auto& e : fs::directory_iterator(appFolder())) {
            const std::string name = e.path().filename().string();
            if (!ofStore(name) || name == index) continue;
            const std::string head = index + "_r";
            if (name.starts_with(head) && name.ends_with(".rms")) {
                if (fs::file_size(e.path()) > 0) holding.insert(std::stoi(name.substr(head.size())));
                continue;
            }
            ADD_FAILURE() << "left beside the store: " << name;
            ok = false;
        }
        EXPECT_EQ(holding, held) << "record files holding bytes";
        return ok && holding == held;
    }
    struct Run {
        bool done = false, killed = false, raised = false;
        int steps = 0;
        jint more = 0;  // the record one more add gave in the same process (failed steps)
        std::string listed;  // the steps, as counted
        std::vector<std::pair<std::string, std::string>> stepList;  // name, file
    };
    Run run(const std::string& mode, int n) {
        if (mode != "fail") return run(GetParam().name, mode, n);
        // A step failed: the change made here, then one more by the same
        // store object, which goes on from where the failure left it.
        Run r;
        crashtest::FaultPlan plan;
        plan.mode = crashtest::FaultMode::Fail;
        plan.target = n;
        Store* used = nullptr;
        {
            crashtest::FaultPlanScope scope(plan);
            r.raised = crashtest::runFaultScenario(GetParam().name, used);
        }
        r.done = true;
        r.steps = plan.steps;
        r.more = crashtest::addOneMore(used);
        return r;
    }
    Run run(const std::string& scenario, const std::string& mode, int n) {
        Child child({"fault", scenario, mode, std::to_string(n)});
        Run r;
        std::string line, file;
        while (child.readLine(line, 60000)) {
            const std::vector<std::string> w = words(line);
            if (line.starts_with("step ") && line.find('\t') != std::string::npos) {
                // "step NAME<tab>FILE": listed by file.
                const size_t tab = line.find('\t');
                const std::string name = line.substr(5, tab - 5), of = line.substr(tab + 1);
                if (of != file) r.listed += std::string(r.listed.empty() ? "" : "; ") + of + ":";
                file = of;
                r.listed += " " + name;
                r.stepList.emplace_back(name, of);
                continue;
            }
            if (w.size() == 5 && w[0] == "done") {
                r.done = true;
                r.raised = w[2] == "1";
                r.steps = std::stoi(w[4]);
            }
            break;
        }
        const int status = child.wait();
        r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        return r;
    }
};

TEST_P(FaultTest, EveryStepFailedOrKilledLeavesTheStoreBeforeOrAfterTheChange) {
    const Scenario& scenario = GetParam();
    if (scenario.prepared) {
        Store* s = Store::openRecordStoreByName(str(crashtest::kFaultStore), 1);
        for (jint id = 1; id <= 5; ++id) {
            const Bytes data = crashtest::payload(id, 0);
            ASSERT_EQ(s->addRecord(byteArrayOf(data), 0, static_cast<jint>(data.size())), id);
        }
        s->deleteRecord(2);
        ASSERT_EQ(takeException(), 0);
    }
    std::string name = scenario.name;
    if (scenario.cut) {
        // The change cut short, killed right after the rename named.
        const std::map<std::string, Bytes> prepared = snapshot();
        const Run cut = run(scenario.cut, "count", 0);
        ASSERT_TRUE(cut.done);
        int at = 0;
        for (size_t i = 0; i < cut.stepList.size() && !at; ++i)
            if (cut.stepList[i].first == "rename" && cut.stepList[i].second.ends_with(scenario.cutAfterRenameOf))
                at = static_cast<int>(i) + 1;
        ASSERT_GT(at, 0);
        restore(prepared);
        ASSERT_TRUE(run(scenario.cut, "kill-after", at).killed);
        ASSERT_TRUE(fs::exists(storeFile(kit::storeIndexFileName(crashtest::kFaultStore) + ".journal")));
        name += std::string(" after ") + scenario.cut + " killed after the rename of ..." + scenario.cutAfterRenameOf;
    }
    const std::map<std::string, Bytes> initial = snapshot();
    // A reopen mends the change cut short: before and after it the store is
    // what the mending gives.
    const View before = view();
    restore(initial);

    // The change undisturbed: its steps, and the state after it.
    const Run clean = run("count", 0);
    ASSERT_TRUE(clean.done);
    ASSERT_FALSE(clean.raised);
    const View after = view();
    if (scenario.cut) {
        ASSERT_EQ(after, before);
    } else {
        ASSERT_NE(after, before);
    }
    ASSERT_GT(clean.steps, 0);
    std::printf("%s, the steps: %s\n", name.c_str(), clean.listed.c_str());

    struct Tally {
        int before = 0, after = 0, wrong = 0, guessed = 0, files = 0;
    };
    std::map<std::string, Tally> tally;
    for (const char* mode : {"fail", "kill-before", "kill-after"}) {
        Tally& t = tally[mode];
        for (int n = 1; n <= clean.steps; ++n) {
            SCOPED_TRACE(testing::Message() << name << ", " << mode << " at step " << n);
            restore(initial);
            const Run r = run(mode, n);
            m_log.clear();
            View v = view();
            if (std::string(mode) == "fail") {
                ASSERT_TRUE(r.done);
                // A change that raised left the state before it, one that
                // returned the state after it; the same process then added
                // one more record.
                View expected = r.raised ? before : after;
                EXPECT_NE(r.more, 0) << "one more change in the same process";
                if (r.more) {
                    expected.exists = true;
                    expected.records.emplace_back(r.more, crashtest::payload(r.more, 9));
                    expected.next = r.more + 1;
                }
                EXPECT_EQ(v, expected) << v.text() << " instead of " << expected.text();
                ++(v != expected ? t.wrong : r.raised ? t.before : t.after);
            } else {
                EXPECT_TRUE(r.killed) << "killed at the step";
                EXPECT_TRUE(v == before || v == after) << v.text() << "; before " << before.text() << ", after " << after.text();
                ++(v == before ? t.before : v == after ? t.after : t.wrong);
            }
            const bool guessed = m_log.contains("rebuilt from the record files") || m_log.contains("kept aside");
            EXPECT_FALSE(guessed) << "nothing is guessed from the files present";
            t.guessed += guessed;
            t.files += !filesMatch(v);
            // One more change works.
            Store* s = Store::openRecordStoreByName(str(crashtest::kFaultStore), 1);
            ASSERT_NE(s, nullptr);
            const Bytes data = crashtest::payload(v.next, 11);
            EXPECT_EQ(s->addRecord(byteArrayOf(data), 0, static_cast<jint>(data.size())), v.next);
            EXPECT_EQ(takeException(), 0);
            View more = v;
            more.exists = true;
            more.records.emplace_back(v.next, data);
            more.next = v.next + 1;
            EXPECT_EQ(view(), more);
        }
    }
    for (const auto& [mode, t] : tally) {
        if (scenario.cut) {
            std::printf("%s, %s at each of %d steps: the mended state %d, another %d; rebuilt or set aside %d; files not "
                        "matching the store %d\n",
                        name.c_str(), mode.c_str(), clean.steps, t.before + t.after, t.wrong, t.guessed, t.files);
            continue;
        }
        std::printf("%s, %s at each of %d steps: before %d, after %d, neither %d; rebuilt or set aside %d; files not "
                    "matching the store %d\n",
                    name.c_str(), mode.c_str(), clean.steps, t.before, t.after, t.wrong, t.guessed, t.files);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, FaultTest, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info) {
                             std::string name = info.param.name;
                             if (info.param.cut) name += std::string("_") + info.param.cut;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
