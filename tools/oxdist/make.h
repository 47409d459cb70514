// make: a distribution from a product tree. The tree is copied, SETUP.EXE beside it, and
// setup.ini written so the same tree always gives the same bytes; then the result is checked.
#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "product_tree.h"

struct MakeOptions {
  std::vector<std::string> userOwned;  // masks (UTF-8) of the files an update keeps: "0" entries
  std::filesystem::path setup;         // the SETUP.EXE to ship
  std::string setupFault;              // why none is at hand (none given, no shipped one found)
  std::filesystem::path pkcs12;        // sign SETUP.EXE from this file when not empty ...
  std::filesystem::path passwordFile;  // ... with the password this file holds
  std::string caFile;                  // certificates the check trusts for the signer
};

// The manifest of a listed tree: CR LF, the count, a lone D, every folder (parents first),
// then the files, "0" for those matching a user-owned mask (Windows-1252 masks).
std::string ManifestOf(const std::vector<TreeItem>& tree, const std::vector<std::string>& ansiMasks);

// Makes the distribution and reports on it (check's report, or why nothing was made).
Report MakeDistribution(const std::filesystem::path& product, const std::filesystem::path& dist,
                        const MakeOptions& options);

// Writes dist's list of files, puts its digest into SETUP.EXE and signs it; false (reported)
// when it cannot.
bool SignDistribution(const std::filesystem::path& dist, const std::filesystem::path& pkcs12,
                      const std::filesystem::path& passwordFile, Report& report);
