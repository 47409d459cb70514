// A folder tree as Windows will see it: every item's path relative to the root in
// Windows-1252 with backslashes (as setup.ini writes it) and in UTF-8 for messages.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"

// A relative path with Windows separators (a slash becomes a backslash).
std::string WithBackslashes(std::string_view path);

namespace fs = std::filesystem;

struct TreeItem {
  std::string name;   // Windows-1252, backslashes
  std::string shown;  // UTF-8, slashes
  bool folder = false;
};

fs::path PathFromUtf8(std::string_view utf8);
std::string Utf8Of(const fs::path& path);
// The UTF-8 path below root of a Windows-1252 relative name (backslashes or slashes).
fs::path PathOfName(const fs::path& root, std::string_view ansiName);

// A whole file's bytes, read or written at once; false when that failed (a folder too).
bool ReadWhole(const fs::path& file, std::string& bytes);
bool WriteWhole(const fs::path& file, const std::string& bytes);

// What a path names when it is no file: "a folder", "a named pipe" ...; empty for a file or
// for nothing at all.
std::string NotAFile(const fs::path& path);
// A file the maker names, read whole: false with what is wrong in words when it is no file
// (a pipe or a device is never opened: it could block, or never end), holds more than limit
// bytes, or cannot be read.
bool ReadNamedFile(const fs::path& file, uintmax_t limit, std::string& bytes, std::string& fault);

// The names of a relative path, split at backslashes and slashes ("" gives one empty name).
std::vector<std::string> PathParts(std::string_view path);

// Why Windows cannot hold this one name (no separators in it); empty when it can.
std::string WindowsNameFault(std::string_view ansiName);

// Lists everything below root, parents before children, each level in byte order. Links
// are followed: one that leads out of the tree is a warning, one that dangles or loops an
// error. A name that is no UTF-8, that the code page cannot hold or Windows would refuse,
// and anything that is no file or folder are reported and left out with what is below them. False (and reported under root's own name) when the folder
// cannot be read.
bool ListTree(const fs::path& root, Report& report, std::vector<TreeItem>& items);

// Names that Windows takes for one (letter case aside) are errors: one of them is lost.
// What lies below two such folders is not reported again.
void ReportLetterCase(const std::vector<TreeItem>& items, Report& report);

// Byte order of the names, folder by folder, so parents come first.
bool TreeOrder(std::string_view a, std::string_view b);

// The file or folder of that name (any letter case) at the top of a listed tree; nullptr when none.
const TreeItem* FindTopLevel(const std::vector<TreeItem>& tree, std::string_view name);
