// The script that removes the uninstaller and the product folder once the uninstaller has
// ended: a running program cannot delete its own file or the folder it runs from.
#pragma once
#include <string>

// The script for a product folder ending with a backslash (CR LF ended lines), in the OEM
// code page the command processor reads batch files in. A folder with a character that page
// lacks is named by its short name; empty text when it has none either. Its seven lines
// wait for the uninstaller to go, delete it, remove the folder and the script; the lines
// added around the waiting tell that the script has started (see StartSelfRemoval), pause
// between tries and give up after about a minute, leaving the uninstaller and the folder.
std::string SelfRemovalScript(const std::string& programFolder);

// Makes a new folder of its own, with a name nobody can foresee, in the temporary folder
// (only SYSTEM and the Administrators may change it when we are elevated), writes the
// script into it and starts the system's command processor hidden, without waiting: it
// enters that folder, runs the script, leaves and removes the folder. Nothing that was
// already in the temporary folder is opened or run. Does nothing when the script cannot name the product
// folder. A folder or script that cannot be made raises EInOutError, and nothing made stays.
void StartSelfRemoval(const std::string& programFolder);

// The temporary folder, ending with a backslash: the system's own one for a process of the
// system account where the system has GetTempPath2, else the user's.
std::string TemporaryFolder();

// The tries of the script's waiting loop, and the pause between them: about a minute in
// all, however fast the machine.
inline constexpr int kSelfRemovalTries = 30;
inline constexpr int kSelfRemovalPauseSeconds = 2;
