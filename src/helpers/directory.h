// Folder creation for absolute paths (drive, colon, backslash, components); the folder test
// beside it is the run-time's IsDirectory (rtl/file_utils.h). It reports through its result
// and raises nothing.
#pragma once
#include <string>

// Makes sure the folder and every folder above it exist, creating the missing ones from the
// top down. Stops at the first folder it cannot create and returns false; folders created
// so far stay. Backslashes are looked for in windows of 255 characters, so a component
// longer than 254 characters cannot be made (false). The walk itself is WalkPath
// (helpers/path_walk.h) on the real volume.
bool MakePath(const std::string& path);

// The same for a path in or below a product folder (ending with a backslash): the folders it
// makes at or above the product folder get the product folder's protection
// (ProtectedAccess::kProductFolder) when protect is set; those below inherit theirs. A standard
// user could otherwise rename a folder the setup made away and put another in its place,
// holding a program an administrator runs later.
bool MakeProductPath(const std::string& path, const std::string& productFolder, bool protect);
// True for a folder (without a trailing backslash) that is the product folder (ending with
// one) or lies above it: the ones MakeProductPath protects.
bool IsAtOrAboveProductFolder(const std::string& folder, const std::string& productFolder);
