// The real uninstaller (SETUP.EXE copied as UnInstal.exe into a product folder) as its own
// process, driven only through its window.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "control_ids.h"
#include "footprint.h"
#include "rtl/registry.h"
#include "test_support.h"
#include "product_files.h"
#include "uninstall_driver.h"

namespace {

using Results = Lines;

class UninstallProcess : public testing::Test {
protected:
  void SetUp() override {
    folders = std::make_unique<RedirectedShellFolders>(TestDir());
    temp = TestDir() + "temp\\";
    CreateDirectoryA(temp.c_str(), nullptr);
    product = TestDir() + "Program Files\\Oxbarrow\\";
    CreateDirectoryA((TestDir() + "Program Files").c_str(), nullptr);
    CreateDirectoryA(product.c_str(), nullptr);
  }
  void TearDown() override {
    uninstaller.Kill();
    folders.reset();
  }
  // Starts the uninstaller with the given temporary folder; the window, or nullptr.
  HWND Start(const std::string& temporaryFolder) {
    return uninstaller.Start(CopySetupAs(product, footprint::kUninstallerExe), temporaryFolder);
  }
  bool Shown(int id) { return uninstaller.Shown(id); }
  // Anything of the self-removal (its folder, its script) in the temporary folder.
  bool ScriptLeft() { return !FolderEntries(temp).empty(); }

