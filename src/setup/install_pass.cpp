#include "setup/install_pass.h"

#include <unordered_set>

#include "footprint.h"
#include "helpers/path_walk.h"
#include "rtl/exceptions.h"

namespace {

// The folders of the destination this pass found or made, as its entries name them: a
// folder test before every file costs, under Wine, a tenth of copying a small one, and the
// files of a manifest come folder by folder.
using KnownFolders = std::unordered_set<std::string>;

// Copies one "0" or "1" entry; false when the copy failed.
bool InstallFile(SetupHost& host, InstallFiles& files, KnownFolders& known, const SetupJob& job,
                 const std::string& destination, const ManifestEntry& entry) {
  host.AddLogLine("copying file " + ShownEntryPath(entry.path) + " .. ");
  if (const EntryPathFault fault = CheckEntryPath(entry.path); fault != EntryPathFault::kNone) {
    files.Refused(fault);
    host.AppendToLastLogLine("Error");
    return false;
  }
  const std::string folder = EntryFolderPart(entry.path);
  // A failure here shows up as a failed copy below.
  if (!folder.empty() && known.count(folder) == 0 &&
      (files.IsDirectory(destination + folder) || files.MakePath(destination + folder)))
    known.insert(folder);
  if (job.mode == SetupMode::Update && entry.kind == '0' && files.IsPlainFile(destination + entry.path)) {
    host.AppendToLastLogLine("Skip");
    return true;
  }
  const bool copied =
      files.CopyReplacing(job.distributionFolder + entry.path, destination + entry.path, entry.kind == '0');
  host.AppendToLastLogLine(copied ? "Ok" : "Error");
  return copied;
}

}  // namespace

bool InstallPass(SetupHost& host, ByteSource& manifest, InstallFiles& files, const SetupJob& job,
                 const std::string& destination) {
  ManifestParser parser(manifest);
  const int count = parser.ReadCount();
  if (count < 0) throw Exception(kProgressRangeError);
  host.SetProgressMax(count);
  int progress = 0;
  bool success = true;
  KnownFolders known;
  ManifestEntry entry;
  while (!parser.AtEnd()) {
    host.ProcessMessages();
    if (!parser.NextEntry(entry)) break;
    if (entry.kind == 'D') {
      host.AddLogLine("Create sub-dir \"" + destination + ShownEntryPath(entry.path) + "\" .. ");
      // A folder that cannot be made does not fail the run; one refused does.
      const EntryPathFault fault = CheckEntryPath(entry.path);
      if (fault != EntryPathFault::kNone) {
        files.Refused(fault);
        success = false;
      }
      host.AppendToLastLogLine(fault == EntryPathFault::kNone && files.MakePath(destination + entry.path) ? "Ok"
                                                                                                          : "Error");
    } else if (entry.kind == '0' || entry.kind == '1') {
      if (!InstallFile(host, files, known, job, destination, entry)) success = false;
      host.SetProgress(++progress);
    }
  }

  host.AddLogLine("copying uninstall.exe .. ");
  const bool copied = files.CopyUninstaller(destination + footprint::kUninstallerExe);
  host.AppendToLastLogLine(copied ? "Ok" : "Error");
  return copied && success;
}
