// The install and update run against a hostile file system: obstacles where folders should
// go, paths at the system's length limits, and names with characters above 127. Every
// failure is named in the log, the run goes on, and the user's own files stay as they were.
#include "setup_run_fixture.h"

namespace {

TEST_F(SetupRunTest, ADestinationBelowAPlainFileFailsEveryStepAndLeavesTheFileAlone) {
  Distribute("a.txt", "a");
  Distribute("sub\\b.txt", "b");
  Manifest("2\r\nD\r\n1 a.txt\r\n1 sub\\b.txt\r\n");
  WriteFileBytes(TestDir() + "Program Files", "the user's file");

  EXPECT_FALSE(Run(SetupMode::Install));

  EXPECT_EQ(host.log, (Lines{"Create sub-dir \"" + dest + "\" .. Error", "copying file a.txt .. Error",
                             "copying file sub\\b.txt .. Error", "copying uninstall.exe .. Error", "Done"}));
  EXPECT_EQ(ReadFileBytes(TestDir() + "Program Files"), "the user's file");
  EXPECT_FALSE(ReadUninstallEntry().exists);
  EXPECT_EQ(host.warnings, Lines{kSetupWarning});
  EXPECT_TRUE(host.completions.empty());
}

TEST_F(SetupRunTest, AFileWhoseFolderIsAPlainFileFailsAloneAndTheFileStays) {
  Distribute("doc\\a.htm", "page");
  Distribute("a.txt", "a");
  Manifest("2\r\n1 doc\\a.htm\r\n1 a.txt\r\n");
  MakeDestination();
  WriteFileBytes(dest + "doc", "the user's notes");

  EXPECT_FALSE(Run(SetupMode::Install));

  EXPECT_EQ(host.log, (Lines{"copying file doc\\a.htm .. Error", "copying file a.txt .. Ok",
                             "copying uninstall.exe .. Ok", "Done"}));
  EXPECT_EQ(ReadFileBytes(dest + "doc"), "the user's notes");
  EXPECT_EQ(ReadFileBytes(dest + "a.txt"), "a");
  EXPECT_FALSE(ReadUninstallEntry().exists);
  EXPECT_EQ(host.warnings, Lines{kSetupWarning});
}

// A name that makes a full path of the given length below the folder.
std::string NameForLength(const std::string& folder, size_t length, const std::string& suffix = "") {
  return std::string(length - folder.size() - suffix.size(), 'n') + suffix;
}

TEST_F(SetupRunTest, PathsWithinTheSystemLimitWorkAndLongerOnesAreReported) {
  MakeDestination();
  // Folders are created up to 248 characters and files reached up to 259 on every Windows;
  // 260 characters, with the terminating zero, is the limit for a path.
  const std::string folderFits = NameForLength(dest, 248);
  const std::string folderTooLong = NameForLength(dest, 261);
  const std::string fileFits = NameForLength(dest, 259, ".txt");
  const std::string fileBelowTooLong = folderTooLong + "\\f.txt";
  const std::string cutAt255(255, 'p');  // the manifest keeps 255 characters of a path
  Distribute(fileFits, "fits");
  Distribute(fileBelowTooLong, "its folder cannot be made");
  WriteFileBytes(dest + "keep.lst", "the user's list");
  Manifest("3\r\nD " + folderFits + "\r\nD " + folderTooLong + "\r\n1 " + fileFits + "\r\n1 " + fileBelowTooLong +
           "\r\n1 " + cutAt255 + "qqqqq\r\n");

  EXPECT_FALSE(Run(SetupMode::Install));

  EXPECT_EQ(host.log, (Lines{"Create sub-dir \"" + dest + folderFits + "\" .. Ok",
                             "Create sub-dir \"" + dest + folderTooLong + "\" .. Error",
                             "copying file " + fileFits + " .. Ok", "copying file " + fileBelowTooLong + " .. Error",
                             "copying file " + cutAt255 + " .. Error", "copying uninstall.exe .. Ok", "Done"}));
  EXPECT_TRUE(FolderExists(dest + folderFits));
  EXPECT_EQ(ReadFileBytes(dest + fileFits), "fits");
  EXPECT_EQ(ReadFileBytes(dest + "keep.lst"), "the user's list");
  EXPECT_FALSE(ReadUninstallEntry().exists);
  EXPECT_EQ(host.warnings, Lines{kSetupWarning});
}

TEST_F(SetupRunTest, NamesWithCharactersAbove127AreCopiedAndLoggedByteForByte) {
  // Code-page characters at the start and the end of names, where trimming would cut them.
  const std::string folder = "\xc4rger \xe0 \xe9t\xe9";
  const std::string program = folder + "\\Caf\xe9 \xfc.exe";
  const std::string userList = "\xd8resund r\xe9sum\xe9";
  Distribute(program, "new program");
  Distribute(userList, "shipped list");
  MakeDestination();
  WriteFileBytes(dest + userList, "the user's own list");
  Manifest("2\r\nD " + folder + "\r\n1 " + program + "\r\n0 " + userList + "\r\n");

  EXPECT_TRUE(Run(SetupMode::Update));

  EXPECT_EQ(host.log, (Lines{"Create sub-dir \"" + dest + folder + "\" .. Ok", "copying file " + program + " .. Ok",
                             "copying file " + userList + " .. Skip", "copying uninstall.exe .. Ok", "Done"}));
  EXPECT_EQ(ReadFileBytes(dest + program), "new program");
  EXPECT_EQ(ReadFileBytes(dest + userList), "the user's own list");
  // The file system lists the same bytes back.
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((dest + folder + "\\*.exe").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  FindClose(search);
  EXPECT_EQ(std::string(found.cFileName), "Caf\xe9 \xfc.exe");
}

// setup.ini lies where any program of the user may change it, while the setup runs with
// administrator rights: no entry reads from outside the distribution folder or makes or
// writes anything outside the destination. Each entry is refused on its own line; the run
// goes on and ends with the warning.
struct HostileEntry {
  const char* name;
  std::string entry;
};

void PrintTo(const HostileEntry& c, std::ostream* out) { *out << c.name; }

class SetupRunHostileEntry : public SetupRunTest, public testing::WithParamInterface<HostileEntry> {};

TEST_P(SetupRunHostileEntry, IsRefusedAndNothingOutsideIsReadOrMade) {
  const HostileEntry& c = GetParam();
  // Files an entry could reach outside the distribution folder, and a file in it.
  WriteFileBytes(TestDir() + "beside.txt", "next to the distribution");
  CreateDirectoryA((TestDir() + "Common Files").c_str(), nullptr);
  WriteFileBytes(TestDir() + "Common Files\\planted.dll", "the user's choice");
  Distribute("a.txt", "a");
  Distribute("sub\\a.txt", "a");
  MakeDestination();
  Manifest("2\r\nD\r\n" + c.entry + "\r\n1 a.txt\r\n");
  const auto before = TreeContents(TestDir());

  EXPECT_FALSE(Run(SetupMode::Install));

  std::string shown = c.entry.substr(2);
  for (char& ch : shown)
    if (ch == '\0') ch = '?';
  const std::string line = c.entry[0] == 'D' ? "Create sub-dir \"" + dest + shown + "\" .. Error"
                                             : "copying file " + shown + " .. Error";
  EXPECT_EQ(host.log, (Lines{"Create sub-dir \"" + dest + "\" .. Ok", line, "copying file a.txt .. Ok",
                             "copying uninstall.exe .. Ok", "Done"}));
  // Only the file and the uninstaller arrived, in the destination.
  auto after = TreeContents(TestDir());
  after.erase("Program Files\\Ambergrove\\Oxbarrow\\a.txt");
  after.erase("Program Files\\Ambergrove\\Oxbarrow\\UnInstal.exe");
  EXPECT_EQ(after, before);
  EXPECT_FALSE(ReadUninstallEntry().exists);
  EXPECT_EQ(host.warnings, Lines{kSetupWarning});
  EXPECT_TRUE(host.AllEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SetupRunHostileEntry,
    testing::Values(HostileEntry{"TwoFoldersUp", "1 ..\\..\\Common Files\\planted.dll"},
                    HostileEntry{"BesideTheDistribution", "1 ..\\beside.txt"},
                    HostileEntry{"UpWithSlashes", "1 ../beside.txt"},
                    HostileEntry{"UpAndBackDown", "1 sub\\..\\a.txt"},
                    HostileEntry{"DotsAndBlanksWindowsMayTakeForUp", "1 .. \\beside.txt"},
                    HostileEntry{"AFolderThroughUp", "D sub\\..\\doc"},
                    HostileEntry{"AFolderAboveTheDestination", "D ..\\v1.2"},
                    HostileEntry{"AFailingFileWouldMakeItsFolderAbove", "1 ..\\v1.2\\file"},
                    HostileEntry{"Rooted", "1 \\Common Files\\planted.dll"},
                    HostileEntry{"ADrive", "1 C:beside.txt"},
                    HostileEntry{"ANetworkPath", "1 \\\\server\\share\\a.txt"},
                    HostileEntry{"ADeviceNamespace", "1 \\\\.\\C:\\beside.txt"},
                    HostileEntry{"ADataStream", "1 a.txt:hidden"},
                    HostileEntry{"ANulByte", std::string("1 a.txt\0..\\beside.txt", 21)}),
    [](const testing::TestParamInfo<HostileEntry>& p) { return std::string(p.param.name); });

}  // namespace
