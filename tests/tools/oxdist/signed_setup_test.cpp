// A SETUP.EXE that oxdist signed still installs: the signed distribution (made by the
// signing test before this one) installed under Wine, driven through its window.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include "control_ids.h"
#include "footprint.h"
#include "rtl/registry.h"
#include "test_support.h"

namespace {

constexpr DWORD kTimeout = 60000;

TEST(SignedSetup, InstallsTheSignedDistribution) {
  const std::string dist = BuildDir() + "signed\\dist\\";
  const std::string dest = TestDir() + "Oxbarrow\\";
  const std::string manifest = ReadFileBytes(dist + "setup.ini");
  ASSERT_FALSE(manifest.empty()) << "no signed distribution in " << dist;
  DeleteKeyInBothViews(HKEY_LOCAL_MACHINE, footprint::kUninstallKey);
  CoInitialize(nullptr);
  {
    RedirectedShellFolders folders(TestDir());
    ChildProcess setup;
    ASSERT_TRUE(setup.Start(dist + "SETUP.EXE", "/t"));
    HWND form = WaitForWindow(setup.Id(), "TForm1", "Oxbarrow Setup", kTimeout);
    ASSERT_NE(form, nullptr);
    SetText(FindControl(form, kIdDestination), dest);
    Click(FindControl(form, kIdInstall));
    HWND completion = WaitForWindow(setup.Id(), "TForm3", "Setup complete", kTimeout);
    ASSERT_NE(completion, nullptr) << WindowText(FindControl(form, kIdLog));
    EXPECT_EQ(SplitLines(WindowText(FindControl(form, kIdLog))), ExpectedSetupLog(manifest, dest));
    EXPECT_EQ(ReadFileBytes(dest + "UnInstal.exe"), ReadFileBytes(dist + "SETUP.EXE"));
    EXPECT_EQ(ReadFileBytes(dest + "Oxbarrow.exe"), ReadFileBytes(dist + "Oxbarrow.exe"));
    setup.Kill();
  }
  CoUninitialize();
  DeleteKeyInBothViews(HKEY_LOCAL_MACHINE, footprint::kUninstallKey);
}

}  // namespace
