// check: everything in a distribution folder that would go wrong for a customer, found
// before it ships. The manifest is read by the installer's own reader.
#pragma once
#include <filesystem>
#include <string>

#include "diagnostics.h"

struct CheckOptions {
  std::string caFile;  // certificates to trust for SETUP.EXE's signer; empty: the system's
};

Report CheckDistribution(const std::filesystem::path& dist, const CheckOptions& options);

// The verdict on a signed file's signature (SETUP.EXE, a package), reported under its shown name.
void ReportSignature(const std::filesystem::path& file, const std::string& shown, const std::string& caFile,
                     Report& report);
