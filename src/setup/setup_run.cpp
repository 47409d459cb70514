#include "setup/setup_run.h"

#include <windows.h>

#include "footprint.h"
#include "helpers/directory.h"
#include "program_start.h"
#include "rtl/file_utils.h"
#include "rtl/registry.h"
#include "rtl/strings.h"
#include "setup/manifest_file.h"

namespace {

// The copy carries the source's attributes over; a file from read-only media would stay
// read-only and could then neither be updated nor removed, so that one attribute goes.
bool CopyReplacing(const std::string& source, const std::string& target) {
  if (!CopyFileA(source.c_str(), target.c_str(), FALSE)) return false;
  const DWORD attributes = GetFileAttributesA(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    const DWORD rest = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    SetFileAttributesA(target.c_str(), rest != 0 ? rest : FILE_ATTRIBUTE_NORMAL);
  }
  return true;
}

void EnableControls(SetupHost& host) {
  host.EnablePathBox(true);
  host.EnableUpdate(true);
  host.EnableInstall(true);
  host.EnableExit(true);
}

// Copies one "0" or "1" entry; false when the copy failed.
bool InstallFile(SetupHost& host, SetupMode mode, const ManifestEntry& entry) {
  const std::string destination = host.DestinationText();
  host.AddLogLine("copying file " + entry.path + " .. ");
  const std::string folder = ExcludeTrailingBackslash(ExtractFilePath(entry.path));
  // A failure here shows up as a failed copy below.
  if (!folder.empty() && !IsDirectory(destination + folder)) MakePath(destination + folder);
  if (mode == SetupMode::Update && entry.kind == '0' && IsPlainFile(destination + entry.path)) {
    host.AppendToLastLogLine("Skip");
    return true;
  }
  const bool copied = CopyReplacing(ProgramFolder + entry.path, destination + entry.path);
  host.AppendToLastLogLine(copied ? "Ok" : "Error");
  return copied;
}

bool CopyManifestAndUninstaller(SetupHost& host, SetupMode mode) {
  ManifestFile manifest(ProgramFolder + footprint::kManifestName);
  if (host.DestinationText().empty()) host.NormalizeDestination();
  if (!EndsWithBackslash(host.DestinationText())) host.SetDestinationText(host.DestinationText() + '\\');

  ManifestParser parser(manifest);
  host.SetProgressMax(parser.ReadCount());
  int progress = 0;
  bool success = true;
  ManifestEntry entry;
  while (!parser.AtEnd()) {
    host.ProcessMessages();
    if (!parser.NextEntry(entry)) break;
    if (entry.kind == 'D') {
      const std::string destination = host.DestinationText();
      host.AddLogLine("Create sub-dir \"" + destination + entry.path + "\" .. ");
      host.AppendToLastLogLine(MakePath(destination + entry.path) ? "Ok" : "Error");
    } else if (entry.kind == '0' || entry.kind == '1') {
      if (!InstallFile(host, mode, entry)) success = false;
      host.SetProgress(++progress);
    }
  }

  host.AddLogLine("copying uninstall.exe .. ");
  const bool copied = CopyReplacing(ProgramFilePath(), host.DestinationText() + footprint::kUninstallerExe);
  host.AppendToLastLogLine(copied ? "Ok" : "Error");
  if (!copied) success = false;
  if (success) RegisterUninstaller(host.DestinationText());
  manifest.Close();
  return success;
}

}  // namespace

bool RunSetup(SetupHost& host, SetupMode mode) {
  host.EnablePathBox(false);
  host.ShowLog();
  host.EnableInstall(false);
  host.ClearLog();
  host.EnableUpdate(false);
  host.EnableExit(false);
  bool success;
  try {
    success = CopyManifestAndUninstaller(host, mode);
  } catch (...) {
    EnableControls(host);
    throw;
  }
  host.AddLogLine("Done");
  EnableControls(host);
  if (success)
    host.CompleteSetup(mode, host.DestinationText());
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
