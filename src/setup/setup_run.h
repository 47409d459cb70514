// One install or update pass over the manifest: folders created, files copied from the
// distribution folder into the destination, a log line per entry, the uninstaller copied
// and registered. It runs inside the setup window, which it reaches only through SetupHost,
// so it can be driven without a window as well.
#pragma once
#include <string>

#include "setup/setup_mode.h"

// What the run needs of the window it runs in.
class SetupHost {
public:
  virtual ~SetupHost() = default;
  // The path box: the single place that holds the destination.
  virtual std::string DestinationText() = 0;
  virtual void SetDestinationText(const std::string& text) = 0;
  // Normalises the path box as leaving it does.
  virtual void NormalizeDestination() = 0;
  virtual void EnablePathBox(bool enabled) = 0;
  virtual void EnableInstall(bool enabled) = 0;
  virtual void EnableUpdate(bool enabled) = 0;
  virtual void EnableExit(bool enabled) = 0;
  virtual void ShowLog() = 0;
  virtual void ClearLog() = 0;
  virtual void AddLogLine(const std::string& line) = 0;
  // Appends a result word to whatever line is last in the log at that moment.
  virtual void AppendToLastLogLine(const std::string& word) = 0;
  // A negative maximum raises the progress bar's range error.
  virtual void SetProgressMax(int max) = 0;
  virtual void SetProgress(int position) = 0;
  // Lets pending window messages through (the window repaints and stays responsive).
  virtual void ProcessMessages() = 0;
  // After a failed run: the warning box, then the focus on the log.
  virtual void ShowWarning(const std::string& text) = 0;
  // After a successful run: the completion sequence.
  virtual void CompleteSetup(SetupMode mode, const std::string& destination) = 0;
};

// Runs one pass and returns whether every file was copied. Manifest read errors, a refused
// entry count and a failure to store the uninstall entry raise (the error box shows them);
// the path box and the buttons are enabled again first, so the user can retry or leave.
bool RunSetup(SetupHost& host, SetupMode mode);

// Writes the uninstall entry for a destination folder (ending with a backslash). Nothing is
// stored, and nothing reported, when the key cannot be opened; a value that cannot be
// stored raises "Failed to set data for '<name>'".
void RegisterUninstaller(const std::string& destination);

inline constexpr char kSetupWarning[] =
    "Warning: an error occured during setup. Please, see the log window for details.";
