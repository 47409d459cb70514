// A compound file (OLE structured storage, version 3: 512-byte sectors), the container a
// Windows Installer package is: one root storage holding named streams. Written in one pass,
// the large streams read from their files as they are copied, so a package of any size is
// never held in memory whole.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct CompoundStream {
  std::u16string name;          // at most 31 UTF-16 code units
  std::string bytes;            // its content, unless it comes from a file ...
  std::filesystem::path file;   // ... this one, whose size is given
  uint64_t fileSize = 0;

  uint64_t Size() const { return file.empty() ? bytes.size() : fileSize; }
};

using ClassId = std::array<uint8_t, 16>;

// Writes the streams into a new file; false with the reason when it cannot. The same
// streams always give the same bytes (no times, a fixed order).
bool WriteCompoundFile(const std::filesystem::path& path, const ClassId& rootClass,
                       const std::vector<CompoundStream>& streams, std::string& error);
