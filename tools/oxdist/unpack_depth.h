// How deep a distribution may be unpacked. SETUP.EXE reads each file at its own folder's path
// followed by the entry's, and Windows takes no path over 259 characters from its ANSI calls,
// so a long entry fails once the distribution lies deep enough, while the destination has
// nothing to do with it.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The prediction puts the distribution where it lies shallowest (kShortestUnpackFolder), so a
// line that fails there fails wherever the distribution lies.
// Where a download is unpacked deep but ordinarily, as
// C:\Users\<a name of up to 20>\Downloads\<the archive's folder>\<the same again>\: a line
// that fails within so many characters is worth a warning.
constexpr size_t kOrdinaryUnpackDepth = 100;

struct PredictedLine;

// The first line to fail as the distribution lies deeper: the longest folder path (without
// its trailing backslash) that every copied entry still fits under, and the entry's line.
struct UnpackLimit {
  size_t deepest = 0;
  int line = 0;  // 0: no copy depends on it
  size_t entryLength = 0;
};
// Looked at over the lines that copy a file from the distribution successfully.
UnpackLimit DeepestUnpack(const std::vector<PredictedLine>& lines);

// The warning for a limit ("unpacked deeper than N characters, line L fails ..."); empty when
// the limit lies beyond an ordinary unpack.
std::string UnpackDepthWarning(const UnpackLimit& limit);
