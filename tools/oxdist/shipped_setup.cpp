#include "shipped_setup.h"

#include <system_error>
#include <vector>

#include "pe_image.h"
#include "product_tree.h"

namespace fs = std::filesystem;

ShippedSetup FindShippedSetup(const fs::path& beside, const fs::path& built) {
  std::vector<fs::path> candidates = {beside / "SETUP.EXE"};
  if (!built.empty() && built != candidates.front()) candidates.push_back(built);
  std::string found;
  for (const fs::path& candidate : candidates) {
    std::error_code error;
    std::string what;
    if (!fs::exists(candidate, error)) {
      what = "is not there";
    } else if (const PeImage image = ReadPeImage(candidate); !image.fault.empty()) {
      what = "is " + image.fault;
    } else if (image.machine == kMachineAmd64) {
      what = "is a 64-bit build";
    } else if (image.machine != kMachineI386) {
      what = "is no program for x86 Windows";
    } else {
      return ShippedSetup{candidate, std::string()};
    }
    found += (found.empty() ? "" : "; ") + Utf8Of(candidate) + " " + what;
  }
  return ShippedSetup{fs::path(), "none given, and no shipped 32-bit SETUP.EXE is at hand (" + found +
                                      "): build it (scripts/build.sh), or give one with --setup"};
}
