// One table of an installer database in its text form (IDT, as msiinfo exports it): the
// column names, their types ("s72", "L255", "i2", "I4", "v0" ...: a capital letter allows
// null), the key columns, then the rows; every value as text, null as "".
#pragma once
#include <string>
#include <vector>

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
  // The value of a row's column ("" when the table has no such column).
  const std::string& Value(const std::vector<std::string>& row, const std::string& column) const;
};

// What a column type says.
struct MsiColumnType {
  bool valid = false;
  bool isString = false, isBinary = false, localizable = false, nullable = false;
  int width = 0;  // characters of a string (0: any), bytes of an integer (2 or 4)
};
MsiColumnType ParseColumnType(const std::string& type);

// A table with its columns, no rows.
MsiTable EmptyTable(const std::string& name, const std::vector<std::pair<std::string, std::string>>& columns,
                    const std::vector<std::string>& keys);
