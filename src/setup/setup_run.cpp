#include "setup/setup_run.h"

#include <windows.h>

#include "footprint.h"
#include "helpers/directory.h"
#include "program_start.h"
#include "rtl/exceptions.h"
#include "rtl/file_utils.h"
#include "rtl/registry.h"
#include "rtl/security.h"
#include "rtl/strings.h"
#include "setup/manifest_file.h"
#include "setup/setup_window_rules.h"

namespace {

// The copy carries the source's attributes over; a file from read-only media would stay
// read-only and could then neither be updated nor removed, so that one attribute goes.
bool CopyReplacing(const std::string& source, const std::string& target) {
  if (!CopyFileA(source.c_str(), target.c_str(), FALSE)) return false;
  ClearReadOnly(target);
  return true;
}

// Copies one "0" or "1" entry; false when the copy failed.
bool InstallFile(SetupHost& host, const SetupJob& job, const std::string& destination, const ManifestEntry& entry) {
  host.AddLogLine("copying file " + entry.path + " .. ");
  const std::string folder = ExcludeTrailingBackslash(ExtractFilePath(entry.path));
  // A failure here shows up as a failed copy below.
  if (!folder.empty() && !IsDirectory(destination + folder)) MakePath(destination + folder);
  if (job.mode == SetupMode::Update && entry.kind == '0' && IsPlainFile(destination + entry.path)) {
    host.AppendToLastLogLine("Skip");
    return true;
  }
  const bool copied = CopyReplacing(job.distributionFolder + entry.path, destination + entry.path);
  host.AppendToLastLogLine(copied ? "Ok" : "Error");
  return copied;
}

// Copies everything into the destination, which it corrects first; false when a file copy
// failed.
bool CopyManifestAndUninstaller(SetupHost& host, const SetupJob& job, std::string& destination) {
  ManifestFile manifest(job.distributionFolder + footprint::kManifestName);
  if (destination.empty()) destination = NormalizeDestination(destination);
  if (!EndsWithBackslash(destination)) destination += '\\';
  if (destination != job.destination) host.DestinationCorrected(destination);

  ManifestParser parser(manifest);
  const int count = parser.ReadCount();
  if (count < 0) throw Exception(kProgressRangeError);
  host.SetProgressMax(count);
  int progress = 0;
  bool success = true;
  ManifestEntry entry;
  while (!parser.AtEnd()) {
    host.ProcessMessages();
    if (!parser.NextEntry(entry)) break;
    if (entry.kind == 'D') {
      host.AddLogLine("Create sub-dir \"" + destination + entry.path + "\" .. ");
      host.AppendToLastLogLine(MakePath(destination + entry.path) ? "Ok" : "Error");
    } else if (entry.kind == '0' || entry.kind == '1') {
      if (!InstallFile(host, job, destination, entry)) success = false;
      host.SetProgress(++progress);
    }
  }

  host.AddLogLine("copying uninstall.exe .. ");
  // From the file held since start-up, not by its name, which someone may have taken over
  // since. An administrator runs the copy later: only administrators may change it.
  const bool copied = CopyOpenFile(ProgramFile(), destination + footprint::kUninstallerExe, IsElevated());
  host.AppendToLastLogLine(copied ? "Ok" : "Error");
  if (!copied) success = false;
  if (success) RegisterUninstaller(destination);
  manifest.Close();
  return success;
}

}  // namespace

bool RunSetup(SetupHost& host, const SetupJob& job) {
  host.RunStarted();
  std::string destination = job.destination;
  bool success;
  try {
    success = CopyManifestAndUninstaller(host, job, destination);
  } catch (...) {
    host.RunEnded();
    throw;
  }
  host.AddLogLine("Done");
  host.RunEnded();
  if (success)
    host.CompleteSetup(job.mode, destination);
  else
    host.ShowWarning(kSetupWarning);
  return success;
}

void RegisterUninstaller(const std::string& destination) {
  TRegistry reg(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKey(footprint::kUninstallKey, true)) return;
  reg.WriteString(footprint::kDisplayNameValue, footprint::kProductName);
  // Quoted: Windows would otherwise try C:\Program.exe first for a path with blanks.
  reg.WriteString(footprint::kUninstallStringValue,
                  "\"" + destination + footprint::kUninstallerExe + "\"");
}
