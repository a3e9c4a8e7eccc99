// A test program that shares its executable with another (bramble_test ...
// PROGRAM): run as its own program it runs only the tests of its own
// source, even where that source is compiled in one batch with the other's
// (a unity build), where a test's file must still be its own source's path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace group_select_test {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(GroupSelect, OnlyTheProgramsOwnTestsRun) {
    const char* program = std::getenv("BRAMBLE_TEST_PROGRAM");
    ASSERT_NE(program, nullptr);
    ASSERT_STREQ(program, "support_group_select_test");
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    int mine = 0, other = 0;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const testing::TestInfo& test = *suite.GetTestInfo(j);
            const std::string file = test.file();
            SCOPED_TRACE(std::string(test.test_suite_name()) + "." + test.name() + " in " + file);
            // The compiler names each test's own source, not the batch
            // that includes it.
            EXPECT_EQ(file.find("unity_"), std::string::npos);
            if (endsWith(file, "/tests/support/group_select_test.cpp")) {
                ++mine;
                EXPECT_TRUE(test.should_run());
            } else {
                EXPECT_TRUE(endsWith(file, "/tests/support/group_other_test.cpp"));
                ++other;
                EXPECT_FALSE(test.should_run());
            }
        }
    }
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(other, 2);
}

}  // namespace group_select_test
