#include "setup/install_plan.h"

#include "footprint.h"
#include "helpers/path_walk.h"

bool IsStepKind(char kind) { return kind == 'D' || kind == '0' || kind == '1'; }

bool PlanEntry(const ManifestEntry& entry, int line, const SetupJob& job, const std::string& destination,
               InstallStep& step) {
  if (!IsStepKind(entry.kind)) return false;
  step = InstallStep();
  step.line = line;
  step.kind = entry.kind;
  step.path = entry.path;
  step.refusal = CheckEntryPath(entry.path);
  step.target = destination + entry.path;
  if (entry.kind == 'D') {
    step.action = StepAction::kMakeFolder;
    return true;
  }
  step.action = StepAction::kCopyFile;
  step.source = job.distributionFolder + entry.path;
  step.folder = EntryFolderPart(entry.path);
  if (!step.folder.empty()) step.folderPath = destination + step.folder;
  step.userOwned = entry.kind == '0';
  step.keepExisting = step.userOwned && job.mode == SetupMode::Update;
  return true;
}

InstallStep PlanUninstallerCopy(const std::string& destination) {
  InstallStep step;
  step.action = StepAction::kCopyUninstaller;
  step.target = destination + footprint::kUninstallerExe;
  return step;
}

std::string LogLineOf(const InstallStep& step) {
  switch (step.action) {
    case StepAction::kMakeFolder:
      // The target is the destination followed by the path, which shows as a log line can.
      return "Create sub-dir \"" + step.target.substr(0, step.target.size() - step.path.size()) +
             ShownEntryPath(step.path) + "\" .. ";
    case StepAction::kCopyFile: return "copying file " + ShownEntryPath(step.path) + " .. ";
    case StepAction::kCopyUninstaller: break;
  }
  return "copying uninstall.exe .. ";
}

const char* ResultWordOf(StepOutcome outcome) {
  switch (outcome) {
    case StepOutcome::kOk: return "Ok";
    case StepOutcome::kSkip: return "Skip";
    case StepOutcome::kError: break;
  }
  return "Error";
}

bool FailsRun(const InstallStep& step, StepOutcome outcome) {
  if (step.refusal != EntryPathFault::kNone) return true;
  return outcome == StepOutcome::kError && step.action != StepAction::kMakeFolder;
}

bool CountsProgress(const InstallStep& step) { return step.action == StepAction::kCopyFile; }
