// The real SETUP.EXE as its own process, driven only through its windows.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <algorithm>

#include "control_ids.h"
#include "footprint.h"
#include "helpers/process.h"
#include "rtl/registry.h"
#include "test_support.h"

namespace {

using Lines = std::vector<std::string>;
constexpr DWORD kWindowTimeout = 30000;
constexpr DWORD kRunTimeout = 60000;

class SetupProcess : public testing::Test {
protected:
  void SetUp() override {
    DeleteKeyInBothViews(HKEY_LOCAL_MACHINE, footprint::kUninstallKey);
    TRegistry(HKEY_CURRENT_USER).DeleteKey(footprint::kSettingsKey);
    CoInitialize(nullptr);
    folders = std::make_unique<RedirectedShellFolders>(TestDir());
  }
  void TearDown() override {
    process.Kill();
    CloseStandInProduct();
    folders.reset();
    CoUninitialize();
    DeleteKeyInBothViews(HKEY_LOCAL_MACHINE, footprint::kUninstallKey);
    TRegistry(HKEY_CURRENT_USER).DeleteKey(footprint::kSettingsKey);
  }
  HWND Start(const std::string& setupExe, const std::string& arguments = "/t") {
    EXPECT_TRUE(process.Start(setupExe, arguments));
    form = WaitForWindow(process.Id(), "TForm1", "Oxbarrow Setup", kWindowTimeout);
    EXPECT_NE(form, nullptr);
    return form;
  }
  HWND Control(int id) { return FindControl(form, id); }
  std::string Log() { return WindowText(Control(kIdLog)); }
  bool WaitForLogLine(const std::string& line) {
    return WaitUntil([&] { auto lines = SplitLines(Log()); return !lines.empty() && lines.back() == line; }, kRunTimeout);
  }

  // The completion dialog, once a run has succeeded.
  HWND WaitForCompletion() { return WaitForWindow(process.Id(), "TForm3", "Setup complete", kWindowTimeout); }
  static bool Checked(HWND dialog, int id) {
    return SendMessageA(FindControl(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  static void SetChecked(HWND dialog, int id, bool checked) {
    SendMessageA(FindControl(dialog, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  void ExpectGroupAndDesktopShortcuts(const std::string& dest) {
    // The shortcuts are written once the dialog has gone.
    WaitUntil([&] { return FileExists(folders->Programs() + "Oxbarrow\\UnInstall.lnk"); }, kWindowTimeout);
    EXPECT_EQ(ReadShortcut(folders->Desktop() + "Oxbarrow.lnk").path, dest + "Oxbarrow.exe");
    for (const char* name : {"Oxbarrow.lnk", "Help.lnk", "UnInstall.lnk"}) {
      ShortcutFields link = ReadShortcut(folders->Programs() + "Oxbarrow\\" + name);
      EXPECT_TRUE(link.loaded) << name;
      EXPECT_EQ(link.workingFolder, dest) << name;
    }
  }

  ChildProcess process;
  HWND form = nullptr;
  std::unique_ptr<RedirectedShellFolders> folders;
};

TEST_F(SetupProcess, InstallsTheSampleDistributionThenAnUpdateKeepsTheUsersFiles) {
  const std::string dist = SampleDist();
  const std::string dest = TestDir() + "Program Files\\Ambergrove\\Oxbarrow\\";
  const std::string manifest = ReadFileBytes(dist + "setup.ini");
  ASSERT_FALSE(manifest.empty());
  ASSERT_NE(Start(dist + "SETUP.EXE"), nullptr);
  SaveScreenshot(form, "setup-window");

  SetText(Control(kIdDestination), dest.substr(0, dest.size() - 1));  // the run adds the backslash
  Click(Control(kIdInstall));
  HWND completion = WaitForCompletion();
  ASSERT_NE(completion, nullptr) << Log();
  EXPECT_TRUE(Checked(completion, kIdDesktopIcon));
  EXPECT_TRUE(Checked(completion, kIdProgramGroup));
  EXPECT_TRUE(Checked(completion, kIdRunNow));
  SaveScreenshot(completion, "completion-dialog");
  SaveScreenshot(form, "setup-window-after-install");
  SetChecked(completion, kIdRunNow, false);
  Click(FindControl(completion, kIdFinish));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(completion); }, kWindowTimeout));
  ExpectGroupAndDesktopShortcuts(dest);

  EXPECT_EQ(SplitLines(Log()), ExpectedSetupLog(manifest, dest));
  EXPECT_EQ(WindowText(Control(kIdDestination)), dest);
  EXPECT_EQ(ReadFileBytes(dest + "doc\\English\\contents.htm"), ReadFileBytes(dist + "doc\\English\\contents.htm"));
  EXPECT_EQ(ReadFileBytes(dest + "UnInstal.exe"), ReadFileBytes(dist + "SETUP.EXE"));
  {
    TRegistry reg(HKEY_LOCAL_MACHINE, KEY_READ | RegistryViewUnderTest());
    ASSERT_TRUE(reg.OpenKey(footprint::kUninstallKey, false));
    EXPECT_EQ(reg.ReadString("DisplayName"), "Oxbarrow");
    EXPECT_EQ(reg.ReadString("UninstallString"), "\"" + dest + "UnInstal.exe\"");
  }

  // The user changes a list of theirs; a program file is damaged.
  WriteFileBytes(dest + "MACHINES.LST", "the user's machines");
  WriteFileBytes(dest + "doc\\English\\contents.htm", "damaged");
  DeleteFileA((dest + "SENTRIES.LST").c_str());
  ASSERT_TRUE(IsWindowEnabled(Control(kIdUpdate)));
  Click(Control(kIdUpdate));
  completion = WaitForCompletion();
  ASSERT_NE(completion, nullptr) << Log();
  // After an update the shortcut choices start cleared; "Run Oxbarrow now" stays as it was left.
  EXPECT_FALSE(Checked(completion, kIdDesktopIcon));
  EXPECT_FALSE(Checked(completion, kIdProgramGroup));
  EXPECT_FALSE(Checked(completion, kIdRunNow));
  Click(FindControl(completion, kIdFinish));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(completion); }, kWindowTimeout));
  Lines kept = {"OXBARROW.INI", "MACHINES.LST", "SWEEPERS.LST", "ENDPOINT.LST", "CLOCKSRC.LST", "sieve.lst",
                "Domains.lst", "dgprobe.lst", "sentries.log", "Samples\\postman.ini", "Samples\\postman.msg"};
  EXPECT_EQ(SplitLines(Log()), ExpectedSetupLog(manifest, dest, kept));
  EXPECT_EQ(ReadFileBytes(dest + "MACHINES.LST"), "the user's machines");
  EXPECT_EQ(ReadFileBytes(dest + "SENTRIES.LST"), ReadFileBytes(dist + "SENTRIES.LST"));
  EXPECT_EQ(ReadFileBytes(dest + "doc\\English\\contents.htm"), ReadFileBytes(dist + "doc\\English\\contents.htm"));

