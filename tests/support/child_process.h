// A program the test starts as its own process, ended at the latest when the test's object
// goes.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "rtl/scoped.h"

class ChildProcess {
public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Starts exe with the given argument text (appended after the quoted program path).
  bool Start(const std::string& exe, const std::string& arguments = "", const std::string& folder = "");
  // Starts a whole command line as the system starts a registered command.
  bool StartCommandLine(const std::string& commandLine);
  // The exit code, or -1 when the process did not end within the time.
  int Wait(DWORD milliseconds);
  void Kill();
  DWORD Id() const { return id_; }
  HANDLE Handle() const { return process_.Get(); }

private:
  bool Launch(std::string commandLine, const std::string& folder);
  void Release();
  ScopedHandle process_, thread_;
  DWORD id_ = 0;
};

// Runs a console program of the system with its output going to the file; its exit code,
// or -1 when it did not start or end in time.
int RunWithOutputTo(const std::string& commandLine, const std::string& outputFile);
// The programs of the given file name (letter case ignored) that a process started and that
// still run, by their ids.
std::vector<DWORD> RunningChildren(DWORD parent, const std::string& exeName);
