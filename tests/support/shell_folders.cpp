#include "shell_folders.h"

#include <windows.h>

#include "rtl/scoped.h"

namespace {
const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The shell keeps the folders twice: "User Shell Folders" holds what the user chose and
// "Shell Folders" what the shell last resolved, which it rewrites from the former whenever
// it resolves a folder (as writing a shortcut does). Both are redirected, so the rewrite
// keeps the test's folders.
constexpr const char* kUserShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// The values redirected, with the Start menu that holds Programs: Wine's menu builder takes
// only shortcuts under the Start menu or the desktop.
constexpr const char* kRedirectedValues[3] = {"Desktop", "Programs", "Start Menu"};
// The user's own values of a fresh prefix, as "User Shell Folders" holds them.
constexpr const char* kUsersOwnValues[3] = {
    "%USERPROFILE%\\Desktop", "%USERPROFILE%\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs",
    "%USERPROFILE%\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu"};

// A value that names a test's folder is what a test left that was killed before it could put
// the user's value back: every later test would take it for the user's and put it back in
// turn, and the shell would name a folder that is gone.
bool IsLeftByAKilledTest(const std::string& value) {
  char temp[MAX_PATH];
  const DWORD length = GetTempPathA(sizeof temp, temp);
  const std::string prefix = std::string(temp, length) + "oxtest-";
  return value.size() >= prefix.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, value.c_str(),
                                                         static_cast<int>(prefix.size()), prefix.c_str(),
                                                         static_cast<int>(prefix.size())) == CSTR_EQUAL;
}

// What the value should be put back as.
std::string UsersValue(const std::string& value, bool userShellFolders, int which) {
  if (!IsLeftByAKilledTest(value)) return value;
  if (userShellFolders) return kUsersOwnValues[which];
  char expanded[MAX_PATH];
  const DWORD length = ExpandEnvironmentStringsA(kUsersOwnValues[which], expanded, sizeof expanded);
  return length > 0 && length <= sizeof expanded ? std::string(expanded) : std::string();
}

std::string ReadShellFolder(const char* keyName, const char* name) {
  char value[MAX_PATH] = {};
  DWORD size = sizeof value;
  HKEY opened;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &opened) == ERROR_SUCCESS) {
    const ScopedRegKey key(opened);
    RegQueryValueExA(key.Get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
  }
  return value;
}

void WriteShellFolder(const char* keyName, const char* name, const std::string& value) {
  HKEY opened;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, keyName, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) ==
      ERROR_SUCCESS) {
    const ScopedRegKey key(opened);
    // The user's values may name variables (%USERPROFILE%\Desktop); ours need none, and
    // the old ones go back as they were.
    RegSetValueExA(key.Get(), name, 0, keyName == kUserShellFolders ? REG_EXPAND_SZ : REG_SZ,
                   reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>(value.size() + 1));
  }
}
}  // namespace

RedirectedShellFolders::RedirectedShellFolders(const std::string& root)
    : desktop_(root + "Desktop\\"), programs_(root + "Start Menu\\Programs\\") {
  CreateDirectoryA(desktop_.c_str(), nullptr);
  CreateDirectoryA((root + "Start Menu").c_str(), nullptr);
  CreateDirectoryA(programs_.c_str(), nullptr);
  const std::string folders[3] = {desktop_, programs_, root + "Start Menu\\"};
  for (int k = 0; k < 2; ++k) {
    const char* keyName = k == 0 ? kShellFolders : kUserShellFolders;
    for (int v = 0; v < 3; ++v) {
      old_[k][v] = UsersValue(ReadShellFolder(keyName, kRedirectedValues[v]), k == 1, v);
      WriteShellFolder(keyName, kRedirectedValues[v], folders[v].substr(0, folders[v].size() - 1));
    }
  }
}

RedirectedShellFolders::~RedirectedShellFolders() {
  for (int k = 0; k < 2; ++k)
    for (int v = 0; v < 3; ++v)
      WriteShellFolder(k == 0 ? kShellFolders : kUserShellFolders, kRedirectedValues[v], old_[k][v]);
}

void RedirectedShellFolders::MakeUnfindable() {
  for (const char* keyName : {kShellFolders, kUserShellFolders})
    for (const char* name : {"Desktop", "Programs"}) WriteShellFolder(keyName, name, "");
}

void RedirectedShellFolders::PointAt(const std::string& desktop, const std::string& programs) {
  desktop_ = desktop;
  programs_ = programs;
  for (const char* keyName : {kShellFolders, kUserShellFolders}) {
    WriteShellFolder(keyName, "Desktop", desktop.substr(0, desktop.size() - 1));
    WriteShellFolder(keyName, "Programs", programs.substr(0, programs.size() - 1));
  }
}
