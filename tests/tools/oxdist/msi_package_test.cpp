// msi on a small distribution: the tables of the package it builds, read back with
// msiinfo, hold every row SETUP.EXE's and UnInstal.exe's behaviour asks for, also the rows
// wixl cannot write; the same inputs give the same bytes; what it refuses.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "dist_folder.h"
#include "external_tool.h"
#include "make.h"
#include "msi_package.h"
#include "msi_tables.h"
#include "product_tree.h"

namespace {

const std::vector<std::pair<std::string, std::string>> kProduct = {
    {"Oxbarrow.exe", "program"},
    {"OXBARROW.INI", "settings"},
    {"MACHINES.LST", "machines"},
    {"Readme.txt", "read me"},
    {"Tools/probe.exe", "probe"},
    {"Samples/postman.exe", "postman"},
    {"Samples/postman.msg", "message"},
    {"doc/English/contents.htm", "help"},
    {"doc/English/Examples/", ""},
    {"doc/Images/logo.gif", "logo"},
    {"doc/French/Soci\xc3\xa9t\xc3\xa9.htm", "page"},
};

std::string Joined(const Report& report) {
  std::string text;
  for (const std::string& line : Lines(report)) text += line + "\n";
  return text;
}

// The distribution of kProduct, made as a distribution maker makes one.
fs::path MakeDist(const DistFolder& folder, const std::string& name,
                  const std::vector<std::string>& userOwned = {"*.INI", "*.LST", "*.msg"}) {
  DistFolder product;
  product.Layout(kProduct);
  MakeOptions options;
  options.userOwned = userOwned;
  options.setup = Setup32();
  const fs::path dist = folder.Root() / name;
  const Report report = MakeDistribution(product.Root(), dist, options);
  EXPECT_EQ(report.Count(Severity::kError), 0) << Joined(report);
  return dist;
}

PackageOptions Version(const std::string& version) {
  PackageOptions options;
  options.version = version;
  return options;
}

fs::path MakeMsi(const fs::path& dist, const fs::path& package, const std::string& version = "1.2.3") {
  const Report report = MakePackage(dist, package, Version(version));
  EXPECT_EQ(report.Count(Severity::kError), 0) << Joined(report);
  return package;
}

MsiTable Export(const fs::path& package, const std::string& name) {
  const ToolRun run = RunTool({"msiinfo", "export", Utf8Of(package), name});
  MsiTable table;
  EXPECT_TRUE(MsiTable::Parse(run.output, table)) << name << ": " << run.output;
  return table;
}

// The rows of a table as maps from column to value.
std::vector<std::map<std::string, std::string>> Rows(const fs::path& package, const std::string& name) {
  const MsiTable table = Export(package, name);
  std::vector<std::map<std::string, std::string>> rows;
  for (const std::vector<std::string>& row : table.rows) {
    std::map<std::string, std::string> values;
    for (size_t i = 0; i < table.columns.size(); ++i) values[table.columns[i]] = row[i];
    rows.push_back(values);
  }
  return rows;
}

std::map<std::string, std::string> RowWhere(const fs::path& package, const std::string& table, const std::string& column,
                                            const std::string& value) {
  for (const auto& row : Rows(package, table))
    if (row.at(column) == value) return row;
  ADD_FAILURE() << "no " << table << " row with " << column << " = " << value;
  return {};
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Folder paths below the product folder as "doc\english" (lower case; "" for the product
// folder itself), others as "ProgramMenuFolder\oxbarrow".
std::map<std::string, std::string> FolderPaths(const fs::path& package) {
  std::map<std::string, std::pair<std::string, std::string>> parents;
  for (const auto& row : Rows(package, "Directory")) {
    std::string name = row.at("DefaultDir");
    name = name.substr(name.find('|') + 1);
    parents[row.at("Directory")] = {row.at("Directory_Parent"), name.substr(0, name.find(':'))};
  }
  std::map<std::string, std::string> paths;
  for (const auto& [id, entry] : parents) {
    std::string path, at = id;
    while (at != "INSTALLDIR" && parents.count(parents[at].first) && parents[at].first != "TARGETDIR") {
      path = Lower(parents[at].second) + (path.empty() ? "" : "\\" + path);
      at = parents[at].first;
    }
    paths[id] = at == "INSTALLDIR" ? path : at + "\\" + path;
  }
  return paths;
}

std::string Summary(const fs::path& package) { return RunTool({"msiinfo", "suminfo", Utf8Of(package)}).output; }

struct FileRule {
  bool userOwned;  // NeverOverwrite: an update keeps the user's copy
  bool permanent;  // the uninstaller leaves it
};

TEST(MsiPackage, HoldsEveryFileWithWhatAnUpdateAndARemovalDoToIt) {
  DistFolder folder;
  const fs::path package = MakeMsi(MakeDist(folder, "dist"), folder.Root() / "oxbarrow.msi");
  const std::map<std::string, FileRule> expected = {
      {"oxbarrow.exe", {false, false}},        {"oxbarrow.ini", {true, false}},
      {"machines.lst", {true, false}},         {"readme.txt", {false, true}},
      {"tools\\probe.exe", {false, true}},     {"samples\\postman.exe", {false, false}},
      {"samples\\postman.msg", {true, false}}, {"doc\\english\\contents.htm", {false, false}},
      {"doc\\images\\logo.gif", {false, false}}, {"doc\\french\\soci\xc3\xa9t\xc3\xa9.htm", {false, false}},
  };
  const std::map<std::string, std::string> folders = FolderPaths(package);
  std::map<std::string, std::map<std::string, std::string>> components;
  for (const auto& row : Rows(package, "Component")) components[row.at("Component")] = row;
  std::map<std::string, FileRule> found;
  for (const auto& file : Rows(package, "File")) {
    const auto& component = components[file.at("Component_")];
    const std::string folderPath = folders.at(component.at("Directory_"));
    const std::string path = (folderPath.empty() ? "" : folderPath + "\\") + Lower(file.at("FileName"));
    const int attributes = std::stoi(component.at("Attributes"));
    found[path] = {(attributes & 128) != 0, (attributes & 16) != 0};
    EXPECT_EQ(component.at("KeyPath"), file.at("File")) << path;
    EXPECT_EQ(attributes & ~(128 | 16), 0) << path;
  }
  ASSERT_EQ(found.size(), expected.size());
  for (const auto& [path, rule] : expected) {
    ASSERT_EQ(found.count(path), 1u) << path;
    EXPECT_EQ(found[path].userOwned, rule.userOwned) << path;
    EXPECT_EQ(found[path].permanent, rule.permanent) << path;
  }
  // Every folder a "D" entry names is made, also an empty one; one the uninstaller does not
  // remove stays.
  std::map<std::string, bool> created;
  for (const auto& row : Rows(package, "CreateFolder"))
    created[folders.at(row.at("Directory_"))] = (std::stoi(components[row.at("Component_")].at("Attributes")) & 16) != 0;
  EXPECT_EQ(created, (std::map<std::string, bool>{{"", false},
                                                  {"samples", false},
                                                  {"tools", true},
                                                  {"doc", false},
                                                  {"doc\\english", false},
                                                  {"doc\\english\\examples", false},
                                                  {"doc\\french", false},
                                                  {"doc\\images", false}}));
}

TEST(MsiPackage, RemovesWhatTheUninstallerRemovesByMaskAndByName) {
  DistFolder folder;
  const fs::path package = MakeMsi(MakeDist(folder, "dist"), folder.Root() / "oxbarrow.msi");
  std::set<std::pair<std::string, std::string>> expected = {
      {"doc\\images", "*.gif"}, {"doc\\images", "*.jpg"}, {"doc\\images", ""}, {"doc", ""}, {"samples", ""}, {"", ""},
      // Its fixed names that this distribution does not install (the product may write them).
      {"", "SENTRIES.LST"}, {"", "SWEEPERS.LST"}, {"", "ENDPOINT.LST"}, {"", "CLOCKSRC.LST"}, {"", "RISE.WAV"},
      {"", "BELLS.WAV"}, {"", "FALL.WAV"}, {"", "sieve.lst"}, {"", "Domains.lst"}, {"", "dgprobe.lst"},
      {"", "sentries.log"}, {"samples", "notify.exe"}, {"samples", "postman.ini"},
      {"ProgramMenuFolder\\oxbarrow", ""}};
  for (const char* language : {"english", "russian", "spanish", "german", "french", "italian", "ukrainian",
                               "portuguese"}) {
    const std::string pages = std::string("doc\\") + language;
    expected.insert({{pages, "*.htm"}, {pages, ""}, {pages + "\\examples", "*.htm"}, {pages + "\\examples", ""}});
  }
  const std::map<std::string, std::string> folders = FolderPaths(package);
  std::set<std::pair<std::string, std::string>> found;
  for (const auto& row : Rows(package, "RemoveFile")) {
    found.insert({folders.at(row.at("DirProperty")), row.at("FileName")});
    EXPECT_EQ(row.at("InstallMode"), "2") << "removed on uninstall only: " << row.at("FileName");
    // On a component every version has: an upgrade, which removes the older version while
    // this one holds the component, leaves the new files alone.
    EXPECT_EQ(row.at("Component_"), row.at("DirProperty") == "PROGRAMGROUPFOLDER" ? "ProgramGroup" : "ProductFolder");
  }
  EXPECT_EQ(found, expected);
}

TEST(MsiPackage, EntryShortcutsUpgradesAndRefusalsAreInTheTables) {
  DistFolder folder;
  const fs::path package = MakeMsi(MakeDist(folder, "dist"), folder.Root() / "oxbarrow.msi");

  std::map<std::string, std::string> properties;
  for (const auto& row : Rows(package, "Property")) properties[row.at("Property")] = row.at("Value");
  for (const auto& [name, value] : std::map<std::string, std::string>{{"ProductName", "Oxbarrow"},
                                                                     {"Manufacturer", "Ambergrove"},
                                                                     {"ProductVersion", "1.2.3"},
                                                                     {"ALLUSERS", "1"},
                                                                     {"ARPNOMODIFY", "1"},
                                                                     {"ARPNOREPAIR", "1"},
                                                                     {"REINSTALLMODE", "amus"},
                                                                     {"DESKTOPICON", "1"},
                                                                     {"PROGRAMGROUP", "1"}})
    EXPECT_EQ(properties[name], value) << name;
  EXPECT_EQ(properties["ProductCode"], ProductCodeOf("1.2.3"));
  for (const char* secure : {"INSTALLDIR", "DESKTOPICON", "PROGRAMGROUP"})
    EXPECT_NE(properties["SecureCustomProperties"].find(secure), std::string::npos) << secure;
  EXPECT_NE(Summary(package).find("Template: Intel;1033"), std::string::npos) << "a 32-bit package";

  // The completion dialog's shortcuts, each left out by its property.
  EXPECT_EQ(RowWhere(package, "Component", "Component", "DesktopIcon").at("Condition"), "DESKTOPICON <> \"0\"");
  EXPECT_EQ(RowWhere(package, "Component", "Component", "ProgramGroup").at("Condition"), "PROGRAMGROUP <> \"0\"");
  using Link = std::vector<std::string>;  // folder, name, component, target, arguments, description, icon, working folder
  std::vector<Link> links;
  for (const auto& row : Rows(package, "Shortcut"))
    links.push_back({row.at("Directory_"), row.at("Name"), row.at("Component_"), row.at("Target"), row.at("Arguments"),
                     row.at("Description"), row.at("Icon_"), row.at("WkDir")});
  EXPECT_EQ(links, (std::vector<Link>{
                       {"DesktopFolder", "Oxbarrow", "DesktopIcon", "[INSTALLDIR]Oxbarrow.exe", "", "Oxbarrow", "",
                        "INSTALLDIR"},
                       {"PROGRAMGROUPFOLDER", "Oxbarrow", "ProgramGroup", "[INSTALLDIR]Oxbarrow.exe", "",
                        "Oxbarrow application", "", "INSTALLDIR"},
                       {"PROGRAMGROUPFOLDER", "Help", "ProgramGroup", "[INSTALLDIR]doc\\English\\contents.htm", "",
                        "Oxbarrow Help (English)", "", "INSTALLDIR"},
                       {"PROGRAMGROUPFOLDER", "UnInstall", "ProgramGroup", "[SystemFolder]msiexec.exe",
                        "/x [ProductCode]", "Oxbarrow UnInstaller", "SetupIcon.exe", "INSTALLDIR"},
                   }));
  EXPECT_EQ(RowWhere(package, "Directory", "Directory", "PROGRAMGROUPFOLDER").at("Directory_Parent"),
            "ProgramMenuFolder");

  // Older versions are replaced, newer ones refuse this one.
  using Upgrade = std::vector<std::string>;  // minimum, maximum, attributes, property
  std::vector<Upgrade> upgrades;
  for (const auto& row : Rows(package, "Upgrade")) {
    EXPECT_EQ(row.at("UpgradeCode"), properties["UpgradeCode"]);
    upgrades.push_back({row.at("VersionMin"), row.at("VersionMax"), row.at("Attributes"), row.at("ActionProperty")});
  }
  EXPECT_EQ(upgrades, (std::vector<Upgrade>{{"", "1.2.3", "1", "WIX_UPGRADE_DETECTED"},
                                            {"1.2.3", "", "2", "WIX_DOWNGRADE_DETECTED"}}));
  std::map<std::string, std::string> conditions;
  for (const auto& row : Rows(package, "LaunchCondition")) conditions[row.at("Condition")] = row.at("Description");
  EXPECT_EQ(conditions, (std::map<std::string, std::string>{
                            {"Installed OR NOT (SETUPEXEENTRY OR SETUPEXEENTRY64)",
                             "Oxbarrow is installed on this machine by its SETUP.EXE. Remove that installation first "
                             "(Oxbarrow in the list of programs, or UnInstal.exe in its folder), then install this "
                             "package."},
                            {"NOT WIX_DOWNGRADE_DETECTED",
                             "A newer version of Oxbarrow is installed on this machine. This package (version 1.2.3) "
                             "installs nothing over it: remove the newer version first to go back to this one."}}));

  // SETUP.EXE's uninstall entry, in the view a 32-bit program writes it to and in the other.
  std::map<std::string, std::string> searches;
  for (const auto& row : Rows(package, "AppSearch")) searches[row.at("Property")] = row.at("Signature_");
  for (const auto& [property, type] : std::map<std::string, std::string>{{"SETUPEXEENTRY", "2"},
                                                                        {"SETUPEXEENTRY64", "18"}}) {
    const auto locator = RowWhere(package, "RegLocator", "Signature_", searches[property]);
    EXPECT_EQ(locator.at("Root"), "2") << "HKEY_LOCAL_MACHINE";
    EXPECT_EQ(locator.at("Key"), "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Oxbarrow");
    EXPECT_EQ(locator.at("Name"), "UninstallString");
    EXPECT_EQ(locator.at("Type"), type) << "a raw value, 64-bit view with 16";
  }

  // An upgrade goes to the older version's folder: found by a component in the product
  // folder that every version has.
  const auto locator = RowWhere(package, "CompLocator", "Signature_", searches["OLDERINSTALLDIR"]);
  const auto productFolder = RowWhere(package, "Component", "Component", "ProductFolder");
  EXPECT_EQ(locator.at("ComponentId"), productFolder.at("ComponentId"));
  EXPECT_EQ(productFolder.at("Directory_"), "INSTALLDIR");
  EXPECT_EQ(locator.at("Type"), "0") << "the folder";
  std::map<std::string, std::vector<std::string>> actions;
  for (const auto& row : Rows(package, "CustomAction"))
    actions[row.at("Action")] = {row.at("Type"), row.at("Source"), row.at("Target")};
  EXPECT_EQ(actions, (std::map<std::string, std::vector<std::string>>{
                         {"InstallDirOfOlderVersion", {"51", "INSTALLDIR", "[OLDERINSTALLDIR]"}},
                         {"InstallDirIn64BitProgramFiles",
                          {"51", "INSTALLDIR", "[%ProgramW6432]\\Ambergrove\\Oxbarrow\\"}}}));
  for (const char* table : {"InstallUISequence", "InstallExecuteSequence"}) {
    std::map<std::string, std::pair<int, std::string>> sequence;
    for (const auto& row : Rows(package, table)) sequence[row.at("Action")] = {std::stoi(row.at("Sequence")), row.at("Condition")};
    EXPECT_LT(sequence["AppSearch"].first, sequence["InstallDirOfOlderVersion"].first) << table;
    EXPECT_LT(sequence["InstallDirOfOlderVersion"].first, sequence["InstallDirIn64BitProgramFiles"].first) << table;
    EXPECT_LT(sequence["InstallDirIn64BitProgramFiles"].first, sequence["CostFinalize"].first) << table;
    EXPECT_EQ(sequence["InstallDirOfOlderVersion"].second, "NOT INSTALLDIR AND OLDERINSTALLDIR") << table;
    EXPECT_EQ(sequence["InstallDirIn64BitProgramFiles"].second, "NOT INSTALLDIR AND VersionNT64 AND %ProgramW6432") << table;
    EXPECT_LT(sequence["FindRelatedProducts"].first, sequence["LaunchConditions"].first) << table;
    EXPECT_LT(sequence["AppSearch"].first, sequence["LaunchConditions"].first) << table;
    if (std::string(table) != "InstallExecuteSequence") continue;
    // The older version is removed once the new files are in and before this version registers.
    EXPECT_LT(sequence["InstallFiles"].first, sequence["InstallExecute"].first);
    EXPECT_LT(sequence["InstallExecute"].first, sequence["RemoveExistingProducts"].first);
    EXPECT_LT(sequence["RemoveExistingProducts"].first, sequence["RegisterProduct"].first);
    EXPECT_LT(sequence["RemoveExistingProducts"].first, sequence["PublishProduct"].first);
    EXPECT_LT(sequence["PublishProduct"].first, sequence["InstallFinalize"].first);
  }
}

TEST(MsiPackage, TheSameInputsGiveTheSameBytes) {
  DistFolder folder;
  const fs::path first = MakeMsi(MakeDist(folder, "dist"), folder.Root() / "first.msi");
  // The same product made into a distribution again: other folders, other file times.
  const fs::path again = MakeMsi(MakeDist(folder, "again"), folder.Root() / "again.msi");
  EXPECT_EQ(ReadBytes(again), ReadBytes(first));
  EXPECT_NE(Summary(first).find("Created: Sat Jan  1 00:00:00 2000"), std::string::npos) << Summary(first);

  // A newer version: another product code and package code, the same upgrade code and components.
  const fs::path newer = MakeMsi(folder.Root() / "dist", folder.Root() / "newer.msi", "1.3.0");
  auto value = [](const fs::path& package, const char* property) {
    return RowWhere(package, "Property", "Property", property).at("Value");
  };
  EXPECT_NE(value(newer, "ProductCode"), value(first, "ProductCode"));
  EXPECT_EQ(value(newer, "UpgradeCode"), value(first, "UpgradeCode"));
  auto componentCodes = [](const fs::path& package) {
    std::map<std::string, std::string> codes;
    for (const auto& row : Rows(package, "Component")) codes[row.at("Component")] = row.at("ComponentId");
    return codes;
  };
  EXPECT_EQ(componentCodes(newer), componentCodes(first));
  auto packageCode = [](const fs::path& package) {
    const std::string summary = Summary(package);
    const size_t at = summary.find("Revision number (UUID): ");
    return at == std::string::npos ? std::string() : summary.substr(at, 62);
  };
  EXPECT_NE(packageCode(newer), packageCode(first));
  // Only a file's rule changed (settings no longer user-owned): another package code too.
  const fs::path otherRule = MakeMsi(MakeDist(folder, "other", {"*.LST", "*.msg"}), folder.Root() / "other.msi");
  EXPECT_NE(packageCode(otherRule), packageCode(first));
}

// SETUP.EXE would copy itself over a file of the uninstaller's name: check refuses such a
// distribution, and so no package is made of it.
TEST(MsiPackage, IsNotMadeOfADistributionWithAFileNamedLikeTheUninstallerCopy) {
  DistFolder dist;
  dist.Layout({{"setup.ini", "2\r\nD\r\n1 Oxbarrow.exe\r\n1 UnInstal.exe\r\n"},
               {"Oxbarrow.exe", "program"},
               {"UnInstal.exe", "a copy of an old setup"}});
  fs::copy_file(Setup32(), dist.Root() / "SETUP.EXE");
  const fs::path package = dist.Root() / "oxbarrow.msi";
  const Report report = MakePackage(dist.Root(), package, Version("1.0.0"));
  EXPECT_NE(Joined(report).find("setup.ini:4: error: SETUP.EXE copies itself over this file as UnInstal.exe"),
            std::string::npos)
      << Joined(report);
  EXPECT_FALSE(fs::exists(package));
}

TEST(MsiPackage, RefusesAVersionWindowsInstallerCannotCompare) {
  DistFolder folder;
  const fs::path dist = MakeDist(folder, "dist");
  for (const char* version : {"", "1.2", "1.2.3.4", "256.0.0", "1.256.0", "1.0.65536", "1.x.3", "01.2.3", "-1.2.3",
                              "1..3", "1.2.3 "}) {
    const fs::path package = folder.Root() / "refused.msi";
    const Report report = MakePackage(dist, package, Version(version));
    const std::vector<std::string> lines = Lines(report);
    ASSERT_EQ(lines.size(), 1u) << version;
    EXPECT_EQ(lines[0].rfind(Utf8Of(package) + ": error: --version " + version + ": ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("X.Y.Z (X and Y up to 255, Z up to 65535)"), std::string::npos) << lines[0];
    EXPECT_EQ(report.ExitStatus(false), 2);
    EXPECT_FALSE(fs::exists(package)) << version;
  }
}

TEST(MsiPackage, MakesNothingOfADistributionWithErrors) {
  DistFolder folder;
  const fs::path dist = MakeDist(folder, "dist");
  fs::remove(dist / "OXBARROW.INI");
  const fs::path package = folder.Root() / "oxbarrow.msi";
  folder.Write("oxbarrow.msi", "the package of last week");
  const Report report = MakePackage(dist, package, Version("1.2.3"));
  EXPECT_NE(Joined(report).find(Utf8Of(package) + ": error: not made: the distribution has errors\n"), std::string::npos)
      << Joined(report);
  EXPECT_NE(Joined(report).find("\"OXBARROW.INI\" is not in the distribution"), std::string::npos) << Joined(report);
  EXPECT_EQ(report.ExitStatus(false), 2);
  EXPECT_EQ(ReadBytes(package), "the package of last week");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Root()), fs::directory_iterator()), 2) << "dist and the old package only";
}

TEST(MsiPackage, EveryWarningOfWixlIsAnError) {
  DistFolder folder;
  // wixl drops an attribute it does not know, NeverOverwrite among them, with a warning only.
  folder.Write("source.wxs",
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\n"
               "  <Product Id=\"11111111-2222-3333-4444-555555555555\" Name=\"Oxbarrow\" Language=\"1033\" "
               "Version=\"1.0.0\" Manufacturer=\"Ambergrove\" UpgradeCode=\"11111111-2222-3333-4444-666666666666\">\n"
               "    <Package InstallerVersion=\"200\" Compressed=\"yes\" InstallScope=\"perMachine\"/>\n"
               "    <Media Id=\"1\" Cabinet=\"product.cab\" EmbedCab=\"yes\"/>\n"
               "    <Directory Id=\"TARGETDIR\" Name=\"SourceDir\">\n"
               "      <Directory Id=\"INSTALLDIR\" Name=\"Oxbarrow\">\n"
               "        <Component Id=\"c\" Guid=\"11111111-2222-3333-4444-000000000001\" NeverOverwrite=\"yes\">\n"
               "          <File Id=\"f\" Name=\"OXBARROW.INI\" Source=\"OXBARROW.INI\" KeyPath=\"yes\"/>\n"
               "        </Component>\n"
               "      </Directory>\n"
               "    </Directory>\n"
               "    <Feature Id=\"Product\" Level=\"1\"><ComponentRef Id=\"c\"/></Feature>\n"
               "  </Product>\n"
               "</Wix>\n");
  folder.Write("OXBARROW.INI", "settings");
  std::string error;
  EXPECT_FALSE(BuildWithWixl(folder.Root() / "source.wxs", folder.Root() / "built.msi", error));
  EXPECT_EQ(error.rfind("wixl warns or fails (every warning of it is an error here): ", 0), 0u) << error;
  EXPECT_NE(error.find("NeverOverwrite"), std::string::npos) << error;
}

TEST(MsiPackage, CheckTellsAPackageFromAnotherFile) {
  DistFolder folder;
  const fs::path package = MakeMsi(MakeDist(folder, "dist"), folder.Root() / "oxbarrow.msi");
  EXPECT_TRUE(IsPackageFile(package));
  EXPECT_FALSE(IsPackageFile(folder.Root() / "dist"));
  EXPECT_EQ(Lines(CheckPackage(package, "")), std::vector<std::string>{}) << "unsigned: nothing to say";
  folder.Write("notes.msi", "not a package");
  EXPECT_EQ(Lines(CheckPackage(folder.Root() / "notes.msi", "")),
            std::vector<std::string>{Utf8Of(folder.Root() / "notes.msi") + ": error: not a Windows Installer package"});
}

}  // namespace
