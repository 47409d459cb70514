/*
 * Checks a Windows Installer package, read into a PackageView, and turns each broken rule into a
 * finding with a severity. For a single package a Validator runs one check after another over the
 * tables; they share the findings list and two caches filled at first use, the key sets behind
 * foreign keys and the resolved folder paths. For an upgrade, Resources indexes both packages by
 * target path and component code, using the Validator's folder paths, and the two indexes are
 * compared. ValidatePackage reads the packages, runs the upgrade comparison only when a previous
 * package is named, and hands the findings to the report at the end.
 */
#include "msi_validation.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "msi_short_names.h"
#include "product_tree.h"

namespace {

namespace fs = std::filesystem;

using Row = std::vector<std::string>;

// ---------------------------------------------------------------------------------------
// The data types of the columns (ICE03), as Microsoft's documentation of each table gives
// them.

enum class Category {
  // CheckValue holds the tests that belong to these. kText and kCustomSource have none there, and
  // kShortcut shares the test of kFormatted. A category added here without a case in that switch
  // lets its values pass untested.
  kText, kIdentifier, kGuid, kFilename, kWildCardFilename, kDefaultDir, kVersion, kLanguage, kCondition,
  kFormatted, kRegPath, kUpperCase, kCabinet, kShortcut, kCustomSource, kInteger,
};

// The rule for one column, found by table and column name. The limits count for kInteger only and
// are inclusive. keyTables must point at a string, an empty one for no foreign key, because
// CheckValue reads its first character without testing for null.
struct ColumnRule {
  const char* table;
  const char* column;
  Category category;
  const char* keyTables;  // a foreign key into these tables' first column ("A;B"), or ""
  long long min, max;     // for integers
};

// The largest value of a signed 32-bit integer, used as an upper limit where a column has no
// narrower one.
constexpr long long kAny = 2147483647;

// A column without a row here still gets DataTypes' tests for emptiness and width, but none of its
// form or its foreign key. Where several key tables are listed, as for AppSearch.Signature_, a
// match in one of them is enough. RemoveFile.DirProperty and Shortcut.WkDir have no key table
// because they name a property, which need not be a row of Directory.
const ColumnRule kColumnRules[] = {
    {"Property", "Property", Category::kIdentifier, "", 0, 0},
    {"Property", "Value", Category::kText, "", 0, 0},
    {"Directory", "Directory", Category::kIdentifier, "", 0, 0},
    {"Directory", "Directory_Parent", Category::kIdentifier, "Directory", 0, 0},
    {"Directory", "DefaultDir", Category::kDefaultDir, "", 0, 0},
    {"Component", "Component", Category::kIdentifier, "", 0, 0},
    {"Component", "ComponentId", Category::kGuid, "", 0, 0},
    {"Component", "Directory_", Category::kIdentifier, "Directory", 0, 0},
    {"Component", "Attributes", Category::kInteger, "", 0, 32767},
    {"Component", "Condition", Category::kCondition, "", 0, 0},
    {"Component", "KeyPath", Category::kIdentifier, "File;Registry;ODBCDataSource", 0, 0},
    {"File", "File", Category::kIdentifier, "", 0, 0},
    {"File", "Component_", Category::kIdentifier, "Component", 0, 0},
    {"File", "FileName", Category::kFilename, "", 0, 0},
    {"File", "FileSize", Category::kInteger, "", 0, kAny},
    {"File", "Version", Category::kVersion, "", 0, 0},
    {"File", "Language", Category::kLanguage, "", 0, 0},
    {"File", "Attributes", Category::kInteger, "", 0, 32767},
    {"File", "Sequence", Category::kInteger, "", 1, kAny},
    {"MsiFileHash", "File_", Category::kIdentifier, "File", 0, 0},
    {"MsiFileHash", "Options", Category::kInteger, "", 0, 0},
    {"Media", "DiskId", Category::kInteger, "", 1, 32767},
    {"Media", "LastSequence", Category::kInteger, "", 0, kAny},
    {"Media", "DiskPrompt", Category::kText, "", 0, 0},
    {"Media", "Cabinet", Category::kCabinet, "", 0, 0},
    {"Media", "VolumeLabel", Category::kText, "", 0, 0},
    {"Feature", "Feature", Category::kIdentifier, "", 0, 0},
    {"Feature", "Feature_Parent", Category::kIdentifier, "Feature", 0, 0},
    {"Feature", "Display", Category::kInteger, "", 0, 32767},
    {"Feature", "Level", Category::kInteger, "", 0, 32767},
    {"Feature", "Directory_", Category::kUpperCase, "Directory", 0, 0},
    {"FeatureComponents", "Feature_", Category::kIdentifier, "Feature", 0, 0},
    {"FeatureComponents", "Component_", Category::kIdentifier, "Component", 0, 0},
    {"CreateFolder", "Directory_", Category::kIdentifier, "Directory", 0, 0},
    {"CreateFolder", "Component_", Category::kIdentifier, "Component", 0, 0},
    {"RemoveFile", "FileKey", Category::kIdentifier, "", 0, 0},
    {"RemoveFile", "Component_", Category::kIdentifier, "Component", 0, 0},
    {"RemoveFile", "FileName", Category::kWildCardFilename, "", 0, 0},
    {"RemoveFile", "DirProperty", Category::kIdentifier, "", 0, 0},
    {"RemoveFile", "InstallMode", Category::kInteger, "", 1, 3},
    {"Shortcut", "Shortcut", Category::kIdentifier, "", 0, 0},
    {"Shortcut", "Directory_", Category::kIdentifier, "Directory", 0, 0},
    {"Shortcut", "Name", Category::kFilename, "", 0, 0},
    {"Shortcut", "Component_", Category::kIdentifier, "Component", 0, 0},
    {"Shortcut", "Target", Category::kShortcut, "", 0, 0},
    {"Shortcut", "Arguments", Category::kFormatted, "", 0, 0},
    {"Shortcut", "Description", Category::kText, "", 0, 0},
    {"Shortcut", "Icon_", Category::kIdentifier, "Icon", 0, 0},
    {"Shortcut", "ShowCmd", Category::kInteger, "", 1, 7},
    {"Shortcut", "WkDir", Category::kIdentifier, "", 0, 0},
    {"Registry", "Registry", Category::kIdentifier, "", 0, 0},
    {"Registry", "Root", Category::kInteger, "", -1, 3},
    {"Registry", "Key", Category::kRegPath, "", 0, 0},
    {"Registry", "Name", Category::kFormatted, "", 0, 0},
    {"Registry", "Value", Category::kFormatted, "", 0, 0},
    {"Registry", "Component_", Category::kIdentifier, "Component", 0, 0},
    {"Icon", "Name", Category::kIdentifier, "", 0, 0},
    {"Upgrade", "UpgradeCode", Category::kGuid, "", 0, 0},
    {"Upgrade", "VersionMin", Category::kVersion, "", 0, 0},
    {"Upgrade", "VersionMax", Category::kVersion, "", 0, 0},
    {"Upgrade", "Language", Category::kLanguage, "", 0, 0},
    {"Upgrade", "Attributes", Category::kInteger, "", 0, kAny},
    {"Upgrade", "Remove", Category::kFormatted, "", 0, 0},
    {"Upgrade", "ActionProperty", Category::kUpperCase, "", 0, 0},
    {"LaunchCondition", "Condition", Category::kCondition, "", 0, 0},
    {"LaunchCondition", "Description", Category::kFormatted, "", 0, 0},
    {"AppSearch", "Property", Category::kIdentifier, "", 0, 0},
    {"AppSearch", "Signature_", Category::kIdentifier, "Signature;RegLocator;IniLocator;DrLocator;CompLocator", 0, 0},
    {"RegLocator", "Signature_", Category::kIdentifier, "", 0, 0},
    {"RegLocator", "Root", Category::kInteger, "", 0, 3},
    {"RegLocator", "Key", Category::kRegPath, "", 0, 0},
    {"RegLocator", "Name", Category::kFormatted, "", 0, 0},
    {"RegLocator", "Type", Category::kInteger, "", 0, 18},
    {"CompLocator", "Signature_", Category::kIdentifier, "", 0, 0},
    {"CompLocator", "ComponentId", Category::kGuid, "", 0, 0},
    {"CompLocator", "Type", Category::kInteger, "", 0, 1},
    {"CustomAction", "Action", Category::kIdentifier, "", 0, 0},
    {"CustomAction", "Type", Category::kInteger, "", 1, 32767},
    {"CustomAction", "Source", Category::kCustomSource, "", 0, 0},
    {"CustomAction", "Target", Category::kFormatted, "", 0, 0},
    {"ActionText", "Action", Category::kIdentifier, "", 0, 0},
    {"ActionText", "Description", Category::kText, "", 0, 0},
};

// Rows of these tables are tested by SequenceValue through their column names (Action, Condition,
// Sequence), which is why kColumnRules does not list them.
const char* const kSequenceTables[] = {"InstallExecuteSequence", "InstallUISequence", "AdminExecuteSequence",
                                       "AdminUISequence", "AdvtExecuteSequence"};

// The folders below a user's profile (ICE38, ICE57, ICE64, ICE90): per machine, Windows takes
// the All Users ones of those that have them, but the rules judge the folder.
const char* const kProfileFolders[] = {"AppDataFolder",  "DesktopFolder",   "FavoritesFolder",    "LocalAppDataFolder",
                                       "MyPicturesFolder", "NetHoodFolder", "PersonalFolder",     "PrintHoodFolder",
                                       "ProgramMenuFolder", "RecentFolder",  "SendToFolder",      "StartMenuFolder",
                                       "StartupFolder",  "TemplateFolder",  "AdminToolsFolder"};
// The other folders Windows Installer sets, from which the rules resolve paths.
const char* const kSystemFolders[] = {"ProgramFilesFolder", "ProgramFiles64Folder", "CommonFilesFolder",
                                      "CommonFiles64Folder", "CommonAppDataFolder", "SystemFolder", "System64Folder",
                                      "System16Folder", "WindowsFolder", "WindowsVolume", "TempFolder", "FontsFolder"};
// The folders a 32-bit package may not name (ICE80).
const char* const k64BitFolders[] = {"ProgramFiles64Folder", "CommonFiles64Folder", "System64Folder"};

// The constants down to kUpgradeMaxInclusive are bits of an Attributes or Type column and are
// tested with &, whatever else the number holds: a component with Attributes 260 is 64-bit (256)
// and has a registry key path (4).
constexpr int kComponentRegistryKeyPath = 4;
constexpr int kComponent64Bit = 256;
constexpr int kCustomAction64BitScript = 4096;
constexpr int kLocator64Bit = 16;
constexpr int kUpgradeOnlyDetect = 2;
constexpr int kUpgradeMaxInclusive = 512;
// Values of a registry row's Root, compared whole and not as bits: 1 is HKEY_CURRENT_USER, and -1
// leaves the choice of user or machine to the kind of installation.
constexpr int kRootCurrentUser = 1;
constexpr int kRootEither = -1;

bool Contains(const char* const* begin, const char* const* end, const std::string& value) {
  return std::find_if(begin, end, [&](const char* item) { return value == item; }) != end;
}
// The length is deduced from the array, so a name added to one of the lists above is found without
// any other change.
template <size_t N>
bool Contains(const char* const (&list)[N], const std::string& value) {
  return Contains(list, list + N, value);
}

// The first character must be a letter or an underscore; digits and periods may follow. An empty
// text is no identifier. The casts to unsigned char matter because the <cctype> functions are
// undefined for negative values, which bytes above 127 may be.
bool IsIdentifier(const std::string& text) {
  if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
  for (char c : text)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
  return true;
}

// The text is compared with the pattern position by position: an X stands for a hexadecimal digit,
// any other character for itself. Lowercase digits are refused, so {ABCD... can pass where
// {abcd... cannot. The length is compared first, which keeps both indexes in range.
bool IsGuid(const std::string& text) {
  static const std::string kForm = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
  if (text.size() != kForm.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (kForm[i] != 'X') {
      if (text[i] != kForm[i]) return false;
    } else if (!std::isdigit(static_cast<unsigned char>(text[i])) && !(text[i] >= 'A' && text[i] <= 'F')) {
      return false;
    }
  }
  return true;
}

// Splits at the periods and gives an empty list for anything malformed: "1.20.3" becomes 1, 20, 3,
// while "", "1..2", "1." and "1.2b" give nothing. Callers therefore take an empty list as "no
// version". The number of fields and their upper limits are left to the callers.
std::vector<long> VersionFields(const std::string& text) {
  std::vector<long> fields;
  std::string field;
  // The loop runs one step past the text so that the last field is closed by the same code as
  // those before a period.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '.') {
      // At most five digits reach std::stol, so it can neither overflow nor throw.
      if (field.empty() || field.size() > 5) return {};
      fields.push_back(std::stol(field));
      field.clear();
    } else if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      field += text[i];
    } else {
      return {};
    }
  }
  return fields;
}

