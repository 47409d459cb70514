#include "setup/setup_run.h"

#include <windows.h>

#include "footprint.h"
#include "helpers/directory.h"
#include "rtl/file_utils.h"
#include "rtl/registry.h"
#include "rtl/security.h"
#include "rtl/strings.h"
#include "setup/install_pass.h"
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

// The pass's file operations on the Windows volume.
class VolumeFiles : public InstallFiles {
public:
  explicit VolumeFiles(HANDLE uninstallerSource) : uninstallerSource_(uninstallerSource) {}
  bool IsDirectory(const std::string& path) override { return ::IsDirectory(path); }
  bool MakePath(const std::string& path) override { return ::MakePath(path); }
  bool IsPlainFile(const std::string& path) override { return ::IsPlainFile(path); }
  bool CopyReplacing(const std::string& source, const std::string& target) override {
    return ::CopyReplacing(source, target);
  }
  // From the file held since start-up, not by its name, which someone may have taken over
  // since. An administrator runs the copy later: only administrators may change it.
  bool CopyUninstaller(const std::string& target) override {
    return CopyOpenFile(uninstallerSource_, target, IsElevated());
  }

private:
  HANDLE uninstallerSource_;
};

// Copies everything into the destination, which it corrects first; false when a file copy
// failed.
bool CopyManifestAndUninstaller(SetupHost& host, const SetupJob& job, std::string& destination) {
  ManifestFile manifest(job.distributionFolder + footprint::kManifestName);
  if (destination.empty()) destination = EmptyPathBoxDestination();
  if (!EndsWithBackslash(destination)) destination += '\\';
  if (destination != job.destination) host.DestinationCorrected(destination);

  VolumeFiles files(job.uninstallerSource);
  const bool success = InstallPass(host, manifest, files, job, destination);
  if (success) RegisterUninstaller(destination);
  return success;
}

}  // namespace

SetupOutcome RunSetup(SetupHost& host, const SetupJob& job) {
  host.RunStarted();
  SetupOutcome outcome;
  outcome.destination = job.destination;
  try {
    outcome.succeeded = CopyManifestAndUninstaller(host, job, outcome.destination);
  } catch (...) {
    host.RunEnded();
    throw;
  }
  host.AddLogLine("Done");
  host.RunEnded();
  return outcome;
}

void RegisterUninstaller(const std::string& destination) {
  TRegistry reg(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKey(footprint::kUninstallKey, true)) return;
  reg.WriteString(footprint::kDisplayNameValue, footprint::kProductName);
  // Quoted: Windows would otherwise try C:\Program.exe first for a path with blanks.
  reg.WriteString(footprint::kUninstallStringValue,
                  QuotedPath(destination + footprint::kUninstallerExe));
}
