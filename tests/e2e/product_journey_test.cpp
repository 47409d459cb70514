// The whole road a user takes, from outside: the sample distribution's SETUP.EXE installs
// the product, the product runs, the setup updates it, and the uninstaller registered with
// the system removes it all again. Every program is a separate process driven only through
// its windows; a screenshot of each window met is saved.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <optional>

#include "control_ids.h"
#include "footprint.h"
#include "product_footprint.h"
#include "rtl/registry.h"
#include "rtl/scoped.h"
#include "sample_setup_logs.h"
#include "setup_driver.h"
#include "test_support.h"
#include "uninstall_driver.h"

namespace {

// Compares logs line by line, so a difference names its line.
void ExpectLines(const Lines& actual, const Lines& expected) {
  EXPECT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size() && i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
}

// Whether a process of that file name runs in this prefix.
bool ProcessRuns(const char* exeName) {
  const ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.Valid()) return false;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  bool found = false;
  for (BOOL more = Process32First(snapshot.Get(), &entry); more && !found; more = Process32Next(snapshot.Get(), &entry))
    found = lstrcmpiA(entry.szExeFile, exeName) == 0;
  return found;
}

// The "key=value" lines of a desktop entry file, as "key=value".
Lines DesktopEntry(const std::string& path) {
  Lines lines;
  std::string text = ReadFileBytes(path);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string EntryValue(const Lines& entry, const std::string& key) {
  for (const std::string& line : entry)
    if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
  return "<none>";
}

class ProductJourney : public testing::Test {
protected:
  void SetUp() override {
    footprint.emplace(TestDir());
    temp = TestDir() + "temp\\";
    CreateDirectoryA(temp.c_str(), nullptr);
    dist = SampleDist();
    dest = TestDir() + "Program Files\\Ambergrove\\Oxbarrow\\";
    ASSERT_FALSE(ReadFileBytes(dist + "setup.ini").empty());
  }
  void TearDown() override {
    setup.Kill();
    uninstaller.Kill();
    CloseStandInProduct();
    footprint.reset();
  }

  HWND StartSetup(const std::string& arguments) { return setup.Start(dist + "SETUP.EXE", arguments); }
  const RedirectedShellFolders& Folders() { return footprint->Folders(); }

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
    return uninstaller.StartCommandLine(command, temp);
  }
  // A fresh install with the given completion choices, leaving the setup window open.
  void InstallKeepingSetupOpen(bool runNow) {
    ASSERT_NE(StartSetup("/t"), nullptr);
    setup.InstallInto(dest);
    HWND completion = setup.WaitForCompletion();
    ASSERT_NE(completion, nullptr) << setup.Log();
    if (!runNow) SetChecked(completion, kIdRunNow, false);
    Click(FindControl(completion, kIdFinish));
    ASSERT_TRUE(WaitUntil([&] { return FileExists(Folders().Programs() + "Oxbarrow\\UnInstall.lnk"); }, kWindowTimeout));
  }

  std::optional<IsolatedFootprint> footprint;
  std::string temp, dist, dest;
  SetupDriver setup;
  UninstallDriver uninstaller;
};

