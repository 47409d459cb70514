// A distribution folder read once: its files, setup.ini's bytes, and what SETUP.EXE does
// with them (its plan of steps and their outcomes on a fresh Windows). Every command that
// looks at a distribution (check, check --log, msi) reads this one model.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"
#include "prediction.h"
#include "product_tree.h"

class Distribution {
public:
  // Reads the folder: what cannot be read is reported (the tree's names, a missing or
  // unreadable setup.ini). Read() is false when the folder itself cannot be listed.
  Distribution(const fs::path& folder, Report& report);
  Distribution(const Distribution&) = delete;
  Distribution& operator=(const Distribution&) = delete;

  bool Read() const { return read_; }
  const fs::path& Folder() const { return folder_; }
  const std::vector<TreeItem>& Tree() const { return tree_; }
  // The file or folder of that name (any letter case) in the distribution folder itself.
  const TreeItem* TopLevel(std::string_view name) const;

  // Whether setup.ini was read, and its bytes.
  bool HasManifest() const { return hasManifest_; }
  const std::string& ManifestBytes() const { return manifest_; }

  const DistributionFiles& Files() const { return *files_; }
  // The run into the destination the setup window proposes, and into the one an empty path
  // box gives; made when first asked for.
  const Prediction& Plan() const;
  const Prediction& FallbackPlan() const;
  // What a made distribution's SETUP.EXE lets through (none when it checks nothing), and the
  // differences from what was made, named; judged once, when first asked for.
  const std::optional<ListVerdict>& MadeVerdict() const;
  const Report& MadeFindings() const;
  // The Update run into the proposed destination over what an earlier install left there.
  Prediction UpdateOver(const WindowsVolume& installed) const;

private:
  fs::path folder_;
  bool read_ = false;
  std::vector<TreeItem> tree_;
  std::unique_ptr<DistributionFiles> files_;
  bool hasManifest_ = false;
  std::string manifest_;
  mutable std::unique_ptr<Prediction> plan_, fallbackPlan_;
  mutable bool judged_ = false;
  mutable std::optional<ListVerdict> verdict_;
  mutable Report findings_;
};
