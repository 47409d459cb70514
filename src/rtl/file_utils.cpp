#include "rtl/file_utils.h"

#include <windows.h>

#include "rtl/scoped.h"
#include "rtl/strings.h"

namespace {

DWORD Attributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }

bool IsBareDrive(const std::string& path) {
  const std::string p = ExcludeTrailingBackslash(path);
  return p.size() == 2 && StartsWithDrive(p);
}

}  // namespace

bool IsFolder(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsPlainFile(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string FullPath(const std::string& path) {
  char full[MAX_PATH];
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  return length > 0 && length < sizeof full ? std::string(full, length) : path;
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
