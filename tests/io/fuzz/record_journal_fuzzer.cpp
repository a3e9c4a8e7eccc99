// libFuzzer entry: iofuzz::recordJournal.
#include <cstdlib>

#include "tests/io/fuzz/fuzz_targets.h"

// Runs once before any input, so the readers stay quiet through the whole run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    iofuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Aborting makes libFuzzer report the input as a crash.
    if (!iofuzz::recordJournal(data, size)) std::abort();
    return 0;
}
