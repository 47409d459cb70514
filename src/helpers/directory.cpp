#include "helpers/directory.h"

#include <windows.h>

#include "helpers/path_walk.h"
#include "rtl/file_utils.h"
#include "rtl/security.h"
#include "rtl/strings.h"

namespace {

// The walk on the real volume.
class VolumeFolders final : public FolderSystem {
public:
  bool FolderExists(const std::string& path) override { return IsDirectory(path); }
  bool CreateFolder(const std::string& path) override { return CreateDirectoryA(path.c_str(), nullptr) != FALSE; }
};

// The walk on the real volume, protecting the product folder and what it makes above it.
class ProductFolders final : public FolderSystem {
public:
  explicit ProductFolders(const std::string& productFolder) : productFolder_(productFolder) {}
  bool FolderExists(const std::string& path) override { return IsDirectory(path); }
  bool CreateFolder(const std::string& path) override {
    if (!IsAtOrAboveProductFolder(path, productFolder_)) return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
    const ScopedLocalMemory descriptor = ProtectedDescriptor(ProtectedAccess::kProductFolder);
    if (!descriptor.Valid()) return false;
    SECURITY_ATTRIBUTES security = {sizeof security, descriptor.Get(), FALSE};
    return CreateDirectoryA(path.c_str(), &security) != FALSE;
  }

private:
  const std::string& productFolder_;
};

}  // namespace

bool IsAtOrAboveProductFolder(const std::string& folder, const std::string& productFolder) {
  // The walk makes the folders of a path below the product folder, so a folder at or above
  // it is spelled as the product folder starts.
  return productFolder.size() > folder.size() && productFolder.compare(0, folder.size(), folder) == 0 &&
         productFolder[folder.size()] == '\\' && !IsTrailByte(productFolder, folder.size());
}

bool MakeProductPath(const std::string& path, const std::string& productFolder, bool protect) {
  if (!protect) return MakePath(path);
  ProductFolders folders(productFolder);
  return WalkPath(path, folders);
}

bool MakePath(const std::string& path) {
  VolumeFolders folders;
  return WalkPath(path, folders);
}
