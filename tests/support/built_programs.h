// The programs a test starts (the game, the sound server, a crash child) are
// named by the build in the test's environment, as absolute paths into the
// build folder, rather than compiled into the test: the test's objects are
// then the same in every clone and build folder, and the compiler cache
// serves them to any of them. ctest sets the variables; a test run by hand
// reads them from its defaults file.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace testsupport {

// The path in the environment variable `name`; a run without it stops with
// a message instead of starting nothing.
inline const char* builtProgram(const char* name) {
    const char* path = std::getenv(name);
    if (!path || !*path) {
        std::fprintf(stderr, "%s is not set: run this test through ctest or the script beside it\n", name);
        std::abort();
    }
    return path;
}

}  // namespace testsupport
