// Read-only targets during Install and Update. This program runs as an ordinary user (see
// tests/support/wine-run-unprivileged.in): under Wine, root may replace a read-only file.
#include "setup_run_fixture.h"

namespace {

struct ReadOnlyCase {
  const char* name;
  SetupMode mode;
  Lines log;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.name; }

class SetupRunReadOnly : public SetupRunTest, public testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(SetupRunReadOnly, ATargetThatCannotBeReplacedIsReportedAndKept) {
  const ReadOnlyCase& c = GetParam();
  Distribute("Oxbarrow.exe", "new program");
  Distribute("MACHINES.LST", "shipped list");
  Distribute("a.txt", "a");
  Manifest("3\r\n1 Oxbarrow.exe\r\n0 MACHINES.LST\r\n1 a.txt\r\n");
  MakeDestination();
  WriteFileBytes(dest + "Oxbarrow.exe", "old program");
  WriteFileBytes(dest + "MACHINES.LST", "the user's own list");
  for (const char* name : {"Oxbarrow.exe", "MACHINES.LST"})
    SetFileAttributesA((dest + name).c_str(), FILE_ATTRIBUTE_READONLY);
  ASSERT_FALSE(CopyFileA((dist + "a.txt").c_str(), (dest + "Oxbarrow.exe").c_str(), FALSE))
      << "a read-only file could be replaced here: run this program as an ordinary user";

  EXPECT_FALSE(Run(c.mode));

  EXPECT_EQ(host.log, c.log);
  EXPECT_EQ(ReadFileBytes(dest + "Oxbarrow.exe"), "old program");
  EXPECT_EQ(ReadFileBytes(dest + "MACHINES.LST"), "the user's own list");
  EXPECT_TRUE(IsReadOnlyFile(dest + "Oxbarrow.exe"));
  EXPECT_TRUE(IsReadOnlyFile(dest + "MACHINES.LST"));
  EXPECT_EQ(ReadFileBytes(dest + "a.txt"), "a");
  EXPECT_FALSE(ReadUninstallEntry().exists);
  EXPECT_EQ(host.warnings, Lines{kSetupWarning});
  EXPECT_TRUE(host.AllEnabled());
}

// A distribution on read-only media (a CD-ROM, say): the installation must still be
// updatable by the user who installed it.
TEST_F(SetupRunTest, AReadOnlyDistributionInstallsFilesThatCanBeUpdated) {
  Distribute("Oxbarrow.exe", "program");
  Distribute("MACHINES.LST", "shipped list");
  Distribute("doc\\English\\contents.htm", "help");
  Manifest("3\r\nD\r\n1 Oxbarrow.exe\r\n0 MACHINES.LST\r\n1 doc\\English\\contents.htm\r\n");
  for (const std::string& file : FilesOfTree(dist)) SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);

  EXPECT_TRUE(Run(SetupMode::Install)) << testing::PrintToString(host.log);
  const std::vector<std::string> installed = FilesOfTree(dest);
  EXPECT_EQ(installed.size(), 4u);  // with the uninstaller
  for (const std::string& file : installed) EXPECT_FALSE(IsReadOnlyFile(file)) << file;

  const Lines updated = {"Create sub-dir \"" + dest + "\" .. Ok", "copying file Oxbarrow.exe .. Ok",
                         "copying file MACHINES.LST .. Skip", "copying file doc\\English\\contents.htm .. Ok",
                         "copying uninstall.exe .. Ok", "Done"};
  EXPECT_TRUE(Run(SetupMode::Update));
  EXPECT_EQ(host.log, updated);
  EXPECT_TRUE(host.warnings.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetupRunReadOnly,
    testing::Values(ReadOnlyCase{"Install", SetupMode::Install,
                                 {"copying file Oxbarrow.exe .. Error", "copying file MACHINES.LST .. Error",
                                  "copying file a.txt .. Ok", "copying uninstall.exe .. Ok", "Done"}},
                    ReadOnlyCase{"Update", SetupMode::Update,
                                 {"copying file Oxbarrow.exe .. Error", "copying file MACHINES.LST .. Skip",
                                  "copying file a.txt .. Ok", "copying uninstall.exe .. Ok", "Done"}}),
    [](const testing::TestParamInfo<ReadOnlyCase>& p) { return std::string(p.param.name); });

}  // namespace
