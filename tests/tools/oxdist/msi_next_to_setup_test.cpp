// The package refuses to install where SETUP.EXE has installed Oxbarrow, and changes
// nothing there. Run with the shipped 32-bit SETUP.EXE, which writes its uninstall entry into
// the 32-bit registry view of a 64-bit system, where the 32-bit package looks: a 32-bit
// package searches no other view (ICE80), so the tests' 64-bit SETUP.EXE is passed over.
#include <gtest/gtest.h>

#include "footprint.h"
#include "product_footprint.h"
#include "rtl/strings.h"
#include "setup_driver.h"
#include "test_support.h"

namespace {

TEST(MsiNextToSetupExe, RefusesAndChangesNothing) {
  if (RegistryViewUnderTest() != KEY_WOW64_32KEY)
    GTEST_SKIP() << "a 64-bit SETUP.EXE registers in the 64-bit view, which a 32-bit package does not search";
  const std::string package = TestPackage("oxbarrow-1.0.0.msi");
  const std::string productCode = PackageProperty(package, "ProductCode");
  ASSERT_FALSE(productCode.empty()) << "no package " << package;
  const RemovedProducts removed({productCode});
  IsolatedFootprint footprint(TestDir());
  const std::string productFolder = std::string(footprint::kDefaultDestination) + "\\";
  RemoveTree(productFolder);

  const std::string dest = TestDir() + "Oxbarrow\\";
  SetupDriver setup(kRunTimeout);
  ASSERT_NE(setup.Start(SampleDist() + "SETUP.EXE", "/t"), nullptr);
  setup.InstallInto(dest);
  ASSERT_NE(setup.WaitForCompletion(), nullptr) << setup.Log();
  setup.Kill();
  const std::string entry = RegisteredUninstallCommand();
  ASSERT_EQ(entry, QuotedPath(dest + footprint::kUninstallerExe));
  const std::map<std::string, std::string> installed = TreeContents(dest);

  EXPECT_EQ(Msiexec("/i " + QuotedPath(package), TestDir() + "refused.log"), kInstallFailure)
      << ReadFileBytes(TestDir() + "refused.log");
  EXPECT_FALSE(ProductInstalled(productCode));
  EXPECT_TRUE(TreeContents(dest) == installed) << "the installation changed";
  EXPECT_EQ(RegisteredUninstallCommand(), entry);
  EXPECT_FALSE(FolderExists(productFolder));
  EXPECT_FALSE(FileExists(footprint.Folders().Desktop() + footprint::kDesktopLink));
  EXPECT_FALSE(FolderExists(footprint.Folders().Programs() + footprint::kProgramGroup));
}

}  // namespace
