// What SETUP.EXE will log when it installs a distribution afresh: the installer's own pass
// (its manifest reader, its path splitting, its folder walk, its copies) run on a model of a
// Windows volume instead of a real one.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "product_tree.h"
#include "windows_volume.h"

// Where an install goes: the destination as the run uses it (with its trailing backslash)
// and the folders that are there before it starts.
struct InstallPlace {
  std::string destination;
  std::vector<std::string> existingFolders;
};
// The destination the setup window proposes, on a Windows with its "C:\Program Files".
InstallPlace DefaultPlace();
// The one an empty path box gives.
InstallPlace FallbackPlace();

struct PredictedLine {
  int manifestLine = 0;  // the entry's line in setup.ini; 0 for the uninstaller's copy and "Done"
  char kind = 0;         // the entry's kind; 0 for the uninstaller's copy and "Done"
  std::string path;      // the entry's path as read
  std::string text;      // the log line, result word included
  std::string word;      // "Ok", "Error" or "Skip"; empty for "Done"
  VolumeFault fault;     // the first failure on the way, for an "Error"
  std::string target;    // the normal full path the line made or wrote
  const TreeItem* source = nullptr;  // the distribution's file a copy read
  WindowsVolume::Replaced replaced;  // a file this pass had written there before
};

struct Prediction {
  std::string stopped;               // why the run stops before it logs anything; empty when it runs
  std::string destination;
  std::vector<PredictedLine> lines;  // in the order SETUP.EXE logs them
  WindowsVolume volume;              // what the install leaves behind
};

// The files of a distribution folder as SETUP.EXE opens them: names without letter case,
// the exact spelling first.
class DistributionFiles {
public:
  explicit DistributionFiles(const std::vector<TreeItem>& tree);
  // The item at a relative path (Windows-1252, normal form); nullptr when none.
  const TreeItem* Find(const std::string& relative) const;

private:
  std::unordered_multimap<std::string, const TreeItem*> byName_;
};

// What SETUP.EXE of a made distribution lets through (see made_distribution.h).
struct ListVerdict {
  std::string stopped;               // its message when it installs nothing; empty when it runs
  std::unordered_set<std::string> copied;  // the entry paths it copies: listed, with the listed bytes
};

// With a verdict, the run SETUP.EXE makes of a made distribution: nothing when it stops, and
// "Error" for every file it does not copy.
Prediction PredictInstall(std::string_view manifest, const DistributionFiles& files, const InstallPlace& place,
                          const ListVerdict* verdict = nullptr);
