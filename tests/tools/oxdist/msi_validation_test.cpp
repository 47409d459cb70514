// The validation rules (ICE) check finds in a package, as a table of cases written from
// Microsoft's documentation of each rule: a package of the kit passes; the same package with
// one fault in its tables breaks the rule that names it. Then the component rules between two
// versions.
#include <gtest/gtest.h>

#include <functional>

#include "dist_folder.h"
#include "make.h"
#include "msi_package.h"
#include "msi_validation.h"

namespace {

using Change = std::function<void(PackageView&)>;

// The package every case starts from, read once.
class Packages {
public:
  // Both accessors return a const reference to one shared view, so a case has to copy the view
  // before it applies its change.
  static const PackageView& Base() { return Instance().base_; }
  static const PackageView& Newer() { return Instance().newer_; }

private:
  // Order matters here. The 1.0.0 distribution is made and packed first, then the product folder
  // is edited and a second distribution becomes 1.1.0. The program files stay as they were between
  // the two, so what differs in the newer product is one rewritten help page and one added text
  // file.
  Packages() {
    DistFolder product;
    product.Layout({{"Oxbarrow.exe", "program"},
                    {"OXBARROW.INI", "settings"},
                    {"doc/English/contents.htm", "help"},
                    {"doc/English/utilities.htm", "utilities"},
                    {"Tools/tool.exe", ReadBytes(Setup32())}});
    MakeOptions options;
    options.userOwned = {"*.INI"};
    options.setup = Setup32();
    // Counts errors alone, so warnings from making the distribution don't fail the set-up. A
    // failed expectation here is recorded and the constructor goes on, which can leave a view
    // incomplete for the cases that follow.
    EXPECT_EQ(MakeDistribution(product.Root(), folder_.Root() / "dist", options).Count(Severity::kError), 0);
    Make("1.0.0", "base.msi", base_);
    product.Write("doc/English/contents.htm", "help, 1.1.0");
    product.Write("Tools/probe.txt", "a tool of 1.1.0");
    EXPECT_EQ(MakeDistribution(product.Root(), folder_.Root() / "newer", options).Count(Severity::kError), 0);
    Make("1.1.0", "newer.msi", newer_, "newer");
  }
  // Packs a distribution and reads the tables back from the written package, so the rules are run
  // on what the file really holds. Both names are relative to folder_; the default distribution
  // serves the 1.0.0 package, and 1.1.0 has to name its own.
  void Make(const std::string& version, const std::string& name, PackageView& view, const std::string& dist = "dist") {
    PackageOptions options;
    options.version = version;
    EXPECT_EQ(MakePackage(folder_.Root() / dist, folder_.Root() / name, options).Count(Severity::kError), 0);
    std::string error;
    EXPECT_TRUE(ReadPackageView(folder_.Root() / name, view, error)) << error;
  }
  // A function-local static, so the two packages are built at the first call, inside a running
  // test, and not while the program starts. A failed expectation in the constructor is therefore
  // reported under whichever test came first.
  static Packages& Instance() {
    static Packages packages;
    return packages;
  }
  DistFolder folder_;
  PackageView base_, newer_;
};

// Uses at() and not the index operator, so a table that is absent or misspelled throws and fails
// the case instead of quietly adding an empty table to the view.
MsiTable& TableOf(PackageView& view, const std::string& name) { return view.tables.at(name); }

// Compares the first column only, so in a table whose primary key spans several columns it gives
// the first row that matches. The reference points into the table: take a copy before adding or
// erasing rows there.
std::vector<std::string>& RowOf(PackageView& view, const std::string& table, const std::string& key) {
  for (std::vector<std::string>& row : TableOf(view, table).rows)
    if (row[0] == key) return row;
  // Throwing makes a case fail loudly when its target row is gone; otherwise the case would go on
  // to check a package without its fault.
  throw std::runtime_error("no row " + key + " in " + table);
}

// Overwrites a single cell and adjusts nothing that refers to it, which is how a case gets a
// broken foreign key or a missing key path out of a package that was consistent.
void Set(PackageView& view, const std::string& table, const std::string& key, const std::string& column,
         const std::string& value) {
  RowOf(view, table, key)[TableOf(view, table).Column(column)] = value;
}

// Erases each row whose column holds the value. Unlike RowOf it doesn't complain when no row
// matches; the table then stays as it was, and the case fails later because the expected finding
// is absent.
void Remove(PackageView& view, const std::string& table, const std::string& column, const std::string& value) {
  MsiTable& t = TableOf(view, table);
  std::erase_if(t.rows, [&](const auto& row) { return t.Value(row, column) == value; });
}

// The key of the first row of a table whose column holds the value.
std::string KeyWhere(PackageView& view, const std::string& table, const std::string& column, const std::string& value) {
  // The whole cell has to equal the value. A DefaultDir such as "ENGLIS~1|English" would not be
  // found by "English"; only a folder stored under its plain name is.
  MsiTable& t = TableOf(view, table);
  for (const auto& row : t.rows)
    if (t.Value(row, column) == value) return row[0];
  throw std::runtime_error("no " + table + " row with " + column + " " + value);
}

// Finds a file by its long name, or by its plain name where the cell holds no pair, so that cases
// needn't know the keys the kit gives to files.
std::string FileKey(PackageView& view, const std::string& name) {
  MsiTable& files = TableOf(view, "File");
  for (const auto& row : files.rows) {
    // A FileName cell is either "name" or "short|long". For "utilities.htm" (13 characters) and a
    // cell "UTILIT~1.HTM|utilities.htm" (26), the tail starts at 26 - 13 - 1 = 12, which is the
    // bar. Including the bar keeps a longer name with the same ending from matching, and the size
    // test keeps the unsigned subtraction from wrapping.
    const std::string& value = files.Value(row, "FileName");
    if (value == name || (value.size() > name.size() && value.substr(value.size() - name.size() - 1) == "|" + name))
      return row[0];
  }
  throw std::runtime_error("no file " + name);
}

std::vector<std::string> Texts(const std::vector<Finding>& findings, Severity at) {
  std::vector<std::string> texts;
  for (const Finding& finding : findings)
    if (finding.severity == at) texts.push_back(finding.text);
  return texts;
}

// One fault and the finding it must cause. The change works on a private copy of the base package,
// and the finding has to agree in severity as well as in its opening words; a text that ends in a
// generated key is cut off before that key.
struct RuleCase {
  const char* description;
  Change change;
  Severity severity;
  const char* expected;  // the start of the finding
};

// Each from Microsoft's page on the rule: what breaks it, what it says.
const RuleCase kRuleCases[] = {
    {"ICE03 a long name without a short one", [](PackageView& v) { Set(v, "File", FileKey(v, "utilities.htm"), "FileName", "utilities.htm"); },
     Severity::kError, "ICE03: File.FileName of "},
    {"ICE03 a folder's long name alone", [](PackageView& v) { Set(v, "Directory", "PublisherFolder", "DefaultDir", "Ambergrove"); },
     Severity::kError, "ICE03: Directory.DefaultDir of PublisherFolder: invalid DefaultDir string 'Ambergrove'"},
    {"ICE03 a shortcut's long name alone", [](PackageView& v) { Set(v, "Shortcut", "GroupUninstall", "Name", "UnInstall"); },
     Severity::kError, "ICE03: Shortcut.Name of GroupUninstall: invalid Filename (short|long) 'UnInstall'"},
    {"ICE03 a blank before the bar", [](PackageView& v) { Set(v, "Directory", "PublisherFolder", "DefaultDir", "AMBER ~1|Ambergrove"); },
     Severity::kError, "ICE03: Directory.DefaultDir of PublisherFolder"},
    {"ICE03 a foreign key into nothing", [](PackageView& v) { Set(v, "File", FileKey(v, "Oxbarrow.exe"), "Component_", "cNothing"); },
     Severity::kError, "ICE03: File.Component_ of "},
    {"ICE03 a key path that is no file", [](PackageView& v) { Set(v, "Component", "ProductFolder", "KeyPath", "fNothing"); },
     Severity::kError, "ICE03: Component.KeyPath of ProductFolder: not a valid foreign key"},
    {"ICE03 null where the column takes none", [](PackageView& v) { Set(v, "Component", "ProductFolder", "Directory_", ""); },
     Severity::kError, "ICE03: Component.Directory_ of ProductFolder: not a nullable column"},
    {"ICE03 a duplicate primary key", [](PackageView& v) { TableOf(v, "Property").rows.push_back({"ALLUSERS", "2"}); },
     Severity::kError, "ICE03: Property: duplicate primary key 'ALLUSERS'"},
    {"ICE03 a GUID in lower case", [](PackageView& v) { Set(v, "Component", "ProductFolder", "ComponentId", "{0d2795f0-f527-4df0-af87-272fcfe0c19d}"); },
     Severity::kError, "ICE03: Component.ComponentId of ProductFolder: invalid GUID string"},
    {"ICE03 a string longer than its column", [](PackageView& v) { Set(v, "Component", "ProductFolder", "Condition", std::string(256, 'A')); },
     Severity::kError, "ICE03: Component.Condition of ProductFolder: string overflow"},
    {"ICE03 a version of five fields", [](PackageView& v) { Set(v, "File", FileKey(v, "tool.exe"), "Version", "1.0.0.0.0"); },
     Severity::kError, "ICE03: File.Version of "},
    {"ICE03 a registry path with a leading backslash", [](PackageView& v) { Set(v, "RegLocator", "SetupExeEntry", "Key", "\\SOFTWARE\\X"); },
     Severity::kError, "ICE03: RegLocator.Key of SetupExeEntry: invalid registry path"},
    {"ICE03 an action property in lower case", [](PackageView& v) {
       // Columns are addressed by position in the Upgrade cases: 2 is VersionMax and 6 is
       // ActionProperty. The first column holds the upgrade code, which rows of one product share,
       // so RowOf could not tell them apart. Rows that don't match are assigned their own value
       // again.
       for (auto& row : TableOf(v, "Upgrade").rows) row[6] = row[6] == "NEWERVERSIONFOUND" ? "NewerFound" : row[6];
     }, Severity::kError, "ICE03: Upgrade.ActionProperty of "},
    {"ICE08 two components of one code", [](PackageView& v) {
       // Copies the code from the other component instead of writing a literal, so the two are
       // equal whatever codes the kit gave them.
       Set(v, "Component", "DesktopIcon", "ComponentId", TableOf(v, "Component").Value(RowOf(v, "Component", "ProgramGroup"), "ComponentId"));
     }, Severity::kError, "ICE08: components "},
    {"ICE18 a folder key path without CreateFolder", [](PackageView& v) {
       // The folder's key is looked up by its name, since it is the key, and not the name, that
       // CreateFolder refers to.
       const std::string folder = KeyWhere(v, "Directory", "DefaultDir", "English");
       Remove(v, "CreateFolder", "Directory_", folder);
     }, Severity::kError, "ICE18: the key path of component k"},
    {"ICE24 a product version of two fields", [](PackageView& v) { Set(v, "Property", "ProductVersion", "Value", "1.0"); },
     Severity::kError, "ICE24: ProductVersion '1.0' is no product version"},
    {"ICE30 one file from two components", [](PackageView& v) {
       // A copy of the row, not a reference, because push_back below may move the table's rows.
       // The new key avoids a duplicate primary key, and column 1, Component_, gives the same
       // target file a second owner.
       auto row = RowOf(v, "File", FileKey(v, "Oxbarrow.exe"));
       row[0] = "fTwice";
       row[1] = "ProductFolder";
       TableOf(v, "File").rows.push_back(row);
     }, Severity::kError, "ICE30: the target file 'Oxbarrow.exe' is installed in "},
    {"ICE38 a profile component kept by a file", [](PackageView& v) {
       // Both cells must change. The attributes say whether KeyPath names a registry entry or a
       // file; with the registry flag still set, the file key would be looked up in the Registry
       // table.
       Set(v, "Component", "DesktopIcon", "Attributes", "0");
       Set(v, "Component", "DesktopIcon", "KeyPath", FileKey(v, "Oxbarrow.exe"));
     }, Severity::kError, "ICE38: component DesktopIcon installs to user profile. It must use a registry key under HKCU as its KeyPath, not a file."},
    {"ICE38 a profile component kept by the local machine", [](PackageView& v) { Set(v, "Registry", "ProgramGroup", "Root", "2"); },
     Severity::kError, "ICE38: component ProgramGroup installs to user profile. Its KeyPath registry key must fall under HKCU."},
    {"ICE40 a forced reinstall mode", [](PackageView& v) { TableOf(v, "Property").rows.push_back({"REINSTALLMODE", "amus"}); },
     Severity::kWarning, "ICE40: REINSTALLMODE is defined in the Property table. This may cause difficulties."},
    {"ICE43 a shortcut in a component kept by its folder", [](PackageView& v) { Set(v, "Shortcut", "GroupHelp", "Component_", "ProductFolder"); },
     Severity::kError, "ICE43: component ProductFolder has non-advertised shortcuts. It must use a registry key under HKCU as its KeyPath, not a folder."},
    {"ICE43 a key path value of another component", [](PackageView& v) { Set(v, "Registry", "DesktopIcon", "Component_", "ProgramGroup"); },
     Severity::kError, "ICE43: the registry entry DesktopIcon is set as the KeyPath for component DesktopIcon, but that registry entry does not belong to DesktopIcon."},
    {"ICE57 a user's value in a machine's component", [](PackageView& v) {
       // The columns are Registry, Root, Key, Name, Value and Component_. Root 1 is the current
       // user's hive, put here into a component whose key path belongs to the machine; the next
       // case uses -1, which follows the kind of installation.
       TableOf(v, "Registry").rows.push_back({"rUser", "1", "Software\\Ambergrove", "x", "#1", "ProductFolder"});
     }, Severity::kError, "ICE57: component 'ProductFolder' has both per-user and per-machine data with a per-machine KeyPath."},
    {"ICE57 a value for either with a machine's key path", [](PackageView& v) {
       TableOf(v, "Registry").rows.push_back({"rEither", "-1", "Software\\Ambergrove", "x", "#1", "ProductFolder"});
     }, Severity::kError, "ICE57: component 'ProductFolder' has a registry entry that can be either per-user or per-machine and a per-machine KeyPath."},
    {"ICE61 removing newer versions", [](PackageView& v) {
       // Lifts the upper bound of the row for older versions above the product itself: 2.0.0
       // against 1.0.0, the two numbers at the end of the expected text.
       for (auto& row : TableOf(v, "Upgrade").rows) row[2] = row[6] == "OLDERVERSIONFOUND" ? "2.0.0" : row[2];
     }, Severity::kError, "ICE61: This product should remove only older versions of itself. The Maximum version is not less than the current product. (2.0.0 1.0.0)"},
    {"ICE61 an action property not secure", [](PackageView& v) { Set(v, "Property", "SecureCustomProperties", "Value", "INSTALLDIR"); },
     Severity::kError, "ICE61: Upgrade.ActionProperty OLDERVERSIONFOUND must be added to the SecureCustomProperties property."},
    {"ICE61 an action property authored", [](PackageView& v) { TableOf(v, "Property").rows.push_back({"OLDERVERSIONFOUND", "x"}); },
     Severity::kError, "ICE61: Upgrade.ActionProperty OLDERVERSIONFOUND is authored in the Property table"},
    {"ICE61 one action property in two rows", [](PackageView& v) {
       // Gives each row the same property, so the installer could not tell from it which row had
       // matched.
       for (auto& row : TableOf(v, "Upgrade").rows) row[6] = "OLDERVERSIONFOUND";
     }, Severity::kError, "ICE61: Upgrade.ActionProperty OLDERVERSIONFOUND may be used in only one record of the Upgrade table."},
    {"ICE61 a maximum below the minimum", [](PackageView& v) {
       for (auto& row : TableOf(v, "Upgrade").rows)
         if (row[6] == "NEWERVERSIONFOUND") row[2] = "0.5.0";
     }, Severity::kError, "ICE61: Upgrade.VersionMax cannot be less than Upgrade.VersionMin. (NEWERVERSIONFOUND)"},
    {"ICE63 the older version removed among the new files", [](PackageView& v) {
       // Actions run in the order of their Sequence numbers, so renumbering is all it takes to
       // move one.
       Set(v, "InstallExecuteSequence", "RemoveExistingProducts", "Sequence", "3990");
     }, Severity::kError, "ICE63: RemoveExistingProducts (3990) lies neither between InstallValidate and InstallInitialize"},
    {"ICE64 a profile folder never removed", [](PackageView& v) { Remove(v, "RemoveFile", "DirProperty", "ProgramGroupFolder"); },
     Severity::kError, "ICE64: the directory ProgramGroupFolder is in the user profile but is not listed in the RemoveFile table."},
    {"ICE80 a 64-bit registry search in a 32-bit package", [](PackageView& v) { Set(v, "RegLocator", "SetupExeEntry", "Type", "18"); },
     Severity::kError, "ICE80: this 32Bit Package is using 64 bit Locator Type in RegLocator table entry SetupExeEntry"},
    {"ICE80 a 64-bit component in a 32-bit package", [](PackageView& v) { Set(v, "Component", "ProductFolder", "Attributes", "256"); },
     Severity::kError, "ICE80: this package contains 64 bit component 'ProductFolder' but the Template Summary Property does not contain Intel64, x64, or Arm64."},
    {"ICE80 a language the template lacks", [](PackageView& v) { Set(v, "Property", "ProductLanguage", "Value", "1031"); },
     Severity::kError, "ICE80: the 'ProductLanguage' property in the Property table has a value of '1031', which is not contained in the Template Summary Property stream."},
    {"ICE80 an x64 template of an old schema", [](PackageView& v) {
       // The summary is indexed by property number: 7 is the template, 14 the installer schema the
       // package needs. 150 is below the 200 that an x64 package requires.
       v.summary[7] = "x64;1033";
       v.summary[14] = "150";
     }, Severity::kError, "ICE80: this package is marked with x64 but it has a schema less than 200."},
    {"ICE90 a shortcut folder named like a public property", [](PackageView& v) {
       // Renames the folder in each cell of each table that equals the old name, so its Directory
       // row and the references to it stay in step. Renaming the Directory row alone would leave
       // foreign keys that point at nothing.
       for (auto& [name, table] : v.tables)
         for (auto& row : table.rows)
           for (auto& value : row)
             if (value == "ProgramGroupFolder") value = "PROGRAMGROUPFOLDER";
     }, Severity::kWarning, "ICE90: the shortcut 'GroupProduct' has a directory that is a public property (ALL CAPS) and is under user profile directory."},
    {"code page neutral with a name outside ASCII", [](PackageView& v) {
       // Both changes are needed: neutral is a fault only once some text lies outside ASCII. The
       // two escapes are the UTF-8 bytes of one accented letter. A hex escape swallows any hex
       // digits after it, and the "s" that follows here is none.
       v.codePage = 0;
       Set(v, "File", FileKey(v, "utilities.htm"), "FileName", "UTIL~1.HTM|utilit\xc3\xa9s.htm");
     }, Severity::kError, "code page: the database has no code page (neutral)"},
};

// The cases run under the prefixed suite name Ice/ValidationRules, so the plain TEST of the same
// name further down forms a suite of its own.
class ValidationRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ValidationRules, FindsTheFault) {
  PackageView view = Packages::Base();
  GetParam().change(view);
  const std::vector<Finding> findings = ValidateTables(view);
  bool found = false;
  // One match is enough and other findings are allowed, since a single fault can break several
  // rules. rfind with position 0 tests only the start of the text.
  for (const std::string& text : Texts(findings, GetParam().severity))
    found = found || text.rfind(GetParam().expected, 0) == 0;
  // Gathers findings of every severity, so a failure also shows a finding that had the right words
  // but the wrong severity.
  std::string all;
  for (const Finding& finding : findings) all += finding.text + "\n";
  EXPECT_TRUE(found) << "expected: " << GetParam().expected << "\nfound:\n" << all;
}

