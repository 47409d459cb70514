#include "rtl/trusted_path.h"

#include <aclapi.h>
#include <sddl.h>

#include <utility>

#include "rtl/strings.h"

namespace {

// Access that makes the sharing count (traversing is a data access of a folder), without
// reading anything.
constexpr DWORD kHoldAccess = FILE_TRAVERSE | FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE;
constexpr DWORD kHoldSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

// TrustedInstaller's service identity.
constexpr char kTrustedInstaller[] = "S-1-5-80-956008885-3418522649-1831038044-1850925692-2271412532";

// The index where the first folder below the root begins ("C:\" or "\\server\share\"); 0
// for a path of neither form.
size_t RootLength(const std::string& path) {
  if (StartsWithDrive(path) && path.size() >= 3 && path[2] == '\\') return 3;
  if (path.rfind("\\\\", 0) != 0 || path.rfind("\\\\?\\", 0) == 0 || path.rfind("\\\\.\\", 0) == 0) return 0;
  const size_t server = FindBackslash(path, 2);
  if (server == std::string::npos || server == 2) return 0;
  const size_t share = FindBackslash(path, server + 1);
  if (share == server + 1) return 0;
  return share == std::string::npos ? path.size() : share + 1;
}

ScopedHandle Open(const std::string& path, bool followLink) {
  return ScopedHandle(CreateFileA(path.c_str(), kHoldAccess, kHoldSharing, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
                                  nullptr));
}

// Whether the opened item is a link (not every reparse point is: a cloud file or a
// deduplicated one is a folder or file of its own). Where the system opens the target
// instead of the link (Wine), the name still tells.
bool IsLinkItem(HANDLE item, const std::string& path, DWORD& attributes) {
  FILE_ATTRIBUTE_TAG_INFO tag = {};
  if (!GetFileInformationByHandleEx(item, FileAttributeTagInfo, &tag, sizeof tag)) return true;
  attributes = tag.FileAttributes;
  if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return IsReparseTagNameSurrogate(tag.ReparseTag);
  const DWORD byName = GetFileAttributesA(path.c_str());
  return byName != INVALID_FILE_ATTRIBUTES && (byName & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool OwnerTrusted(HANDLE item) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(item, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor) != ERROR_SUCCESS)
    return false;
  const ScopedLocalMemory owned(descriptor);
  return owner != nullptr && IsTrustedLinkOwner(owner);
}

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace

bool IsTrustedLinkOwner(PSID owner) {
  if (!IsValidSid(owner)) return false;
  if (IsWellKnownSid(owner, WinBuiltinAdministratorsSid) || IsWellKnownSid(owner, WinLocalSystemSid)) return true;
  PSID installer = nullptr;
  if (!ConvertStringSidToSidA(kTrustedInstaller, &installer)) return false;
  const ScopedLocalMemory owned(installer);
  return EqualSid(owner, installer) != FALSE;
}

TrustedPath::TrustedPath(const std::string& folder) {
  const std::string full = IncludeTrailingBackslash(folder);
  const size_t root = RootLength(full);
  if (root == 0) return;  // no path of a form we walk: untrusted
  // The root, then each folder below it.
  std::vector<std::string> steps = {full.substr(0, root)};
  for (size_t at = root; at < full.size();) {
    const size_t slash = FindBackslash(full, at);
    if (slash > at) steps.push_back(full.substr(0, slash));
    at = slash + 1;
  }
  for (const std::string& step : steps) {
    ScopedHandle item = Open(step, false);
    DWORD attributes = 0;
    if (item.Valid() && IsLinkItem(item.Get(), step, attributes)) {
      if (!OwnerTrusted(item.Get())) return;
      held_.push_back(std::move(item));
      item = Open(step, true);
      attributes = item.Valid() ? GetFileAttributesA(step.c_str()) : 0;
    }
    if (!item.Valid()) {
      trust_ = IsMissing(GetLastError()) ? Trust::kMissing : Trust::kUntrusted;
      return;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      trust_ = Trust::kMissing;
      return;
    }
    held_.push_back(std::move(item));
  }
  trust_ = Trust::kTrusted;
}
