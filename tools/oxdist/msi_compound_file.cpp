#include "msi_compound_file.h"

#include <algorithm>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSectorSize = 512;
constexpr uint32_t kMiniSectorSize = 64;
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr uint32_t kEntrySize = 128;
constexpr uint32_t kHeaderFatSlots = 109;
constexpr uint32_t kIdsPerSector = kSectorSize / 4;
// Sector numbers with a meaning of their own.
constexpr uint32_t kDifatSector = 0xFFFFFFFC, kFatSector = 0xFFFFFFFD, kEndOfChain = 0xFFFFFFFE,
                   kFreeSector = 0xFFFFFFFF, kNoStream = 0xFFFFFFFF;
// Version 3 streams stay below 2 GB.
constexpr uint64_t kLargestStream = 0x80000000u;

enum : uint8_t { kStreamObject = 2, kRootObject = 5, kRed = 0, kBlack = 1 };

uint64_t Sectors(uint64_t bytes, uint64_t size) { return (bytes + size - 1) / size; }

void Put16(std::string& out, size_t at, uint32_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}
void Put32(std::string& out, size_t at, uint32_t value) {
  Put16(out, at, value & 0xFFFF);
  Put16(out, at + 2, value >> 16);
}
void Append32(std::string& out, uint32_t value) {
  out.append(4, '\0');
  Put32(out, out.size() - 4, value);
}

// Sibling order in a storage: shorter names first, then code unit by code unit after
// upper-casing.
bool NameLess(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return upper(a[i]) < upper(b[i]);
  return false;
}

struct Entry {
  uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
  uint8_t color = kBlack;
};

// The siblings as a balanced binary tree, red-black: black, but red on a deepest level that
// is not full, so that every path down holds as many black entries. Returns the root's id.
uint32_t BuildTree(const std::vector<uint32_t>& sorted, size_t begin, size_t end, int depth, int fullDepth,
                   std::vector<Entry>& entries) {
  if (begin >= end) return kNoStream;
  const size_t middle = begin + (end - begin) / 2;
  Entry& entry = entries[sorted[middle]];
  entry.color = depth > fullDepth ? kRed : kBlack;
  const uint32_t left = BuildTree(sorted, begin, middle, depth + 1, fullDepth, entries);
  const uint32_t right = BuildTree(sorted, middle + 1, end, depth + 1, fullDepth, entries);
  entries[sorted[middle]].left = left;
  entries[sorted[middle]].right = right;
  return sorted[middle];
}

class Writer {
public:
  Writer(std::ofstream& out, std::string& error) : out_(out), error_(error) {}

  bool Bytes(const std::string& bytes) {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    written_ += bytes.size();
    return Good();
  }
  bool File(const fs::path& file, uint64_t size) {
    std::ifstream in(file, std::ios::binary);
    std::string buffer(1 << 16, '\0');
    uint64_t copied = 0;
    while (in && copied < size) {
      in.read(buffer.data(), static_cast<std::streamsize>(std::min<uint64_t>(buffer.size(), size - copied)));
      const auto got = static_cast<size_t>(in.gcount());
      out_.write(buffer.data(), static_cast<std::streamsize>(got));
      copied += got;
    }
    written_ += copied;
    if (copied != size) {
      error_ = "cannot read " + file.string();
      return false;
    }
    return Good();
  }
  // Zeros up to the next multiple of the size.
  bool Pad(uint64_t size) { return Bytes(std::string(static_cast<size_t>((size - written_ % size) % size), '\0')); }

private:
  bool Good() {
    if (!out_) error_ = "cannot write the package";
    return static_cast<bool>(out_);
  }
  std::ofstream& out_;
  std::string& error_;
  uint64_t written_ = 0;
};

}  // namespace

