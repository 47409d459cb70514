// The real SETUP.EXE as its own process, driven only through its windows.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <optional>

#include "control_ids.h"
#include "footprint.h"
#include "helpers/process.h"
#include "product_footprint.h"
#include "rtl/registry.h"
#include "rtl/strings.h"
#include "sample_setup_logs.h"
#include "setup_driver.h"
#include "test_support.h"

namespace {

class SetupProcess : public testing::Test {
protected:
  void SetUp() override { footprint.emplace(TestDir()); }
  void TearDown() override {
    setup.Kill();
    CloseStandInProduct();
    footprint.reset();
  }
  HWND Start(const std::string& setupExe, const std::string& arguments = "/t") {
    return setup.Start(setupExe, arguments);
  }
  HWND Control(int id) { return setup.Control(id); }
  std::string Log() { return setup.Log(); }
  // A distribution of the test's own: a copy of SETUP.EXE beside this manifest.
  static std::string DistributionWith(const std::string& manifest) {
    const std::string dist = TestDir() + "dist\\";
    CreateDirectoryA(dist.c_str(), nullptr);
    WriteFileBytes(dist + "setup.ini", manifest);
    return CopySetupAs(dist, "SETUP.EXE");
  }
  const RedirectedShellFolders& Folders() { return footprint->Folders(); }
  void ExpectGroupAndDesktopShortcuts(const std::string& dest) {
    // The shortcuts are written once the dialog has gone.
    WaitUntil([&] { return FileExists(Folders().Programs() + "Oxbarrow\\UnInstall.lnk"); }, kWindowTimeout);
    EXPECT_EQ(ReadShortcut(Folders().Desktop() + "Oxbarrow.lnk").path, dest + "Oxbarrow.exe");
    for (const char* name : {"Oxbarrow.lnk", "Help.lnk", "UnInstall.lnk"}) {
      ShortcutFields link = ReadShortcut(Folders().Programs() + "Oxbarrow\\" + name);
      EXPECT_TRUE(link.loaded) << name;
      EXPECT_EQ(link.workingFolder, dest) << name;
    }
  }
  static bool Registered() {
    return TRegistry(HKEY_LOCAL_MACHINE, KEY_READ | RegistryViewUnderTest()).OpenKey(footprint::kUninstallKey, false);
  }

