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

// The system's message text for an error code, as the system gives it (usually ending in a
// line break, inserts such as %1 left as they stand); empty when the system has no text for
// it.
std::string SystemErrorText(unsigned long code);
