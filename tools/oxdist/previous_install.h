// An update from an earlier distribution: SETUP.EXE's Update copies the new distribution over
// what the earlier one installed and removes nothing, and it leaves a user-owned ("0") file
// that exists alone. So a file the new version no longer lists stays on every updated
// machine, and a user-owned file that moves loses the user's edits to a fresh default.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "diagnostics.h"

class Distribution;

// Adds to report every file the previous distribution installed that the new one no longer
// lists (and whether the uninstaller removes it), and every user-owned file dropped or renamed.
void CheckAgainstPrevious(const Distribution& dist, const std::filesystem::path& previous, Report& report);

// The log SETUP.EXE will write (UTF-8, what shows nothing written out) when it updates, into
// the destination it proposes, what the previous distribution installed there afresh; empty
// when either cannot be read or the run stops before it logs anything.
std::vector<std::string> PredictedUpdateLog(const Distribution& dist, const std::filesystem::path& previous);
