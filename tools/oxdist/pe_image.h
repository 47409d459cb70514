// The few facts check needs from a program file's PE headers, and whether the file is whole.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

enum : uint16_t { kMachineI386 = 0x014C, kMachineAmd64 = 0x8664 };

struct PeImage {
  std::string fault;      // why it is no Windows program; empty when it is one
  uint16_t machine = 0;
  bool hasSignature = false;  // an Authenticode certificate table is present
};

PeImage ReadPeImage(const std::filesystem::path& file);
