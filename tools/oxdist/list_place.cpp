#include "list_place.h"

#include <cstring>

#include "setup/file_list.h"

namespace {

uint32_t Read32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The checksum of the optional header: the file's 16-bit words summed with their carries
// folded in, the checksum's own field left out, plus the file's length.
void SetPeChecksum(std::string& bytes) {
  if (bytes.size() < 0x40) return;
  const size_t field = Read32(bytes, 0x3C) + 24 + 64;
  if (field + 4 > bytes.size() || Read32(bytes, field) == 0) return;  // a program without one keeps none
  uint64_t sum = 0;
  for (size_t at = 0; at < bytes.size(); at += 2) {
    if (at >= field && at < field + 4) continue;
    uint32_t word = static_cast<unsigned char>(bytes[at]);
    if (at + 1 < bytes.size()) word |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    sum += word;
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  const uint32_t folded = static_cast<uint32_t>(((sum & 0xFFFF) + (sum >> 16)) & 0xFFFF);
  const uint32_t checksum = folded + static_cast<uint32_t>(bytes.size());
  for (int i = 0; i < 4; ++i) bytes[field + i] = static_cast<char>(checksum >> (8 * i));
}

}  // namespace

ListPlace FindListPlace(const std::string& program) {
  ListPlace place;
  const std::string_view marker(kListPlaceMarker, kListPlaceMarkerSize);
  const size_t first = program.find(marker);
  if (first == std::string::npos || first + marker.size() + place.digest.size() > program.size()) {
    place.fault = "it has no place for the digest of the distribution's list of files (a program older than the "
                  "kit, or another one)";
    return place;
  }
  if (program.find(marker, first + 1) != std::string::npos) {
    place.fault = "it holds the marker of the place for the list's digest twice, so the kit cannot tell which to fill";
    return place;
  }
  place.offset = first + marker.size();
  std::memcpy(place.digest.data(), program.data() + place.offset, place.digest.size());
  return place;
}

void FillListPlace(std::string& program, const ListPlace& place, const Sha256Digest& digest) {
  std::memcpy(program.data() + place.offset, digest.data(), digest.size());
  SetPeChecksum(program);
}
