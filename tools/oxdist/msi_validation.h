// The validation a packaging pipeline runs on an installer package (Microsoft's internal
// consistency evaluators, ICE), for the rules a package of this kit could break, written
// from Microsoft's documentation of each; and the component rules between two versions.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "msi_reader.h"

struct Finding {
  Severity severity = Severity::kError;
  std::string text;  // starts with the rule: "ICE03: ..."
};

// The rules on one package: ICE03, 08, 18, 24, 30, 38, 40, 43, 57, 61, 63, 64, 80, 90, and
// the code page of its names.
std::vector<Finding> ValidateTables(const PackageView& package);
// The component rules between the version installed and the one that upgrades it.
std::vector<Finding> ValidateUpgrade(const PackageView& previous, const PackageView& package);

// Reads the package (and the previous version, when given) and reports every finding under
// the shown name.
void ValidatePackage(const std::filesystem::path& package, const std::string& shown,
                     const std::filesystem::path& previous, Report& report);
