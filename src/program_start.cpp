/*
 * Works out the running program's path, folder, role and title, and narrows what the process may
 * load or follow. InitProgramFolder passes the result of ProgramFilePath through ProgramFolderOf
 * into the global ProgramFolder, which is empty until then. The two restricting functions look
 * their system calls up by name and report whether they took effect.
 */
#include "program_start.h"

#include <windows.h>

#include "footprint.h"
#include "rtl/scoped.h"
#include "rtl/strings.h"

std::string ProgramFolder;

std::string ProgramFilePath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path that does not fit is cut off and the buffer's size returned, so only a smaller length
    // is complete; otherwise the buffer doubles, from 260 to 520 and on. A failure returns 0 and
    // gives an empty path.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

void* ProgramFile() {
  static const ScopedHandle file(CreateFileA(ProgramFilePath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.Get();
}

std::string ProgramFolderOf(std::string_view exePath) {
  return IncludeTrailingBackslash(ExtractFilePath(exePath));
}

void InitProgramFolder() { ProgramFolder = ProgramFolderOf(ProgramFilePath()); }

bool RestrictDllSearch() {
  // Looked up rather than imported: an import the system lacks would stop the program from
  // starting at all.
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFn>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories"));
  if (setDefaultDllDirectories != nullptr && setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return true;
  SetDllDirectoryA("");
  return false;
}

bool EnforceRedirectionTrust() {
  // The policy's number and flag (RedirectionGuard), as the system documents them; looked up
  // for the same reason as above. Quietly nothing where the system lacks the policy.
  constexpr int kRedirectionTrustPolicy = 16;
  constexpr DWORD kEnforceRedirectionTrust = 0x1;
  using SetProcessMitigationPolicyFn = BOOL(WINAPI*)(int, PVOID, SIZE_T);
  const auto setPolicy = reinterpret_cast<SetProcessMitigationPolicyFn>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetProcessMitigationPolicy"));
  DWORD flags = kEnforceRedirectionTrust;
  return setPolicy != nullptr && setPolicy(kRedirectionTrustPolicy, &flags, sizeof flags) != FALSE;
}

bool IsSetupRoleName(std::string_view exeFileName) {
  // The whole name must match, so "Setup (1).exe" does not choose the setup role.
  return UpperCaseAscii(std::string(exeFileName)) == footprint::kSetupExeName;
}

std::string ApplicationTitleOf(std::string_view exeFileName) {
  // Without a full stop find gives npos, and the whole name is taken.
  std::string title(exeFileName.substr(0, exeFileName.find('.')));
  if (title.size() > 1) CharLowerBuffA(title.data() + 1, static_cast<DWORD>(title.size() - 1));
  return title;
}

bool IsQuickExit(int argumentCount, std::string_view firstArgument) {
  // Letter case counts: "wait" is not accepted.
  return argumentCount == 1 && firstArgument == "Wait";
}
