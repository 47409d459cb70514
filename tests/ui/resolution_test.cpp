// Every text of the three windows can be read and every control reached, at the usual and
// at larger screen resolutions (LogPixels). A process reads the resolution once, when it
// starts, so each case sets it and runs the check in a child process of this program, with
// the program's own manifest active (common controls 6, as SETUP.EXE runs them).
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdlib>

#include "program_start.h"
#include "setup/win01.h"
#include "setup/win03.h"
#include "test_support.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/metrics.h"
#include "uninstall/uninstal.h"

namespace {

constexpr char kReportVariable[] = "OX_RESOLUTION_REPORT";

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string Describe(HWND control) {
  return ClassOf(control) + " " + std::to_string(GetDlgCtrlID(control)) + " \"" + WindowText(control) + "\"";
}

std::string SizeText(LONG width, LONG height) { return std::to_string(width) + "x" + std::to_string(height); }

BOOL CALLBACK CollectChild(HWND child, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
  return TRUE;
}

bool IsKind(HWND control, const char* kind) { return lstrcmpiA(ClassOf(control).c_str(), kind) == 0; }

// Shown whenever its window is (the windows themselves need not be on the screen).
bool Shown(HWND control, HWND window) {
  for (; control != nullptr && control != window; control = GetParent(control))
    if ((GetWindowLongPtrA(control, GWL_STYLE) & WS_VISIBLE) == 0) return false;
  return true;
}

// A control the user reads or uses: a label with text, a button, an edit box.
bool IsTextControl(HWND control) {
  return IsKind(control, "Button") || IsKind(control, "Edit") || (IsKind(control, "Static") && !WindowText(control).empty());
}

RECT RectIn(HWND control, HWND window) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// The text's size against the room the control gives it, or false for controls without
// text of their own to measure.
bool Measure(HWND control, SIZE& need, SIZE& room, std::vector<std::string>& problems) {
  const std::string text = WindowText(control);
  const LONG_PTR style = GetWindowLongPtrA(control, GWL_STYLE);
  RECT client;
  GetClientRect(control, &client);
  room = {client.right, client.bottom};
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
  RECT rect = {0, 0, 0, 0};
  DrawTextA(dc, text.c_str(), -1, &rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  bool measured = !text.empty();
  if (IsKind(control, "Static") && (style & SS_TYPEMASK) == SS_LEFT) {  // wraps its words within its width
    rect = {0, 0, client.right, 0};
    DrawTextA(dc, text.c_str(), -1, &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  } else if (IsKind(control, "Static")) {
    measured = measured && (style & SS_TYPEMASK) == SS_LEFTNOWORDWRAP;
  } else if (IsKind(control, "Button") && (style & BS_TYPEMASK) == BS_OWNERDRAW) {
    // The picture and its gap beside the caption, and the focus frame's inset on each side.
    room.cx -= Scale(16 + 4) + 2 * Scale(4);
    room.cy -= 2 * Scale(4);
  } else if (IsKind(control, "Button") && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
    SIZE ideal = {0, 0};
    if (!SendMessageA(control, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)))
      problems.push_back(Describe(control) + " does not tell its size (common controls 6 missing?)");
    rect = {0, 0, ideal.cx, ideal.cy};
  } else if (IsKind(control, "Edit") && (style & ES_MULTILINE) == 0) {
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    rect = {0, 0, 0, metrics.tmHeight};  // a path scrolls sideways, but a line must show whole
    measured = true;
  } else {
    measured = false;
  }
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  need = {rect.right, rect.bottom};
  return measured;
}

void ScrollToTheEnd(HWND window) {
  for (int i = 0; i < 50; ++i) {
    SendMessageA(window, WM_HSCROLL, SB_PAGEDOWN, 0);
    SendMessageA(window, WM_VSCROLL, SB_PAGEDOWN, 0);
  }
}

// Where every control is, within its parent and within the window.
struct Snapshot {
  std::vector<RECT> inParent, inWindow;
};

Snapshot Take(const std::vector<HWND>& controls, HWND window) {
  Snapshot snapshot;
  for (HWND control : controls) {
    snapshot.inParent.push_back(ChildRect(control));
    snapshot.inWindow.push_back(RectIn(control, window));
  }
  return snapshot;
}

// The first shown sibling that covers part of control i, or nullptr; a control may lie on a
// picture that holds it whole.
HWND CoveredBy(const std::vector<HWND>& controls, const Snapshot& at, size_t i, HWND window) {
  for (size_t j = 0; j < controls.size(); ++j) {
    RECT overlap;
    if (j == i || GetParent(controls[j]) != GetParent(controls[i]) || !Shown(controls[j], window) ||
        !IntersectRect(&overlap, &at.inParent[i], &at.inParent[j]))
      continue;
    if (!(IsKind(controls[j], "OxbarrowImage") && Inside(at.inParent[i], at.inParent[j]))) return controls[j];
  }
  return nullptr;
}

// What the user could not read or reach in the window, a line each: a text larger than its
// control, a control covered by another, or one outside the window; in a window that
// scrolls, a control may come into view at either end of the scroll bars.
void CheckWindow(HWND window, std::vector<std::string>& problems) {
  std::vector<HWND> controls;
  EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&controls));
  RECT client;
  GetClientRect(window, &client);
  const Snapshot start = Take(controls, window);
  if (GetWindowLongPtrA(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) ScrollToTheEnd(window);
  const Snapshot end = Take(controls, window);
  for (size_t i = 0; i < controls.size(); ++i) {
    const HWND control = controls[i];
    if (!Shown(control, window) || !IsTextControl(control)) continue;
    SIZE need, room;
    if (Measure(control, need, room, problems) && (need.cx > room.cx || need.cy > room.cy))
      problems.push_back(Describe(control) + " needs " + SizeText(need.cx, need.cy) + ", has " +
                         SizeText(room.cx, room.cy));
    auto across = [&](const RECT& r) { return r.left >= 0 && r.right <= client.right; };
    auto upright = [&](const RECT& r) { return r.top >= 0 && r.bottom <= client.bottom; };
    HWND cover = nullptr;
    bool seen = false;
    for (const Snapshot* at : {&start, &end}) {
      if (!upright(at->inWindow[i])) continue;
      HWND over = CoveredBy(controls, *at, i, window);
      if (over == nullptr) {
        seen = true;
      } else {
        cover = over;
      }
    }
    if (!across(start.inWindow[i]) && !across(end.inWindow[i])) seen = false;
    if (!seen)
      problems.push_back(Describe(control) + (cover != nullptr ? " is covered by " + Describe(cover)
                                                                 : std::string(" lies outside the window")));
  }
}


// The uninstall window after a removal that ends with the longest results: a program group
// and a desktop shortcut that cannot be deleted, and a product file that is read-only.
void CheckUninstallWindowAfterFailures(std::vector<std::string>& problems) {
  RedirectedShellFolders folders(TestDir());
  CreateDirectoryA((folders.Programs() + "Oxbarrow").c_str(), nullptr);
  // Held without sharing, so nothing can delete them.
  const HeldFile groupItem(folders.Programs() + "Oxbarrow\\Oxbarrow.lnk", GENERIC_READ | GENERIC_WRITE, 0,
                           CREATE_ALWAYS);
  const HeldFile desktopIcon(folders.Desktop() + "Oxbarrow.lnk", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
  const std::string product = TestDir() + "product\\";
  CreateDirectoryA(product.c_str(), nullptr);
  WriteFileBytes(product + "OXBARROW.EXE", "the product");
  SetFileAttributesA((product + "OXBARROW.EXE").c_str(), FILE_ATTRIBUTE_READONLY);

  TUninstDlg uninstall(product);
  uninstall.StartBtnClick();
  const char* const expected[] = {"Error. Cannot delete program group", "Error. Cannot delete icon", "Ok",
                                  "Warning : Cannot delete some files"};
  for (int step = 0; step < kStepCount; ++step)
    if (uninstall.ItemResult[step]->Text() != expected[step])
      problems.push_back("the removal's step " + std::to_string(step + 1) + " gave \"" +
                         uninstall.ItemResult[step]->Text() + "\", not \"" + expected[step] + "\"");
  CheckWindow(uninstall.Handle(), problems);
  uninstall.Show();
  RedrawWindow(uninstall.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  SaveScreenshot(uninstall.Handle(), "uninstall-failures-" + std::to_string(ScreenDpi()) + "dpi");
  SetFileAttributesA((product + "OXBARROW.EXE").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The child's part: the three windows, made as the program makes them, checked and
// reported into the file named by the environment.
void CheckAllWindowsInto(const std::string& reportFile) {
  SetProcessDPIAware();  // as the manifest makes the program
  ACTCTXA context = {};
  context.cbSize = sizeof context;
  context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  const std::string exe = BuiltSetupExe();
  context.lpSource = exe.c_str();
  context.lpResourceName = MAKEINTRESOURCEA(1);
  HANDLE activation = CreateActCtxA(&context);
  ULONG_PTR cookie = 0;
  std::string report = "dpi " + std::to_string(ScreenDpi()) + "\r\n";
  if (activation == INVALID_HANDLE_VALUE || !ActivateActCtx(activation, &cookie))
    report += "cannot activate the manifest of " + exe + "\r\n";
  Application.Initialize("Setup");
  RegisterControlClasses();
  std::vector<std::string> problems;
  {
    TForm1 setup;
    TUninstDlg uninstall(TestDir());
    setup.Show();  // maximised where the screen is too small for it
    for (HWND window : {setup.Handle(), setup.Form3->Handle(), uninstall.Handle()}) CheckWindow(window, problems);
  }
  CheckUninstallWindowAfterFailures(problems);
  for (const std::string& problem : problems) report += problem + "\r\n";
  WriteFileBytes(reportFile, report);
}

// Sets the screen resolution that processes started from now on read, and puts the old
// one back when it goes.
class ScreenResolution {
public:
  explicit ScreenResolution(DWORD dpi) {
    RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                    nullptr, &key_, nullptr);
    DWORD size = sizeof old_;
    hadOld_ = RegQueryValueExA(key_, "LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old_), &size) ==
              ERROR_SUCCESS;
    RegSetValueExA(key_, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
  }
  ~ScreenResolution() {
    if (hadOld_)
      RegSetValueExA(key_, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof old_);
    else
      RegDeleteValueA(key_, "LogPixels");
    RegCloseKey(key_);
  }

private:
  HKEY key_ = nullptr;
  DWORD old_ = 0;
  bool hadOld_ = false;
};

class AtResolution : public testing::TestWithParam<int> {};

TEST_P(AtResolution, EveryTextFitsAndEveryControlCanBeReached) {
  if (const char* reportFile = std::getenv(kReportVariable)) {
    CheckAllWindowsInto(reportFile);
    return;
  }
  const int dpi = GetParam();
  const testing::TestInfo* self = testing::UnitTest::GetInstance()->current_test_info();
  const std::string reportFile = TestDir() + "report.txt";
  {
    ScreenResolution resolution(dpi);
    SetEnvironmentVariableA(kReportVariable, reportFile.c_str());
    ChildProcess child;
    const bool started = child.Start(ProgramFilePath(),
                                     std::string("--gtest_filter=") + self->test_suite_name() + "." + self->name());
    SetEnvironmentVariableA(kReportVariable, nullptr);
    ASSERT_TRUE(started) << GetLastError();
    EXPECT_EQ(child.Wait(120000), 0);
  }
  const std::vector<std::string> lines = SplitLines(ReadFileBytes(reportFile));
  ASSERT_FALSE(lines.empty()) << "no report";
  EXPECT_EQ(lines[0], "dpi " + std::to_string(dpi));
  for (size_t i = 1; i < lines.size(); ++i) ADD_FAILURE() << lines[i];
}

// 100 %, 125 %, 150 % and 200 %.
INSTANTIATE_TEST_SUITE_P(Windows, AtResolution, testing::Values(96, 120, 144, 192),
                         [](const testing::TestParamInfo<int>& dpi) { return std::to_string(dpi.param) + "dpi"; });

}  // namespace
