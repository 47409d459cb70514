// The current test's own folder, made fresh for every test by the test entry.
#pragma once
#include <string>

// The current test's own empty folder, with a trailing backslash. It is also the current
// folder while the test runs.
std::string TestDir();
// Set by the test entry when a test starts.
void SetTestDir(const std::string& dir);
