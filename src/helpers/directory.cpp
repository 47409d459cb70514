#include "helpers/directory.h"

#include <windows.h>

#include "helpers/path_walk.h"
#include "rtl/file_utils.h"

namespace {

// The walk on the real volume.
class VolumeFolders final : public FolderSystem {
public:
  bool FolderExists(const std::string& path) override { return IsDirectory(path); }
  bool CreateFolder(const std::string& path) override { return CreateDirectoryA(path.c_str(), nullptr) != FALSE; }
};

}  // namespace

bool MakePath(const std::string& path) {
  VolumeFolders folders;
  return WalkPath(path, folders);
}
