#include "pe_image.h"

#include <fstream>
#include <vector>

namespace {

uint32_t Read16(const std::vector<char>& bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}
uint32_t Read32(const std::vector<char>& bytes, size_t at) { return Read16(bytes, at) | Read16(bytes, at + 2) << 16; }

constexpr size_t kHeaderBytes = 4096;
constexpr uint32_t kPe32 = 0x10B, kPe32Plus = 0x20B;
constexpr uint32_t kSecurityDirectory = 4;

}  // namespace

PeImage ReadPeImage(const std::filesystem::path& file) {
  PeImage image;
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes(kHeaderBytes);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (!in.eof() && !in) {
    image.fault = "cannot be read";
    return image;
  }
  if (bytes.size() < 0x40 || bytes[0] != 'M' || bytes[1] != 'Z') {
    image.fault = "not a Windows program (no MZ header)";
    return image;
  }
  const size_t pe = Read32(bytes, 0x3C);
  if (pe + 24 + 2 > bytes.size() || bytes[pe] != 'P' || bytes[pe + 1] != 'E' || bytes[pe + 2] != 0 || bytes[pe + 3] != 0) {
    image.fault = "not a Windows program (no PE header)";
    return image;
  }
  image.machine = static_cast<uint16_t>(Read16(bytes, pe + 4));
  const size_t optional = pe + 24;
  const uint32_t magic = Read16(bytes, optional);
  const size_t countAt = optional + (magic == kPe32Plus ? 108 : 92);
  if ((magic != kPe32 && magic != kPe32Plus) || countAt + 4 > bytes.size()) {
    image.fault = "not a Windows program (no optional header)";
    return image;
  }
  const uint32_t directories = Read32(bytes, countAt);
  const size_t security = countAt + 4 + kSecurityDirectory * 8;
  if (directories > kSecurityDirectory && security + 8 <= bytes.size())
    image.hasSignature = Read32(bytes, security) != 0 && Read32(bytes, security + 4) != 0;
  return image;
}
