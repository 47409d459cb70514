// The Windows Installer tables of a package, from its layout and the facts of its files:
// what SETUP.EXE and UnInstal.exe would do with the distribution, as rows the installer
// carries out, and as the validation suite (the ICE rules) and the component rules want them.
#pragma once
#include <string>
#include <vector>

#include "msi_database.h"
#include "msi_file_facts.h"
#include "msi_table.h"
#include "package_layout.h"

// The files' facts (in the layout's order) and how many of them each cabinet holds.
struct PackageContents {
  std::vector<FileFacts> files;
  std::vector<size_t> cabinetEnds;  // the number of files up to the end of each cabinet
};

// Every table, the product code left empty: it follows from the tables and the files'
// bytes (ProductCodeOf), so that a rebuild at the same version with other contents is
// another product, which installs over the earlier build.
std::vector<MsiTable> PackageTables(const PackageLayout& layout, const PackageContents& contents,
                                    const std::string& version);
void SetProductCode(std::vector<MsiTable>& tables, const std::string& productCode);

// The codes that follow from a digest of the package's inputs (hexadecimal).
std::string ProductCodeOf(const std::string& contentsDigest);
std::string PackageCodeOf(const std::string& contentsDigest);

// The summary information: a 32-bit package (Intel;1033), compressed, long names, of code
// page 1252, dated 2000-01-01.
std::vector<SummaryProperty> PackageSummary(const std::string& packageCode);

// Names of the package's own rows and streams that its builder and checks need.
std::string FileKeyOf(const PackageFile& file);
std::string CabinetStreamName(size_t index);  // of cabinet index (0, 1 ...)
inline constexpr char kIconName[] = "SetupIcon.exe";
inline constexpr char kIconStream[] = "Icon.SetupIcon.exe";
