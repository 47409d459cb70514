#include "setup/install_pass.h"

#include "footprint.h"
#include "helpers/path_walk.h"
#include "rtl/exceptions.h"

namespace {

// Copies one "0" or "1" entry; false when the copy failed.
bool InstallFile(SetupHost& host, InstallFiles& files, const SetupJob& job, const std::string& destination,
                 const ManifestEntry& entry) {
  host.AddLogLine("copying file " + entry.path + " .. ");
  const std::string folder = EntryFolderPart(entry.path);
  // A failure here shows up as a failed copy below.
  if (!folder.empty() && !files.IsDirectory(destination + folder)) files.MakePath(destination + folder);
  if (job.mode == SetupMode::Update && entry.kind == '0' && files.IsPlainFile(destination + entry.path)) {
    host.AppendToLastLogLine("Skip");
    return true;
  }
  const bool copied = files.CopyReplacing(job.distributionFolder + entry.path, destination + entry.path);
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
  ManifestEntry entry;
  while (!parser.AtEnd()) {
    host.ProcessMessages();
    if (!parser.NextEntry(entry)) break;
    if (entry.kind == 'D') {
      host.AddLogLine("Create sub-dir \"" + destination + entry.path + "\" .. ");
      host.AppendToLastLogLine(files.MakePath(destination + entry.path) ? "Ok" : "Error");
    } else if (entry.kind == '0' || entry.kind == '1') {
      if (!InstallFile(host, files, job, destination, entry)) success = false;
      host.SetProgress(++progress);
    }
  }

  host.AddLogLine("copying uninstall.exe .. ");
  const bool copied = files.CopyUninstaller(destination + footprint::kUninstallerExe);
  host.AppendToLastLogLine(copied ? "Ok" : "Error");
  return copied && success;
}
