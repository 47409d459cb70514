/*
 * Starts programs, either with this process's own rights or with the token of the desktop's shell,
 * and turns system error codes into text. RunProgramAsDesktopUser collects the facts (own
 * elevation, shell token, shell elevation), ChooseProgramStarter decides from them without any
 * system call, and StartProgramAs carries the decision out. ActingAsDesktopUser collects the same
 * facts and compares the users too, but switches the current thread instead of starting anything.
 */
#include "helpers/process.h"

#include <windows.h>

#include "rtl/scoped.h"
#include "rtl/wide_text.h"

bool RunProgram(const std::string& commandLine, const std::string& workingFolder, bool wait, int showState,
                unsigned long* failure, ScopedHandle* process) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(showState);
  PROCESS_INFORMATION started = {};
  std::string mutableLine = commandLine;  // CreateProcessA may write into it
  // With no program name given, Windows takes the program from the first item of the line, so a
  // path with spaces must be quoted there. A null folder lets the program start in this process's
  // current folder.
  if (!CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE,
                      nullptr, workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &started)) {
    // Taken here: freeing memory on the way out may change the last error.
    const DWORD error = GetLastError();
    if (failure != nullptr) *failure = error;
    SetLastError(error);
    return false;
  }
  ScopedHandle ownProcess(started.hProcess);
  const ScopedHandle thread(started.hThread);
  // The wait has no time limit and the exit code is not looked at: true means only that the
  // process was started.
  if (wait) WaitForSingleObject(ownProcess.Get(), INFINITE);
  // Release gives up ownership before Reset takes it, so the handle has one owner at a time. After
  // a wait it belongs to an ended process, whose exit code can still be read through it.
  if (process != nullptr) process->Reset(ownProcess.Release());
  return true;
}

namespace {

// Whether a token carries administrator rights that UAC has handed out (its elevation).
bool IsElevatedToken(HANDLE token) {
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  // A failed query counts as not elevated.
  return GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) && elevation.TokenIsElevated;
}

bool IsElevatedProcess() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  const ScopedHandle owned(token);
  return IsElevatedToken(owned.Get());
}

// The token of the process behind the desktop's shell window, opened for starting a program
// with it; none when there is no shell or it cannot be reached.
ScopedHandle ShellProcessToken() {
  const HWND shell = GetShellWindow();
  DWORD processId = 0;
  if (shell == nullptr || GetWindowThreadProcessId(shell, &processId) == 0 || processId == 0) return ScopedHandle();
  const ScopedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  HANDLE token = nullptr;
  // Querying is needed by IsElevatedToken and SameUser, duplicating by ImpersonateLoggedOnUser and
  // DuplicateTokenEx.
  if (!process.Valid() || !OpenProcessToken(process.Get(), TOKEN_QUERY | TOKEN_DUPLICATE, &token))
    return ScopedHandle();
  return ScopedHandle(token);
}

// Whether two tokens belong to the same user account.
bool SameUser(HANDLE first, HANDLE second) {
  struct Answer {
    // The answer is a TOKEN_USER followed by the SID it points to, hence the pointer alignment. A
    // SID takes at most 68 bytes (8 and 15 times 4), so 128 hold both. The pointers lead into
    // these buffers, which must outlive the comparison.
    alignas(8) unsigned char bytes[128];
  } a, b;
  DWORD size = 0;
  return GetTokenInformation(first, TokenUser, a.bytes, sizeof a.bytes, &size) &&
         GetTokenInformation(second, TokenUser, b.bytes, sizeof b.bytes, &size) &&
         EqualSid(reinterpret_cast<TOKEN_USER*>(a.bytes)->User.Sid, reinterpret_cast<TOKEN_USER*>(b.bytes)->User.Sid);
}

}  // namespace

bool ShouldActAsDesktopUser(bool elevated, bool shellFound, bool shellElevated, bool sameUser) {
  return elevated && shellFound && !shellElevated && sameUser;
}

