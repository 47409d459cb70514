#include "msi_cabinet.h"

#include <fstream>

#include "msi_deflate.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kBlockBytes = 32768;
constexpr uint16_t kMsZip = 1;
// 2000-01-01 00:00 in the DOS form a cabinet dates its files with.
constexpr uint16_t kFileDate = (2000 - 1980) << 9 | 1 << 5 | 1;
constexpr uint16_t kFileTime = 0;
constexpr uint16_t kArchiveAttribute = 0x20;
constexpr size_t kHeaderBytes = 36, kFolderBytes = 8, kFileEntryBytes = 16, kDataHeaderBytes = 8;

void Put(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

uint32_t CabinetChecksum(const std::string& bytes, uint32_t seed) {
  uint32_t sum = seed;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t whole = bytes.size() / 4 * 4;
  for (size_t i = 0; i < whole; i += 4)
    sum ^= static_cast<uint32_t>(data[i]) | static_cast<uint32_t>(data[i + 1]) << 8 |
           static_cast<uint32_t>(data[i + 2]) << 16 | static_cast<uint32_t>(data[i + 3]) << 24;
  // The bytes left over, the first of them highest.
  uint32_t rest = 0;
  for (size_t i = whole; i < bytes.size(); ++i) rest = rest << 8 | data[i];
  return sum ^ rest;
}

bool WriteCabinet(const fs::path& cabinet, const std::vector<CabinetFile>& files, std::string& error) {
  std::string entries;
  uint64_t offset = 0;
  for (const CabinetFile& file : files) {
    Put(entries, static_cast<uint32_t>(file.size), 4);
    Put(entries, static_cast<uint32_t>(offset), 4);
    Put(entries, 0, 2);  // the folder
    Put(entries, kFileDate, 2);
    Put(entries, kFileTime, 2);
    Put(entries, kArchiveAttribute, 2);
    entries += file.name;
    entries += '\0';
    offset += file.size;
  }
  if (files.size() > 0xFFFF || offset > uint64_t{kBlockBytes} * 0xFFFF) {
    error = "too many files or bytes for one cabinet";
    return false;
  }
  const size_t dataStart = kHeaderBytes + kFolderBytes + entries.size();

  std::ofstream out(cabinet, std::ios::binary | std::ios::trunc);
  out << std::string(dataStart, '\0');  // the headers, once the blocks are counted
  uint32_t blocks = 0;
  uint64_t written = dataStart;
  std::string block;
  auto flush = [&] {
    const std::string compressed = "CK" + DeflateBlock(block);
    std::string sizes;
    Put(sizes, static_cast<uint32_t>(compressed.size()), 2);
    Put(sizes, static_cast<uint32_t>(block.size()), 2);
    std::string header;
    Put(header, CabinetChecksum(sizes, CabinetChecksum(compressed, 0)), 4);
    out << header << sizes << compressed;
    written += kDataHeaderBytes + compressed.size();
    ++blocks;
    block.clear();
  };
  std::string buffer(1 << 16, '\0');
  for (const CabinetFile& file : files) {
    std::ifstream in(file.source, std::ios::binary);
    uint64_t read = 0;
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      const auto got = static_cast<size_t>(in.gcount());
      for (size_t at = 0; at < got;) {
        const size_t take = std::min<size_t>(got - at, kBlockBytes - block.size());
        block.append(buffer, at, take);
        at += take;
        if (block.size() == kBlockBytes) flush();
      }
      read += got;
    }
    if (in.bad() || read != file.size) {
      error = "cannot read " + file.source.string() + " whole (" + std::to_string(read) + " of " +
              std::to_string(file.size) + " bytes)";
      return false;
    }
  }
  if (!block.empty()) flush();

  std::string header = "MSCF";
  Put(header, 0, 4);
  Put(header, static_cast<uint32_t>(written), 4);
  Put(header, 0, 4);
  Put(header, static_cast<uint32_t>(kHeaderBytes + kFolderBytes), 4);  // the first file entry
  Put(header, 0, 4);
  Put(header, 3, 1);  // format 1.3
  Put(header, 1, 1);
  Put(header, 1, 2);  // one folder
  Put(header, static_cast<uint32_t>(files.size()), 2);
  Put(header, 0, 2);  // no flags: no other cabinets, no reserve
  Put(header, 0, 2);  // set
  Put(header, 0, 2);  // its number in the set
  Put(header, static_cast<uint32_t>(dataStart), 4);
  Put(header, blocks, 2);
  Put(header, kMsZip, 2);
  out.seekp(0);
  out << header << entries;
  out.close();
  if (!out) {
    error = "cannot write " + cabinet.string();
    return false;
  }
  return true;
}
