// The real SETUP.EXE, driven through its windows, against the faults a user's machine
// meets: a volume too small for the installation, a run killed half-way. Every file of the
// product is at every moment whole (old or new) or absent, never cut.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "control_ids.h"
#include "footprint.h"
#include "helpers/directory.h"
#include "product_footprint.h"
#include "rtl/strings.h"
#include "setup_driver.h"
#include "test_support.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;  // path, bytes

constexpr std::uint64_t kVolumeSize = 2 * 1024 * 1024;

class SetupVolumeFaults : public testing::Test {
protected:
  void SetUp() override { footprint.emplace(TestDir()); }
  void TearDown() override {
    setup.Kill();
    footprint.reset();
  }
  // A distribution of the test's own: a copy of SETUP.EXE beside the manifest and the files.
  static std::string Distribution(const std::string& folder, const std::string& manifest, const Files& files) {
    const std::string dist = TestDir() + folder + "\\";
    MakePath(dist);
    WriteFileBytes(dist + "setup.ini", manifest);
    for (const auto& [path, bytes] : files) {
      MakePath(ExtractFilePath(dist + path));
      WriteFileBytes(dist + path, bytes);
    }
    return CopySetupAs(dist, "SETUP.EXE");
  }
  // Presses Install or Update for dest. When the room question comes, it is kept and
  // answered with OK (go on) or Cancel. True when the run ended in the completion dialog,
  // which is then finished with no shortcuts and no product start.
  bool Run(int button, const std::string& dest, int roomAnswer = IDOK) {
    setup.RunInto(button, dest);
    HWND answered = nullptr;
    for (DWORD start = GetTickCount(); GetTickCount() - start < kRunTimeout; Sleep(50)) {
      HWND completion = FindWindowA("TForm3", "Setup complete");
      if (completion != nullptr && IsWindowVisible(completion)) {
        for (int id : {kIdRunNow, kIdDesktopIcon, kIdProgramGroup}) SetChecked(completion, id, false);
        return setup.Finish(completion);
      }
      HWND box = WaitForMessageBox(setup.Id(), 0);
      if (box == nullptr || box == answered) continue;
      const std::string text = MessageBoxText(box);
      if (text.find("may not hold this setup") != std::string::npos) {
        roomQuestions.push_back(text);
        PressMessageBoxButton(box, roomAnswer);
        answered = box;
        if (roomAnswer == IDCANCEL) return false;
        continue;
      }
      PressMessageBoxButton(box, IDOK);  // the warning after a failed run
      return false;
    }
    ADD_FAILURE() << "the run did not end";
    return false;
  }
  // Each file is in dest whole, new or (where given) as it was, or not at all; no temporary
  // copy is left beside it.
  static void ExpectWholeOrAbsent(const std::string& dest, const Files& files, const Files& old = {}) {
    for (size_t i = 0; i < files.size(); ++i) {
      const std::string path = dest + files[i].first;
      if (!FileExists(path)) continue;
      const std::string bytes = ReadFileBytes(path);
      const bool isOld = i < old.size() && bytes == old[i].second;
      EXPECT_TRUE(bytes == files[i].second || isOld) << files[i].first << " is cut at " << bytes.size() << " bytes";
      for (const std::string& name : FolderEntries(ExtractFilePath(path)))
        EXPECT_FALSE(IsTemporaryCopyName(name)) << name;
    }
  }
  bool Logged(const std::string& line) {
    const Lines log = setup.LogLines();
    return std::find(log.begin(), log.end(), line) != log.end();
  }

  std::optional<IsolatedFootprint> footprint;
  SetupDriver setup;
  std::vector<std::string> roomQuestions;
};

TEST_F(SetupVolumeFaults, AFreshInstallOntoAVolumeTooSmallAsksFirstAndLeavesNoCutFile) {
  SmallVolume volume(kVolumeSize);
  ASSERT_TRUE(volume.Made()) << volume.Why();
  const Files files = {{"Oxbarrow.exe", std::string(700 * 1024, 'p')},
                       {"RISE.WAV", std::string(900 * 1024, 'w')},
                       {"MACHINES.LST", std::string(600 * 1024, 'm')}};
  const std::string exe = Distribution("dist", "3\r\nD\r\n1 Oxbarrow.exe\r\n1 RISE.WAV\r\n0 MACHINES.LST\r\n", files);
  const std::string dest = volume.Root() + "Oxbarrow\\";
  ASSERT_NE(setup.Start(exe, "/t"), nullptr);

  // Going back writes nothing and warns of nothing.
  EXPECT_FALSE(Run(kIdInstall, dest, IDCANCEL));
  ASSERT_EQ(roomQuestions.size(), 1u);
  EXPECT_EQ(roomQuestions[0].rfind("The disk of " + dest + " may not hold this setup: it writes 2.", 0), 0u)
      << roomQuestions[0];
  EXPECT_NE(roomQuestions[0].find(" free."), std::string::npos) << roomQuestions[0];
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(setup.Control(kIdInstall)) != FALSE; }, kWindowTimeout));
  EXPECT_EQ(setup.LogLines(), Lines{});
  EXPECT_FALSE(FolderExists(dest));
  EXPECT_EQ(WaitForMessageBox(setup.Id(), 500), nullptr);

  // Going on: what does not fit fails, and nothing is left cut.
  EXPECT_FALSE(Run(kIdInstall, dest));
  EXPECT_EQ(roomQuestions.size(), 2u);
  EXPECT_TRUE(Logged("copying file RISE.WAV .. Error") || Logged("copying file MACHINES.LST .. Error"))
      << setup.Log();
  ExpectWholeOrAbsent(dest, files);
  EXPECT_EQ(setup.Exit(), 0);
}

