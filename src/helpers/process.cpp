#include "helpers/process.h"

#include <windows.h>

bool RunProgram(const std::string& commandLine, const std::string& workingFolder, bool wait, int showState) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(showState);
  PROCESS_INFORMATION process = {};
  std::string mutableLine = commandLine;  // CreateProcessA may write into it
  if (!CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE,
                      nullptr, workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &process))
    return false;
  if (wait) WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

std::string SystemErrorText(unsigned long code) {
  char text[200];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0, text, sizeof text, nullptr);
  return std::string(text, length);
}
