// The removal run of the uninstaller: program group, desktop icon, uninstall entry and the
// product files it knows by name. It runs without a window behind it; the window follows
// the steps through RemovalHost.
#pragma once
#include <string>

enum RemovalStep : int { kStepProgramGroup = 0, kStepDesktopIcon, kStepRegistry, kStepProgramFiles, kStepCount };

class RemovalHost {
public:
  virtual ~RemovalHost() = default;
  virtual void StepStarted(RemovalStep step) = 0;
  virtual void StepFinished(RemovalStep step, const std::string& result) = 0;
};

// Runs the four steps in order; true when none of the known product files is left (the
// uninstaller and the product folder then go by the self-removal script). When files are
// left, the uninstall entry step 3 deleted is written back as it was, so the product stays
// in the list of programs. An error raised by a shell-folder lookup ends the run and passes
// on.
bool RunRemoval(RemovalHost& host, const std::string& programFolder);

// The steps one by one; each returns its result text.
std::string RemoveProgramGroup();
std::string RemoveDesktopIcon();
// Removes the documentation tree, the fixed list of product files and the samples, and the
// copies a killed setup left unfinished in those folders; true when none of the files and
// folders the lists name is left afterwards.
bool RemoveProgramFiles(const std::string& programFolder);

// Deletes the uninstall entry with its sub-keys. An entry that cannot be opened even for
// reading counts as absent: true.
bool RemoveUninstallKey();

// Whether a step's result text reports a failure (shown in red).
bool IsFailureResult(RemovalStep step, const std::string& result);
