// The walk that makes every folder of a path, apart from any file system: the caller gives
// the folder test and the folder creation. The installer walks the real volume (MakePath in
// helpers/directory.h); the distribution kit walks its model of a Windows volume, so that it
// predicts exactly what the installer logs. Portable: no Windows headers.
#pragma once
#include <string>
#include <string_view>

// What the walk asks of a volume. Paths are absolute (drive, colon, backslash, components)
// or whatever the caller gave the walk.
class FolderSystem {
public:
  // True when the path names an existing folder. The path may end in one backslash (the
  // path given to the walk, as given); the installer's test ignores it.
  virtual bool FolderExists(const std::string& path) = 0;
  // Creates the one folder the path names (no trailing backslash, its parent tested or
  // made just before); false when it cannot.
  virtual bool CreateFolder(const std::string& path) = 0;

protected:
  ~FolderSystem() = default;
};

// Makes sure the folder and every folder above it exist, creating the missing ones from the
// top down. An empty path or an existing folder is success at once. Otherwise, prefix by
// prefix (each ending before a backslash; one trailing backslash is added to the path
// first): a drive such as "C:" is passed over, an empty prefix (a leading backslash) too,
// an existing folder is kept and a missing one created. Stops at the first folder it
// cannot create and returns false; folders created so far stay. Backslashes are looked for
// in windows of 255 bytes (characters, in a single-byte code page) starting after the last
// one found: a component of 255 bytes or more is not made, and the walk stops there with
// false (in a single-byte code page no Windows could make it). The path is split by
// characters of the ANSI code page (rtl/strings.h): a double-byte letter whose second byte
// is 0x5C is no backslash.
bool WalkPath(const std::string& path, FolderSystem& folders);

// The folder part of a manifest entry's path, as the setup run takes it before copying:
// everything up to and including its last backslash or colon, one trailing backslash
// removed ("doc\English\a.htm" gives "doc\English", "a.htm" gives "").
std::string EntryFolderPart(std::string_view entryPath);