  std::optional<IsolatedFootprint> footprint;
  SetupDriver setup;
};

TEST_F(SetupProcess, InstallsTheSampleDistributionThenAnUpdateKeepsTheUsersFiles) {
  const std::string dist = SampleDist();
  const std::string dest = TestDir() + "Program Files\\Ambergrove\\Oxbarrow\\";
  ASSERT_FALSE(ReadFileBytes(dist + "setup.ini").empty());
  ASSERT_NE(Start(dist + "SETUP.EXE"), nullptr);
  SaveScreenshot(setup.Window(), "setup-window");

  setup.InstallInto(dest.substr(0, dest.size() - 1));  // the run adds the backslash
  HWND completion = setup.WaitForCompletion();
  ASSERT_NE(completion, nullptr) << Log();
  EXPECT_TRUE(Checked(completion, kIdDesktopIcon));
  EXPECT_TRUE(Checked(completion, kIdProgramGroup));
  EXPECT_TRUE(Checked(completion, kIdRunNow));
  SaveScreenshot(completion, "completion-dialog");
  SaveScreenshot(setup.Window(), "setup-window-after-install");
  SetChecked(completion, kIdRunNow, false);
  ASSERT_TRUE(setup.Finish(completion));
  ExpectGroupAndDesktopShortcuts(dest);

  EXPECT_EQ(setup.LogLines(), SampleInstallLog(dest));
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
  setup.Press(kIdUpdate);
  completion = setup.WaitForCompletion();
  ASSERT_NE(completion, nullptr) << Log();
  // After an update the shortcut choices start cleared; "Run Oxbarrow now" stays as it was left.
  EXPECT_FALSE(Checked(completion, kIdDesktopIcon));
  EXPECT_FALSE(Checked(completion, kIdProgramGroup));
  EXPECT_FALSE(Checked(completion, kIdRunNow));
  ASSERT_TRUE(setup.Finish(completion));
  // The user's list that was deleted comes back.
  EXPECT_EQ(setup.LogLines(),
            WithLine(SampleUpdateLog(dest), "copying file SENTRIES.LST .. Skip", "copying file SENTRIES.LST .. Ok"));
  EXPECT_EQ(ReadFileBytes(dest + "MACHINES.LST"), "the user's machines");
  EXPECT_EQ(ReadFileBytes(dest + "SENTRIES.LST"), ReadFileBytes(dist + "SENTRIES.LST"));
  EXPECT_EQ(ReadFileBytes(dest + "doc\\English\\contents.htm"), ReadFileBytes(dist + "doc\\English\\contents.htm"));

  EXPECT_EQ(setup.Exit(), 0);
}

TEST_F(SetupProcess, WithoutKeepOpenTheProgramEndsAfterTheDialogClosedFromItsFrame) {
  const std::string dist = SampleDist();
  const std::string dest = TestDir() + "Product Folder\\";
  ASSERT_NE(Start(dist + "SETUP.EXE", ""), nullptr);
  setup.InstallInto(dest);
  HWND completion = setup.WaitForCompletion();
  ASSERT_NE(completion, nullptr) << Log();
  PostMessageA(completion, WM_CLOSE, 0, 0);
  EXPECT_EQ(setup.Wait(kRunTimeout), 0);
  ExpectGroupAndDesktopShortcuts(dest);
  HWND product = WaitForStandInProduct(kWindowTimeout);
  ASSERT_NE(product, nullptr);
  SaveScreenshot(product, "stand-in-product");
}

// The desktop and Programs folders the user's registry names, reached through a link the user
// made (to a folder only administrators may change, say): the elevated setup writes nothing
// behind the link, as for shortcuts that fail, and the run ends as it would.
TEST_F(SetupProcess, ShortcutsAreNotWrittenThroughALinkOfTheUsers) {
  const std::string victim = TestDir() + "victim\\";
  CreateDirectoryA(victim.c_str(), nullptr);
  CreateDirectoryA((TestDir() + "user").c_str(), nullptr);
  ASSERT_TRUE(MakeFolderLink(TestDir() + "user\\evil", ExcludeTrailingBackslash(victim))) << GetLastError();
  footprint->Folders().PointAt(TestDir() + "user\\evil\\", TestDir() + "user\\evil\\");
  ASSERT_NE(Start(DistributionWith("0\r\nD\r\n")), nullptr);
  setup.InstallInto(TestDir() + "Dest");
  HWND completion = setup.WaitForCompletion();
  ASSERT_NE(completion, nullptr) << Log();
  SetChecked(completion, kIdRunNow, false);
  ASSERT_TRUE(setup.Finish(completion));
  EXPECT_EQ(setup.Exit(), 0);
  EXPECT_TRUE(FolderEntries(victim).empty());
  RemoveFolderLink(TestDir() + "user\\evil");
}

// Whatever the user did in the dialog before, it opens with the focus on Finish, so Enter or
// Space finishes.
TEST_F(SetupProcess, TheCompletionDialogOpensWithTheFocusOnFinishEveryTime) {
  ASSERT_NE(Start(DistributionWith("0\r\nD\r\n")), nullptr);
  setup.InstallInto(TestDir() + "Dest");
  HWND completion = setup.WaitForCompletion();
  ASSERT_NE(completion, nullptr) << Log();
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(completion) == FindControl(completion, kIdFinish); }, kWindowTimeout));
  // The user tabs on to the last choice, then finishes with Enter.
  ASSERT_TRUE(BringToFront(completion));
  for (int i = 0; i < 3; ++i) PressKeys({VK_TAB});
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(completion) == FindControl(completion, kIdRunNow); }, kWindowTimeout));
  SetChecked(completion, kIdRunNow, false);  // this distribution has no product to start
  PressKeys({VK_RETURN});
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(completion); }, kWindowTimeout));

  setup.Press(kIdUpdate);
  completion = setup.WaitForCompletion();
  ASSERT_NE(completion, nullptr) << Log();
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(completion) == FindControl(completion, kIdFinish); }, kWindowTimeout));
  ASSERT_TRUE(BringToFront(completion));
  PressKeys({VK_SPACE});
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(completion); }, kWindowTimeout));
  EXPECT_FALSE(Checked(completion, kIdRunNow));
}

