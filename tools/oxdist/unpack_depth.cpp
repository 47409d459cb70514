#include "unpack_depth.h"

#include "prediction.h"

UnpackLimit DeepestUnpack(const std::vector<PredictedLine>& lines) {
  UnpackLimit limit;
  for (const PredictedLine& line : lines) {
    if (!line.source || line.fault.kind != VolumeFault::kNone) continue;
    // The folder, its backslash and the entry as written make the path the copy reads.
    const size_t room = WindowsVolume::kMaxPath - 1;
    const size_t deepest = line.step.path.size() < room ? room - line.step.path.size() : 0;
    if (limit.line == 0 || deepest < limit.deepest) limit = UnpackLimit{deepest, line.step.line, line.step.path.size()};
  }
  return limit;
}

std::string UnpackDepthWarning(const UnpackLimit& limit) {
  if (limit.line == 0 || limit.deepest >= kOrdinaryUnpackDepth) return std::string();
  return "unpacked deeper than " + std::to_string(limit.deepest) + " characters, line " + std::to_string(limit.line) +
         " fails: SETUP.EXE reads the file at the distribution folder's path, a backslash and the entry's " +
         std::to_string(limit.entryLength) + " characters, and Windows takes no path over " +
         std::to_string(WindowsVolume::kMaxPath) + " (a download unpacked below C:\\Users\\...\\Downloads\\ often lies " +
         "deeper; shorten the entry)";
}
