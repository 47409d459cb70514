// A distribution the kit made, changed after it was made, installed by the real SETUP.EXE
// (the shipped 32-bit one too): it installs nothing that was not made, says why, and logs
// what the kit's check predicts for it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "control_ids.h"
#include "made_distribution.h"
#include "prediction.h"
#include "product_footprint.h"
#include "product_tree.h"
#include "setup/file_list.h"
#include "setup_driver.h"
#include "small_volume.h"
#include "test_support.h"

namespace {

const char kManifestText[] = "3\r\nD\r\nD doc\r\n1 Oxbarrow.exe\r\n0 OXBARROW.INI\r\n1 doc\\contents.htm\r\n";
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"Oxbarrow.exe", "the program"}, {"OXBARROW.INI", "settings"}, {"doc\\contents.htm", "the help"}};

void Append(const std::string& path, const std::string& bytes) { WriteFileBytes(path, ReadFileBytes(path) + bytes); }

struct Change {
  const char* name;
  std::function<void(const std::string& dist)> after;  // after make
  std::string box;      // the box the run ends with
  std::string refused;  // the file left out; empty: none
  bool made = true;     // false: a hand-made distribution (no list, SETUP.EXE as built)
};

const std::string kWarning = "Warning: an error occured during setup. Please, see the log window for details.";

const Change kChanges[] = {
    {"made", [](const std::string&) {}, "", ""},
    {"hand made", [](const std::string&) {}, "", "", false},
    {"an entry added to setup.ini",
     [](const std::string& dist) {
       WriteFileBytes(dist + "evil.exe", "someone else's program");
       Append(dist + "setup.ini", "1 evil.exe\r\n");
     },
     DistributionChangedMessage(ListFault::kManifestChanged), ""},
    {"a product file's bytes changed", [](const std::string& dist) { Append(dist + "Oxbarrow.exe", "!"); }, kWarning,
     "Oxbarrow.exe"},
    {"a listed file missing", [](const std::string& dist) { DeleteFileA((dist + "doc\\contents.htm").c_str()); },
     kWarning, "doc\\contents.htm"},
    {"the list changed",
     [](const std::string& dist) { Append(dist + "setup.sha", std::string(64, 'a') + " evil.exe\r\n"); },
     DistributionChangedMessage(ListFault::kListChanged), ""},
};

std::string Printed(const Report& report) {
  std::ostringstream out;
  report.Print(out);
  return out.str();
}

void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

class MadeDistributionInstall : public testing::TestWithParam<Change> {};

TEST_P(MadeDistributionInstall, InstallsOnlyWhatWasMade) {
  const Change& change = GetParam();
  const IsolatedFootprint footprint(TestDir());
  const std::string programFiles = TestDir() + "Program Files";
  ASSERT_TRUE(CreateDirectoryA(programFiles.c_str(), nullptr));
  const std::string dest = programFiles + "\\Ambergrove\\Oxbarrow\\";
  const std::string dist = TestDir() + "d\\";
  CreateDirectoryA(dist.c_str(), nullptr);
  CreateDirectoryA((dist + "doc").c_str(), nullptr);
  WriteFileBytes(dist + "setup.ini", kManifestText);
  for (const auto& [path, bytes] : kFiles) WriteFileBytes(dist + path, bytes);
  const std::string setupExe = CopySetupAs(dist, "SETUP.EXE");
  Report made;
  if (change.made) {
    ASSERT_TRUE(WriteFileList(PathFromUtf8(dist), made)) << Printed(made);
  }
  change.after(dist);

  // What the kit's check says SETUP.EXE logs.
  Report listing, judged;
  std::vector<TreeItem> tree;
  ASSERT_TRUE(ListTree(PathFromUtf8(dist), listing, tree));
  const std::string manifest = ReadFileBytes(dist + "setup.ini");
  const std::optional<ListVerdict> verdict = JudgeMadeDistribution(PathFromUtf8(dist), tree, manifest, &judged);
  EXPECT_EQ(verdict.has_value(), change.made);
  EXPECT_EQ(judged.ExitStatus(false), change.made && (!change.box.empty()) ? 2 : 0)
      << Printed(judged);
  InstallPlace place{dest, {programFiles}};
  place.distributionFolder = dist;
  place.verdict = verdict ? &*verdict : nullptr;
  const Prediction prediction = PredictInstall(manifest, DistributionFiles(tree), place);
  Lines predicted;
  for (const PredictedLine& line : prediction.lines) predicted.push_back(line.text);

  SetupDriver setup(kRunTimeout);
  ASSERT_NE(setup.Start(setupExe, "/t"), nullptr);
  setup.InstallInto(dest);
  if (change.box.empty()) {
    ASSERT_NE(setup.WaitForCompletion(), nullptr) << setup.Log();
  } else {
    HWND box = setup.WaitForMessageBox();
    ASSERT_NE(box, nullptr) << setup.Log();
    EXPECT_EQ(MessageBoxText(box), change.box);
    PressMessageBoxButton(box, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(setup.Control(kIdExit)) != FALSE; }, kWindowTimeout));
  }
  EXPECT_EQ(setup.LogLines(), predicted)
      << (prediction.stopped.empty() ? "" : "predicted to stop: " + prediction.stopped);
  if (change.box != kWarning && !change.box.empty()) {
    EXPECT_EQ(prediction.stopped, change.box);
    EXPECT_FALSE(FolderExists(dest));
    EXPECT_EQ(RegisteredUninstallCommand(), "");
  } else {
    for (const auto& [path, bytes] : kFiles)
      EXPECT_EQ(FileExists(dest + path), path != change.refused) << path;
    EXPECT_EQ(ReadFileBytes(dest + "Oxbarrow.exe"), change.refused == "Oxbarrow.exe" ? "" : "the program");
  }
  setup.Kill();
}

