// A model of a Windows volume as SETUP.EXE's ANSI file calls see it, for the installer's own
// pass to run on: paths are normalised as Windows does it (slashes, doubled backslashes, "."
// and "..", a dot or blank at the end of a name), names compare without letter case, device
// names open devices, a folder and a file cannot share a name, and a path is limited to
// what an ANSI call takes (259 characters, 247 for a folder to be made).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct TreeItem;

// Why an operation failed; kind kNone when it did not.
struct VolumeFault {
  enum Kind {
    kNone,
    kTooLong,         // path: the full path; length and limit
    kBadCharacter,    // name: the name holding character
    kStream,          // name: a name with a colon (a data stream on Windows)
    kDeviceName,      // name: CON, NUL, COM1 ...
    kNoFolder,        // path: the first folder on the way that does not exist
    kFileInTheWay,    // path: a file where a folder is needed; line: who copied it (0: the uninstaller)
    kFolderInTheWay,  // path: a folder where a file is to go, or a folder to make exists; line: who made it
    kNotInDistribution,
    kOutsideDistribution,
    kSourceIsFolder,  // path: the distribution's folder a copy would read
    kSourceTooLong,   // path: the distribution's file with the folder it lies in; length and limit
    kRefusedPath,     // refusal: why SETUP.EXE refuses the entry's path before anything else
    kNotAsMade,       // a made distribution's file that its list does not hold with these bytes
  } kind = kNone;
  int refusal = 0;  // an EntryPathFault, for kRefusedPath
  std::string path;
  std::string name;
  char character = 0;
  size_t length = 0, limit = 0;
  int line = 0;
};

// The normal form Windows gives a full path ("C:\a\b"), without checking its names; false
// for a path that names no drive.
bool NormalPath(std::string_view raw, std::string& normal);

// The part of a normal path below a folder ("" for the folder itself; letter case aside),
// or false when the path lies outside it.
bool RelativeTo(const std::string& folder, const std::string& normal, std::string& relative);

// The device Windows opens for a name ("CON" for "con", "NUL" for "nul.txt", "COM1" for
// "Com1 .log", "LPT\xB2" for "lpt\xB2.txt"); empty when the name is an ordinary one. Wine
// opens no device for the superscript digits' names: they are files there.
std::string DeviceNameOf(std::string_view name);

class WindowsVolume {
public:
  // The longest path an ANSI call takes (MAX_PATH less its terminator), and the longest a
  // folder may be made with (Windows keeps room for an 8.3 name below it).
  static constexpr size_t kMaxPath = 259;
  static constexpr size_t kMaxFolderPath = 247;

  // A folder that exists before the pass, with every folder above it.
  void AddFolder(const std::string& path);

  bool IsFolder(const std::string& path) const;
  bool IsFile(const std::string& path) const;
  // CreateDirectory: the folder above must exist, the name be free.
  bool CreateFolder(const std::string& path, int line, VolumeFault& fault);

  // What a file write replaced.
  struct Replaced {
    bool any = false;
    int line = 0;                     // the line that wrote it
    const TreeItem* source = nullptr;  // what it was copied from (nullptr: SETUP.EXE itself)
  };
  // The target side of CopyFile: the folder must exist, no folder of that name; a file there
  // is replaced. normal receives the file's normal path.
  bool WriteFile(const std::string& path, int line, const TreeItem* source, VolumeFault& fault, Replaced& replaced,
                 std::string& normal);

  // The file or folder at a normal path; nullptr when none.
  struct Node {
    bool folder = false;
    std::string path;  // normal, as first spelled
    int line = 0;
    const TreeItem* source = nullptr;
  };
  const Node* Find(const std::string& path) const;
  // Every file and folder on the volume, in no particular order.
  std::vector<const Node*> Nodes() const;

private:
  // Normalises and checks the names of a path an ANSI call gets (limit: its longest length);
  // the folded key, or false with the fault.
  static bool Resolve(const std::string& raw, size_t limit, std::string& normal, std::string& key, VolumeFault& fault);
  // The first folder above key that is missing (or a file); true when all are folders.
  bool FoldersAbove(const std::string& key, const std::string& normal, VolumeFault& fault) const;

  std::unordered_map<std::string, Node> nodes_;  // by the folded normal path
  mutable std::string lastFolder_;               // the key of the folder FoldersAbove found last
};

// Checks the names of a path from the given index on, each as Windows does (bad characters,
// streams, devices; the last one as the end of the path); false with the first fault.
bool CheckNames(std::string_view path, size_t from, VolumeFault& fault);