TEST_F(SetupProcess, RunNowWithoutTheProductShowsTheSystemsTextAndKeepOpenStays) {
  ASSERT_NE(Start(DistributionWith("0\r\nD\r\n")), nullptr);
  setup.InstallInto(TestDir() + "Dest");
  HWND completion = setup.WaitForCompletion();
  ASSERT_NE(completion, nullptr) << Log();
  SetChecked(completion, kIdDesktopIcon, false);
  SetChecked(completion, kIdProgramGroup, false);
  Click(FindControl(completion, kIdFinish));
  HWND box = setup.WaitForMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(WindowText(box), "Setup");
  const std::string missing = SystemErrorText(ERROR_FILE_NOT_FOUND);
  ASSERT_FALSE(missing.empty());
  EXPECT_EQ(MessageBoxText(box), "Error : " + missing);
  PressMessageBoxButton(box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kWindowTimeout));
  EXPECT_EQ(setup.Wait(1000), -1) << "the setup window stays open with /t";
  EXPECT_TRUE(IsWindowEnabled(Control(kIdInstall)));
  EXPECT_FALSE(FileExists(Folders().Desktop() + "Oxbarrow.lnk"));
}

// While it runs, SETUP.EXE holds its own file: nobody can rename, replace, delete or change
// it, and the uninstaller copy is the program as it was started.
TEST_F(SetupProcess, TheRunningProgramCannotBeSwappedAndIsWhatTheUninstallerCopies) {
  const std::string exe = DistributionWith("0\r\nD\r\n");
  const std::string dist = TestDir() + "dist\\";
  const std::string original = ReadFileBytes(exe);
  const std::string dest = TestDir() + "Dest\\";
  WriteFileBytes(dist + "other.exe", "another program");
  ASSERT_NE(Start(exe), nullptr);
  EXPECT_FALSE(MoveFileA(exe.c_str(), (dist + "moved.exe").c_str()));
  EXPECT_FALSE(MoveFileExA((dist + "other.exe").c_str(), exe.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(CopyFileA((dist + "other.exe").c_str(), exe.c_str(), FALSE));
  EXPECT_FALSE(DeleteFileA(exe.c_str()));
  const ScopedHandle writer(CreateFileA(exe.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(writer.Valid());
  setup.InstallInto(dest);
  HWND completion = setup.WaitForCompletion();
  ASSERT_NE(completion, nullptr) << Log();
  for (int id : {kIdDesktopIcon, kIdProgramGroup, kIdRunNow}) SetChecked(completion, id, false);
  ASSERT_TRUE(setup.Finish(completion));
  EXPECT_EQ(ReadFileBytes(dest + "UnInstal.exe"), original);
  EXPECT_EQ(setup.LogLines(),
            (Lines{"Create sub-dir \"" + dest + "\" .. Ok", "copying uninstall.exe .. Ok", "Done"}));
  EXPECT_EQ(ReadFileBytes(exe), original);
  EXPECT_EQ(setup.Exit(), 0);
}

TEST_F(SetupProcess, MissingManifestShowsFileNotFoundAndLeavesTheWindowUsable) {
  const std::string exe = CopySetupAs(TestDir(), "SETUP.EXE");
  ASSERT_NE(Start(exe), nullptr);
  setup.InstallInto(TestDir() + "Dest");
  HWND box = setup.WaitForMessageBox();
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
  EXPECT_FALSE(Registered());
  EXPECT_EQ(setup.Exit(), 0);
}

TEST_F(SetupProcess, AFailedCopyEndsWithTheWarningAndTheFocusOnTheLog) {
  ASSERT_NE(Start(DistributionWith("1\r\nD\r\n1 missing.txt\r\n")), nullptr);
  setup.InstallInto(TestDir() + "Dest");
  HWND box = setup.WaitForMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(WindowText(box), "Setup");
  EXPECT_EQ(MessageBoxText(box), "Warning: an error occured during setup. Please, see the log window for details.");
  EXPECT_EQ(setup.LogLines(), (Lines{"Create sub-dir \"" + TestDir() + "Dest\\\" .. Ok",
                                     "copying file missing.txt .. Error", "copying uninstall.exe .. Ok", "Done"}));
  // The bar, like the log, is brought up to date before the box.
  EXPECT_EQ(SendMessageA(Control(kIdProgress), PBM_GETPOS, 0, 0), 1);
  PressMessageBoxButton(box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(setup.Window()) == Control(kIdLog); }, kWindowTimeout));
  EXPECT_FALSE(Registered());
}

// Entries that would read from outside the distribution folder: refused, nothing of them
// arrives; and a NUL byte, which would end the log box's text, shows as '?' so the log stays
// whole.
TEST_F(SetupProcess, EntriesLeadingOutsideAreRefusedAndTheLogStaysWhole) {
  WriteFileBytes(TestDir() + "beside.txt", "beside the distribution");
  ASSERT_NE(Start(DistributionWith(std::string("2\r\nD\r\n1 ..\\beside.txt\r\n1 setup.ini\0..\\beside\r\n", 46))),
            nullptr);
  setup.InstallInto(TestDir() + "Dest");
  HWND box = setup.WaitForMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(setup.LogLines(), (Lines{"Create sub-dir \"" + TestDir() + "Dest\\\" .. Ok",
                                     "copying file ..\\beside.txt .. Error",
                                     "copying file setup.ini?..\\beside .. Error", "copying uninstall.exe .. Ok",
                                     "Done"}));
  PressMessageBoxButton(box, IDOK);
  EXPECT_EQ(FolderEntries(TestDir() + "Dest\\"), (std::vector<std::string>{"UnInstal.exe"}));
  EXPECT_FALSE(Registered());
}

TEST_F(SetupProcess, ALastRunPathThatIsNotTextIsReportedAndTheDefaultKept) {
  ASSERT_TRUE(WriteValueOfTheWrongType(HKEY_CURRENT_USER, footprint::kSettingsKey, "LastRunPath"));
  const std::string exe = CopySetupAs(TestDir(), "SETUP.EXE");
  ASSERT_TRUE(setup.Launch(exe, ""));
  HWND box = setup.WaitForMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(MessageBoxText(box), "Invalid data type for 'LastRunPath'");
  PressMessageBoxButton(box, IDOK);
  ASSERT_NE(setup.WaitForSetupWindow(), nullptr);
  EXPECT_EQ(WindowText(Control(kIdDestination)), footprint::kDefaultDestination);
}

TEST_F(SetupProcess, ThePickerAsksBeforeCreatingAFolderThatDoesNotExist) {
  const std::string exe = CopySetupAs(TestDir(), "SETUP.EXE");
  ASSERT_NE(Start(exe), nullptr);
  SetText(Control(kIdDestination), TestDir());
  setup.Press(kIdDestinationBrowse);
  HWND picker = setup.WaitForPicker();
  ASSERT_NE(picker, nullptr);
  SaveScreenshot(picker, "select-directory");
  // It opened at the box's folder.
  EXPECT_EQ(WindowText(FindControl(picker, kIdPickerPath)), TestDir());
  const std::string wanted = TestDir() + "New Folder\\Below";
  SetText(FindControl(picker, kIdPickerName), wanted);

  Click(FindControl(picker, kIdPickerOk));
  HWND question = setup.WaitForMessageBox();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(MessageBoxText(question), "The specified directory does not exist. Create it?");
  PressMessageBoxButton(question, IDNO);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(question); }, kWindowTimeout));
  EXPECT_TRUE(IsWindowVisible(picker));  // No keeps the picker open
  EXPECT_FALSE(FolderExists(wanted));

  Click(FindControl(picker, kIdPickerOk));
  question = setup.WaitForMessageBox();
  ASSERT_NE(question, nullptr);
  PressMessageBoxButton(question, IDYES);
  ASSERT_TRUE(WaitUntil([&] { return WindowText(Control(kIdDestination)) == wanted; }, kWindowTimeout));
  EXPECT_TRUE(FolderExists(wanted));
}

