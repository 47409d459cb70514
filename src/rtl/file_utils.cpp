#include "rtl/file_utils.h"

#include <windows.h>

#include <aclapi.h>
#include <ntsecapi.h>

#include <memory>

#include "rtl/security.h"
#include "rtl/strings.h"
#include "rtl/wide_text.h"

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

namespace {

// The attributes a copy carries over from its source: read-only goes (a file from read-only
// media could then neither be updated nor removed).
constexpr DWORD kCopiedAttributes =
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// The longest path an ANSI call takes (MAX_PATH less its terminator).
constexpr size_t kLongestAnsiPath = MAX_PATH - 1;
// Names tried for a temporary copy before giving up: another file may have each.
constexpr int kTemporaryNameAttempts = 16;

// Numbers for temporary names: seeded from the system's random source once, so that names
// are hard to foresee and two programs rarely pick the same.
unsigned NextTemporaryNumber() {
  static unsigned state = 0;
  if (state == 0 && (!RtlGenRandom(&state, sizeof state) || state == 0)) state = GetTickCount() | 1;
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// The path in the form the system's own calls take ("\??\C:\..."), through the same
// normalisation an ANSI call gives it; empty for a path longer than those calls take.
std::wstring SystemPathOf(const std::string& path) {
  const std::wstring wide = WideFromAnsi(path);
  if (wide.empty() || wide.size() > kLongestAnsiPath) return std::wstring();
  wchar_t full[MAX_PATH];
  const DWORD length = GetFullPathNameW(wide.c_str(), MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  const std::wstring fullPath(full, length);
  if (fullPath.rfind(L"\\\\?\\", 0) == 0 || fullPath.rfind(L"\\\\.\\", 0) == 0) return L"\\??\\" + fullPath.substr(4);
  if (fullPath.rfind(L"\\\\", 0) == 0) return L"\\??\\UNC\\" + fullPath.substr(2);
  return L"\\??\\" + fullPath;
}

// Fails as CopyFileA does for a target it may not replace: a folder, a read-only file, a
// file another program holds without sharing writing and deleting (a running program too).
// Replacing a file by name would otherwise succeed under Wine where Windows refuses.
bool MayReplace(const std::string& target) {
  const DWORD attributes = GetFileAttributesA(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  const ScopedHandle probe(CreateFileA(target.c_str(), GENERIC_WRITE | DELETE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  return probe.Valid() || GetLastError() == ERROR_FILE_NOT_FOUND;
}

// A temporary copy being written beside its target: deleted when it goes, unless it took
// the target's name.
class TemporaryCopy {
public:
  TemporaryCopy(const std::string& folder, DWORD attributes, const ScopedLocalMemory& descriptor) {
    SECURITY_ATTRIBUTES security = {sizeof security, descriptor.Get(), FALSE};
    for (int attempt = 0; attempt < kTemporaryNameAttempts && !handle_.Valid(); ++attempt) {
      const std::string path = folder + TemporaryCopyName(NextTemporaryNumber());
      // The name is ours and random, so its letter case need not be looked for: Wine would
      // otherwise read the whole folder to be sure no other spelling of a new name is there
      // (Windows matches names without case all the same).
      handle_.Reset(CreateFileA(path.c_str(), GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC, 0,
                                descriptor.Valid() ? &security : nullptr, CREATE_NEW,
                                (attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL) | FILE_FLAG_SEQUENTIAL_SCAN |
                                    FILE_FLAG_POSIX_SEMANTICS,
                                nullptr));
      if (!handle_.Valid() && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
  }
  ~TemporaryCopy() {
    if (!handle_.Valid()) return;
    const DWORD error = GetLastError();
    FILE_DISPOSITION_INFO disposition = {TRUE};
    SetFileInformationByHandle(handle_.Get(), FileDispositionInfo, &disposition, sizeof disposition);
    handle_.Reset();
    SetLastError(error);
  }
  TemporaryCopy(const TemporaryCopy&) = delete;
  TemporaryCopy& operator=(const TemporaryCopy&) = delete;

  bool Made() const { return handle_.Valid(); }
  HANDLE Handle() const { return handle_.Get(); }

  // Takes the target's name through our own handle (a name someone else could have put in
  // the temporary file's place meanwhile is never moved), replacing a file there at once
  // when asked to; without, a file there fails it (ERROR_ALREADY_EXISTS).
  bool TakeName(const std::wstring& systemTarget, bool replace) {
    const size_t nameBytes = systemTarget.size() * sizeof(wchar_t);
    std::string buffer(sizeof(FILE_RENAME_INFO) + nameBytes, '\0');
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = replace ? TRUE : FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    systemTarget.copy(rename->FileName, systemTarget.size());
    if (!SetFileInformationByHandle(handle_.Get(), FileRenameInfo, rename, static_cast<DWORD>(buffer.size())))
      return false;
    handle_.Reset();
    return true;
  }

private:
  ScopedHandle handle_;
};

// Every user may also change the file: one explicit entry before what it inherited.
bool LetUsersChange(HANDLE file) {
  PACL inherited = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &inherited, nullptr,
                      &descriptor) != ERROR_SUCCESS)
    return false;
  const ScopedLocalMemory ownedDescriptor(descriptor);
  EXPLICIT_ACCESSA users = UsersMayChange();
  PACL changed = nullptr;
  if (SetEntriesInAclA(1, &users, inherited, &changed) != ERROR_SUCCESS) return false;
  const ScopedLocalMemory ownedList(changed);
  return SetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, changed, nullptr) ==
         ERROR_SUCCESS;
}

// The piece a copy reads and writes at a time, as CopyFileA does.
constexpr DWORD kCopyPiece = 64 * 1024;

// Copies source (read from where it stands) to a temporary file beside target, which then
// takes target's name in one step; with expected, only when the bytes written hash so.
bool WriteCopy(HANDLE source, const std::string& target, CopyAccess access, const Sha256Digest* expected) {
  FILE_BASIC_INFO info;
  if (!BasicInfo(source, info)) return false;
  const std::wstring systemTarget = SystemPathOf(target);
  if (systemTarget.empty()) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  const ScopedLocalMemory descriptor =
      access == CopyAccess::kSharedProgram ? ProtectedDescriptor(ProtectedAccess::kSharedProgram) : ScopedLocalMemory();
  if (access == CopyAccess::kSharedProgram && !descriptor.Valid()) return false;
  TemporaryCopy copy(ExtractFilePath(target), info.FileAttributes & kCopiedAttributes, descriptor);
  if (!copy.Made()) return false;
  // Left as it comes: clearing it cost a small file's copy more than its own bytes did.
  const std::unique_ptr<char[]> piece = std::make_unique_for_overwrite<char[]>(kCopyPiece);
  char* const buffer = piece.get();
  Sha256 copied;  // what was written, when it is checked
  for (;;) {
    DWORD read = 0, written = 0;
    if (!ReadFile(source, buffer, kCopyPiece, &read, nullptr)) return false;
    if (read == 0) break;
    if (!WriteFile(copy.Handle(), buffer, read, &written, nullptr)) return false;
    if (written != read) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    if (expected) copied.Add(buffer, read);
    // A file on a disk gives less than asked for only at its end.
    if (read < kCopyPiece) break;
  }
  if (expected && copied.Finish() != *expected) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  const FILETIME modified = {info.LastWriteTime.LowPart, static_cast<DWORD>(info.LastWriteTime.HighPart)};
  if (!SetFileTime(copy.Handle(), nullptr, nullptr, &modified)) return false;
  if (access == CopyAccess::kUserWritable && !LetUsersChange(copy.Handle())) return false;
  // Most copies go where nothing is yet; only a file there is looked at before it is replaced.
  if (copy.TakeName(systemTarget, false)) return true;
  if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) return false;
  return MayReplace(target) && copy.TakeName(systemTarget, true);
}

}  // namespace

bool CopyInOneStep(const std::string& source, const std::string& target, CopyAccess access,
                   const Sha256Digest* expected) {
  // Others may go on reading and writing the source, as CopyFileA lets them.
  const ScopedHandle file(CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  // A folder is refused here (no backup semantics asked for), as CopyFileA refuses it.
  if (!file.Valid()) return false;
  return WriteCopy(file.Get(), target, access, expected);
}

bool CopyOpenFile(HANDLE source, const std::string& target, CopyAccess access) {
  // A held file may have been read before: from its start.
  LARGE_INTEGER start = {};
  return SetFilePointerEx(source, start, nullptr, FILE_BEGIN) && WriteCopy(source, target, access, nullptr);
}

void RemoveLeftoverCopies(const std::string& folder) {
  Listing listing(folder + TemporaryCopyName(0).replace(3, 4, "????"));
  for (bool more = listing.HasItem(); more; more = listing.Next()) {
    const WIN32_FIND_DATAA& item = listing.Item();
    // The pattern also matches shorter names and short (8.3) names of longer ones.
    if ((item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && IsTemporaryCopyName(item.cFileName))
      DeleteFileA((folder + item.cFileName).c_str());
  }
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
