// How deep a distribution may be unpacked. SETUP.EXE reads each file at its own folder's path
// followed by the entry's, and Windows takes no path over 259 characters from its ANSI calls,
// so a long entry fails once the distribution lies deep enough, while the destination has
// nothing to do with it.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The shallowest place a distribution is plausibly unpacked to: a folder of its own (an archive
// unpacks into one) with a one-letter name at a drive's root, as C:\x\. The model puts it on a
// drive of its own, so that no entry reaches it through the destination.
constexpr char kShortestUnpackFolder[] = "X:\\x\\";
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
