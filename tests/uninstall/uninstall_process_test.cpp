// The real uninstaller (SETUP.EXE copied as UnInstal.exe into a product folder) as its own
// process, driven only through its window.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "control_ids.h"
#include "footprint.h"
#include "rtl/registry.h"
#include "rtl/strings.h"
#include "uninstall/self_removal.h"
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
  // Anything of the self-removal (its folder, its script) in the system's temporary folder,
  // or anything at all in the user's.
  bool ScriptLeft() { return scripts.Any() || !FolderEntries(temp).empty(); }

  std::unique_ptr<RedirectedShellFolders> folders;
  std::string temp, product;
  NewSelfRemovalFolders scripts;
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

// A product file in use (the product still runs) keeps files back: the removal warns, and the
// uninstall entry it deleted is written back with every value it had, so the product stays
// in the list of programs and can be removed once the file is free. Copies a killed setup
// left unfinished go with the files.
TEST_F(UninstallProcess, AFileInUseLeavesTheProductListed) {
  const std::vector<TRegistry::Value> entry = {
      {"DisplayName", REG_SZ, std::string("Oxbarrow", 9)},
      {"UninstallString", REG_SZ, "\"" + product + "UnInstal.exe\"" + std::string(1, '\0')},
      {"DisplayVersion", REG_SZ, std::string("1.2", 4)},  // a value of someone else's
  };
  // Name, type and bytes of each value, in name order.
  const auto readEntry = [] {
    TRegistry reg(HKEY_LOCAL_MACHINE, KEY_READ | RegistryViewUnderTest());
    std::map<std::string, std::pair<DWORD, std::string>> values;
    if (reg.OpenKey(footprint::kUninstallKey, false))
      for (const TRegistry::Value& value : reg.ReadValues()) values[value.name] = {value.type, value.data};
    return values;
  };
  {
    TRegistry reg(HKEY_LOCAL_MACHINE, KEY_ALL_ACCESS | RegistryViewUnderTest());
    ASSERT_TRUE(reg.OpenKey(footprint::kUninstallKey, true));
    ASSERT_TRUE(reg.WriteValues(entry));
  }
  const auto before = readEntry();
  ASSERT_EQ(before.size(), entry.size());
  WriteProductFolder(product);
  for (const char* leftover : {"~ox1a2b.tmp", "DOC\\English\\~ox0000.tmp", "Samples\\~oxbeef.tmp"})
    WriteFileBytes(product + leftover, "a copy a killed setup left");
  HeldFile running(product + "OXBARROW.EXE", GENERIC_READ, FILE_SHARE_READ);
  ASSERT_NE(Start(temp), nullptr);
  EXPECT_EQ(uninstaller.RunRemoval(),
            (Results{"Skip (group is absent)", "Skip (icon is absent)", "Ok", "Warning : Cannot delete some files"}));
  EXPECT_EQ(uninstaller.Close(), 0);
  EXPECT_EQ(readEntry(), before);
  EXPECT_TRUE(FileExists(product + "OXBARROW.EXE"));
  EXPECT_TRUE(FileExists(product + "UnInstal.exe"));
  EXPECT_FALSE(FileExists(product + "~ox1a2b.tmp"));
  EXPECT_FALSE(FolderExists(product + "DOC"));
  EXPECT_FALSE(FolderExists(product + "Samples"));
  DeleteKeyInBothViews(HKEY_LOCAL_MACHINE, footprint::kUninstallKey);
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

// The system's own temporary folder moved away for a while.
class SystemTemporaryFolderAway {
public:
  SystemTemporaryFolderAway() : folder_(ExcludeTrailingBackslash(SystemTemporaryFolder())) {
    moved_ = MoveFileA(folder_.c_str(), (folder_ + ".away").c_str()) != FALSE;
  }
  ~SystemTemporaryFolderAway() {
    if (moved_) MoveFileA((folder_ + ".away").c_str(), folder_.c_str());
  }
  bool Moved() const { return moved_; }

private:
  std::string folder_;
  bool moved_ = false;
};

TEST_F(UninstallProcess, AScriptThatCannotBeWrittenIsReportedAndTheWindowStays) {
  const SystemTemporaryFolderAway away;
  ASSERT_TRUE(away.Moved()) << GetLastError();
  ASSERT_NE(Start(temp), nullptr);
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

// The Programs and desktop folders the user's registry names, reached through a link the
// user made to a folder of someone else's that holds a group and an icon of the product's
// names: the elevated uninstaller deletes nothing there, and the two steps fail.
TEST_F(UninstallProcess, ShellFoldersReachedThroughALinkOfTheUsersAreNotEntered) {
  const std::string victim = TestDir() + "victim\\";
  for (const char* folder : {"", "oxbarrow", "oxbarrow\\sub"}) CreateDirectoryA((victim + folder).c_str(), nullptr);
  for (const char* file : {"oxbarrow.lnk", "oxbarrow\\data.bin", "oxbarrow\\sub\\more.bin"})
    WriteFileBytes(victim + file, "someone else's");
  const auto before = TreeContents(victim);
  CreateDirectoryA((TestDir() + "user").c_str(), nullptr);
  ASSERT_TRUE(MakeFolderLink(TestDir() + "user\\evil", ExcludeTrailingBackslash(victim))) << GetLastError();
  folders->PointAt(TestDir() + "user\\evil\\", TestDir() + "user\\evil\\");
  ASSERT_NE(Start(temp), nullptr);
  EXPECT_EQ(uninstaller.RunRemoval(),
            (Results{"Error. Cannot delete program group", "Error. Cannot delete icon", "Ok", "Ok"}));
  EXPECT_EQ(uninstaller.Close(), 0);
  EXPECT_EQ(TreeContents(victim), before);
  EXPECT_TRUE(WaitUntil([&] { return !FolderExists(product); }, kWindowTimeout));
  RemoveFolderLink(TestDir() + "user\\evil");
}

// The user's temporary folder reached through a link of the user's (which the user may swap
// for a link elsewhere at any moment, also while the command processor reads the script):
// the elevated uninstaller makes, writes and runs nothing there.
TEST_F(UninstallProcess, TheUsersTemporaryFolderIsNeverUsedWhenElevated) {
  const std::string real = TestDir() + "real temp\\";
  CreateDirectoryA(real.c_str(), nullptr);
  const std::string linked = TestDir() + "linked temp";
  ASSERT_TRUE(MakeFolderLink(linked, ExcludeTrailingBackslash(real))) << GetLastError();
  ASSERT_NE(Start(linked + "\\"), nullptr);
  EXPECT_EQ(uninstaller.RunRemoval().back(), "Ok");
  EXPECT_EQ(uninstaller.Close(), 0);
  EXPECT_TRUE(FolderEntries(real).empty());
  EXPECT_TRUE(WaitUntil([&] { return !FolderExists(product); }, kWindowTimeout));
  EXPECT_TRUE(WaitUntil([&] { return !scripts.Any(); }, kWindowTimeout));
  EXPECT_TRUE(FolderEntries(real).empty());
  RemoveFolderLink(linked);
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
