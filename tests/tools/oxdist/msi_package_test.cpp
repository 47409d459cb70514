// msi on a small distribution: the tables of the package it writes, read back with msiinfo
// (msitools), hold every row SETUP.EXE's and UnInstal.exe's behaviour asks for, in the form
// Windows Installer's rules want; the same inputs give the same bytes; what it refuses.
// Where Wine's msiexec cannot show what Windows does, these tables are the test (README:
// Deploying to many machines).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "dist_folder.h"
#include "external_tool.h"
#include "make.h"
#include "msi_file_facts.h"
#include "msi_package.h"
#include "msi_reader.h"
#include "msi_short_names.h"
#include "msi_table.h"
#include "product_tree.h"

namespace {

// Names in UTF-8, as msiinfo gives them.
const std::vector<std::pair<std::string, std::string>> kProduct = {
    {"Oxbarrow.exe", "program"},
    {"OXBARROW.INI", "settings"},
    {"MACHINES.LST", "machines"},
    {"Readme.txt", "read me"},
    {"Tools/probe.exe", "probe"},
    {"Samples/postman.exe", "postman"},
    {"Samples/postman.msg", "message"},
    {"doc/English/contents.htm", "help"},
    {"doc/English/utilities.htm", "utilities"},
    {"doc/English/Examples/", ""},
    {"doc/Images/logo.gif", "logo"},
    {"doc/Portuguese/contents.htm", "ajuda"},
    {"doc/French/Soci\xc3\xa9t\xc3\xa9.htm", "page"},
    {" lead/a.txt", "a folder whose name begins with a blank"},
};

std::string Joined(const Report& report) {
  std::string text;
  for (const std::string& line : Lines(report)) text += line + "\n";
  return text;
}

// The distribution of kProduct (and more), made as a distribution maker makes one.
fs::path MakeDist(const DistFolder& folder, const std::string& name,
                  const std::vector<std::string>& userOwned = {"*.INI", "*.LST", "*.msg"},
                  const std::vector<std::pair<std::string, std::string>>& more = {}) {
  DistFolder product;
  product.Layout(kProduct);
  product.Layout(more);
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

std::map<std::string, std::string> Properties(const fs::path& package) {
  std::map<std::string, std::string> properties;
  for (const auto& row : Rows(package, "Property")) properties[row.at("Property")] = row.at("Value");
  return properties;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Folder paths below the product folder as "doc\english" (lower case, long names; "" for
// the product folder itself), others as "ProgramMenuFolder\oxbarrow".
std::map<std::string, std::string> FolderPaths(const fs::path& package) {
  std::map<std::string, std::pair<std::string, std::string>> parents;
  for (const auto& row : Rows(package, "Directory"))
    parents[row.at("Directory")] = {row.at("Directory_Parent"), LongNameOf(row.at("DefaultDir"))};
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

std::string PackageCode(const fs::path& package) {
  const std::string summary = Summary(package);
  const size_t at = summary.find("Revision number (UUID): ");
  return at == std::string::npos ? std::string() : summary.substr(at, 62);
}

struct FileRule {
  bool userOwned;  // NeverOverwrite and Permanent: an update keeps the user's copy, no upgrade removes it
  bool permanent;  // the uninstaller leaves it
  bool operator==(const FileRule&) const = default;
};

TEST(MsiPackage, HoldsEveryFileWithWhatAnUpdateAndARemovalDoToIt) {
  DistFolder folder;
  const fs::path package = MakeMsi(MakeDist(folder, "dist"), folder.Root() / "oxbarrow.msi");
  const std::map<std::string, FileRule> expected = {
      {"oxbarrow.exe", {false, false}},          {"oxbarrow.ini", {true, false}},
      {"machines.lst", {true, false}},           {"readme.txt", {false, true}},
      {"tools\\probe.exe", {false, true}},       {"samples\\postman.exe", {false, false}},
      {"samples\\postman.msg", {true, false}},   {"doc\\english\\contents.htm", {false, false}},
      {"doc\\english\\utilities.htm", {false, false}}, {"doc\\images\\logo.gif", {false, false}},
      {"doc\\portuguese\\contents.htm", {false, false}}, {"doc\\french\\soci\xc3\xa9t\xc3\xa9.htm", {false, false}},
      {" lead\\a.txt", {false, true}},
  };
  const std::map<std::string, std::string> folders = FolderPaths(package);
  std::map<std::string, std::map<std::string, std::string>> components;
  for (const auto& row : Rows(package, "Component")) components[row.at("Component")] = row;
  std::map<std::string, FileRule> found;
  for (const auto& file : Rows(package, "File")) {
    const auto& component = components[file.at("Component_")];
    const std::string folderPath = folders.at(component.at("Directory_"));
    const std::string path = (folderPath.empty() ? "" : folderPath + "\\") + Lower(LongNameOf(file.at("FileName")));
    const int attributes = std::stoi(component.at("Attributes"));
    EXPECT_TRUE((attributes & 128) == 0 || (attributes & 16) != 0) << path << ": user-owned, so permanent";
    found[path] = {(attributes & 128) != 0, (attributes & 16) != 0 && (attributes & 128) == 0};
    EXPECT_EQ(component.at("KeyPath"), file.at("File")) << path;
    EXPECT_EQ(attributes & ~(128 | 16), 0) << path;
  }
  EXPECT_EQ(found, expected);
  // Every folder a "D" entry names is made, also an empty one; one the uninstaller does not
  // remove stays.
  std::map<std::string, bool> created;
  for (const auto& row : Rows(package, "CreateFolder"))
    created[folders.at(row.at("Directory_"))] = (std::stoi(components[row.at("Component_")].at("Attributes")) & 16) != 0;
  EXPECT_EQ(created, (std::map<std::string, bool>{{"", false},
                                                  {" lead", true},
                                                  {"samples", false},
                                                  {"tools", true},
                                                  {"doc", false},
                                                  {"doc\\english", false},
                                                  {"doc\\english\\examples", false},
                                                  {"doc\\french", false},
                                                  {"doc\\images", false},
                                                  {"doc\\portuguese", false}}));
}

TEST(MsiPackage, RemovesWhatTheUninstallerRemovesByMaskAndByName) {
  DistFolder folder;
  const fs::path package = MakeMsi(MakeDist(folder, "dist"), folder.Root() / "oxbarrow.msi");
  // Its fixed names also where the package installs them (spelled as the package does): a
  // user-owned file stays with its component through every upgrade, and only these rows
  // remove it at the end.
  std::set<std::pair<std::string, std::string>> expected = {
      {"doc\\images", "*.gif"}, {"doc\\images", "*.jpg"}, {"doc\\images", ""}, {"doc", ""}, {"samples", ""}, {"", ""},
      {"", "Oxbarrow.exe"}, {"", "OXBARROW.INI"}, {"", "SENTRIES.LST"}, {"", "MACHINES.LST"}, {"", "SWEEPERS.LST"},
      {"", "ENDPOINT.LST"}, {"", "CLOCKSRC.LST"}, {"", "RISE.WAV"}, {"", "BELLS.WAV"}, {"", "FALL.WAV"},
      {"", "sieve.lst"}, {"", "Domains.lst"}, {"", "dgprobe.lst"}, {"", "sentries.log"}, {"samples", "notify.exe"},
      {"samples", "postman.exe"}, {"samples", "postman.ini"}, {"samples", "postman.msg"},
      {"ProgramMenuFolder\\oxbarrow", ""}, {"ProgramMenuFolder\\oxbarrow", "Oxbarrow.lnk"},
      {"ProgramMenuFolder\\oxbarrow", "Help.lnk"}, {"ProgramMenuFolder\\oxbarrow", "UnInstall.lnk"},
      {"DesktopFolder\\", "Oxbarrow.lnk"}};
  for (const char* language : {"english", "russian", "spanish", "german", "french", "italian", "ukrainian",
                               "portuguese"}) {
    const std::string pages = std::string("doc\\") + language;
    expected.insert({{pages, "*.htm"}, {pages, ""}, {pages + "\\examples", "*.htm"}, {pages + "\\examples", ""}});
  }
  const std::map<std::string, std::string> folders = FolderPaths(package);
  std::set<std::pair<std::string, std::string>> found;
  for (const auto& row : Rows(package, "RemoveFile")) {
    found.insert({folders.at(row.at("DirProperty")), LongNameOf(row.at("FileName"))});
    EXPECT_EQ(row.at("InstallMode"), "2") << "removed on uninstall only: " << row.at("FileName");
    // On a component every version has: an upgrade, which removes the older version while
    // this one holds the component, leaves the new files alone. The shortcuts too: their own
    // components are kept by a value of the installing user's, which whoever removes the
    // product may not have.
    EXPECT_EQ(row.at("Component_"), "ProductFolder");
  }
  EXPECT_EQ(found, expected);
}

TEST(MsiPackage, EntryShortcutsUpgradesAndRefusalsAreInTheTables) {
  DistFolder folder;
  const fs::path package = MakeMsi(MakeDist(folder, "dist"), folder.Root() / "oxbarrow.msi");

  std::map<std::string, std::string> properties = Properties(package);
  for (const auto& [name, value] : std::map<std::string, std::string>{{"ProductName", "Oxbarrow"},
                                                                     {"Manufacturer", "Ambergrove"},
                                                                     {"ProductVersion", "1.2.3"},
                                                                     {"ALLUSERS", "1"},
                                                                     {"ARPNOMODIFY", "1"},
                                                                     {"ARPNOREPAIR", "1"},
                                                                     {"ARPPRODUCTICON", "SetupIcon.exe"},
                                                                     {"DESKTOPICON", "1"},
                                                                     {"PROGRAMGROUP", "1"}})
    EXPECT_EQ(properties[name], value) << name;
  // Windows' file versioning rules decide what an upgrade replaces, not a forced mode (ICE40).
  EXPECT_EQ(properties.count("REINSTALLMODE"), 0u);
  for (const char* secure : {"INSTALLDIR", "DESKTOPICON", "PROGRAMGROUP", "OLDERVERSIONFOUND", "NEWERVERSIONFOUND"})
    EXPECT_NE(properties["SecureCustomProperties"].find(secure), std::string::npos) << secure;
  EXPECT_NE(Summary(package).find("Template: Intel;1033"), std::string::npos) << "a 32-bit package";
  // (msiinfo would export the icon into the current folder: read by the kit's own reader.)
  PackageView view;
  std::string error;
  ASSERT_TRUE(ReadPackageView(package, view, error)) << error;
  EXPECT_EQ(view.tables["Icon"].rows, (std::vector<std::vector<std::string>>{{"SetupIcon.exe", "Icon.SetupIcon.exe"}}));

  // The completion dialog's shortcuts, each left out by its property, in components kept by
  // a value of the installing user's (ICE18, ICE38, ICE43, ICE57).
  for (const auto& [component, property, folderId] : {std::tuple<std::string, std::string, std::string>{
                                                          "DesktopIcon", "DESKTOPICON", "DesktopFolder"},
                                                      {"ProgramGroup", "PROGRAMGROUP", "ProgramGroupFolder"}}) {
    const auto row = RowWhere(package, "Component", "Component", component);
    EXPECT_EQ(row.at("Condition"), property + " <> \"0\"");
    EXPECT_EQ(row.at("Directory_"), folderId);
    EXPECT_EQ(row.at("Attributes"), "4") << "a registry key path";
    const auto value = RowWhere(package, "Registry", "Registry", row.at("KeyPath"));
    EXPECT_EQ(value.at("Root"), "1") << "HKEY_CURRENT_USER";
    EXPECT_EQ(value.at("Component_"), component);
  }
  using Link = std::vector<std::string>;  // folder, name, component, target, arguments, description, icon, working folder
  std::vector<Link> links;
  for (const auto& row : Rows(package, "Shortcut"))
    links.push_back({row.at("Directory_"), LongNameOf(row.at("Name")), row.at("Component_"), row.at("Target"),
                     row.at("Arguments"), row.at("Description"), row.at("Icon_"), row.at("WkDir")});
  EXPECT_EQ(links, (std::vector<Link>{
                       {"DesktopFolder", "Oxbarrow", "DesktopIcon", "[INSTALLDIR]Oxbarrow.exe", "", "Oxbarrow", "",
                        "INSTALLDIR"},
                       {"ProgramGroupFolder", "Oxbarrow", "ProgramGroup", "[INSTALLDIR]Oxbarrow.exe", "",
                        "Oxbarrow application", "", "INSTALLDIR"},
                       {"ProgramGroupFolder", "Help", "ProgramGroup", "[INSTALLDIR]doc\\English\\contents.htm", "",
                        "Oxbarrow Help (English)", "", "INSTALLDIR"},
                       {"ProgramGroupFolder", "UnInstall", "ProgramGroup", "[SystemFolder]msiexec.exe",
                        "/x [ProductCode]", "Oxbarrow UnInstaller", "SetupIcon.exe", "INSTALLDIR"},
                   }));
  EXPECT_EQ(RowWhere(package, "Directory", "Directory", "ProgramGroupFolder").at("Directory_Parent"),
            "ProgramMenuFolder");

  std::map<std::string, std::string> conditions;
  for (const auto& row : Rows(package, "LaunchCondition")) conditions[row.at("Condition")] = row.at("Description");
  EXPECT_EQ(conditions, (std::map<std::string, std::string>{
                            {"Installed OR NOT SETUPEXEENTRY",
                             "Oxbarrow is installed on this machine by its SETUP.EXE. Remove that installation first "
                             "(Oxbarrow in the list of programs, or UnInstal.exe in its folder), then install this "
                             "package."},
                            {"NOT NEWERVERSIONFOUND",
                             "A newer version of Oxbarrow is installed on this machine. This package (version 1.2.3) "
                             "installs nothing over it: remove the newer version first to go back to this one."}}));

  // SETUP.EXE's uninstall entry, in the view a 32-bit program writes it to: a 32-bit package
  // searches no other (ICE80).
  std::map<std::string, std::string> searches;
  for (const auto& row : Rows(package, "AppSearch")) searches[row.at("Property")] = row.at("Signature_");
  const auto entry = RowWhere(package, "RegLocator", "Signature_", searches["SETUPEXEENTRY"]);
  EXPECT_EQ(entry.at("Root"), "2") << "HKEY_LOCAL_MACHINE";
  EXPECT_EQ(entry.at("Key"), "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Oxbarrow");
  EXPECT_EQ(entry.at("Name"), "UninstallString");
  EXPECT_EQ(entry.at("Type"), "2") << "a raw value, the 32-bit view";
  EXPECT_EQ(Rows(package, "RegLocator").size(), 1u);

  // An upgrade goes to the older version's folder: found by a component in the product
  // folder that every version has.
  const auto locator = RowWhere(package, "CompLocator", "Signature_", searches["OLDERINSTALLDIR"]);
  const auto productFolder = RowWhere(package, "Component", "Component", "ProductFolder");
  EXPECT_EQ(locator.at("ComponentId"), productFolder.at("ComponentId"));
  EXPECT_EQ(productFolder.at("Directory_"), "INSTALLDIR");
  EXPECT_EQ(locator.at("Type"), "0") << "the folder";
  for (const char* table : {"InstallUISequence", "InstallExecuteSequence"}) {
    std::map<std::string, std::pair<int, std::string>> sequence;
    for (const auto& row : Rows(package, table)) sequence[row.at("Action")] = {std::stoi(row.at("Sequence")), row.at("Condition")};
    EXPECT_LT(sequence["AppSearch"].first, sequence["InstallDirOfOlderVersion"].first) << table;
    EXPECT_LT(sequence["InstallDirOfOlderVersion"].first, sequence["InstallDirIn64BitProgramFiles"].first) << table;
    EXPECT_LT(sequence["InstallDirIn64BitProgramFiles"].first, sequence["CostFinalize"].first) << table;
    EXPECT_EQ(sequence["InstallDirIn64BitProgramFiles"].second, "NOT INSTALLDIR AND VersionNT64 AND %ProgramW6432") << table;
    EXPECT_LT(sequence["FindRelatedProducts"].first, sequence["LaunchConditions"].first) << table;
    EXPECT_LT(sequence["AppSearch"].first, sequence["LaunchConditions"].first) << table;
    if (std::string(table) != "InstallExecuteSequence") continue;
    // The older version is removed once the new files are in and before this version registers.
    EXPECT_LT(sequence["InstallFiles"].first, sequence["InstallExecute"].first);
    EXPECT_EQ(sequence["InstallExecute"].first + 1, sequence["RemoveExistingProducts"].first) << "ICE63";
    EXPECT_LT(sequence["RemoveExistingProducts"].first, sequence["RegisterProduct"].first);
    EXPECT_LT(sequence["RemoveExistingProducts"].first, sequence["PublishProduct"].first);
    EXPECT_LT(sequence["PublishProduct"].first, sequence["InstallFinalize"].first);
    EXPECT_LT(sequence["InstallValidate"].first, sequence["InstallInitialize"].first);
  }
}

// An upgrade given another folder stays where the installed version is, and says so in the
// log: moved, the components both versions have would leave their files in the old folder,
// owned by no product.
TEST(MsiPackage, AnUpgradeStaysInTheInstalledVersionsFolderAndSaysSo) {
  DistFolder folder;
  const fs::path package = MakeMsi(MakeDist(folder, "dist"), folder.Root() / "oxbarrow.msi");
  std::map<std::string, std::vector<std::string>> actions;
  for (const auto& row : Rows(package, "CustomAction"))
    actions[row.at("Action")] = {row.at("Type"), row.at("Source"), row.at("Target")};
  EXPECT_EQ(actions, (std::map<std::string, std::vector<std::string>>{
                         {"NoteUpgradeStaysInFolder",
                          {"51", "UpgradeStaysInFolder",
                           "An upgrade stays in the folder of the installed version, [OLDERINSTALLDIR], not in the "
                           "folder asked for, [INSTALLDIR]: remove the installed version first to move it"}},
                         {"InstallDirOfOlderVersion", {"51", "INSTALLDIR", "[OLDERINSTALLDIR]"}},
                         {"InstallDirIn64BitProgramFiles",
                          {"51", "INSTALLDIR", "[%ProgramW6432]\\Ambergrove\\Oxbarrow\\"}},
                         {"InstallLocationForPrograms", {"51", "ARPINSTALLLOCATION", "[INSTALLDIR]"}}}));
  EXPECT_EQ(RowWhere(package, "ActionText", "Action", "NoteUpgradeStaysInFolder").at("Description"),
            "The upgrade stays in the folder of the installed version");
  for (const char* table : {"InstallUISequence", "InstallExecuteSequence"}) {
    std::map<std::string, std::pair<int, std::string>> sequence;
    for (const auto& row : Rows(package, table)) sequence[row.at("Action")] = {std::stoi(row.at("Sequence")), row.at("Condition")};
    EXPECT_EQ(sequence["InstallDirOfOlderVersion"].second, "OLDERINSTALLDIR") << table << ": also over INSTALLDIR";
    EXPECT_EQ(sequence["NoteUpgradeStaysInFolder"].second,
              "OLDERINSTALLDIR AND INSTALLDIR AND NOT (INSTALLDIR ~= OLDERINSTALLDIR)") << table;
    EXPECT_LT(sequence["NoteUpgradeStaysInFolder"].first, sequence["InstallDirOfOlderVersion"].first) << table;
  }
  // The list of programs names the folder the product is in and shows SETUP.EXE's icon.
  std::map<std::string, int> execute;
  for (const auto& row : Rows(package, "InstallExecuteSequence")) execute[row.at("Action")] = std::stoi(row.at("Sequence"));
  EXPECT_GT(execute["InstallLocationForPrograms"], execute["CostFinalize"]);
  EXPECT_LT(execute["InstallLocationForPrograms"], execute["RegisterProduct"]);
}

TEST(MsiPackage, FilesCarryTheVersionOfTheirVersionResourceAndOthersTheirHash) {
  DistFolder folder;
  const std::string versioned = ReadBytes(Setup32());
  const fs::path package = MakeMsi(MakeDist(folder, "dist", {"*.INI", "*.LST", "*.msg"}, {{"Tools/tool.exe", versioned}}),
                                   folder.Root() / "oxbarrow.msi");
  std::map<std::string, std::map<std::string, std::string>> files;
  for (const auto& row : Rows(package, "File")) files[LongNameOf(row.at("FileName"))] = row;
  ASSERT_EQ(files.count("tool.exe"), 1u);
  EXPECT_EQ(files["tool.exe"].at("Version"), "1.0.0.0") << "SETUP.EXE's version resource";
  EXPECT_EQ(files["tool.exe"].at("Language"), "1033");
  std::map<std::string, std::vector<std::string>> hashes;
  for (const auto& row : Rows(package, "MsiFileHash"))
    hashes[row.at("File_")] = {row.at("Options"), row.at("HashPart1"), row.at("HashPart2"), row.at("HashPart3"),
                               row.at("HashPart4")};
  EXPECT_EQ(hashes.count(files["tool.exe"].at("File")), 0u) << "a versioned file has no hash row";
  const std::array<int32_t, 4> md5 = Md5Parts("program");
  EXPECT_EQ(hashes[files["Oxbarrow.exe"].at("File")],
            (std::vector<std::string>{"0", std::to_string(md5[0]), std::to_string(md5[1]), std::to_string(md5[2]),
                                      std::to_string(md5[3])}));
  EXPECT_EQ(files["Oxbarrow.exe"].at("Version"), "");
  EXPECT_EQ(hashes.size() + 1, Rows(package, "File").size());
}

TEST(MsiFileFacts, Md5AsTheFileHashTableHoldsIt) {
  // RFC 1321's test suite, as four little-endian numbers.
  EXPECT_EQ(Md5Parts(""), (std::array<int32_t, 4>{static_cast<int32_t>(0xd98c1dd4), 0x04b2008f,
                                                   static_cast<int32_t>(0x980980e9), 0x7e42f8ec}));
  EXPECT_EQ(Md5Parts("abc"), (std::array<int32_t, 4>{static_cast<int32_t>(0x98500190), static_cast<int32_t>(0xb04fd23c),
                                                      0x7d3f96d6, 0x727fe128}));
  EXPECT_EQ(Md5Parts(std::string(1000, 'a')), Md5Parts(std::string(1000, 'a')));
  EXPECT_NE(Md5Parts(std::string(55, 'a')), Md5Parts(std::string(56, 'a')));
}

// Every name of the package in Filename form (ICE03): a short name alone, or "short|long"; a
// folder whose name begins with a blank keeps it, after the bar, where the Filename rules
// allow it (Wine drops it: see the README).
TEST(MsiPackage, NamesAreShortOrShortAndLong) {
  DistFolder folder;
  const fs::path package = MakeMsi(MakeDist(folder, "dist"), folder.Root() / "oxbarrow.msi");
  std::map<std::string, std::string> byLong;
  for (const auto& row : Rows(package, "Directory"))
    if (!row.at("Directory_Parent").empty() && row.at("DefaultDir") != ".") byLong[LongNameOf(row.at("DefaultDir"))] = row.at("DefaultDir");
  for (const auto& row : Rows(package, "File")) byLong[LongNameOf(row.at("FileName"))] = row.at("FileName");
  for (const auto& row : Rows(package, "Shortcut")) byLong[LongNameOf(row.at("Name"))] = row.at("Name");
  for (const auto& [name, value] : byLong) {
    const size_t bar = value.find('|');
    if (bar == std::string::npos) {
      EXPECT_TRUE(IsShortName(value)) << value;
    } else {
      EXPECT_TRUE(IsShortName(value.substr(0, bar))) << value;
      EXPECT_FALSE(IsShortName(name)) << value << ": a short name needs no other";
    }
  }
  for (const char* name : {"Ambergrove", "Portuguese", "utilities.htm", "UnInstall", " lead"})
    EXPECT_NE(byLong[name].find('|'), std::string::npos) << name << ": " << byLong[name];
  EXPECT_EQ(byLong["Oxbarrow.exe"], "Oxbarrow.exe");
  EXPECT_EQ(byLong[" lead"].substr(byLong[" lead"].find('|')), "| lead");
}

TEST(MsiShortNames, UniqueInAFolderAndStable) {
  const std::vector<std::string> values =
      FilenameValues({"utilities.htm", "utilities2.htm", "UTILIT~1.HTM", "a b.txt", "Oxbarrow.exe", ".hidden"});
  std::set<std::string> shortNames;
  for (const std::string& value : values) {
    const std::string shortName = value.substr(0, value.find('|'));
    EXPECT_TRUE(IsShortName(shortName)) << value;
    EXPECT_TRUE(shortNames.insert(Lower(shortName)).second) << value;
  }
  EXPECT_EQ(values[2], "UTILIT~1.HTM");
  EXPECT_EQ(values[4], "Oxbarrow.exe");
  EXPECT_EQ(LongNameOf(values[3]), "a b.txt");
  // A name's short name does not depend on its neighbours.
  EXPECT_EQ(FilenameValues({"utilities.htm"})[0], values[0]);
  for (const char* name : {"a b", "a+b", "too_long_.htm", "x.html", "a.b.c", ".", "Soci\xe9t\xe9.htm"})
    EXPECT_FALSE(IsShortName(name)) << name;
  for (const char* name : {"A", "README.TXT", "r~1.txt"}) EXPECT_TRUE(IsShortName(name)) << name;
}

// The database's strings are Windows-1252, and it says so: a database of no code page is
// read in the machine's ANSI code page, and "Café" becomes another name on Japanese Windows.
TEST(MsiPackage, TheDatabaseIsOfCodePage1252) {
  DistFolder folder;
  const fs::path package = MakeMsi(MakeDist(folder, "dist"), folder.Root() / "oxbarrow.msi");
  EXPECT_EQ(RunTool({"msiinfo", "export", Utf8Of(package), "_ForceCodepage"}).output.rfind("\r\n\r\n1252\t_ForceCodepage\r\n", 0),
            0u);
  bool found = false;
  for (const auto& row : Rows(package, "File")) found = found || LongNameOf(row.at("FileName")) == "Soci\xc3\xa9t\xc3\xa9.htm";
  EXPECT_TRUE(found) << "msiinfo converts the name from Windows-1252";
}

// A rebuild at the same version with other contents is another product, and its upgrade row
// takes in its own version, so it installs over the earlier build; the same contents are the
// same product.
TEST(MsiPackage, ARebuildAtTheSameVersionIsAnotherProductThatReplacesTheEarlierBuild) {
  DistFolder folder;
  const fs::path first = MakeMsi(MakeDist(folder, "dist"), folder.Root() / "first.msi", "1.2.3");
  const fs::path corrected =
      MakeMsi(MakeDist(folder, "corrected", {"*.INI", "*.LST", "*.msg"}, {{"doc/English/contents.htm", "help, corrected"}}),
              folder.Root() / "corrected.msi", "1.2.3");
  EXPECT_NE(Properties(corrected)["ProductCode"], Properties(first)["ProductCode"]);
  EXPECT_EQ(Properties(corrected)["UpgradeCode"], Properties(first)["UpgradeCode"]);
  using Upgrade = std::vector<std::string>;  // minimum, maximum, attributes, property
  std::vector<Upgrade> upgrades;
  for (const auto& row : Rows(corrected, "Upgrade")) {
    EXPECT_EQ(row.at("UpgradeCode"), Properties(corrected)["UpgradeCode"]);
    upgrades.push_back({row.at("VersionMin"), row.at("VersionMax"), row.at("Attributes"), row.at("ActionProperty")});
  }
  // Older versions and this one's other builds (maximum inclusive: 512, migrating features: 1)
  // are replaced; newer ones only found, to refuse this one.
  EXPECT_EQ(upgrades, (std::vector<Upgrade>{{"", "1.2.3", "513", "OLDERVERSIONFOUND"},
                                            {"1.2.3", "", "2", "NEWERVERSIONFOUND"}}));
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
  EXPECT_NE(Properties(newer)["ProductCode"], Properties(first)["ProductCode"]);
  EXPECT_EQ(Properties(newer)["UpgradeCode"], Properties(first)["UpgradeCode"]);
  auto componentCodes = [](const fs::path& package) {
    std::map<std::string, std::string> codes;
    for (const auto& row : Rows(package, "Component")) codes[row.at("Component")] = row.at("ComponentId");
    return codes;
  };
  EXPECT_EQ(componentCodes(newer), componentCodes(first));
  EXPECT_NE(PackageCode(newer), PackageCode(first));
  // Only a file's rule changed (settings no longer user-owned): another package and product.
  const fs::path otherRule = MakeMsi(MakeDist(folder, "other", {"*.LST", "*.msg"}), folder.Root() / "other.msi");
  EXPECT_NE(PackageCode(otherRule), PackageCode(first));
  EXPECT_NE(Properties(otherRule)["ProductCode"], Properties(first)["ProductCode"]);
}

// The package passes the validation rules a packaging pipeline runs (the ICE suite); only the
// deliberate same-version upgrade row is noted.
TEST(MsiPackage, PassesTheValidationRules) {
  DistFolder folder;
  const fs::path package = folder.Root() / "oxbarrow.msi";
  const Report made = MakePackage(MakeDist(folder, "dist"), package, Version("1.2.3"));
  EXPECT_EQ(made.Count(Severity::kError), 0) << Joined(made);
  const std::vector<std::string> lines = Lines(CheckPackage(package, PackageCheckOptions{}));
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0].rfind(Utf8Of(package) + ": note: ICE61 (a warning in Microsoft's suite): ", 0), 0u) << lines[0];
  EXPECT_NE(Joined(made).find(lines[0]), std::string::npos) << "msi ends with the package's own check";
}

// A cabinet counts its files in 16 bits: a larger product goes into several, each a medium
// of its own, and every file is in one of them.
TEST(MsiPackage, ALargeProductGoesIntoSeveralCabinets) {
  DistFolder dist;
  constexpr int kFiles = 65001;
  std::string manifest = std::to_string(kFiles) + "\r\nD\r\n";
  for (int folder = 0; folder < kFiles / 1000 + 1; ++folder) manifest += "D data\\" + std::to_string(folder) + "\r\n";
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "data/" + std::to_string(i / 1000) + "/" + std::to_string(i) + ".bin";
    dist.Write(name, std::to_string(i));
    manifest += "1 data\\" + std::to_string(i / 1000) + "\\" + std::to_string(i) + ".bin\r\n";
  }
  dist.Write("setup.ini", manifest);
  fs::copy_file(Setup32(), dist.Root() / "SETUP.EXE");
  const fs::path package = dist.Root() / "large.msi";
  const Report report = MakePackage(dist.Root(), package, Version("1.0.0"));
  EXPECT_EQ(report.Count(Severity::kError), 0) << Lines(report).back();
  using Medium = std::vector<std::string>;  // last sequence, cabinet
  std::vector<Medium> media;
  for (const auto& row : Rows(package, "Media")) media.push_back({row.at("LastSequence"), row.at("Cabinet")});
  EXPECT_EQ(media, (std::vector<Medium>{{"65000", "#product.cab"}, {"65001", "#product2.cab"}}));
  const fs::path extracted = dist.Root() / "extracted";
  const ToolRun run = RunTool({"msiextract", "-C", Utf8Of(extracted), Utf8Of(package)});
  EXPECT_EQ(run.status, 0) << run.output.substr(0, 500);
  size_t count = 0;
  for (auto it = fs::recursive_directory_iterator(extracted); it != fs::recursive_directory_iterator(); ++it)
    count += it->is_regular_file() ? 1 : 0;
  EXPECT_EQ(count, static_cast<size_t>(kFiles));
  EXPECT_EQ(ReadBytes(extracted / "Program Files" / "Ambergrove" / "Oxbarrow" / "data" / "65" / "65000.bin"), "65000");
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

TEST(MsiPackage, CheckTellsAPackageFromAnotherFile) {
  DistFolder folder;
  const fs::path package = MakeMsi(MakeDist(folder, "dist"), folder.Root() / "oxbarrow.msi");
  EXPECT_TRUE(IsPackageFile(package));
  EXPECT_FALSE(IsPackageFile(folder.Root() / "dist"));
  folder.Write("notes.msi", "not a package");
  EXPECT_EQ(Lines(CheckPackage(folder.Root() / "notes.msi", PackageCheckOptions{})),
            std::vector<std::string>{Utf8Of(folder.Root() / "notes.msi") + ": error: not a Windows Installer package"});
}

}  // namespace
