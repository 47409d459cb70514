#include "msi_tables.h"

#include <map>
#include <set>
#include <unordered_map>

#include "code_page.h"
#include "footprint.h"
#include "msi_short_names.h"
#include "name_uuid.h"
#include "product_tree.h"

namespace {

// One upgrade code for every version of the product, and the namespace of every other code
// the package carries.
constexpr char kUpgradeCode[] = "{0D2795F0-F527-4DF0-AF87-272FCFE0C19D}";
constexpr char kCodeNamespace[] = "EC48998D-E860-404C-9DA2-18042C7FF1AC";

// Names of the package's own rows.
constexpr char kProductFolder[] = "INSTALLDIR";
constexpr char kPublisherFolder[] = "PublisherFolder";
// Not all capitals: a shortcut's folder named like a public property breaks ICE90.
constexpr char kProgramGroupFolder[] = "ProgramGroupFolder";
constexpr char kRemovalComponent[] = "ProductFolder";
constexpr char kDesktopComponent[] = "DesktopIcon";
constexpr char kGroupComponent[] = "ProgramGroup";
constexpr char kDesktopProperty[] = "DESKTOPICON";
constexpr char kGroupProperty[] = "PROGRAMGROUP";
constexpr char kSetupEntryProperty[] = "SETUPEXEENTRY";
constexpr char kSetupEntrySearch[] = "SetupExeEntry";
constexpr char kOlderFolderProperty[] = "OLDERINSTALLDIR";
constexpr char kOlderFolderSearch[] = "OlderInstallation";
constexpr char kOlderFound[] = "OLDERVERSIONFOUND";
constexpr char kNewerFound[] = "NEWERVERSIONFOUND";
constexpr char kFeature[] = "Product";
constexpr char kFolderKeptProperty[] = "UpgradeStaysInFolder";
// The shortcuts' components are kept by a value of the installing user's (ICE38, ICE43).
constexpr char kShortcutKeyPathKey[] = "Software\\Ambergrove\\Oxbarrow";

constexpr int kRegistryKeyPath = 4;
constexpr int kNeverOverwrite = 128;
constexpr int kPermanent = 16;
constexpr int kVital = 512;
constexpr int kRemoveOnUninstall = 2;
constexpr int kOnlyDetect = 2;
constexpr int kMigrateFeatures = 1;
constexpr int kMaxInclusive = 512;
constexpr int kSetProperty = 51;
constexpr int kDirectoryLocator = 0;
constexpr int kRawRegistryValue = 2;
constexpr int kCurrentUser = 1;
constexpr int kLocalMachine = 2;

std::string Code(const std::string& name) { return NameUuid(kCodeNamespace, name); }

std::string Hash(const std::string& ansiPath) {
  Sha1 sha;
  sha.Add(FoldCase(ansiPath));
  return HexOf(sha.Digest()).substr(0, 20);
}

std::string DirectoryId(const std::string& path) { return path.empty() ? kProductFolder : "d" + Hash(path); }
std::string FileComponentId(const std::string& path) { return "c" + Hash(path); }
std::string FolderComponentId(const std::string& path) { return "k" + Hash(path); }
std::string FileComponentCode(const std::string& path) { return Code("file\n" + FoldCase(path)); }
std::string FolderComponentCode(const std::string& path) { return Code("folder\n" + FoldCase(path)); }
std::string RemovalComponentCode() { return Code("product folder"); }

// The parts of SETUP.EXE's default destination below Program Files: "Ambergrove", "Oxbarrow".
std::vector<std::string> DestinationBelowProgramFiles() {
  std::vector<std::string> parts = PathParts(footprint::kDefaultDestination);
  parts.erase(parts.begin(), parts.begin() + 2);
  return parts;
}

// A shortcut file's name as the installer takes it: without ".lnk", which it adds itself.
std::string LinkName(std::string_view link) {
  std::string name(link.substr(link.rfind('\\') + 1));
  return name.substr(0, name.size() - 4);
}

std::string Filename(const std::string& name) { return FilenameValues({name})[0]; }

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

MsiTable Sequence(const std::string& name) {
  return EmptyTable(name, {{"Action", "s72"}, {"Condition", "S255"}, {"Sequence", "I2"}}, {"Action"});
}

class TableWriter {
public:
  TableWriter(const PackageLayout& layout, const PackageContents& contents, const std::string& version)
      : layout_(layout), contents_(contents), version_(version) {
    NameFolders();
  }

