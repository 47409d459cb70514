#include "uninstall/self_removal.h"

#include <windows.h>
#include <ntsecapi.h>

#include <memory>

#include "footprint.h"
#include "helpers/process.h"
#include "rtl/exceptions.h"
#include "rtl/file_utils.h"
#include "rtl/scoped.h"
#include "rtl/security.h"
#include "rtl/strings.h"
#include "rtl/wide_text.h"

namespace {

// Names tried for the script's folder before giving up: another process may have taken one.
constexpr int kFolderAttempts = 16;
// How long closing the window waits for the command processor to settle in its folder.
constexpr DWORD kSettleMilliseconds = 15000;
// An empty file beside the script, which the script's first line deletes by its bare name:
// gone, it tells that the command processor runs the script in the folder.
constexpr const char* kStartedMark = footprint::kSelfRemovalStartedMark;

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
  const std::wstring wide = WideFromAnsi(ansi);
  if (wide.empty()) return false;
  const int wideLength = static_cast<int>(wide.size());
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

// The system folder, with a trailing backslash: the command processor and the pause come
// from there by their full paths, never from the search path or the current folder.
std::string SystemFolder() {
  char buffer[MAX_PATH];
  const UINT length = GetSystemDirectoryA(buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer) return std::string();
  return IncludeTrailingBackslash(std::string(buffer, length));
}

// 32 hexadecimal digits from the system's random source: nobody can make the folder
// before us, or find it ahead of time.
std::string UnpredictableName() {
  unsigned char bytes[16];
  if (!RtlGenRandom(bytes, sizeof bytes)) return std::string();
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name;
  for (unsigned char byte : bytes) {
    name += kDigits[byte >> 4];
    name += kDigits[byte & 15];
  }
  return name;
}

// Our new folder in the temporary folder, held from its creation until the command
// processor has made it its current folder (which then keeps it in place): meanwhile nobody
// can rename it and put another folder, or a link, in its place.
class ScriptFolder {
public:
  explicit ScriptFolder(const std::string& parentFolder) {
    const bool elevated = IsElevated();
    const ScopedLocalMemory descriptor =
        elevated ? ProtectedDescriptor(ProtectedAccess::kPrivateFolder) : ScopedLocalMemory();
    if (elevated && !descriptor.Valid()) throw EInOutError(ERROR_ACCESS_DENIED);
    SECURITY_ATTRIBUTES security = {sizeof security, descriptor.Get(), FALSE};
    for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
      name_ = UnpredictableName();
      if (name_.empty()) break;
      path_ = parentFolder + name_;
      if (!CreateDirectoryA(path_.c_str(), elevated ? &security : nullptr)) {
        const DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS) continue;  // not ours: never used
        throw EInOutError(static_cast<int>(error));
      }
      // What we find must be a plain folder of ours, not one somebody put in its place since.
      held_ = std::make_unique<HeldFolder>(path_, FILE_ADD_FILE | READ_CONTROL);
      if (held_->Held() && OwnedByThisProcess(held_->Handle())) return;
      held_.reset();
    }
    throw EInOutError(ERROR_ACCESS_DENIED);
  }

  const std::string& Name() const { return name_; }
  std::string File(const char* name) const { return path_ + "\\" + name; }

  // Waits, a limited time, until the script has started in the folder (its first line
  // deleted the mark) or the command processor has ended; then lets go of the folder. One
  // that ended while we held the folder could not remove it: we do.
  void HandOver(HANDLE process) {
    const DWORD start = GetTickCount();
    bool ended = false;
    while (GetFileAttributesA(File(kStartedMark).c_str()) != INVALID_FILE_ATTRIBUTES &&
           GetTickCount() - start < kSettleMilliseconds) {
      ended = WaitForSingleObject(process, 10) != WAIT_TIMEOUT;
      if (ended) break;
    }
    if (ended || WaitForSingleObject(process, 0) != WAIT_TIMEOUT)
      Remove();
    else
      held_.reset();
  }

  // Removes what we made: the files, then the folder once we let go of it.
  void Remove() {
    for (const char* name : {kStartedMark, footprint::kSelfRemovalScript}) DeleteFileA(File(name).c_str());
    held_.reset();
    RemoveDirectoryA(path_.c_str());
  }

