#include "rtl/file_utils.h"

#include <windows.h>

#include "rtl/strings.h"

namespace {

DWORD Attributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }

bool IsBareDrive(const std::string& path) {
  std::string p = path;
  if (!p.empty() && p.back() == '\\') p.pop_back();
  return p.size() == 2 && p[1] == ':';
}

// Closes a folder listing however the loop over it ends.
class Listing {
public:
  explicit Listing(const std::string& pattern) : handle_(FindFirstFileA(pattern.c_str(), &data_)) {
    // An empty match is a complete listing; any other failure is not.
    if (handle_ == INVALID_HANDLE_VALUE) ranToEnd_ = GetLastError() == ERROR_FILE_NOT_FOUND;
  }
  ~Listing() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;
  bool HasItem() const { return handle_ != INVALID_HANDLE_VALUE && !done_; }
  const WIN32_FIND_DATAA& Item() const { return data_; }
  // Moves on; false at the end. RanToEnd tells whether that was the listing's real end.
  bool Next() {
    if (FindNextFileA(handle_, &data_)) return true;
    done_ = true;
    ranToEnd_ = GetLastError() == ERROR_NO_MORE_FILES;
    return false;
  }
  bool RanToEnd() const { return ranToEnd_; }

private:
  WIN32_FIND_DATAA data_ = {};
  HANDLE handle_;
  bool done_ = false;
  bool ranToEnd_ = false;
};

}  // namespace

bool IsFolder(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsPlainFile(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DeleteFilesByMask(const std::string& mask) {
  const std::string folder = ExtractFilePath(mask);
  Listing listing(mask);
  for (bool more = listing.HasItem(); more; more = listing.Next()) {
    const WIN32_FIND_DATAA& item = listing.Item();
    if ((item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || item.cFileName[0] == '.') continue;
    if (!DeleteFileA((folder + item.cFileName).c_str())) return false;
  }
  return true;
}

bool ClearFolder(const std::string& path, bool removeFolder) {
  if (!IsFolder(path)) return false;
  const std::string folder = IncludeTrailingBackslash(path);
  bool allDeleted = true;
  Listing listing(folder + "*.*");
  bool more = listing.HasItem();
  for (; more; more = listing.Next()) {
    const WIN32_FIND_DATAA& item = listing.Item();
    if (item.cFileName[0] == '.') continue;
    const std::string itemPath = folder + item.cFileName;
    const DWORD attributes = item.dwFileAttributes;
    bool deleted;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        deleted = RemoveDirectoryA(itemPath.c_str()) != FALSE;
      else
        deleted = ClearFolder(itemPath, true);
    } else {
      if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) SetFileAttributesA(itemPath.c_str(), FILE_ATTRIBUTE_ARCHIVE);
      deleted = DeleteFileA(itemPath.c_str()) != FALSE;
    }
    allDeleted = allDeleted && deleted;
  }
  if (!removeFolder) return allDeleted;
  if (!allDeleted || !listing.RanToEnd() || IsBareDrive(path)) return false;
  return RemoveDirectoryA(path.c_str()) != FALSE;
}

bool RemoveEmptyFolder(const std::string& path) { return RemoveDirectoryA(path.c_str()) != FALSE; }

bool DeleteOneFile(const std::string& path) { return DeleteFileA(path.c_str()) != FALSE; }