// GoogleTest wants unique names made of letters, digits and underscores, so two descriptions in a
// table must not turn into the same name.
std::string RuleName(const ::testing::TestParamInfo<RuleCase>& rule) { return TestNameOf(rule.param.description); }
INSTANTIATE_TEST_SUITE_P(Ice, ValidationRules, ::testing::ValuesIn(kRuleCases), RuleName);

TEST(ValidationRules, APackageOfTheKitBreaksNone) {
  for (const PackageView* view : {&Packages::Base(), &Packages::Newer()}) {
    const std::vector<Finding> findings = ValidateTables(*view);
    EXPECT_EQ(Texts(findings, Severity::kError), std::vector<std::string>{});
    EXPECT_EQ(Texts(findings, Severity::kWarning), std::vector<std::string>{});
    // ASSERT and not EXPECT, because the next statement reads element 0. The count is exact: a
    // second note from any rule fails the test too.
    ASSERT_EQ(Texts(findings, Severity::kNote).size(), 1u);
    EXPECT_EQ(Texts(findings, Severity::kNote)[0].rfind("ICE61 (a warning in Microsoft's suite): the row of "
                                                        "OLDERVERSIONFOUND removes an installed product of this very "
                                                        "version",
                                                        0),
              0u);
  }
}

// Only the newer side is changed; the previous version is the untouched base package in each case.
struct UpgradeCase {
  const char* description;
  Change change;  // to the newer package
  Severity severity;
  const char* expected;
};

