// The script that removes the uninstaller and the product folder once the uninstaller has
// ended: a running program cannot delete its own file or the folder it runs from.
#pragma once
#include <string>

// The script's seven lines (CR LF ended) for a product folder ending with a backslash, in
// the OEM code page the command processor reads batch files in. A folder with a character
// that page lacks is named by its short name; empty text when it has none either.
std::string SelfRemovalScript(const std::string& programFolder);

// Writes the script into the temporary folder (replacing an older one) and starts it
// hidden, without waiting, with the temporary folder as its current folder; does nothing
// when the script cannot name the folder. A write error raises EInOutError.
void StartSelfRemoval(const std::string& programFolder);

// The user's temporary folder, ending with a backslash.
std::string TemporaryFolder();