// One to four fields, each up to 65535. The limit needs its own test because five digits reach to
// 99999: "1.70000" parses but is refused here.
bool IsVersion(const std::string& text) {
  const std::vector<long> fields = VersionFields(text);
  if (fields.empty() || fields.size() > 4) return false;
  for (long field : fields)
    if (field > 65535) return false;
  return true;
}

// A product version as the installer compares it: major.minor.build (255, 255, 65535).
bool IsProductVersion(const std::string& text) {
  const std::vector<long> fields = VersionFields(text);
  // Three fields are required, so "1.2" fails and "1.2.0" passes. A fourth may be present and has
  // no limit of its own here, since the installer ignores it when it compares products.
  return fields.size() >= 3 && fields.size() <= 4 && fields[0] <= 255 && fields[1] <= 255 && fields[2] <= 65535;
}

// -1, 0, 1 as the first three fields compare.
int CompareVersions(const std::string& a, const std::string& b) {
  std::vector<long> x = VersionFields(a), y = VersionFields(b);
  x.resize(3);
  y.resize(3);
  return x < y ? -1 : x > y ? 1 : 0;
}

// Language numbers separated by commas, without spaces: "1033,1041" passes, "1033, 1041" and
// "1033," do not, and neither does an empty text. The test for the number of digits stands before
// std::stol so that the conversion stays in range.
bool IsLanguageList(const std::string& text) {
  std::string field;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ',') {
      if (field.empty() || field.size() > 5 || std::stol(field) > 65535) return false;
      field.clear();
    } else if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      field += text[i];
    } else {
      return false;
    }
  }
  return true;
}

// Looks at a to z only. Windows Installer treats a property as public when its name has no
// lowercase letters, and the checks of upgrades and shortcut folders rest on that.
bool HasLowerCase(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// A name of the Filename type: "short" or "short|long" (a space before the bar never; after
// it only as the long name's own first character).
bool IsFilename(const std::string& value, bool wildcards) {
  std::string text = value;
  // Wildcards are replaced by an ordinary letter in a copy, so the rest of the name is judged by
  // the same tests as a name without them.
  if (wildcards)
    for (char& c : text)
      if (c == '*' || c == '?') c = 'X';
  const size_t bar = text.find('|');
  // Without a bar the value has to pass as a short name by itself; a long name is accepted only
  // behind its short one.
  if (bar == std::string::npos) return IsShortName(text);
  return IsShortName(text.substr(0, bar)) && IsLongName(text.substr(bar + 1));
}

// A root row holds the name of a property or a period. Any other row holds "target" or
// "target:source", and each half is a period, meaning the parent folder itself, or a file name of
// the usual form. In ".:." both halves pass without reaching IsFilename.
bool IsDefaultDir(const std::string& value, bool root) {
  if (root) return IsIdentifier(value) || value == ".";
  const size_t colon = value.find(':');
  auto part = [](const std::string& text) { return text == "." || IsFilename(text, false); };
  if (colon == std::string::npos) return part(value);
  return part(value.substr(0, colon)) && part(value.substr(colon + 1));
}

// Brackets and braces of a formatted text pair up.
bool IsFormatted(const std::string& text) {
  // The two kinds are counted apart, and a count that falls below zero ends the test at once:
  // "]a[" fails although it has as many opening as closing brackets.
  int brackets = 0, braces = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '[' && i + 1 < text.size() && text[i + 1] == '\\') {
      i += 2;  // an escaped character, "[\[]"
      continue;
    }
    if (c == '[') ++brackets;
    if (c == ']' && --brackets < 0) return false;
    if (c == '{') ++braces;
    if (c == '}' && --braces < 0) return false;
  }
  return brackets == 0 && braces == 0;
}

