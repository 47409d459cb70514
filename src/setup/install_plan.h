// What the install pass does for one manifest entry, decided before anything is touched: a
// step is a pure function of the entry, the job and the destination. Applying it to a volume
// (the real one in SETUP.EXE, a model of one in the distribution kit) gives an outcome, and
// the log line is written from the two, so everything that reads steps and outcomes (the
// window's log, the kit's checks and its package) agrees with what the setup does.
#pragma once
#include <string>

#include "setup/entry_path.h"
#include "setup/manifest.h"
#include "setup/setup_host.h"

enum class StepAction {
  kMakeFolder,       // a D entry: the folder and every folder above it
  kCopyFile,         // a 0 or 1 entry
  kCopyUninstaller,  // the setup's copy of itself after the last entry
};

struct InstallStep {
  StepAction action = StepAction::kMakeFolder;
  int line = 0;        // the entry's line in the manifest; 0 for the uninstaller's copy
  char kind = 0;       // 'D', '0' or '1'; 0 for the uninstaller's copy
  std::string path;    // the entry's path as read
  EntryPathFault refusal = EntryPathFault::kNone;  // why the entry is refused; nothing is done then
  std::string source;  // the file a copy reads (empty for the uninstaller's copy: the held program)
  std::string target;  // the folder made or the file written
  std::string folder;  // the entry's folder part, made before a copy ("" for a file at the top)
  std::string folderPath;  // that folder below the destination
  bool userOwned = false;     // a 0 entry: the user's settings live in it
  bool keepExisting = false;  // an Update keeps a user-owned file that is there
};

enum class StepOutcome { kOk, kError, kSkip };

// The log's line after the pass, when the run did not go back to the window.
inline constexpr char kRunEndLine[] = "Done";

// Whether entries of this kind are steps of the pass (D, 0, 1); the pass ignores others.
bool IsStepKind(char kind);

// The step for an entry of a kind that logs a line (D, 0, 1); false for any other kind,
// which the pass ignores.
bool PlanEntry(const ManifestEntry& entry, int line, const SetupJob& job, const std::string& destination,
               InstallStep& step);
// The copy of the setup program into destination as the uninstaller.
InstallStep PlanUninstallerCopy(const std::string& destination);

// The log line a step starts ("copying file X .. "); its result word follows when applied.
std::string LogLineOf(const InstallStep& step);
const char* ResultWordOf(StepOutcome outcome);
// Whether the run fails for this outcome: any file that was not copied, and an entry
// refused. A folder that cannot be made shows up as a failed copy into it.
bool FailsRun(const InstallStep& step, StepOutcome outcome);
// Whether the step moves the progress bar (the manifest's count counts file entries).
bool CountsProgress(const InstallStep& step);
