#include <gtest/gtest.h>

#include "command_line.h"

namespace {
struct SplitCase {
  const char* line;
  std::vector<std::string> items;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << testing::PrintToString(std::string(c.line)); }

class SplitCommandLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, SplitsByTheRunTimeRules) {
  EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().items) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLineTest,
    testing::Values(
        SplitCase{"SETUP.EXE", {"SETUP.EXE"}},
        SplitCase{"SETUP.EXE Wait", {"SETUP.EXE", "Wait"}},
        SplitCase{"\"C:\\Program Files\\x\\SETUP.EXE\" /t", {"C:\\Program Files\\x\\SETUP.EXE", "/t"}},
        // Tabs and other control characters separate like blanks.
        SplitCase{"a\tb\x01" "c\r\nd", {"a", "b", "c", "d"}},
        SplitCase{"  a   b  ", {"a", "b"}},
        // Quotes group and are removed, also inside an argument.
        SplitCase{"p a\"b c\"d", {"p", "ab cd"}},
        SplitCase{"p \"Wait\"", {"p", "Wait"}},
        // An empty pair of quotes where an argument would begin makes none ...
        SplitCase{"p \"\" Wait", {"p", "Wait"}},
        SplitCase{"p \"\"\"\" Wait", {"p", "Wait"}},
        SplitCase{"p \"\"", {"p"}},
        // ... but glued to text it is just removed, and a quoted blank is an argument.
        SplitCase{"p \"\"x", {"p", "x"}},
        SplitCase{"p a\"\"", {"p", "a"}},
        SplitCase{"p \" \"", {"p", " "}},
        // An unclosed quote runs to the end.
        SplitCase{"p \"a b", {"p", "a b"}},
        SplitCase{"", {}}));
}  // namespace