// A condition's quotes close and its parentheses pair up, and it is not empty.
bool IsCondition(const std::string& text) {
  int depth = 0;
  bool quoted = false, any = false;
  for (char c : text) {
    // The quote is toggled before the test that skips quoted text, so parentheses inside a literal
    // do not count. The closing quote itself goes on to the last test and sets any, so a condition
    // made of a literal alone is not taken for empty, while "()" is.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return false;
    if (c != ' ' && c != '(' && c != ')') any = true;
  }
  return !quoted && depth == 0 && any;
}

// A key is written relative to its root, so it neither begins nor ends with a backslash. Bracketed
// references to properties may stand in it and must pair up.
bool IsRegPath(const std::string& text) {
  return !text.empty() && text.front() != '\\' && text.back() != '\\' && IsFormatted(text);
}

// Accepts decimal digits with an optional minus sign; a plus sign, spaces and a lone "-" are
// refused. After a failure value may be unchanged or hold the digits read so far, so it counts
// only when the result is true.
bool ParseNumber(const std::string& text, long long& value) {
  // Twelve characters are enough for any 32-bit value with its sign, and they keep the sum below
  // far from the limits of long long.
  if (text.empty() || text.size() > 12) return false;
  size_t at = text[0] == '-' ? 1 : 0;
  if (at == text.size()) return false;
  value = 0;
  for (; at < text.size(); ++at) {
    if (!std::isdigit(static_cast<unsigned char>(text[at]))) return false;
    value = value * 10 + (text[at] - '0');
  }
  if (text[0] == '-') value = -value;
  return true;
}

// For columns whose form DataTypes reports on: text that is no number counts as 0 here, which
// means no bits set, and the other checks go on without an error of their own.
long long Number(const std::string& text) {
  long long value = 0;
  return ParseNumber(text, value) ? value : 0;
}

// ---------------------------------------------------------------------------------------

class Validator {
public:
  // Only a reference to the package is kept, so the view must outlive the validator.
  explicit Validator(const PackageView& package) : package_(package) {}

  // The folder paths the component rules compare: folded, and as spelled.
  static void FoldersOf(const PackageView& package, std::map<std::string, std::pair<std::string, std::string>>& paths) {
    // A validator of its own serves just to resolve the folders; no check runs. The strings are
    // copied into paths, so nothing refers to this object after the call.
    Validator validator(package);
    for (const auto& [id, folder] : validator.Folders()) paths[id] = {folder.longPath, folder.shown};
  }

  std::vector<Finding> Run() {
    // The checks do not depend on each other's results, and each keeps going on faulty tables, so
    // one package can yield findings from several of them. Their order here is the order in which
    // the findings are reported.
    DataTypes();             // ICE03
    DuplicateComponentIds(); // ICE08
    EmptyFolderKeyPaths();   // ICE18
    ProductProperties();     // ICE24
    SameFileTwice();         // ICE30
    ProfileKeyPaths();       // ICE38, ICE43
    ReinstallMode();         // ICE40
    MixedComponents();       // ICE57
    Upgrades();              // ICE61
    RemoveExistingProductsPlace();  // ICE63
    ProfileFoldersRemoved(); // ICE64
    Platform();              // ICE80
    ShortcutFolders();       // ICE90
    CodePage();
    // The list is moved out, so Run is meant for one call on each validator.
    return std::move(findings_);
  }

private:
  const MsiTable* Table(const std::string& name) const {
    const auto found = package_.tables.find(name);
    return found == package_.tables.end() ? nullptr : &found->second;
  }
  // An absent table reads as one without rows, so checks can loop over optional tables without
  // asking first. The empty list is static because a reference to it is returned.
  const std::vector<Row>& Rows(const std::string& name) const {
    static const std::vector<Row> kNone;
    const MsiTable* table = Table(name);
    return table ? table->rows : kNone;
  }
  // The table is not tested for null here: call this only with a row that came from Rows of the
  // same table, which proves that the table exists.
  std::string Value(const std::string& table, const Row& row, const std::string& column) const {
    return Table(table)->Value(row, column);
  }
  // The first row of that name counts. A missing property and an empty one both give an empty
  // text; use HasProperty where the difference matters, as for REINSTALLMODE.
  std::string Property(const std::string& name) const {
    for (const Row& row : Rows("Property"))
      if (Value("Property", row, "Property") == name) return Value("Property", row, "Value");
    return std::string();
  }
  bool HasProperty(const std::string& name) const {
    for (const Row& row : Rows("Property"))
      if (Value("Property", row, "Property") == name) return true;
    return false;
  }
  void Add(Severity severity, const std::string& text) { findings_.push_back(Finding{severity, text}); }
  void Error(const std::string& text) { Add(Severity::kError, text); }
  void Warning(const std::string& text) { Add(Severity::kWarning, text); }

  // The first column's values of a table (its key), for foreign keys.
  const std::unordered_set<std::string>& Keys(const std::string& table) {
    // try_emplace adds an empty set the first time a table is asked for, and only then are its
    // rows read. An absent table keeps its empty set, so every key into it fails. References into
    // an unordered_map stay valid when it grows, so the result may be held across later calls.
    auto [found, added] = keys_.try_emplace(table);
    if (added)
      for (const Row& row : Rows(table))
        if (!row.empty()) found->second.insert(row[0]);
    return found->second;
  }

  void DataTypes() {
    for (const auto& [name, table] : package_.tables) {
      // Primary keys: no two rows alike.
      std::vector<size_t> keyColumns;
      // Keys are kept as column positions, in the order in which the table declares them, so a key
      // of several columns is compared as a whole.
      for (const std::string& key : table.keys) keyColumns.push_back(table.Column(key));
      std::unordered_set<std::string> seen;
      for (const Row& row : table.rows) {
        if (keyColumns.empty()) break;
        std::string key;
        // The tab after each part keeps neighbouring columns apart: "ab" with "c" and "a" with
        // "bc" would otherwise give the same key and a false duplicate.
        for (size_t column : keyColumns) key += (column < row.size() ? row[column] : "") + '\t';
        if (!seen.insert(key).second) Error("ICE03: " + name + ": duplicate primary key " + ShowKey(key));
      }
      for (size_t c = 0; c < table.columns.size(); ++c) {
        // The declared type gives the limits common to all columns, emptiness and width, while the
        // rule found below adds the form of the text. A column that has no rule gets the first
        // kind only.
        const MsiColumnType type = ParseColumnType(table.types[c]);
        const ColumnRule* rule = nullptr;
        for (const ColumnRule& candidate : kColumnRules)
          if (name == candidate.table && table.columns[c] == candidate.column) rule = &candidate;
        const bool sequence = Contains(kSequenceTables, name);
        for (const Row& row : table.rows) {
          const std::string& value = row[c];
          const std::string where = name + "." + table.columns[c] + " of " + (row.empty() ? "" : row[0]);
          // An empty value is dealt with here in full. The form tests below would refuse an empty
          // text, and an empty foreign key refers to nothing, so neither may see one. Binary
          // columns are exempt from the complaint.
          if (value.empty()) {
            if (!type.nullable && !type.isBinary) Error("ICE03: " + where + ": not a nullable column, but empty");
            continue;
          }
          // Widths count characters, not bytes, so the UTF-8 length is compared. A width of 0 sets
          // no limit.
          if (type.isString && type.width > 0 && Utf8Length(value) > static_cast<size_t>(type.width))
            Error("ICE03: " + where + ": string overflow (" + std::to_string(Utf8Length(value)) +
                  " characters, the column takes " + std::to_string(type.width) + ")");
          if (sequence) {
            SequenceValue(table.columns[c], value, where);
            continue;
          }
          if (rule) CheckValue(*rule, name, row, value, where);
        }
      }
    }
  }

