// The setup window created inside the test process: its layout, its path box rules, its
// preset from the product's settings and its side of a run.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "control_ids.h"
#include "footprint.h"
#include "rtl/registry.h"
#include "setup/setup_window_rules.h"
#include "setup/win01.h"
#include "test_support.h"
#include "ui/application.h"
#include "ui/controls.h"

namespace {

class SetupWindow : public testing::Test {
protected:
  static void SetUpTestSuite() { RegisterControlClasses(); }
  void SetUp() override { TRegistry(HKEY_CURRENT_USER).DeleteKey(footprint::kSettingsKey); }
  void TearDown() override { TRegistry(HKEY_CURRENT_USER).DeleteKey(footprint::kSettingsKey); }
  static void SetLastRunPath(const std::string& value) {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(footprint::kSettingsKey, true));
    reg.WriteString(footprint::kLastRunPathValue, value);
  }
};

struct Placement {
  int id;
  Bounds bounds;  // width 0: sized to its text
};

TEST_F(SetupWindow, ControlsSitWhereTheLayoutPutsThem) {
  TForm1 form;
  RECT client;
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.right, 782);
  EXPECT_EQ(client.bottom, 563);
  const Placement placements[] = {
      {kIdBanner, {0, 0, 782, 132}},         {kIdUtilitiesHeading, {24, 134, 0, 0}},
      {kIdUtilityFirst, {32, 152, 0, 0}},    {kIdUtilityLast, {32, 408, 0, 0}},
      {kIdDescription, {24, 72, 745, 41}},   {kIdRedistributionNote, {24, 440, 0, 0}},
      {kIdRightsNotice, {24, 472, 0, 0}},    {kIdProductPicture, {496, 184, 250, 149}},
      {kIdLog, {500, 215, 240, 101}},        {kIdProgress, {500, 319, 239, 9}},
      {kIdPanel, {0, 514, 782, 49}},         {kIdDestinationLabel, {16, 20, 0, 0}},
      {kIdDestination, {112, 16, 257, 20}},  {kIdInstall, {396, 14, 97, 27}},
      {kIdUpdate, {500, 14, 97, 27}},        {kIdExit, {644, 14, 97, 27}},
  };
  for (const Placement& p : placements) {
    HWND control = FindControl(form.Handle(), p.id);
    ASSERT_NE(control, nullptr) << p.id;
    RECT rect = ChildRect(control);
    EXPECT_EQ(rect.left, p.bounds.left) << p.id;
    EXPECT_EQ(rect.top, p.bounds.top) << p.id;
    if (p.bounds.width != 0) {
      EXPECT_EQ(rect.right - rect.left, p.bounds.width) << p.id;
      EXPECT_EQ(rect.bottom - rect.top, p.bounds.height) << p.id;
    }
  }
  for (int id = kIdUtilityFirst; id <= kIdUtilityLast; ++id)
    EXPECT_EQ(ChildRect(FindControl(form.Handle(), id)).top, 152 + 16 * (id - kIdUtilityFirst));
}

TEST_F(SetupWindow, StartsWithTheDefaultPathAndWithoutLogOrBar) {
  TForm1 form;
  EXPECT_EQ(form.DirectoryEdit1->Text(), "C:\\Program Files\\Ambergrove\\Oxbarrow");
  EXPECT_FALSE(form.Memo1->Visible());
  EXPECT_FALSE(form.ProgressBar1->Visible());
  EXPECT_FALSE(form.Label18->Visible());
  EXPECT_FALSE(form.UtilityLabels[7]->Visible());  // Label9
  EXPECT_EQ(form.InstallBtn->Text(), "&Install");
  EXPECT_EQ(form.UpGradeBtn->Text(), "&Update");
  EXPECT_EQ(form.ExitBtn->Text(), "&Exit");
  EXPECT_EQ(form.Label17->Text(), "Destination Path :");
  EXPECT_EQ(form.ProgressBar1->Max(), 100);
  // A caption bar without a system menu, hence without buttons.
  EXPECT_EQ(GetWindowLongPtrA(form.Handle(), GWL_STYLE) & WS_SYSMENU, 0);
  EXPECT_NE(GetWindowLongPtrA(form.Handle(), GWL_STYLE) & WS_CAPTION, 0);
}

