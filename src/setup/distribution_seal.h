// A made distribution checked whole: SETUP.EXE carries the digest of the distribution's list
// of files (setup.sha), which the kit writes into it before signing it, so the signature
// vouches for the list, the list for setup.ini and every file it installs.
#pragma once
#include <memory>

#include "setup/file_list.h"
#include "setup/manifest_file.h"
#include "setup/setup_host.h"

// The list's digest the kit put into this program; all zero in a program it did not make.
Sha256Digest ProgramListDigest();

// What a run checks its files against: nullptr when the job carries no list digest (a
// program the kit did not make; nothing is checked). Else the list, once it is the one the
// digest names and setup.ini (read through the run's own handle, which then starts over)
// is the one it lists. Raises Exception saying the distribution was changed after it was
// made, and how, when it is not.
std::unique_ptr<ListedFiles> CheckMadeDistribution(const SetupJob& job, ManifestFile& manifest);
