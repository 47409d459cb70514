// The packages oxdist made of the sample distribution, installed, upgraded and removed
// silently by the real Windows Installer of the prefix (msiexec), as a company meets them:
// version 1.0.0; 1.1.0, which drops one user-owned file, renames another, adds, drops and
// moves files; a rebuild of 1.1.0 at the same version; an upgrade given another folder; an
// older version refused; the removal after each. Compared with what SETUP.EXE and
// UnInstal.exe do with the same distribution. Wine's installer puts a per-machine package's
// shortcuts into the current user's folders (Windows: the public ones), which the tests point
// into their own folder; what Wine does not show (removal masks, file dates, the entry's
// icon) is tested on the package's tables (msi_package_test).
#include <gtest/gtest.h>

#include "control_ids.h"
#include "footprint.h"
#include "setup/file_list.h"
#include "product_footprint.h"
#include "rtl/scoped.h"
#include "rtl/strings.h"
#include "setup_driver.h"
#include "test_support.h"
#include "uninstall_driver.h"

namespace {

// The versions of the package and their codes.
struct Packages {
  const std::string older = TestPackage("oxbarrow-1.0.0.msi");
  const std::string newer = TestPackage("oxbarrow-1.1.0.msi");
  const std::string rebuild = TestPackage("oxbarrow-1.1.0-rebuild.msi");
  const std::string newerDist = TestPackage("dist-1.1.0\\");
  const std::string rebuildDist = TestPackage("dist-1.1.0-rebuild\\");
  const std::string olderCode = PackageProperty(older, "ProductCode");
  const std::string newerCode = PackageProperty(newer, "ProductCode");
  const std::string rebuildCode = PackageProperty(rebuild, "ProductCode");
  const std::string upgradeCode = PackageProperty(older, "UpgradeCode");
};

// The folder SETUP.EXE proposes, which the package takes when no INSTALLDIR is given: gone
// when it comes and when it goes (no other test installs there).
class DefaultFolder {
public:
  DefaultFolder() { RemoveTree(Path()); }
  ~DefaultFolder() { RemoveTree(Path()); }
  static std::string Path() { return std::string(footprint::kDefaultDestination) + "\\"; }
};

// The lines of Wine's list of programs that name Oxbarrow.
Lines ListedOxbarrow() {
  const std::string file = TestDir() + "programs.txt";
  EXPECT_EQ(RunWithOutputTo("uninstaller.exe --list", file), 0);
  Lines listed;
  for (const std::string& line : SplitLines(ReadFileBytes(file)))
    if (line.find("|||Oxbarrow") != std::string::npos) listed.push_back(line);
  return listed;
}

// Compares two trees path by path, so a difference names its file.
void ExpectSameTree(const std::map<std::string, std::string>& actual,
                    const std::map<std::string, std::string>& expected) {
  for (const auto& [path, bytes] : expected) {
    const auto found = actual.find(path);
    if (found == actual.end())
      ADD_FAILURE() << "missing: " << path;
    else
      EXPECT_TRUE(found->second == bytes) << "other bytes: " << path;
  }
  for (const auto& [path, bytes] : actual)
    if (expected.count(path) == 0) ADD_FAILURE() << "not expected: " << path;
}

// What a distribution installs: its files and folders but SETUP.EXE, setup.ini and the list
// of its files.
std::map<std::string, std::string> InstalledFrom(const std::string& dist) {
  std::map<std::string, std::string> tree = TreeContents(dist);
  tree.erase(footprint::kSetupExeName);
  tree.erase(footprint::kManifestName);
  tree.erase(kFileListName);
  return tree;
}

// A number under a key of HKEY_LOCAL_MACHINE, in whichever registry view holds the key.
DWORD EntryNumber(const std::string& key, const char* name) {
  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    HKEY opened;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | view, &opened) != ERROR_SUCCESS) continue;
    const ScopedRegKey entry(opened);
    DWORD value = 0, size = sizeof value;
    if (RegQueryValueExA(entry.Get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS)
      return value;
  }
  return 0;
}

