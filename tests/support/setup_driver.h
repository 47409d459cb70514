// SETUP.EXE as its own process, driven only through its windows as a user drives them: the
// setup window, its completion dialog, its folder picker and its message boxes.
#pragma once
#include <windows.h>

#include <string>

#include "child_process.h"
#include "lines.h"
#include "window_automation.h"

// The time a setup run is given to end.
constexpr DWORD kRunTimeout = 60000;

class SetupDriver {
public:
  // Waits up to the given time for each of its windows.
  explicit SetupDriver(DWORD windowTimeout = kWindowTimeout) : windowTimeout_(windowTimeout) {}

  // Starts the program with the given arguments ("/t" keeps the window open after a run)
  // and waits for the setup window; the window, or nullptr.
  HWND Start(const std::string& exe, const std::string& arguments);
  // Only starts it: something else may show before the setup window.
  bool Launch(const std::string& exe, const std::string& arguments);
  HWND WaitForSetupWindow();

  HWND Window() const { return window_; }
  HWND Control(int id) const;
  void Press(int id) const;
  // Types the destination into the path box and presses Install.
  void InstallInto(const std::string& destination) const;
  // Types the destination into the path box and presses the button (Install or Update).
  void RunInto(int button, const std::string& destination) const;
  std::string Log() const;
  Lines LogLines() const { return SplitLines(Log()); }

  HWND WaitForCompletion();
  // Presses Finish in the completion dialog; true once the dialog has gone.
  bool Finish(HWND completion);
  HWND WaitForPicker();
  HWND WaitForMessageBox();

  // Presses Exit; the program's exit code, or -1 when it did not end.
  int Exit();
  int Wait(DWORD milliseconds) { return process_.Wait(milliseconds); }
  void Kill() { process_.Kill(); }
  DWORD Id() const { return process_.Id(); }

private:
  DWORD windowTimeout_;
  ChildProcess process_;
  HWND window_ = nullptr;
};
