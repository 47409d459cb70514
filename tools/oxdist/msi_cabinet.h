// A cabinet (MSZIP) of a package's files, read from where they lie and written block by
// block: the stream Windows Installer extracts them from.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct CabinetFile {
  std::string name;                // the File table's key
  std::filesystem::path source;
  uint64_t size = 0;               // as the File table says
};

// One cabinet holds at most this many files (it counts them in 16 bits) and this many bytes
// (a stream of a package stays below 2 GB, stored blocks included).
inline constexpr size_t kCabinetFileLimit = 65000;
inline constexpr uint64_t kCabinetByteLimit = uint64_t{3} << 29;

// Writes the files in this order, each dated 2000-01-01 00:00; false with the reason when a
// file cannot be read whole (its size changed, say).
bool WriteCabinet(const std::filesystem::path& cabinet, const std::vector<CabinetFile>& files, std::string& error);

// The checksum a cabinet's data block carries (over its compressed bytes, then its two sizes).
uint32_t CabinetChecksum(const std::string& bytes, uint32_t seed);
