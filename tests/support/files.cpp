#include "files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "rtl/scoped.h"
#include "rtl/strings.h"

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  const ScopedHandle file(
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file.Valid()) << "cannot create " << path << " error " << GetLastError();
  DWORD written = 0;
  WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ASSERT_EQ(written, bytes.size());
}

std::string ReadFileBytes(const std::string& path) {
  const ScopedHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return std::string();
  std::string bytes(GetFileSize(file.Get(), nullptr), '\0');
  DWORD got = 0;
  ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  bytes.resize(got);
  return bytes;
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsReadOnlyFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

namespace {
bool IsDotEntry(const WIN32_FIND_DATAA& item) {
  const std::string name = item.cFileName;
  return name == "." || name == "..";
}

bool IsFolderEntry(const WIN32_FIND_DATAA& item) { return (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
}  // namespace

void RemoveTree(const std::string& path) {
  // By characters: a double-byte name may end in a byte that looks like a backslash.
  const std::string folder = ExcludeTrailingBackslash(path);
  Listing listing(folder + "\\*");
  for (bool more = listing.HasItem(); more; more = listing.Next()) {
    const WIN32_FIND_DATAA& item = listing.Item();
    if (IsDotEntry(item)) continue;
    const std::string full = folder + "\\" + item.cFileName;
    SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (IsFolderEntry(item))
      RemoveTree(full);
    else
      DeleteFileA(full.c_str());
  }
  SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryA(folder.c_str());
}

void CopyTree(const std::string& from, const std::string& to) {
  CreateDirectoryA(to.c_str(), nullptr);
  Listing listing(from + "\\*");
  for (bool more = listing.HasItem(); more; more = listing.Next()) {
    const WIN32_FIND_DATAA& item = listing.Item();
    if (IsDotEntry(item)) continue;
    const std::string name = item.cFileName;
    if (IsFolderEntry(item))
      CopyTree(from + "\\" + name, to + "\\" + name);
    else
      CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE);
  }
}

namespace {
// Calls visit(path below the root, is a folder) for everything in the tree, parents first.
template <typename Visit>
void VisitTree(const std::string& folder, const std::string& below, Visit visit) {
  Listing listing(folder + below + "*");
  for (bool more = listing.HasItem(); more; more = listing.Next()) {
    const WIN32_FIND_DATAA& item = listing.Item();
    if (IsDotEntry(item)) continue;
    const std::string path = below + item.cFileName;
    visit(path, IsFolderEntry(item));
    if (IsFolderEntry(item)) VisitTree(folder, path + "\\", visit);
  }
}
}  // namespace

std::vector<std::string> FilesOfTree(const std::string& folder) {
  std::vector<std::string> files;
  VisitTree(folder, "", [&](const std::string& path, bool isFolder) {
    if (!isFolder) files.push_back(folder + path);
  });
  return files;
}

std::map<std::string, std::string> TreeContents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  VisitTree(folder, "", [&](const std::string& path, bool isFolder) {
    contents[isFolder ? path + "\\" : path] = isFolder ? std::string() : ReadFileBytes(folder + path);
  });
  return contents;
}

std::vector<std::string> FoldersOf(const std::string& folder) {
  std::vector<std::string> names;
  Listing listing(folder + "*");
  for (bool more = listing.HasItem(); more; more = listing.Next())
    if (IsFolderEntry(listing.Item()) && !IsDotEntry(listing.Item())) names.push_back(listing.Item().cFileName);
  std::sort(names.begin(), names.end());
  return names;
}

std::string UnixPathOf(const std::string& path) {
  using UnixFileName = char*(CDECL*)(LPCWSTR);
  const auto convert = reinterpret_cast<UnixFileName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (convert == nullptr) return std::string();
  const std::wstring wide(path.begin(), path.end());
  char* converted = convert(wide.c_str());
  if (converted == nullptr) return std::string();
  std::string result = converted;
  HeapFree(GetProcessHeap(), 0, converted);
  return result;
}
