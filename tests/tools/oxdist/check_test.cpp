// check on small distributions, each broken in one way: the right line, severity and exit
// status for every fault a customer would otherwise meet.
#include <gtest/gtest.h>

#include <optional>

#include "check.h"
#include "dist_folder.h"

namespace {

enum class SetupKind { k32, k64, kMissing, kText };

struct BrokenDist {
  const char* name;
  std::optional<std::string> manifest;                       // setup.ini's bytes, if any
  std::vector<std::pair<std::string, std::string>> files;    // besides SETUP.EXE and setup.ini
  std::vector<std::string> expected;                         // every diagnostic
  int status;                                                // exit status
  int strictStatus;                                          // exit status with --strict
  SetupKind setup = SetupKind::k32;
};

// 256 characters in two names (a file system holds at most 255 bytes in one).
const std::string kLongPath = std::string(128, 'a') + "\\" + std::string(127, 'b');
const std::string kLongFile = std::string(128, 'a') + "/" + std::string(127, 'b');

const BrokenDist kDists[] = {
    {"clean", "2 files\r\n; the destination\r\nD\r\nD doc\\English\r\n1 OXBARROW.EXE\r\n0 doc\\English\\a.htm\r\n",
     {{"OXBARROW.EXE", "x"}, {"doc/English/a.htm", "page"}}, {}, 0, 0},
    {"lines end with a CR alone, blank lines between",
     "2\r\r\n  \r\nD\r1 OXBARROW.EXE\r\n1 gone.exe\r\n", {{"OXBARROW.EXE", "x"}},
     {"setup.ini:6: error: \"gone.exe\" is not in the distribution: SETUP.EXE logs \"Error\" for it",
      "setup.ini:6: warning: the uninstaller does not remove \"gone.exe\": it stays after an uninstall, and the "
      "product folder with it"},
     2, 2},
    {"a trailing Ctrl-Z", "1\r\nD\r\n1 OXBARROW.EXE\r\n\x1a", {{"OXBARROW.EXE", "x"}}, {}, 0, 0},

    // Errors.
    {"lone LF line ends", "0\nD\n", {},
     {"setup.ini:1: error: a line feed without a carriage return ends no line: SETUP.EXE reads on to the next CR "
      "(save the file with CR LF line ends)"},
     2, 2},
    {"a lone LF inside an entry", "1\r\nD\r\n1 OXBARROW.EXE\n\r\n", {{"OXBARROW.EXE", "x"}},
     {"setup.ini:3: error: a line feed without a carriage return ends no line: SETUP.EXE reads on to the next CR "
      "(save the file with CR LF line ends)",
      "OXBARROW.EXE: warning: no entry of setup.ini installs this file"},
     2, 2},
    {"text after a Ctrl-Z", "0\r\nD\r\n\x1a" "1 OXBARROW.EXE\r\n", {},
     {"setup.ini:3: error: text after a Ctrl-Z is never read: SETUP.EXE stops at that byte"}, 2, 2},
    {"the count is no number", "\r\nthree\r\nD\r\n", {},
     {"setup.ini:2: error: Invalid numeric input: SETUP.EXE stops here and installs nothing"}, 2, 2},
    {"the count does not fit", "2147483648\r\nD\r\n", {},
     {"setup.ini:1: error: Invalid numeric input: SETUP.EXE stops here and installs nothing"}, 2, 2},
    {"a negative count", "-1\r\nD\r\n", {},
     {"setup.ini:1: error: negative count -1: SETUP.EXE stops before the first entry"}, 2, 2},
    {"a hexadecimal count from $80000000 up", "$FFFFFFFF\r\nD\r\n", {},
     {"setup.ini:1: error: negative count -1: SETUP.EXE stops before the first entry"}, 2, 2},
    {"no setup.ini", std::nullopt, {},
     {"setup.ini: error: File not found: SETUP.EXE finds no setup.ini beside it and installs nothing"}, 2, 2},
    {"a setup.ini that is a folder", std::nullopt, {{"setup.ini/", ""}},
     {"setup.ini: error: File access denied: setup.ini is a folder"}, 2, 2},
    {"a file that is not there", "1\r\nD\r\n1 OXBARROW.EXE\r\n", {},
     {"setup.ini:3: error: \"OXBARROW.EXE\" is not in the distribution: SETUP.EXE logs \"Error\" for it"}, 2, 2},
    {"a file that is a folder", "1\r\nD\r\nD DOC\r\n1 DOC\r\n", {{"DOC/", ""}},
     {"setup.ini:4: error: \"DOC\" is a folder in the distribution, not a file",
      "setup.ini:4: warning: the uninstaller does not remove \"DOC\": it stays after an uninstall, and the product "
      "folder with it"},
     2, 2},
    {"a file entry without a path", "1\r\nD\r\n1\r\n", {}, {"setup.ini:3: error: a file entry without a path"}, 2, 2},
    {"a path from the root", "1\r\nD\r\n1 \\Windows\\OXBARROW.EXE\r\n", {},
     {"setup.ini:3: error: the path starts with a backslash: it names the root of a drive, outside the destination"},
     2, 2},
    {"a path with a drive", "1\r\nD\r\n1 C:OXBARROW.EXE\r\n", {},
     {"setup.ini:3: error: the path names a drive: it lies outside the destination"}, 2, 2},
    {"a path up and out", "0\r\nD\r\nD doc\\..\\..\\Windows\r\n", {},
     {"setup.ini:3: error: the path holds \"..\": it leads outside the destination"}, 2, 2},
    {"a path longer than 255 characters", "1\r\nD\r\n1 " + kLongPath + "\r\n", {{kLongFile, "x"}},
     {"setup.ini:3: error: the path has 256 characters: SETUP.EXE reads only the first 255",
      kLongFile + ": warning: no entry of setup.ini installs this file"},
     2, 2},
    {"a byte Windows-1252 has no character for", "1\r\nD\r\n1 a\x81.txt\r\n", {},
     {"setup.ini:3: error: the ANSI code page (Windows-1252) cannot hold this name"}, 2, 2},
    {"a character Windows names cannot hold", "1\r\nD\r\n1 a?.txt\r\n", {},
     {"setup.ini:3: error: Windows names hold no '?'"}, 2, 2},
    {"a name in the folder that Windows-1252 cannot hold", "0\r\nD\r\n", {{"\xd0\x94.txt", "x"}},
     {"\xd0\x94.txt: error: the ANSI code page (Windows-1252) cannot hold this name"}, 2, 2},
    {"no SETUP.EXE", "0\r\nD\r\n", {}, {"SETUP.EXE: error: missing: the distribution has no SETUP.EXE"}, 2, 2,
     SetupKind::kMissing},
    {"a SETUP.EXE that is no program", "0\r\nD\r\n", {},
     {"SETUP.EXE: error: not a Windows program (no MZ header)"}, 2, 2, SetupKind::kText},

    // Warnings.
    {"a count too high", "2\r\nD\r\n1 OXBARROW.EXE\r\n", {{"OXBARROW.EXE", "x"}},
     {"setup.ini:1: warning: count 2, but 1 file entry: the progress bar never fills"}, 0, 1},
    {"a count too low", "0\r\nD\r\n1 OXBARROW.EXE\r\n0 OXBARROW.INI\r\n", {{"OXBARROW.EXE", "x"}, {"OXBARROW.INI", "x"}},
     {"setup.ini:1: warning: count 0, but 2 file entries: the progress bar is full before the end"}, 0, 1},
    {"a lower-case d", "1\r\nd\r\n1 OXBARROW.EXE\r\n", {{"OXBARROW.EXE", "x"}},
     {"setup.ini:2: warning: kind 'd' is not 'D': SETUP.EXE ignores this line (kinds are D, 0 and 1, followed by a "
      "blank)"},
     0, 1},
    {"a letter l and a letter O", "1\r\nD\r\nl OXBARROW.EXE\r\nO OXBARROW.INI\r\n1 RISE.WAV\r\n",
     {{"OXBARROW.EXE", "x"}, {"OXBARROW.INI", "x"}, {"RISE.WAV", "x"}},
     {"setup.ini:3: warning: kind 'l' is not '1': SETUP.EXE ignores this line (kinds are D, 0 and 1, followed by a "
      "blank)",
      "setup.ini:4: warning: kind 'O' is not '0': SETUP.EXE ignores this line (kinds are D, 0 and 1, followed by a "
      "blank)",
      "OXBARROW.EXE: warning: no entry of setup.ini installs this file",
      "OXBARROW.INI: warning: no entry of setup.ini installs this file"},
     0, 1},
    {"a missing blank", "1\r\nD\r\n1-OXBARROW.EXE\r\n", {{"OXBARROW.EXE", "x"}},
     {"setup.ini:3: warning: no blank after the kind: SETUP.EXE skips '-' and reads the path \"OXBARROW.EXE\""}, 0, 1},
    {"a duplicate entry", "2\r\nD\r\n1 OXBARROW.EXE\r\nD\r\n1 OXBARROW.EXE\r\n", {{"OXBARROW.EXE", "x"}},
     {"setup.ini:4: warning: duplicate of line 2", "setup.ini:5: warning: duplicate of line 3"}, 0, 1},
    {"a file no entry installs", "1\r\nD\r\n1 OXBARROW.EXE\r\n", {{"OXBARROW.EXE", "x"}, {"doc/notes.txt", "x"}},
     {"doc/notes.txt: warning: no entry of setup.ini installs this file"}, 0, 1},
    {"a file the uninstaller leaves", "1\r\nD\r\n1 Samples\\helper.exe\r\n", {{"Samples/helper.exe", "x"}},
     {"setup.ini:3: warning: the uninstaller does not remove \"Samples\\helper.exe\": it stays after an uninstall, "
      "and the product folder with it"},
     0, 1},
    {"a page the uninstaller's mask misses", "1\r\nD\r\n1 DOC\\English\\index.html\r\n",
     {{"DOC/English/index.html", "x"}},
     {"setup.ini:3: warning: the uninstaller does not remove \"DOC\\English\\index.html\": it stays after an "
      "uninstall, and the product folder with it"},
     0, 1},
    {"a folder the uninstaller leaves", "0\r\nD\r\nD Plugins\r\n", {},
     {"setup.ini:3: warning: the uninstaller does not remove the folder \"Plugins\": it stays after an uninstall, "
      "and the product folder with it"},
     0, 1},
    {"names that differ only in letter case", "2\r\nD\r\n1 OXBARROW.EXE\r\n1 Oxbarrow.exe\r\n",
     {{"OXBARROW.EXE", "x"}, {"Oxbarrow.exe", "y"}},
     {"setup.ini:4: warning: \"Oxbarrow.exe\" differs only in letter case from \"OXBARROW.EXE\" on line 3: Windows "
      "takes them for one name",
      "Oxbarrow.exe: warning: differs only in letter case from \"OXBARROW.EXE\": Windows keeps one of them"},
     0, 1},
    {"a 64-bit SETUP.EXE", "0\r\nD\r\n", {},
     {"SETUP.EXE: warning: a 64-bit program: it does not start on 32-bit Windows (the shipped build is 32-bit)"}, 0, 1,
     SetupKind::k64},
};

void PrintTo(const BrokenDist& dist, std::ostream* out) { *out << dist.name; }

class CheckBrokenDist : public testing::TestWithParam<BrokenDist> {};

TEST_P(CheckBrokenDist, ReportsEachFaultWithItsLineSeverityAndStatus) {
  const BrokenDist& dist = GetParam();
  DistFolder folder;
  if (dist.manifest) folder.Write("setup.ini", *dist.manifest);
  folder.Layout(dist.files);
  switch (dist.setup) {
    case SetupKind::k32: fs::copy_file(Setup32(), folder.Root() / "SETUP.EXE"); break;
    case SetupKind::k64: fs::copy_file(Setup64(), folder.Root() / "SETUP.EXE"); break;
    case SetupKind::kText: folder.Write("SETUP.EXE", "@echo off\r\n"); break;
    case SetupKind::kMissing: break;
  }
  const Report report = CheckDistribution(folder.Root(), CheckOptions{});
  EXPECT_EQ(Lines(report), dist.expected);
  EXPECT_EQ(report.ExitStatus(false), dist.status);
  EXPECT_EQ(report.ExitStatus(true), dist.strictStatus);
}

std::string CaseName(const testing::TestParamInfo<BrokenDist>& info) { return TestNameOf(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Table, CheckBrokenDist, testing::ValuesIn(kDists), CaseName);

TEST(CheckFolder, AMissingFolderIsAnErrorWithTheSystemsReason) {
  DistFolder folder;
  const Report report = CheckDistribution(folder.Root() / "gone", CheckOptions{});
  ASSERT_EQ(Lines(report).size(), 1u);
  EXPECT_NE(Lines(report)[0].find(": error: cannot read the folder: No such file or directory"), std::string::npos);
  EXPECT_EQ(report.ExitStatus(false), 2);
}

}  // namespace
