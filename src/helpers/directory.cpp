#include "helpers/directory.h"

#include <windows.h>

#include <algorithm>

#include "rtl/file_utils.h"
#include "rtl/strings.h"

bool IsDirectory(const std::string& path) {
  // The entry's attributes rather than a directory search: the setup run asks once per
  // file, and under Wine a search costs half as much as copying a small file.
  return IsFolder(ExcludeTrailingBackslash(path));
}

bool MakePath(const std::string& path) {
  if (path.empty() || IsDirectory(path)) return true;
  const std::string full = IncludeTrailingBackslash(path);
  constexpr size_t kWindow = 255;
  size_t start = 0;  // the window begins here (0-based), just after the last backslash
  for (;;) {
    if (start >= full.size()) return true;
    const size_t limit = std::min(full.size(), start + kWindow);
    size_t slash = full.find('\\', start);
    if (slash == std::string::npos || slash >= limit) return true;
    const bool thirdOfWindow = slash - start == 2;
    start = slash + 1;
    if (thirdOfWindow && full[slash - 1] == ':') continue;  // a drive such as C:
    const std::string prefix = full.substr(0, slash);
    if (!prefix.empty() && !IsDirectory(prefix) && !CreateDirectoryA(prefix.c_str(), nullptr))
      return false;
  }
}
