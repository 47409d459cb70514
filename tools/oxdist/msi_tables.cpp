#include "msi_tables.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <unordered_map>

#include "code_page.h"
#include "footprint.h"
#include "name_uuid.h"
#include "product_tree.h"

namespace {

// One upgrade code for every version of the product, and the namespace of every other code
// the package carries.
constexpr char kUpgradeCode[] = "{0D2795F0-F527-4DF0-AF87-272FCFE0C19D}";
constexpr char kCodeNamespace[] = "EC48998D-E860-404C-9DA2-18042C7FF1AC";

// Names of the package's own rows.
constexpr char kProductFolder[] = "INSTALLDIR";
constexpr char kProgramGroupFolder[] = "PROGRAMGROUPFOLDER";
constexpr char kRemovalComponent[] = "ProductFolder";
constexpr char kDesktopComponent[] = "DesktopIcon";
constexpr char kGroupComponent[] = "ProgramGroup";
constexpr char kDesktopProperty[] = "DESKTOPICON";
constexpr char kGroupProperty[] = "PROGRAMGROUP";
constexpr char kSetupEntryProperty[] = "SETUPEXEENTRY";
constexpr char kSetupEntry64Property[] = "SETUPEXEENTRY64";
constexpr char kOlderFolderProperty[] = "OLDERINSTALLDIR";
constexpr char kOlderFolderSearch[] = "OlderInstallation";
constexpr char kIconName[] = "SetupIcon.exe";
constexpr char kOlderFound[] = "WIX_UPGRADE_DETECTED";
constexpr char kNewerFound[] = "WIX_DOWNGRADE_DETECTED";

// The value of SETUP.EXE's uninstall entry the package looks for.
constexpr char kSetupEntryValue[] = "UninstallString";

constexpr int kNeverOverwrite = 128;
constexpr int kPermanent = 16;
constexpr int kRemoveOnUninstall = 2;
constexpr int kOnlyDetect = 2;
constexpr int kMigrateFeatures = 1;
constexpr int kSetProperty = 51;
constexpr int kDirectoryKeyPath = 0;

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

std::string WithoutBraces(const std::string& code) { return code.substr(1, code.size() - 2); }

std::string Xml(std::string_view utf8) {
  std::string escaped;
  for (char c : utf8) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string XmlOfAnsi(std::string_view ansi) {
  std::string utf8;
  AnsiToUtf8(ansi, utf8);
  return Xml(utf8);
}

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

class SourceWriter {
public:
  SourceWriter(const PackageLayout& layout, const PackageIdentity& identity) : layout_(layout), identity_(identity) {
    for (size_t i = 1; i < layout.folders.size(); ++i) children_[layout.folders[i].parent].push_back(i);
    for (size_t i = 0; i < layout.files.size(); ++i) files_[layout.files[i].folder].push_back(i);
  }

  std::string Text() {
    using namespace footprint;
    const std::string version = Xml(identity_.version);
    out_ << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         << "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\n"
         << "  <Product Id=\"" << WithoutBraces(identity_.productCode) << "\" Name=\"" << kProductName
         << "\" Language=\"1033\" Codepage=\"1252\" Version=\"" << version << "\" Manufacturer=\"" << kPublisher
         << "\" UpgradeCode=\"" << WithoutBraces(kUpgradeCode) << "\">\n"
         << "    <Package InstallerVersion=\"200\" Compressed=\"yes\" InstallScope=\"perMachine\"/>\n"
         << "    <Media Id=\"1\" Cabinet=\"product.cab\" EmbedCab=\"yes\"/>\n"
         << "    <Property Id=\"ARPNOMODIFY\" Value=\"1\"/>\n"
         << "    <Property Id=\"ARPNOREPAIR\" Value=\"1\"/>\n"
         // Like SETUP.EXE's copy, every "1" file is written whatever the file there (a user's
         // change, an equal or newer version); "0" files are kept by their components' rule.
         << "    <Property Id=\"REINSTALLMODE\" Value=\"amus\"/>\n"
         << "    <Property Id=\"" << kDesktopProperty << "\" Value=\"1\"/>\n"
         << "    <Property Id=\"" << kGroupProperty << "\" Value=\"1\"/>\n";
    SetupEntrySearch(kSetupEntryProperty, "");
    SetupEntrySearch(kSetupEntry64Property, " Win64=\"yes\"");
    out_ << "    <Condition Message=\"Oxbarrow is installed on this machine by its SETUP.EXE. Remove that installation "
            "first (Oxbarrow in the list of programs, or UnInstal.exe in its folder), then install this package.\">"
         << "Installed OR NOT (" << kSetupEntryProperty << " OR " << kSetupEntry64Property << ")</Condition>\n"
         << "    <MajorUpgrade DowngradeErrorMessage=\"A newer version of Oxbarrow is installed on this machine. This "
            "package (version "
         << version << ") installs nothing over it: remove the newer version first to go back to this one.\"/>\n"
         << "    <Icon Id=\"" << kIconName << "\" SourceFile=\"files/setup\"/>\n"
         << "    <Directory Id=\"TARGETDIR\" Name=\"SourceDir\">\n"
         << "      <Directory Id=\"ProgramFilesFolder\">\n";
    const std::vector<std::string> below = DestinationBelowProgramFiles();
    out_ << "        <Directory Id=\"PublisherFolder\" Name=\"" << Xml(below[0]) << "\">\n"
         << "          <Directory Id=\"" << kProductFolder << "\" Name=\"" << Xml(below[1]) << "\">\n";
    ProductFolderContent("            ");
    out_ << "          </Directory>\n"
         << "        </Directory>\n"
         << "      </Directory>\n"
         << "      <Directory Id=\"DesktopFolder\"/>\n"
         << "      <Directory Id=\"ProgramMenuFolder\">\n"
         << "        <Directory Id=\"" << kProgramGroupFolder << "\" Name=\"" << Xml(kProgramGroup) << "\"/>\n"
         << "      </Directory>\n"
         << "    </Directory>\n"
         << "    <Feature Id=\"Product\" Title=\"" << kProductName << "\" Level=\"1\">\n";
    for (const std::string& component : components_) out_ << "      <ComponentRef Id=\"" << component << "\"/>\n";
    out_ << "    </Feature>\n"
         << "  </Product>\n"
         << "</Wix>\n";
    return out_.str();
  }

private:
  void SetupEntrySearch(const char* property, const char* view) {
    out_ << "    <Property Id=\"" << property << "\">\n"
         << "      <RegistrySearch Id=\"" << property << "\" Root=\"HKLM\" Key=\"" << Xml(footprint::kUninstallKey + 1)
         << "\" Name=\"" << kSetupEntryValue << "\" Type=\"raw\"" << view << "/>\n"
         << "    </Property>\n";
  }

  void Component(const std::string& indent, const std::string& id, const std::string& code) {
    components_.push_back(id);
    out_ << indent << "<Component Id=\"" << id << "\" Guid=\"" << WithoutBraces(code) << "\">\n";
  }

  // The product folder's own components (its removal rows hang on one that is always
  // there), the shortcuts, then the folder tree.
  void ProductFolderContent(const std::string& indent) {
    using namespace footprint;
    Component(indent, kRemovalComponent, RemovalComponentCode());
    out_ << indent << "  <CreateFolder/>\n" << indent << "</Component>\n";
    const std::string product = std::string("[") + kProductFolder + "]";
    Component(indent, kDesktopComponent, Code("desktop icon"));
    Shortcut(indent + "  ", "DesktopIcon", "DesktopFolder", LinkName(kDesktopLink), kDesktopLinkDescription,
             product + kProductExe, "", "");
    out_ << indent << "</Component>\n";
    Component(indent, kGroupComponent, Code("program group"));
    Shortcut(indent + "  ", "GroupProduct", kProgramGroupFolder, LinkName(kGroupProductLink),
             kGroupProductDescription, product + kProductExe, "", "");
    Shortcut(indent + "  ", "GroupHelp", kProgramGroupFolder, LinkName(kGroupHelpLink), kGroupHelpDescription,
             product + kHelpPage, "", "");
    // The group's uninstall link removes the package, showing the icon of SETUP.EXE's uninstaller.
    Shortcut(indent + "  ", "GroupUninstall", kProgramGroupFolder, LinkName(kGroupUninstallLink),
             kGroupUninstallDescription, "[SystemFolder]msiexec.exe", "/x [ProductCode]", kIconName);
    out_ << indent << "</Component>\n";
    FolderContent(0, indent);
  }

  void Shortcut(const std::string& indent, const char* id, const char* folder, const std::string& name,
                const char* description, const std::string& target, const char* arguments, const char* icon) {
    out_ << indent << "<Shortcut Id=\"" << id << "\" Directory=\"" << folder << "\" Name=\"" << Xml(name)
         << "\" Description=\"" << Xml(description) << "\" Target=\"" << XmlOfAnsi(target) << "\" WorkingDirectory=\""
         << kProductFolder << "\"";
    if (*arguments) out_ << " Arguments=\"" << Xml(arguments) << "\"";
    if (*icon) out_ << " Icon=\"" << icon << "\"";
    out_ << "/>\n";
  }

  void FolderContent(size_t index, const std::string& indent) {
    const PackageFolder& folder = layout_.folders[index];
    if (index > 0 && folder.created) {
      Component(indent, FolderComponentId(folder.path), FolderComponentCode(folder.path));
      out_ << indent << "  <CreateFolder/>\n" << indent << "</Component>\n";
    }
    for (size_t i : files_[folder.path]) {
      const PackageFile& file = layout_.files[i];
      Component(indent, FileComponentId(file.path), FileComponentCode(file.path));
      out_ << indent << "  <File Id=\"f" << Hash(file.path) << "\" Name=\"" << XmlOfAnsi(file.name)
           << "\" Source=\"files/" << i << "\" KeyPath=\"yes\"/>\n"
           << indent << "</Component>\n";
    }
    for (size_t child : children_[folder.path]) {
      const PackageFolder& sub = layout_.folders[child];
      out_ << indent << "<Directory Id=\"" << DirectoryId(sub.path) << "\" Name=\"" << XmlOfAnsi(sub.name) << "\">\n";
      FolderContent(child, indent + "  ");
      out_ << indent << "</Directory>\n";
    }
  }

  const PackageLayout& layout_;
  const PackageIdentity& identity_;
  std::map<std::string, std::vector<size_t>> children_, files_;
  std::vector<std::string> components_;
  std::ostringstream out_;
};

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

std::string JoinWith(const std::vector<std::string>& parts, char separator) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? std::string(1, separator) : "") + parts[i];
  return text;
}