  std::vector<MsiTable> Tables() {
    std::vector<MsiTable> tables;
    tables.push_back(Properties());
    tables.push_back(Directories());
    Components(tables);
    tables.push_back(Files());
    tables.push_back(Hashes());
    tables.push_back(Media());
    tables.push_back(Features());
    tables.push_back(Removals());
    tables.push_back(Shortcuts());
    tables.push_back(Registry());
    tables.push_back(Icons());
    tables.push_back(Upgrades());
    tables.push_back(LaunchConditions());
    Searches(tables);
    tables.push_back(CustomActions());
    tables.push_back(ActionTexts());
    Sequences(tables);
    return tables;
  }

private:
  // The Filename value of every name in the package's folders: files, folders and the
  // names removal rows give, each folder's names together.
  void NameFolders() {
    std::map<std::string, std::vector<std::string>> names;  // by folder path (folded), first spellings
    std::map<std::string, std::set<std::string>> seen;
    auto add = [&](const std::string& folder, const std::string& name) {
      if (!HasWildcard(name) && !name.empty() && seen[FoldCase(folder)].insert(FoldCase(name)).second)
        names[FoldCase(folder)].push_back(name);
    };
    for (size_t i = 1; i < layout_.folders.size(); ++i) add(layout_.folders[i].parent, layout_.folders[i].name);
    for (const PackageFile& file : layout_.files) add(file.folder, file.name);
    for (const RemovalRow& row : layout_.removals) add(row.folder, row.name);
    for (const auto& [folder, list] : names) {
      const std::vector<std::string> values = FilenameValues(list);
      for (size_t i = 0; i < list.size(); ++i) filenames_[folder + "\n" + FoldCase(list[i])] = values[i];
    }
  }
  std::string FilenameIn(const std::string& folder, const std::string& name) const {
    const auto found = filenames_.find(FoldCase(folder) + "\n" + FoldCase(name));
    return found == filenames_.end() ? name : found->second;
  }

  MsiTable Properties() const {
    using namespace footprint;
    MsiTable table = EmptyTable("Property", {{"Property", "s72"}, {"Value", "l0"}}, {"Property"});
    table.rows = {
        {"ALLUSERS", "1"},
        {"ARPNOMODIFY", "1"},
        {"ARPNOREPAIR", "1"},
        // The icon inventory tools and the list of programs show.
        {"ARPPRODUCTICON", kIconName},
        {kDesktopProperty, "1"},
        {kGroupProperty, "1"},
        {"Manufacturer", kPublisher},
        {"ProductCode", ""},
        {"ProductLanguage", "1033"},
        {"ProductName", kProductName},
        {"ProductVersion", version_},
        {"UpgradeCode", kUpgradeCode},
        // Public properties the server side of a per-machine installation takes over.
        {"SecureCustomProperties", std::string(kOlderFound) + ";" + kNewerFound + ";" + kProductFolder + ";" +
                                       kDesktopProperty + ";" + kGroupProperty + ";" + kOlderFolderProperty},
    };
    return table;
  }

  MsiTable Directories() const {
    MsiTable table = EmptyTable("Directory", {{"Directory", "s72"}, {"Directory_Parent", "S72"}, {"DefaultDir", "l255"}},
                                {"Directory"});
    const std::vector<std::string> below = DestinationBelowProgramFiles();
    table.rows = {{"TARGETDIR", "", "SourceDir"},
                  {"ProgramFilesFolder", "TARGETDIR", "."},
                  {kPublisherFolder, "ProgramFilesFolder", Filename(below[0])},
                  {kProductFolder, kPublisherFolder, Filename(below[1])},
                  {"DesktopFolder", "TARGETDIR", "."},
                  {"ProgramMenuFolder", "TARGETDIR", "."},
                  {kProgramGroupFolder, "ProgramMenuFolder", Filename(footprint::kProgramGroup)}};
    for (size_t i = 1; i < layout_.folders.size(); ++i) {
      const PackageFolder& folder = layout_.folders[i];
      table.rows.push_back({DirectoryId(folder.path), DirectoryId(folder.parent), FilenameIn(folder.parent, folder.name)});
    }
    return table;
  }