// The log has the focus after a failed run, and the user reads or edits it there.
TEST_F(SetupProcess, KeysInTheLogAfterAFailedRunLeaveTheWindowOpen) {
  ASSERT_NE(Start(DistributionWith("1\r\nD\r\n1 missing.txt\r\n")), nullptr);
  const HWND form = setup.Window();
  setup.InstallInto(TestDir() + "Dest");
  HWND box = setup.WaitForMessageBox();
  ASSERT_NE(box, nullptr);
  PressMessageBoxButton(box, IDOK);
  const HWND log = Control(kIdLog);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form) == log; }, kWindowTimeout));
  ASSERT_TRUE(BringToFront(form));

  // Esc does nothing: the letters typed after it reach the log, and the window stays.
  PressKeys({VK_ESCAPE});
  PressKeys({'X'});
  ASSERT_TRUE(WaitUntil([&] { return Log().find('x') != std::string::npos; }, kWindowTimeout)) << Log();
  PressKeys({'Y'});
  ASSERT_TRUE(WaitUntil([&] { return Log().find('y') != std::string::npos; }, kWindowTimeout)) << Log();
  EXPECT_EQ(setup.Wait(0), -1);
  EXPECT_TRUE(IsWindowVisible(form));
  EXPECT_EQ(FocusOf(form), log);

  const size_t lines = setup.LogLines().size();
  PressKeys({VK_RETURN});
  PressKeys({'Z'});
  EXPECT_TRUE(WaitUntil([&] {
    const Lines now = setup.LogLines();
    return now.size() == lines + 1 && now.back() == "z";
  }, kWindowTimeout)) << Log();
  PressKeys({VK_TAB});
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(form) == Control(kIdInstall); }, kWindowTimeout));
  EXPECT_EQ(setup.Exit(), 0);
}