MsiTable* Find(std::vector<MsiTable>& tables, const std::string& name) {
  for (MsiTable& table : tables)
    if (table.name == name) return &table;
  return nullptr;
}

// The sequence number of an action; 0 when the table lacks it.
int SequenceOf(MsiTable& sequence, const std::string& action) {
  const std::vector<std::vector<std::string>*> rows = sequence.RowsWhere("Action", action);
  return rows.empty() ? 0 : std::stoi((*rows[0])[sequence.Column("Sequence")]);
}

bool SetComponents(const PackageLayout& layout, MsiTable& components, std::string& error) {
  // Indexed once: a package has a component a file, and looking each up by a scan of the
  // table would make large products quadratic.
  const size_t idColumn = components.Column("Component");
  const size_t attributesColumn = components.Column("Attributes");
  const size_t conditionColumn = components.Column("Condition");
  std::unordered_map<std::string, std::vector<std::vector<std::string>*>> byId;
  for (std::vector<std::string>& row : components.rows)
    if (idColumn < row.size()) byId[row[idColumn]].push_back(&row);
  auto set = [&](const std::string& id, int attributes, const std::string& condition) {
    const auto found = byId.find(id);
    if (found == byId.end() || found->second.size() != 1) {
      error = "wixl wrote no component " + id;
      return false;
    }
    std::vector<std::string>& row = *found->second[0];
    row[attributesColumn] = std::to_string(std::stoi(row[attributesColumn]) | attributes);
    if (!condition.empty()) row[conditionColumn] = condition;
    return true;
  };
  for (const PackageFile& file : layout.files)
    if (!set(FileComponentId(file.path), (file.userOwned ? kNeverOverwrite : 0) | (file.permanent ? kPermanent : 0),
             ""))
      return false;
  for (size_t i = 1; i < layout.folders.size(); ++i) {
    const PackageFolder& folder = layout.folders[i];
    if (folder.created && !set(FolderComponentId(folder.path), folder.permanent ? kPermanent : 0, "")) return false;
  }
  return set(kDesktopComponent, 0, std::string(kDesktopProperty) + " <> \"0\"") &&
         set(kGroupComponent, 0, std::string(kGroupProperty) + " <> \"0\"");
}

