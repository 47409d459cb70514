// File and folder operations with the exact results the removal run judges by. Paths are
// full paths; folders may be given with or without a trailing backslash.
#pragma once
#include <string>

// True when the path exists and is a folder.
bool IsFolder(const std::string& path);
// True when the path exists and is a file (not a folder).
bool IsPlainFile(const std::string& path);
// The path made full against the current folder ("." and ".." resolved); the path as given
// when the system cannot (or the result would not fit MAX_PATH).
std::string FullPath(const std::string& path);

// Deletes the plain files of the mask's folder whose names match the wildcard mask (for
// example "C:\Doc\*.htm"), in the order the folder listing yields them. Folders and names
// that begin with a dot are passed over; attributes are left alone, so a read-only file is
// not deleted, and the first file that cannot be deleted ends the work. True when no
// deletion failed.
bool DeleteFilesByMask(const std::string& mask);

// Empties a folder: every sub-folder is cleared and removed the same way, every file
// deleted (a read-only one made plain first); an item that cannot be deleted does not
// stop the others. With removeFolder the folder itself goes too, once everything inside
// went and the listing ran to its end, unless it is a bare drive. A linked folder (a
// junction or folder symbolic link) inside is removed as a link: what it points at is not
// ours to empty. False when the path is no folder or anything could not be deleted.
bool ClearFolder(const std::string& path, bool removeFolder);

// Removes a folder that is empty; true on success.
bool RemoveEmptyFolder(const std::string& path);
// Deletes one file; a read-only file is not deleted. True on success.
bool DeleteOneFile(const std::string& path);