  Click(Control(kIdExit));
  EXPECT_EQ(process.Wait(kWindowTimeout), 0);
}

TEST_F(SetupProcess, WithoutKeepOpenTheProgramEndsAfterTheDialogClosedFromItsFrame) {
  const std::string dist = SampleDist();
  const std::string dest = TestDir() + "Product Folder\\";
  ASSERT_NE(Start(dist + "SETUP.EXE", ""), nullptr);
  SetText(Control(kIdDestination), dest);
  Click(Control(kIdInstall));
  HWND completion = WaitForCompletion();
  ASSERT_NE(completion, nullptr) << Log();
  PostMessageA(completion, WM_CLOSE, 0, 0);
  EXPECT_EQ(process.Wait(kRunTimeout), 0);
  ExpectGroupAndDesktopShortcuts(dest);
  HWND product = WaitForStandInProduct(kWindowTimeout);
  ASSERT_NE(product, nullptr);
  SaveScreenshot(product, "stand-in-product");
}

TEST_F(SetupProcess, RunNowWithoutTheProductShowsTheSystemsTextAndKeepOpenStays) {
  const std::string dist = TestDir() + "dist\\";
  CreateDirectoryA(dist.c_str(), nullptr);
  const std::string setup = CopySetupAs(dist, "SETUP.EXE");
  WriteFileBytes(dist + "setup.ini", "0\r\nD\r\n");
  ASSERT_NE(Start(setup), nullptr);
  SetText(Control(kIdDestination), TestDir() + "Dest");
  Click(Control(kIdInstall));
  HWND completion = WaitForCompletion();
  ASSERT_NE(completion, nullptr) << Log();
  SetChecked(completion, kIdDesktopIcon, false);
  SetChecked(completion, kIdProgramGroup, false);
  Click(FindControl(completion, kIdFinish));
  HWND box = WaitForMessageBox(process.Id(), kWindowTimeout);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(WindowText(box), "Setup");
  const std::string missing = SystemErrorText(ERROR_FILE_NOT_FOUND);
  ASSERT_FALSE(missing.empty());
  EXPECT_EQ(MessageBoxText(box), "Error : " + missing);
  PressMessageBoxButton(box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kWindowTimeout));
  EXPECT_EQ(process.Wait(1000), -1) << "the setup window stays open with /t";
  EXPECT_TRUE(IsWindowEnabled(Control(kIdInstall)));
  EXPECT_FALSE(FileExists(folders->Desktop() + "Oxbarrow.lnk"));
}

