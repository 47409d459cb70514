#include "setup/setup_run.h"

#include <windows.h>

#include <cstdint>
#include <unordered_set>

#include "footprint.h"
#include "helpers/directory.h"
#include "rtl/file_utils.h"
#include "rtl/registry.h"
#include "rtl/security.h"
#include "rtl/strings.h"
#include "setup/distribution_seal.h"
#include "setup/install_pass.h"
#include "setup/manifest_file.h"
#include "setup/room.h"
#include "setup/setup_window_rules.h"

namespace {

// The pass's file operations on the Windows volume. Every file is copied in one step, so a
// full disk or a killed run never leaves one cut; what a killed run left is cleared from each
// folder before the first copy into it. Elevated, what the setup makes is protected as
// Program Files is, but the files the user's settings live in.
class VolumeFiles : public InstallFiles {
public:
  VolumeFiles(HANDLE uninstallerSource, const std::string& destination, ListedFiles* listed)
      : uninstallerSource_(uninstallerSource), destination_(destination), listed_(listed), elevated_(IsElevated()) {}
  bool IsDirectory(const std::string& path) override { return ::IsDirectory(path); }
  bool MakePath(const std::string& path) override { return MakeProductPath(path, destination_, elevated_); }
  bool IsPlainFile(const std::string& path) override { return ::IsPlainFile(path); }
  bool CopyReplacing(const InstallStep& step) override {
    ClearLeftovers(step.target);
    const CopyAccess access = elevated_ && step.userOwned ? CopyAccess::kUserWritable : CopyAccess::kInherited;
    if (!listed_) return CopyInOneStep(step.source, step.target, access);
    // A made distribution: only what its list holds, and only the bytes it lists, hashed as
    // they are copied.
    const Sha256Digest* listed = listed_->Find(step.path);
    if (!listed) {
      SetLastError(ERROR_INVALID_DATA);
      return false;
    }
    return CopyInOneStep(step.source, step.target, access, listed);
  }
  // From the file held since start-up, not by its name, which someone may have taken over
  // since. An administrator runs the copy later: only administrators may change it.
  bool CopyUninstaller(const std::string& target) override {
    ClearLeftovers(target);
    return CopyOpenFile(uninstallerSource_, target, elevated_ ? CopyAccess::kSharedProgram : CopyAccess::kInherited);
  }

private:
  void ClearLeftovers(const std::string& target) {
    std::string folder = ExtractFilePath(target);
    if (cleared_.insert(folder).second) RemoveLeftoverCopies(folder);
  }

  HANDLE uninstallerSource_;
  const std::string& destination_;
  ListedFiles* listed_;  // a made distribution's files; nullptr: nothing checked
  const bool elevated_;
  std::unordered_set<std::string> cleared_;  // folders already cleared of leftover copies
};

// The size of the file the uninstaller copy is read from.
std::uint64_t SizeOf(HANDLE file) {
  LARGE_INTEGER size = {};
  return file != nullptr && GetFileSizeEx(file, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

// Copies everything into the destination, which it corrects first: the outcome's
// destination, and whether every file was copied or the run went back for want of room.
void CopyManifestAndUninstaller(SetupHost& host, const SetupJob& job, SetupOutcome& outcome) {
  std::string& destination = outcome.destination;
  ManifestFile manifest(job.distributionFolder + footprint::kManifestName);
  const std::unique_ptr<ListedFiles> listed = CheckMadeDistribution(job, manifest);
  if (destination.empty()) destination = EmptyPathBoxDestination();
  if (!EndsWithBackslash(destination)) destination += '\\';
  if (destination != job.destination) host.DestinationCorrected(destination);

  const Room room = MeasureRoom(manifest, job, destination, SizeOf(job.uninstallerSource));
  manifest.Rewind();
  if (room.Short() && !host.GoOnWithoutRoom(RoomQuestion(room, destination))) {
    outcome.wentBack = true;
    return;
  }
  VolumeFiles files(job.uninstallerSource, destination, listed.get());
  outcome.succeeded = InstallPass(host, manifest, files, job, destination);
  if (outcome.succeeded) RegisterUninstaller(destination);
}

}  // namespace

SetupOutcome RunSetup(SetupHost& host, const SetupJob& job) {
  host.RunStarted();
  SetupOutcome outcome;
  outcome.destination = job.destination;
  try {
    CopyManifestAndUninstaller(host, job, outcome);
  } catch (...) {
    host.RunEnded();
    throw;
  }
  if (!outcome.wentBack) host.AddLogLine(kRunEndLine);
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
