#include "msi_reader.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "code_page.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kEndOfChain = 0xFFFFFFFE, kNoStream = 0xFFFFFFFF, kLastSector = 0xFFFFFFFA;
constexpr uint32_t kLongStringReferences = 0x80000000u;
constexpr uint32_t kTypeNotBinary = 0x0400, kTypeString = 0x0800, kTypeLocalizable = 0x0200, kTypeNullable = 0x1000,
                   kTypeKey = 0x2000;

uint32_t Read16(const std::string& bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}
uint32_t Read32(const std::string& bytes, size_t at) { return Read16(bytes, at) | Read16(bytes, at + 2) << 16; }

// The streams of a compound file's root storage, read on demand.
class CompoundFile {
public:
  bool Open(const fs::path& path, std::string& error) {
    in_.open(path, std::ios::binary);
    std::string header(512, '\0');
    if (!in_ || !in_.read(header.data(), 512) ||
        header.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") != 0) {
      error = "not a Windows Installer package";
      return false;
    }
    in_.seekg(0, std::ios::end);
    fileSize_ = static_cast<uint64_t>(in_.tellg());
    const uint32_t shift = Read16(header, 30), miniShift = Read16(header, 32);
    if ((shift != 9 && shift != 12) || miniShift != 6) return Damaged(error);
    sector_ = 1u << shift;
    miniSector_ = 1u << miniShift;
    cutoff_ = Read32(header, 56);
    // The FAT's sectors: 109 in the header, then the DIFAT's chain.
    std::vector<uint32_t> fatSectors;
    for (uint32_t i = 0; i < 109; ++i) fatSectors.push_back(Read32(header, 76 + 4 * i));
    uint32_t difat = Read32(header, 68);
    for (uint32_t n = 0; difat < kLastSector && n < Read32(header, 72) + 1; ++n) {
      std::string block;
      if (!Sector(difat, block)) return Damaged(error);
      for (uint32_t i = 0; i + 4 < sector_; i += 4) fatSectors.push_back(Read32(block, i));
      difat = Read32(block, sector_ - 4);
    }
    const uint32_t fatCount = Read32(header, 44);
    for (uint32_t i = 0; i < fatCount && i < fatSectors.size(); ++i) {
      std::string block;
      if (!Sector(fatSectors[i], block)) return Damaged(error);
      for (uint32_t at = 0; at < sector_; at += 4) fat_.push_back(Read32(block, at));
    }
    std::string directory, miniFat;
    if (!Chain(Read32(header, 48), directory, UINT64_MAX) || !Chain(Read32(header, 60), miniFat, UINT64_MAX))
      return Damaged(error);
    for (size_t at = 0; at + 4 <= miniFat.size(); at += 4) miniFat_.push_back(Read32(miniFat, at));
    for (size_t at = 0; at + 128 <= directory.size(); at += 128) {
      Entry entry;
      // The name's length counts its terminator, in bytes.
      const uint32_t length = std::min<uint32_t>(Read16(directory, at + 64), 64);
      for (uint32_t c = 0; c + 2 < length && Read16(directory, at + c) != 0; c += 2)
        entry.name += static_cast<char16_t>(Read16(directory, at + c));
      entry.type = static_cast<uint8_t>(directory[at + 66]);
      entry.left = Read32(directory, at + 68);
      entry.right = Read32(directory, at + 72);
      entry.child = Read32(directory, at + 76);
      entry.start = Read32(directory, at + 116);
      entry.size = Read32(directory, at + 120) | (shift == 12 ? static_cast<uint64_t>(Read32(directory, at + 124)) << 32 : 0);
      entries_.push_back(std::move(entry));
    }
    if (entries_.empty() || entries_[0].type != 5) return Damaged(error);
    if (!Chain(entries_[0].start, miniStream_, entries_[0].size)) return Damaged(error);
    // The root's children: a tree of siblings.
    std::vector<uint32_t> pending = {entries_[0].child};
    std::vector<bool> seen(entries_.size());
    while (!pending.empty()) {
      const uint32_t id = pending.back();
      pending.pop_back();
      if (id >= entries_.size() || seen[id]) continue;
      seen[id] = true;
      if (entries_[id].type == 2) streams_[entries_[id].name] = id;
      pending.push_back(entries_[id].left);
      pending.push_back(entries_[id].right);
    }
    return true;
  }

