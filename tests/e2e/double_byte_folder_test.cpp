// A Japanese Windows (ANSI and OEM code page 932), where the second byte of many letters is
// 0x5C, the backslash: the sample distribution installs through the setup window into a new
// folder named with such letters, and the registered uninstaller removes it again. CTest runs
// this program under LANG=ja_JP.UTF-8; the programs it starts inherit the locale.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>

#include "control_ids.h"
#include "product_footprint.h"
#include "sample_setup_logs.h"
#include "setup_driver.h"
#include "test_support.h"
#include "uninstall_driver.h"

namespace {

// ソフト表 in code page 932: ソ (0x83 0x5C) and 表 (0x95 0x5C) end in a backslash byte.
const std::string kSoftware = "\x83\x5C\x83\x74\x83\x67\x95\x5C";

struct FolderCase {
  const char* name;
  std::string typed;    // into the path box, below the test's folder
  std::string product;  // the product folder that gives, below the test's folder
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class DoubleByteFolder : public testing::TestWithParam<FolderCase> {
protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), 932u) << "LANG=ja_JP.UTF-8 gives code page 932 only where that locale exists "
                                 "(localedef -i ja_JP -f UTF-8 ja_JP.UTF-8)";
    footprint.emplace(TestDir());
    temp = TestDir() + "temp\\";
    CreateDirectoryA(temp.c_str(), nullptr);
  }
  void TearDown() override {
    setup.Kill();
    uninstaller.Kill();
    footprint.reset();
  }
  // The test folder's sub-folders: those it had and the given ones.
  static std::vector<std::string> FoldersWith(std::vector<std::string> folders, const std::string& added) {
    folders.push_back(added);
    std::sort(folders.begin(), folders.end());
    return folders;
  }

  std::optional<IsolatedFootprint> footprint;
  std::string temp;
  SetupDriver setup;
  UninstallDriver uninstaller;
};

TEST_P(DoubleByteFolder, InstallsThroughTheWindowAndTheUninstallerRemovesIt) {
  const FolderCase& c = GetParam();
  const std::string dist = SampleDist();
  const std::string dest = TestDir() + c.product;
  const std::vector<std::string> before = FoldersOf(TestDir());

  ASSERT_NE(setup.Start(dist + "SETUP.EXE", "/t"), nullptr);
  setup.InstallInto(TestDir() + c.typed);
  HWND completion = setup.WaitForCompletion();
  ASSERT_NE(completion, nullptr) << setup.Log();
  SetChecked(completion, kIdRunNow, false);
  ASSERT_TRUE(setup.Finish(completion));
  SaveScreenshot(setup.Window(), std::string("double-byte-folder-") + c.name);
  EXPECT_EQ(setup.LogLines(), SampleInstallLog(dest));
  EXPECT_EQ(WindowText(setup.Control(kIdDestination)), dest);
  EXPECT_EQ(ReadFileBytes(dest + "doc\\English\\contents.htm"), ReadFileBytes(dist + "doc\\English\\contents.htm"));
  EXPECT_EQ(RegisteredUninstallCommand(), "\"" + dest + "UnInstal.exe\"");
  EXPECT_EQ(setup.Exit(), 0);
  // One new folder, and none named after the first part of a letter.
  EXPECT_EQ(FoldersOf(TestDir()), FoldersWith(before, kSoftware));

  ASSERT_NE(uninstaller.StartCommandLine(RegisteredUninstallCommand(), temp), nullptr);
  EXPECT_EQ(uninstaller.RunRemoval(), (Lines{"Ok", "Ok", "Ok", "Ok"}));
  EXPECT_EQ(uninstaller.Close(), 0);
  EXPECT_TRUE(WaitUntil([&] { return !FolderExists(dest); }, kWindowTimeout)) << "the product folder stays";
  if (dest == TestDir() + kSoftware + "\\")
    EXPECT_EQ(FoldersOf(TestDir()), before);
  else
    EXPECT_EQ(FoldersOf(TestDir() + kSoftware + "\\"), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, DoubleByteFolder,
    testing::Values(
        // A new folder below a new folder whose name ends in such a letter.
        FolderCase{"BelowTheLetter", kSoftware + "\\Oxbarrow\\", kSoftware + "\\Oxbarrow\\"},
        // The product folder's own name ends in it, typed without a trailing backslash.
        FolderCase{"EndingInTheLetter", kSoftware, kSoftware + "\\"}),
    testing::PrintToStringParamName());

}  // namespace
