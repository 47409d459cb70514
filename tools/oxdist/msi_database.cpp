#include "msi_database.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace {

// The class of a compound file that is an installer database.
constexpr ClassId kDatabaseClass = {0x84, 0x10, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// The summary information property set.
constexpr uint8_t kSummaryFormat[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                        0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};

// Column type bits as the _Columns table stores them.
constexpr uint32_t kTypeValid = 0x0100, kTypeLocalizable = 0x0200, kTypeNotBinary = 0x0400, kTypeString = 0x0800,
                   kTypeNullable = 0x1000, kTypeKey = 0x2000;
constexpr uint32_t kLongStringReferences = 0x80000000u;
constexpr int kShortIntegerNull = -32768;

// The characters a stream name packs: 64 of them, six bits each.
int PackedValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 36;
  if (c == '.') return 62;
  if (c == '_') return 63;
  return -1;
}

void Append(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

bool ParseInteger(const std::string& text, long long& value) {
  if (text.empty() || text.size() > 11) return false;
  size_t at = text[0] == '-' ? 1 : 0;
  if (at == text.size()) return false;
  value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    value = value * 10 + (text[at] - '0');
  }
  if (text[0] == '-') value = -value;
  return true;
}

class StringPool {
public:
  uint32_t Add(const std::string& text) {
    if (text.empty()) return 0;
    auto [found, added] = ids_.emplace(text, static_cast<uint32_t>(strings_.size() + 1));
    if (added) {
      strings_.push_back(&found->first);
      references_.push_back(0);
    }
    ++references_[found->second - 1];
    return found->second;
  }
  bool LongReferences() const { return strings_.size() > 0xFFFF; }
  int ReferenceBytes() const { return LongReferences() ? 3 : 2; }

  bool Streams(int codePage, std::string& pool, std::string& data, std::string& error) const {
    Append(pool, static_cast<uint32_t>(codePage) | (LongReferences() ? kLongStringReferences : 0), 4);
    for (size_t i = 0; i < strings_.size(); ++i) {
      if (strings_[i]->size() > 0xFFFF) {
        error = "a text of more than 65535 bytes in a table";
        return false;
      }
      Append(pool, static_cast<uint32_t>(strings_[i]->size()), 2);
      Append(pool, std::min<uint32_t>(references_[i], 0xFFFF), 2);
      data += *strings_[i];
    }
    return true;
  }

private:
  std::unordered_map<std::string, uint32_t> ids_;
  std::vector<const std::string*> strings_;
  std::vector<uint32_t> references_;
};

// A table's rows as stored: one number per cell (a string's id, an integer with its bias).
struct StoredTable {
  std::vector<MsiColumnType> types;
  std::vector<size_t> keyColumns;
  std::vector<std::vector<uint32_t>> rows;
};

bool StoreTable(const MsiTable& table, StringPool& pool, StoredTable& stored, std::string& error) {
  for (const std::string& type : table.types) {
    stored.types.push_back(ParseColumnType(type));
    if (!stored.types.back().valid) {
      error = table.name + ": column type " + type;
      return false;
    }
  }
  for (const std::string& key : table.keys) {
    stored.keyColumns.push_back(table.Column(key));
    if (stored.keyColumns.back() == table.columns.size()) {
      error = table.name + ": no key column " + key;
      return false;
    }
  }
  for (const std::vector<std::string>& row : table.rows) {
    if (row.size() != table.columns.size()) {
      error = table.name + ": a row of " + std::to_string(row.size()) + " values";
      return false;
    }
    std::vector<uint32_t> cells;
    for (size_t c = 0; c < row.size(); ++c) {
      const MsiColumnType& type = stored.types[c];
      if (type.isBinary) {
        cells.push_back(row[c].empty() ? 0 : 1);
      } else if (type.isString) {
        cells.push_back(pool.Add(row[c]));
      } else if (row[c].empty()) {
        cells.push_back(0);
      } else {
        long long value = 0;
        const long long limit = type.width == 2 ? 32767 : 2147483647;
        if (!ParseInteger(row[c], value) || value > limit || value < -limit) {
          error = table.name + "." + table.columns[c] + ": \"" + row[c] + "\" is no " + table.types[c] + " number";
          return false;
        }
        cells.push_back(type.width == 2 ? static_cast<uint32_t>(value - kShortIntegerNull)
                                        : static_cast<uint32_t>(value) + 0x80000000u);
      }
    }
    stored.rows.push_back(std::move(cells));
  }
  // In the order of their keys as stored, as the installer keeps a table.
  std::sort(stored.rows.begin(), stored.rows.end(), [&](const auto& a, const auto& b) {
    for (size_t key : stored.keyColumns)
      if (a[key] != b[key]) return a[key] < b[key];
    return false;
  });
  return true;
}

// A table's stream: column after column.
std::string TableBytes(const StoredTable& table, int referenceBytes) {
  std::string bytes;
  for (size_t c = 0; c < table.types.size(); ++c) {
    const MsiColumnType& type = table.types[c];
    const int width = type.isBinary ? 2 : type.isString ? referenceBytes : type.width;
    for (const std::vector<uint32_t>& row : table.rows) Append(bytes, row[c], width);
  }
  return bytes;
}

uint32_t StoredType(const MsiColumnType& type, bool key) {
  uint32_t stored = kTypeValid | (type.nullable ? kTypeNullable : 0u) | (key ? kTypeKey : 0u);
  if (type.isBinary) return stored | kTypeString;
  if (type.isString)
    return stored | kTypeString | kTypeNotBinary | (type.localizable ? kTypeLocalizable : 0u) |
           static_cast<uint32_t>(type.width);
  return stored | (type.width == 2 ? kTypeNotBinary : 0u) | static_cast<uint32_t>(type.width);
}