void WriteUserFiles(const std::string& folder) {
  WriteFileBytes(folder + "notes.txt", "the user's notes");
  WriteFileBytes(folder + "doc\\English\\notes.txt", "the user's notes on the help");
  CreateDirectoryA((folder + "Extra").c_str(), nullptr);
  WriteFileBytes(folder + "Extra\\mine.txt", "the user's own folder");
}

// What UnInstal.exe leaves of an installation of 1.1.0 (or its rebuild): the files and
// folders its lists do not name.
const std::map<std::string, std::string> kLeftOf110 = {
    {"ENDPOINTS.LST", ""}, {"Tools\\", ""}, {"Tools\\notify.exe", ""}, {"Tools\\probe.txt", ""}};

std::map<std::string, std::string> LeftOf110(const std::string& dist) {
  std::map<std::string, std::string> left;
  for (const auto& [path, bytes] : kLeftOf110) left[path] = path.back() == '\\' ? "" : ReadFileBytes(dist + path);
  return left;
}

TEST(MsiInstall, InstallsWhatSetupExeInstallsAndRemovesWhatUnInstalRemoves) {
  const Packages packages;
  ASSERT_FALSE(packages.olderCode.empty()) << "no package " << packages.older;
  const RemovedProducts removed({packages.olderCode, packages.newerCode, packages.rebuildCode});
  IsolatedFootprint footprint(TestDir());
  const std::string bySetup = TestDir() + "by setup\\", byPackage = TestDir() + "by package\\";

  // SETUP.EXE from the distribution the package was made of.
  {
    SetupDriver setup(kRunTimeout);
    ASSERT_NE(setup.Start(BuildDir() + "dist\\SETUP.EXE", "/t"), nullptr);
    setup.InstallInto(bySetup);
    ASSERT_NE(setup.WaitForCompletion(), nullptr) << setup.Log();
    setup.Kill();
  }
  // Its uninstall entry would stop the package (a test of its own).
  DeleteKeyInBothViews(HKEY_LOCAL_MACHINE, footprint::kUninstallKey);

  ASSERT_EQ(Msiexec("/i " + QuotedPath(packages.older) + " INSTALLDIR=" + QuotedPath(byPackage), TestDir() + "install.log"), 0)
      << ReadFileBytes(TestDir() + "install.log");
  std::map<std::string, std::string> installedBySetup = TreeContents(bySetup);
  ASSERT_EQ(installedBySetup.erase(footprint::kUninstallerExe), 1u);
  ExpectSameTree(TreeContents(byPackage), installedBySetup);

  // The entry in the system's list of programs, with the folder the product is in.
  EXPECT_TRUE(ProductInstalled(packages.olderCode));
  EXPECT_EQ(ListedOxbarrow(), Lines{packages.olderCode + "|||Oxbarrow"});
  EXPECT_EQ(InstalledProductInfo(packages.olderCode, "ProductName"), "Oxbarrow");
  EXPECT_EQ(InstalledProductInfo(packages.olderCode, "VersionString"), "1.0.0");
  EXPECT_EQ(InstalledProductInfo(packages.olderCode, "Publisher"), "Ambergrove");
  EXPECT_EQ(InstalledProductInfo(packages.olderCode, "InstallLocation"), byPackage);
  const std::string entry = std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + packages.olderCode;
  for (const char* value : {"NoModify", "NoRepair"}) EXPECT_EQ(EntryNumber(entry, value), 1u) << value;

  // The completion dialog's shortcuts.
  struct Link {
    std::string file, target, description;
  };
  const std::string group = footprint.Folders().Programs() + footprint::kProgramGroup + "\\";
  for (const Link& link : {Link{footprint.Folders().Desktop() + footprint::kDesktopLink,
                                byPackage + footprint::kProductExe, footprint::kDesktopLinkDescription},
                           Link{footprint.Folders().Programs() + footprint::kGroupProductLink,
                                byPackage + footprint::kProductExe, footprint::kGroupProductDescription},
                           Link{footprint.Folders().Programs() + footprint::kGroupHelpLink,
                                byPackage + footprint::kHelpPage, footprint::kGroupHelpDescription}}) {
    const ShortcutFields fields = ReadShortcut(link.file);
    ASSERT_TRUE(fields.loaded) << link.file;
    EXPECT_EQ(fields.path, link.target) << link.file;
    EXPECT_EQ(fields.description, link.description) << link.file;
    EXPECT_EQ(fields.workingFolder, byPackage) << link.file;
    EXPECT_EQ(fields.arguments, "") << link.file;
  }
  // The group's uninstall link removes the package, with the icon of SETUP.EXE's uninstaller.
  const ShortcutFields uninstall = ReadShortcut(footprint.Folders().Programs() + footprint::kGroupUninstallLink);
  ASSERT_TRUE(uninstall.loaded);
  EXPECT_EQ(uninstall.description, footprint::kGroupUninstallDescription);
  EXPECT_EQ(uninstall.arguments, "/x " + packages.olderCode);
  EXPECT_EQ(ReadFileBytes(uninstall.iconFile), ReadFileBytes(BuildDir() + "dist\\SETUP.EXE")) << uninstall.iconFile;

  // The user's own files, in both installations; then each is removed by its own uninstaller.
  WriteUserFiles(byPackage);
  WriteUserFiles(bySetup);
  ChildProcess remover;
  ASSERT_TRUE(remover.Start(uninstall.path, uninstall.arguments + " /qn")) << uninstall.path;
  EXPECT_EQ(remover.Wait(kMsiexecTimeout), 0);
  UninstallDriver uninstaller;
  ASSERT_NE(uninstaller.Start(bySetup + footprint::kUninstallerExe, TestDir()), nullptr);
  // The user's page keeps the help folder, so UnInstal.exe warns and stays; the package is
  // gone whole.
  EXPECT_EQ(uninstaller.RunRemoval(),
            (Lines{"Skip (group is absent)", "Skip (icon is absent)", "Ok", "Warning : Cannot delete some files"}));
  EXPECT_EQ(uninstaller.Close(), 0);
  std::map<std::string, std::string> leftBySetup = TreeContents(bySetup);
  EXPECT_EQ(leftBySetup.erase(footprint::kUninstallerExe), 1u);

  // What UnInstal.exe removes is gone, the user's own files and their folders stay.
  const std::map<std::string, std::string> left = {{"notes.txt", "the user's notes"},
                                                   {"doc\\", ""},
                                                   {"doc\\English\\", ""},
                                                   {"doc\\English\\notes.txt", "the user's notes on the help"},
                                                   {"Extra\\", ""},
                                                   {"Extra\\mine.txt", "the user's own folder"}};
  ExpectSameTree(leftBySetup, left);
  ExpectSameTree(TreeContents(byPackage), left);
  EXPECT_FALSE(ProductInstalled(packages.olderCode));
  EXPECT_EQ(ListedOxbarrow(), Lines{});
  EXPECT_FALSE(FileExists(footprint.Folders().Desktop() + footprint::kDesktopLink));
  EXPECT_FALSE(FolderExists(group));
}