  bool Has(const std::u16string& name) const { return streams_.count(name) > 0; }

  // False when the stream is damaged; an absent stream reads as empty.
  bool Read(const std::u16string& name, std::string& bytes) {
    bytes.clear();
    const auto found = streams_.find(name);
    if (found == streams_.end()) return true;
    const Entry& entry = entries_[found->second];
    if (entry.size >= cutoff_) return Chain(entry.start, bytes, entry.size);
    for (uint32_t mini = entry.start, n = 0; mini < kLastSector && bytes.size() < entry.size; mini = miniFat_[mini]) {
      if (mini >= miniFat_.size() || ++n > miniFat_.size() ||
          static_cast<uint64_t>(mini + 1) * miniSector_ > miniStream_.size())
        return false;
      bytes.append(miniStream_, static_cast<size_t>(mini) * miniSector_, miniSector_);
    }
    if (bytes.size() < entry.size) return false;
    bytes.resize(static_cast<size_t>(entry.size));
    return true;
  }

private:
  struct Entry {
    std::u16string name;
    uint8_t type = 0;
    uint32_t left = kNoStream, right = kNoStream, child = kNoStream, start = kEndOfChain;
    uint64_t size = 0;
  };

  static bool Damaged(std::string& error) {
    error = "the package's compound file is damaged";
    return false;
  }
  bool Sector(uint32_t index, std::string& block) {
    const uint64_t offset = (static_cast<uint64_t>(index) + 1) * sector_;
    if (offset >= fileSize_) return false;
    block.assign(sector_, '\0');
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(block.data(), sector_);
    return in_.gcount() > 0;
  }
  // A FAT chain, read whole (up to size bytes), consecutive sectors at once.
  bool Chain(uint32_t start, std::string& bytes, uint64_t size) {
    bytes.clear();
    uint64_t steps = 0;
    for (uint32_t at = start; at < kLastSector && bytes.size() < size;) {
      uint32_t run = 1;
      while (at + run - 1 < fat_.size() && fat_[at + run - 1] == at + run && bytes.size() + uint64_t{run} * sector_ < size)
        ++run;
      if (at >= fat_.size() || (steps += run) > fat_.size()) return false;
      const uint64_t offset = (static_cast<uint64_t>(at) + 1) * sector_;
      const size_t before = bytes.size();
      bytes.resize(before + static_cast<size_t>(run) * sector_);
      in_.clear();
      in_.seekg(static_cast<std::streamoff>(offset));
      in_.read(bytes.data() + before, static_cast<std::streamsize>(run) * sector_);
      at = fat_[at + run - 1];
    }
    if (size != UINT64_MAX) {
      if (bytes.size() < size) return false;
      bytes.resize(static_cast<size_t>(size));
    }
    return true;
  }

  std::ifstream in_;
  uint64_t fileSize_ = 0;
  uint32_t sector_ = 512, miniSector_ = 64, cutoff_ = 4096;
  std::vector<uint32_t> fat_, miniFat_;
  std::vector<Entry> entries_;
  std::string miniStream_;
  std::map<std::u16string, uint32_t> streams_;
};

std::u16string TableStream(const std::string& name) {
  // The installer's packing, as the kit writes it (msi_database).
  std::u16string encoded = {char16_t{0x4840}};
  auto value = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 36;
    if (c == '.') return 62;
    if (c == '_') return 63;
    return -1;
  };
  for (size_t i = 0; i < name.size(); ++i) {
    const int first = value(name[i]);
    const int second = i + 1 < name.size() ? value(name[i + 1]) : -1;
    if (first < 0) {
      encoded += static_cast<char16_t>(static_cast<unsigned char>(name[i]));
    } else if (second < 0) {
      encoded += static_cast<char16_t>(0x4800 + first);
    } else {
      encoded += static_cast<char16_t>(0x3800 + first + (second << 6));
      ++i;
    }
  }
  return encoded;
}

