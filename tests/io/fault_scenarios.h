// The changes of the record-store fault test and its fault points, shared
// by the test (which fails the steps itself) and its child process (which
// counts them, or is killed at one): each step by which a file under the
// device root changes is counted from 1, and the one numbered `target` is
// failed as a device fails it, or the process is killed right before it or
// right after it.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>

#include "io/recordstore.h"
#include "platform/fs/fs.h"
#include "runtime/runtime.h"
#include "tests/io/crash_payload.h"
#include "tools/kit/recordstore.h"

namespace crashtest {

enum class FaultMode { Count, Fail, KillBefore, KillAfter };

struct FaultPlan {
    FaultMode mode = FaultMode::Count;
    int target = 0;  // the step acted at, from 1
    int steps = 0;   // the steps seen
    std::string root;
    std::function<void(platform::fs::FaultStep, const std::string&)> seen;  // each step, as counted
};

inline FaultPlan*& currentFaultPlan() {
    static FaultPlan* plan = nullptr;
    return plan;
}

inline int faultHook(platform::fs::FaultStep step, const std::string& hostPath, bool after) {
    FaultPlan* plan = currentFaultPlan();
    if (!plan || !hostPath.starts_with(plan->root)) return 0;
    if (after) {
        if (plan->mode == FaultMode::KillAfter && plan->steps == plan->target) ::kill(::getpid(), SIGKILL);
        return 0;
    }
    ++plan->steps;
    if (plan->seen) plan->seen(step, hostPath);
    if (plan->steps != plan->target) return 0;
    if (plan->mode == FaultMode::KillBefore) ::kill(::getpid(), SIGKILL);
    if (plan->mode != FaultMode::Fail) return 0;
    // As a device fails them: no room for a new file or its data, an I/O
    // error in a sync, a close, a rename or a removal.
    using S = platform::fs::FaultStep;
    return step == S::Create || step == S::Write || step == S::Flush || step == S::Truncate ? ENOSPC : EIO;
}

// Follows the plan until the object is gone.
class FaultPlanScope {
public:
    explicit FaultPlanScope(FaultPlan& plan) {
        plan.root = platform::fs::deviceRoot() + "/";
        currentFaultPlan() = &plan;
        platform::fs::setFaultHookForTesting(&faultHook);
    }
    ~FaultPlanScope() {
        platform::fs::setFaultHookForTesting(nullptr);
        currentFaultPlan() = nullptr;
    }
    FaultPlanScope(const FaultPlanScope&) = delete;
    FaultPlanScope& operator=(const FaultPlanScope&) = delete;
};

inline ByteArray* byteArrayFrom(const std::vector<uint8_t>& data) {
    ByteArray* a = newByteArray(static_cast<jint>(data.size()));
    if (!data.empty()) std::memcpy(a->data(), data.data(), data.size());
    return a;
}

inline javax_microedition_rms_RecordStore* openFaultStore(bool create) {
    auto* s = javax_microedition_rms_RecordStore::openRecordStoreByName(String::fromLatin1(kFaultStore), create ? 1 : 0);
    if (Application::pendingException()) {
        Application::clearPendingException();
        return nullptr;
    }
    return s;
}

// The scenario's change over the store "fault"; true when it raised (or the
// kit's writer threw). `used` is the store object it changed (null for the
// kit's writer and the store's deletion). "reopen" is an open, which mends
// a change cut short.
inline bool runFaultScenario(const std::string& scenario, javax_microedition_rms_RecordStore*& used) {
    using Store = javax_microedition_rms_RecordStore;
    used = nullptr;
    auto raised = [] {
        const bool r = Application::pendingException() != nullptr;
        Application::clearPendingException();
        return r;
    };
    if (scenario == "kit-write" || scenario == "kit-write-fresh") {
        try {
            kit::writeRecordStore(*platform::fs::hostPath(platform::fs::kAppFolder), kFaultStore,
                                  kitContents(scenario == "kit-write"));
        } catch (const std::exception&) {
            return true;
        }
        return false;
    }
    if (scenario == "delete-store") {
        Store::deleteRecordStore(String::fromLatin1(kFaultStore));
        return raised();
    }
    if (scenario == "reopen") {
        used = openFaultStore(false);
        return used == nullptr;
    }
    Store* s = openFaultStore(true);
    if (!s) return true;
    used = s;
    if (scenario == "create") {
        s->closeRecordStore();
    } else if (scenario == "add" || scenario == "add-first") {
        const std::vector<uint8_t> data = payload(s->getNextRecordID(), 1);
        s->addRecord(byteArrayFrom(data), 0, static_cast<jint>(data.size()));
    } else if (scenario == "set") {
        const std::vector<uint8_t> data = payload(3, 1);
        s->setRecord(3, byteArrayFrom(data), 0, static_cast<jint>(data.size()));
    } else if (scenario == "delete") {
        s->deleteRecord(3);
    } else if (scenario == "delete-all") {
        s->deleteAllRecords();
    } else {
        std::_Exit(5);
    }
    return raised();
}

// One more record added after a change, by the object it used (a store
// opened anew when none): its id, 0 when the add failed.
inline jint addOneMore(javax_microedition_rms_RecordStore* used) {
    javax_microedition_rms_RecordStore* s = used ? used : openFaultStore(true);
    if (!s) return 0;
    const std::vector<uint8_t> data = payload(s->getNextRecordID(), 9);
    const jint id = s->addRecord(byteArrayFrom(data), 0, static_cast<jint>(data.size()));
    Application::clearPendingException();
    return id;
}

}  // namespace crashtest
