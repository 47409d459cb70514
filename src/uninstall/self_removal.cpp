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

// The text in the OEM code page, through UTF-16 without best-fit letters: a character with
// no OEM form must not turn into a look-alike that names another file. False then.
bool ToOemCodePage(const std::string& ansi, std::string& oem) {
  oem.clear();
  if (ansi.empty()) return true;
  const int size = static_cast<int>(ansi.size());
  const int wideLength = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
  if (wideLength <= 0) return false;
  std::wstring wide(static_cast<size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), wideLength);
  // UTF-8 holds every character and accepts neither the flag nor the question.
  const UINT page = GetOEMCP();
  const DWORD flags = page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* askUsedDefault = page == CP_UTF8 ? nullptr : &usedDefault;
  const int length = WideCharToMultiByte(page, flags, wide.data(), wideLength, nullptr, 0, nullptr, askUsedDefault);
  if (length <= 0 || usedDefault) return false;
  oem.assign(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(page, flags, wide.data(), wideLength, oem.data(), length, nullptr, nullptr);
  return true;
}

// The folder as the command processor must read it from a batch file: in its OEM code
// page, else by the folder's short name. Empty when neither works.
std::string FolderForScript(const std::string& folder) {
  std::string oem;
  if (ToOemCodePage(folder, oem)) return oem;
  char buffer[MAX_PATH];
  const DWORD length = GetShortPathNameA(folder.c_str(), buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer) return std::string();
  std::string shortName(buffer, length);
  if (EndsWithBackslash(folder) && !EndsWithBackslash(shortName)) shortName += '\\';
  return ToOemCodePage(shortName, oem) ? oem : std::string();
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
  const std::string inScript = FolderForScript(programFolder);
  if (inScript.empty() && !programFolder.empty()) return std::string();
  const std::string uninstaller = ForScript(inScript) + footprint::kUninstallerExe;
  // Its backslash goes while the name is still in the ANSI code page, which the path
  // routines read by characters.
  const std::string folder = ForScript(FolderForScript(ExcludeTrailingBackslash(programFolder)));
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
  const std::string text = SelfRemovalScript(programFolder);
  if (text.empty()) return;  // the command processor could not name the folder
  WriteWholeFile(script, text);
  RunProgram("\"" + script + "\"", temp, false, 0);
}