TEST(MsiInstall, GoesWhereSetupExeProposesAndLeavesOutTheShortcutsWhenAsked) {
  const Packages packages;
  const RemovedProducts removed({packages.olderCode, packages.newerCode, packages.rebuildCode});
  IsolatedFootprint footprint(TestDir());
  const DefaultFolder folder;
  ASSERT_EQ(Msiexec("/i " + QuotedPath(packages.older) + " DESKTOPICON=0 PROGRAMGROUP=0"), 0);
  EXPECT_EQ(ReadFileBytes(DefaultFolder::Path() + "Oxbarrow.exe"), ReadFileBytes(BuildDir() + "dist\\Oxbarrow.exe"));
  EXPECT_FALSE(FileExists("C:\\Program Files (x86)\\Ambergrove\\Oxbarrow\\Oxbarrow.exe")) << "the 32-bit Program Files";
  EXPECT_FALSE(FileExists(footprint.Folders().Desktop() + footprint::kDesktopLink));
  EXPECT_FALSE(FolderExists(footprint.Folders().Programs() + footprint::kProgramGroup));
  ASSERT_EQ(Msiexec("/x " + packages.olderCode), 0);
  EXPECT_FALSE(FolderExists(DefaultFolder::Path()));
}

// A user-owned file survives every upgrade, listed in the new version or not (SETUP.EXE's
// Update deletes nothing), and goes at the last removal where UnInstal.exe's lists name it.
TEST(MsiInstall, AnUpgradeKeepsEveryUserOwnedFileAndTheLastRemovalTakesWhatTheUninstallerLists) {
  const Packages packages;
  const RemovedProducts removed({packages.olderCode, packages.newerCode, packages.rebuildCode});
  IsolatedFootprint footprint(TestDir());
  const DefaultFolder defaultFolder;
  const std::string dest = TestDir() + "Oxbarrow\\";
  ASSERT_EQ(Msiexec("/i " + QuotedPath(packages.older) + " INSTALLDIR=" + QuotedPath(dest)), 0);
  // The user's settings, kept by 1.1.0; the list of machines, which 1.1.0 no longer has; the
  // endpoints, which 1.1.0 names ENDPOINTS.LST; the sample's message.
  const std::map<std::string, std::string> edited = {{"OXBARROW.INI", "the user's settings"},
                                                     {"MACHINES.LST", "the user's machines"},
                                                     {"ENDPOINT.LST", "the user's endpoints"},
                                                     {"Samples\\postman.msg", "the user's message"}};
  for (const auto& [file, bytes] : edited) WriteFileBytes(dest + file, bytes);

  // No INSTALLDIR: the upgrade goes where the older version is.
  ASSERT_EQ(Msiexec("/i " + QuotedPath(packages.newer), TestDir() + "upgrade.log"), 0)
      << ReadFileBytes(TestDir() + "upgrade.log");
  // 1.1.0's files (a page dropped, a sample moved into Tools, new program and pages), the
  // user's files as the user left them.
  std::map<std::string, std::string> expected = InstalledFrom(packages.newerDist);
  for (const auto& [file, bytes] : edited) expected[file] = bytes;
  ExpectSameTree(TreeContents(dest), expected);
  EXPECT_FALSE(FolderExists(DefaultFolder::Path()));
  EXPECT_FALSE(ProductInstalled(packages.olderCode));
  EXPECT_TRUE(ProductInstalled(packages.newerCode));
  EXPECT_EQ(RelatedProducts(packages.upgradeCode), std::vector<std::string>{packages.newerCode});
  EXPECT_EQ(ListedOxbarrow(), Lines{packages.newerCode + "|||Oxbarrow"});

  const std::map<std::string, std::string> upgraded = TreeContents(dest);
  EXPECT_EQ(Msiexec("/i " + QuotedPath(packages.older), TestDir() + "older.log"), kInstallFailure)
      << "an older version over a newer one";
  EXPECT_NE(ReadFileBytes(TestDir() + "older.log").find("NEWERVERSIONFOUND = " + packages.newerCode), std::string::npos);
  ExpectSameTree(TreeContents(dest), upgraded);
  EXPECT_FALSE(ProductInstalled(packages.olderCode));
  EXPECT_EQ(RelatedProducts(packages.upgradeCode), std::vector<std::string>{packages.newerCode});

  // The removal takes what the uninstaller's lists name, also MACHINES.LST and ENDPOINT.LST,
  // which only 1.0.0 installed; a file they do not know stays, and its folder with it.
  ASSERT_EQ(Msiexec("/x " + packages.newerCode), 0);
  ExpectSameTree(TreeContents(dest), LeftOf110(packages.newerDist));
}

