// The install and update run, driven without a window over real files and the real registry.
#include "setup_run_fixture.h"

#include <optional>

#include "rtl/file_utils.h"
#include "setup/room.h"

namespace {

// A plain install from start to end: the manifest names the work, the run logs a line per step
// through the host, and the registry entry and the completion call come when all of it succeeded.
TEST_F(SetupRunTest, InstallCopiesEveryEntryLogsEachStepAndRegistersTheQuotedUninstaller) {
  Distribute("Oxbarrow.exe", "program");
  Distribute("doc\\English\\contents.htm", "<html>");
  Distribute("MACHINES.LST", "user list");
  // The count line is read as 3 although a word follows the number, as progressMax shows below. A
  // D with no name stands for the destination itself, which does not exist yet here. The digit
  // before a path tells a program file (1) from a user's file (0); an install copies both alike.
  Manifest("3 entries\r\nD\r\n1 Oxbarrow.exe\r\n1 doc\\English\\contents.htm\r\n0 MACHINES.LST\r\n");

  EXPECT_TRUE(Run(SetupMode::Install));

  EXPECT_EQ(host.log, (Lines{"Create sub-dir \"" + dest + "\" .. Ok", "copying file Oxbarrow.exe .. Ok",
                             "copying file doc\\English\\contents.htm .. Ok", "copying file MACHINES.LST .. Ok",
                             "copying uninstall.exe .. Ok", "Done"}));
  EXPECT_EQ(ReadFileBytes(dest + "Oxbarrow.exe"), "program");
  EXPECT_EQ(ReadFileBytes(dest + "doc\\English\\contents.htm"), "<html>");
  // The uninstaller is a copy of the running program, so the bytes are compared with that file and
  // not with anything in the distribution.
  EXPECT_EQ(ReadFileBytes(dest + "UnInstal.exe"), ReadFileBytes(ProgramFilePath()));
  Uninstall entry = ReadUninstallEntry();
  EXPECT_EQ(entry.displayName, "Oxbarrow");
  // The quotes are part of the stored value: without them Windows would split the command at the
  // first space of a destination such as one under Program Files.
  EXPECT_EQ(entry.uninstallString, "\"" + dest + "UnInstal.exe\"");
  EXPECT_EQ(host.progressMax, 3);
  // Three files give three steps. The D line and the uninstaller's copy are logged too, but the
  // bar still ends at 3 and not at 5.
  EXPECT_EQ(host.progress, 3);
  EXPECT_TRUE(host.logShown);
  // A lower bound, so that a run may let messages through more often without breaking the test.
  EXPECT_GE(host.messagePumps, 4);
  EXPECT_TRUE(host.AllEnabled());
  EXPECT_TRUE(host.warnings.empty());
  ASSERT_EQ(host.completions.size(), 1u);
  EXPECT_EQ(host.completions[0].first, SetupMode::Install);
  EXPECT_EQ(host.completions[0].second, dest);
}

// Kind 0 matters in an update: a user's file that is already there is skipped, while one that is
// missing, here SENTRIES.LST, is still copied. Kind 1 is replaced in either case.
TEST_F(SetupRunTest, UpdateKeepsExistingUserFilesAndReplacesProgramFiles) {
  Distribute("Oxbarrow.exe", "new program");
  Distribute("MACHINES.LST", "shipped list");
  Distribute("SENTRIES.LST", "shipped sentries");
  Manifest("3\r\n1 Oxbarrow.exe\r\n0 MACHINES.LST\r\n0 SENTRIES.LST\r\n");
  // The manifest has no D line and its files lie at the top of the destination, so nothing in the
  // run would make the folder.
  MakeDestination();
  WriteFileBytes(dest + "Oxbarrow.exe", "old program");
  WriteFileBytes(dest + "MACHINES.LST", "the user's own list");

  EXPECT_TRUE(Run(SetupMode::Update));

  EXPECT_EQ(host.log, (Lines{"copying file Oxbarrow.exe .. Ok", "copying file MACHINES.LST .. Skip",
                             "copying file SENTRIES.LST .. Ok", "copying uninstall.exe .. Ok", "Done"}));
  EXPECT_EQ(ReadFileBytes(dest + "Oxbarrow.exe"), "new program");
  EXPECT_EQ(ReadFileBytes(dest + "MACHINES.LST"), "the user's own list");
  EXPECT_EQ(ReadFileBytes(dest + "SENTRIES.LST"), "shipped sentries");
  // The skipped file counts as a step as well; otherwise the bar would stop at 2 of 3.
  EXPECT_EQ(host.progress, 3);
  ASSERT_EQ(host.completions.size(), 1u);
  EXPECT_EQ(host.completions[0].first, SetupMode::Update);
}

// The counterpart of the update above: the same kind 0 entry over an existing file, but with
// Install the shipped copy wins.
TEST_F(SetupRunTest, InstallOverwritesUserFilesToo) {
  Distribute("MACHINES.LST", "shipped list");
  Manifest("1\r\n0 MACHINES.LST\r\n");
  MakeDestination();
  WriteFileBytes(dest + "MACHINES.LST", "the user's own list");
  EXPECT_TRUE(Run(SetupMode::Install));
  EXPECT_EQ(ReadFileBytes(dest + "MACHINES.LST"), "shipped list");
}

struct ManifestCase {
  const char* name;
  std::string manifest;
  bool destinationExists;
  Lines log;  // "<dest>" stands for the destination folder
  // Also decides the registry entry, the completion and the warning that the test expects.
  bool success;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as the
// struct; without it a failure would show the raw bytes of the case.
void PrintTo(const ManifestCase& c, std::ostream* out) { *out << c.name; }

const std::string kLongName(255, 'p');

class SetupRunManifest : public SetupRunTest, public testing::WithParamInterface<ManifestCase> {};

TEST_P(SetupRunManifest, GivesTheLogAndOutcome) {
  const ManifestCase& c = GetParam();
  // Both files are there in every case, so a copy fails because of the manifest's text or a
  // missing destination, not because the set-up differs.
  Distribute("a.txt", "a");
  Distribute("sub\\b.txt", "b");
  Manifest(c.manifest);
  if (c.destinationExists) MakeDestination();

  EXPECT_EQ(Run(SetupMode::Install), c.success);

  Lines expected;
  // Taken by value, since the placeholder is replaced in the line; 6 is the length of "<dest>".
  for (std::string line : c.log) {
    size_t at = line.find("<dest>");
    if (at != std::string::npos) line.replace(at, 6, dest);
    expected.push_back(line);
  }
  EXPECT_EQ(host.log, expected);
  // Stricter than the log suggests: in MissingSourceFails the uninstaller's copy ends in Ok, yet
  // no entry is written because gone.txt failed. "Done" is logged after a failure too, so it says
  // nothing about success.
  EXPECT_EQ(ReadUninstallEntry().exists, c.success);
  EXPECT_EQ(host.completions.size(), c.success ? 1u : 0u);
  EXPECT_EQ(host.warnings, c.success ? Lines{} : Lines{kSetupWarning});
  EXPECT_TRUE(host.AllEnabled());
}

// A failed file makes the run fail, a failed D line does not. Copying sub\b.txt creates the
// missing folders on its way, whereas a.txt, having no folder part, needs the destination to
// exist. A line ends at a carriage return and line feed: in "1\n1 a.txt\n" everything is one line,
// taken as the count, so no entry remains. A lower-case d is not a D.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetupRunManifest,
    testing::Values(
        ManifestCase{"EmptyManifestIntoExistingFolder", "", true, {"copying uninstall.exe .. Ok", "Done"}, true},
        ManifestCase{"EmptyManifestIntoMissingFolder", "", false, {"copying uninstall.exe .. Error", "Done"}, false},
        ManifestCase{"LoneDCreatesTheDestination", "0\r\nD\r\n", false,
                     {"Create sub-dir \"<dest>\" .. Ok", "copying uninstall.exe .. Ok", "Done"}, true},
        ManifestCase{"DForAnExistingFolder", "0\r\nD sub\r\nD sub\r\n", true,
                     {"Create sub-dir \"<dest>sub\" .. Ok", "Create sub-dir \"<dest>sub\" .. Ok",
                      "copying uninstall.exe .. Ok", "Done"}, true},
        ManifestCase{"FolderOfAFileIsMadeSilently", "1\r\n1 sub\\b.txt\r\n", false,
                     {"copying file sub\\b.txt .. Ok", "copying uninstall.exe .. Ok", "Done"}, true},
        ManifestCase{"FileWithoutFolderNeedsTheDestination", "1\r\n1 a.txt\r\n", false,
                     {"copying file a.txt .. Error", "copying uninstall.exe .. Error", "Done"}, false},
        ManifestCase{"EmptyRelativePathFails", "1\r\n1\r\n", true,
                     {"copying file  .. Error", "copying uninstall.exe .. Ok", "Done"}, false},
        ManifestCase{"MissingSourceFails", "2\r\n1 gone.txt\r\n1 a.txt\r\n", true,
                     {"copying file gone.txt .. Error", "copying file a.txt .. Ok", "copying uninstall.exe .. Ok",
                      "Done"}, false},
        ManifestCase{"OtherKindsLeaveNoTrace", "1\r\nd lower\r\n; comment\r\nx y\r\n1 a.txt\r\n", true,
                     {"copying file a.txt .. Ok", "copying uninstall.exe .. Ok", "Done"}, true},
        ManifestCase{"BlankLinesSkipped", "1\r\n\r\n   \r\n1 a.txt\r\n\t\r\n", true,
                     {"copying file a.txt .. Ok", "copying uninstall.exe .. Ok", "Done"}, true},
        ManifestCase{"LineFeedsOnlyYieldNoEntries", "1\n1 a.txt\n", true,
                     {"copying uninstall.exe .. Ok", "Done"}, true},
        ManifestCase{"FailedFolderOfADEntryChangesNothing", "0\r\nD bad|name\r\n", true,
                     {"Create sub-dir \"<dest>bad|name\" .. Error", "copying uninstall.exe .. Ok", "Done"}, true},
        // No Windows folder name is longer than 255 characters; 255 is the longest a line holds.
        ManifestCase{"FolderNameLongerThanTheWalkLooksAtFails", "0\r\nD " + kLongName + "\r\n", true,
                     {"Create sub-dir \"<dest>" + kLongName + "\" .. Error", "copying uninstall.exe .. Ok", "Done"},
                     true}),
    [](const testing::TestParamInfo<ManifestCase>& p) { return std::string(p.param.name); });

// Errors that stop the run before its first step, as opposed to the failed steps above, which are
// logged and let the run go on.
struct ErrorCase {
  const char* name;
  bool writeManifest;
  std::string manifest;
  const char* error;
  bool manifestHeldOpen = false;  // by another handle that shares nothing
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class SetupRunError : public SetupRunTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(SetupRunError, StopsWithTheErrorLeavesTheLogEmptyAndTheControlsUsable) {
  const ErrorCase& c = GetParam();
  Distribute("a.txt", "a");
  if (c.writeManifest) Manifest(c.manifest);
  // With the folder in place, the missing files checked below prove that the run stopped early and
  // not that it had nowhere to write.
  MakeDestination();
  // Optional, so that the handle exists in just the case that asks for it and can be closed before
  // the test ends.
  std::optional<HeldFile> holder;
  if (c.manifestHeldOpen) {
    holder.emplace(dist + "setup.ini", GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_TRUE(holder->Held());
  }
  EXPECT_EQ(RunError(SetupMode::Install), c.error);
  // Has to come before the manifest is read back, as the handle shares nothing and would block the
  // test's own reading too.
  holder.reset();
  if (c.writeManifest) {
    EXPECT_EQ(ReadFileBytes(dist + "setup.ini"), c.manifest);
  }
  EXPECT_TRUE(host.log.empty());
  EXPECT_FALSE(FileExists(dest + "a.txt"));
  EXPECT_FALSE(FileExists(dest + "UnInstal.exe"));
  EXPECT_FALSE(ReadUninstallEntry().exists);
  EXPECT_TRUE(host.AllEnabled());
  EXPECT_TRUE(host.completions.empty());
  // A stopped run reports through its error text alone; the warning belongs to runs that reach
  // their end with a failed step.
  EXPECT_TRUE(host.warnings.empty());
}

// $80000000 is read as hexadecimal and, as a signed 32-bit number, is -2147483648, so it is
// refused like -1. "many" fails earlier, as no number can be read from it. Error 32 is the Windows
// sharing violation.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetupRunError,
    testing::Values(ErrorCase{"MissingManifest", false, "", "File not found"},
                    ErrorCase{"NegativeCount", true, "-1\r\n1 a.txt\r\n", "TProgressBar property out of range"},
                    ErrorCase{"HexNegativeCount", true, "$80000000\r\n1 a.txt\r\n", "TProgressBar property out of range"},
                    ErrorCase{"CountNotANumber", true, "many\r\n1 a.txt\r\n", "Invalid numeric input"},
                    ErrorCase{"ManifestHeldOpenElsewhere", true, "1\r\n1 a.txt\r\n", "I/O error 32", true}),
    [](const testing::TestParamInfo<ErrorCase>& p) { return std::string(p.param.name); });

TEST_F(SetupRunTest, PathBoxGetsItsTrailingBackslashAndAnEmptyBoxIsNormalisedFirst) {
  Manifest("0\r\nD\r\n");
  // Cuts the trailing backslash off dest, so the run has exactly that one character to put back.
  host.destination = dest.substr(0, dest.size() - 1);
  Run(SetupMode::Install);
  EXPECT_EQ(host.destination, dest);
  EXPECT_EQ(host.corrections, 1);

  // An empty box stands for what leaving it empty gives.
  const std::string fallback = footprint::kFallbackDestination;
  ClearFolder(fallback, true);  // what an earlier, interrupted run may have left
  ASSERT_FALSE(FolderExists(fallback));
  host.destination = "";
  Run(SetupMode::Install);
  // The count goes on from the first half, so 2 means one more correction by this run.
  EXPECT_EQ(host.corrections, 2);
  EXPECT_EQ(host.destination, fallback);
  EXPECT_TRUE(FileExists(fallback + "UnInstal.exe"));
  ClearFolder(fallback, true);
}

TEST_F(SetupRunTest, FailedUninstallerCopyKeepsTheEntryOfAnEarlierRun) {
  {
    // The block ends the life of reg before the run works on the same key.
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(footprint::kUninstallKey, true));
    reg.WriteString("UninstallString", "earlier");
  }
  Manifest("0\r\nD\r\n");
  MakeDestination();
  // A folder in the way of the uninstaller's copy.
  CreateDirectoryA((dest + "UnInstal.exe").c_str(), nullptr);
  EXPECT_FALSE(Run(SetupMode::Install));
  // Index 1, because the D line has logged the destination at index 0.
  EXPECT_EQ(host.log[1], "copying uninstall.exe .. Error");
  // The entry is written after a successful copy, never ahead of it, so a failure leaves the
  // earlier command untouched.
  EXPECT_EQ(ReadUninstallEntry().uninstallString, "earlier");
}

TEST_F(SetupRunTest, ATargetHeldOpenWithoutSharingFailsAndTheRunGoesOn) {
  Distribute("a.txt", "new a");
  Distribute("b.txt", "new b");
  Manifest("2\r\n1 a.txt\r\n1 b.txt\r\n");
  MakeDestination();
  WriteFileBytes(dest + "a.txt", "old a");
  // Share mode 0 refuses any other opening of the file while the handle lives, so the run can
  // neither overwrite nor replace it.
  HeldFile locked(dest + "a.txt", GENERIC_READ, 0);
  ASSERT_TRUE(locked.Held());
  EXPECT_FALSE(Run(SetupMode::Install));
  // Needed before the file is read back below, which the handle would refuse as well.
  locked.Release();
  EXPECT_EQ(host.log[0], "copying file a.txt .. Error");
  EXPECT_EQ(host.log[1], "copying file b.txt .. Ok");
  EXPECT_EQ(ReadFileBytes(dest + "a.txt"), "old a");
  // One failed file is enough to withhold the entry, though b.txt was still copied after it.
  EXPECT_FALSE(ReadUninstallEntry().exists);
}

TEST_F(SetupRunTest, AnUpdateRewritesTheUninstallEntryWithTheSameValues) {
  Manifest("0\r\nD\r\n");
  // Asserted, as a failed run writes no entry and two empty ones would compare equal.
  ASSERT_TRUE(Run(SetupMode::Install));
  Uninstall first = ReadUninstallEntry();
  ASSERT_TRUE(Run(SetupMode::Update));
  Uninstall second = ReadUninstallEntry();
  EXPECT_EQ(first.displayName, second.displayName);
  EXPECT_EQ(first.uninstallString, second.uninstallString);
}

}  // namespace

namespace {

// Amounts are rounded up, so that a shown size is never less than the real one: 1025 bytes give 2
// KB and 1048577 give 1.1 MB. The unit is chosen from the bytes before rounding, which is why
// 1048575 reads 1024 KB and not 1.0 MB. Megabytes and gigabytes carry one decimal, kilobytes none.
TEST(ShownSize, ReadsAsAPersonReadsAmounts) {
  struct Case {
    // 64 bits wide, since the last case, 5 times 1073741824, does not fit into 32.
    std::uint64_t bytes;
    const char* shown;
  } cases[] = {{0, "0 KB"},          {1, "1 KB"},          {1024, "1 KB"},          {1025, "2 KB"},
               {1048575, "1024 KB"}, {1048576, "1.0 MB"}, {1048577, "1.1 MB"},    {3355443, "3.2 MB"},
               {1073741824, "1.0 GB"}, {5368709120ull, "5.0 GB"}};
  for (const Case& c : cases) EXPECT_EQ(ShownSize(c.bytes), c.shown) << c.bytes;
}

}  // namespace
