// The real executable started as its own process: quick exit, and the role chosen by name.
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

TEST(Entry, WaitEndsAtOnceWithCodeZeroAndNoWindow) {
  const std::string exe = CopySetupAs(TestDir(), "SETUP.EXE");
  ChildProcess process;
  ASSERT_TRUE(process.Start(exe, "Wait"));
  // Waiting for the exit first makes the next check meaningful: with a timeout of 0 it looks for a
  // window just once.
  EXPECT_EQ(process.Wait(10000), 0);
  EXPECT_EQ(WaitForWindow(process.Id(), nullptr, nullptr, 0), nullptr);
  EXPECT_FALSE(FileExists(TestDir() + "setup.ini"));
}

struct RoleCase {
  const char* fileName;
  const char* arguments;
  const char* windowClass;
  const char* caption;
};

// Makes a failing case show its file name and arguments instead of the raw bytes of the struct.
void PrintTo(const RoleCase& c, std::ostream* out) { *out << c.fileName << " " << c.arguments; }

class EntryRole : public testing::TestWithParam<RoleCase> {};

TEST_P(EntryRole, OpensTheWindowOfTheRoleItsNameSelects) {
  const RoleCase& c = GetParam();
  const std::string exe = CopySetupAs(TestDir(), c.fileName);
  ChildProcess process;
  ASSERT_TRUE(process.Start(exe, c.arguments));
  HWND window = WaitForWindow(process.Id(), c.windowClass, c.caption, kWindowTimeout);
  EXPECT_NE(window, nullptr) << c.fileName << " " << c.arguments;
  // A wait of 0 ms only polls, and -1 means the process has not ended, so the window belongs to a
  // role that stays open.
  EXPECT_EQ(process.Wait(0), -1) << "still running";
}

// Letter case in the file name makes no difference, but the whole name counts: SETUP1.EXE begins
// like the setup and still opens the uninstall window. The argument is compared exactly, so "wait"
// opens the setup window.
INSTANTIATE_TEST_SUITE_P(
    Names, EntryRole,
    testing::Values(RoleCase{"SETUP.EXE", "", "TForm1", "Oxbarrow Setup"},
                    RoleCase{"setup.exe", "", "TForm1", "Oxbarrow Setup"},
                    RoleCase{"Setup.Exe", "", "TForm1", "Oxbarrow Setup"},
                    RoleCase{"UnInstal.exe", "", "TUninstDlg", "UnInstall"},
                    RoleCase{"SETUP1.EXE", "", "TUninstDlg", "UnInstall"},
                    // Only exactly one argument "Wait" ends at once.
                    RoleCase{"SETUP.EXE", "wait", "TForm1", "Oxbarrow Setup"},
                    RoleCase{"SETUP.EXE", "Wait x", "TForm1", "Oxbarrow Setup"}));
}  // namespace