// A corrected build at the same version installs over the earlier one: another product, whose
// upgrade row takes in its own version.
TEST(MsiInstall, ARebuildAtTheSameVersionInstallsOverTheEarlierBuild) {
  const Packages packages;
  const RemovedProducts removed({packages.olderCode, packages.newerCode, packages.rebuildCode});
  IsolatedFootprint footprint(TestDir());
  const std::string dest = TestDir() + "Oxbarrow\\";
  ASSERT_NE(packages.rebuildCode, packages.newerCode);
  ASSERT_EQ(Msiexec("/i " + QuotedPath(packages.newer) + " INSTALLDIR=" + QuotedPath(dest)), 0);
  WriteFileBytes(dest + "OXBARROW.INI", "the user's settings");
  ASSERT_EQ(Msiexec("/i " + QuotedPath(packages.rebuild), TestDir() + "rebuild.log"), 0)
      << ReadFileBytes(TestDir() + "rebuild.log");
  std::map<std::string, std::string> expected = InstalledFrom(packages.rebuildDist);
  expected["OXBARROW.INI"] = "the user's settings";
  ExpectSameTree(TreeContents(dest), expected);
  EXPECT_FALSE(ProductInstalled(packages.newerCode));
  EXPECT_TRUE(ProductInstalled(packages.rebuildCode));
  EXPECT_EQ(RelatedProducts(packages.upgradeCode), std::vector<std::string>{packages.rebuildCode});
  EXPECT_EQ(ListedOxbarrow(), Lines{packages.rebuildCode + "|||Oxbarrow"});
  // The same build again is the installed product: nothing changes.
  EXPECT_EQ(Msiexec("/i " + QuotedPath(packages.rebuild)), 0);
  ExpectSameTree(TreeContents(dest), expected);
  ASSERT_EQ(Msiexec("/x " + packages.rebuildCode), 0);
  ExpectSameTree(TreeContents(dest), LeftOf110(packages.rebuildDist));
  EXPECT_EQ(ListedOxbarrow(), Lines{});
}

