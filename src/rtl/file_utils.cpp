#include "rtl/file_utils.h"

#include <windows.h>

#include "rtl/security.h"
#include "rtl/strings.h"

namespace {

DWORD Attributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }

// The attributes and times of an open file or folder (without the volume's details, which
// cost Wine a millisecond a call).
bool BasicInfo(HANDLE object, FILE_BASIC_INFO& info) {
  return GetFileInformationByHandleEx(object, FileBasicInfo, &info, sizeof info) != FALSE;
}

}  // namespace

bool IsDirectory(const std::string& path) {
  const DWORD attributes = Attributes(ExcludeTrailingBackslash(path));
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
  if (!IsDirectory(path)) return false;
  const std::string folder = IncludeTrailingBackslash(path);
  bool allDeleted = true;
  bool ranToEnd = false;
  {
    const HeldFolder held(path);
    if (held.IsLink()) return removeFolder && RemoveLink(path);
    if (!held.Held()) return false;
    Listing listing(folder + "*.*");
    for (bool more = listing.HasItem(); more; more = listing.Next()) {
      const WIN32_FIND_DATAA& item = listing.Item();
      if (item.cFileName[0] == '.') continue;
      const std::string itemPath = folder + item.cFileName;
      const DWORD attributes = item.dwFileAttributes;
      bool deleted;
      if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        deleted = RemoveLink(itemPath);
      } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        deleted = ClearFolder(itemPath, true);
      } else {
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) SetFileAttributesA(itemPath.c_str(), FILE_ATTRIBUTE_ARCHIVE);
        deleted = DeleteFileA(itemPath.c_str()) != FALSE;
      }
      allDeleted = allDeleted && deleted;
    }
    ranToEnd = listing.RanToEnd();
  }
  if (!removeFolder) return allDeleted;
  if (!allDeleted || !ranToEnd || IsDriveRoot(path)) return false;
  return RemoveDirectoryA(path.c_str()) != FALSE;
}

HeldFolder::HeldFolder(const std::string& path, DWORD access) {
  // Looked at by name first: a link seen here is never opened at all.
  if (::IsLink(path)) {
    link_ = true;
    return;
  }
  handle_.Reset(CreateFileA(path.c_str(), access | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle_.Valid()) return;
  // What was opened decides: a link may have taken the folder's place since the look.
  FILE_BASIC_INFO info;
  const bool known = BasicInfo(handle_.Get(), info);
  link_ = known && (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (!known || link_ || (info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) handle_.Reset();
}

bool IsLink(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool RemoveLink(const std::string& path) {
  // Removed through a handle of the link itself: a system that opens what a link points at
  // instead (Wine does, and removes or renames that) is caught here, and the link stays.
  const ScopedHandle link(CreateFileA(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  FILE_BASIC_INFO info;
  if (!link.Valid() || !BasicInfo(link.Get(), info) || (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    return false;
  FILE_DISPOSITION_INFO disposition = {TRUE};
  return SetFileInformationByHandle(link.Get(), FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

bool CopyOpenFile(HANDLE source, const std::string& target, bool protect) {
  FILE_BASIC_INFO info;
  LARGE_INTEGER start = {};
  if (!BasicInfo(source, info) || !SetFilePointerEx(source, start, nullptr, FILE_BEGIN)) return false;
  // Written over in place, the old file would keep its owner and access list, and a link or
  // a second name of it would carry our bytes elsewhere: it goes, and a new file is made.
  if (!DeleteFileA(target.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  constexpr DWORD kKept = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  const DWORD attributes = info.FileAttributes & kKept;
  const ScopedLocalMemory descriptor = protect ? ProtectedDescriptor(ProtectedAccess::kSharedProgram) : ScopedLocalMemory();
  if (protect && !descriptor.Valid()) return false;
  SECURITY_ATTRIBUTES security = {sizeof security, descriptor.Get(), FALSE};
  ScopedHandle copy(CreateFileA(target.c_str(), GENERIC_WRITE, 0, protect ? &security : nullptr, CREATE_NEW,
                                attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!copy.Valid()) return false;
  bool copied = true;
  std::string buffer(64 * 1024, '\0');
  for (;;) {
    DWORD read = 0, written = 0;
    if (!ReadFile(source, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
      copied = false;
      break;
    }
    if (read == 0) break;
    if (!WriteFile(copy.Get(), buffer.data(), read, &written, nullptr) || written != read) {
      copied = false;
      break;
    }
  }
  const FILETIME written = {info.LastWriteTime.LowPart, static_cast<DWORD>(info.LastWriteTime.HighPart)};
  copied = copied && SetFileTime(copy.Get(), nullptr, nullptr, &written);
  copy.Reset();
  if (!copied) DeleteFileA(target.c_str());
  return copied;
}

void ClearReadOnly(const std::string& path) {
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0 ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    return;
  const DWORD rest = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  SetFileAttributesA(path.c_str(), rest != 0 ? rest : FILE_ATTRIBUTE_NORMAL);
}

bool RemoveEmptyFolder(const std::string& path) { return RemoveDirectoryA(path.c_str()) != FALSE; }

bool DeleteOneFile(const std::string& path) { return DeleteFileA(path.c_str()) != FALSE; }
