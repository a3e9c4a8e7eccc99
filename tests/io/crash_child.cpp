// Crash-test child, in two modes.
//
// io_crash_child loop SEED: opens the store "crash", reports what it holds,
// then changes it in an endless loop (adds, replacements, deletions of
// records with self-checking contents, now and then the deletion of every
// record) until the test kills it. Each line is written before the next
// step, unbuffered, so that the test knows what the store held and which
// change was under way when the kill came:
//   "O next n id:generation ..."  the store as opened (generation -1: a
//                                 record that is not a whole save)
//   "F id ..."                    the record files that hold bytes
//   "L journals temporaries strays"  files of those kinds left after the open
//   "B A id generation" / "B S id generation" / "B D id" / "B X"
//                                 a change begins: add, set, delete, delete all
//   "E"                           it returned
//
// io_crash_child fault SCENARIO MODE N: one change of the fault test's
// (fault_scenarios.h) over the store "fault" as the test made it; the
// process is killed right before the N-th step by which a file changes
// (MODE kill-before) or right after it (kill-after); MODE count lists the
// steps ("step NAME<tab>FILE" each). Unless killed it reports "done raised R
// steps K": R 1 when the change raised (or the kit's writer threw), K the
// steps seen.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "io/recordstore.h"
#include "io/statics.h"
#include "platform/fs/fs.h"
#include "runtime/runtime.h"
#include "tests/io/crash_payload.h"
#include "tests/io/fault_scenarios.h"
#include "tools/kit/demo.h"
#include "tools/kit/recordstore.h"

namespace {

using Store = javax_microedition_rms_RecordStore;

void say(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(STDOUT_FILENO, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::_Exit(4);
}

std::string appFolder() { return *platform::fs::hostPath(platform::fs::kAppFolder); }

// --- loop -----------------------------------------------------------------------

void reportOpened(Store* store) {
    std::string line = "O " + std::to_string(store->getNextRecordID()) + " " + std::to_string(store->getNumRecords());
    for (jint i = 0; i < store->getNumRecords(); ++i) {
        const jint id = store->idAt(i);
        ByteArray* record = store->getRecord(id);
        Application::clearPendingException();
        int32_t named = 0;
        uint32_t generation = 0;
        std::vector<uint8_t> data;
        if (record) data.assign(reinterpret_cast<uint8_t*>(record->data()), reinterpret_cast<uint8_t*>(record->data()) + record->length());
        const bool whole = crashtest::check(data, named, generation) && named == id;
        line += " " + std::to_string(id) + ":" + (whole ? std::to_string(generation) : std::string("-1"));
    }
    say(line);
    // The files beside it: record files holding bytes, and what should not be left.
    const std::string index = kit::storeIndexFileName(crashtest::kStoreName);
    std::string files = "F";
    int journals = 0, temporaries = 0, strays = 0;
    for (const auto& entry : std::filesystem::directory_iterator(appFolder())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("." + index)) ++temporaries;
        if (!name.starts_with(index)) continue;
        if (name.ends_with(".journal")) ++journals;
        if (name.ends_with(".stray")) ++strays;
        const std::string head = index + "_r";
        if (name.starts_with(head) && name.ends_with(".rms") && entry.file_size() > 0)
            files += " " + name.substr(head.size(), name.size() - head.size() - 4);
    }
    say(files);
    say("L " + std::to_string(journals) + " " + std::to_string(temporaries) + " " + std::to_string(strays));
}

int loop(unsigned seed) {
    std::mt19937 rng(seed);
    Store* store = Store::openRecordStoreByName(String::fromLatin1(crashtest::kStoreName), 1);
    if (!store || Application::pendingException()) return 2;
    reportOpened(store);
    for (uint32_t generation = seed * 100000u + 1;; ++generation) {
        const jint count = store->getNumRecords();
        const uint32_t pick = rng() % 100;
        if (pick == 0 && count > 0) {
            say("B X");
            store->deleteAllRecords();
        } else if (count < 3 || (pick < 36 && count < 40)) {
            const jint id = store->getNextRecordID();
            say("B A " + std::to_string(id) + " " + std::to_string(generation));
            const std::vector<uint8_t> data = crashtest::payload(id, generation);
            store->addRecord(crashtest::byteArrayFrom(data), 0, static_cast<jint>(data.size()));
        } else if (pick < 66) {
            const jint id = store->idAt(static_cast<jint>(rng() % static_cast<uint32_t>(count)));
            say("B D " + std::to_string(id));
            store->deleteRecord(id);
        } else {
            const jint id = store->idAt(static_cast<jint>(rng() % static_cast<uint32_t>(count)));
            say("B S " + std::to_string(id) + " " + std::to_string(generation));
            const std::vector<uint8_t> data = crashtest::payload(id, generation);
            store->setRecord(id, crashtest::byteArrayFrom(data), 0, static_cast<jint>(data.size()));
        }
        if (Application::pendingException()) return 3;
        say("E");
    }
}

// --- fault ----------------------------------------------------------------------

int fault(const std::string& scenario, const std::string& mode, int n) {
    crashtest::FaultPlan plan;
    plan.mode = mode == "kill-before" ? crashtest::FaultMode::KillBefore
                : mode == "kill-after" ? crashtest::FaultMode::KillAfter
                                       : crashtest::FaultMode::Count;
    plan.target = plan.mode == crashtest::FaultMode::Count ? 0 : n;
    if (plan.mode == crashtest::FaultMode::Count)
        plan.seen = [](platform::fs::FaultStep step, const std::string& hostPath) {
            say(std::string("step ") + platform::fs::faultStepName(step) + "\t" + hostPath.substr(hostPath.rfind('/') + 1));
        };
    bool raised;
    {
        crashtest::FaultPlanScope scope(plan);
        Store* used = nullptr;
        raised = crashtest::runFaultScenario(scenario, used);
    }
    say("done raised " + std::to_string(raised ? 1 : 0) + " steps " + std::to_string(plan.steps));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    BRAMBLE_RECORD_STACK_TOP();
    rt::setLogSink([](std::string_view) {});
    std::vector<const StaticsContribution*> statics(bramble::io::staticsContributions().begin(),
                                                    bramble::io::staticsContributions().end());
    Application::Config config;
    config.objectHeapSize = 2 << 20;
    config.dataHeapSize = 8 << 20;
    config.statics = &statics;
    config.loadConstants = [](StaticClass& s) {
        const kit::StringPool pool = kit::demoStringPool();
        ObjectArray* array = newObjectArray(cid::String, static_cast<jint>(pool.size()));
        s.m_stringPool = array;
        for (size_t i = 0; i < pool.size(); ++i) array->data()[i] = String::fromUtf16(pool[i]);
    };
    Application::init(config);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "loop" && argc == 3) return loop(static_cast<unsigned>(std::atoi(argv[2])));
    if (mode == "fault" && argc == 5) return fault(argv[2], argv[3], std::atoi(argv[4]));
    return 2;
}
