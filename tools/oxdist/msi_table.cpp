#include "msi_table.h"

#include <algorithm>

namespace {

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
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) text += separator;
    text += parts[i];
  }
  return text;
}

}  // namespace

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

const std::string& MsiTable::Value(const std::vector<std::string>& row, const std::string& column) const {
  static const std::string kNone;
  const size_t index = Column(column);
  return index < row.size() ? row[index] : kNone;
}

std::vector<std::vector<std::string>*> MsiTable::RowsWhere(const std::string& column, const std::string& value) {
  std::vector<std::vector<std::string>*> found;
  const size_t index = Column(column);
  if (index == columns.size()) return found;
  for (std::vector<std::string>& row : rows)
    if (row[index] == value) found.push_back(&row);
  return found;
}

MsiColumnType ParseColumnType(const std::string& type) {
  MsiColumnType parsed;
  if (type.size() < 2) return parsed;
  for (size_t i = 1; i < type.size(); ++i)
    if (type[i] < '0' || type[i] > '9' || i > 4) return parsed;
  const char kind = type[0];
  parsed.nullable = kind >= 'A' && kind <= 'Z';
  parsed.width = std::stoi(type.substr(1));
  switch (kind | 0x20) {
    case 'l': parsed.localizable = true; [[fallthrough]];
    case 's': parsed.isString = true; parsed.valid = parsed.width <= 255; break;
    case 'i': parsed.valid = parsed.width == 2 || parsed.width == 4; break;
    case 'v': parsed.isBinary = true; parsed.valid = parsed.width == 0; break;
    default: break;
  }
  return parsed;
}

MsiTable EmptyTable(const std::string& name, const std::vector<std::pair<std::string, std::string>>& columns,
                    const std::vector<std::string>& keys) {
  MsiTable table;
  table.name = name;
  for (const auto& [column, type] : columns) {
    table.columns.push_back(column);
    table.types.push_back(type);
  }
  table.keys = keys;
  return table;
}
