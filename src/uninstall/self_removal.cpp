#include "uninstall/self_removal.h"

#include <windows.h>

#include "footprint.h"
#include "helpers/process.h"
#include "rtl/exceptions.h"
#include "rtl/scoped.h"
#include "rtl/strings.h"

namespace {

// The command processor expands %...% even inside double quotes; doubled, a '%' in a
// folder name stays a '%' and cannot turn the script onto another path.
std::string ForScript(const std::string& path) {
  std::string escaped;
  for (char c : path) {
    if (c == '%') escaped += '%';
    escaped += c;
  }
  return escaped;
}

void WriteWholeFile(const std::string& path, const std::string& text) {
  const ScopedHandle file(
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) throw EInOutError(static_cast<int>(GetLastError()));
  DWORD written = 0;
  if (!WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
    throw EInOutError(static_cast<int>(GetLastError()));
  if (written != text.size()) throw EInOutError(kIoDiskFull);
}

}  // namespace

std::string SelfRemovalScript(const std::string& programFolder) {
  const std::string uninstaller = ForScript(programFolder) + footprint::kUninstallerExe;
  const std::string folder = ForScript(ExcludeTrailingBackslash(programFolder));
  return ":1\r\n"
         "if not exist \"" + uninstaller + "\" goto end\r\n"
         "del \"" + uninstaller + "\"\r\n"
         "goto 1\r\n"
         ":end\r\n"
         "rmdir \"" + folder + "\"\r\n"
         "del " + footprint::kSelfRemovalScript + "\r\n";
}

std::string TemporaryFolder() {
  char buffer[1024];
  const DWORD length = GetTempPathA(sizeof buffer, buffer);
  return std::string(buffer, length < sizeof buffer ? length : 0);
}

void StartSelfRemoval(const std::string& programFolder) {
  const std::string temp = TemporaryFolder();
  const std::string script = temp + footprint::kSelfRemovalScript;
  WriteWholeFile(script, SelfRemovalScript(programFolder));
  RunProgram("\"" + script + "\"", temp, false, 0);
}
