// Windows of other processes, found and driven as a user drives them: window messages,
// and typed keys for what only the keyboard does.
#pragma once
#include <windows.h>

#include <initializer_list>
#include <string>

// The time a window of another process is given to show or to answer.
constexpr DWORD kWindowTimeout = 30000;

// A visible top-level window of the process with the given class (or nullptr for any) and
// caption (or nullptr for any); waits up to the time given.
HWND WaitForWindow(DWORD processId, const char* windowClass, const char* caption, DWORD milliseconds);
// A visible top-level window of any process with the given class and caption.
HWND WaitForAnyWindow(const char* windowClass, const char* caption, DWORD milliseconds);
// A descendant control with the given id.
HWND FindControl(HWND root, int id);
std::string WindowText(HWND window);
// Sets a control's text (WM_SETTEXT).
void SetText(HWND window, const std::string& text);
// Rectangle of a child window in its parent's client coordinates.
RECT ChildRect(HWND child);
// Presses a button of another process's window without waiting for what the click does
// (a click handler may open a modal box).
void Click(HWND button);
// Whether the check box with the given id in the dialog is checked, and setting it.
bool Checked(HWND dialog, int id);
void SetChecked(HWND dialog, int id, bool checked);
// Brings a window of another process to the front, where it gets the keyboard; true once
// it is there.
bool BringToFront(HWND window);
// Types one chord as a user does (SendInput), into whatever window has the keyboard: its
// keys go down in order and come up in reverse ({VK_MENU, 'I'} is Alt+I).
void PressKeys(std::initializer_list<WORD> chord);
// The control that holds the keyboard focus in the thread of another process's window.
HWND FocusOf(HWND window);

// A message box (dialog class #32770) of the process, its text, and pressing one of its
// buttons (IDOK, IDYES, IDNO ...).
HWND WaitForMessageBox(DWORD processId, DWORD milliseconds);
std::string MessageBoxText(HWND box);
void PressMessageBoxButton(HWND box, int buttonId);

// A plain visible top-level window of the test's own, standing for another program's.
class OtherProgramsWindow {
public:
  OtherProgramsWindow();
  ~OtherProgramsWindow();
  OtherProgramsWindow(const OtherProgramsWindow&) = delete;
  OtherProgramsWindow& operator=(const OtherProgramsWindow&) = delete;
  HWND Handle() const { return window_; }

private:
  HWND window_;
};
