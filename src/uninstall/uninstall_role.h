// The uninstall role: the uninstall window over the product folder, from creation to the end
// of the message loop.
#pragma once
#include <string>

// Removes the product installed in `productFolder` (the folder of UnInstal.exe); returns
// when the uninstall window has closed.
void RunUninstallRole(const std::string& productFolder);