TEST_F(SetupWindow, TabGoesThroughThePanelThenTheLog) {
  TForm1 form;
  form.Show();
  form.Memo1->SetVisible(true);
  std::vector<int> order;
  HWND item = GetNextDlgTabItem(form.Handle(), nullptr, FALSE);
  for (int i = 0; i < 6 && item != nullptr; ++i) {
    order.push_back(GetDlgCtrlID(item));
    item = GetNextDlgTabItem(form.Handle(), item, FALSE);
  }
  EXPECT_EQ(order, (std::vector<int>{kIdInstall, kIdUpdate, kIdDestination, kIdExit, kIdLog, kIdInstall}));
}

// The log's lines are handed to the control in batches; what the user changed in the control
// in between stays, however it got there, and the run's lines come after it.
TEST_F(SetupWindow, ALogFlushKeepsWhatTheUserChanged) {
  TForm1 form;
  form.Memo1->SetVisible(true);
  form.AddLogLine("copying file a.txt .. ");
  form.AppendToLastLogLine("Ok");
  form.Memo1->Flush();
  form.AddLogLine("copying file b.txt .. ");
  // Typed through a way the log does not watch, as an input method's text goes in: straight
  // to the edit control's own procedure.
  const HWND log = form.Memo1->Handle();
  const auto editProc = reinterpret_cast<WNDPROC>(GetClassLongPtrA(log, GCLP_WNDPROC));
  CallWindowProcA(editProc, log, EM_SETSEL, 24, 24);
  CallWindowProcA(editProc, log, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(" typed"));
  form.AppendToLastLogLine("Ok");
  form.Memo1->Flush();
  EXPECT_EQ(WindowText(log), "copying file a.txt .. Ok typed\r\ncopying file b.txt .. Ok");
  form.AddLogLine("Done");
  form.Memo1->Flush();
  EXPECT_EQ(WindowText(log), "copying file a.txt .. Ok typed\r\ncopying file b.txt .. Ok\r\nDone");
}

