// msi: a Windows Installer package of a distribution, for deployment to many machines
// (Group Policy, Intune, Configuration Manager), written by the kit itself from what
// SETUP.EXE and UnInstal.exe would do with the same distribution.
#pragma once
#include <filesystem>
#include <string>

#include "diagnostics.h"

struct PackageOptions {
  std::string version;                 // X.Y.Z
  std::filesystem::path pkcs12;        // sign the package from this file when not empty ...
  std::filesystem::path passwordFile;  // ... with the password this file holds
  std::string caFile;                  // certificates the check trusts for the signer
};

// Why text is no package version; empty when it is one.
std::string VersionFault(const std::string& version);

// Makes the package from a distribution that check passes: written whole, or not at all.
// Reports the distribution's check, then the package's.
Report MakePackage(const std::filesystem::path& dist, const std::filesystem::path& package,
                   const PackageOptions& options);

struct PackageCheckOptions {
  std::string caFile;               // certificates to trust for the signer
  std::filesystem::path previous;   // the version it upgrades, for the component rules; may be empty
};

// check of a package file: an installer database, judged by the validation rules a
// packaging pipeline runs (ICE), its signature verified as SETUP.EXE's is.
bool IsPackageFile(const std::filesystem::path& path);
Report CheckPackage(const std::filesystem::path& package, const PackageCheckOptions& options);