const UpgradeCase kUpgradeCases[] = {
    {"a file moved into another component", [](PackageView& v) {
       // Follows the file to its component and gives that component a new code. Across versions a
       // component is known by its code, so the same path now appears to be installed by a
       // different one.
       Set(v, "Component", TableOf(v, "File").Value(RowOf(v, "File", FileKey(v, "Oxbarrow.exe")), "Component_"), "ComponentId",
           "{11111111-2222-3333-4444-555555555555}");
     }, Severity::kError, "component rules: [ProgramFilesFolder]\\Ambergrove\\Oxbarrow\\Oxbarrow.exe is installed by component "},
    {"a component whose key path moved", [](PackageView& v) { Set(v, "File", FileKey(v, "Oxbarrow.exe"), "FileName", "Oxbarrow2.exe"); },
     Severity::kError, "component rules: component "},
    {"a changed program of an unchanged version", [](PackageView& v) { Set(v, "File", FileKey(v, "tool.exe"), "FileSize", "1"); },
     Severity::kWarning, "component rules: [ProgramFilesFolder]\\Ambergrove\\Oxbarrow\\Tools\\tool.exe keeps its version 1.0.0.0 but changed"},
    {"an older version", [](PackageView& v) { Set(v, "Property", "ProductVersion", "Value", "0.9.0"); },
     Severity::kError, "component rules: version 0.9.0 is older than the previous version's, 1.0.0"},
    {"another upgrade code", [](PackageView& v) { Set(v, "Property", "UpgradeCode", "Value", "{11111111-2222-3333-4444-555555555555}"); },
     Severity::kError, "component rules: the upgrade code differs from the previous version's"},
    {"the product code of the previous version", [](PackageView& v) {
       // A named, non-const copy, because TableOf and RowOf take a mutable reference and Base()
       // gives a const one.
       PackageView base = Packages::Base();
       Set(v, "Property", "ProductCode", "Value", TableOf(base, "Property").Value(RowOf(base, "Property", "ProductCode"), "Value"));
     }, Severity::kError, "component rules: the product code is the previous version's"},
};

