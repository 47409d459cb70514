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

// Starts commandLine without waiting as the desktop's user would (see ChooseProgramStarter):
// through the shell process's token where that applies and works; else, and after any
// failure on that way, with RunProgram, whose failure code it hands on.
bool RunProgramAsDesktopUser(const std::string& commandLine, const std::string& workingFolder, int showState,
                             unsigned long* failure = nullptr);

// The system's message text for an error code, as the system gives it (usually ending in a
// line break); empty when the system has no text for it. Its first insert (%1, the file a
// text such as "Bad EXE format for %1." is about) is filled with `insert` when one is given;
// inserts are otherwise left as they stand.
std::string SystemErrorText(unsigned long code, const std::string& insert = std::string());