ActingAsDesktopUser::ActingAsDesktopUser() {
  HANDLE own = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &own)) return;
  const ScopedHandle ownToken(own);
  const bool elevated = IsElevatedToken(ownToken.Get());
  const ScopedHandle shell = elevated ? ShellProcessToken() : ScopedHandle();
  // The Valid tests come first so that no token query runs on a missing shell token.
  if (!ShouldActAsDesktopUser(elevated, shell.Valid(), shell.Valid() && IsElevatedToken(shell.Get()),
                              shell.Valid() && SameUser(ownToken.Get(), shell.Get())))
    return;
  // Impersonation belongs to the calling thread, so the object must be destroyed on the thread
  // that made it.
  acting_ = ImpersonateLoggedOnUser(shell.Get()) != FALSE;
}

ActingAsDesktopUser::~ActingAsDesktopUser() {
  // RevertToSelf ends whatever impersonation the thread has, so it is called only when this object
  // began one.
  if (acting_) RevertToSelf();
}

// Unlike ShouldActAsDesktopUser this does not ask for the same user: an elevated setup with an
// unelevated shell of another account still gives ShellUser.
ProgramStarter ChooseProgramStarter(bool setupElevated, bool shellFound, bool shellElevated) {
  return setupElevated && shellFound && !shellElevated ? ProgramStarter::ShellUser : ProgramStarter::Setup;
}

bool RunProgramWithToken(void* token, const std::string& commandLine, const std::string& workingFolder,
                         int showState, unsigned long* failure) {
  HANDLE primary = nullptr;
  const DWORD rights = TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_ASSIGN_PRIMARY | TOKEN_ADJUST_DEFAULT |
                       TOKEN_ADJUST_SESSIONID;
  // The shell's token was opened for querying and duplicating only; the start needs a primary
  // token with the wider rights, which the duplicate gets.
  BOOL started = DuplicateTokenEx(token, rights, nullptr, SecurityImpersonation, TokenPrimary, &primary);
  const ScopedHandle ownedPrimary(started ? primary : nullptr);
  PROCESS_INFORMATION process = {};
  if (started) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showState);
    std::wstring line = WideFromAnsi(commandLine);  // the call may write into it
    const std::wstring folder = WideFromAnsi(workingFolder);
    started = CreateProcessWithTokenW(ownedPrimary.Get(), 0, nullptr, line.data(),
                                      NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE, nullptr,
                                      folder.empty() ? nullptr : folder.c_str(), &startup, &process);
  }
  if (!started) {
    const DWORD error = GetLastError();
    if (failure != nullptr) *failure = error;
    SetLastError(error);
    return false;
  }
  const ScopedHandle processHandle(process.hProcess);
  const ScopedHandle thread(process.hThread);
  return true;
}

bool RunProgramAsDesktopUser(const std::string& commandLine, const std::string& workingFolder, int showState,
                             unsigned long* failure) {
  const bool elevated = IsElevatedProcess();
  // The shell is looked for only when elevated, since otherwise the choice is Setup whatever it
  // is. The token must stay open until StartProgramAs returns.
  const ScopedHandle shell = elevated ? ShellProcessToken() : ScopedHandle();
  const ProgramStarter starter =
      ChooseProgramStarter(elevated, shell.Valid(), shell.Valid() && IsElevatedToken(shell.Get()));
  return StartProgramAs(starter, shell.Get(), commandLine, workingFolder, showState, failure);
}

bool StartProgramAs(ProgramStarter starter, void* shellToken, const std::string& commandLine,
                    const std::string& workingFolder, int showState, unsigned long* failure) {
  // The token is used in this branch alone; for Setup it may be an invalid handle.
  if (starter == ProgramStarter::ShellUser)
    return RunProgramWithToken(shellToken, commandLine, workingFolder, showState, failure);
  return RunProgram(commandLine, workingFolder, false, showState, failure);
}

// A failed lookup has length 0 and gives an empty message. The search for the next %1 goes on
// behind the inserted text, so an insert that itself contains %1 is not filled again and the loop
// ends.
std::string SystemErrorText(unsigned long code, const std::string& insert) {
  char text[256];
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      text, sizeof text, nullptr);
  std::string message(text, length);
  if (insert.empty()) return message;
  // Filled here rather than by the system, which would read as many values as the text
  // names.
  for (size_t at = message.find("%1"); at != std::string::npos; at = message.find("%1", at + insert.size()))
    message.replace(at, 2, insert);
  return message;
}