bool WriteCompoundFile(const fs::path& path, const ClassId& rootClass, const std::vector<CompoundStream>& streams,
                       std::string& error) {
  // Where each stream goes: the large ones into sectors of their own, the small ones into
  // the mini stream (64-byte sectors), which the root entry holds.
  std::vector<uint32_t> start(streams.size(), kEndOfChain);
  uint64_t dataSectors = 0, miniSectors = 0;
  for (size_t i = 0; i < streams.size(); ++i) {
    const uint64_t size = streams[i].Size();
    if (streams[i].name.empty() || streams[i].name.size() > 31) {
      error = "a stream name of " + std::to_string(streams[i].name.size()) + " characters";
      return false;
    }
    if (size > kLargestStream) {
      error = "a stream of more than 2 GB";
      return false;
    }
    if (size == 0) continue;
    if (size >= kMiniStreamCutoff) {
      start[i] = static_cast<uint32_t>(dataSectors);
      dataSectors += Sectors(size, kSectorSize);
    } else {
      start[i] = static_cast<uint32_t>(miniSectors);
      miniSectors += Sectors(size, kMiniSectorSize);
    }
  }
  const uint64_t miniStreamBytes = miniSectors * kMiniSectorSize;
  const uint64_t miniStreamSectors = Sectors(miniStreamBytes, kSectorSize);
  const uint64_t miniFatSectors = Sectors(miniSectors * 4, kSectorSize);
  const uint64_t directorySectors = Sectors((streams.size() + 1) * kEntrySize, kSectorSize);
  const uint64_t fixedSectors = dataSectors + miniStreamSectors + miniFatSectors + directorySectors;
  // The FAT counts its own sectors and those of the DIFAT that lists it.
  uint64_t fatSectors = 0, difatSectors = 0;
  for (;;) {
    const uint64_t total = fixedSectors + fatSectors + difatSectors;
    const uint64_t fat = Sectors(total, kIdsPerSector);
    const uint64_t difat = fat > kHeaderFatSlots ? Sectors(fat - kHeaderFatSlots, kIdsPerSector - 1) : 0;
    if (fat == fatSectors && difat == difatSectors) break;
    fatSectors = fat;
    difatSectors = difat;
  }
  const uint64_t totalSectors = fixedSectors + fatSectors + difatSectors;
  if (totalSectors >= kDifatSector) {
    error = "the package would be too large for a compound file";
    return false;
  }
  const uint32_t miniStreamStart = static_cast<uint32_t>(dataSectors);
  const uint32_t miniFatStart = static_cast<uint32_t>(miniStreamStart + miniStreamSectors);
  const uint32_t directoryStart = static_cast<uint32_t>(miniFatStart + miniFatSectors);
  const uint32_t fatStart = static_cast<uint32_t>(directoryStart + directorySectors);
  const uint32_t difatStart = static_cast<uint32_t>(fatStart + fatSectors);

  // The FAT: each chain runs through consecutive sectors.
  std::string fat;
  fat.reserve(static_cast<size_t>(fatSectors * kSectorSize));
  auto chain = [&](uint64_t first, uint64_t count) {
    for (uint64_t s = first; s < first + count; ++s)
      Append32(fat, s + 1 == first + count ? kEndOfChain : static_cast<uint32_t>(s + 1));
  };
  for (size_t i = 0; i < streams.size(); ++i)
    if (streams[i].Size() >= kMiniStreamCutoff) chain(start[i], Sectors(streams[i].Size(), kSectorSize));
  chain(miniStreamStart, miniStreamSectors);
  chain(miniFatStart, miniFatSectors);
  chain(directoryStart, directorySectors);
  for (uint64_t s = 0; s < fatSectors; ++s) Append32(fat, kFatSector);
  for (uint64_t s = 0; s < difatSectors; ++s) Append32(fat, kDifatSector);
  fat.resize(static_cast<size_t>(fatSectors * kSectorSize), '\xFF');

  std::string miniFat;
  for (size_t i = 0; i < streams.size(); ++i) {
    const uint64_t size = streams[i].Size();
    if (size == 0 || size >= kMiniStreamCutoff) continue;
    const uint64_t count = Sectors(size, kMiniSectorSize);
    for (uint64_t s = start[i]; s < start[i] + count; ++s)
      Append32(miniFat, s + 1 == start[i] + count ? kEndOfChain : static_cast<uint32_t>(s + 1));
  }
  miniFat.resize(static_cast<size_t>(miniFatSectors * kSectorSize), '\xFF');

  // The directory: the root, then the streams, as the root's children.
  std::vector<Entry> entries(streams.size() + 1);
  std::vector<uint32_t> sorted;
  for (uint32_t i = 1; i <= streams.size(); ++i) sorted.push_back(i);
  std::sort(sorted.begin(), sorted.end(),
            [&](uint32_t a, uint32_t b) { return NameLess(streams[a - 1].name, streams[b - 1].name); });
  for (size_t i = 1; i < sorted.size(); ++i)
    if (!NameLess(streams[sorted[i - 1] - 1].name, streams[sorted[i] - 1].name)) {
      error = "two streams of one name";
      return false;
    }
  int fullDepth = 0;  // the depth down to which every level is full
  while ((uint64_t{2} << fullDepth) - 1 <= sorted.size()) ++fullDepth;
  entries[0].child = BuildTree(sorted, 0, sorted.size(), 1, fullDepth, entries);
  std::string directory(static_cast<size_t>(directorySectors * kSectorSize), '\0');
  auto entry = [&](size_t id, const std::u16string& name, uint8_t type, uint32_t first, uint64_t size,
                   const ClassId* classId) {
    const size_t at = id * kEntrySize;
    for (size_t c = 0; c < name.size(); ++c) Put16(directory, at + 2 * c, name[c]);
    Put16(directory, at + 64, static_cast<uint32_t>((name.size() + 1) * 2));
    directory[at + 66] = static_cast<char>(type);
    directory[at + 67] = static_cast<char>(entries[id].color);
    Put32(directory, at + 68, entries[id].left);
    Put32(directory, at + 72, entries[id].right);
    Put32(directory, at + 76, entries[id].child);
    if (classId) std::copy(classId->begin(), classId->end(), directory.begin() + static_cast<long>(at + 80));
    Put32(directory, at + 116, first);
    Put32(directory, at + 120, static_cast<uint32_t>(size));
  };
  entry(0, u"Root Entry", kRootObject, miniStreamBytes ? miniStreamStart : kEndOfChain, miniStreamBytes, &rootClass);
  for (size_t i = 0; i < streams.size(); ++i) entry(i + 1, streams[i].name, kStreamObject, start[i], streams[i].Size(), nullptr);
  for (size_t id = streams.size() + 1; id < directorySectors * kSectorSize / kEntrySize; ++id) {
    Put32(directory, id * kEntrySize + 68, kNoStream);
    Put32(directory, id * kEntrySize + 72, kNoStream);
    Put32(directory, id * kEntrySize + 76, kNoStream);
  }

  // The DIFAT: the FAT sectors past the header's 109, 127 to a sector and a link to the next.
  std::string difat;
  for (uint64_t d = 0; d < difatSectors; ++d) {
    for (uint64_t slot = 0; slot + 1 < kIdsPerSector; ++slot) {
      const uint64_t fatIndex = kHeaderFatSlots + d * (kIdsPerSector - 1) + slot;
      Append32(difat, fatIndex < fatSectors ? static_cast<uint32_t>(fatStart + fatIndex) : kFreeSector);
    }
    Append32(difat, d + 1 < difatSectors ? static_cast<uint32_t>(difatStart + d + 1) : kEndOfChain);
  }

  std::string header(kSectorSize, '\0');
  static const unsigned char kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(std::begin(kSignature), std::end(kSignature), header.begin());
  Put16(header, 24, 0x003E);  // minor version
  Put16(header, 26, 3);       // major version: 512-byte sectors
  Put16(header, 28, 0xFFFE);  // little-endian
  Put16(header, 30, 9);       // sector shift
  Put16(header, 32, 6);       // mini sector shift
  Put32(header, 44, static_cast<uint32_t>(fatSectors));
  Put32(header, 48, directoryStart);
  Put32(header, 56, kMiniStreamCutoff);
  Put32(header, 60, miniFatSectors ? miniFatStart : kEndOfChain);
  Put32(header, 64, static_cast<uint32_t>(miniFatSectors));
  Put32(header, 68, difatSectors ? difatStart : kEndOfChain);
  Put32(header, 72, static_cast<uint32_t>(difatSectors));
  for (uint32_t slot = 0; slot < kHeaderFatSlots; ++slot)
    Put32(header, 76 + 4 * slot, slot < fatSectors ? fatStart + slot : kFreeSector);

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + path.string();
    return false;
  }
  Writer writer(out, error);
  if (!writer.Bytes(header)) return false;
  auto content = [&](const CompoundStream& stream) {
    return stream.file.empty() ? writer.Bytes(stream.bytes) : writer.File(stream.file, stream.fileSize);
  };
  for (const CompoundStream& stream : streams)
    if (stream.Size() >= kMiniStreamCutoff && (!content(stream) || !writer.Pad(kSectorSize))) return false;
  for (const CompoundStream& stream : streams)
    if (stream.Size() > 0 && stream.Size() < kMiniStreamCutoff && (!content(stream) || !writer.Pad(kMiniSectorSize)))
      return false;
  if (!writer.Pad(kSectorSize) || !writer.Bytes(miniFat) || !writer.Bytes(directory) || !writer.Bytes(fat) ||
      !writer.Bytes(difat))
    return false;
  out.close();
  if (!out) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}