  static size_t Utf8Length(const std::string& text) {
    // Bytes of the form 10xxxxxx continue a character in UTF-8 and are not counted: "é" is the
    // bytes C3 A9, of which only C3 counts, so its length is 1.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  }
  // Takes the key as DataTypes joins it, with a tab after each part: the last tab is dropped and
  // the others become slashes, so a key of A and B is shown as 'A/B'.
  static std::string ShowKey(std::string key) {
    if (!key.empty()) key.pop_back();
    std::replace(key.begin(), key.end(), '\t', '/');
    return "'" + key + "'";
  }

  void SequenceValue(const std::string& column, const std::string& value, const std::string& where) {
    if (column == "Action" && !IsIdentifier(value)) Error("ICE03: " + where + ": invalid identifier '" + value + "'");
    if (column == "Condition" && !IsCondition(value)) Error("ICE03: " + where + ": bad conditional string '" + value + "'");
    long long number = 0;
    // ParseNumber stands first because number is only meaningful once it succeeds. Negative
    // numbers down to -4 are allowed, as the installer uses them for the actions that run at the
    // end of an installation.
    if (column == "Sequence" && (!ParseNumber(value, number) || number < -4 || number > 32767))
      Error("ICE03: " + where + ": value outside -4 to 32767");
  }

  // Two tests follow one another: the form of the value, then its foreign key. A value that fails
  // the first still reaches the second, so one bad entry can give two findings.
  void CheckValue(const ColumnRule& rule, const std::string& table, const Row& row, const std::string& value,
                  const std::string& where) {
    auto fault = [&](const std::string& what) { Error("ICE03: " + where + ": " + what + " '" + value + "'"); };
    switch (rule.category) {
      case Category::kIdentifier:
        if (!IsIdentifier(value)) fault("invalid identifier");
        break;
      case Category::kUpperCase:
        if (!IsIdentifier(value) || HasLowerCase(value)) fault("all UPPER case required");
        break;
      case Category::kGuid:
        if (!IsGuid(value)) fault("invalid GUID string");
        break;
      case Category::kFilename:
        if (!IsFilename(value, false)) fault("invalid Filename (short|long)");
        break;
      case Category::kWildCardFilename:
        if (!IsFilename(value, true)) fault("invalid file name/usage of wildcards");
        break;
      case Category::kDefaultDir:
        // The form depends on another column of the same row: a row without a parent is a root and
        // is judged by the root's rule.
        if (!IsDefaultDir(value, Value(table, row, "Directory_Parent").empty())) fault("invalid DefaultDir string");
        break;
      case Category::kVersion:
        // A file's Version may name another file instead (a companion file).
        if (!IsVersion(value) && !(table == "File" && Keys("File").count(value))) fault("invalid version string");
        break;
      case Category::kLanguage:
        if (!IsLanguageList(value)) fault("invalid Language Id");
        break;
      case Category::kCondition:
        if (!IsCondition(value)) fault("bad conditional string");
        break;
      case Category::kFormatted:
      case Category::kShortcut:
        if (!IsFormatted(value)) fault("invalid format string");
        break;
      case Category::kRegPath:
        if (!IsRegPath(value)) fault("invalid registry path");
        break;
      case Category::kCabinet:
        // A leading "#" marks a cabinet stored inside the database as a stream, so "#" alone names
        // nothing. The characters that Windows forbids in file names are refused as well.
        if (value == "#" || value.find_first_of("\\/:*?\"<>|") != std::string::npos) fault("bad cabinet syntax/name");
        break;
      case Category::kInteger: {
        long long number = 0;
        if (!ParseNumber(value, number))
          fault("not a number");
        else if (number < rule.min || number > rule.max)
          fault("value outside " + std::to_string(rule.min) + " to " + std::to_string(rule.max) + ":");
        break;
      }
      case Category::kText:
      // What a custom action's Source refers to depends on the action's Type, so no single form is
      // demanded of it.
      case Category::kCustomSource:
        break;
    }
    if (*rule.keyTables == 0) return;
    // The key path of a component that names a registry entry is one; else a file.
    std::string keyTables = rule.keyTables;
    // The rule lists all tables a key path may point into, but the row's own Attributes decide
    // which one it does. With the bit for 4 set only Registry is searched, otherwise only File, so
    // a file's key in a component marked for the registry is reported even though it exists in
    // File.
    if (table == "Component" && std::string(rule.column) == "KeyPath")
      keyTables = (Number(Value(table, row, "Attributes")) & kComponentRegistryKeyPath) ? "Registry" : "File";
    std::stringstream tables(keyTables);
    for (std::string other; std::getline(tables, other, ';');)
      if (Keys(other).count(value)) return;
    Error("ICE03: " + where + ": not a valid foreign key: '" + value + "' is in no row of " + keyTables);
  }

  void DuplicateComponentIds() {
    std::map<std::string, std::string> owners;
    for (const Row& row : Rows("Component")) {
      const std::string code = Value("Component", row, "ComponentId");
      if (code.empty()) continue;
      // emplace keeps the first component of a code, so a third one with the same code is again
      // reported against the first. Components without a code are passed over, because an empty
      // code is shared by nothing.
      auto [found, added] = owners.emplace(code, row[0]);
      if (!added)
        Error("ICE08: components " + found->second + " and " + row[0] + " share the component code " + code);
    }
  }

  // A component without a KeyPath is kept by its folder. The checks below excuse those that have
  // files or that remove files from that very folder; the rest need a CreateFolder row joining the
  // same component and folder. A row for the same folder under another component does not help,
  // which is why pairs are stored.
  void EmptyFolderKeyPaths() {
    std::set<std::string> withFiles, removalsInOwnFolder;
    std::set<std::pair<std::string, std::string>> created;
    for (const Row& row : Rows("File")) withFiles.insert(Value("File", row, "Component_"));
    for (const Row& row : Rows("CreateFolder"))
      created.insert({Value("CreateFolder", row, "Component_"), Value("CreateFolder", row, "Directory_")});
    std::map<std::string, std::string> folderOf;
    for (const Row& row : Rows("Component")) folderOf[row[0]] = Value("Component", row, "Directory_");
    for (const Row& row : Rows("RemoveFile")) {
      const std::string component = Value("RemoveFile", row, "Component_");
      if (folderOf.count(component) && folderOf[component] == Value("RemoveFile", row, "DirProperty"))
        removalsInOwnFolder.insert(component);
    }
    for (const Row& row : Rows("Component")) {
      const std::string& component = row[0];
      if (!Value("Component", row, "KeyPath").empty() || withFiles.count(component) ||
          removalsInOwnFolder.count(component))
        continue;
      if (!created.count({component, folderOf[component]}))
        Error("ICE18: the key path of component " + component + " is its folder " + folderOf[component] +
              ", which no CreateFolder row of it names: the installer would take it for absent once the folder is "
              "empty");
    }
  }

  void ProductProperties() {
    if (!IsGuid(Property("ProductCode"))) Error("ICE24: ProductCode '" + Property("ProductCode") + "' is no GUID");
    if (!IsProductVersion(Property("ProductVersion")))
      Error("ICE24: ProductVersion '" + Property("ProductVersion") +
            "' is no product version (major.minor.build: 255, 255, 65535)");
    // ProductLanguage is one language, while the list test also accepts several, so a comma is
    // ruled out separately: "1033" passes, "1033,1041" does not.
    if (!IsLanguageList(Property("ProductLanguage")) || Property("ProductLanguage").find(',') != std::string::npos)
      Error("ICE24: ProductLanguage '" + Property("ProductLanguage") + "' is no language id");
  }

  // ---- folders as the rules see them: paths of names, from a folder a property sets ----

  struct Folder {
    std::string longPath, shortPath;  // folded, from the nearest folder a property sets: "[DesktopFolder]\X"
    bool inProfile = false;
    bool isProperty = false;  // a root, or a system folder property
    std::string shown;        // the long path as spelled
  };

  // Resolves all rows of Directory at the first call and keeps the result. For "MYAPP~1|My
  // App:src" below ProgramFilesFolder the source half is dropped, the long path becomes
  // [ProgramFilesFolder]\MY APP, the short one [ProgramFilesFolder]\MYAPP~1, and shown keeps the
  // spelling My App.
  const std::map<std::string, Folder>& Folders() {
    if (!folders_.empty() || !Table("Directory")) return folders_;
    std::map<std::string, Row> rows;
    for (const Row& row : Rows("Directory")) rows[row[0]] = row;
    std::function<Folder(const std::string&, int)> resolve = [&](const std::string& id, int depth) -> Folder {
      // Folders already resolved are reused, so a parent shared by many rows is worked out once.
      if (const auto done = folders_.find(id); done != folders_.end()) return done->second;
      Folder folder;
      const auto found = rows.find(id);
      const std::string parent = found == rows.end() ? "" : Value("Directory", found->second, "Directory_Parent");
      // Four cases end the climb: an id without a row, a row without a parent, more than 64
      // levels, and a folder the installer itself sets. The limit ends the recursion when rows
      // name each other as parents. The last case holds even if the row has a parent, because the
      // installer replaces the authored location of such a folder.
      if (found == rows.end() || parent.empty() || depth > 64 || IsSystemFolder(id)) {
        folder.longPath = folder.shortPath = folder.shown = "[" + id + "]";
        folder.isProperty = true;
        folder.inProfile = Contains(kProfileFolders, id);
      } else {
        const Folder above = resolve(parent, depth + 1);
        std::string target = Value("Directory", found->second, "DefaultDir");
        // find gives npos when there is no colon, and substr then takes the whole text. The same
        // holds for the bar below, so a plain name serves as both the short and the long one.
        target = target.substr(0, target.find(':'));
        const size_t bar = target.find('|');
        const std::string shortName = target.substr(0, bar), longName = LongNameOf(target);
        // A period means the parent folder itself, so it adds no level: such a row has the same
        // path as its parent, and files in either are recognised as neighbours.
        folder.longPath = longName == "." ? above.longPath : above.longPath + "\\" + Fold(longName);
        folder.shown = longName == "." ? above.shown : above.shown + "\\" + longName;
        folder.shortPath = shortName == "." ? above.shortPath : above.shortPath + "\\" + Fold(shortName);
        folder.inProfile = above.inProfile;
      }
      folders_[id] = folder;
      return folder;
    };
    for (const auto& [id, row] : rows) resolve(id, 0);
    return folders_;
  }
  // An id without a Directory row is taken as a property that holds a path, just as Folders treats
  // a missing parent. The braces fill the fields in the order Folder declares them, so a field
  // added in the middle changes what they mean.
  Folder FolderOf(const std::string& id) {
    const auto& folders = Folders();
    const auto found = folders.find(id);
    return found == folders.end()
               ? Folder{"[" + id + "]", "[" + id + "]", Contains(kProfileFolders, id), true, "[" + id + "]"}
               : found->second;
  }
  static bool IsSystemFolder(const std::string& id) {
    return Contains(kProfileFolders, id) || Contains(kSystemFolders, id);
  }
  // Windows ignores case in file names, so paths are compared in capitals. Only the bytes a to z
  // change, which leaves the multibyte characters of UTF-8 names intact.
  static std::string Fold(std::string text) {
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
  }

  void SameFileTwice() {
    std::map<std::string, std::pair<std::string, std::string>> components;  // id → folder, condition
    for (const Row& row : Rows("Component"))
      components[row[0]] = {Value("Component", row, "Directory_"), Value("Component", row, "Condition")};
    // Short and long names are compared in separate passes, because two files with different long
    // names can still share a short one. A clash in both kinds is reported twice, once as SFN and
    // once as LFN.
    for (bool shortNames : {true, false}) {
      std::map<std::string, std::string> owner;  // target path → component
      for (const Row& row : Rows("File")) {
        const std::string component = Value("File", row, "Component_");
        const auto found = components.find(component);
        // A file whose component has no row cannot be placed. The foreign key test of DataTypes
        // names it, so it is passed over here.
        if (found == components.end()) continue;
        const Folder folder = FolderOf(found->second.first);
        const std::string name = Value("File", row, "FileName");
        const std::string part = shortNames ? name.substr(0, name.find('|')) : LongNameOf(name);
        const std::string path = (shortNames ? folder.shortPath : folder.longPath) + "\\" + Fold(part);
        auto [first, added] = owner.emplace(path, component);
        // The first component to claim a path stays its owner. Two rows of the same component on
        // one path do not upset the counting between components and are left alone.
        if (added || first->second == component) continue;
        // If both components have a condition, the two may exclude each other, which cannot be
        // decided here, so the finding is only a warning. One condition is not enough: the
        // component without one is installed regardless.
        const bool bothConditional = !found->second.second.empty() && !components[first->second].second.empty();
        Add(bothConditional ? Severity::kWarning : Severity::kError,
            "ICE30: the target file '" + part + "' is installed in '" + (shortNames ? folder.shortPath : folder.longPath) +
                "' by two different components on an " + (shortNames ? "SFN" : "LFN") + " system: '" + first->second +
                "' and '" + component + "'. This breaks component reference counting.");
      }
    }
  }

  // What a component's key path is.
  struct KeyPath {
    // kMissing means that the attributes promise a registry entry but no Registry row has that
    // name. For kFile no such search is made, since the foreign key test covers it.
    enum Kind { kFolder, kFile, kRegistry, kMissing } kind = kFolder;
    int root = 0;           // a registry entry's
    std::string owner;      // the component a registry entry belongs to
  };
  KeyPath KeyPathOf(const Row& component) {
    KeyPath key;
    const std::string path = Value("Component", component, "KeyPath");
    // An empty key path gives kFolder whatever the attributes say. ProfileKeyPaths therefore looks
    // at the registry bit again to tell a folder from a registry key path that was left empty.
    if (path.empty()) return key;
    if (Number(Value("Component", component, "Attributes")) & kComponentRegistryKeyPath) {
      key.kind = KeyPath::kMissing;
      for (const Row& row : Rows("Registry"))
        if (row[0] == path) {
          key.kind = KeyPath::kRegistry;
          key.root = static_cast<int>(Number(Value("Registry", row, "Root")));
          key.owner = Value("Registry", row, "Component_");
        }
      return key;
    }
    key.kind = KeyPath::kFile;
    return key;
  }

  // A component in the user's profile (ICE38), or with a shortcut that is not advertised
  // (ICE43), is kept by a registry value of the user's.
  void ProfileKeyPaths() {
    std::set<std::string> features, withShortcuts;
    for (const Row& row : Rows("Feature")) features.insert(row[0]);
    // A shortcut whose Target is the name of a feature is advertised. Any other target, such as a
    // path in brackets, makes it an ordinary shortcut, and its component falls under ICE43.
    for (const Row& row : Rows("Shortcut"))
      if (!features.count(Value("Shortcut", row, "Target"))) withShortcuts.insert(Value("Shortcut", row, "Component_"));
    for (const Row& row : Rows("Component")) {
      const std::string& component = row[0];
      const bool inProfile = FolderOf(Value("Component", row, "Directory_")).inProfile;
      // Both rules make the same demand for different reasons, so one chain of tests serves them.
      // A component in the profile that also has such a shortcut is reported under each. The first
      // tuple's type is written out because the list's element type is deduced from it.
      for (const auto& [ice, applies, why] :
           {std::tuple<const char*, bool, const char*>{"ICE38", inProfile, "installs to user profile"},
            {"ICE43", withShortcuts.count(component) > 0, "has non-advertised shortcuts"}}) {
        if (!applies) continue;
        const KeyPath key = KeyPathOf(row);
        const std::string start = std::string(ice) + ": component " + component + " " + why + ". ";
        if (key.kind == KeyPath::kFolder && !(Number(Value("Component", row, "Attributes")) & kComponentRegistryKeyPath))
          Error(start + "It must use a registry key under HKCU as its KeyPath, not a folder.");
        else if (key.kind == KeyPath::kFile)
          Error(start + "It must use a registry key under HKCU as its KeyPath, not a file.");
        else if (key.kind == KeyPath::kFolder)
          Error(start + "It must use a registry key under HKCU as its KeyPath. The KeyPath is currently NULL.");
        else if (key.kind == KeyPath::kMissing)
          Error(std::string(ice) + ": the KeyPath registry entry for component " + component + " does not exist.");
        else if (key.root != kRootCurrentUser && key.root != kRootEither)
          Error(start + "Its KeyPath registry key must fall under HKCU.");
        else if (key.owner != component)
          Error(std::string(ice) + ": the registry entry " + Value("Component", row, "KeyPath") +
                " is set as the KeyPath for component " + component + ", but that registry entry does not belong to " +
                component + ".");
      }
    }
  }

  void ReinstallMode() {
    if (HasProperty("REINSTALLMODE"))
      Warning("ICE40: REINSTALLMODE is defined in the Property table. This may cause difficulties.");
  }

  // A component holds data for every user or for the one only, not both (ICE57).
  void MixedComponents() {
    // Powers of two, so that a component's data can be gathered with |= and several scopes can be
    // present at once.
    enum Scope { kMachine = 1, kUser = 2, kEither = 4 };
    std::map<std::string, int> data;
    auto registryScope = [](long long root) { return root == kRootCurrentUser ? kUser : root == kRootEither ? kEither : kMachine; };
    std::map<std::string, std::string> folderOf;
    for (const Row& row : Rows("Component")) folderOf[row[0]] = Value("Component", row, "Directory_");
    for (const Row& row : Rows("Registry"))
      data[Value("Registry", row, "Component_")] |= registryScope(Number(Value("Registry", row, "Root")));
    for (const Row& row : Rows("File")) {
      const std::string component = Value("File", row, "Component_");
      // Files and shortcuts count by the folder they go to, registry rows by their root. A
      // shortcut uses its own Directory_ and not the component's, so a program in
      // ProgramFilesFolder with a desktop shortcut holds both kinds: 1 | 2 = 3.
      data[component] |= FolderOf(folderOf[component]).inProfile ? kUser : kMachine;
    }
    std::set<std::string> features;
    for (const Row& row : Rows("Feature")) features.insert(row[0]);
    for (const Row& row : Rows("Shortcut"))
      if (!features.count(Value("Shortcut", row, "Target")))
        data[Value("Shortcut", row, "Component_")] |= FolderOf(Value("Shortcut", row, "Directory_")).inProfile ? kUser : kMachine;
    for (const Row& row : Rows("Component")) {
      const std::string& component = row[0];
      const KeyPath key = KeyPathOf(row);
      // The key path's scope is that of the component's folder unless it is a registry entry that
      // exists. That scope is then added to the data, so a component with machine files and an
      // HKCU key path counts as mixed even without other user data.
      int keyScope = FolderOf(folderOf[component]).inProfile ? kUser : kMachine;
      if (key.kind == KeyPath::kRegistry) keyScope = registryScope(key.root);
      const int all = data[component] | keyScope;
      const std::string start = "ICE57: component '" + component + "' has ";
      // The mixed case comes first and hides the two below it. With a user's key path the result
      // is a warning, otherwise an error: for machine files plus a desktop shortcut, an HKCU value
      // as key path makes the difference.
      if ((all & kUser) && (all & kMachine)) {
        if (keyScope == kUser)
          Warning(start + "both per-user and per-machine data with an HKCU Registry KeyPath.");
        else
          Error(start + "both per-user and per-machine data with a per-machine KeyPath.");
      } else if ((all & kEither) && keyScope == kMachine) {
        Error(start + "a registry entry that can be either per-user or per-machine and a per-machine KeyPath.");
      } else if (keyScope == kEither && (all & kUser)) {
        Error(start + "both per-user data and a keypath that can be either per-user or per-machine.");
      }
    }
  }

  void Upgrades() {
    const std::string version = Property("ProductVersion");
    // Semicolons are put around the list and around the name sought, so only whole entries match:
    // looking for ";OLD;" in ";OLDER;" finds nothing.
    const std::string secure = ";" + Property("SecureCustomProperties") + ";";
    std::map<std::string, int> uses;
    for (const Row& row : Rows("Upgrade")) {
      const std::string property = Value("Upgrade", row, "ActionProperty");
      const std::string min = Value("Upgrade", row, "VersionMin"), max = Value("Upgrade", row, "VersionMax");
      const long long attributes = Number(Value("Upgrade", row, "Attributes"));
      if (HasProperty(property))
        Error("ICE61: Upgrade.ActionProperty " + property + " is authored in the Property table: it must not be.");
      if (HasLowerCase(property)) Error("ICE61: Upgrade.ActionProperty " + property + " must not contain lowercase letters.");
      if (secure.find(";" + property + ";") == std::string::npos)
        Error("ICE61: Upgrade.ActionProperty " + property + " must be added to the SecureCustomProperties property.");
      // Compared with exactly 2, so a property used three times is reported once.
      if (++uses[property] == 2)
        Error("ICE61: Upgrade.ActionProperty " + property + " may be used in only one record of the Upgrade table.");
      for (const std::string& bound : {min, max})
        if (!bound.empty() && !IsProductVersion(bound))
          Error("ICE61: Upgrade version " + bound + " (" + property + ") is no valid product version.");
      if (!min.empty() && !max.empty() && IsProductVersion(min) && IsProductVersion(max) && CompareVersions(max, min) < 0)
        Error("ICE61: Upgrade.VersionMax cannot be less than Upgrade.VersionMin. (" + property + ")");
      // What follows is only for rows that remove installed versions of this same product line.
      // Rows that merely detect, rows for another upgrade code and packages whose own version
      // cannot be read are left out.
      if ((attributes & kUpgradeOnlyDetect) || Value("Upgrade", row, "UpgradeCode") != Property("UpgradeCode") ||
          !IsProductVersion(version))
        continue;
      // A row that removes products of this upgrade code must stop below this version.
      const int against = max.empty() || !IsProductVersion(max) ? 1 : CompareVersions(max, version);
      if (against > 0)
        Error("ICE61: This product should remove only older versions of itself. The Maximum version is not less "
              "than the current product. (" + (max.empty() ? std::string("none") : max) + " " + version + ")");
      else if (against == 0 && (attributes & kUpgradeMaxInclusive))
        Add(Severity::kNote,
            "ICE61 (a warning in Microsoft's suite): the row of " + property + " removes an installed product of this "
            "very version (" + version + ", VersionMax inclusive): so a rebuild at the same version, another product "
            "code, replaces the earlier build");
    }
  }

  void RemoveExistingProductsPlace() {
    const MsiTable* table = Table("InstallExecuteSequence");
    if (!table) return;
    std::vector<std::pair<long long, std::string>> actions;
    for (const Row& row : table->rows)
      actions.push_back({Number(table->Value(row, "Sequence")), table->Value(row, "Action")});
    // Sorting puts the actions in the order they run, and from here on positions in this list are
    // used in place of sequence numbers. "Right after" thus means that no other action lies
    // between, however far apart the numbers are.
    std::sort(actions.begin(), actions.end());
    auto at = [&](const std::string& action) -> long long {
      for (size_t i = 0; i < actions.size(); ++i)
        if (actions[i].second == action) return static_cast<long long>(i);
      return -1;
    };
    const long long place = at("RemoveExistingProducts");
    if (place < 0) return;
    // Missing actions have position -1, and each alternative below first tests that the actions it
    // relies on are there. Of InstallExecute and InstallExecuteAgain the later one counts;
    // std::max also copes with either being absent.
    const long long validate = at("InstallValidate"), initialize = at("InstallInitialize"),
                    execute = std::max(at("InstallExecute"), at("InstallExecuteAgain")), finalize = at("InstallFinalize");
    // With InstallInitialize at 1500 and RemoveExistingProducts at 1525, the second alternative
    // holds if no action has a number between them. An action at 1510 makes the place initialize +
    // 2, and the check fails unless another alternative holds.
    const bool allowed = (validate >= 0 && initialize >= 0 && place > validate && place < initialize) ||
                         (initialize >= 0 && place == initialize + 1) ||
                         (execute >= 0 && finalize >= 0 && place == execute + 1 && place < finalize) ||
                         (finalize >= 0 && place > finalize);
    if (!allowed)
      Error("ICE63: RemoveExistingProducts (" + std::to_string(actions[static_cast<size_t>(place)].first) +
            ") lies neither between InstallValidate and InstallInitialize, nor right after InstallInitialize, nor "
            "right after InstallExecute, nor after InstallFinalize: the upgrade fails");
  }

  // A folder the package makes in a user's profile is removed by a RemoveFile row (ICE64).
  void ProfileFoldersRemoved() {
    std::set<std::string> removed;
    // A RemoveFile row without a file name stands for the folder itself. Rows with a name or a
    // wildcard only delete files in it, so they do not count here.
    for (const Row& row : Rows("RemoveFile"))
      if (Value("RemoveFile", row, "FileName").empty()) removed.insert(Value("RemoveFile", row, "DirProperty"));
    for (const Row& row : Rows("Directory")) {
      const Folder folder = FolderOf(row[0]);
      // The folders Windows provides, such as ProgramMenuFolder, are properties and are not the
      // package's to remove; only the folders made below them need a row.
      if (folder.inProfile && !folder.isProperty && !removed.count(row[0]))
        Error("ICE64: the directory " + row[0] + " is in the user profile but is not listed in the RemoveFile table.");
    }
  }

  void Platform() {
    // Summary property 7 is the template, "platform;languages". For "Intel;1033" the machine
    // becomes Intel and the language list 1033. Without a semicolon the whole text is the machine
    // and the list is empty, so the language test below fails.
    const std::string platform = [&] {
      const auto found = package_.summary.find(7);
      return found == package_.summary.end() ? std::string() : found->second;
    }();
    const std::string machine = platform.substr(0, platform.find(';'));
    const std::string languages = platform.find(';') == std::string::npos ? "" : platform.substr(platform.find(';') + 1);
    // Property 14 holds the lowest installer version the package needs, as major * 100 + minor:
    // 200 is version 2.0. If it is absent, 0 is used, which is too low for each of the 64-bit
    // platforms tested below.
    const long long schema = package_.summary.count(14) ? Number(package_.summary.at(14)) : 0;
    if (platform.empty()) {
      Error("ICE80: bad value in Summary Information Stream for the Template");
      return;
    }
    const bool is64 = machine == "x64" || machine == "Intel64" || machine == "Arm64";
    if (machine == "x64" && schema < 200) Error("ICE80: this package is marked with x64 but it has a schema less than 200.");
    if (machine == "Intel64" && schema < 150)
      Error("ICE80: this package is marked with Intel64 but it has a schema less than 150.");
    if (machine == "Arm64" && schema < 500) Error("ICE80: this package is marked with Arm64 but it has a schema less than 500.");
    std::stringstream list(languages);
    bool listed = false;
    // Languages are compared as text, entry by entry, so "1033" does not match part of a longer
    // number.
    for (std::string language; std::getline(list, language, ',');) listed = listed || language == Property("ProductLanguage");
    if (!listed)
      Error("ICE80: the 'ProductLanguage' property in the Property table has a value of '" + Property("ProductLanguage") +
            "', which is not contained in the Template Summary Property stream.");
    // The rest concerns 32-bit packages only, and any platform name other than the three above is
    // treated as one.
    if (is64) return;
    for (const Row& row : Rows("Component"))
      if (Number(Value("Component", row, "Attributes")) & kComponent64Bit)
        Error("ICE80: this package contains 64 bit component '" + row[0] +
              "' but the Template Summary Property does not contain Intel64, x64, or Arm64.");
    for (const Row& row : Rows("CustomAction"))
      if (Number(Value("CustomAction", row, "Type")) & kCustomAction64BitScript)
        Error("ICE80: this package contains 64 bit custom action script '" + row[0] +
              "' but the Template Summary Property does not contain Intel64, x64, or Arm64.");
    for (const Row& row : Rows("RegLocator"))
      if (Number(Value("RegLocator", row, "Type")) & kLocator64Bit)
        Error("ICE80: this 32Bit Package is using 64 bit Locator Type in RegLocator table entry " + row[0]);
    for (const Row& row : Rows("Directory"))
      for (const std::string& id : {row[0], Value("Directory", row, "Directory_Parent")})
        if (Contains(k64BitFolders, id)) Error("ICE80: this 32Bit Package is using 64 bit property " + id);
  }

  void ShortcutFolders() {
    for (const Row& row : Rows("Shortcut")) {
      const std::string folder = Value("Shortcut", row, "Directory_");
      // Folders such as DesktopFolder have lowercase letters in their names and so are no public
      // properties. The rule concerns ids in capitals that resolve to a place below one of the
      // profile folders.
      if (!HasLowerCase(folder) && FolderOf(folder).inProfile)
        Warning("ICE90: the shortcut '" + row[0] +
                "' has a directory that is a public property (ALL CAPS) and is under user profile directory. This "
                "results in a problem if the value of the ALLUSERS property changes in the UI sequence.");
    }
  }

  // Names outside ASCII in a database of no code page are read in the machine's ANSI code
  // page: under another one, Windows installs other names.
  void CodePage() {
    if (package_.codePage != 0) return;
    // Values from these tables become names on the disk. All their columns are searched, not just
    // the name, and the search ends at the first hit because a single setting cures them all.
    for (const char* table : {"File", "Directory", "Shortcut", "RemoveFile"})
      for (const Row& row : Rows(table))
        for (const std::string& value : row)
          if (std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
            Error(std::string("code page: the database has no code page (neutral), but ") + table + " holds '" + value +
                  "', outside ASCII: Windows reads it in the machine's ANSI code page, so a Japanese or Russian "
                  "Windows installs another name (give the database code page 1252)");
            return;
          }
  }

  const PackageView& package_;
  std::vector<Finding> findings_;
  // Filled by Keys, one entry for each table asked for.
  std::unordered_map<std::string, std::unordered_set<std::string>> keys_;
  // Filled by Folders. Both caches assume that the package's tables do not change while the
  // validator is in use.
  std::map<std::string, Folder> folders_;
};

// ---------------------------------------------------------------------------------------
// The component rules between two versions.

struct Resource {
  std::string component;  // its code
  std::string id;         // its component's row
  std::string version;
  long long size = 0;
  std::string shown;      // its path as spelled
};

// Every file of a package by target path (folded long names from the folder a property
// sets), and each component's key path.
class Resources {
public:
  explicit Resources(const PackageView& package) {
    // The folders come first, because FolderPath and FolderShown read them for each file and key
    // path below.
    Validator::FoldersOf(package, folders_);
    std::map<std::string, std::pair<std::string, std::string>> components;  // id → code, folder
    const MsiTable* componentTable = Find(package, "Component");
    const MsiTable* fileTable = Find(package, "File");
    if (componentTable)
      for (const Row& row : componentTable->rows)
        components[row[0]] = {componentTable->Value(row, "ComponentId"), componentTable->Value(row, "Directory_")};
    std::map<std::string, std::string> fileTargets;
    if (fileTable)
      for (const Row& row : fileTable->rows) {
        const auto& [code, folder] = components[fileTable->Value(row, "Component_")];
        const std::string name = LongNameOf(fileTable->Value(row, "FileName"));
        const std::string path = FolderPath(folder) + "\\" + Fold(name);
        // Remembered by the File row's key, because a component's KeyPath names that key and not
        // the path. This is why the files are indexed before the key paths.
        fileTargets[row[0]] = path;
        files[path] = Resource{code, fileTable->Value(row, "Component_"), fileTable->Value(row, "Version"),
                               Number(fileTable->Value(row, "FileSize")), FolderShown(folder) + "\\" + name};
        byComponent[code].insert(path);
      }
    if (componentTable)
      for (const Row& row : componentTable->rows) {
        const std::string code = componentTable->Value(row, "ComponentId");
        const std::string key = componentTable->Value(row, "KeyPath");
        // The key path is resolved to what it stands for and not kept as a row name: a File row
        // that is renamed but still installs to the same path does not count as moved. The words
        // in front keep a folder or registry entry from being taken for a file.
        std::string where;
        if (key.empty())
          where = "the folder " + FolderPath(componentTable->Value(row, "Directory_"));
        else if (Number(componentTable->Value(row, "Attributes")) & kComponentRegistryKeyPath)
          where = "the registry entry " + RegistryPath(package, key);
        else
          where = fileTargets.count(key) ? fileTargets[key] : key;
        keyPaths[code] = {row[0], where};
      }
  }