// The buttons sit on the panel, not on the window itself; Enter still presses the one that
// has the focus.
TEST_F(SetupProcess, EnterPressesTheFocusedButton) {
  ASSERT_NE(Start(DistributionWith("0\r\nD\r\n")), nullptr);
  const HWND form = setup.Window();
  SetText(Control(kIdDestination), TestDir() + "Dest");
  ASSERT_TRUE(BringToFront(form));
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form) == Control(kIdInstall); }, kWindowTimeout));
  PressKeys({VK_RETURN});
  HWND completion = setup.WaitForCompletion();
  ASSERT_NE(completion, nullptr) << Log();
  SetChecked(completion, kIdRunNow, false);  // this distribution has no product to start
  ASSERT_TRUE(setup.Finish(completion));

  ASSERT_TRUE(BringToFront(form));
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form) == Control(kIdInstall); }, kWindowTimeout));
  for (int id : {kIdUpdate, kIdDestination, kIdExit}) {
    PressKeys({VK_TAB});
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(form) == Control(id); }, kWindowTimeout)) << id;
  }
  PressKeys({VK_RETURN});
  EXPECT_EQ(setup.Wait(kWindowTimeout), 0);
}

// Esc and Enter change nothing in the path box; Alt+Down opens the picker and Esc cancels it,
// leaving the text as typed; Tab moves on and normalises the box; a run started with Alt+I
// from the box reads it normalised.
TEST_F(SetupProcess, KeysInThePathBox) {
  ASSERT_NE(Start(DistributionWith("0\r\nD\r\n")), nullptr);
  const HWND form = setup.Window();
  ASSERT_TRUE(BringToFront(form));
  const HWND box = Control(kIdDestination);
  PressKeys({VK_TAB});  // from Install over Update to the box
  PressKeys({VK_TAB});
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form) == box; }, kWindowTimeout));
  const std::string typed = "  " + TestDir() + "Dest  ";
  SetText(box, typed);

  PressKeys({VK_ESCAPE});
  PressKeys({VK_RETURN});
  PressKeys({VK_MENU, VK_DOWN});
  HWND picker = setup.WaitForPicker();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(WindowText(FindControl(picker, kIdPickerPath)), TestDir().substr(0, 3));  // no such folder yet
  EXPECT_EQ(WindowText(box), typed);
  ASSERT_TRUE(BringToFront(picker));
  PressKeys({VK_ESCAPE});
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(picker) && FocusOf(form) == box; }, kWindowTimeout));
  EXPECT_EQ(WindowText(box), typed);
  EXPECT_EQ(setup.Wait(0), -1);

  ASSERT_TRUE(BringToFront(form));
  PressKeys({VK_TAB});
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form) == Control(kIdExit); }, kWindowTimeout));
  EXPECT_EQ(WindowText(box), TestDir() + "Dest\\");

  PressKeys({VK_SHIFT, VK_TAB});
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form) == box; }, kWindowTimeout));
  SetText(box, typed);
  PressKeys({VK_MENU, 'I'});
  ASSERT_NE(setup.WaitForCompletion(), nullptr) << Log();
  EXPECT_EQ(setup.LogLines(),
            (Lines{"Create sub-dir \"" + TestDir() + "Dest\\\" .. Ok", "copying uninstall.exe .. Ok", "Done"}));
  EXPECT_EQ(WindowText(box), TestDir() + "Dest\\");
}

