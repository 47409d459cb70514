/*
 * Builds, reads, compares and removes real files and folder trees. The tree walks pass over the
 * "." and ".." entries, without which they would never end. FilesOfTree and TreeContents share
 * VisitTree and differ only in what they collect. The link functions ask UnixPathOf which system
 * they run on: an empty answer leads to the Windows calls, a path to the Linux programs ln and rm.
 * SystemRemovesLinksAsLinks puts these together to try out a link of its own.
 */
#include "files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "child_process.h"
#include "rtl/file_utils.h"
#include "rtl/scoped.h"
#include "rtl/strings.h"
#include "rtl/wide_text.h"
#include "wait_until.h"

// Replaces the content of an existing file. The sharing mode of 0 makes the open fail while
// another handle to the file is open for reading or writing.
void WriteFileBytes(const std::string& path, const std::string& bytes) {
  const ScopedHandle file(
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  // A failed ASSERT only leaves this function; the calling test goes on unless it checks for the
  // failure itself.
  ASSERT_TRUE(file.Valid()) << "cannot create " << path << " error " << GetLastError();
  DWORD written = 0;
  WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ASSERT_EQ(written, bytes.size());
}

std::string ReadFileBytes(const std::string& path) {
  // Sharing for writing lets a file be read while its writer still has it open, provided the
  // writer shares reading.
  const ScopedHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // A file that cannot be opened reads as empty, so a caller who must tell the two apart needs
  // FileExists.
  if (!file.Valid()) return std::string();
  std::string bytes(GetFileSize(file.Get(), nullptr), '\0');
  DWORD got = 0;
  ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  // Cuts the buffer to what was really read, so a short or failed read leaves no padding zeros at
  // the end.
  bytes.resize(got);
  return bytes;
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  // The first test is needed: INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among
  // them, so a missing path would otherwise count as a folder.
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

// The tree in the system's long form (\\?\C:\...): a test may leave paths past 260 characters
// and names its ANSI code page cannot spell, which the ANSI calls could not remove.
void RemoveLongFormTree(const std::wstring& folder) {
  WIN32_FIND_DATAW item;
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &item);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = item.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring full = folder + L"\\" + name;
      // DeleteFile and RemoveDirectory refuse a read-only item, so the attributes are reset first.
      // The branch below uses the attributes from the search, which this call does not change.
      SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      if ((item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        RemoveLongFormTree(full);
      else
        DeleteFileW(full.c_str());
    } while (FindNextFileW(search, &item));
    // The search handle keeps the folder in use, so it is closed before the folder itself is
    // removed.
    FindClose(search);
  }
  SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryW(folder.c_str());
}
}  // namespace

void RemoveTree(const std::string& path) {
  // By characters: a double-byte name may end in a byte that looks like a backslash.
  const std::wstring folder = WideFromAnsi(ExcludeTrailingBackslash(FullPath(path)));
  // "C:\work" has the colon and backslash in these places and gets the long-form prefix. A network
  // path such as "\\server\share" does not fit and stays as it is, since the plain prefix would
  // not be valid for it.
  const bool onADrive = folder.size() >= 3 && folder[1] == L':' && folder[2] == L'\\';
  RemoveLongFormTree(onADrive ? L"\\\\?\\" + folder : folder);
}

void CopyTree(const std::string& from, const std::string& to) {
  // The result is not checked, so copying onto an existing folder merges into it, and files of the
  // same name are overwritten. Only the last folder of the path is created; its parent must exist.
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
  // The folder must end in a backslash, and the part below is empty or ends in one. For "C:\t\"
  // the first search is "C:\t\*", and for its folder "sub" the next is "C:\t\sub\*".
  Listing listing(folder + below + "*");
  for (bool more = listing.HasItem(); more; more = listing.Next()) {
    const WIN32_FIND_DATAA& item = listing.Item();
    if (IsDotEntry(item)) continue;
    const std::string path = below + item.cFileName;
    visit(path, IsFolderEntry(item));
    // Comes after the visit, which gives the parents-first order. The visitor is passed on as a
    // copy, so it must collect through references, as the callers' lambdas do.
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
    // The trailing backslash keeps an empty folder "a\" apart from an empty file "a", which would
    // otherwise look the same in the map.
    contents[isFolder ? path + "\\" : path] = isFolder ? std::string() : ReadFileBytes(folder + path);
  });
  return contents;
}