std::string Text(const std::string& bytes, int codePage) {
  // Windows-1252, and a neutral database as a Western Windows reads it; any other page as it is.
  return codePage == 1252 || codePage == 0 ? ShowAnsi(bytes) : bytes;
}

std::string IdtType(uint32_t type) {
  const bool nullable = (type & kTypeNullable) != 0;
  if (type & kTypeString) {
    if (!(type & kTypeNotBinary)) return nullable ? "V0" : "v0";
    const char kind = (type & kTypeLocalizable) ? 'l' : 's';
    return std::string(1, nullable ? static_cast<char>(kind - 32) : kind) + std::to_string(type & 0xFF);
  }
  return std::string(nullable ? "I" : "i") + ((type & kTypeNotBinary) ? "2" : "4");
}

class Database {
public:
  explicit Database(CompoundFile& file) : file_(file) {}

  bool Read(PackageView& view, std::string& error) {
    std::string pool, data;
    if (!file_.Read(TableStream("_StringPool"), pool) || !file_.Read(TableStream("_StringData"), data) || pool.size() < 4)
      return Damaged(error);
    const uint32_t header = Read32(pool, 0);
    view.codePage = static_cast<int>(header & ~kLongStringReferences);
    referenceBytes_ = (header & kLongStringReferences) ? 3 : 2;
    strings_.push_back(std::string());
    size_t offset = 0;
    for (size_t at = 4; at + 4 <= pool.size(); at += 4) {
      uint64_t length = Read16(pool, at);
      const uint32_t references = Read16(pool, at + 2);
      if (length == 0 && references != 0 && at + 8 <= pool.size()) {
        at += 4;  // a string of 64 KB or more: its length's high part, then the low part
        length = static_cast<uint64_t>(references) << 16 | Read16(pool, at);
      }
      if (offset + length > data.size()) return Damaged(error);
      strings_.push_back(Text(data.substr(offset, static_cast<size_t>(length)), view.codePage));
      offset += static_cast<size_t>(length);
    }

    std::string tables, columns;
    if (!file_.Read(TableStream("_Tables"), tables) || !file_.Read(TableStream("_Columns"), columns))
      return Damaged(error);
    std::vector<std::string> names;
    for (size_t at = 0; at + referenceBytes_ <= tables.size(); at += referenceBytes_) names.push_back(String(tables, at));
    // _Columns: table, number, name, type, column by column.
    const size_t width = 2 * referenceBytes_ + 4;
    const size_t rows = columns.size() / width;
    struct Column {
      size_t number;
      std::string name;
      uint32_t type;
    };
    std::map<std::string, std::vector<Column>> byTable;
    for (size_t r = 0; r < rows; ++r) {
      const std::string table = String(columns, r * referenceBytes_);
      const size_t number = Read16(columns, rows * referenceBytes_ + r * 2) - 0x8000u;
      const std::string name = String(columns, rows * (referenceBytes_ + 2) + r * referenceBytes_);
      const uint32_t type = Read16(columns, rows * (2 * referenceBytes_ + 2) + r * 2) - 0x8000u;
      byTable[table].push_back(Column{number, name, type});
    }
    for (const std::string& name : names) {
      std::vector<Column>& list = byTable[name];
      std::sort(list.begin(), list.end(), [](const Column& a, const Column& b) { return a.number < b.number; });
      MsiTable table;
      table.name = name;
      std::vector<size_t> widths;
      size_t rowBytes = 0;
      for (const Column& column : list) {
        table.columns.push_back(column.name);
        table.types.push_back(IdtType(column.type));
        if (column.type & kTypeKey) table.keys.push_back(column.name);
        widths.push_back((column.type & kTypeString) ? ((column.type & kTypeNotBinary) ? referenceBytes_ : 2)
                                                     : ((column.type & kTypeNotBinary) ? 2 : 4));
        rowBytes += widths.back();
      }
      std::string bytes;
      if (!file_.Read(TableStream(name), bytes)) return Damaged(error);
      const size_t count = rowBytes ? bytes.size() / rowBytes : 0;
      table.rows.assign(count, std::vector<std::string>(list.size()));
      size_t at = 0;
      for (size_t c = 0; c < list.size(); ++c) {
        const uint32_t type = list[c].type;
        for (size_t r = 0; r < count; ++r, at += widths[c]) {
          std::string& cell = table.rows[r][c];
          if (type & kTypeString) {
            if (type & kTypeNotBinary)
              cell = String(bytes, at);
            else if (Read16(bytes, at) != 0)
              cell = "<stream>";
          } else if (widths[c] == 2) {
            const uint32_t stored = Read16(bytes, at);
            if (stored) cell = std::to_string(static_cast<int32_t>(stored) - 0x8000);
          } else {
            const uint32_t stored = Read32(bytes, at);
            if (stored) cell = std::to_string(static_cast<int64_t>(stored) - 0x80000000LL);
          }
        }
      }
      // A binary cell names its stream: the table and the row's keys.
      for (size_t c = 0; c < list.size(); ++c)
        if ((list[c].type & kTypeString) && !(list[c].type & kTypeNotBinary))
          for (std::vector<std::string>& row : table.rows)
            if (!row[c].empty()) {
              row[c] = name;
              for (const std::string& key : table.keys) row[c] += "." + row[table.Column(key)];
            }
      view.tables[name] = std::move(table);
    }
    return true;
  }

private:
  static bool Damaged(std::string& error) {
    error = "the package's tables are damaged";
    return false;
  }
  std::string String(const std::string& bytes, size_t at) const {
    if (at + referenceBytes_ > bytes.size()) return std::string();
    uint32_t id = Read16(bytes, at);
    if (referenceBytes_ == 3) id |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16;
    return id < strings_.size() ? strings_[id] : std::string();
  }

