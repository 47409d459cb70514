// What the uninstaller removes, judged by its own fixed lists and masks the way Windows
// compares names (letter case ignored; a mask finds a name by its 8.3 short name too). Paths are relative to the product folder, in
// Windows-1252 with backslashes, as setup.ini names them.
#pragma once
#include <string_view>

bool UninstallerRemovesFile(std::string_view path);
// "" is the product folder itself, which the self-removal script removes once empty.
bool UninstallerRemovesFolder(std::string_view path);
