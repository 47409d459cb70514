/*
 * Runs the uninstaller as a child process and works its window through control ids. A start method
 * or TakeWindowStartedElsewhere has to set window_ before any control is used; after that the
 * usual order is RunRemoval, then Close.
 */
#include "uninstall_driver.h"

#include <gtest/gtest.h>

#include "control_ids.h"
#include "environment.h"
#include "wait_until.h"
#include "window_automation.h"

namespace {
constexpr char kWindowClass[] = "TUninstDlg";
constexpr char kCaption[] = "UnInstall";
}  // namespace

// The redirection lasts until the window shows or the wait runs out, then ends with this scope;
// the child keeps the environment it was started with.
HWND UninstallDriver::Start(const std::string& exe, const std::string& temporaryFolder, const std::string& folder) {
  const RedirectedTemporaryFolder redirected(temporaryFolder);  // inherited by the child
  return WaitForItsWindow(process_.Start(exe, "", folder));
}

HWND UninstallDriver::StartCommandLine(const std::string& commandLine, const std::string& temporaryFolder) {
  const RedirectedTemporaryFolder redirected(temporaryFolder);
  return WaitForItsWindow(process_.StartCommandLine(commandLine));
}

// EXPECT records a failure and goes on, so the caller still gets nullptr to check.
HWND UninstallDriver::WaitForItsWindow(bool started) {
  EXPECT_TRUE(started);
  window_ = started ? WaitForWindow(process_.Id(), kWindowClass, kCaption, kWindowTimeout) : nullptr;
  EXPECT_NE(window_, nullptr);
  return window_;
}

// Leaves process_ alone, so Close, Wait, Kill and Id do not refer to the program that owns this
// window.
HWND UninstallDriver::TakeWindowStartedElsewhere() {
  window_ = WaitForAnyWindow(kWindowClass, kCaption, kWindowTimeout);
  return window_;
}

HWND UninstallDriver::Control(int id) const { return FindControl(window_, id); }

bool UninstallDriver::Shown(int id) const { return IsWindowVisible(Control(id)) != FALSE; }

void UninstallDriver::Press(int id) const { Click(Control(id)); }

// The Close button showing is the sign that the run has ended; the results are read only then. The
// four result ids must be consecutive.
Lines UninstallDriver::RunRemoval() const {
  Press(kIdStart);
  EXPECT_TRUE(WaitUntil([&] { return Shown(kIdClose); }, kWindowTimeout));
  Lines results;
  for (int id = kIdItem1Result; id <= kIdItem4Result; ++id) results.push_back(WindowText(Control(id)));
  return results;
}

int UninstallDriver::Close() {
  Press(kIdClose);
  return Wait(kWindowTimeout);
}