std::string CaseName(const testing::TestParamInfo<Change>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, MadeDistributionInstall, testing::ValuesIn(kChanges), CaseName);

// A file swapped after the check at the start, before its copy: while the run asks whether
// to go on without room (a volume too small), the program's file is replaced with bytes of
// the same size. The run goes on, refuses that file and copies the others.
TEST(MadeDistributionInstall, RefusesAFileSwappedDuringTheRun) {
  const IsolatedFootprint footprint(TestDir());
  SmallVolume volume(2 * 1024 * 1024);
  ASSERT_TRUE(volume.Made()) << volume.Why();
  const std::string dist = TestDir() + "d\\";
  CreateDirectoryA(dist.c_str(), nullptr);
  WriteFileBytes(dist + "setup.ini", "3\r\nD\r\n1 Oxbarrow.exe\r\n1 RISE.WAV\r\n0 MACHINES.LST\r\n");
  WriteFileBytes(dist + "Oxbarrow.exe", std::string(700 * 1024, 'p'));
  WriteFileBytes(dist + "RISE.WAV", std::string(900 * 1024, 'w'));
  WriteFileBytes(dist + "MACHINES.LST", std::string(600 * 1024, 'm'));
  const std::string setupExe = CopySetupAs(dist, "SETUP.EXE");
  Report made;
  ASSERT_TRUE(WriteFileList(PathFromUtf8(dist), made)) << Printed(made);
  const std::string dest = volume.Root() + "Oxbarrow\\";

  SetupDriver setup(kRunTimeout);
  ASSERT_NE(setup.Start(setupExe, "/t"), nullptr);
  setup.InstallInto(dest);
  HWND question = setup.WaitForMessageBox();
  ASSERT_NE(question, nullptr) << setup.Log();
  ASSERT_NE(MessageBoxText(question).find("may not hold this setup"), std::string::npos) << MessageBoxText(question);
  WriteFileBytes(dist + "Oxbarrow.exe", std::string(700 * 1024, 'x'));
  PressMessageBoxButton(question, IDOK);
  HWND warning = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (warning = WaitForMessageBox(setup.Id(), 0)) != nullptr && warning != question; },
                        kRunTimeout))
      << setup.Log();
  EXPECT_EQ(MessageBoxText(warning), kWarning);
  const Lines log = setup.LogLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "copying file Oxbarrow.exe .. Error"), log.end()) << setup.Log();
  EXPECT_FALSE(FileExists(dest + "Oxbarrow.exe"));
  for (const std::string& name : FolderEntries(dest)) EXPECT_EQ(name.find("~ox"), std::string::npos) << name;
  setup.Kill();
}

}  // namespace