class ComponentRules : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(ComponentRules, FindsTheFault) {
  PackageView newer = Packages::Newer();
  GetParam().change(newer);
  // The previous version comes first, the newer second. With 0.9.0 set in the second argument, the
  // expected text calls it older than 1.0.0.
  const std::vector<Finding> findings = ValidateUpgrade(Packages::Base(), newer);
  bool found = false;
  std::string all;
  for (const Finding& finding : findings) {
    all += finding.text + "\n";
    // Severity and opening words have to match in the same finding; a warning with the right text
    // doesn't satisfy a case that expects an error.
    found = found || (finding.severity == GetParam().severity && finding.text.rfind(GetParam().expected, 0) == 0);
  }
  EXPECT_TRUE(found) << "expected: " << GetParam().expected << "\nfound:\n" << all;
}

std::string UpgradeName(const ::testing::TestParamInfo<UpgradeCase>& rule) {
  return TestNameOf(rule.param.description);
}
INSTANTIATE_TEST_SUITE_P(AcrossVersions, ComponentRules, ::testing::ValuesIn(kUpgradeCases), UpgradeName);

// Stricter than the check of a single package: a finding of any severity fails it, notes included.
// As the newer package has a rewritten help page and an added file, it also shows that such
// ordinary changes break no component rule.
TEST(ComponentRules, TwoVersionsOfTheKitKeepThem) {
  std::string all;
  for (const Finding& finding : ValidateUpgrade(Packages::Base(), Packages::Newer())) all += finding.text + "\n";
  // Comparing the joined text with an empty string, and not just counting, prints the findings
  // themselves when the test fails.
  EXPECT_EQ(all, "");
}

}  // namespace
