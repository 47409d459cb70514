// The whole road a user takes, from outside: the sample distribution's SETUP.EXE installs
// the product, the product runs, the setup updates it, and the uninstaller registered with
// the system removes it all again. Every program is a separate process driven only through
// its windows; a screenshot of each window met is saved.
#include <gtest/gtest.h>

#include <objbase.h>
#include <shellapi.h>

#include <memory>

#include "control_ids.h"
#include "footprint.h"
#include "rtl/registry.h"
#include "test_support.h"

namespace {

using Lines = std::vector<std::string>;
constexpr DWORD kWindowTimeout = 30000;

// What an update keeps of the user's own files in the sample distribution.
const Lines kUserFiles = {"OXBARROW.INI", "SENTRIES.LST", "MACHINES.LST", "SWEEPERS.LST", "ENDPOINT.LST",
                          "CLOCKSRC.LST", "sieve.lst",    "Domains.lst",  "dgprobe.lst",
                          "sentries.log", "Samples\\postman.ini", "Samples\\postman.msg"};

// Compares logs line by line, so a difference names its line.
void ExpectLines(const Lines& actual, const Lines& expected) {
  EXPECT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size() && i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
}

class ProductJourney : public testing::Test {
protected:
  void SetUp() override {
    ClearFootprint();
    CoInitialize(nullptr);
    folders = std::make_unique<RedirectedShellFolders>(TestDir());
    temp = TestDir() + "temp\\";
    CreateDirectoryA(temp.c_str(), nullptr);
    dist = SampleDist();
    dest = TestDir() + "Program Files\\Ambergrove\\Oxbarrow\\";
    manifest = ReadFileBytes(dist + "setup.ini");
    ASSERT_FALSE(manifest.empty());
  }
  void TearDown() override {
    setup.Kill();
    uninstaller.Kill();
    CloseStandInProduct();
    folders.reset();
    CoUninitialize();
    ClearFootprint();
  }
  static void ClearFootprint() {
    DeleteKeyInBothViews(HKEY_LOCAL_MACHINE, footprint::kUninstallKey);
    TRegistry(HKEY_CURRENT_USER).DeleteKey(footprint::kSettingsKey);
  }

  HWND StartSetup(const std::string& arguments) {
    EXPECT_TRUE(setup.Start(dist + "SETUP.EXE", arguments));
    form = WaitForWindow(setup.Id(), "TForm1", "Oxbarrow Setup", kWindowTimeout);
    EXPECT_NE(form, nullptr);
    return form;
  }
  HWND SetupControl(int id) { return FindControl(form, id); }
  std::string Log() { return WindowText(SetupControl(kIdLog)); }
  HWND WaitForCompletion() { return WaitForWindow(setup.Id(), "TForm3", "Setup complete", kWindowTimeout); }
  static bool Checked(HWND dialog, int id) {
    return SendMessageA(FindControl(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  static void Uncheck(HWND dialog, int id) { SendMessageA(FindControl(dialog, id), BM_SETCHECK, BST_UNCHECKED, 0); }

  // The uninstall command as registered for the system's list of programs.
  static std::string RegisteredUninstallCommand() {
    TRegistry reg(HKEY_LOCAL_MACHINE, KEY_READ | RegistryViewUnderTest());
    if (!reg.OpenKey(footprint::kUninstallKey, false)) return std::string();
    return reg.ReadString(footprint::kUninstallStringValue);
  }
  // Starts the registered uninstaller as the system would, with this test's temporary folder.
  HWND StartRegisteredUninstaller() {
    const std::string command = RegisteredUninstallCommand();
    // The system takes the first item of the command as the program to start.
    int count = 0;
    const std::wstring wide(command.begin(), command.end());
    LPWSTR* items = CommandLineToArgvW(wide.c_str(), &count);
    EXPECT_GE(count, 1);
    const std::wstring program = count >= 1 ? items[0] : L"";
    LocalFree(items);
    EXPECT_EQ(std::string(program.begin(), program.end()), dest + "UnInstal.exe");
    RedirectedTemporaryFolder redirected(temp);
    EXPECT_TRUE(uninstaller.StartCommandLine(command));
    uninstallWindow = WaitForWindow(uninstaller.Id(), "TUninstDlg", "UnInstall", kWindowTimeout);
    EXPECT_NE(uninstallWindow, nullptr);
    return uninstallWindow;
  }
  Lines RunRemoval() {
    Click(FindControl(uninstallWindow, kIdStart));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(FindControl(uninstallWindow, kIdClose)) != FALSE; },
                          kWindowTimeout));
    Lines results;
    for (int id = kIdItem1Result; id <= kIdItem4Result; ++id) results.push_back(WindowText(FindControl(uninstallWindow, id)));
    return results;
  }
  // A fresh install with the given completion choices, leaving the setup window open.
  void InstallKeepingSetupOpen(bool runNow) {
    ASSERT_NE(StartSetup("/t"), nullptr);
    SetText(SetupControl(kIdDestination), dest);
    Click(SetupControl(kIdInstall));
    HWND completion = WaitForCompletion();
    ASSERT_NE(completion, nullptr) << Log();
    if (!runNow) Uncheck(completion, kIdRunNow);
    Click(FindControl(completion, kIdFinish));
    ASSERT_TRUE(WaitUntil([&] { return FileExists(folders->Programs() + "Oxbarrow\\UnInstall.lnk"); }, kWindowTimeout));
  }