void SetRemovals(const PackageLayout& layout, MsiTable& removals) {
  removals.rows.clear();
  for (const RemovalRow& row : layout.removals)
    removals.rows.push_back({"r" + std::to_string(removals.rows.size() + 1), kRemovalComponent, row.name,
                             DirectoryId(row.folder), std::to_string(kRemoveOnUninstall)});
  removals.rows.push_back({"rProgramGroup", kGroupComponent, "", kProgramGroupFolder,
                           std::to_string(kRemoveOnUninstall)});
}

// Older versions are found to be replaced, newer ones to refuse (neither bound includes this
// version: reinstalling it is the same product).
void SetUpgrades(const PackageIdentity& identity, MsiTable& upgrades) {
  upgrades.rows.clear();
  upgrades.rows.push_back({kUpgradeCode, "", identity.version, "", std::to_string(kMigrateFeatures), "", kOlderFound});
  upgrades.rows.push_back({kUpgradeCode, identity.version, "", "", std::to_string(kOnlyDetect), "", kNewerFound});
}

// Before the folders are resolved: an upgrade goes where the older version is; a fresh
// install on 64-bit Windows goes to the 64-bit Program Files, where SETUP.EXE's default
// destination lies, not to the 32-bit one a 32-bit package is given.
void SetFolderActions(MsiTable& actions, MsiTable& searches, std::vector<MsiTable>& tables) {
  const std::vector<std::string> below = DestinationBelowProgramFiles();
  actions.rows.clear();
  actions.rows.push_back({"InstallDirOfOlderVersion", std::to_string(kSetProperty), kProductFolder,
                          std::string("[") + kOlderFolderProperty + "]", ""});
  actions.rows.push_back({"InstallDirIn64BitProgramFiles", std::to_string(kSetProperty), kProductFolder,
                          "[%ProgramW6432]\\" + below[0] + "\\" + below[1] + "\\", ""});
  searches.rows.push_back({kOlderFolderProperty, kOlderFolderSearch});
  MsiTable locator;
  locator.name = "CompLocator";
  locator.columns = {"Signature_", "ComponentId", "Type"};
  locator.types = {"s72", "s38", "I2"};
  locator.keys = {"Signature_"};
  locator.rows.push_back({kOlderFolderSearch, RemovalComponentCode(), std::to_string(kDirectoryKeyPath)});
  tables.push_back(locator);
}