std::string SummaryBytes(const std::vector<SummaryProperty>& properties) {
  std::vector<SummaryProperty> sorted = properties;
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  std::string values;
  std::vector<uint32_t> offsets;
  const size_t headerBytes = 8 + 8 * sorted.size();
  for (const SummaryProperty& property : sorted) {
    offsets.push_back(static_cast<uint32_t>(headerBytes + values.size()));
    switch (property.type) {
      case SummaryProperty::kShort:
        Append(values, 2, 4);  // VT_I2
        Append(values, static_cast<uint32_t>(property.number) & 0xFFFF, 4);
        break;
      case SummaryProperty::kLong:
        Append(values, 3, 4);  // VT_I4
        Append(values, static_cast<uint32_t>(property.number), 4);
        break;
      case SummaryProperty::kText:
        Append(values, 30, 4);  // VT_LPSTR
        Append(values, static_cast<uint32_t>(property.text.size() + 1), 4);
        values += property.text;
        values.append(4 - property.text.size() % 4, '\0');
        break;
      case SummaryProperty::kTime:
        Append(values, 64, 4);  // VT_FILETIME
        Append(values, static_cast<uint32_t>(property.number), 4);
        Append(values, static_cast<uint32_t>(static_cast<uint64_t>(property.number) >> 32), 4);
        break;
    }
  }
  std::string section;
  Append(section, static_cast<uint32_t>(headerBytes + values.size()), 4);
  Append(section, static_cast<uint32_t>(sorted.size()), 4);
  for (size_t i = 0; i < sorted.size(); ++i) {
    Append(section, sorted[i].id, 4);
    Append(section, offsets[i], 4);
  }
  std::string stream;
  Append(stream, 0xFFFE, 2);       // byte order
  Append(stream, 0, 2);            // format
  Append(stream, 0x00020005, 4);   // the system that wrote it
  stream.append(16, '\0');         // class
  Append(stream, 1, 4);            // one property set
  stream.append(reinterpret_cast<const char*>(kSummaryFormat), sizeof kSummaryFormat);
  Append(stream, static_cast<uint32_t>(stream.size() + 4), 4);
  return stream + section + values;
}

}  // namespace

std::u16string MsiStreamName(const std::string& name, bool isTable) {
  std::u16string encoded;
  if (isTable) encoded += char16_t{0x4840};
  for (size_t i = 0; i < name.size(); ++i) {
    const int first = PackedValue(name[i]);
    if (first < 0) {
      encoded += static_cast<char16_t>(static_cast<unsigned char>(name[i]));
      continue;
    }
    const int second = i + 1 < name.size() ? PackedValue(name[i + 1]) : -1;
    if (second < 0) {
      encoded += static_cast<char16_t>(0x4800 + first);
    } else {
      encoded += static_cast<char16_t>(0x3800 + first + (second << 6));
      ++i;
    }
  }
  return encoded;
}

bool WriteMsiDatabase(const std::filesystem::path& path, const MsiDatabase& database, std::string& error) {
  StringPool pool;
  std::vector<StoredTable> stored(database.tables.size());
  for (size_t t = 0; t < database.tables.size(); ++t)
    if (!StoreTable(database.tables[t], pool, stored[t], error)) return false;

  // The catalog: _Tables (a name a row) and _Columns (table, number, name, type).
  StoredTable tables, columns;
  tables.types = {ParseColumnType("s64")};
  columns.types = {ParseColumnType("s64"), ParseColumnType("i2"), ParseColumnType("s64"), ParseColumnType("i2")};
  for (size_t t = 0; t < database.tables.size(); ++t) {
    const MsiTable& table = database.tables[t];
    const uint32_t name = pool.Add(table.name);
    tables.rows.push_back({name});
    for (size_t c = 0; c < table.columns.size(); ++c) {
      const bool key = std::find(table.keys.begin(), table.keys.end(), table.columns[c]) != table.keys.end();
      columns.rows.push_back({name, static_cast<uint32_t>(c + 1 + 0x8000), pool.Add(table.columns[c]),
                              StoredType(stored[t].types[c], key) + 0x8000});
    }
  }
  std::sort(tables.rows.begin(), tables.rows.end());
  std::sort(columns.rows.begin(), columns.rows.end());

  std::string poolBytes, dataBytes;
  if (!pool.Streams(database.codePage, poolBytes, dataBytes, error)) return false;
  const int referenceBytes = pool.ReferenceBytes();
  std::vector<CompoundStream> streams;
  auto add = [&](const std::string& name, bool isTable, std::string bytes) {
    CompoundStream stream;
    stream.name = MsiStreamName(name, isTable);
    stream.bytes = std::move(bytes);
    streams.push_back(std::move(stream));
  };
  add("_StringPool", true, std::move(poolBytes));
  add("_StringData", true, std::move(dataBytes));
  add("_Tables", true, TableBytes(tables, referenceBytes));
  add("_Columns", true, TableBytes(columns, referenceBytes));
  for (size_t t = 0; t < database.tables.size(); ++t)
    add(database.tables[t].name, true, TableBytes(stored[t], referenceBytes));
  for (const CompoundStream& extra : database.streams) {
    std::string plain;
    for (char16_t c : extra.name) plain += static_cast<char>(c);
    streams.push_back(extra);
    streams.back().name = MsiStreamName(plain, false);
  }
  CompoundStream summary;
  summary.name = u"\x05SummaryInformation";
  summary.bytes = SummaryBytes(database.summary);
  streams.push_back(std::move(summary));
  return WriteCompoundFile(path, kDatabaseClass, streams, error);
}
