// The package's files and folders are those of the plan: on random distributions (the
// generator of the install proof), what LayoutOfPlan puts in a package equals what the
// plan's volume holds below the destination, the setup's copy of itself aside.
#include <gtest/gtest.h>

#include <fstream>

#include "dist_folder.h"
#include "distribution.h"
#include "package_layout.h"
#include "planned_tree.h"
#include "random_distribution.h"

namespace {

void LayOut(const DistributionContents& contents, const fs::path& root) {
  std::ofstream(root / "setup.ini", std::ios::binary) << contents.manifest;
  for (const ContentsFile& file : contents.files) {
    const fs::path path = PathOfName(root, file.path);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "content";
  }
  for (const std::string& folder : contents.emptyFolders) fs::create_directories(PathOfName(root, folder));
}

void ExpectPackageHoldsWhatThePlanLeaves(const DistributionContents& contents, const std::string& context) {
  const DistFolder dist;
  LayOut(contents, dist.Root());
  Report report;
  const Distribution distribution(dist.Root(), report);
  const Prediction& plan = distribution.Plan();
  EXPECT_EQ(PackageTree(LayoutOfPlan(plan)), PredictedTree(plan, false)) << context << "\n" << Describe(contents);
}

// Found on random distributions: folders a run makes without an entry naming them, and one
// it names and cannot make.
TEST(PackageLayoutProof, FoldersMadeOnTheWay) {
  const DistributionContents kCases[] = {
      // A copy makes its folders first; they stay when the copy fails.
      {"2\r\nD\r\n1 made\\for\\it.txt\r\n1 Lj\\d.exe\\x\r\n", {{"Lj\\d.exe\\x\\y.txt"}}},
      // The walk to "a. \b" makes "a" and "a. " ("a. .\" keeps its blank before a separator).
      {"0\r\nD\r\nD a. .\\\\b\r\n", {}},
      // A name longer than SETUP.EXE's walk looks at (255 characters): "Error", and nothing made.
      {"0\r\nD\r\nD " + std::string(230, 'p') + "\n" + std::string(30, 'q') + "\r\n", {}},
  };
  for (const DistributionContents& contents : kCases) ExpectPackageHoldsWhatThePlanLeaves(contents, "");
}

TEST(PackageLayoutProof, ThePackageHoldsWhatThePlanLeaves) {
  const std::uint64_t runSeed = 20261218;
  for (int index = 0; index < 300; ++index) {
    const std::uint64_t seed = CaseSeed(runSeed, index);
    const DistributionContents contents = MakeRandomDistribution(seed, DefaultPlace().destination.size());
    ExpectPackageHoldsWhatThePlanLeaves(contents, "seed " + std::to_string(seed));
    if (testing::Test::HasFailure()) break;
  }
}

}  // namespace
