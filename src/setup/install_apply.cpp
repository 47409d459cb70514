#include "setup/install_apply.h"

StepOutcome ApplyStep(const InstallStep& step, InstallFiles& files, KnownFolders& known) {
  if (step.refusal != EntryPathFault::kNone) {
    files.Refused(step.refusal);
    return StepOutcome::kError;
  }
  switch (step.action) {
    case StepAction::kMakeFolder: return files.MakePath(step.target) ? StepOutcome::kOk : StepOutcome::kError;
    case StepAction::kCopyUninstaller:
      return files.CopyUninstaller(step.target) ? StepOutcome::kOk : StepOutcome::kError;
    case StepAction::kCopyFile: break;
  }
  // A folder that cannot be made shows up as a failed copy.
  if (!step.folder.empty() && known.count(step.folder) == 0 &&
      (files.IsDirectory(step.folderPath) || files.MakePath(step.folderPath)))
    known.insert(step.folder);
  if (step.keepExisting && files.IsPlainFile(step.target)) return StepOutcome::kSkip;
  return files.CopyReplacing(step) ? StepOutcome::kOk : StepOutcome::kError;
}