  std::unique_ptr<RedirectedShellFolders> folders;
  std::string temp, dist, dest, manifest;
  ChildProcess setup, uninstaller;
  HWND form = nullptr, uninstallWindow = nullptr;
};

TEST_F(ProductJourney, InstallRunUpdateAndUninstall) {
  // 1. A fresh install, as a user starts it: no arguments, so the setup ends with the dialog.
  ASSERT_NE(StartSetup(""), nullptr);
  SaveScreenshot(form, "journey-1-setup");
  SetText(SetupControl(kIdDestination), dest.substr(0, dest.size() - 1));
  Click(SetupControl(kIdInstall));
  HWND completion = WaitForCompletion();
  ASSERT_NE(completion, nullptr) << Log();
  ExpectLines(SplitLines(Log()), ExpectedSetupLog(manifest, dest));
  EXPECT_TRUE(Checked(completion, kIdDesktopIcon));
  EXPECT_TRUE(Checked(completion, kIdProgramGroup));
  EXPECT_TRUE(Checked(completion, kIdRunNow));
  SaveScreenshot(completion, "journey-2-completion");
  Click(FindControl(completion, kIdFinish));
  EXPECT_EQ(setup.Wait(kWindowTimeout), 0);

  // 2. The product runs from its new folder and records where it lives.
  HWND product = WaitForStandInProduct(kWindowTimeout);
  ASSERT_NE(product, nullptr);
  SaveScreenshot(product, "journey-3-product");
  EXPECT_TRUE(WaitUntil([&] {
    TRegistry settings(HKEY_CURRENT_USER, KEY_READ);
    return settings.OpenKey(footprint::kSettingsKey, false) &&
           settings.ReadString(footprint::kLastRunPathValue) == dest + "Oxbarrow.exe";
  }, kWindowTimeout));
  EXPECT_EQ(ReadShortcut(folders->Desktop() + "Oxbarrow.lnk").path, dest + "Oxbarrow.exe");
  EXPECT_EQ(ReadShortcut(folders->Programs() + "Oxbarrow\\UnInstall.lnk").path, dest + "UnInstal.exe");
  EXPECT_EQ(ReadShortcut(folders->Programs() + "Oxbarrow\\Help.lnk").path, dest + "doc\\English\\contents.htm");
  WriteFileBytes(dest + "MACHINES.LST", "the user's machines");

  // 3. The setup started again finds the product's folder; an update while the product
  //    runs cannot replace the running program and says so.
  ASSERT_NE(StartSetup("/t"), nullptr);
  EXPECT_EQ(WindowText(SetupControl(kIdDestination)), dest);
  SaveScreenshot(form, "journey-4-setup-again");
  Click(SetupControl(kIdUpdate));
  HWND box = WaitForMessageBox(setup.Id(), kWindowTimeout);
  ASSERT_NE(box, nullptr) << Log();
  EXPECT_EQ(MessageBoxText(box), "Warning: an error occured during setup. Please, see the log window for details.");
  SaveScreenshot(box, "journey-5-update-warning");
  PressMessageBoxButton(box, IDOK);
  ExpectLines(SplitLines(Log()), ExpectedSetupLog(manifest, dest, kUserFiles, {"Oxbarrow.exe"}));

  // 4. With the product closed the update goes through and keeps the user's files.
  CloseStandInProduct();
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(SetupControl(kIdUpdate)) != FALSE; }, kWindowTimeout));
  Click(SetupControl(kIdUpdate));
  completion = WaitForCompletion();
  ASSERT_NE(completion, nullptr) << Log();
  EXPECT_FALSE(Checked(completion, kIdDesktopIcon));
  EXPECT_FALSE(Checked(completion, kIdProgramGroup));
  Uncheck(completion, kIdRunNow);
  Click(FindControl(completion, kIdFinish));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(completion); }, kWindowTimeout));
  ExpectLines(SplitLines(Log()), ExpectedSetupLog(manifest, dest, kUserFiles));
  EXPECT_EQ(ReadFileBytes(dest + "MACHINES.LST"), "the user's machines");
  EXPECT_EQ(ReadFileBytes(dest + "Oxbarrow.exe"), ReadFileBytes(dist + "Oxbarrow.exe"));
  Click(SetupControl(kIdExit));
  EXPECT_EQ(setup.Wait(kWindowTimeout), 0);

  // 5. The uninstaller registered with the system removes everything, itself last.
  ASSERT_NE(StartRegisteredUninstaller(), nullptr);
  SaveScreenshot(uninstallWindow, "journey-6-uninstall");
  EXPECT_EQ(RunRemoval(), (Lines{"Ok", "Ok", "Ok", "Ok"}));
  SaveScreenshot(uninstallWindow, "journey-7-uninstall-done");
  Click(FindControl(uninstallWindow, kIdClose));
  EXPECT_EQ(uninstaller.Wait(kWindowTimeout), 0);
  EXPECT_TRUE(WaitUntil([&] { return !FolderExists(dest); }, kWindowTimeout)) << "the product folder stays";
  EXPECT_TRUE(WaitUntil([&] { return !FileExists(temp + footprint::kSelfRemovalScript); }, kWindowTimeout));
  EXPECT_TRUE(FolderExists(TestDir() + "Program Files\\Ambergrove"));  // not ours to remove
  EXPECT_FALSE(FileExists(folders->Desktop() + "Oxbarrow.lnk"));
  EXPECT_FALSE(FolderExists(folders->Programs() + "Oxbarrow"));
  EXPECT_EQ(RegisteredUninstallCommand(), "");
  EXPECT_FALSE(TRegistry(HKEY_LOCAL_MACHINE, KEY_READ | RegistryViewUnderTest()).OpenKey(footprint::kUninstallKey, false));
}

