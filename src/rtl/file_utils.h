// File and folder operations, each with an exact, documented result. Paths are full paths;
// folders may be given with or without a trailing backslash.
#pragma once
#include <windows.h>

#include <string>

#include "rtl/scoped.h"
#include "rtl/sha256.h"

// True when the path (with or without one trailing backslash) names an existing folder. It
// reads the entry's attributes rather than starting a directory search, which under Wine
// costs half as much as copying a small file.
bool IsDirectory(const std::string& path);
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
// went and the listing ran to its end, unless it is a bare drive. A link (a junction or
// symbolic link) given or met inside is removed as a link, never emptied or changed: what
// it points at is not ours. Each folder is held while it is emptied (see HeldFolder).
// False when the path is no folder or anything could not be deleted.
bool ClearFolder(const std::string& path, bool removeFolder);

// A folder opened as itself and held open without delete sharing while the work inside it
// goes on: nobody can rename it, or put something else in its place, until the object goes
// (NTFS refuses to rename its parents too). A link in the folder's place (a junction or
// symbolic link, any reparse point) is never followed and never held.
class HeldFolder {
public:
  // With the access the work needs: a handle without read, write or delete access would not
  // stop a rename.
  explicit HeldFolder(const std::string& path, DWORD access = FILE_LIST_DIRECTORY);
  // A plain folder, held.
  bool Held() const { return handle_.Valid(); }
  // A link stands in the folder's place.
  bool IsLink() const { return link_; }
  HANDLE Handle() const { return handle_.Get(); }

private:
  ScopedHandle handle_;
  bool link_ = false;
};

// True when the path is a link (a junction, symbolic link or other reparse point) itself.
bool IsLink(const std::string& path);
// Removes a link as a link; what it points at stays as it is. Where the system cannot open
// a link as itself (Wine), the link stays: false. True on success.
bool RemoveLink(const std::string& path);

// What the file a copy makes is given, beyond what it inherits from its folder.
enum class CopyAccess {
  kInherited,      // the folder's access list, nothing more
  kUserWritable,   // also every user may change it: a file the product keeps settings in
  kSharedProgram,  // owned by the Administrators; only they and SYSTEM may change it, everyone
                   // may read and run it (ProtectedAccess::kSharedProgram); nothing inherited
};

// Copies a file onto target in one step, so that target is at every moment either what it
// was or the whole new file: the bytes go into a new file of a temporary name beside target
// (TemporaryCopyName, made with CREATE_NEW, never someone else's file), which then takes the
// target's name through its own handle, replacing the old file at once. A copy that fails on
// the way (a full disk, a read error) deletes its temporary file and leaves target as it
// was. As CopyFileA does, it fails for a target that is read-only, a folder, or held by
// another program, and for a path longer than the ANSI calls take; the new file gets the
// source's attributes but read-only, and its modification time. A link at target is
// replaced as a link, never written through. False with the system's error as the last
// error. With expected, the bytes written are hashed as they are copied (read once, from the
// one handle), and a copy whose digest differs fails as a damaged one does (its temporary file
// deleted, target as it was) with ERROR_INVALID_DATA.
bool CopyInOneStep(const std::string& source, const std::string& target, CopyAccess access,
                   const Sha256Digest* expected = nullptr);
// The same from a file held open (read from its start): the uninstaller copy, read from the
// program's own file.
bool CopyOpenFile(HANDLE source, const std::string& target, CopyAccess access);

// Deletes the temporary copies (TemporaryCopyName) that a killed run left in a folder (given
// with a trailing backslash). Nothing else is touched.
void RemoveLeftoverCopies(const std::string& folder);

// Clears a file's read-only attribute and keeps its other ones. A link is left alone: the
// change would reach what it points at.
void ClearReadOnly(const std::string& path);

// Removes a folder that is empty; true on success.
bool RemoveEmptyFolder(const std::string& path);
// Deletes one file; a read-only file is not deleted. True on success.
bool DeleteOneFile(const std::string& path);
