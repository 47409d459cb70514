#include "helpers/directory.h"

#include <windows.h>

#include "helpers/path_walk.h"
#include "rtl/file_utils.h"
#include "rtl/strings.h"

namespace {

// The walk on the real volume.
class VolumeFolders final : public FolderSystem {
public:
  bool FolderExists(const std::string& path) override { return IsDirectory(path); }
  bool CreateFolder(const std::string& path) override { return CreateDirectoryA(path.c_str(), nullptr) != FALSE; }
};

}  // namespace

bool IsDirectory(const std::string& path) {
  // The entry's attributes rather than a directory search: the setup run asks once per
  // file, and under Wine a search costs half as much as copying a small file.
  return IsFolder(ExcludeTrailingBackslash(path));
}

bool MakePath(const std::string& path) {
  VolumeFolders folders;
  return WalkPath(path, folders);
}