// An upgrade given another folder stays in the installed version's and says so in the log;
// nothing is left behind owned by no product.
TEST(MsiInstall, AnUpgradeIntoAnotherFolderStaysInTheInstalledOneAndSaysSo) {
  const Packages packages;
  const RemovedProducts removed({packages.olderCode, packages.newerCode, packages.rebuildCode});
  IsolatedFootprint footprint(TestDir());
  const std::string dest = TestDir() + "Oxbarrow\\", other = TestDir() + "Elsewhere";
  ASSERT_EQ(Msiexec("/i " + QuotedPath(packages.older) + " INSTALLDIR=" + QuotedPath(dest)), 0);
  ASSERT_EQ(Msiexec("/i " + QuotedPath(packages.newer) + " INSTALLDIR=" + QuotedPath(other), TestDir() + "moved.log"), 0);
  EXPECT_FALSE(FolderExists(other));
  std::map<std::string, std::string> expected = InstalledFrom(packages.newerDist);
  for (const char* kept : {"MACHINES.LST", "ENDPOINT.LST"}) expected[kept] = ReadFileBytes(BuildDir() + "dist\\" + kept);
  ExpectSameTree(TreeContents(dest), expected);
  EXPECT_EQ(InstalledProductInfo(packages.newerCode, "InstallLocation"), dest);
  const std::string log = ReadFileBytes(TestDir() + "moved.log");
  EXPECT_NE(log.find("An upgrade stays in the folder of the installed version, " + dest +
                     ", not in the folder asked for, " + other + ": remove the installed version first to move it"),
            std::string::npos)
      << log;
  ASSERT_EQ(Msiexec("/x " + packages.newerCode), 0);
  ExpectSameTree(TreeContents(dest), LeftOf110(packages.newerDist));
  EXPECT_FALSE(FolderExists(other));
}

}  // namespace