  void Components(std::vector<MsiTable>& tables) {
    MsiTable components =
        EmptyTable("Component",
                   {{"Component", "s72"}, {"ComponentId", "S38"}, {"Directory_", "s72"}, {"Attributes", "i2"},
                    {"Condition", "S255"}, {"KeyPath", "S72"}},
                   {"Component"});
    MsiTable folders = EmptyTable("CreateFolder", {{"Directory_", "s72"}, {"Component_", "s72"}}, {"Directory_", "Component_"});
    MsiTable features =
        EmptyTable("FeatureComponents", {{"Feature_", "s38"}, {"Component_", "s72"}}, {"Feature_", "Component_"});
    auto add = [&](const std::string& id, const std::string& code, const std::string& folder, int attributes,
                   const std::string& condition, const std::string& keyPath) {
      components.rows.push_back({id, code, folder, std::to_string(attributes), condition, keyPath});
      features.rows.push_back({kFeature, id});
    };
    // The product folder's own component: every version has it, and its removal rows.
    add(kRemovalComponent, RemovalComponentCode(), kProductFolder, 0, "", "");
    folders.rows.push_back({kProductFolder, kRemovalComponent});
    add(kDesktopComponent, Code("desktop icon"), "DesktopFolder", kRegistryKeyPath,
        std::string(kDesktopProperty) + " <> \"0\"", kDesktopComponent);
    add(kGroupComponent, Code("program group"), kProgramGroupFolder, kRegistryKeyPath,
        std::string(kGroupProperty) + " <> \"0\"", kGroupComponent);
    for (size_t i = 1; i < layout_.folders.size(); ++i) {
      const PackageFolder& folder = layout_.folders[i];
      if (!folder.created) continue;
      add(FolderComponentId(folder.path), FolderComponentCode(folder.path), DirectoryId(folder.path),
          folder.permanent ? kPermanent : 0, "", "");
      folders.rows.push_back({DirectoryId(folder.path), FolderComponentId(folder.path)});
    }
    // A user-owned file is never removed by the installer (an upgrade that no longer lists it
    // would take it with the older version's component); the uninstaller's lists remove it
    // at the end, through the product folder's removal rows.
    for (const PackageFile& file : layout_.files)
      add(FileComponentId(file.path), FileComponentCode(file.path), DirectoryId(file.folder),
          (file.userOwned ? kNeverOverwrite | kPermanent : 0) | (file.permanent ? kPermanent : 0), "",
          FileKeyOf(file));
    tables.push_back(std::move(components));
    tables.push_back(std::move(folders));
    tables.push_back(std::move(features));
  }

  MsiTable Files() const {
    MsiTable table = EmptyTable("File",
                                {{"File", "s72"}, {"Component_", "s72"}, {"FileName", "l255"}, {"FileSize", "i4"},
                                 {"Version", "S72"}, {"Language", "S20"}, {"Attributes", "I2"}, {"Sequence", "i4"}},
                                {"File"});
    for (size_t i = 0; i < layout_.files.size(); ++i) {
      const PackageFile& file = layout_.files[i];
      const FileFacts& facts = contents_.files[i];
      table.rows.push_back({FileKeyOf(file), FileComponentId(file.path), FilenameIn(file.folder, file.name),
                            std::to_string(facts.size), facts.version, facts.version.empty() ? "" : facts.language,
                            std::to_string(kVital), std::to_string(i + 1)});
    }
    return table;
  }

  // Unversioned files carry their hash: an upgrade leaves an unchanged one alone.
  MsiTable Hashes() const {
    MsiTable table = EmptyTable("MsiFileHash",
                                {{"File_", "s72"}, {"Options", "i2"}, {"HashPart1", "i4"}, {"HashPart2", "i4"},
                                 {"HashPart3", "i4"}, {"HashPart4", "i4"}},
                                {"File_"});
    for (size_t i = 0; i < layout_.files.size(); ++i) {
      const FileFacts& facts = contents_.files[i];
      if (!facts.version.empty()) continue;
      table.rows.push_back({FileKeyOf(layout_.files[i]), "0", std::to_string(facts.md5[0]), std::to_string(facts.md5[1]),
                            std::to_string(facts.md5[2]), std::to_string(facts.md5[3])});
    }
    return table;
  }

