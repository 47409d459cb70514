// The uninstaller (SETUP.EXE under another name) as its own process, driven only through its
// window as a user drives it.
#pragma once
#include <windows.h>

#include <string>

#include "child_process.h"
#include "lines.h"

class UninstallDriver {
public:
  // Starts the program (in the given current folder, else the test's) with the given
  // temporary folder, where its self-removal script goes, and waits for its window; the
  // window, or nullptr.
  HWND Start(const std::string& exe, const std::string& temporaryFolder, const std::string& folder = "");
  // The same for a whole command line, as the system starts a registered command.
  HWND StartCommandLine(const std::string& commandLine, const std::string& temporaryFolder);
  // Takes the uninstall window of a program another one started.
  HWND TakeWindowStartedElsewhere();

  HWND Window() const { return window_; }
  HWND Control(int id) const;
  bool Shown(int id) const;
  void Press(int id) const;
  // Presses Start and waits for the run to end; the four result texts.
  Lines RunRemoval() const;
  // Presses Close; the program's exit code, or -1 when it did not end.
  int Close();
  int Wait(DWORD milliseconds) { return process_.Wait(milliseconds); }
  void Kill() { process_.Kill(); }
  DWORD Id() const { return process_.Id(); }

private:
  HWND WaitForItsWindow(bool started);
  ChildProcess process_;
  HWND window_ = nullptr;
};
