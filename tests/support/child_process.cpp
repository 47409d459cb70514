/*
 * Starts programs as separate processes and turns the way they end into an exit code or -1. Both
 * start methods of the class meet in Launch, which first lets go of an earlier process, so one
 * object holds at most one process at a time. Release, which the destructor runs too, kills a
 * process that is still running before it closes the handles. RunWithOutputTo starts its program
 * itself, since that child has to inherit a file handle, and RunningChildren only reads a snapshot
 * of the system's process list.
 */
#include "child_process.h"

#include <tlhelp32.h>

#include "window_automation.h"

ChildProcess::~ChildProcess() { Release(); }

void ChildProcess::Release() {
  // A wait of 0 ms only asks for the state: WAIT_TIMEOUT means the process still runs. One that
  // has ended is not killed, just closed.
  if (process_.Valid() && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) Kill();
  process_.Reset();
  thread_.Reset();
  id_ = 0;
}

bool ChildProcess::Launch(std::string commandLine, const std::string& folder) {
  Release();  // a process started earlier by this object, which a test may start again
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  // CreateProcess takes the command line as a writable buffer, so it gets this function's own copy
  // and not the caller's string. A null folder lets the child start in this process's current
  // folder.
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &info))
    return false;
  process_.Reset(info.hProcess);
  thread_.Reset(info.hThread);
  id_ = info.dwProcessId;
  return true;
}

bool ChildProcess::Start(const std::string& exe, const std::string& arguments, const std::string& folder) {
  std::string commandLine = "\"" + exe + "\"";
  if (!arguments.empty()) commandLine += " " + arguments;
  return Launch(commandLine, folder);
}

bool ChildProcess::StartCommandLine(const std::string& commandLine) { return Launch(commandLine, std::string()); }

int ChildProcess::Wait(DWORD milliseconds) {
  // A failed wait gives -1 just as a time-out does, and the process is left running for a later
  // Wait or Kill.
  if (WaitForSingleObject(process_.Get(), milliseconds) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process_.Get(), &code);
  return static_cast<int>(code);
}

void ChildProcess::Kill() {
  // TerminateProcess returns before the process is gone, hence the wait of up to 5 seconds. A Wait
  // after this reads 9 as the exit code.
  TerminateProcess(process_.Get(), 9);
  WaitForSingleObject(process_.Get(), 5000);
}

int RunWithOutputTo(const std::string& commandLine, const std::string& outputFile) {
  PROCESS_INFORMATION info = {};
  {
    // The TRUE makes the file handle inheritable. It reaches the child only together with the TRUE
    // for inherited handles in CreateProcessA below. The block closes this process's copy as soon
    // as the child has its own.
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    const ScopedHandle output(CreateFileA(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!output.Valid()) return -1;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output.Get();
    startup.hStdError = output.Get();
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &info))
      return -1;
  }
  const ScopedHandle process(info.hProcess), thread(info.hThread);
  // Stays -1 when the wait times out, as the exit code is only fetched after a finished wait.
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(process.Get(), kWindowTimeout) == WAIT_OBJECT_0) GetExitCodeProcess(process.Get(), &code);
  return static_cast<int>(code);
}

std::vector<DWORD> RunningChildren(DWORD parent, const std::string& exeName) {
  std::vector<DWORD> children;
  const ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.Valid()) return children;
  PROCESSENTRY32 entry = {};
  // Process32First fails unless the size is filled in beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot.Get(), &entry); more; more = Process32Next(snapshot.Get(), &entry))
    if (entry.th32ParentProcessID == parent && lstrcmpiA(entry.szExeFile, exeName.c_str()) == 0)
      children.push_back(entry.th32ProcessID);
  return children;
}
