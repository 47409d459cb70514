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
#include "setup/install_pass.h"
#include "setup/install_plan.h"
#include "windows_volume.h"

// The shallowest place a distribution is plausibly unpacked to: a folder of its own (an archive
// unpacks into one) with a one-letter name at a drive's root, as C:\x\. The model puts it on a
// drive of its own, so that no entry reaches it through the destination.
constexpr char kShortestUnpackFolder[] = "X:\\x\\";

// What SETUP.EXE of a made distribution lets through (see made_distribution.h): with it, a run
// installs nothing when it stops, and logs "Error" for every file it does not copy.
struct ListVerdict {
  std::string stopped;                     // its message when it installs nothing; empty when it runs
  std::unordered_set<std::string> copied;  // the entry paths it copies: listed, with the listed bytes
};

// Where an install goes: the destination as the run uses it (with its trailing backslash)
// and the folders that are there before it starts; where the distribution lies (with its
// trailing backslash); and, for an update, the volume an earlier install left.
struct InstallPlace {
  std::string destination;
  std::vector<std::string> existingFolders;
  std::string distributionFolder = kShortestUnpackFolder;
  SetupMode mode = SetupMode::Install;
  const WindowsVolume* installed = nullptr;  // copied as the run's volume when set
  const ListVerdict* verdict = nullptr;  // what SETUP.EXE of a made distribution lets through
};

// The destination the setup window proposes, on a Windows with its "C:\Program Files".
InstallPlace DefaultPlace();
// The one an empty path box gives.
InstallPlace FallbackPlace();

struct PredictedLine {
  InstallStep step;  // what SETUP.EXE does for the line (a default step for "Done")
  bool done = false;  // the "Done" line after the pass
  StepOutcome outcome = StepOutcome::kOk;
  std::string text;                  // the log line, result word included
  VolumeFault fault;                 // the first failure on the way, for an "Error"
  std::string target;                // the normal full path the line made or wrote
  const TreeItem* source = nullptr;  // the distribution's file a copy read
  WindowsVolume::Replaced replaced;  // a file this pass had written there before

  bool Failed() const { return !done && outcome == StepOutcome::kError; }
  bool Succeeded() const { return !done && outcome == StepOutcome::kOk; }
};

struct Prediction {
  std::string stopped;               // why the run stops before it logs anything; empty when it runs
  std::string destination;
  std::vector<PredictedLine> lines;  // in the order SETUP.EXE logs them
  WindowsVolume volume;              // what the install leaves behind

  // The line of the entry on that line of setup.ini; nullptr when it logs none.
  const PredictedLine* AtManifestLine(int line) const;
  // The setup's copy of itself after the entries; nullptr when the run stopped first.
  const PredictedLine* UninstallerCopy() const;
  // The log as the window shows it.
  std::vector<std::string> Log() const;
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

Prediction PredictInstall(std::string_view manifest, const DistributionFiles& files, const InstallPlace& place);