TEST_F(SetupProcess, MissingManifestShowsFileNotFoundAndLeavesTheWindowUsable) {
  const std::string setup = CopySetupAs(TestDir(), "SETUP.EXE");
  ASSERT_NE(Start(setup), nullptr);
  SetText(Control(kIdDestination), TestDir() + "Dest");
  Click(Control(kIdInstall));
  HWND box = WaitForMessageBox(process.Id(), kWindowTimeout);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(WindowText(box), "Setup");
  EXPECT_EQ(MessageBoxText(box), "File not found.");
  SaveScreenshot(box, "error-box-file-not-found");
  PressMessageBoxButton(box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(Control(kIdInstall)) != FALSE; }, kWindowTimeout));
  EXPECT_EQ(Log(), "");
  EXPECT_TRUE(IsWindowEnabled(Control(kIdDestination)));
  EXPECT_TRUE(IsWindowEnabled(Control(kIdUpdate)));
  EXPECT_TRUE(IsWindowEnabled(Control(kIdExit)));
  EXPECT_FALSE(
      TRegistry(HKEY_LOCAL_MACHINE, KEY_READ | RegistryViewUnderTest()).OpenKey(footprint::kUninstallKey, false));
  Click(Control(kIdExit));
  EXPECT_EQ(process.Wait(kWindowTimeout), 0);
}

TEST_F(SetupProcess, AFailedCopyEndsWithTheWarningAndTheFocusOnTheLog) {
  const std::string dist = TestDir() + "dist\\";
  CreateDirectoryA(dist.c_str(), nullptr);
  const std::string setup = CopySetupAs(dist, "SETUP.EXE");
  WriteFileBytes(dist + "setup.ini", "1\r\nD\r\n1 missing.txt\r\n");
  ASSERT_NE(Start(setup), nullptr);
  SetText(Control(kIdDestination), TestDir() + "Dest");
  Click(Control(kIdInstall));
  HWND box = WaitForMessageBox(process.Id(), kWindowTimeout);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(WindowText(box), "Setup");
  EXPECT_EQ(MessageBoxText(box), "Warning: an error occured during setup. Please, see the log window for details.");
  EXPECT_EQ(SplitLines(Log()), (Lines{"Create sub-dir \"" + TestDir() + "Dest\\\" .. Ok", "copying file missing.txt .. Error",
                                      "copying uninstall.exe .. Ok", "Done"}));
  // The bar, like the log, is brought up to date before the box.
  EXPECT_EQ(SendMessageA(Control(kIdProgress), PBM_GETPOS, 0, 0), 1);
  PressMessageBoxButton(box, IDOK);
  GUITHREADINFO gui = {};
  gui.cbSize = sizeof gui;
  ASSERT_TRUE(WaitUntil([&] {
    GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &gui);
    return gui.hwndFocus == Control(kIdLog);
  }, kWindowTimeout));
  EXPECT_FALSE(
      TRegistry(HKEY_LOCAL_MACHINE, KEY_READ | RegistryViewUnderTest()).OpenKey(footprint::kUninstallKey, false));
}

TEST_F(SetupProcess, ALastRunPathThatIsNotTextIsReportedAndTheDefaultKept) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, footprint::kSettingsKey + 1, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                            nullptr), ERROR_SUCCESS);
  DWORD number = 5;
  RegSetValueExA(key, "LastRunPath", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), sizeof number);
  RegCloseKey(key);
  const std::string setup = CopySetupAs(TestDir(), "SETUP.EXE");
  ASSERT_TRUE(process.Start(setup));
  HWND box = WaitForMessageBox(process.Id(), kWindowTimeout);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(MessageBoxText(box), "Invalid data type for 'LastRunPath'");
  PressMessageBoxButton(box, IDOK);
  form = WaitForWindow(process.Id(), "TForm1", "Oxbarrow Setup", kWindowTimeout);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(WindowText(Control(kIdDestination)), footprint::kDefaultDestination);
}

TEST_F(SetupProcess, ThePickerAsksBeforeCreatingAFolderThatDoesNotExist) {
  const std::string setup = CopySetupAs(TestDir(), "SETUP.EXE");
  ASSERT_NE(Start(setup), nullptr);
  SetText(Control(kIdDestination), TestDir());
  Click(Control(kIdDestinationBrowse));
  HWND picker = WaitForWindow(process.Id(), "TSelectDirDlg", "Select Directory", kWindowTimeout);
  ASSERT_NE(picker, nullptr);
  SaveScreenshot(picker, "select-directory");
  // It opened at the box's folder.
  EXPECT_EQ(WindowText(FindControl(picker, kIdPickerPath)), TestDir());
  const std::string wanted = TestDir() + "New Folder\\Below";
  SetText(FindControl(picker, kIdPickerName), wanted);

  Click(FindControl(picker, kIdPickerOk));
  HWND question = WaitForMessageBox(process.Id(), kWindowTimeout);
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(MessageBoxText(question), "The specified directory does not exist. Create it?");
  PressMessageBoxButton(question, IDNO);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(question); }, kWindowTimeout));
  EXPECT_TRUE(IsWindowVisible(picker));  // No keeps the picker open
  EXPECT_FALSE(FolderExists(wanted));

  Click(FindControl(picker, kIdPickerOk));
  question = WaitForMessageBox(process.Id(), kWindowTimeout);
  ASSERT_NE(question, nullptr);
  PressMessageBoxButton(question, IDYES);
  ASSERT_TRUE(WaitUntil([&] { return WindowText(Control(kIdDestination)) == wanted; }, kWindowTimeout));
  EXPECT_TRUE(FolderExists(wanted));
}

}  // namespace