TEST_F(ProductJourney, AReadOnlyProductFileKeepsTheUninstallerAndTheFolder) {
  InstallKeepingSetupOpen(false);
  Click(SetupControl(kIdExit));
  EXPECT_EQ(setup.Wait(kWindowTimeout), 0);
  SetFileAttributesA((dest + "BELLS.WAV").c_str(), FILE_ATTRIBUTE_READONLY);
  ASSERT_NE(StartRegisteredUninstaller(), nullptr);
  EXPECT_EQ(RunRemoval(), (Lines{"Ok", "Ok", "Ok", "Warning : Cannot delete some files"}));
  SaveScreenshot(uninstallWindow, "journey-uninstall-warning");
  Click(FindControl(uninstallWindow, kIdClose));
  EXPECT_EQ(uninstaller.Wait(kWindowTimeout), 0);
  Sleep(1000);
  EXPECT_FALSE(FileExists(temp + footprint::kSelfRemovalScript));
  EXPECT_TRUE(FileExists(dest + "UnInstal.exe"));
  EXPECT_TRUE(FileExists(dest + "BELLS.WAV"));
  EXPECT_FALSE(FileExists(dest + "Oxbarrow.exe"));
  EXPECT_FALSE(FolderExists(dest + "doc"));
  EXPECT_FALSE(FolderExists(folders->Programs() + "Oxbarrow"));
}

TEST_F(ProductJourney, AMissingManifestLosesNothing) {
  const std::string bare = TestDir() + "download\\";
  CreateDirectoryA(bare.c_str(), nullptr);
  dist = bare;
  CopySetupAs(bare, "SETUP.EXE");
  ASSERT_NE(StartSetup("/t"), nullptr);
  SetText(SetupControl(kIdDestination), dest);
  Click(SetupControl(kIdInstall));
  HWND box = WaitForMessageBox(setup.Id(), kWindowTimeout);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(MessageBoxText(box), "File not found.");
  PressMessageBoxButton(box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(SetupControl(kIdExit)) != FALSE; }, kWindowTimeout));
  EXPECT_FALSE(FolderExists(dest));
  EXPECT_EQ(RegisteredUninstallCommand(), "");
  Click(SetupControl(kIdExit));
  EXPECT_EQ(setup.Wait(kWindowTimeout), 0);
}

}  // namespace