TEST_F(SetupVolumeFaults, AnUpdateWithLargerFilesOnANearlyFullVolumeLeavesEachFileOldOrNew) {
  SmallVolume volume(kVolumeSize);
  ASSERT_TRUE(volume.Made()) << volume.Why();
  const char* manifest = "3\r\nD\r\n1 Oxbarrow.exe\r\n1 RISE.WAV\r\n1 doc\\contents.htm\r\n";
  const Files v1 = {{"Oxbarrow.exe", std::string(100 * 1024, '1')},
                    {"RISE.WAV", std::string(100 * 1024, '1')},
                    {"doc\\contents.htm", std::string(100 * 1024, '1')}};
  const Files v2 = {{"Oxbarrow.exe", std::string(300 * 1024, '2')},
                    {"RISE.WAV", std::string(300 * 1024, '2')},
                    {"doc\\contents.htm", std::string(300 * 1024, '2')}};
  const std::string dest = volume.Root() + "Oxbarrow\\";
  ASSERT_NE(setup.Start(Distribution("v1", manifest, v1), "/t"), nullptr);
  ASSERT_TRUE(Run(kIdInstall, dest)) << setup.Log();
  EXPECT_EQ(setup.Exit(), 0);
  volume.FillLeaving(450 * 1024);

  ASSERT_NE(setup.Start(Distribution("v2", manifest, v2), "/t"), nullptr);
  EXPECT_FALSE(Run(kIdUpdate, dest));
  EXPECT_EQ(roomQuestions.size(), 1u);
  ExpectWholeOrAbsent(dest, v2, v1);
  for (const auto& [path, bytes] : v2) EXPECT_TRUE(FileExists(dest + path)) << path;  // old or new, never gone
  EXPECT_EQ(setup.Exit(), 0);
}

// The uninstaller an earlier run wrote stays whole and working when its new copy finds no
// room: the uninstall entry and the group's link point at it all along.
TEST_F(SetupVolumeFaults, AFullVolumeDuringTheUninstallerCopyLeavesAWorkingUninstaller) {
  SmallVolume volume(kVolumeSize);
  ASSERT_TRUE(volume.Made()) << volume.Why();
  const Files files = {{"OXBARROW.INI", "[settings]\r\n"}};
  const std::string exe = Distribution("dist", "1\r\nD\r\n1 OXBARROW.INI\r\n", files);
  const std::string dest = volume.Root() + "Oxbarrow\\";
  ASSERT_NE(setup.Start(exe, "/t"), nullptr);
  ASSERT_TRUE(Run(kIdInstall, dest)) << setup.Log();
  const std::string uninstaller = ReadFileBytes(dest + footprint::kUninstallerExe);
  ASSERT_EQ(uninstaller, ReadFileBytes(exe));
  volume.FillLeaving(64 * 1024);

  EXPECT_FALSE(Run(kIdUpdate, dest));
  EXPECT_EQ(roomQuestions.size(), 1u);
  EXPECT_TRUE(Logged("copying uninstall.exe .. Error")) << setup.Log();
  EXPECT_EQ(ReadFileBytes(dest + footprint::kUninstallerExe), uninstaller);
  ExpectWholeOrAbsent(dest, files);
  EXPECT_EQ(setup.Exit(), 0);
}

// A fresh install killed while it copies a user-owned file, then an Update: the file is
// whole (an Update keeps a user's file that exists, so a cut one would stay cut for ever),
// and what the killed run left behind is gone.
TEST_F(SetupVolumeFaults, AnInstallKilledInsideAUserFilesCopyThenUpdateLeavesItWhole) {
  const Files files = {{"MACHINES.LST", std::string(96 * 1024 * 1024, 'u')}};
  const std::string exe = Distribution("dist", "1\r\nD\r\n0 MACHINES.LST\r\n", files);
  const std::string dest = TestDir() + "Oxbarrow\\";
  ASSERT_NE(setup.Start(exe, "/t"), nullptr);
  setup.InstallInto(dest);
  const bool copying = WaitUntil([&] {
    for (const std::string& name : FolderEntries(dest))
      if (IsTemporaryCopyName(name) || name == "MACHINES.LST") return true;
    return false;
  }, kRunTimeout);
  setup.Kill();
  ASSERT_TRUE(copying);

  ASSERT_NE(setup.Start(exe, "/t"), nullptr);
  EXPECT_TRUE(Run(kIdUpdate, dest)) << setup.Log();
  EXPECT_TRUE(ReadFileBytes(dest + "MACHINES.LST") == files[0].second) << "cut";
  ExpectWholeOrAbsent(dest, files);
  EXPECT_EQ(setup.Exit(), 0);
}

}  // namespace
