/*
 * Runs one setup process and works its windows, which it finds by process id, class and title. The
 * setup window's handle is kept in window_, and the control, log and exit calls go through it, so
 * after Launch the caller must call WaitForSetupWindow before using them.
 */
#include "setup_driver.h"

#include <gtest/gtest.h>

#include "control_ids.h"
#include "wait_until.h"

HWND SetupDriver::Start(const std::string& exe, const std::string& arguments) {
  const bool started = Launch(exe, arguments);
  EXPECT_TRUE(started) << exe;
  window_ = started ? WaitForSetupWindow() : nullptr;
  EXPECT_NE(window_, nullptr);
  return window_;
}

bool SetupDriver::Launch(const std::string& exe, const std::string& arguments) {
  // Forgets the window of an earlier run, whose handle must not be used for the new process.
  window_ = nullptr;
  return process_.Start(exe, arguments);
}

HWND SetupDriver::WaitForSetupWindow() {
  window_ = WaitForWindow(process_.Id(), "TForm1", "Oxbarrow Setup", windowTimeout_);
  return window_;
}

HWND SetupDriver::Control(int id) const { return FindControl(window_, id); }

void SetupDriver::Press(int id) const { Click(Control(id)); }

void SetupDriver::InstallInto(const std::string& destination) const { RunInto(kIdInstall, destination); }

void SetupDriver::RunInto(int button, const std::string& destination) const {
  SetText(Control(kIdDestination), destination);
  Press(button);
}

std::string SetupDriver::Log() const { return WindowText(Control(kIdLog)); }

HWND SetupDriver::WaitForCompletion() {
  return WaitForWindow(process_.Id(), "TForm3", "Setup complete", windowTimeout_);
}

bool SetupDriver::Finish(HWND completion) {
  Click(FindControl(completion, kIdFinish));
  // A dialog that is hidden and one that is destroyed both count as gone.
  return WaitUntil([&] { return !IsWindowVisible(completion); }, windowTimeout_);
}

HWND SetupDriver::WaitForPicker() {
  return WaitForWindow(process_.Id(), "TSelectDirDlg", "Select Directory", windowTimeout_);
}

// The leading :: names the free function; without it the name would find this method.
HWND SetupDriver::WaitForMessageBox() { return ::WaitForMessageBox(process_.Id(), windowTimeout_); }

int SetupDriver::Exit() {
  Press(kIdExit);
  return Wait(windowTimeout_);
}
