// The other program of the shared executable group_select_test.cpp checks:
// its tests are linked beside that program's but never run in its process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace group_other_test {

// The same file-local name as in group_select_test.cpp: a batch keeps the
// two apart by the files' namespaces.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(GroupOther, RunsOnlyAsItsOwnProgram) {
    const char* program = std::getenv("BRAMBLE_TEST_PROGRAM");
    ASSERT_NE(program, nullptr);
    EXPECT_STREQ(program, "support_group_other_test");
}

TEST(GroupOther, SeesItsOwnSource) {
    const testing::TestInfo& self = *testing::UnitTest::GetInstance()->current_test_info();
    EXPECT_TRUE(endsWith(self.file(), "/tests/support/group_other_test.cpp")) << self.file();
}

}  // namespace group_other_test