  MsiTable Media() const {
    MsiTable table = EmptyTable("Media",
                                {{"DiskId", "i2"}, {"LastSequence", "i4"}, {"DiskPrompt", "L64"}, {"Cabinet", "S255"},
                                 {"VolumeLabel", "S32"}, {"Source", "S72"}},
                                {"DiskId"});
    for (size_t i = 0; i < contents_.cabinetEnds.size(); ++i)
      table.rows.push_back({std::to_string(i + 1), std::to_string(contents_.cabinetEnds[i]), "",
                            "#" + CabinetStreamName(i), "", ""});
    return table;
  }

  MsiTable Features() const {
    MsiTable table = EmptyTable("Feature",
                                {{"Feature", "s38"}, {"Feature_Parent", "S38"}, {"Title", "L64"}, {"Description", "L255"},
                                 {"Display", "I2"}, {"Level", "i2"}, {"Directory_", "S72"}, {"Attributes", "i2"}},
                                {"Feature"});
    table.rows.push_back({kFeature, "", footprint::kProductName, "", "2", "1", "", "0"});
    return table;
  }

  // The uninstaller's masks, fixed names and folders, removed with the product folder's
  // component, which every version has: only the last removal takes them.
  MsiTable Removals() const {
    MsiTable table = EmptyTable("RemoveFile",
                                {{"FileKey", "s72"}, {"Component_", "s72"}, {"FileName", "L255"}, {"DirProperty", "s72"},
                                 {"InstallMode", "i2"}},
                                {"FileKey"});
    for (const RemovalRow& row : layout_.removals)
      table.rows.push_back({"r" + std::to_string(table.rows.size() + 1), kRemovalComponent,
                            row.name.empty() ? "" : FilenameIn(row.folder, row.name), DirectoryId(row.folder),
                            std::to_string(kRemoveOnUninstall)});
    // The shortcuts and the group go with the product folder's component too, not only with
    // their own: those are kept by a value of the user who installed, which another user who
    // removes the product (or the system account of a deployment tool) does not have.
    using namespace footprint;
    const std::vector<std::string> groupLinks = FilenameValues(
        {LinkName(kGroupProductLink) + ".lnk", LinkName(kGroupHelpLink) + ".lnk", LinkName(kGroupUninstallLink) + ".lnk"});
    std::vector<std::pair<std::string, std::string>> links = {{"DesktopFolder", Filename(kDesktopLink)}};
    for (const std::string& link : groupLinks) links.push_back({kProgramGroupFolder, link});
    links.push_back({kProgramGroupFolder, ""});
    for (const auto& [folder, name] : links)
      table.rows.push_back({"r" + std::to_string(table.rows.size() + 1), kRemovalComponent, name, folder,
                            std::to_string(kRemoveOnUninstall)});
    return table;
  }

  MsiTable Shortcuts() const {
    using namespace footprint;
    MsiTable table = EmptyTable(
        "Shortcut",
        {{"Shortcut", "s72"}, {"Directory_", "s72"}, {"Name", "l128"}, {"Component_", "s72"}, {"Target", "s72"},
         {"Arguments", "S255"}, {"Description", "L255"}, {"Hotkey", "I2"}, {"Icon_", "S72"}, {"IconIndex", "I2"},
         {"ShowCmd", "I2"}, {"WkDir", "S72"}, {"DisplayResourceDLL", "S255"}, {"DisplayResourceId", "I2"},
         {"DescriptionResourceDLL", "S255"}, {"DescriptionResourceId", "I2"}},
        {"Shortcut"});
    const std::string product = std::string("[") + kProductFolder + "]";
    const std::vector<std::string> groupNames =
        FilenameValues({LinkName(kGroupProductLink), LinkName(kGroupHelpLink), LinkName(kGroupUninstallLink)});
    auto shortcut = [&](const char* id, const char* folder, const std::string& name, const char* component,
                        const std::string& target, const char* arguments, const char* description, const char* icon) {
      table.rows.push_back({id, folder, name, component, target, arguments, description, "", icon, "", "",
                            kProductFolder, "", "", "", ""});
    };
    shortcut("DesktopIcon", "DesktopFolder", Filename(LinkName(kDesktopLink)), kDesktopComponent,
             product + kProductExe, "", kDesktopLinkDescription, "");
    shortcut("GroupProduct", kProgramGroupFolder, groupNames[0], kGroupComponent, product + kProductExe, "",
             kGroupProductDescription, "");
    shortcut("GroupHelp", kProgramGroupFolder, groupNames[1], kGroupComponent, product + kHelpPage, "",
             kGroupHelpDescription, "");
    // The group's uninstall link removes the package, showing the icon of SETUP.EXE's uninstaller.
    shortcut("GroupUninstall", kProgramGroupFolder, groupNames[2], kGroupComponent, "[SystemFolder]msiexec.exe",
             "/x [ProductCode]", kGroupUninstallDescription, kIconName);
    return table;
  }

