#include "msi_file_facts.h"

#include <set>

#include "product_tree.h"

namespace {

uint32_t Rotate(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

// floor(|sin(i + 1)| * 2^32), as RFC 1321 tabulates them.
constexpr uint32_t kMd5Sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kMd5Shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

void Md5Block(const uint8_t* block, uint32_t state[4]) {
  uint32_t m[16];
  for (int i = 0; i < 16; ++i)
    m[i] = static_cast<uint32_t>(block[4 * i]) | static_cast<uint32_t>(block[4 * i + 1]) << 8 |
           static_cast<uint32_t>(block[4 * i + 2]) << 16 | static_cast<uint32_t>(block[4 * i + 3]) << 24;
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    switch (i / 16) {
      case 0: f = (b & c) | (~b & d); g = i; break;
      case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
      case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
      default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
    }
    f += a + kMd5Sines[i] + m[g];
    a = d;
    d = c;
    c = b;
    b += Rotate(f, kMd5Shifts[i / 16][i % 4]);
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

uint32_t Read16(std::string_view bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}
uint32_t Read32(std::string_view bytes, size_t at) { return Read16(bytes, at) | Read16(bytes, at + 2) << 16; }

constexpr uint32_t kVersionResourceType = 16;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr uint32_t kSubdirectory = 0x80000000u;

// A version resource's block: its size, its value's size, whether the value is text, its key.
struct Block {
  size_t start = 0, end = 0, value = 0, children = 0;
  uint32_t valueLength = 0;
  std::u16string key;
};

bool ReadBlock(std::string_view bytes, size_t at, size_t limit, Block& block) {
  if (at + 6 > limit) return false;
  block.start = at;
  block.end = at + Read16(bytes, at);
  block.valueLength = Read16(bytes, at + 2);
  const bool text = Read16(bytes, at + 4) == 1;
  if (block.end > limit || block.end < at + 6) return false;
  block.key.clear();
  size_t p = at + 6;
  for (; p + 2 <= block.end && Read16(bytes, p) != 0; p += 2) block.key += static_cast<char16_t>(Read16(bytes, p));
  p = (p + 2 - at + 3) / 4 * 4 + at;  // past the terminator, on a 32-bit boundary
  block.value = p;
  block.children = (p + (text ? 2 * block.valueLength : block.valueLength) - at + 3) / 4 * 4 + at;
  return block.value <= block.end;
}

// Maps a relative virtual address into the file through the section table.
bool FileOffset(std::string_view bytes, size_t sections, uint32_t count, uint32_t rva, size_t& offset) {
  for (uint32_t s = 0; s < count; ++s) {
    const size_t at = sections + 40 * s;
    if (at + 40 > bytes.size()) return false;
    const uint32_t address = Read32(bytes, at + 12), virtualSize = Read32(bytes, at + 8),
                   rawSize = Read32(bytes, at + 16), raw = Read32(bytes, at + 20);
    if (rva >= address && rva - address < std::max(virtualSize, rawSize)) {
      offset = raw + (rva - address);
      return offset < bytes.size();
    }
  }
  return false;
}

}  // namespace

std::array<int32_t, 4> Md5Parts(std::string_view bytes) {
  uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t whole = bytes.size() / 64 * 64;
  for (size_t at = 0; at < whole; at += 64) Md5Block(data + at, state);
  uint8_t tail[128] = {};
  const size_t rest = bytes.size() - whole;
  std::copy(data + whole, data + bytes.size(), tail);
  tail[rest] = 0x80;
  const size_t tailBytes = rest < 56 ? 64 : 128;
  const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
  for (int i = 0; i < 8; ++i) tail[tailBytes - 8 + i] = static_cast<uint8_t>(bits >> (8 * i));
  for (size_t at = 0; at < tailBytes; at += 64) Md5Block(tail + at, state);
  return {static_cast<int32_t>(state[0]), static_cast<int32_t>(state[1]), static_cast<int32_t>(state[2]),
          static_cast<int32_t>(state[3])};
}

bool ReadVersionResource(std::string_view bytes, std::string& version, std::string& language) {
  if (bytes.size() < 0x40 || bytes[0] != 'M' || bytes[1] != 'Z') return false;
  const size_t pe = Read32(bytes, 0x3C);
  if (pe + 24 > bytes.size() || bytes.substr(pe, 4) != std::string_view("PE\0\0", 4)) return false;
  const uint32_t sectionCount = Read16(bytes, pe + 6);
  const size_t optional = pe + 24;
  const size_t sections = optional + Read16(bytes, pe + 20);
  if (optional + 2 > bytes.size()) return false;
  const uint32_t magic = Read16(bytes, optional);
  const size_t directories = optional + (magic == 0x20B ? 112 : 96);
  const size_t countAt = optional + (magic == 0x20B ? 108 : 92);
  if ((magic != 0x10B && magic != 0x20B) || directories + 24 > bytes.size() || Read32(bytes, countAt) < 3) return false;
  const uint32_t resourceRva = Read32(bytes, directories + 16);
  size_t root = 0;
  if (resourceRva == 0 || !FileOffset(bytes, sections, sectionCount, resourceRva, root)) return false;

  // Type 16 (version), then its first name, then its first language.
  size_t directory = root;
  uint32_t resourceLanguage = 0;
  for (int level = 0; level < 3; ++level) {
    if (directory + 16 > bytes.size()) return false;
    const uint32_t entries = Read16(bytes, directory + 12) + Read16(bytes, directory + 14);
    size_t chosen = 0;
    for (uint32_t e = 0; e < entries && chosen == 0; ++e) {
      const size_t entry = directory + 16 + 8 * e;
      if (entry + 8 > bytes.size()) return false;
      if (level > 0 || Read32(bytes, entry) == kVersionResourceType) chosen = entry;
    }
    if (chosen == 0) return false;
    if (level == 2) resourceLanguage = Read32(bytes, chosen) & 0xFFFF;
    const uint32_t next = Read32(bytes, chosen + 4);
    if ((level < 2) != ((next & kSubdirectory) != 0)) return false;
    directory = root + (next & ~kSubdirectory);
  }
  if (directory + 8 > bytes.size()) return false;
  size_t data = 0;
  if (!FileOffset(bytes, sections, sectionCount, Read32(bytes, directory), data)) return false;
  const size_t limit = std::min<size_t>(bytes.size(), data + Read32(bytes, directory + 4));

  Block info;
  if (!ReadBlock(bytes, data, limit, info) || info.key != u"VS_VERSION_INFO" || info.valueLength < 52 ||
      info.value + 52 > limit || Read32(bytes, info.value) != kFixedInfoSignature)
    return false;
  const uint32_t high = Read32(bytes, info.value + 8), low = Read32(bytes, info.value + 12);
  version = std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." + std::to_string(low >> 16) + "." +
            std::to_string(low & 0xFFFF);

  // The languages of VarFileInfo\Translation; else the resource's own.
  std::set<uint32_t> seen;
  language.clear();
  Block child;
  for (size_t at = info.children; at < info.end && ReadBlock(bytes, at, info.end, child);
       at = (child.end - data + 3) / 4 * 4 + data) {
    if (child.key != u"VarFileInfo") continue;
    Block var;
    for (size_t v = child.children; v < child.end && ReadBlock(bytes, v, child.end, var);
         v = (var.end - data + 3) / 4 * 4 + data) {
      if (var.key != u"Translation") continue;
      for (size_t t = var.value; t + 4 <= var.value + var.valueLength && t + 4 <= var.end; t += 4)
        if (seen.insert(Read16(bytes, t)).second)
          language += (language.empty() ? "" : ",") + std::to_string(Read16(bytes, t));
    }
  }
  if (language.empty()) language = std::to_string(resourceLanguage);
  return true;
}

bool ReadFileFacts(const std::filesystem::path& file, FileFacts& facts) {
  std::string bytes;
  if (!ReadWhole(file, bytes)) return false;
  facts.size = bytes.size();
  facts.version.clear();
  facts.language.clear();
  if (!ReadVersionResource(bytes, facts.version, facts.language)) facts.md5 = Md5Parts(bytes);
  Sha1 sha;
  sha.Add(bytes);
  facts.digest = sha.Digest();
  return true;
}
