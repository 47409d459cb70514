// The SETUP.EXE make ships when none is named: the shipped 32-bit build. A build tree for
// 64-bit Windows has its own 64-bit SETUP.EXE beside its oxdist, so the one beside is taken
// only when it is the 32-bit build; else the one the build tree ships.
#pragma once
#include <filesystem>
#include <string>

struct ShippedSetup {
  std::filesystem::path path;  // empty when none is at hand
  std::string fault;           // why none is, naming what was found
};

// beside: the folder of the running oxdist; built: the build tree's shipped SETUP.EXE (empty
// when unknown).
ShippedSetup FindShippedSetup(const std::filesystem::path& beside, const std::filesystem::path& built);
