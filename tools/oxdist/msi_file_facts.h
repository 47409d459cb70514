// What the File and MsiFileHash tables say of a file: its size; the version and languages
// of its version resource, by which Windows Installer decides whether it replaces an
// installed copy; for a file without one, the MD5 hash it compares instead.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "name_uuid.h"

struct FileFacts {
  uint64_t size = 0;
  std::string version;           // "1.2.3.4"; empty for a file without a version resource
  std::string language;          // its languages ("1033", "1033,1031"), for a versioned file
  std::array<int32_t, 4> md5{};  // for an unversioned one, as MsiFileHash holds it
  Sha1Digest digest{};           // of the bytes, for the package's codes
};

// False when the file cannot be read.
bool ReadFileFacts(const std::filesystem::path& file, FileFacts& facts);

// The version resource of a program's bytes; false when it has none.
bool ReadVersionResource(std::string_view bytes, std::string& version, std::string& language);

// MD5 (RFC 1321) as four little-endian 32-bit numbers.
std::array<int32_t, 4> Md5Parts(std::string_view bytes);
