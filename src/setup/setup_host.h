// What an install or update pass starts from, and the narrow way it reaches the window it
// runs in. Without Windows, so the distribution kit runs the same pass on its model.
#pragma once
#include <string>

#include "rtl/sha256.h"
#include "setup/setup_mode.h"

// What a run starts from.
struct SetupJob {
  std::string distributionFolder;  // holds setup.ini and the files; with a trailing backslash
  std::string destination;         // the path box's text as the run starts
  SetupMode mode;
  // The open file the uninstaller copy is read from (the setup's own program, held since
  // start-up); nothing where the pass runs on a model.
  void* uninstallerSource = nullptr;
  // The digest of the distribution's list of files that the program carries (a made
  // distribution, checked whole before anything is installed); all zero: nothing checked.
  Sha256Digest listDigest = {};
};

// What the run tells the window it runs in, and the one thing it asks of it (to let
// messages through).
class SetupHost {
public:
  virtual ~SetupHost() = default;
  // The run begins: nothing may start another run or close the window until RunEnded, and
  // the log starts empty.
  virtual void RunStarted() = 0;
  // The destination as the run corrected it.
  virtual void DestinationCorrected(const std::string& destination) = 0;
  virtual void AddLogLine(const std::string& line) = 0;
  // Appends a result word to whatever line is last in the log at that moment.
  virtual void AppendToLastLogLine(const std::string& word) = 0;
  virtual void SetProgressMax(int max) = 0;
  virtual void SetProgress(int position) = 0;
  // Lets pending window messages through (the window repaints and stays responsive).
  virtual void ProcessMessages() = 0;
  // Before anything is copied, when the destination's volume may lack room for the run:
  // the question, and true to go on (the window asks the user; the free space may change).
  virtual bool GoOnWithoutRoom(const std::string& question) = 0;
  // The run is over, also when it stops on an error.
  virtual void RunEnded() = 0;
};

// The progress bar's range error, which a negative entry count raises.
inline constexpr char kProgressRangeError[] = "TProgressBar property out of range";
