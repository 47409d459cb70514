// SETUP.EXE's place for the digest of its distribution's list of files (see
// setup/file_list.h): found by its marker in the program's bytes, and filled before signing.
#pragma once
#include <string>

#include "rtl/sha256.h"

struct ListPlace {
  std::string fault;   // why the program has no place (an older or another program); empty when it has one
  size_t offset = 0;   // of the digest in the file
  Sha256Digest digest = {};  // what it holds: all zero until the kit fills it
};

ListPlace FindListPlace(const std::string& program);

// Writes digest into the place and sets the program's header checksum anew where it had one.
void FillListPlace(std::string& program, const ListPlace& place, const Sha256Digest& digest);
