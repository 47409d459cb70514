// A made distribution checked whole: make and sign write its list of files (setup.sha, see
// setup/file_list.h) and put the list's digest into SETUP.EXE before it is signed; check
// judges the folder as that SETUP.EXE will, and names what was changed since.
#pragma once
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "diagnostics.h"
#include "prediction.h"
#include "product_tree.h"

// Writes dist's list for its setup.ini (every file an entry installs, as the entry names it)
// and the list's digest into dist's SETUP.EXE. False (reported) when it cannot: a file that
// cannot be read, a SETUP.EXE without the place.
bool WriteFileList(const std::filesystem::path& dist, Report& report);

// What dist's SETUP.EXE lets through; none when it carries no digest (it checks nothing).
// With a report, each difference is named: the list or setup.ini changed, a listed file
// changed or missing, an entry added.
std::optional<ListVerdict> JudgeMadeDistribution(const std::filesystem::path& dist, const std::vector<TreeItem>& tree,
                                                 std::string_view manifest, Report* report);
