// Real files and folder trees, as the tests set them up and look at them.
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "rtl/scoped.h"

void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);    // a plain file
bool FolderExists(const std::string& path);
bool IsReadOnlyFile(const std::string& path);
// Deletes a folder tree, clearing read-only attributes on the way.
void RemoveTree(const std::string& path);
// Copies a folder tree.
void CopyTree(const std::string& from, const std::string& to);
// The names in a folder (given with a trailing backslash), folders and files alike.
std::vector<std::string> FolderEntries(const std::string& folder);
// Makes a symbolic link to a folder, which Windows programs see as a folder with the
// reparse-point attribute; false (with the system's error as the last error) where the
// system cannot.
bool MakeFolderLink(const std::string& link, const std::string& target);
// Removes such a link itself, never what it points at (the tests' folders are removed
// through links otherwise).
void RemoveFolderLink(const std::string& link);
// Whether this system opens a link as itself, so a program can remove a link as a link.
// Windows does; Wine 8 opens what the link points at in every call (removing a link there
// removes or renames its target), so a careful program leaves a link in place under Wine.
bool SystemRemovesLinksAsLinks();
// The files of a folder tree (given with a trailing backslash), as full paths.
std::vector<std::string> FilesOfTree(const std::string& folder);
// What a folder tree (given with a trailing backslash) holds: every file's path below it
// with its bytes, every folder's path with a trailing backslash and no bytes.
std::map<std::string, std::string> TreeContents(const std::string& folder);
// The names of a folder's sub-folders (the folder given with a trailing backslash), sorted.
std::vector<std::string> FoldersOf(const std::string& folder);
// The Linux path Wine gives a Windows path (empty when it has none).
std::string UnixPathOf(const std::string& path);

// A file held open as another program holds it (a running program, a scanner, an editor),
// with the access and sharing given, until the object goes or lets go, however the test
// ends.
class HeldFile {
public:
  HeldFile(const std::string& path, DWORD access, DWORD sharing, DWORD creation = OPEN_EXISTING)
      : handle_(CreateFileA(path.c_str(), access, sharing, nullptr, creation, 0, nullptr)) {}
  bool Held() const { return handle_.Valid(); }
  void Release() { handle_.Reset(); }

private:
  ScopedHandle handle_;
};