TEST_F(ProductJourney, InstallRunUpdateAndUninstall) {
  // 1. A fresh install, as a user starts it: no arguments, so the setup ends with the dialog.
  ASSERT_NE(StartSetup(""), nullptr);
  SaveScreenshot(setup.Window(), "journey-1-setup");
  setup.InstallInto(dest.substr(0, dest.size() - 1));
  HWND completion = setup.WaitForCompletion();
  ASSERT_NE(completion, nullptr) << setup.Log();
  ExpectLines(setup.LogLines(), SampleInstallLog(dest));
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
  EXPECT_EQ(ReadShortcut(Folders().Desktop() + "Oxbarrow.lnk").path, dest + "Oxbarrow.exe");
  EXPECT_EQ(ReadShortcut(Folders().Programs() + "Oxbarrow\\UnInstall.lnk").path, dest + "UnInstal.exe");
  EXPECT_EQ(ReadShortcut(Folders().Programs() + "Oxbarrow\\Help.lnk").path, dest + "doc\\English\\contents.htm");
  WriteFileBytes(dest + "MACHINES.LST", "the user's machines");

  // 3. The setup started again finds the product's folder; an update while the product
  //    runs cannot replace the running program and says so.
  ASSERT_NE(StartSetup("/t"), nullptr);
  EXPECT_EQ(WindowText(setup.Control(kIdDestination)), dest);
  SaveScreenshot(setup.Window(), "journey-4-setup-again");
  setup.Press(kIdUpdate);
  HWND box = setup.WaitForMessageBox();
  ASSERT_NE(box, nullptr) << setup.Log();
  EXPECT_EQ(MessageBoxText(box), "Warning: an error occured during setup. Please, see the log window for details.");
  SaveScreenshot(box, "journey-5-update-warning");
  PressMessageBoxButton(box, IDOK);
  ExpectLines(setup.LogLines(),
              WithLine(SampleUpdateLog(dest), "copying file Oxbarrow.exe .. Ok", "copying file Oxbarrow.exe .. Error"));

  // 4. With the product closed the update goes through and keeps the user's files.
  CloseStandInProduct();
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(setup.Control(kIdUpdate)) != FALSE; }, kWindowTimeout));
  setup.Press(kIdUpdate);
  completion = setup.WaitForCompletion();
  ASSERT_NE(completion, nullptr) << setup.Log();
  EXPECT_FALSE(Checked(completion, kIdDesktopIcon));
  EXPECT_FALSE(Checked(completion, kIdProgramGroup));
  SetChecked(completion, kIdRunNow, false);
  ASSERT_TRUE(setup.Finish(completion));
  ExpectLines(setup.LogLines(), SampleUpdateLog(dest));
  EXPECT_EQ(ReadFileBytes(dest + "MACHINES.LST"), "the user's machines");
  EXPECT_EQ(ReadFileBytes(dest + "Oxbarrow.exe"), ReadFileBytes(dist + "Oxbarrow.exe"));
  EXPECT_EQ(setup.Exit(), 0);

  // 5. The uninstaller registered with the system removes everything, itself last.
  ASSERT_NE(StartRegisteredUninstaller(), nullptr);
  SaveScreenshot(uninstaller.Window(), "journey-6-uninstall");
  EXPECT_EQ(uninstaller.RunRemoval(), (Lines{"Ok", "Ok", "Ok", "Ok"}));
  SaveScreenshot(uninstaller.Window(), "journey-7-uninstall-done");
  EXPECT_EQ(uninstaller.Close(), 0);
  EXPECT_TRUE(WaitUntil([&] { return !FolderExists(dest); }, kWindowTimeout)) << "the product folder stays";
  // Nothing of the self-removal (its folder, its script) stays in the temporary folder.
  EXPECT_TRUE(WaitUntil([&] { return FolderEntries(temp).empty(); }, kWindowTimeout));
  EXPECT_TRUE(FolderExists(TestDir() + "Program Files\\Ambergrove"));  // not ours to remove
  EXPECT_FALSE(FileExists(Folders().Desktop() + "Oxbarrow.lnk"));
  EXPECT_FALSE(FolderExists(Folders().Programs() + "Oxbarrow"));
  EXPECT_EQ(RegisteredUninstallCommand(), "");
  EXPECT_FALSE(TRegistry(HKEY_LOCAL_MACHINE, KEY_READ | RegistryViewUnderTest()).OpenKey(footprint::kUninstallKey, false));
}

TEST_F(ProductJourney, AReadOnlyProductFileKeepsTheUninstallerAndTheFolder) {
  InstallKeepingSetupOpen(false);
  EXPECT_EQ(setup.Exit(), 0);
  SetFileAttributesA((dest + "BELLS.WAV").c_str(), FILE_ATTRIBUTE_READONLY);
  ASSERT_NE(StartRegisteredUninstaller(), nullptr);
  EXPECT_EQ(uninstaller.RunRemoval(), (Lines{"Ok", "Ok", "Ok", "Warning : Cannot delete some files"}));
  SaveScreenshot(uninstaller.Window(), "journey-uninstall-warning");
  EXPECT_EQ(uninstaller.Close(), 0);
  Sleep(1000);
  EXPECT_TRUE(FolderEntries(temp).empty());
  EXPECT_TRUE(FileExists(dest + "UnInstal.exe"));
  EXPECT_TRUE(FileExists(dest + "BELLS.WAV"));
  EXPECT_FALSE(FileExists(dest + "Oxbarrow.exe"));
  EXPECT_FALSE(FolderExists(dest + "doc"));
  EXPECT_FALSE(FolderExists(Folders().Programs() + "Oxbarrow"));
}

// A distribution on read-only media (a CD-ROM, an archive extracted with its attributes).
TEST_F(ProductJourney, FromReadOnlyMediaTheProductCanBeUpdatedAndRemoved) {
  const std::string media = TestDir() + "cdrom\\";
  CopyTree(dist.substr(0, dist.size() - 1), media.substr(0, media.size() - 1));
  dist = media;
  for (const std::string& file : FilesOfTree(dist)) SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(IsReadOnlyFile(dist + "SETUP.EXE"));

  InstallKeepingSetupOpen(false);
  const std::vector<std::string> installed = FilesOfTree(dest);
  EXPECT_TRUE(FileExists(dest + "UnInstal.exe"));
  for (const std::string& file : installed) EXPECT_FALSE(IsReadOnlyFile(file)) << file;
  setup.Press(kIdUpdate);
  HWND completion = setup.WaitForCompletion();
  ASSERT_NE(completion, nullptr) << setup.Log();
  SetChecked(completion, kIdRunNow, false);
  ASSERT_TRUE(setup.Finish(completion));
  EXPECT_EQ(setup.Exit(), 0);

  ASSERT_NE(StartRegisteredUninstaller(), nullptr);
  EXPECT_EQ(uninstaller.RunRemoval(), (Lines{"Ok", "Ok", "Ok", "Ok"}));
  EXPECT_EQ(uninstaller.Close(), 0);
  EXPECT_TRUE(WaitUntil([&] { return !FolderExists(dest); }, kWindowTimeout)) << "the product folder stays";
}

