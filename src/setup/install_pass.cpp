#include "setup/install_pass.h"

#include "rtl/exceptions.h"

namespace {

// Logs, applies and reports one step; false when it fails the run.
bool RunStep(SetupHost& host, InstallFiles& files, KnownFolders& known, StepObserver* observer,
             const InstallStep& step) {
  if (observer) observer->Planned(step);
  host.AddLogLine(LogLineOf(step));
  const StepOutcome outcome = ApplyStep(step, files, known);
  host.AppendToLastLogLine(ResultWordOf(outcome));
  if (observer) observer->Applied(step, outcome);
  return !FailsRun(step, outcome);
}

}  // namespace

bool InstallPass(SetupHost& host, ByteSource& manifest, InstallFiles& files, const SetupJob& job,
                 const std::string& destination, StepObserver* observer) {
  ManifestParser parser(manifest);
  const int count = parser.ReadCount();
  if (count < 0) throw Exception(kProgressRangeError);
  host.SetProgressMax(count);
  int progress = 0;
  bool success = true;
  KnownFolders known;
  ManifestEntry entry;
  InstallStep step;
  while (!parser.AtEnd()) {
    host.ProcessMessages();
    if (!parser.NextEntry(entry)) break;
    if (!PlanEntry(entry, parser.ItemLine(), job, destination, step)) continue;
    if (!RunStep(host, files, known, observer, step)) success = false;
    if (CountsProgress(step)) host.SetProgress(++progress);
  }
  return RunStep(host, files, known, observer, PlanUninstallerCopy(destination)) && success;
}
