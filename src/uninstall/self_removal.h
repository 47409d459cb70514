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

// Makes a new folder of its own, with a name nobody can foresee, in parentFolder (ending
// with a backslash; only SYSTEM and the Administrators may change the new folder when we are
// elevated), writes the script into it and starts the system's command processor hidden,
// without waiting: it enters that folder, runs the script, leaves and removes the folder.
// Nothing that was already in parentFolder is opened or run. Does nothing when the script
// cannot name the product folder. A folder or script that cannot be made raises
// EInOutError, and nothing made stays.
void StartSelfRemoval(const std::string& programFolder, const std::string& parentFolder);
// The same in ScriptParentFolder(IsElevated()).
void StartSelfRemoval(const std::string& programFolder);

// Where the script's folder goes. Elevated, the system's own temporary folder
// (SystemTemporaryFolder): the user's temporary folder, and every folder on the way to it,
// is the user's to change (the TEMP variable, a folder on the way swapped for a link while the
// script is written or read), and the command processor reads the script by its path, line
// by line. Not elevated, the user's (TemporaryFolder): we run as that user anyway.
std::string ScriptParentFolder(bool elevated);
// The Windows folder's "SystemTemp" where the system has one (only SYSTEM and the
// Administrators may use it), else its "Temp"; by the system's own Windows folder, which no
// user setting changes. Ends with a backslash.
std::string SystemTemporaryFolder();
// The temporary folder, ending with a backslash: the system's own one for a process of the
// system account where the system has GetTempPath2, else the user's.
std::string TemporaryFolder();

// The tries of the script's waiting loop, and the pause between them: about a minute in
// all, however fast the machine.
inline constexpr int kSelfRemovalTries = 30;
inline constexpr int kSelfRemovalPauseSeconds = 2;