// Wine's own consumers of what the setup leaves: its list of installed programs, which also
// starts the registered uninstaller, and its menu builder, which turns the shortcuts into
// desktop entries. The test prefixes keep the menu builder off; the programs this test
// starts run it, with its output kept in the test's folder.
TEST_F(ProductJourney, WinesProgramListAndMenuBuilderReadTheInstallation) {
  const std::string xdg = TestDir() + "xdg\\";
  for (const char* folder : {"", "data", "config"}) CreateDirectoryA((xdg + folder).c_str(), nullptr);
  const std::string unixXdg = UnixPathOf(xdg);
  ASSERT_FALSE(unixXdg.empty());
  const std::string entries = xdg + "data\\applications\\wine\\Programs\\Oxbarrow\\";
  char overrides[512] = {};
  GetEnvironmentVariableA("WINEDLLOVERRIDES", overrides, sizeof overrides);
  ASSERT_EQ(std::string(overrides).find("winemenubuilder"), std::string::npos)
      << "Wine's menu builder is off: CTest turns it on for this test (OX_MENU_BUILDER=on)";
  {
    ScopedEnvironmentVariable data("XDG_DATA_HOME", unixXdg + "data");
    ScopedEnvironmentVariable config("XDG_CONFIG_HOME", unixXdg + "config");
    InstallKeepingSetupOpen(false);
    EXPECT_EQ(setup.Exit(), 0);
  }
  // The builder reads the shortcuts while the uninstaller would delete them.
  EXPECT_TRUE(WaitUntil([&] { return FileExists(entries + "UnInstall.desktop"); }, kWindowTimeout))
      << "no desktop entries from Wine's menu builder";
  EXPECT_TRUE(WaitUntil([&] { return !ProcessRuns("winemenubuilder.exe"); }, kWindowTimeout));
  struct Entry {
    std::string file;
    const char *name, *comment, *launched;  // launched: what the Exec line starts
  };
  // Menu entries start the shortcut itself, the desktop entry its target.
  const Entry expected[] = {{Folders().Desktop() + "Oxbarrow.desktop", "Oxbarrow", "Oxbarrow", "Oxbarrow.exe"},
                            {entries + "Oxbarrow.desktop", "Oxbarrow", "Oxbarrow application", "Oxbarrow.lnk"},
                            {entries + "Help.desktop", "Help", "Oxbarrow Help (English)", "Help.lnk"},
                            {entries + "UnInstall.desktop", "UnInstall", "Oxbarrow UnInstaller", "UnInstall.lnk"}};
  for (const Entry& e : expected) {
    const Lines entry = DesktopEntry(e.file);
    EXPECT_EQ(EntryValue(entry, "Name"), e.name) << e.file;
    EXPECT_EQ(EntryValue(entry, "Comment"), e.comment) << e.file;
    EXPECT_EQ(EntryValue(entry, "Path"), UnixPathOf(dest)) << e.file;
    const std::string exec = EntryValue(entry, "Exec");
    EXPECT_NE(exec.find("wine"), std::string::npos) << e.file;
    EXPECT_NE(exec.find(std::string("\\\\") + e.launched), std::string::npos) << exec;
  }

  const std::string listFile = TestDir() + "programs.txt";
  EXPECT_EQ(RunWithOutputTo("uninstaller.exe --list", listFile), 0);
  const std::string listed = ReadFileBytes(listFile);
  EXPECT_NE(listed.find("Oxbarrow|||Oxbarrow"), std::string::npos) << listed;

  ChildProcess wineUninstaller;
  {
    RedirectedTemporaryFolder redirected(temp);
    ASSERT_TRUE(wineUninstaller.StartCommandLine("uninstaller.exe --remove Oxbarrow"));
  }
  ASSERT_NE(uninstaller.TakeWindowStartedElsewhere(), nullptr);
  EXPECT_EQ(uninstaller.RunRemoval(), (Lines{"Ok", "Ok", "Ok", "Ok"}));
  uninstaller.Press(kIdClose);
  EXPECT_TRUE(WaitUntil([&] { return !FolderExists(dest); }, kWindowTimeout)) << "the product folder stays";
  EXPECT_NE(wineUninstaller.Wait(kWindowTimeout), -1);
  EXPECT_EQ(RegisteredUninstallCommand(), "");
}

TEST_F(ProductJourney, AMissingManifestLosesNothing) {
  const std::string bare = TestDir() + "download\\";
  CreateDirectoryA(bare.c_str(), nullptr);
  dist = bare;
  CopySetupAs(bare, "SETUP.EXE");
  ASSERT_NE(StartSetup("/t"), nullptr);
  setup.InstallInto(dest);
  HWND box = setup.WaitForMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(MessageBoxText(box), "File not found.");
  PressMessageBoxButton(box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(setup.Control(kIdExit)) != FALSE; }, kWindowTimeout));
  EXPECT_FALSE(FolderExists(dest));
  EXPECT_EQ(RegisteredUninstallCommand(), "");
  EXPECT_EQ(setup.Exit(), 0);
}

}  // namespace