  std::map<std::string, Resource> files;                    // by target path
  std::map<std::string, std::set<std::string>> byComponent;  // code → target paths
  std::map<std::string, std::pair<std::string, std::string>> keyPaths;  // code → row, key path

private:
  static const MsiTable* Find(const PackageView& package, const std::string& name) {
    const auto found = package.tables.find(name);
    return found == package.tables.end() ? nullptr : &found->second;
  }
  std::string FolderPath(const std::string& id) const {
    const auto found = folders_.find(id);
    return found == folders_.end() ? "[" + id + "]" : found->second.first;
  }
  std::string FolderShown(const std::string& id) const {
    const auto found = folders_.find(id);
    return found == folders_.end() ? "[" + id + "]" : found->second.second;
  }
  // Has to fold as the Validator does: a path joins a folder folded there with a file name folded
  // here.
  static std::string Fold(std::string text) {
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
  }
  // Gives root, key and value name, folded, in the form 1:SOFTWARE\X\Y. If no row matches, the row
  // name itself is returned, so the two versions still have something to compare.
  static std::string RegistryPath(const PackageView& package, const std::string& key) {
    const MsiTable* table = Find(package, "Registry");
    if (table)
      for (const Row& row : table->rows)
        if (row[0] == key)
          return table->Value(row, "Root") + ":" + Fold(table->Value(row, "Key")) + "\\" + Fold(table->Value(row, "Name"));
    return key;
  }
  std::map<std::string, std::pair<std::string, std::string>> folders_;
};

std::string PropertyOf(const PackageView& package, const std::string& name) {
  const auto found = package.tables.find("Property");
  if (found == package.tables.end()) return std::string();
  for (const Row& row : found->second.rows)
    if (found->second.Value(row, "Property") == name) return found->second.Value(row, "Value");
  return std::string();
}

}  // namespace