// The picker button is part of the path box: pressing it leaves the text as it is, and
// the picker opens at the box's folder, for an empty box at the folder last picked (at
// first the current drive's root). Cancel leaves the text exactly as it was.
TEST_F(SetupProcess, ThePickerOpensFromTheTextAsTypedAndCancelKeepsIt) {
  const std::string picked = TestDir() + "Picked";
  CreateDirectoryA(picked.c_str(), nullptr);
  ASSERT_NE(Start(CopySetupAs(TestDir(), "SETUP.EXE")), nullptr);
  const HWND box = Control(kIdDestination);
  struct Case {
    std::string text, pickerAt;
    bool confirm;
  };
  const Case cases[] = {
      {"", TestDir().substr(0, 3), false},
      {"  " + TestDir() + "  ", TestDir(), false},
      {picked, picked + "\\", true},
      {"", picked + "\\", false},
  };
  for (const Case& c : cases) {
    SetText(box, c.text);
    setup.Press(kIdDestinationBrowse);
    HWND picker = setup.WaitForPicker();
    ASSERT_NE(picker, nullptr) << c.text;
    EXPECT_EQ(WindowText(FindControl(picker, kIdPickerPath)), c.pickerAt) << c.text;
    EXPECT_EQ(WindowText(box), c.text);
    Click(FindControl(picker, c.confirm ? kIdPickerOk : kIdPickerCancel));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(picker) && FocusOf(setup.Window()) == box; },
                          kWindowTimeout)) << c.text;
    EXPECT_EQ(WindowText(box), c.text);
  }
}

TEST_F(SetupProcess, MovingToAnotherProgramAndBackLeavesThePathBoxAsTyped) {
  ASSERT_NE(Start(CopySetupAs(TestDir(), "SETUP.EXE")), nullptr);
  const HWND form = setup.Window();
  const HWND box = Control(kIdDestination);
  ASSERT_TRUE(BringToFront(form));
  PressKeys({VK_TAB});
  PressKeys({VK_TAB});
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form) == box; }, kWindowTimeout));
  const std::string typed = " Apps";
  SetText(box, typed);

  OtherProgramsWindow other;
  ASSERT_TRUE(BringToFront(other.Handle()));
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form) != box; }, kWindowTimeout));
  EXPECT_EQ(WindowText(box), typed);
  ASSERT_TRUE(BringToFront(form));
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form) == box; }, kWindowTimeout));
  EXPECT_EQ(WindowText(box), typed);
}

}  // namespace
