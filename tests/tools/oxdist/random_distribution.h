// Random distributions for proving the kit's prediction: a setup.ini with odd lines, the
// files it names (some missing, some read-only, some where a folder is), names with blanks,
// dots, Windows-1252 letters and the bytes the code page leaves undefined, paths near the
// length limits, and a distribution folder of a random depth. The same seed gives the same
// distribution on every build (no library distribution is used), so a case a long run
// finds can be replayed from its seed.
#pragma once
#include <cstddef>
#include <cstdint>

#include "distribution_contents.h"

// The distribution of that seed for a destination of that length (its full path with the
// trailing backslash): lengths near the limits are counted from it. Leaves out what Wine does
// differently from Windows (see the README's Tests): folders of 248 to 260 characters, files
// longer than 259 characters in a folder that exists, a folder named NUL, superscript device
// names, a folder ending in a blank that other entries go through.
DistributionContents MakeRandomDistribution(std::uint64_t seed, size_t destinationLength);

// The seed of the case at index of a run started with runSeed: runSeed + index, so a run of
// one case from that seed replays it.
std::uint64_t CaseSeed(std::uint64_t runSeed, int index);