  MsiTable Registry() const {
    MsiTable table = EmptyTable("Registry",
                                {{"Registry", "s72"}, {"Root", "i2"}, {"Key", "l255"}, {"Name", "L255"}, {"Value", "L0"},
                                 {"Component_", "s72"}},
                                {"Registry"});
    for (const char* component : {kDesktopComponent, kGroupComponent})
      table.rows.push_back({component, std::to_string(kCurrentUser), kShortcutKeyPathKey, component, "#1", component});
    return table;
  }

  MsiTable Icons() const {
    MsiTable table = EmptyTable("Icon", {{"Name", "s72"}, {"Data", "v0"}}, {"Name"});
    table.rows.push_back({kIconName, kIconStream});
    return table;
  }

  // Older versions and earlier builds of this version (another product code) are replaced;
  // newer versions refuse this one.
  MsiTable Upgrades() const {
    MsiTable table = EmptyTable("Upgrade",
                                {{"UpgradeCode", "s38"}, {"VersionMin", "S20"}, {"VersionMax", "S20"}, {"Language", "S255"},
                                 {"Attributes", "i4"}, {"Remove", "S255"}, {"ActionProperty", "s72"}},
                                {"UpgradeCode", "VersionMin", "VersionMax", "Language", "Attributes"});
    table.rows.push_back(
        {kUpgradeCode, "", version_, "", std::to_string(kMigrateFeatures | kMaxInclusive), "", kOlderFound});
    table.rows.push_back({kUpgradeCode, version_, "", "", std::to_string(kOnlyDetect), "", kNewerFound});
    return table;
  }

  MsiTable LaunchConditions() const {
    MsiTable table = EmptyTable("LaunchCondition", {{"Condition", "s255"}, {"Description", "l255"}}, {"Condition"});
    table.rows.push_back({std::string("Installed OR NOT ") + kSetupEntryProperty,
                          "Oxbarrow is installed on this machine by its SETUP.EXE. Remove that installation first "
                          "(Oxbarrow in the list of programs, or UnInstal.exe in its folder), then install this package."});
    table.rows.push_back({std::string("NOT ") + kNewerFound,
                          "A newer version of Oxbarrow is installed on this machine. This package (version " + version_ +
                              ") installs nothing over it: remove the newer version first to go back to this one."});
    return table;
  }

  // SETUP.EXE's uninstall entry, where a 32-bit program writes it (a 64-bit search breaks
  // ICE80 in a 32-bit package), and the folder of an installed version, found by a
  // component in the product folder that every version has.
  void Searches(std::vector<MsiTable>& tables) const {
    MsiTable searches = EmptyTable("AppSearch", {{"Property", "s72"}, {"Signature_", "s72"}}, {"Property", "Signature_"});
    searches.rows = {{kSetupEntryProperty, kSetupEntrySearch}, {kOlderFolderProperty, kOlderFolderSearch}};
    MsiTable registry = EmptyTable("RegLocator",
                                   {{"Signature_", "s72"}, {"Root", "i2"}, {"Key", "s255"}, {"Name", "S255"}, {"Type", "I2"}},
                                   {"Signature_"});
    registry.rows.push_back({kSetupEntrySearch, std::to_string(kLocalMachine), footprint::kUninstallKey + 1,
                             footprint::kUninstallStringValue, std::to_string(kRawRegistryValue)});
    MsiTable components =
        EmptyTable("CompLocator", {{"Signature_", "s72"}, {"ComponentId", "s38"}, {"Type", "I2"}}, {"Signature_"});
    components.rows.push_back({kOlderFolderSearch, RemovalComponentCode(), std::to_string(kDirectoryLocator)});
    tables.push_back(std::move(searches));
    tables.push_back(std::move(registry));
    tables.push_back(std::move(components));
  }

