#include "helpers/path_walk.h"

#include <algorithm>

#include "rtl/strings.h"

bool WalkPath(const std::string& path, FolderSystem& folders) {
  if (path.empty() || folders.FolderExists(path)) return true;
  const std::string full = IncludeTrailingBackslash(path);
  constexpr size_t kWindow = 255;
  size_t start = 0;  // the window begins here (0-based), just after the last backslash
  for (;;) {
    if (start >= full.size()) return true;
    const size_t limit = std::min(full.size(), start + kWindow);
    const size_t slash = FindBackslash(full, start);
    if (slash == std::string::npos) return true;
    // The walk makes no folder of a name that fills the window, and says so. In a single-byte
    // code page no Windows could make it: no name is longer than 255 characters, and a path
    // holding one is longer than the 247 a folder's path may have.
    if (slash >= limit) return false;
    const bool thirdOfWindow = slash - start == 2;
    start = slash + 1;
    if (thirdOfWindow && full[slash - 1] == ':' && !IsTrailByte(full, slash - 1)) continue;  // a drive such as C:
    const std::string prefix = full.substr(0, slash);
    if (!prefix.empty() && !folders.FolderExists(prefix) && !folders.CreateFolder(prefix)) return false;
  }
}

std::string EntryFolderPart(std::string_view entryPath) {
  return ExcludeTrailingBackslash(ExtractFilePath(entryPath));
}
