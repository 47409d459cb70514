// The Windows Installer tables of a package: the WiX source wixl builds the package from,
// and the rows wixl cannot write (it drops them with a warning), as whole tables that
// msibuild imports over the built package.
#pragma once
#include <string>
#include <vector>

#include "package_layout.h"

struct PackageIdentity {
  std::string version;      // X.Y.Z
  std::string productCode;  // follows from the version
};

// The product code of a version: the same version always gives the same code.
std::string ProductCodeOf(const std::string& version);
// The package code of a package whose inputs have this digest (hexadecimal).
std::string PackageCodeOf(const std::string& inputsDigest);

// The WiX source. File i of the layout is read from "files/<i>", SETUP.EXE (whose icon the
// uninstall link shows) from "files/setup", both relative to the source's own folder.
std::string WixSourceOf(const PackageLayout& layout, const PackageIdentity& identity);

// A table in msiinfo's and msibuild's text form (IDT): three header lines, then one row per
// line, columns separated by tabs.
struct MsiTable {
  std::string name;
  std::vector<std::string> columns, types, keys;
  std::vector<std::vector<std::string>> rows;

  // False when the text is no table.
  static bool Parse(const std::string& text, MsiTable& table);
  std::string Text() const;
  // The rows whose column holds the value.
  std::vector<std::vector<std::string>*> RowsWhere(const std::string& column, const std::string& value);
  size_t Column(const std::string& column) const;  // its index; columns.size() when absent
};

// The tables the built package must get in place of wixl's, from the layout and wixl's own
// tables (read from the package): component attributes and conditions, the removal rows,
// the upgrade rows and the late removal of an older version, the folder an older version
// was installed into, the 64-bit Program Files folder. The names of the wixl tables it reads
// are given by ExportedTables().
std::vector<std::string> ExportedTables();
bool PatchedTables(const PackageLayout& layout, const PackageIdentity& identity, std::vector<MsiTable>& tables,
                   std::string& error);

// The package's summary (the summary information stream as a table) with its package code
// and its times ("YYYY/MM/DD hh:mm:ss") set, so the same inputs give the same bytes.
bool FixSummary(MsiTable& summary, const std::string& packageCode, const std::string& time, std::string& error);
