// A run from a made distribution: the program carries the digest of the list of files, and
// the run checks the list, setup.ini and every file it copies against it. Driven without a
// window over real files; the real program's runs are in the kit's made-distribution tests.
#include <gtest/gtest.h>

#include <functional>

#include "setup/file_list.h"
#include "setup_run_fixture.h"

namespace {

const char kManifestText[] = "3\r\nD\r\nD doc\r\n1 Oxbarrow.exe\r\n0 OXBARROW.INI\r\n1 doc\\contents.htm\r\n";
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"Oxbarrow.exe", "the program"}, {"OXBARROW.INI", "settings"}, {"doc\\contents.htm", "the help"}};

// What may happen to a made distribution before (or while) it is installed.
struct Change {
  const char* name;
  std::function<void(const std::string& dist)> before;  // after it was made, before the run
  std::string error;       // the run's error box; empty when the run goes on
  std::string refused;     // the file the run logs "Error" for and leaves out; empty: none
};

void Append(const std::string& path, const std::string& bytes) { WriteFileBytes(path, ReadFileBytes(path) + bytes); }

const Change kChanges[] = {
    {"nothing", [](const std::string&) {}, "", ""},
    {"an entry added to setup.ini",
     [](const std::string& dist) {
       WriteFileBytes(dist + "evil.exe", "someone else's program");
       Append(dist + "setup.ini", "1 evil.exe\r\n");
     },
     DistributionChangedMessage(ListFault::kManifestChanged), ""},
    {"a product file's bytes changed", [](const std::string& dist) { Append(dist + "Oxbarrow.exe", "!"); }, "",
     "Oxbarrow.exe"},
    {"a listed file missing", [](const std::string& dist) { DeleteFileA((dist + "doc\\contents.htm").c_str()); }, "",
     "doc\\contents.htm"},
    {"the list changed",
     [](const std::string& dist) {
       const std::string list = ReadFileBytes(dist + "setup.sha");
       WriteFileBytes(dist + "setup.sha", list + std::string(64, '0') + " evil.exe\r\n");
     },
     DistributionChangedMessage(ListFault::kListChanged), ""},
    {"the list missing", [](const std::string& dist) { DeleteFileA((dist + "setup.sha").c_str()); },
     DistributionChangedMessage(ListFault::kListUnreadable), ""},
};

void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

class MadeDistributionRun : public SetupRunTest, public testing::WithParamInterface<Change> {
protected:
  // Makes the distribution as the kit does: setup.ini, the files, the list, and its digest
  // into what the program carries.
  void Make() {
    Manifest(kManifestText);
    FileList list;
    list.manifest = Sha256Of(kManifestText);
    for (const auto& [path, bytes] : kFiles) {
      Distribute(path, bytes);
      list.files.emplace_back(path, Sha256Of(bytes));
    }
    const std::string text = FileListText(list);
    WriteFileBytes(dist + "setup.sha", text);
    listDigest = Sha256Of(text);
  }
  // No file but the uninstaller's copy's leftovers is at the destination.
  void ExpectNothingInstalled() {
    EXPECT_FALSE(FolderExists(dest)) << testing::PrintToString(FolderEntries(dest));
    EXPECT_FALSE(ReadUninstallEntry().exists);
  }
};

TEST_P(MadeDistributionRun, InstallsOnlyWhatWasMade) {
  const Change& change = GetParam();
  Make();
  change.before(dist);
  const std::string error = RunError(SetupMode::Install);
  EXPECT_EQ(error, change.error);
  if (!change.error.empty()) {
    ExpectNothingInstalled();
    EXPECT_TRUE(host.AllEnabled());
    return;
  }
  EXPECT_EQ(host.warnings.empty(), change.refused.empty());
  for (const auto& [path, bytes] : kFiles) {
    if (path == change.refused) {
      EXPECT_FALSE(FileExists(dest + path));
      EXPECT_NE(std::find(host.log.begin(), host.log.end(), "copying file " + path + " .. Error"), host.log.end())
          << testing::PrintToString(host.log);
    } else {
      EXPECT_EQ(ReadFileBytes(dest + path), bytes) << path;
    }
  }
  // No temporary copy stays behind.
  for (const std::string& file : FilesOfTree(dest)) EXPECT_EQ(file.find("~ox"), std::string::npos) << file;
}

std::string CaseName(const testing::TestParamInfo<Change>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, MadeDistributionRun, testing::ValuesIn(kChanges), CaseName);

// Swaps a file of the distribution as the run reaches its line: after the check at the
// start, before the file's copy.
class SwappingHost : public RecordingHost {
public:
  std::string line, path, bytes;
  void AddLogLine(const std::string& text) override {
    if (text == line) WriteFileBytes(path, bytes);
    RecordingHost::AddLogLine(text);
  }
};

TEST_F(MadeDistributionRun, RefusesAFileSwappedDuringTheRun) {
  Make();
  SwappingHost swapping;
  swapping.destination = dest;
  swapping.line = "copying file doc\\contents.htm .. ";
  swapping.path = dist + "doc\\contents.htm";
  swapping.bytes = "someone else's page";
  const SetupOutcome outcome = RunSetup(swapping, {dist, dest, SetupMode::Install, ProgramFile(), listDigest});
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(swapping.log[swapping.log.size() - 3], "copying file doc\\contents.htm .. Error");
  EXPECT_FALSE(FileExists(dest + "doc\\contents.htm"));
  EXPECT_EQ(ReadFileBytes(dest + "Oxbarrow.exe"), "the program");
  for (const std::string& file : FilesOfTree(dest)) EXPECT_EQ(file.find("~ox"), std::string::npos) << file;
}

// An update over an installed file that changed in the distribution: the installed one stays.
TEST_F(MadeDistributionRun, LeavesTheInstalledFileWhenItsNewCopyIsRefused) {
  Make();
  ASSERT_TRUE(Run(SetupMode::Install));
  Append(dist + "Oxbarrow.exe", "!");
  EXPECT_FALSE(Run(SetupMode::Update));
  EXPECT_EQ(ReadFileBytes(dest + "Oxbarrow.exe"), "the program");
}

// A program the kit did not make carries no digest: a list beside it, even a wrong one,
// changes nothing.
TEST_F(MadeDistributionRun, AProgramWithoutADigestChecksNothing) {
  Make();
  Append(dist + "Oxbarrow.exe", "!");
  WriteFileBytes(dist + "setup.sha", "not a list");
  listDigest = {};
  EXPECT_TRUE(Run(SetupMode::Install));
  EXPECT_EQ(ReadFileBytes(dest + "Oxbarrow.exe"), "the program!");
}

}  // namespace