  std::unique_ptr<RedirectedShellFolders> folders;
  std::string temp, product;
  UninstallDriver uninstaller;
};

TEST_F(UninstallProcess, WithNothingInstalledItRemovesItselfAndTheFolder) {
  ASSERT_NE(Start(temp), nullptr);
  EXPECT_TRUE(Shown(kIdStart));
  EXPECT_TRUE(Shown(kIdCancel));
  EXPECT_FALSE(Shown(kIdClose));
  EXPECT_EQ(uninstaller.RunRemoval(), (Results{"Skip (group is absent)", "Skip (icon is absent)", "Ok", "Ok"}));
  EXPECT_FALSE(Shown(kIdStart));
  EXPECT_FALSE(Shown(kIdCancel));
  SaveScreenshot(uninstaller.Window(), "uninstall-nothing-installed");
  EXPECT_EQ(uninstaller.Close(), 0);
  EXPECT_TRUE(WaitUntil([&] { return !FolderExists(product); }, kWindowTimeout));
  EXPECT_TRUE(WaitUntil([&] { return !ScriptLeft(); }, kWindowTimeout));
}

// Started from a folder that holds a group and an icon of the product's names, which are
// not the user's shortcuts.
TEST_F(UninstallProcess, ShellFoldersThatCannotBeFoundAreSkipped) {
  folders->MakeUnfindable();
  const std::string decoyGroup = TestDir() + "oxbarrow\\";
  CreateDirectoryA(decoyGroup.c_str(), nullptr);
  WriteFileBytes(decoyGroup + "Oxbarrow.lnk", "mine");
  WriteFileBytes(TestDir() + "Oxbarrow.lnk", "mine");
  const std::string exe = CopySetupAs(product, footprint::kUninstallerExe);
  ASSERT_NE(uninstaller.Start(exe, temp, TestDir()), nullptr);
  EXPECT_EQ(uninstaller.RunRemoval(), (Results{"Skip (group is absent)", "Skip (icon is absent)", "Ok", "Ok"}));
  EXPECT_TRUE(FileExists(decoyGroup + "Oxbarrow.lnk"));
  EXPECT_TRUE(FileExists(TestDir() + "Oxbarrow.lnk"));
  EXPECT_EQ(uninstaller.Close(), 0);
  EXPECT_TRUE(WaitUntil([&] { return !FolderExists(product); }, kWindowTimeout));
}

// Product folders named in the ANSI code page (1252 here): one the command processor's OEM
// page can hold, one only its short name can name.
TEST_F(UninstallProcess, AFolderNamedOutsideAsciiIsRemovedAfterClose) {
  for (const char* name : {"Outils r\xE9seau f\xFCr Netz", "Outils \x80 Netz"}) {
    SCOPED_TRACE(name);
    product = TestDir() + name + "\\";
    ASSERT_TRUE(CreateDirectoryA(product.c_str(), nullptr));
    WriteProductFolder(product);
    ASSERT_NE(Start(temp), nullptr);
    EXPECT_EQ(uninstaller.RunRemoval(), (Results{"Skip (group is absent)", "Skip (icon is absent)", "Ok", "Ok"}));
    EXPECT_EQ(uninstaller.Close(), 0);
    EXPECT_TRUE(WaitUntil([&] { return !FolderExists(product); }, kWindowTimeout));
    EXPECT_TRUE(WaitUntil([&] { return !ScriptLeft(); }, kWindowTimeout));
  }
}

TEST_F(UninstallProcess, AReadOnlyFileWarnsAndClosingLeavesTheUninstaller) {
  WriteProductFolder(product);
  SetFileAttributesA((product + "Samples\\postman.exe").c_str(), FILE_ATTRIBUTE_READONLY);
  WriteFileBytes(product + "my-hosts.lst", "mine");
  ASSERT_NE(Start(temp), nullptr);
  EXPECT_EQ(uninstaller.RunRemoval().back(), "Warning : Cannot delete some files");
  SaveScreenshot(uninstaller.Window(), "uninstall-warning");
  EXPECT_EQ(uninstaller.Close(), 0);
  Sleep(1000);
  EXPECT_FALSE(ScriptLeft());
  EXPECT_TRUE(FileExists(product + "UnInstal.exe"));
  EXPECT_TRUE(FileExists(product + "my-hosts.lst"));
  EXPECT_TRUE(FileExists(product + "Samples\\postman.exe"));
  EXPECT_FALSE(FileExists(product + "OXBARROW.EXE"));
}

TEST_F(UninstallProcess, CancelEndsWithoutRemovingAnything) {
  WriteProductFolder(product);
  ASSERT_NE(Start(temp), nullptr);
  SaveScreenshot(uninstaller.Window(), "uninstall-window");
  uninstaller.Press(kIdCancel);
  EXPECT_EQ(uninstaller.Wait(kWindowTimeout), 0);
  Sleep(500);
  EXPECT_FALSE(ScriptLeft());
  EXPECT_TRUE(FileExists(product + "UnInstal.exe"));
  EXPECT_TRUE(FileExists(product + "OXBARROW.EXE"));
}

TEST_F(UninstallProcess, AScriptThatCannotBeWrittenIsReportedAndTheWindowStays) {
  ASSERT_NE(Start(TestDir() + "no temp\\"), nullptr);
  EXPECT_EQ(uninstaller.RunRemoval().back(), "Ok");
  uninstaller.Press(kIdClose);
  HWND box = WaitForMessageBox(uninstaller.Id(), kWindowTimeout);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(WindowText(box), "Uninstal");
  EXPECT_EQ(MessageBoxText(box), "Invalid filename.");
  PressMessageBoxButton(box, IDOK);
  Sleep(500);
  EXPECT_TRUE(IsWindowVisible(uninstaller.Window()));
  EXPECT_EQ(uninstaller.Wait(0), -1);
  EXPECT_TRUE(FileExists(product + "UnInstal.exe"));
}

TEST_F(UninstallProcess, LoggingOffAfterACompleteRemovalStartsTheScriptToo) {
  ASSERT_NE(Start(temp), nullptr);
  EXPECT_EQ(uninstaller.RunRemoval().back(), "Ok");
  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutA(uninstaller.Window(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000,
                                  &answer));
  EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
  EXPECT_TRUE(ScriptLeft());  // it waits for the uninstaller to end
  uninstaller.Kill();
  EXPECT_TRUE(WaitUntil([&] { return !FolderExists(product); }, kWindowTimeout));
  EXPECT_TRUE(WaitUntil([&] { return !ScriptLeft(); }, kWindowTimeout));
}

// A script of the self-removal's name that someone put in the temporary folder beforehand
// (would it run, it would leave a mark), as it is or held open: it stays as it was and never
// runs, and the product folder goes all the same.
TEST_F(UninstallProcess, AScriptPlantedInTheTemporaryFolderIsNeitherTouchedNorRun) {
  const std::string planted = temp + footprint::kSelfRemovalScript;
  const std::string mark = TestDir() + "planted-script-ran.txt";
  const std::string plantedText = "echo ran > \"" + mark + "\"\r\n";
  for (bool heldOpen : {false, true}) {
    SCOPED_TRACE(heldOpen ? "held open" : "as it is");
    CreateDirectoryA(product.c_str(), nullptr);
    WriteFileBytes(planted, plantedText);
    std::optional<HeldFile> held;
    if (heldOpen) held.emplace(planted, GENERIC_READ, 0);
    ASSERT_NE(Start(temp), nullptr);
    EXPECT_EQ(uninstaller.RunRemoval().back(), "Ok");
    EXPECT_EQ(uninstaller.Close(), 0);
    EXPECT_TRUE(WaitUntil([&] { return !FolderExists(product); }, kWindowTimeout));
    EXPECT_TRUE(WaitUntil([&] { return FolderEntries(temp).size() == 1; }, kWindowTimeout));
    held.reset();
    EXPECT_EQ(FolderEntries(temp), (std::vector<std::string>{footprint::kSelfRemovalScript}));
    EXPECT_EQ(ReadFileBytes(planted), plantedText);
    EXPECT_FALSE(FileExists(mark));
  }
}

// A read-only uninstaller (a user, a backup tool or a scanner set it) goes too, and no
// command processor is left running.
TEST_F(UninstallProcess, AReadOnlyUninstallerGoesAndNoCommandProcessorIsLeft) {
  const std::string exe = CopySetupAs(product, footprint::kUninstallerExe);
  SetFileAttributesA(exe.c_str(), FILE_ATTRIBUTE_READONLY);
  ASSERT_NE(uninstaller.Start(exe, temp), nullptr);
  const DWORD id = uninstaller.Id();
  EXPECT_EQ(uninstaller.RunRemoval().back(), "Ok");
  EXPECT_EQ(uninstaller.Close(), 0);
  EXPECT_TRUE(WaitUntil([&] { return !FolderExists(product); }, kWindowTimeout));
  EXPECT_TRUE(WaitUntil([&] { return RunningChildren(id, "cmd.exe").empty(); }, kWindowTimeout));
  EXPECT_TRUE(WaitUntil([&] { return !ScriptLeft(); }, kWindowTimeout));
}

// The group, or the product's documentation folder, replaced by a link to a folder holding
// a file: the file and the folder stay; the link goes as a link where the system can remove
// one (Windows), else it stays and the step says so (Wine 8).
TEST_F(UninstallProcess, ALinkInPlaceOfTheGroupOrAProductFolderIsNeverFollowed) {
  const bool removable = SystemRemovesLinksAsLinks();
  const std::string target = TestDir() + "elsewhere\\";
  struct Case {
    std::string link;
    const char* file;
    int step;
    const char* failure;
  } cases[] = {{folders->Programs() + "Oxbarrow", "Oxbarrow.lnk", 0, "Error. Cannot delete program group"},
               {product + "DOC", "English\\contents.htm", 3, "Warning : Cannot delete some files"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    WriteProductFolder(product);
    RemoveTree(product + "DOC");
    CreateDirectoryA(target.c_str(), nullptr);
    CreateDirectoryA((target + "English").c_str(), nullptr);
    WriteFileBytes(target + c.file, "not the product's");
    ASSERT_TRUE(MakeFolderLink(c.link, target.substr(0, target.size() - 1))) << GetLastError();
    ASSERT_NE(Start(temp), nullptr);
    Results expected = {"Skip (group is absent)", "Skip (icon is absent)", "Ok", "Ok"};
    expected[0] = c.step == 0 ? "Ok" : expected[0];
    if (!removable) expected[c.step] = c.failure;
    EXPECT_EQ(uninstaller.RunRemoval(), expected);
    EXPECT_EQ(uninstaller.Close(), 0);
    EXPECT_EQ(ReadFileBytes(target + c.file), "not the product's");
    EXPECT_EQ(GetFileAttributesA(c.link.c_str()) == INVALID_FILE_ATTRIBUTES, removable);
    if (expected[3] == "Ok") {
      EXPECT_TRUE(WaitUntil([&] { return !FolderExists(product); }, kWindowTimeout));
    }
    RemoveFolderLink(c.link);
    RemoveTree(target);
    RemoveTree(product);
  }
}

}  // namespace