bool SetSequence(MsiTable& sequence, bool execute, std::string& error) {
  const int costFinalize = SequenceOf(sequence, "CostFinalize");
  if (costFinalize < 3) {
    error = "wixl wrote no CostFinalize into " + sequence.name;
    return false;
  }
  const std::string unset = std::string("NOT ") + kProductFolder;
  sequence.rows.push_back({"InstallDirOfOlderVersion", unset + " AND " + kOlderFolderProperty,
                           std::to_string(costFinalize - 2)});
  sequence.rows.push_back({"InstallDirIn64BitProgramFiles", unset + " AND VersionNT64 AND %ProgramW6432",
                           std::to_string(costFinalize - 1)});
  if (!execute) return true;
  // The older version goes once the new files are in (InstallExecute carries them out):
  // its components that this version installs too stay, as this version's, so the user's
  // own files are never removed and written again. It goes before this version registers
  // itself, which the removal of the older one would otherwise partly undo.
  const int files = SequenceOf(sequence, "InstallFiles");
  const std::vector<std::vector<std::string>*> removal = sequence.RowsWhere("Action", "RemoveExistingProducts");
  if (files == 0 || removal.size() != 1 || SequenceOf(sequence, "CreateShortcuts") <= files + 2) {
    error = "wixl wrote no InstallFiles, CreateShortcuts or RemoveExistingProducts where they belong";
    return false;
  }
  sequence.rows.push_back({"InstallExecute", "", std::to_string(files + 1)});
  (*removal[0])[sequence.Column("Sequence")] = std::to_string(files + 2);
  return true;
}

}  // namespace

