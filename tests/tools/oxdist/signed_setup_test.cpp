// A SETUP.EXE that oxdist signed still installs: the signed distribution (made by the
// signing test before this one) installed under Wine, driven through its window.
#include <gtest/gtest.h>

#include "product_footprint.h"
#include "sample_setup_logs.h"
#include "setup_driver.h"
#include "test_support.h"

namespace {

TEST(SignedSetup, InstallsTheSignedDistribution) {
  const std::string dist = BuildDir() + "signed\\dist\\";
  const std::string dest = TestDir() + "Oxbarrow\\";
  ASSERT_FALSE(ReadFileBytes(dist + "setup.ini").empty()) << "no signed distribution in " << dist;
  const IsolatedFootprint footprint(TestDir());
  SetupDriver setup(kRunTimeout);
  ASSERT_TRUE(setup.Launch(dist + "SETUP.EXE", "/t"));
  ASSERT_NE(setup.WaitForSetupWindow(), nullptr);
  setup.InstallInto(dest);
  HWND completion = setup.WaitForCompletion();
  ASSERT_NE(completion, nullptr) << setup.Log();
  // The sample product, made into a distribution and signed.
  EXPECT_EQ(setup.LogLines(), SampleInstallLog(dest));
  EXPECT_EQ(ReadFileBytes(dest + "UnInstal.exe"), ReadFileBytes(dist + "SETUP.EXE"));
  EXPECT_EQ(ReadFileBytes(dest + "Oxbarrow.exe"), ReadFileBytes(dist + "Oxbarrow.exe"));
  setup.Kill();
}

}  // namespace
