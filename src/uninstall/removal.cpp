#include "uninstall/removal.h"

#include "footprint.h"
#include "helpers/shell.h"
#include "rtl/file_utils.h"
#include "rtl/registry.h"
#include "uninstall/known_files.h"

using namespace known_files;

std::string RemoveProgramGroup() {
  // A Programs folder the system cannot name holds no group; an empty name would test the
  // current folder instead.
  const std::string programs = GetProgramsFolder();
  const std::string group = programs + footprint::kProgramGroupAsRemoved;
  if (programs.empty() || !IsDirectory(group)) return "Skip (group is absent)";
  return ClearFolder(group, true) ? "Ok" : "Error. Cannot delete program group";
}

std::string RemoveDesktopIcon() {
  const std::string desktop = GetDesktopFolder();
  const std::string link = desktop + footprint::kDesktopLinkAsRemoved;
  if (desktop.empty() || !IsPlainFile(link)) return "Skip (icon is absent)";
  return DeleteOneFile(link) ? "Ok" : "Error. Cannot delete icon";
}

bool RemoveUninstallKey() {
  bool exists = TRegistry(HKEY_LOCAL_MACHINE, KEY_ALL_ACCESS).OpenKey(footprint::kUninstallKeyAsRemoved, false);
  if (!exists) exists = TRegistry(HKEY_LOCAL_MACHINE, KEY_READ).OpenKeyReadOnly(footprint::kUninstallKeyAsRemoved);
  if (!exists) return true;
  return TRegistry(HKEY_LOCAL_MACHINE).DeleteKey(footprint::kUninstallKeyAsRemoved);
}

std::string RemoveRegistryEntry() { return RemoveUninstallKey() ? "Ok" : "Error. Cannot delete key"; }

namespace {

// The product folder and what is in it may be open to standard users (a folder of their own
// choosing, or one that hands their write access down): a folder there is worked in only
// when it is a plain folder, held all along so nobody can swap a link in for it; a link in
// its place is not entered.
template <typename Work>
void Inside(const std::string& folder, Work work) {
  const HeldFolder held(folder);
  if (held.Held()) work();
}

// The same, then the folder goes once empty; a link in its place goes as a link.
template <typename Work>
void EmptyAndRemove(const std::string& folder, Work work) {
  {
    const HeldFolder held(folder);
    if (held.IsLink()) {
      RemoveLink(folder);
      return;
    }
    if (held.Held()) work();
  }
  RemoveEmptyFolder(folder);
}

}  // namespace

bool RemoveProgramFiles(const std::string& programFolder) {
  const std::string& f = programFolder;
  bool allGone = true;

  const std::string doc = f + kDocFolder;
  EmptyAndRemove(doc, [&] {
    EmptyAndRemove(f + kImagesFolder, [&] {
      for (const char* mask : kImageMasks) DeleteFilesByMask(f + kImagesFolder + "\\" + mask);
    });
    for (const char* language : kLanguages) {
      const std::string folder = doc + "\\" + language;
      Inside(folder, [&] {
        const std::string examples = folder + "\\" + kExamplesFolder;
        EmptyAndRemove(examples, [&] { DeleteFilesByMask(examples + "\\" + kPageMask); });
      });
    }
    for (const char* language : kLanguages) {
      const std::string folder = doc + "\\" + language;
      EmptyAndRemove(folder, [&] { DeleteFilesByMask(folder + "\\" + kPageMask); });
    }
  });
  if (IsDirectory(doc + "\\")) allGone = false;

  for (const char* name : kInstalledFiles) {
    DeleteOneFile(f + name);
    if (IsPlainFile(f + name)) allGone = false;
  }

  EmptyAndRemove(f + kSamplesFolder, [&] {
    for (const char* name : kSampleFiles) DeleteOneFile(f + name);
  });
  if (IsDirectory(f + kSamplesFolder)) allGone = false;
  return allGone;
}

bool IsFailureResult(RemovalStep step, const std::string& result) {
  return result.find(step == kStepProgramFiles ? "Warning" : "Error") != std::string::npos;
}

bool RunRemoval(RemovalHost& host, const std::string& programFolder) {
  bool filesRemoved = false;
  for (int i = 0; i < kStepCount; ++i) {
    const auto step = static_cast<RemovalStep>(i);
    host.StepStarted(step);
    std::string result;
    switch (step) {
      case kStepProgramGroup: result = RemoveProgramGroup(); break;
      case kStepDesktopIcon: result = RemoveDesktopIcon(); break;
      case kStepRegistry: result = RemoveRegistryEntry(); break;
      default:
        filesRemoved = RemoveProgramFiles(programFolder);
        result = filesRemoved ? "Ok" : "Warning : Cannot delete some files";
        break;
    }
    host.StepFinished(step, result);
  }
  return filesRemoved;
}