  MsiTable CustomActions() const {
    MsiTable table = EmptyTable("CustomAction",
                                {{"Action", "s72"}, {"Type", "i2"}, {"Source", "S72"}, {"Target", "S255"},
                                 {"ExtendedType", "I4"}},
                                {"Action"});
    const std::vector<std::string> below = DestinationBelowProgramFiles();
    const std::string setProperty = std::to_string(kSetProperty);
    table.rows = {
        // An upgrade stays where the installed version is, also when given another folder:
        // moved, its components would leave their files behind in the old folder.
        {"NoteUpgradeStaysInFolder", setProperty, kFolderKeptProperty,
         std::string("An upgrade stays in the folder of the installed version, [") + kOlderFolderProperty +
             "], not in the folder asked for, [" + kProductFolder + "]: remove the installed version first to move it",
         ""},
        {"InstallDirOfOlderVersion", setProperty, kProductFolder, std::string("[") + kOlderFolderProperty + "]", ""},
        // A fresh install on 64-bit Windows goes to the 64-bit Program Files, where SETUP.EXE's
        // default destination lies, not to the 32-bit one a 32-bit package is given.
        {"InstallDirIn64BitProgramFiles", setProperty, kProductFolder,
         "[%ProgramW6432]\\" + below[0] + "\\" + below[1] + "\\", ""},
        {"InstallLocationForPrograms", setProperty, "ARPINSTALLLOCATION", std::string("[") + kProductFolder + "]", ""},
    };
    return table;
  }

  // The log's line for the note (Windows logs the property it sets as well).
  MsiTable ActionTexts() const {
    MsiTable table = EmptyTable("ActionText", {{"Action", "s72"}, {"Description", "L0"}, {"Template", "L0"}}, {"Action"});
    table.rows.push_back({"NoteUpgradeStaysInFolder", "The upgrade stays in the folder of the installed version", ""});
    return table;
  }

  void Sequences(std::vector<MsiTable>& tables) const {
    const std::string older = kOlderFolderProperty;
    const std::string unset = std::string("NOT ") + kProductFolder;
    // Before the folders are resolved (CostFinalize).
    const std::vector<std::vector<std::string>> folderActions = {
        {"NoteUpgradeStaysInFolder", older + " AND " + kProductFolder + " AND NOT (" + kProductFolder + " ~= " + older + ")",
         "996"},
        {"InstallDirOfOlderVersion", older, "997"},
        {"InstallDirIn64BitProgramFiles", unset + " AND VersionNT64 AND %ProgramW6432", "998"},
    };
    MsiTable execute = Sequence("InstallExecuteSequence");
    execute.rows = {{"FindRelatedProducts", "", "25"}, {"AppSearch", "", "50"}, {"LaunchConditions", "", "100"},
                    {"ValidateProductID", "", "700"}, {"CostInitialize", "", "800"}, {"FileCost", "", "900"},
                    {"CostFinalize", "", "1000"}, {"InstallLocationForPrograms", "", "1001"},
                    {"MigrateFeatureStates", "", "1200"}, {"InstallValidate", "", "1400"},
                    {"InstallInitialize", "", "1500"}, {"ProcessComponents", "", "1600"},
                    {"UnpublishFeatures", "", "1800"}, {"RemoveRegistryValues", "", "2600"},
                    {"RemoveShortcuts", "", "3200"}, {"RemoveFiles", "", "3500"}, {"RemoveFolders", "", "3600"},
                    {"CreateFolders", "", "3700"}, {"InstallFiles", "", "4000"},
                    // The older version goes once the new files are in (InstallExecute carries
                    // them out): its components that this version installs too stay, as this
                    // version's. It goes before this version registers itself, which the
                    // removal would otherwise partly undo.
                    {"InstallExecute", "", "4001"}, {"RemoveExistingProducts", "", "4002"},
                    {"CreateShortcuts", "", "4500"}, {"WriteRegistryValues", "", "5000"},
                    {"RegisterUser", "", "6000"}, {"RegisterProduct", "", "6100"}, {"PublishFeatures", "", "6300"},
                    {"PublishProduct", "", "6400"}, {"InstallFinalize", "", "6600"}};
    execute.rows.insert(execute.rows.end(), folderActions.begin(), folderActions.end());
    MsiTable ui = Sequence("InstallUISequence");
    ui.rows = {{"FindRelatedProducts", "", "25"}, {"AppSearch", "", "50"},        {"LaunchConditions", "", "100"},
               {"ValidateProductID", "", "700"},  {"CostInitialize", "", "800"}, {"FileCost", "", "900"},
               {"CostFinalize", "", "1000"},      {"MigrateFeatureStates", "", "1200"}, {"ExecuteAction", "", "1300"}};
    ui.rows.insert(ui.rows.end(), folderActions.begin(), folderActions.end());
    MsiTable adminExecute = Sequence("AdminExecuteSequence");
    adminExecute.rows = {{"CostInitialize", "", "800"},     {"FileCost", "", "900"},
                         {"CostFinalize", "", "1000"},      {"InstallValidate", "", "1400"},
                         {"InstallInitialize", "", "1500"}, {"InstallAdminPackage", "", "3900"},
                         {"InstallFiles", "", "4000"},      {"InstallFinalize", "", "6600"}};
    MsiTable adminUi = Sequence("AdminUISequence");
    adminUi.rows = {{"CostInitialize", "", "800"}, {"FileCost", "", "900"}, {"CostFinalize", "", "1000"},
                    {"ExecuteAction", "", "1300"}};
    MsiTable advertise = Sequence("AdvtExecuteSequence");
    advertise.rows = {{"CostInitialize", "", "800"},  {"CostFinalize", "", "1000"},     {"InstallValidate", "", "1400"},
                      {"InstallInitialize", "", "1500"}, {"CreateShortcuts", "", "4500"}, {"PublishFeatures", "", "6300"},
                      {"PublishProduct", "", "6400"},  {"InstallFinalize", "", "6600"}};
    for (MsiTable* table : {&execute, &ui, &adminExecute, &adminUi, &advertise}) tables.push_back(std::move(*table));
  }