private:
  std::string name_, path_;
  std::unique_ptr<HeldFolder> held_;
};

void WriteNewFile(const std::string& path, const std::string& text) {
  const ScopedHandle file(
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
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
  const std::string system = FolderForScript(SystemFolder());
  if (system.empty()) return std::string();
  const std::string uninstaller = ForScript(inScript) + footprint::kUninstallerExe;
  // Its backslash goes while the name is still in the ANSI code page, which the path
  // routines read by characters.
  const std::string folder = ForScript(FolderForScript(ExcludeTrailingBackslash(programFolder)));
  // A file that never goes (read-only again, held by a scanner) must not keep a hidden
  // command processor spinning: a pause between tries, and a last try.
  return std::string("del ") + kStartedMark + "\r\n"
         "set tries=0\r\n"
         ":1\r\n"
         "if not exist " + QuotedPath(uninstaller) + " goto end\r\n"
         "del " + QuotedPath(uninstaller) + "\r\n"
         "set /a tries+=1\r\n"
         "if %tries%==" + IntToStr(kSelfRemovalTries) + " goto end\r\n" +
         QuotedPath(ForScript(system) + "ping.exe") + " -n " + IntToStr(kSelfRemovalPauseSeconds + 1) +
         " 127.0.0.1 >nul\r\n"
         "goto 1\r\n"
         ":end\r\n"
         "rmdir " + QuotedPath(folder) + "\r\n"
         "del " + footprint::kSelfRemovalScript + "\r\n";
}

std::string TemporaryFolder() {
  // Looked up rather than imported: an import the system lacks would stop the program from
  // starting at all.
  using GetTempPath2Fn = DWORD(WINAPI*)(DWORD, LPSTR);
  const auto getTempPath2 =
      reinterpret_cast<GetTempPath2Fn>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTempPath2A"));
  char buffer[1024];
  const DWORD length =
      getTempPath2 != nullptr ? getTempPath2(sizeof buffer, buffer) : GetTempPathA(sizeof buffer, buffer);
  return std::string(buffer, length < sizeof buffer ? length : 0);
}

std::string SystemTemporaryFolder() {
  char buffer[MAX_PATH];
  const UINT length = GetSystemWindowsDirectoryA(buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer) return std::string();
  const std::string windows = IncludeTrailingBackslash(std::string(buffer, length));
  return windows + (IsDirectory(windows + "SystemTemp") ? "SystemTemp\\" : "Temp\\");
}

std::string ScriptParentFolder(bool elevated) { return elevated ? SystemTemporaryFolder() : TemporaryFolder(); }

void StartSelfRemoval(const std::string& programFolder) {
  StartSelfRemoval(programFolder, ScriptParentFolder(IsElevated()));
}

void StartSelfRemoval(const std::string& programFolder, const std::string& parentFolder) {
  const std::string text = SelfRemovalScript(programFolder);
  if (text.empty()) return;  // the command processor could not name the folder
  ScriptFolder folder(parentFolder);
  try {
    WriteNewFile(folder.File(kStartedMark), std::string());
    WriteNewFile(folder.File(footprint::kSelfRemovalScript), text);
  } catch (...) {
    folder.Remove();
    throw;
  }
  // The script's del would never get past a read-only uninstaller.
  ClearReadOnly(programFolder + footprint::kUninstallerExe);
  // No path the user chose stands on this line (it could hold a '%'): only our fixed text
  // and the random name. The command processor starts in the temporary folder: its console
  // host keeps the start folder in use until the end, so it must not be ours. It enters
  // ours by name, calls the script through that name (never a script of the same name in
  // the temporary folder, even where the entering failed), leaves it and removes it. /v:off:
  // the user's registry cannot turn on the expansion of '!' in the product folder's name.
  const std::string name = folder.Name();
  const std::string commandLine = QuotedPath(SystemFolder() + "cmd.exe") + " /d /v:off /c \"cd " + name +
                                  " && call ..\\" + name + "\\" + footprint::kSelfRemovalScript +
                                  " & cd .. & rmdir " + name + "\"";
  ScopedHandle process;
  if (!RunProgram(commandLine, parentFolder, false, 0, nullptr, &process)) {
    folder.Remove();
    return;
  }
  folder.HandOver(process.Get());
}
