// One install or update pass over the manifest: folders created, files copied from the
// distribution folder into the destination, a log line per entry, the uninstaller copied
// and registered. It runs inside the setup window, which it reaches only through SetupHost,
// so it can be driven without a window as well.
#pragma once
#include <string>

#include "setup/setup_mode.h"

// What a run starts from.
struct SetupJob {
  std::string distributionFolder;  // holds setup.ini and the files; with a trailing backslash
  std::string destination;         // the path box's text as the run starts
  SetupMode mode;
};

// What the run tells the window it runs in, and the one thing it asks of it (to let
// messages through).
class SetupHost {
public:
  virtual ~SetupHost() = default;
  // Disables the path box, shows the log, disables Install, clears the log, disables Update
  // and Exit, in this order.
  virtual void RunStarted() = 0;
  // The destination as the run corrected it, for the path box to show.
  virtual void DestinationCorrected(const std::string& destination) = 0;
  virtual void AddLogLine(const std::string& line) = 0;
  // Appends a result word to whatever line is last in the log at that moment.
  virtual void AppendToLastLogLine(const std::string& word) = 0;
  virtual void SetProgressMax(int max) = 0;
  virtual void SetProgress(int position) = 0;
  // Lets pending window messages through (the window repaints and stays responsive).
  virtual void ProcessMessages() = 0;
  // Enables the path box, Update, Install and Exit again, in this order; also when the run
  // stops on an error.
  virtual void RunEnded() = 0;
  // After a failed run: the warning box, then the focus on the log.
  virtual void ShowWarning(const std::string& text) = 0;
  // After a successful run: the completion sequence.
  virtual void CompleteSetup(SetupMode mode, const std::string& destination) = 0;
};

// Runs one pass and returns whether every file was copied. An empty destination stands for
// what leaving an empty path box gives. Manifest read errors, a negative entry count and a
// failure to store the uninstall entry raise (the error box shows them); the host hears
// RunEnded first, so the user can retry or leave.
bool RunSetup(SetupHost& host, const SetupJob& job);

// Writes the uninstall entry for a destination folder (ending with a backslash). Nothing is
// stored, and nothing reported, when the key cannot be opened; a value that cannot be
// stored raises "Failed to set data for '<name>'".
void RegisterUninstaller(const std::string& destination);

inline constexpr char kSetupWarning[] =
    "Warning: an error occured during setup. Please, see the log window for details.";
// The progress bar's range error, which a negative entry count raises.
inline constexpr char kProgressRangeError[] = "TProgressBar property out of range";
