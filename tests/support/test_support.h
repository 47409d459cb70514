// Helpers shared by the tests: a fresh folder per test, real files, real processes and
// windows of other processes found and driven through window messages.
#pragma once
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

// The current test's own empty folder, with a trailing backslash. It is also the current
// folder while the test runs.
std::string TestDir();

void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);    // a plain file
bool FolderExists(const std::string& path);
// Deletes a folder tree, clearing read-only attributes on the way.
void RemoveTree(const std::string& path);

// This build tree, where the test programs and their artefacts live.
std::string BuildDir();
// The SETUP.EXE under test: the one the environment variable OX_SETUP_UNDER_TEST names (the
// shipped 32-bit build, say), else the one of this build tree.
std::string BuiltSetupExe();
// The sample distribution beside that SETUP.EXE (with its own copy of it and the stand-in
// product), with a trailing backslash.
std::string SampleDist();

// The registry view of the SETUP.EXE under test for its keys under HKLM\Software: a 32-bit
// program on a 64-bit system has them in the 32-bit view (Wow6432Node). Add it to the access
// mask of a key opened to look at what the program wrote.
REGSAM RegistryViewUnderTest();
// Deletes a key tree (its path from the root, a leading backslash allowed) in both views.
void DeleteKeyInBothViews(HKEY root, const std::string& key);

// Copies SETUP.EXE into dir under the given file name; returns the full path.
std::string CopySetupAs(const std::string& dir, const std::string& name);

class ChildProcess {
public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Starts exe with the given argument text (appended after the quoted program path).
  bool Start(const std::string& exe, const std::string& arguments = "", const std::string& folder = "");
  // Starts a whole command line as the system starts a registered command.
  bool StartCommandLine(const std::string& commandLine);
  // The exit code, or -1 when the process did not end within the time.
  int Wait(DWORD milliseconds);
  void Kill();
  DWORD Id() const { return info_.dwProcessId; }
  HANDLE Handle() const { return info_.hProcess; }

private:
  bool Launch(std::string commandLine, const std::string& folder);
  void Release();
  PROCESS_INFORMATION info_ = {};
};

// A visible top-level window of the process with the given class (or nullptr for any) and
// caption (or nullptr for any); waits up to the time given.
HWND WaitForWindow(DWORD processId, const char* windowClass, const char* caption, DWORD milliseconds);
// A descendant control with the given id.
HWND FindControl(HWND root, int id);
std::string WindowText(HWND window);
// Rectangle of a child window in its parent's client coordinates.
RECT ChildRect(HWND child);
// Polls until predicate() is true or the time is up; returns the last result.
template <typename Predicate>
bool WaitUntil(Predicate predicate, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (predicate()) return true;
    if (GetTickCount() - start > milliseconds) return false;
    Sleep(20);
  }
}
// Presses a button of another process's window without waiting for what the click does
// (a click handler may open a modal box).
void Click(HWND button);
// Brings a window of another process to the front, where it gets the keyboard; true once
// it is there.
bool BringToFront(HWND window);
// Types one chord as a user does (SendInput), into whatever window has the keyboard: its
// keys go down in order and come up in reverse ({VK_MENU, 'I'} is Alt+I).
void PressKeys(std::initializer_list<WORD> chord);
// The control that holds the keyboard focus in the thread of another process's window.
HWND FocusOf(HWND window);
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
// Sets a control's text (WM_SETTEXT).
void SetText(HWND window, const std::string& text);
// A message box (dialog class #32770) of the process, its text, and pressing one of its
// buttons (IDOK, IDYES, IDNO ...).
HWND WaitForMessageBox(DWORD processId, DWORD milliseconds);
std::string MessageBoxText(HWND box);
void PressMessageBoxButton(HWND box, int buttonId);
// Splits text into its CR LF separated lines.
std::vector<std::string> SplitLines(const std::string& text);
// Copies a folder tree.
void CopyTree(const std::string& from, const std::string& to);
// The files of a folder tree (given with a trailing backslash), as full paths.
std::vector<std::string> FilesOfTree(const std::string& folder);
bool IsReadOnlyFile(const std::string& path);
// Points the current user's "Shell Folders" values Desktop, Programs and Start Menu at folders
// of the test (created here) and puts the old values back when it goes.
class RedirectedShellFolders {
public:
  explicit RedirectedShellFolders(const std::string& root);
  ~RedirectedShellFolders();
  const std::string& Desktop() const { return desktop_; }    // with a trailing backslash
  const std::string& Programs() const { return programs_; }  // with a trailing backslash
  // Empties all four values: then neither the "Shell Folders" values nor the shell's own
  // lookup (which reads "User Shell Folders") can name the two folders.
  void MakeUnfindable();

private:
  std::string desktop_, programs_;
  std::string old_[2][3];  // [Shell Folders, User Shell Folders][Desktop, Programs, Start Menu]
};

// The fields of a shortcut file, read back through the shell (the component object system
// must be initialised on the calling thread).
struct ShortcutFields {
  bool loaded = false;
  std::string path, workingFolder, description, arguments, iconFile;
  int iconIndex = -1;
};
ShortcutFields ReadShortcut(const std::string& linkFile);

// A visible top-level window of any process with the given class and caption.
HWND WaitForAnyWindow(const char* windowClass, const char* caption, DWORD milliseconds);

// Saves a screenshot of the window into the build's artefact folder under the given name.
void SaveScreenshot(HWND window, const std::string& name);

// Sets an environment variable of this process (inherited by the programs it starts) and
// puts the old value back when it goes.
class ScopedEnvironmentVariable {
public:
  ScopedEnvironmentVariable(const char* name, const std::string& value);
  ~ScopedEnvironmentVariable();
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
  const char* name_;
  std::string saved_;
  bool existed_ = false;
};

// Points this process's temporary folder (TMP and TEMP, inherited by the programs it
// starts) at the given folder, with a trailing backslash, and back when it goes.
class RedirectedTemporaryFolder {
public:
  explicit RedirectedTemporaryFolder(const std::string& folder) : tmp_("TMP", folder), temp_("TEMP", folder) {}

private:
  ScopedEnvironmentVariable tmp_, temp_;
};

// The Linux path Wine gives a Windows path (empty when it has none).
std::string UnixPathOf(const std::string& path);

// The log a setup run of this manifest text writes into dest (with its trailing backslash):
// every step "Ok", except the user's files named in `kept` ("Skip", as an update leaves
// them) and the files named in `failed` ("Error").
std::vector<std::string> ExpectedSetupLog(const std::string& manifest, const std::string& dest,
                                          const std::vector<std::string>& kept = {},
                                          const std::vector<std::string>& failed = {});

// The stand-in product's window, once it shows (nullptr after the time), and closing it.
HWND WaitForStandInProduct(DWORD milliseconds);
void CloseStandInProduct();
