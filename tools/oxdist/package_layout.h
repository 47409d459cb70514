// What a Windows Installer package of a distribution holds, decided from SETUP.EXE's own plan
// of the distribution and the uninstaller's own removal, before any table is written: the folders, the files with what an update and a removal do to each, and the
// removal rows that stand for the uninstaller's masks and fixed names.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"

struct PackageFolder {
  std::string path;    // Windows-1252, backslashes, relative to the product folder ("": itself)
  std::string name;    // its last part, spelled as first met
  std::string parent;  // the parent's path
  bool created = false;    // a "D" entry names it: made even when empty
  bool permanent = false;  // the uninstaller leaves it
};

struct PackageFile {
  std::string path;    // Windows-1252, backslashes, as Windows names what the first entry of it writes
  std::string source;  // the distribution's file it is copied from, by its name in the folder
  std::string folder;  // the path of its folder
  std::string name;
  int line = 0;            // its (first) line in setup.ini
  bool userOwned = false;  // every entry of it is "0": an update keeps the user's copy
  bool permanent = false;  // the uninstaller does not remove it
};

// Removed when the package is removed: files by name or mask in a folder, or the folder
// itself (empty name) when it is empty.
struct RemovalRow {
  std::string folder;
  std::string name;
};

struct PackageLayout {
  std::vector<PackageFolder> folders;  // parents first, the product folder first of all
  std::vector<PackageFile> files;      // in the manifest's order
  std::vector<RemovalRow> removals;
};

struct Prediction;
// The layout of what SETUP.EXE's plan of a distribution that check has passed makes and
// writes below the destination.
PackageLayout LayoutOfPlan(const Prediction& plan);
