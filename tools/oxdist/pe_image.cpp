#include "pe_image.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <vector>

namespace {

uint32_t Read16(const std::vector<char>& bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}
uint32_t Read32(const std::vector<char>& bytes, size_t at) { return Read16(bytes, at) | Read16(bytes, at + 2) << 16; }

// The headers and the section table lie in the first bytes (the linker puts them in 1 KB).
constexpr size_t kHeaderBytes = 64 * 1024;
constexpr uint32_t kPe32 = 0x10B, kPe32Plus = 0x20B;
constexpr uint32_t kSecurityDirectory = 4;
constexpr size_t kSectionHeader = 40;

// What a file that ends too early lacks ("headers end", "section \".text\" ends"), in words.
std::string CutOff(uint64_t size, const std::string& whatEnds, uint64_t end) {
  return "not a whole Windows program: it has " + std::to_string(size) + " bytes, but its " + whatEnds + " at byte " +
         std::to_string(end) + " (the file is cut off)";
}

}  // namespace

PeImage ReadPeImage(const std::filesystem::path& file) {
  PeImage image;
  std::error_code error;
  // Only a regular file has a size: a pipe or a device is never opened.
  const uint64_t size = std::filesystem::file_size(file, error);
  if (error) {
    image.fault = "cannot be read: " + error.message();
    return image;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes(static_cast<size_t>(std::min<uint64_t>(size, kHeaderBytes)));
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!in || static_cast<size_t>(in.gcount()) != bytes.size()) {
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
  const size_t sections = Read16(bytes, pe + 6);
  const size_t optional = pe + 24;
  const size_t optionalSize = Read16(bytes, pe + 20);
  const uint32_t magic = Read16(bytes, optional);
  const size_t countAt = optional + (magic == kPe32Plus ? 108 : 92);
  if ((magic != kPe32 && magic != kPe32Plus) || countAt + 4 > bytes.size() || countAt + 4 > optional + optionalSize) {
    image.fault = "not a Windows program (no optional header)";
    return image;
  }
  // Whole: the headers, every section's data and the signature lie within the file. A copy
  // or download cut short ends before one of them.
  const size_t table = optional + optionalSize;
  const size_t tableEnd = table + sections * kSectionHeader;
  if (sections == 0) {
    image.fault = "not a Windows program (no sections)";
    return image;
  }
  if (tableEnd > size) {
    image.fault = CutOff(size, "section table ends", tableEnd);
    return image;
  }
  if (tableEnd > bytes.size()) {
    image.fault = "not a Windows program (its section table lies beyond its headers)";
    return image;
  }
  const uint32_t headers = Read32(bytes, optional + 60);
  if (headers > size) {
    image.fault = CutOff(size, "headers end", headers);
    return image;
  }
  for (size_t at = table; at < tableEnd; at += kSectionHeader) {
    const uint64_t raw = Read32(bytes, at + 16), offset = Read32(bytes, at + 20);
    if (raw == 0 || offset + raw <= size) continue;
    std::string name(&bytes[at], 8);
    name.resize(name.find('\0') == std::string::npos ? 8 : name.find('\0'));
    image.fault = CutOff(size, "section \"" + name + "\" ends", offset + raw);
    return image;
  }
  const uint32_t directories = Read32(bytes, countAt);
  const size_t security = countAt + 4 + kSecurityDirectory * 8;
  if (directories > kSecurityDirectory && security + 8 <= bytes.size()) {
    // The certificate table's entry holds a file offset, not an address.
    const uint64_t offset = Read32(bytes, security), length = Read32(bytes, security + 4);
    image.hasSignature = offset != 0 && length != 0;
    if (image.hasSignature && offset + length > size) {
      image.fault = CutOff(size, "signature (the certificate table) ends", offset + length);
      return image;
    }
  }
  return image;
}
