#include "helpers/process.h"

#include <windows.h>

#include "rtl/scoped.h"

bool RunProgram(const std::string& commandLine, const std::string& workingFolder, bool wait, int showState,
                unsigned long* failure, ScopedHandle* process) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(showState);
  PROCESS_INFORMATION started = {};
  std::string mutableLine = commandLine;  // CreateProcessA may write into it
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
  if (wait) WaitForSingleObject(ownProcess.Get(), INFINITE);
  if (process != nullptr) process->Reset(ownProcess.Release());
  return true;
}

std::string SystemErrorText(unsigned long code) {
  char text[256];
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      text, sizeof text, nullptr);
  return std::string(text, length);
}