  CompoundFile& file_;
  size_t referenceBytes_ = 2;
  std::vector<std::string> strings_;
};

// The summary information property set: numbers and texts by property id.
void ReadSummary(const std::string& bytes, std::map<uint32_t, std::string>& summary) {
  if (bytes.size() < 48) return;
  const size_t section = Read32(bytes, 44);
  if (section + 8 > bytes.size()) return;
  const uint32_t count = Read32(bytes, section + 4);
  int codePage = 0;
  std::vector<std::pair<uint32_t, size_t>> properties;
  for (uint32_t i = 0; i < count && section + 16 + 8 * i <= bytes.size(); ++i)
    properties.push_back({Read32(bytes, section + 8 + 8 * i), section + Read32(bytes, section + 12 + 8 * i)});
  for (const auto& [id, at] : properties)
    if (id == 1 && at + 6 <= bytes.size()) codePage = static_cast<int>(Read16(bytes, at + 4));
  for (const auto& [id, at] : properties) {
    if (at + 8 > bytes.size()) continue;
    switch (Read32(bytes, at) & 0xFFFF) {
      case 2: summary[id] = std::to_string(static_cast<int16_t>(Read16(bytes, at + 4))); break;
      case 3: summary[id] = std::to_string(static_cast<int32_t>(Read32(bytes, at + 4))); break;
      case 30: {
        const size_t length = Read32(bytes, at + 4);
        if (at + 8 + length > bytes.size()) break;
        std::string text = bytes.substr(at + 8, length);
        while (!text.empty() && text.back() == '\0') text.pop_back();
        summary[id] = Text(text, codePage);
        break;
      }
      case 64:
        if (at + 12 <= bytes.size())
          summary[id] = std::to_string(static_cast<uint64_t>(Read32(bytes, at + 8)) << 32 | Read32(bytes, at + 4));
        break;
      default: break;
    }
  }
}

}  // namespace

bool ReadPackageView(const fs::path& package, PackageView& view, std::string& error) {
  CompoundFile file;
  if (!file.Open(package, error)) return false;
  if (!file.Has(TableStream("_Tables")) || !file.Has(TableStream("_StringPool"))) {
    error = "not a Windows Installer package (no tables)";
    return false;
  }
  if (!Database(file).Read(view, error)) return false;
  std::string summary;
  if (!file.Read(u"\x05SummaryInformation", summary)) {
    error = "the package's summary information is damaged";
    return false;
  }
  ReadSummary(summary, view.summary);
  return true;
}
