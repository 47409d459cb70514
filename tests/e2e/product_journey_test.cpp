// The whole road a user takes, from outside: the sample distribution's SETUP.EXE installs
// the product, the product runs, the setup updates it, and the uninstaller registered with
// the system removes it all again. Every program is a separate process driven only through
// its windows; a screenshot of each window met is saved.
#include <gtest/gtest.h>

#include <objbase.h>
#include <shellapi.h>
#include <tlhelp32.h>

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

// Runs a console program of the system with its output going to the file; its exit code,
// or -1 when it did not start or end.
int RunWithOutputTo(const std::string& commandLine, const std::string& outputFile) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE output = CreateFileA(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) return -1;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION info = {};
  std::string line = commandLine;
  const BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      nullptr, &startup, &info);
  CloseHandle(output);
  if (!started) return -1;
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(info.hProcess, kWindowTimeout) == WAIT_OBJECT_0) GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return static_cast<int>(code);
}

// Whether a process of that file name runs in this prefix.
bool ProcessRuns(const char* exeName) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  bool found = false;
  for (BOOL more = Process32First(snapshot, &entry); more && !found; more = Process32Next(snapshot, &entry))
    found = lstrcmpiA(entry.szExeFile, exeName) == 0;
  CloseHandle(snapshot);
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
  Click(SetupControl(kIdUpdate));
  HWND completion = WaitForCompletion();
  ASSERT_NE(completion, nullptr) << Log();
  Uncheck(completion, kIdRunNow);
  Click(FindControl(completion, kIdFinish));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(completion); }, kWindowTimeout));
  Click(SetupControl(kIdExit));
  EXPECT_EQ(setup.Wait(kWindowTimeout), 0);

  ASSERT_NE(StartRegisteredUninstaller(), nullptr);
  EXPECT_EQ(RunRemoval(), (Lines{"Ok", "Ok", "Ok", "Ok"}));
  Click(FindControl(uninstallWindow, kIdClose));
  EXPECT_EQ(uninstaller.Wait(kWindowTimeout), 0);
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
    Click(SetupControl(kIdExit));
    EXPECT_EQ(setup.Wait(kWindowTimeout), 0);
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
  const Entry expected[] = {{folders->Desktop() + "Oxbarrow.desktop", "Oxbarrow", "Oxbarrow", "Oxbarrow.exe"},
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
  uninstallWindow = WaitForAnyWindow("TUninstDlg", "UnInstall", kWindowTimeout);
  ASSERT_NE(uninstallWindow, nullptr);
  EXPECT_EQ(RunRemoval(), (Lines{"Ok", "Ok", "Ok", "Ok"}));
  Click(FindControl(uninstallWindow, kIdClose));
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
