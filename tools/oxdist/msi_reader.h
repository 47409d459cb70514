// Reads an installer database's tables and summary straight from its compound file, as the
// installer stores them (any writer's: version 3 or 4 sectors, 2- or 3-byte string
// references), so check reads a package of any size in about the time it takes to read it
// once, and needs no other tool. The cabinets are not read.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "msi_table.h"

// What the rules read of a package: its tables (texts in UTF-8; a binary column holds the
// name of its stream), its summary properties by number (as text), and the code page of its
// strings (0: none, neutral).
struct PackageView {
  std::map<std::string, MsiTable> tables;
  std::map<uint32_t, std::string> summary;
  int codePage = 0;
};

// False with the reason when the file is no installer database or is damaged.
bool ReadPackageView(const std::filesystem::path& package, PackageView& view, std::string& error);