  const PackageLayout& layout_;
  const PackageContents& contents_;
  const std::string& version_;
  std::unordered_map<std::string, std::string> filenames_;
};

}  // namespace

std::string FileKeyOf(const PackageFile& file) { return "f" + Hash(file.path); }

std::string CabinetStreamName(size_t index) {
  return index == 0 ? "product.cab" : "product" + std::to_string(index + 1) + ".cab";
}

std::vector<MsiTable> PackageTables(const PackageLayout& layout, const PackageContents& contents,
                                    const std::string& version) {
  return TableWriter(layout, contents, version).Tables();
}

void SetProductCode(std::vector<MsiTable>& tables, const std::string& productCode) {
  for (MsiTable& table : tables)
    if (table.name == "Property")
      for (std::vector<std::string>* row : table.RowsWhere("Property", "ProductCode")) (*row)[1] = productCode;
}

std::string ProductCodeOf(const std::string& contentsDigest) { return Code("product\n" + contentsDigest); }

std::string PackageCodeOf(const std::string& contentsDigest) { return Code("package\n" + contentsDigest); }

std::vector<SummaryProperty> PackageSummary(const std::string& packageCode) {
  using namespace footprint;
  // 2000-01-01 00:00 UTC in 100-ns steps since 1601: not the build's moment, so the same
  // inputs give the same bytes.
  constexpr int64_t kPackageTime = 125911584000000000LL;
  return {
      {1, SummaryProperty::kShort, 1252, ""},  // the code page of its texts
      {2, SummaryProperty::kText, 0, "Installation Database"},
      {3, SummaryProperty::kText, 0, kProductName},
      {4, SummaryProperty::kText, 0, kPublisher},
      {5, SummaryProperty::kText, 0, "Installer"},
      {6, SummaryProperty::kText, 0,
       std::string("This installer database contains the logic and data required to install ") + kProductName + "."},
      {7, SummaryProperty::kText, 0, "Intel;1033"},
      {9, SummaryProperty::kText, 0, packageCode},
      {12, SummaryProperty::kTime, kPackageTime, ""},
      {13, SummaryProperty::kTime, kPackageTime, ""},
      {14, SummaryProperty::kLong, 200, ""},  // the installer version it needs
      {15, SummaryProperty::kLong, 2, ""},    // compressed, long names
      {18, SummaryProperty::kText, 0, "oxdist"},
      {19, SummaryProperty::kLong, 2, ""},  // read-only recommended
  };
}