// A long run's log that nobody has touched shows what the whole log shows at its foot; the
// first program to ask for the text gets every line, and the view stays as it was.
TEST_F(SetupWindow, ALongLogIsReadWholeAndLooksTheSameBeforeAndAfter) {
  TForm1 form;
  form.Show();
  // Above other tests' windows: the pictures are taken from the screen.
  SetWindowPos(form.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  form.Memo1->SetVisible(true);
  form.Memo1->Clear();
  std::string whole;
  for (int i = 0; i < 500; ++i) {
    const std::string line = "copying file DOC\\file" + std::to_string(i) + ".htm .. ";
    form.AddLogLine(line);
    form.AppendToLastLogLine(i == 499 ? "Error" : "Ok");
    whole += (i == 0 ? "" : "\r\n") + line + (i == 499 ? "Error" : "Ok");
    if (i % 40 == 0) form.Memo1->Flush();  // in batches, as the run's message passes hand them over
  }
  form.Memo1->Flush();
  const auto painted = [&] {
    RedrawWindow(form.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Application.ProcessMessages();
    Sleep(200);
    return CaptureScreen(form.Memo1->Handle());
  };
  const ScreenImage before = painted();

  const std::string read = WindowText(form.Memo1->Handle());
  EXPECT_EQ(read.size(), whole.size());
  EXPECT_TRUE(read == whole) << "the log read differs from the lines the run added";
  const ScreenImage after = painted();
  ASSERT_GT(before.width, 0);
  EXPECT_TRUE(before.pixels == after.pixels) << "the view changed when the log was read";
}

struct LastRunPathCase {
  const char* value;  // nullptr: no value at all
  const char* expected;
};

void PrintTo(const LastRunPathCase& c, std::ostream* out) { *out << (c.value ? c.value : "(none)"); }

class SetupWindowPreset : public SetupWindow, public testing::WithParamInterface<LastRunPathCase> {};

TEST_P(SetupWindowPreset, TakesTheFolderOfTheProductsLastRunPath) {
  if (GetParam().value != nullptr) SetLastRunPath(GetParam().value);
  TForm1 form;
  EXPECT_EQ(form.DirectoryEdit1->Text(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetupWindowPreset,
                         testing::Values(LastRunPathCase{"D:\\Tools\\Oxbarrow\\Oxbarrow.exe", "D:\\Tools\\Oxbarrow\\"},
                                         LastRunPathCase{"E:Oxbarrow.exe", "E:"},
                                         LastRunPathCase{"Oxbarrow.exe", ""}, LastRunPathCase{"", ""},
                                         LastRunPathCase{nullptr, "C:\\Program Files\\Ambergrove\\Oxbarrow"}));

TEST_F(SetupWindow, LeavingThePathBoxNormalisesIt) {
  TForm1 form;
  form.Show();
  auto leave = [&](const std::string& typed) {
    form.DirectoryEdit1->SetFocus();
    form.DirectoryEdit1->SetText(typed);
    form.ExitBtn->SetFocus();
    return form.DirectoryEdit1->Text();
  };
  EXPECT_EQ(leave(""), "C:\\Oxbarrow\\");
  EXPECT_EQ(leave("  \t D:\\X  "), "D:\\X\\");
  EXPECT_EQ(leave("C:\\A\\B\\..\\.\\C"), "C:\\A\\C\\");
  char current[MAX_PATH];
  GetCurrentDirectoryA(sizeof current, current);
  EXPECT_EQ(leave("Apps"), std::string(current) + "\\Apps\\");
}

// Where the focus goes from the path box, and whether that leaves the box (which normalises
// it): another control of the window does, and so does a run disabling the box while it has
// the focus; its own picker button, another window or no window at all do not.
TEST_F(SetupWindow, ThePathBoxIsLeftOnlyForAnotherControlOfItsWindow) {
  TForm1 form;
  form.Show();
  form.Memo1->SetVisible(true);
  OtherProgramsWindow other;
  const HWND picker = FindControl(form.Handle(), kIdDestinationBrowse);
  struct Case {
    const char* to;
    std::function<void()> move;
    bool left;
  };
  const Case cases[] = {
      {"the Exit button", [&] { form.ExitBtn->SetFocus(); }, true},
      {"the log", [&] { form.Memo1->SetFocus(); }, true},
      {"its picker button", [&] { SetFocus(picker); }, false},
      {"its picker button, then Install", [&] { SetFocus(picker); form.InstallBtn->SetFocus(); }, true},
      {"another window", [&] { SetForegroundWindow(other.Handle()); SetFocus(other.Handle()); }, false},
      {"no window", [&] { SetFocus(nullptr); }, false},
      {"nowhere, as the box is disabled", [&] { form.DirectoryEdit1->SetEnabled(false); }, true},
  };
  const std::string typed = "  D:\\X  ";
  for (const Case& c : cases) {
    SetForegroundWindow(form.Handle());
    form.DirectoryEdit1->SetEnabled(true);
    form.DirectoryEdit1->SetFocus();
    ASSERT_EQ(GetFocus(), form.DirectoryEdit1->Handle()) << c.to;
    form.DirectoryEdit1->SetText(typed);
    c.move();
    EXPECT_EQ(form.DirectoryEdit1->Text(), c.left ? "D:\\X\\" : typed) << c.to;
  }
}

// The window's side of a run: the box, typed into and still holding the focus when the run
// starts by a key, is normalised before the run reads it; while the run lets messages
// through, the box and the three buttons are disabled and the log is shown; afterwards they
// are enabled again.
class RunWatchedForm : public TForm1 {
public:
  using TForm1::TForm1;
  void ProcessMessages() override {
    const bool anyEnabled = DirectoryEdit1->Enabled() || InstallBtn->Enabled() || UpGradeBtn->Enabled() ||
                            ExitBtn->Enabled();
    passes.push_back(!anyEnabled && Memo1->Visible());
    TForm1::ProcessMessages();
  }
  void ShowWarning(const std::string& text) override { warnings.push_back(text); }
  void CompleteSetup(SetupMode, const std::string& destination) override { completions.push_back(destination); }
  std::vector<bool> passes;
  std::vector<std::string> warnings, completions;
};

TEST_F(SetupWindow, ARunStartsFromTheNormalisedBoxAndKeepsItsControlsDisabledUntilItEnds) {
  const std::string dist = TestDir() + "dist\\";
  const std::string dest = TestDir() + "dest\\";
  CreateDirectoryA(dist.c_str(), nullptr);
  WriteFileBytes(dist + "a.txt", "a");
  WriteFileBytes(dist + "setup.ini", "1\r\nD\r\n1 a.txt\r\n");
  RunWatchedForm form(dist);
  form.Show();
  SetForegroundWindow(form.Handle());
  form.DirectoryEdit1->SetFocus();
  ASSERT_EQ(GetFocus(), form.DirectoryEdit1->Handle());
  form.DirectoryEdit1->SetText("  " + dest.substr(0, dest.size() - 1) + "  ");

  EXPECT_TRUE(form.RunSetup(SetupMode::Install)) << testing::PrintToString(form.warnings);

  EXPECT_EQ(form.DirectoryEdit1->Text(), dest);
  EXPECT_EQ(ReadFileBytes(dest + "a.txt"), "a");
  EXPECT_EQ(form.completions, std::vector<std::string>{dest});
  ASSERT_FALSE(form.passes.empty());
  for (bool disabledWithTheLogShown : form.passes) EXPECT_TRUE(disabledWithTheLogShown);
  for (TControl* control : std::initializer_list<TControl*>{form.DirectoryEdit1.get(), form.InstallBtn.get(),
                                                            form.UpGradeBtn.get(), form.ExitBtn.get()})
    EXPECT_TRUE(control->Enabled()) << GetDlgCtrlID(control->Handle());
  TRegistry(HKEY_LOCAL_MACHINE).DeleteKey(footprint::kUninstallKey);
}

TEST(DestinationRules, LongTextsStayAsTyped) {
  const std::string tooLong = "C:\\" + std::string(300, 'x');
  EXPECT_EQ(NormalizeDestination(tooLong), tooLong + "\\");
}

struct ScreenCase {
  int screenWidth, screenHeight, windowWidth, windowHeight;
  bool maximize;
};

TEST(DestinationRules, MaximisesOnlyWhenBothSidesDoNotFitNinetyPercent) {
  const ScreenCase cases[] = {
      {800, 600, 790, 592, true},     // the usual outer size of the window
      {1024, 768, 790, 592, false},
      {800, 1024, 790, 592, false},   // tall enough
      {1024, 600, 790, 592, false},   // wide enough
      {875, 600, 788, 592, false},    // 787.5 rounds to 788 (even): not less
      {885, 600, 797, 592, true},     // 796.5 rounds to 796 (even): less
      {880, 658, 793, 593, true},     // 792 exactly; 592.2 -> 592
  };
  for (const ScreenCase& c : cases)
    EXPECT_EQ(ShouldMaximize(c.screenWidth, c.screenHeight, c.windowWidth, c.windowHeight), c.maximize)
        << c.screenWidth << "x" << c.screenHeight << " window " << c.windowWidth << "x" << c.windowHeight;
}

}  // namespace
