// The kit's prediction proven on random distributions: each one installed by the real
// SETUP.EXE through its window into a fresh destination, and both its log and the files and
// folders it leaves there compared with what the kit predicts. The run's seed is fixed
// (OX_PROOF_SEED overrides it, OX_PROOF_CASES the number of cases; scripts/proof.sh makes
// long runs); case N uses seed + N, so a failure's case is replayed with OX_PROOF_SEED set
// to its seed and OX_PROOF_CASES=1.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "control_ids.h"
#include "install_run.h"
#include "planned_tree.h"
#include "product_footprint.h"
#include "random_distribution.h"
#include "test_folder.h"

namespace {

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

const std::uint64_t kRunSeed = FromEnvironment("OX_PROOF_SEED", 20261218);
const int kCases = static_cast<int>(FromEnvironment("OX_PROOF_CASES", 24));

// Wine reads a distribution's file through a path of 260 or 261 characters (a blank at its
// end dropped) where Windows stops at 259, as it writes to longer paths (see the README's
// Tests). A case that reads one is laid out deeper, where both fail.
bool ReadsASourceWineReadsOnly(const Prediction& prediction) {
  for (const PredictedLine& line : prediction.lines)
    if (line.fault.kind == VolumeFault::kSourceTooLong && line.fault.length <= WindowsVolume::kMaxPath + 2) return true;
  return false;
}

class InstallProof : public testing::TestWithParam<int> {};

TEST_P(InstallProof, RealSetupDoesWhatTheKitPredicts) {
  const std::uint64_t seed = CaseSeed(kRunSeed, GetParam());
  const IsolatedFootprint footprint(TestDir());
  const Place place;
  DistributionContents contents = MakeRandomDistribution(seed, place.dest.size());
  LaidOut laid = LayOut(contents, "d");
  Prediction prediction = PredictFor(place, laid);
  if (ReadsASourceWineReadsOnly(prediction)) {
    contents.distributionDepth = laid.folder.size() + 2;
    laid = LayOut(contents, "e");
    prediction = PredictFor(place, laid);
  }
  SCOPED_TRACE("replay: OX_PROOF_SEED=" + std::to_string(seed) + " OX_PROOF_CASES=1\n" + Describe(contents));
  EXPECT_EQ(RealLog(laid, kIdInstall, place.dest), TextsOf(prediction))
      << (prediction.stopped.empty() ? "" : "predicted to stop: " + prediction.stopped);
  EXPECT_EQ(RealTree(place.dest), PredictedTree(prediction));
}

INSTANTIATE_TEST_SUITE_P(Random, InstallProof, testing::Range(0, kCases));

}  // namespace
