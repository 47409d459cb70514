// Real files and folder trees, as the tests set them up and look at them.
#pragma once
#include <map>
#include <string>
#include <vector>

void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);    // a plain file
bool FolderExists(const std::string& path);
bool IsReadOnlyFile(const std::string& path);
// Deletes a folder tree, clearing read-only attributes on the way.
void RemoveTree(const std::string& path);
// Copies a folder tree.
void CopyTree(const std::string& from, const std::string& to);
// The files of a folder tree (given with a trailing backslash), as full paths.
std::vector<std::string> FilesOfTree(const std::string& folder);
// What a folder tree (given with a trailing backslash) holds: every file's path below it
// with its bytes, every folder's path with a trailing backslash and no bytes.
std::map<std::string, std::string> TreeContents(const std::string& folder);
// The names of a folder's sub-folders (the folder given with a trailing backslash), sorted.
std::vector<std::string> FoldersOf(const std::string& folder);
// The Linux path Wine gives a Windows path (empty when it has none).
std::string UnixPathOf(const std::string& path);