std::vector<std::string> FoldersOf(const std::string& folder) {
  std::vector<std::string> names;
  Listing listing(folder + "*");
  for (bool more = listing.HasItem(); more; more = listing.Next())
    if (IsFolderEntry(listing.Item()) && !IsDotEntry(listing.Item())) names.push_back(listing.Item().cFileName);
  // The order of a folder search depends on the file system, so the names are sorted to make them
  // comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string UnixPathOf(const std::string& path) {
  using UnixFileName = char*(CDECL*)(LPCWSTR);
  // Only Wine's kernel32 has this export, so a null pointer means the program runs on Windows.
  const auto convert = reinterpret_cast<UnixFileName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (convert == nullptr) return std::string();
  const std::wstring wide(path.begin(), path.end());
  char* converted = convert(wide.c_str());
  if (converted == nullptr) return std::string();
  std::string result = converted;
  // The caller owns the returned text, which comes from the process heap. It is freed only after
  // it has been copied.
  HeapFree(GetProcessHeap(), 0, converted);
  return result;
}

// The names come in the order the search gives them; a caller who compares lists has to sort them.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  Listing listing(folder + "*");
  for (bool more = listing.HasItem(); more; more = listing.Next())
    if (!IsDotEntry(listing.Item())) names.push_back(listing.Item().cFileName);
  return names;
}

namespace {
// Runs a Linux program (Wine runs one given to CreateProcess) and waits until done() says
// it has had its effect: the handle may report the end before the program has run.
template <typename Done>
bool RunLinuxProgram(const std::string& commandLine, Done done) {
  ChildProcess program;
  // Success is judged by done() alone, within 10 seconds, and not by the exit code. The process
  // object goes on return and ends a program that is still running then.
  return program.StartCommandLine(commandLine) && WaitUntil(done, 10000);
}
}  // namespace

bool MakeFolderLink(const std::string& link, const std::string& target) {
  // Wine's CreateSymbolicLink reports success and makes nothing: ln makes a Linux link,
  // which Wine shows as a reparse point.
  const std::string unixTarget = UnixPathOf(target);
  // The link does not exist yet, so its Linux path is put together from its parent folder's path
  // and its own name: "C:\t\link" splits into "C:\t" and "link".
  const size_t slash = link.find_last_of('\\');
  const std::string unixParent = UnixPathOf(link.substr(0, slash));
  if (unixTarget.empty() || unixParent.empty())
    return CreateSymbolicLinkA(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) != FALSE &&
           IsLink(link);
  return RunLinuxProgram("Z:\\bin\\ln -s \"" + unixTarget + "\" \"" + unixParent + "/" + link.substr(slash + 1) + "\"",
                         [&] { return IsLink(link); });
}

void RemoveFolderLink(const std::string& link) {
  // Without this check a real empty folder of that name would be deleted by RemoveDirectoryA
  // below.
  if (!IsLink(link)) return;
  const std::string unixLink = UnixPathOf(link);
  if (unixLink.empty()) {
    // On a link to a folder this removes the link and leaves the target with its content.
    RemoveDirectoryA(link.c_str());
    return;
  }
  RunLinuxProgram("Z:\\bin\\rm \"" + unixLink + "\"",
                  [&] { return GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES; });
}

bool SystemRemovesLinksAsLinks() {
  // The probe runs once, at the first call, and its answer holds for the rest of the process.
  static const bool answer = [] {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // The process id keeps test programs that run at the same time from using each other's probe.
    const std::string probe = std::string(temp) + "oxtest-link-probe-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA((probe + "-target").c_str(), nullptr);
    bool itself = false;
    if (MakeFolderLink(probe, probe + "-target")) {
      // FILE_FLAG_OPEN_REPARSE_POINT asks for the link and not its target, and a folder can only
      // be opened with FILE_FLAG_BACKUP_SEMANTICS. If the opened item has the reparse-point
      // attribute, the system honoured the request. The handle closes at the end of this block,
      // before the link is removed.
      const ScopedHandle link(CreateFileA(probe.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING,
                                          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
      BY_HANDLE_FILE_INFORMATION info;
      itself = link.Valid() && GetFileInformationByHandle(link.Get(), &info) &&
               (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    }
    RemoveFolderLink(probe);
    RemoveDirectoryA((probe + "-target").c_str());
    return itself;
  }();
  return answer;
}
