// The package refuses to install where SETUP.EXE has installed Oxbarrow, and changes
// nothing there. Run with the shipped 32-bit SETUP.EXE too, which writes its uninstall
// entry into the 32-bit registry view of a 64-bit system, as the 32-bit package reads it.
#include <gtest/gtest.h>

#include "footprint.h"
#include "product_footprint.h"
#include "rtl/scoped.h"
#include "setup_driver.h"
#include "test_support.h"

namespace {

std::string UninstallString() {
  HKEY opened;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, footprint::kUninstallKey + 1, 0, KEY_READ | RegistryViewUnderTest(),
                    &opened) != ERROR_SUCCESS)
    return std::string();
  const ScopedRegKey key(opened);
  char value[MAX_PATH * 2] = {};
  DWORD size = sizeof value;
  RegQueryValueExA(key.Get(), footprint::kUninstallStringValue, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
  return value;
}

TEST(MsiNextToSetupExe, RefusesAndChangesNothing) {
  const std::string package = TestPackage("oxbarrow-1.0.0.msi");
  const std::string productCode = PackageProperty(package, "ProductCode");
  ASSERT_FALSE(productCode.empty()) << "no package " << package;
  const RemovedProducts removed({productCode});
  IsolatedFootprint footprint(TestDir());
  const std::string productFolder = std::string(footprint::kDefaultDestination) + "\\";
  RemoveTree(productFolder);

  const std::string dest = TestDir() + "Oxbarrow\\";
  SetupDriver setup(kRunTimeout);
  ASSERT_TRUE(setup.Launch(SampleDist() + "SETUP.EXE", "/t"));
  ASSERT_NE(setup.WaitForSetupWindow(), nullptr);
  setup.InstallInto(dest);
  ASSERT_NE(setup.WaitForCompletion(), nullptr) << setup.Log();
  setup.Kill();
  const std::string entry = UninstallString();
  ASSERT_EQ(entry, "\"" + dest + footprint::kUninstallerExe + "\"");
  const std::map<std::string, std::string> installed = TreeContents(dest);

  EXPECT_EQ(Msiexec("/i \"" + package + "\"", TestDir() + "refused.log"), kInstallFailure)
      << ReadFileBytes(TestDir() + "refused.log");
  EXPECT_FALSE(ProductInstalled(productCode));
  EXPECT_TRUE(TreeContents(dest) == installed) << "the installation changed";
  EXPECT_EQ(UninstallString(), entry);
  EXPECT_FALSE(FolderExists(productFolder));
  EXPECT_FALSE(FileExists(footprint.Folders().Desktop() + footprint::kDesktopLink));
  EXPECT_FALSE(FolderExists(footprint.Folders().Programs() + footprint::kProgramGroup));
}

}  // namespace
