// Starting programs and reading the system's error texts.
#pragma once
#include <string>

#include "rtl/scoped.h"

// Starts commandLine (the program, quoted, as its first item) in a new console with the
// given show state (0 hidden, 1 normal) and working folder; waits for it to end when asked.
// False when the process was not created; the system's error code then tells why: stored
// in *failure when given, and left as the last error (which anything the caller does
// afterwards may change). The started process's handle goes to *process when given.
bool RunProgram(const std::string& commandLine, const std::string& workingFolder, bool wait, int showState,
                unsigned long* failure = nullptr, ScopedHandle* process = nullptr);

// Who starts a program for the user after the setup. An elevated setup hands it to the user
// of the desktop's shell when that shell runs unelevated, so the program gets neither the
// administrator's rights nor, where another account's credentials were typed in for the
// elevation, that account's settings. Otherwise (not elevated, no shell, an elevated shell)
// the setup starts it itself.
enum class ProgramStarter { Setup, ShellUser };
ProgramStarter ChooseProgramStarter(bool setupElevated, bool shellFound, bool shellElevated);

// Starts commandLine, without waiting, as the user whose primary token is given; the same
// start as RunProgram's otherwise. False when the process was not created, with the system's
// code in *failure when given.
bool RunProgramWithToken(void* token, const std::string& commandLine, const std::string& workingFolder,
                         int showState, unsigned long* failure = nullptr);

// Starts commandLine without waiting as the chosen starter: as the user whose token is given
// (the shell's) for ShellUser, where a failure is the outcome (the program is never started
// a second time with the setup's own rights: someone may have put a program in its place
// that only an administrator may run); with RunProgram for Setup. The failure's code goes to
// *failure when given.
bool StartProgramAs(ProgramStarter starter, void* shellToken, const std::string& commandLine,
                    const std::string& workingFolder, int showState, unsigned long* failure = nullptr);

// Starts commandLine without waiting as the desktop's user would: ChooseProgramStarter for
// this process and the desktop's shell, then StartProgramAs.
bool RunProgramAsDesktopUser(const std::string& commandLine, const std::string& workingFolder, int showState,
                             unsigned long* failure = nullptr);

// Whether work in the desktop user's own folders (the desktop, the Programs menu) is done
// with that user's rights, so that Windows checks every access as for that user: where the
// setup or uninstaller runs elevated, the desktop's shell does not, and both run as the same
// user (the usual elevation of an administrator's own account; where another account's
// credentials were typed in, the user's folders are that other account's and stay ours to
// reach).
bool ShouldActAsDesktopUser(bool elevated, bool shellFound, bool shellElevated, bool sameUser);

// While this lives the thread acts as the desktop's user where ShouldActAsDesktopUser says so
// (impersonating the shell process's token); otherwise, and when that fails, nothing changes.
class ActingAsDesktopUser {
public:
  ActingAsDesktopUser();
  ~ActingAsDesktopUser();
  ActingAsDesktopUser(const ActingAsDesktopUser&) = delete;
  ActingAsDesktopUser& operator=(const ActingAsDesktopUser&) = delete;
  bool Acting() const { return acting_; }

private:
  bool acting_ = false;
};

// The system's message text for an error code, as the system gives it (usually ending in a
// line break); empty when the system has no text for it. Its first insert (%1, the file a
// text such as "Bad EXE format for %1." is about) is filled with `insert` when one is given;
// inserts are otherwise left as they stand.
std::string SystemErrorText(unsigned long code, const std::string& insert = std::string());
