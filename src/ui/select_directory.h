// The "Select Directory" dialog of the path box: a folder list to walk through, a drive
// list, and a field where a folder name may be typed. A folder that does not exist may be
// chosen; the dialog asks before creating it (with its missing parents).
#pragma once
#include <windows.h>

#include <string>

// Shows the dialog modally, starting at `folder` (or the root of the current drive when
// that is no folder). On OK, `folder` receives the chosen folder as a full path without a
// trailing backslash (unless it is a drive's root) and the result is true.
bool SelectDirectory(HWND owner, std::string& folder);

inline constexpr char kCreateDirectoryQuestion[] = "The specified directory does not exist. Create it?";