std::string ProductCodeOf(const std::string& version) { return Code("product\n" + version); }

std::string PackageCodeOf(const std::string& inputsDigest) { return Code("package\n" + inputsDigest); }

std::string WixSourceOf(const PackageLayout& layout, const PackageIdentity& identity) {
  return SourceWriter(layout, identity).Text();
}

bool MsiTable::Parse(const std::string& text, MsiTable& table) {
  std::vector<std::string> lines = SplitAt(text, '\n');
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.size() < 3) return false;
  table.columns = SplitAt(lines[0], '\t');
  table.types = SplitAt(lines[1], '\t');
  std::vector<std::string> third = SplitAt(lines[2], '\t');
  if (table.columns.size() != table.types.size() || third.size() < 2) return false;
  table.name = third[0];
  table.keys.assign(third.begin() + 1, third.end());
  table.rows.clear();
  for (size_t i = 3; i < lines.size(); ++i) {
    table.rows.push_back(SplitAt(lines[i], '\t'));
    if (table.rows.back().size() != table.columns.size()) return false;
  }
  return true;
}

std::string MsiTable::Text() const {
  std::string text = JoinWith(columns, '\t') + "\r\n" + JoinWith(types, '\t') + "\r\n" + name;
  for (const std::string& key : keys) text += "\t" + key;
  text += "\r\n";
  for (const std::vector<std::string>& row : rows) text += JoinWith(row, '\t') + "\r\n";
  return text;
}

size_t MsiTable::Column(const std::string& column) const {
  return static_cast<size_t>(std::find(columns.begin(), columns.end(), column) - columns.begin());
}

std::vector<std::vector<std::string>*> MsiTable::RowsWhere(const std::string& column, const std::string& value) {
  std::vector<std::vector<std::string>*> found;
  const size_t index = Column(column);
  if (index == columns.size()) return found;
  for (std::vector<std::string>& row : rows)
    if (row[index] == value) found.push_back(&row);
  return found;
}

std::vector<std::string> ExportedTables() {
  return {"Component",     "RemoveFile", "Upgrade",  "InstallExecuteSequence", "InstallUISequence",
          "CustomAction", "AppSearch",  "Property"};
}

bool PatchedTables(const PackageLayout& layout, const PackageIdentity& identity, std::vector<MsiTable>& tables,
                   std::string& error) {
  std::map<std::string, MsiTable*> byName;
  for (const std::string& name : ExportedTables()) {
    byName[name] = Find(tables, name);
    if (!byName[name]) {
      error = "wixl wrote no " + name + " table";
      return false;
    }
  }
  if (!SetComponents(layout, *byName["Component"], error)) return false;
  SetRemovals(layout, *byName["RemoveFile"]);
  SetUpgrades(identity, *byName["Upgrade"]);
  if (!SetSequence(*byName["InstallExecuteSequence"], true, error) ||
      !SetSequence(*byName["InstallUISequence"], false, error))
    return false;
  MsiTable& properties = *byName["Property"];
  const std::vector<std::vector<std::string>*> secure = properties.RowsWhere("Property", "SecureCustomProperties");
  if (secure.size() != 1) {
    error = "wixl wrote no SecureCustomProperties";
    return false;
  }
  // Public properties the server side of a per-machine installation takes from the command line.
  (*secure[0])[properties.Column("Value")] += std::string(";") + kProductFolder + ";" + kDesktopProperty + ";" +
                                              kGroupProperty + ";" + kOlderFolderProperty;
  SetFolderActions(*byName["CustomAction"], *byName["AppSearch"], tables);
  return true;
}

bool FixSummary(MsiTable& summary, const std::string& packageCode, const std::string& time, std::string& error) {
  const std::map<std::string, std::string> fixed = {{"9", packageCode}, {"12", time}, {"13", time}};
  for (const auto& [id, value] : fixed) {
    const std::vector<std::vector<std::string>*> rows = summary.RowsWhere("PropertyId", id);
    if (rows.size() != 1) {
      error = "the summary has no property " + id;
      return false;
    }
    (*rows[0])[summary.Column("Value")] = value;
  }
  return true;
}
