// check: everything in a distribution folder that would go wrong for a customer, found
// before it ships. The manifest is read by the installer's own reader.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "diagnostics.h"

struct CheckOptions {
  std::string caFile;  // certificates to trust for SETUP.EXE's signer; empty: the system's
};

// Reads and judges a distribution folder: the manifest by running SETUP.EXE's own pass on a
// model of a fresh Windows (into the default destination and into the fallback one), the
// folder's files, and SETUP.EXE with its signature.
Report CheckDistribution(const std::filesystem::path& dist, const CheckOptions& options);
class Distribution;
// The same for a distribution already read, into report.
void CheckDistributionInto(const Distribution& dist, const CheckOptions& options, Report& report);

// The verdict on a signed file's signature (SETUP.EXE, a package), reported under its shown name.
void ReportSignature(const std::filesystem::path& file, const std::string& shown, const std::string& caFile,
                     Report& report);

// The log SETUP.EXE will write (UTF-8, what shows nothing written out as in diagnostics)
// when it installs the distribution afresh into the destination it proposes; empty when the
// run stops before it logs anything.
std::vector<std::string> PredictedLog(const Distribution& dist);

struct PredictedLine;
// Why SETUP.EXE logs "Error" for a predicted line, installing into destination.
std::string WhySetupFails(const PredictedLine& line, const std::string& destination);
