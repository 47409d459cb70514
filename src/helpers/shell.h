// The user's desktop and Programs menu folders, and shortcut files.
#pragma once
#include <string>

// Each ends with a backslash. Read from the current user's "Shell Folders" values; a value
// that exists but is not text raises "Invalid data type for '<name>'". When the value is
// missing or empty the shell's own folder for the current user is given instead, so that
// callers never build a path on the root of a drive. Empty text when neither names the
// folder: callers then skip the folder (an empty name would mean the current folder).
std::string GetDesktopFolder();
std::string GetProgramsFolder();

// Writes a shell link file (overwriting one of that name). A failure to create the shell's
// link object raises; later failures (a folder that does not exist, say) leave no file and
// report nothing.
void CreateShortcut(const std::string& target, const std::string& linkFile, const std::string& workingFolder,
                    const std::string& description, const std::string& arguments = std::string(),
                    const std::string& iconFile = std::string());
