/*
 * Gives tests real files, child processes, windows of other processes, shell folders and shortcuts
 * to work with, and reads back what a program did to them. BuiltSetupExe picks the executable
 * under test, and the sample folder, the registry view and the screenshot folder follow from it. A
 * child started through ChildProcess is found by its process id in WaitForWindow, and the handles
 * found there are driven with sent or posted messages. The shell folder and environment classes
 * make their change in the constructor and write the saved values back in the destructor, so such
 * an object must outlive the code that relies on it.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#ifndef OX_BUILD_DIR
#error "OX_BUILD_DIR must name the build tree"
#endif

static std::string g_testDir;

std::string TestDir() { return g_testDir; }

void SetTestDir(const std::string& dir) { g_testDir = dir; }

// A failed ASSERT only returns from this function: the test is marked as failed, but the caller
// runs on unless it checks for that itself.
void WriteFileBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot create " << path << " error " << GetLastError();
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  // Checked after the handle is closed, because a failing ASSERT returns at once and would leave
  // the file open.
  ASSERT_EQ(written, bytes.size());
}

// A file that cannot be opened gives an empty string, just as an empty file does; use FileExists
// to tell them apart.
std::string ReadFileBytes(const std::string& path) {
  // Sharing write access lets a log be read while the program that writes it still has it open.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes(GetFileSize(file, nullptr), '\0');
  DWORD got = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(file);
  // Keeps only what was delivered: a failed read leaves got at 0 and so gives an empty string.
  bytes.resize(got);
  return bytes;
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The invalid value has every bit set, the directory bit too, so without the first check a missing
// path would pass as a folder.
bool FolderExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Works from the leaves up, since RemoveDirectory takes only an empty folder. Failures are not
// reported: a missing path is no error, and a file still held open stays behind together with the
// folders above it.
void RemoveTree(const std::string& path) {
  std::string folder = path;
  // Takes the path with or without its last backslash; both "C:\t\" and "C:\t" search "C:\t\*".
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      std::string full = folder + "\\" + name;
      // A read-only file cannot be deleted, so the attribute goes first.
      SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(full);
      else
        DeleteFileA(full.c_str());
    } while (FindNextFileA(search, &found));
    // An open search keeps a handle on the folder, which would hold up its removal below.
    FindClose(search);
  }
  SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryA(folder.c_str());
}

// File names are appended to this directly, so OX_BUILD_DIR has to end with a separator.
std::string BuildDir() { return OX_BUILD_DIR; }

// The executable named by OX_SETUP_UNDER_TEST, with backslashes because FolderOf looks for nothing
// else; empty when there is none.
static std::string SetupUnderTestVariable() {
  char value[MAX_PATH * 2];
  // The buffer has 520 bytes. A value of 519 characters returns 519; a longer one returns the size
  // it would need, 521 or more, and counts as not set.
  const DWORD got = GetEnvironmentVariableA("OX_SETUP_UNDER_TEST", value, sizeof value);
  std::string path = got > 0 && got < sizeof value ? std::string(value, got) : std::string();
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string BuiltSetupExe() {
  const std::string named = SetupUnderTestVariable();
  return named.empty() ? BuildDir() + "SETUP.EXE" : named;
}

// The last backslash stays: "C:\b\SETUP.EXE" gives "C:\b\". With no backslash, npos + 1 wraps to 0
// and the result is empty, which means the current folder.
static std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); }

std::string SampleDist() { return FolderOf(BuiltSetupExe()) + "dist\\"; }

// Windows sends a 32-bit program to its own view of parts of the registry, so a test has to open
// the same view to see what the program wrote. The view is worked out once per run from the
// executable's type; a file whose type cannot be read counts as 64-bit.
REGSAM RegistryViewUnderTest() {
  static const REGSAM view = [] {
    DWORD type = 0;
    return GetBinaryTypeA(BuiltSetupExe().c_str(), &type) && type == SCS_32BIT_BINARY ? KEY_WOW64_32KEY
                                                                                       : KEY_WOW64_64KEY;
  }();
  return view;
}

// Splits the key into parent and name, because the tree is deleted through its parent:
// "\Software\Acme\App" becomes "Software\Acme" and "App". A key without a backslash gets an empty
// parent path, which opens the root, and keeps its whole text as the name.
void DeleteKeyInBothViews(HKEY root, const std::string& key) {
  const std::string path = !key.empty() && key[0] == '\\' ? key.substr(1) : key;
  const size_t split = path.find_last_of('\\');
  const std::string parentPath = split == std::string::npos ? std::string() : path.substr(0, split);
  const std::string name = path.substr(split + 1);
  for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    HKEY parent;
    // A view without the parent cannot hold the key either, so it is passed over.
    if (RegOpenKeyExA(root, parentPath.c_str(), 0, KEY_ALL_ACCESS | view, &parent) != ERROR_SUCCESS) continue;
    RegDeleteTreeA(parent, name.c_str());
    RegCloseKey(parent);
  }
}

// The folder needs its trailing backslash, and an existing target is overwritten. EXPECT does not
// stop the test, so the path comes back even when the copy failed.
std::string CopySetupAs(const std::string& dir, const std::string& name) {
  std::string target = dir + name;
  EXPECT_TRUE(CopyFileA(BuiltSetupExe().c_str(), target.c_str(), FALSE)) << "copy to " << target;
  return target;
}

// A test that stops half-way must not leave its child running, with files open in the test folder.
ChildProcess::~ChildProcess() { Release(); }

// A null hProcess means that no process is held. Clearing info_ at the end restores that state, so
// a second call does nothing and no handle is closed twice.
void ChildProcess::Release() {
  if (info_.hProcess != nullptr) {
    // A wait of 0 only asks whether the process is still running.
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) Kill();
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
  }
  info_ = {};
}

// Takes the command line by value because CreateProcessA wants a buffer it may write to. An empty
// folder starts the child in the caller's current folder, and the null environment gives it the
// caller's variables as they are at this moment.
bool ChildProcess::Launch(std::string commandLine, const std::string& folder) {
  Release();  // a process started earlier by this object, which a test may start again
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  return CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info_) != FALSE;
}

// The quotes keep a path with blanks in one piece: C:\My App\SETUP.EXE with /x becomes "C:\My
// App\SETUP.EXE" /x.
bool ChildProcess::Start(const std::string& exe, const std::string& arguments, const std::string& folder) {
  std::string commandLine = "\"" + exe + "\"";
  if (!arguments.empty()) commandLine += " " + arguments;
  return Launch(commandLine, folder);
}

bool ChildProcess::StartCommandLine(const std::string& commandLine) { return Launch(commandLine, std::string()); }

// Gives -1 when the process has not ended in time or the wait itself fails; otherwise the exit
// code. It can be called again after a timeout, since the handle stays open until Release.
int ChildProcess::Wait(DWORD milliseconds) {
  if (WaitForSingleObject(info_.hProcess, milliseconds) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return static_cast<int>(code);
}

// TerminateProcess returns before the process is gone, so up to five seconds are given for it to
// end and let go of its files. A later Wait then reports 9.
void ChildProcess::Kill() {
  TerminateProcess(info_.hProcess, 9);
  WaitForSingleObject(info_.hProcess, 5000);
}

namespace {
// Carries the criteria into the enumeration and the match back out, through the callback's one
// LPARAM. A process id of 0 and a null class or caption match anything.
struct WindowQuery {
  DWORD processId;
  const char* windowClass;
  const char* caption;
  HWND found;
};

// TRUE goes on to the next window and FALSE ends the enumeration, so the first window that meets
// all criteria is kept.
BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
  auto* query = reinterpret_cast<WindowQuery*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // Hidden windows are passed over, so a program's window counts only once it is on the screen.
  if ((query->processId != 0 && owner != query->processId) || !IsWindowVisible(window)) return TRUE;
  char text[256];
  if (query->windowClass != nullptr) {
    GetClassNameA(window, text, sizeof text);
    if (lstrcmpA(text, query->windowClass) != 0) return TRUE;
  }
  if (query->caption != nullptr) {
    // For a window of another process this reads the stored caption without sending a message, so
    // a program that does not respond cannot block the search.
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

// The same protocol as MatchWindow: FALSE stops at the first child with the id.
BOOL CALLBACK MatchControl(HWND window, LPARAM param) {
  auto* query = reinterpret_cast<ControlQuery*>(param);
  if (GetDlgCtrlID(window) != query->id) return TRUE;
  query->found = window;
  return FALSE;
}
}  // namespace

// Every poll enumerates afresh, since the window may be created at any time during the wait. The
// predicate runs before the clock is checked, so even 0 milliseconds gives at least one look;
// nullptr means the time ran out.
HWND WaitForWindow(DWORD processId, const char* windowClass, const char* caption, DWORD milliseconds) {
  WindowQuery query = {processId, windowClass, caption, nullptr};
  WaitUntil([&] {
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&query));
    return query.found != nullptr;
  }, milliseconds);
  return query.found;
}

// EnumChildWindows also visits children of children, so a control inside a nested panel is found,
// which GetDlgItem on the root would miss. Gives nullptr when no child has the id.
HWND FindControl(HWND root, int id) {
  ControlQuery query = {id, nullptr};
  EnumChildWindows(root, MatchControl, reinterpret_cast<LPARAM>(&query));
  return query.found;
}

// Sends the messages itself because GetWindowText cannot read a control of another process. For
// "Done" the length is 4, the buffer 5 with the terminator, and the 4 characters copied become the
// final size.
std::string WindowText(HWND window) {
  LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  LRESULT got = SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(got));
  return text;
}

// Gives the rectangle in the parent's client coordinates, treating its two corners as two points.
// With the parent's client area at (100, 50), a child at (110, 70) on the screen comes out at (10,
// 20).
RECT ChildRect(HWND child) {
  RECT rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Copies from the screen, not from the window, so whatever lies on top of the window is in the
// picture; bring it to the front first.
void SaveScreenshot(HWND window, const std::string& name) {
  Sleep(500);  // let the window finish painting
  RECT rect, screenRect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  GetWindowRect(window, &rect);
  IntersectRect(&rect, &rect, &screenRect);  // a maximised window's frame lies off the screen
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  // GetDIBits requires a bitmap that is not selected into a device context, so the old one goes
  // back first.
  SelectObject(memory, old);

  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = width;
  // A positive height asks for the rows from the bottom up, the usual order in a BMP file.
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  // BMP rows are padded to a multiple of 4 bytes: a width of 101 needs 303, and (303 + 3) with the
  // low two bits cleared is 304.
  const DWORD stride = ((width * 3) + 3) & ~3u;
  std::string pixels(stride * height, '\0');
  // The bare header can stand in for a BITMAPINFO because 24-bit pixels have no colour table after
  // it.
  GetDIBits(screen, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  // The pixels follow both headers directly, at 14 + 40 = 54 bytes.
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
  bytes += pixels;
  std::string folder = BuildDir() + "screenshots\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  if (!SetupUnderTestVariable().empty()) {
    // A run against another build's SETUP.EXE keeps its pictures apart, under that build's name.
    std::string build = FolderOf(BuiltSetupExe());
    // Without its last backslash, "C:\builds\old\" ends in the folder's own name, and the search
    // below finds "old".
    build.pop_back();
    folder += build.substr(build.find_last_of('\\') + 1) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
  }
  WriteFileBytes(folder + name + ".bmp", bytes);
}

// Posted, not sent: a click that opens a modal dialog would keep SendMessage from returning until
// that dialog closes.
void Click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

// Windows may refuse a change of the foreground window, so the request is repeated for up to ten
// seconds and judged by which window is really in front.
bool BringToFront(HWND window) {
  return WaitUntil([&] {
    if (GetForegroundWindow() != window) SetForegroundWindow(window);
    return GetForegroundWindow() == window;
  }, 10000);
}

// The input goes to whichever window has the keyboard, so call BringToFront first. Keys go down in
// the given order and up in reverse: {VK_CONTROL, 'A'} gives Ctrl down, A down, A up, Ctrl up.
void PressKeys(std::initializer_list<WORD> chord) {
  std::vector<INPUT> inputs;
  auto add = [&](WORD key, DWORD up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    // The arrow keys share their scan codes with the numeric keypad; the extended flag marks the
    // separate keys.
    const bool extended = key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT;
    input.ki.dwFlags = up | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    inputs.push_back(input);
  };
  for (WORD key : chord) add(key, 0);
  for (auto key = std::rbegin(chord); key != std::rend(chord); ++key) add(*key, KEYEVENTF_KEYUP);
  // A single call puts the whole chord into the input stream, with no other input in between.
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// GetFocus knows only the calling thread's queue, so the thread that owns the window is asked
// instead. Gives nullptr when that fails or nothing there has the focus.
HWND FocusOf(HWND window) {
  GUITHREADINFO gui = {};
  gui.cbSize = sizeof gui;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui) ? gui.hwndFocus : nullptr;
}

// Uses the system's Static class, so no window class has to be registered. The window belongs to
// the test process, and only the thread that created it can destroy it.
OtherProgramsWindow::OtherProgramsWindow()
    : window_(CreateWindowExA(0, "Static", "another program", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr)) {}

OtherProgramsWindow::~OtherProgramsWindow() { DestroyWindow(window_); }

void SetText(HWND window, const std::string& text) {
  SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// #32770 is the class of every standard dialog, so any visible dialog of the process matches, not
// just a message box.
HWND WaitForMessageBox(DWORD processId, DWORD milliseconds) {
  return WaitForWindow(processId, "#32770", nullptr, milliseconds);
}

// A message box keeps its text in a static control with the id 0xFFFF. A dialog without such a
// control gives an empty string.
std::string MessageBoxText(HWND box) {
  HWND text = GetDlgItem(box, 0xFFFF);
  return text != nullptr ? WindowText(text) : std::string();
}

// Posts the WM_COMMAND that the button itself would send when clicked, so neither focus nor the
// mouse is needed and the call does not wait for the box to close.
void PressMessageBoxButton(HWND box, int buttonId) {
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, buttonId)));
}

// Only CR LF ends a line. "a\r\n\r\nb\r\n" gives "a", "" and "b": an empty line in the middle
// counts, the break at the end adds none.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Both paths come without a trailing backslash, and the parent of the target must exist, since one
// call creates one level. Files already there are overwritten, and the rest of the target stays.
void CopyTree(const std::string& from, const std::string& to) {
  CreateDirectoryA(to.c_str(), nullptr);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((from + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      CopyTree(from + "\\" + name, to + "\\" + name);
    else
      CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

// The folder needs its trailing backslash, because the pattern is just the folder and "*". Returns
// paths that start with the given folder; empty subfolders leave no trace, and the order is the
// file system's, so sort before comparing.
std::vector<std::string> FilesOfTree(const std::string& folder) {
  std::vector<std::string> files;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      for (std::string& file : FilesOfTree(folder + name + "\\")) files.push_back(std::move(file));
    } else {
      files.push_back(folder + name);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return files;
}

bool IsReadOnlyFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// For a window whose process id the test does not know, such as one started by the program under
// test.
HWND WaitForAnyWindow(const char* windowClass, const char* caption, DWORD milliseconds) {
  return WaitForWindow(0, windowClass, caption, milliseconds);
}

static const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The shell keeps the folders twice: "User Shell Folders" holds what the user chose and
// "Shell Folders" what the shell last resolved, which it rewrites from the former whenever
// it resolves a folder (as writing a shortcut does). Both are redirected, so the rewrite
// keeps the test's folders.
static constexpr const char* kUserShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// Reads the value raw, with variables such as %USERPROFILE% left unexpanded, so that it can go
// back unchanged. A missing key or value gives an empty string.
static std::string ReadShellFolder(const char* keyName, const char* name) {
  char value[MAX_PATH] = {};
  DWORD size = sizeof value;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
  }
  return value;
}

// The value type is chosen by comparing pointers, not text, so callers must pass kUserShellFolders
// itself and not an equal string.
static void WriteShellFolder(const char* keyName, const char* name, const std::string& value) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, keyName, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
      ERROR_SUCCESS) {
    // The user's values may name variables (%USERPROFILE%\Desktop); ours need none, and
    // the old ones go back as they were.
    RegSetValueExA(key, name, 0, keyName == kUserShellFolders ? REG_EXPAND_SZ : REG_SZ,
                   reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
  }
}

// The values redirected, with the Start menu that holds Programs: Wine's menu builder takes
// only shortcuts under the Start menu or the desktop.
constexpr const char* kRedirectedValues[3] = {"Desktop", "Programs", "Start Menu"};

// The root needs its trailing backslash. Folders are created from the top down, as CreateDirectory
// makes one level only. In old_ the first index is the key (0 for Shell Folders, 1 for User Shell
// Folders) and the second follows kRedirectedValues.
RedirectedShellFolders::RedirectedShellFolders(const std::string& root)
    : desktop_(root + "Desktop\\"), programs_(root + "Start Menu\\Programs\\") {
  CreateDirectoryA(desktop_.c_str(), nullptr);
  CreateDirectoryA((root + "Start Menu").c_str(), nullptr);
  CreateDirectoryA(programs_.c_str(), nullptr);
  const std::string folders[3] = {desktop_, programs_, root + "Start Menu\\"};
  for (int k = 0; k < 2; ++k) {
    const char* keyName = k == 0 ? kShellFolders : kUserShellFolders;
    for (int v = 0; v < 3; ++v) {
      // The old value has to be read before the next line overwrites it.
      old_[k][v] = ReadShellFolder(keyName, kRedirectedValues[v]);
      // The registry holds folders without the last backslash, "C:\t\Desktop", while the members
      // keep it for appending names.
      WriteShellFolder(keyName, kRedirectedValues[v], folders[v].substr(0, folders[v].size() - 1));
    }
  }
}

// Walks the keys and values with the same indices as the constructor; a change to one loop needs
// the same change in the other.
RedirectedShellFolders::~RedirectedShellFolders() {
  for (int k = 0; k < 2; ++k)
    for (int v = 0; v < 3; ++v)
      WriteShellFolder(k == 0 ? kShellFolders : kUserShellFolders, kRedirectedValues[v], old_[k][v]);
}

// Blanks the values without touching old_, so the destructor still writes back what was there
// before the redirection.
void RedirectedShellFolders::MakeUnfindable() {
  for (const char* keyName : {kShellFolders, kUserShellFolders})
    for (const char* name : {"Desktop", "Programs"}) WriteShellFolder(keyName, name, "");
}

// COM must be initialised on the calling thread, or no link object can be created and the fields
// come back as constructed.
ShortcutFields ReadShortcut(const std::string& linkFile) {
  ShortcutFields fields;
  IShellLinkA* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&link))))
    return fields;
  IPersistFile* file = nullptr;
  link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  // Widens byte by byte, which is right for ASCII paths only.
  std::wstring wide(linkFile.begin(), linkFile.end());
  if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ))) {
    fields.loaded = true;
    char text[MAX_PATH * 2] = {};
    // The raw form gives the path as stored in the link, with variables unexpanded.
    link->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH);
    fields.path = text;
    link->GetWorkingDirectory(text, sizeof text);
    fields.workingFolder = text;
    link->GetDescription(text, sizeof text);
    fields.description = text;
    link->GetArguments(text, sizeof text);
    fields.arguments = text;
    // Clears the arguments left in the buffer, so that they cannot pass for an icon file when the
    // call writes nothing.
    text[0] = 0;
    link->GetIconLocation(text, sizeof text, &fields.iconIndex);
    fields.iconFile = text;
  }
  file->Release();
  link->Release();
  return fields;
}

// Only the pointer to the name is kept, so the name must outlive the object, as a literal does. A
// length of 0 stands for an unset and for an empty variable alike.
ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const std::string& value) : name_(name) {
  char buffer[4096];
  const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  existed_ = length > 0 && length < sizeof buffer;
  if (existed_) saved_.assign(buffer, length);
  SetEnvironmentVariableA(name, value.c_str());
}

// A null value removes the variable, which is how one that did not exist before goes away again.
ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
  SetEnvironmentVariableA(name_, existed_ ? saved_.c_str() : nullptr);
}

// Asks Wine for the Linux path behind a Windows path. Only Wine's kernel32 exports this function,
// so on Windows itself the result is empty.
std::string UnixPathOf(const std::string& path) {
  using UnixFileName = char*(CDECL*)(LPCWSTR);
  const auto convert = reinterpret_cast<UnixFileName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (convert == nullptr) return std::string();
  const std::wstring wide(path.begin(), path.end());
  char* converted = convert(wide.c_str());
  if (converted == nullptr) return std::string();
  std::string result = converted;
  // Wine allocates the result on the process heap and leaves it to the caller to free.
  HeapFree(GetProcessHeap(), 0, converted);
  return result;
}

namespace {
bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Blanks are all characters up to 32, tabs and control characters included. The cast keeps bytes
// from 128 up, negative in a signed char, from being trimmed too.
std::string TrimBlanks(std::string text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.pop_back();
  size_t start = 0;
  while (start < text.size() && static_cast<unsigned char>(text[start]) <= 32) ++start;
  return text.substr(start);
}
}  // namespace

// Derives the log a run should write from the manifest, in the manifest's order, so a test can
// compare line by line. The entries of kept and failed must be spelled exactly as the paths in the
// manifest.
std::vector<std::string> ExpectedSetupLog(const std::string& manifest, const std::string& dest,
                                          const std::vector<std::string>& kept,
                                          const std::vector<std::string>& failed) {
  std::vector<std::string> expected;
  const std::vector<std::string> lines = SplitLines(manifest);
  // Starts at 1 because the first line of the manifest is not an entry.
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string entry = TrimBlanks(lines[i]);
    if (entry.empty()) continue;
    // The path starts after the kind and one separator: "1 bin\a.dll" gives "bin\a.dll".
    const std::string rel = entry.size() > 2 ? entry.substr(2) : "";
    if (entry[0] == 'D') expected.push_back("Create sub-dir \"" + dest + rel + "\" .. Ok");
    if (entry[0] == '0' || entry[0] == '1') {
      // An entry in failed wins over one in kept, and kept counts only for kind 0: a kind 1 file
      // listed there is still expected as Ok.
      const char* word = Contains(failed, rel) ? "Error" : entry[0] == '0' && Contains(kept, rel) ? "Skip" : "Ok";
      expected.push_back("copying file " + rel + " .. " + word);
    }
  }
  expected.push_back("copying uninstall.exe .. Ok");
  expected.push_back("Done");
  return expected;
}

HWND WaitForStandInProduct(DWORD milliseconds) { return WaitForAnyWindow("OxbarrowStandIn", "Oxbarrow", milliseconds); }

// Returns at once when no window shows; otherwise waits up to ten seconds for the process itself
// to end, not just its window.
void CloseStandInProduct() {
  HWND product = WaitForStandInProduct(0);
  if (product == nullptr) return;
  DWORD id = 0;
  GetWindowThreadProcessId(product, &id);
  // Opened before the close is posted: afterwards the process could be gone and its id no longer
  // valid.
  HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, id);
  PostMessageA(product, WM_CLOSE, 0, 0);
  WaitForSingleObject(handle, 10000);
  CloseHandle(handle);
}