std::vector<Finding> ValidateTables(const PackageView& package) { return Validator(package).Run(); }

std::vector<Finding> ValidateUpgrade(const PackageView& previous, const PackageView& package) {
  std::vector<Finding> findings;
  auto error = [&](const std::string& text) { findings.push_back(Finding{Severity::kError, "component rules: " + text}); };
  auto warning = [&](const std::string& text) {
    findings.push_back(Finding{Severity::kWarning, "component rules: " + text});
  };
  const std::string oldVersion = PropertyOf(previous, "ProductVersion"), newVersion = PropertyOf(package, "ProductVersion");
  // Windows finds earlier versions through the upgrade code, so it has to stay the same across
  // versions, while the product code tested next has to change.
  if (PropertyOf(previous, "UpgradeCode") != PropertyOf(package, "UpgradeCode"))
    error("the upgrade code differs from the previous version's: Windows installs this package beside it, not over it");
  if (PropertyOf(previous, "ProductCode") == PropertyOf(package, "ProductCode"))
    error("the product code is the previous version's (" + PropertyOf(package, "ProductCode") +
          "): where it is installed, Windows refuses this package (error 1638)");
  // Both versions must be readable, as CompareVersions would take an unreadable one for 0.0.0.
  // Equal versions are not reported here.
  if (IsProductVersion(oldVersion) && IsProductVersion(newVersion) && CompareVersions(newVersion, oldVersion) < 0)
    error("version " + newVersion + " is older than the previous version's, " + oldVersion +
          ": Windows refuses it where that is installed");

  const Resources before(previous), after(package);
  // A file both versions install belongs to one component code in both: the upgrade removes
  // the older version after installing this one, and its component would take the file along.
  for (const auto& [path, now] : after.files) {
    const auto then = before.files.find(path);
    // A path that only the new version has cannot collide with an old component. If it joined a
    // component that keeps its code, the loop over codes below catches it.
    if (then == before.files.end()) continue;
    if (then->second.component != now.component)
      error(now.shown + " is installed by component " + then->second.component + " in the previous version and by " +
            now.component + " here: removing the previous version after the upgrade deletes it");
    else if (!now.version.empty() && now.version == then->second.version && now.size != then->second.size)
      warning(now.shown + " keeps its version " + now.version + " but changed: Windows keeps the installed copy of an "
              "equal version (give it a new version)");
  }
  // A component code keeps its key path and its resources.
  for (const auto& [code, key] : after.keyPaths) {
    const auto then = before.keyPaths.find(code);
    // A code found only in the new version belongs to a new component, which is free to hold what
    // it likes.
    if (then == before.keyPaths.end()) continue;
    if (then->second.second != key.second)
      error("component " + code + " (" + key.first + ") keeps its code, but its key path moved from " +
            then->second.second + " to " + key.second + ": a changed component needs a new code");
    const auto oldFiles = before.byComponent.find(code), newFiles = after.byComponent.find(code);
    const std::set<std::string> none;
    // The sets hold target paths, so moving or renaming a file counts as losing one and gaining
    // another. A code with {A} before and {A, B} now is reported. If the file that moved is also
    // the key path, the component gets both errors.
    if ((oldFiles == before.byComponent.end() ? none : oldFiles->second) !=
        (newFiles == after.byComponent.end() ? none : newFiles->second))
      error("component " + code + " (" + key.first + ") keeps its code, but its files changed: a component that "
            "gains or loses a file needs a new code");
  }
  return findings;
}

// With an empty previous path only the package itself is checked. Findings are gathered first and
// reported together at the end; if a package cannot be read, the error of that reading is reported
// and the function returns at once.
void ValidatePackage(const fs::path& package, const std::string& shown, const fs::path& previous, Report& report) {
  PackageView view;
  std::string error;
  if (!ReadPackageView(package, view, error)) {
    report.Error(shown, 0, error);
    return;
  }
  std::vector<Finding> findings = ValidateTables(view);
  if (!previous.empty()) {
    PackageView older;
    if (!ReadPackageView(previous, older, error)) {
      // Reported under the previous package's own path, so that the reader does not look for the
      // fault in the new one.
      report.Error(Utf8Of(previous), 0, error);
      return;
    }
    for (Finding& finding : ValidateUpgrade(older, view)) findings.push_back(std::move(finding));
  }
  for (const Finding& finding : findings) report.Add(shown, 0, finding.severity, finding.text);
}
