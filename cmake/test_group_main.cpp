// main() of a test program that several test programs share (bramble_test
// ... PROGRAM <program>): one executable, one link, and each former program
// still run as ctest entry of its own, in a process of its own, with its own
// environment. BRAMBLE_TEST_PROGRAM names the program a run stands for; only
// the tests defined in that program's own source files run (any
// --gtest_filter given narrows them further). Without it every test runs.
// Included by the program's generated table (kBrambleTestPrograms), which
// also says whether the runtime's stack top is recorded first
// (BRAMBLE_GROUP_RUNTIME), as the runtime's own test main does. It may be
// compiled in one batch with the program's test sources (a unity build):
// its helpers keep to a namespace of their own, and a test's file is the
// test source's own path there too, as the batch includes each by its path
// under the top of the tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if BRAMBLE_GROUP_RUNTIME
#include "runtime/application.h"
#endif

namespace bramble_test_group {

// A name against one pattern of a filter: '*' any run, '?' one character.
bool matchesPattern(const char* pattern, const char* name) {
    for (;;) {
        if (*pattern == '\0' || *pattern == ':') return *name == '\0';
        if (*pattern == '*') {
            for (const char* rest = name;; ++rest) {
                if (matchesPattern(pattern + 1, rest)) return true;
                if (*rest == '\0') return false;
            }
        }
        if (*name == '\0' || (*pattern != '?' && *pattern != *name)) return false;
        ++pattern, ++name;
    }
}

bool matchesAny(const std::string& patterns, const std::string& name) {
    size_t from = 0;
    for (;;) {
        if (matchesPattern(patterns.c_str() + from, name.c_str())) return true;
        const size_t colon = patterns.find(':', from);
        if (colon == std::string::npos) return false;
        from = colon + 1;
    }
}

// GoogleTest's filter: positive patterns, then '-' and negative ones.
bool selectedBy(const std::string& filter, const std::string& name) {
    const size_t dash = filter.find('-');
    const std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
    const std::string negative = dash == std::string::npos ? std::string() : filter.substr(dash + 1);
    return (positive.empty() || matchesAny(positive, name)) && (negative.empty() || !matchesAny(negative, name));
}

// Whether a test's file (as the compiler was given it: absolute, or relative
// to the build folder) is one of the program's sources (relative to the top
// of the tree).
bool isSource(const char* file, const char* sources) {
    const std::string f = file ? file : "";
    for (const char* s = sources; *s;) {
        const char* end = std::strchr(s, '\n');
        const std::string source(s, end ? size_t(end - s) : std::strlen(s));
        if (f == source || (f.size() > source.size() && f.compare(f.size() - source.size(), source.size(), source) == 0 &&
                            f[f.size() - source.size() - 1] == '/'))
            return true;
        if (!end) break;
        s = end + 1;
    }
    return false;
}

}  // namespace bramble_test_group

int main(int argc, char** argv) {
#if BRAMBLE_GROUP_RUNTIME
    BRAMBLE_RECORD_STACK_TOP();
#endif
    testing::InitGoogleTest(&argc, argv);
    const char* program = std::getenv("BRAMBLE_TEST_PROGRAM");
    if (program && *program) {
        const char* sources = nullptr;
        for (const auto& p : kBrambleTestPrograms)
            if (std::strcmp(p.name, program) == 0) sources = p.sources;
        if (!sources) {
            std::fprintf(stderr, "BRAMBLE_TEST_PROGRAM=%s: no such test program in %s\n", program, argv[0]);
            return 1;
        }
        const std::string given = GTEST_FLAG_GET(filter);
        std::string filter;
        bool any = false;
        const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
        for (int i = 0; i < unit.total_test_suite_count(); ++i) {
            const testing::TestSuite& suite = *unit.GetTestSuite(i);
            for (int j = 0; j < suite.total_test_count(); ++j) {
                const testing::TestInfo& test = *suite.GetTestInfo(j);
                if (!bramble_test_group::isSource(test.file(), sources)) continue;
                any = true;
                const std::string name = std::string(test.test_suite_name()) + "." + test.name();
                if (bramble_test_group::selectedBy(given, name)) filter += (filter.empty() ? "" : ":") + name;
            }
        }
        if (!any) {
            std::fprintf(stderr, "%s: no test of %s's sources is linked in\n", argv[0], program);
            return 1;
        }
        // Nothing selected: a filter that matches no test name.
        GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
    }
    return RUN_ALL_TESTS();
}
