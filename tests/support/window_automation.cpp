/*
 * Finds windows and controls of other processes and drives them as a user would. Searches poll or
 * enumerate with a query struct that carries the criteria in and the handle out. Reading and
 * setting use sent messages, which wait for the answer, while clicks are posted so that a modal
 * dialog cannot block the test. Key presses go to the foreground window, so BringToFront comes
 * before PressKeys.
 */
#include "window_automation.h"

#include <iterator>
#include <vector>

#include "wait_until.h"

namespace {
// A process id of 0 and a null class or caption leave that criterion out.
struct WindowQuery {
  DWORD processId;
  const char* windowClass;
  const char* caption;
  HWND found;
};

// TRUE continues the enumeration; FALSE ends it with the first visible window that meets every
// criterion.
BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
  auto* query = reinterpret_cast<WindowQuery*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if ((query->processId != 0 && owner != query->processId) || !IsWindowVisible(window)) return TRUE;
  // Class and caption are compared in full and by case, on at most 255 characters.
  char text[256];
  if (query->windowClass != nullptr) {
    GetClassNameA(window, text, sizeof text);
    if (lstrcmpA(text, query->windowClass) != 0) return TRUE;
  }
  if (query->caption != nullptr) {
    GetWindowTextA(window, text, sizeof text);
    if (lstrcmpA(text, query->caption) != 0) return TRUE;
  }
  query->found = window;
  return FALSE;
}

struct ControlQuery {
  int id;
  HWND found;
};

BOOL CALLBACK MatchControl(HWND window, LPARAM param) {
  auto* query = reinterpret_cast<ControlQuery*>(param);
  if (GetDlgCtrlID(window) != query->id) return TRUE;
  query->found = window;
  return FALSE;
}
}  // namespace

// Looks at least once, even with 0 milliseconds, and gives nullptr when the time runs out.
HWND WaitForWindow(DWORD processId, const char* windowClass, const char* caption, DWORD milliseconds) {
  WindowQuery query = {processId, windowClass, caption, nullptr};
  WaitUntil([&] {
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&query));
    return query.found != nullptr;
  }, milliseconds);
  return query.found;
}

HWND WaitForAnyWindow(const char* windowClass, const char* caption, DWORD milliseconds) {
  return WaitForWindow(0, windowClass, caption, milliseconds);
}

// Searches all levels below the root, not only its direct children; the first control with the id
// wins.
HWND FindControl(HWND root, int id) {
  ControlQuery query = {id, nullptr};
  EnumChildWindows(root, MatchControl, reinterpret_cast<LPARAM>(&query));
  return query.found;
}

// WM_GETTEXT reaches controls of another process, where GetWindowText does not. The extra
// character is for the terminator, which the returned count leaves out.
std::string WindowText(HWND window) {
  LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  LRESULT got = SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(got));
  return text;
}

void SetText(HWND window, const std::string& text) {
  SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Maps both corners from the screen to the parent's client area, so the result does not depend on
// where the window stands.
RECT ChildRect(HWND child) {
  RECT rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void Click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

bool Checked(HWND dialog, int id) { return SendMessageA(FindControl(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Sets the state without the BN_CLICKED a real click causes, so the dialog's click handler does
// not run; use Click when it should.
void SetChecked(HWND dialog, int id, bool checked) {
  SendMessageA(FindControl(dialog, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Repeats the request for up to ten seconds, because Windows can refuse it.
bool BringToFront(HWND window) {
  return WaitUntil([&] {
    if (GetForegroundWindow() != window) SetForegroundWindow(window);
    return GetForegroundWindow() == window;
  }, 10000);
}

// Releases in reverse order, so a modifier given first is held around the keys after it.
void PressKeys(std::initializer_list<WORD> chord) {
  std::vector<INPUT> inputs;
  auto add = [&](WORD key, DWORD up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    // These keys have twins on the numeric keypad with the same scan codes; the flag selects the
    // separate ones.
    const bool extended = key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT || key == VK_INSERT ||
                          key == VK_DELETE || key == VK_HOME || key == VK_END || key == VK_PRIOR || key == VK_NEXT;
    input.ki.dwFlags = up | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    inputs.push_back(input);
  };
  for (WORD key : chord) add(key, 0);
  for (auto key = std::rbegin(chord); key != std::rend(chord); ++key) add(*key, KEYEVENTF_KEYUP);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Asks the window's own thread, since GetFocus sees only the caller's.
HWND FocusOf(HWND window) {
  GUITHREADINFO gui = {};
  gui.cbSize = sizeof gui;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui) ? gui.hwndFocus : nullptr;
}

// Matches any standard dialog of the process, as they share this class.
HWND WaitForMessageBox(DWORD processId, DWORD milliseconds) {
  return WaitForWindow(processId, "#32770", nullptr, milliseconds);
}

std::string MessageBoxText(HWND box) {
  HWND text = GetDlgItem(box, 0xFFFF);
  return text != nullptr ? WindowText(text) : std::string();
}

// Imitates the button's own notification: id in the low word, BN_CLICKED in the high word, the
// button's handle in lParam.
void PressMessageBoxButton(HWND box, int buttonId) {
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, buttonId)));
}

// A visible window of the test process itself; create and destroy it on the same thread, as
// DestroyWindow requires.
OtherProgramsWindow::OtherProgramsWindow()
    : window_(CreateWindowExA(0, "Static", "another program", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr)) {}

OtherProgramsWindow::~OtherProgramsWindow() { DestroyWindow(window_); }
