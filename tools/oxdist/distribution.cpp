#include "distribution.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "code_page.h"
#include "footprint.h"
#include "made_distribution.h"
#include "rtl/exceptions.h"

Distribution::Distribution(const fs::path& folder, Report& report) : folder_(folder) {
  read_ = ListTree(folder, report, tree_);
  files_ = std::make_unique<DistributionFiles>(tree_);
  if (!read_) return;
  const TreeItem* item = TopLevel(footprint::kManifestName);
  const char* manifest = footprint::kManifestName;
  if (!item) {
    report.Error(manifest, 0, InOutErrorText(2) + ": SETUP.EXE finds no setup.ini beside it and installs nothing");
    return;
  }
  if (item->folder) {
    // Windows refuses to open a folder as a file.
    report.Error(manifest, 0, InOutErrorText(5) + ": setup.ini is a folder");
    return;
  }
  std::ifstream in(PathOfName(folder, item->name), std::ios::binary);
  if (!in) {
    report.Error(manifest, 0, InOutErrorText(5) + ": " + std::generic_category().message(errno));
    return;
  }
  std::ostringstream content;
  content << in.rdbuf();
  manifest_ = content.str();
  hasManifest_ = true;
}

const TreeItem* Distribution::TopLevel(std::string_view name) const { return FindTopLevel(tree_, name); }

const std::optional<ListVerdict>& Distribution::MadeVerdict() const {
  if (!judged_) verdict_ = JudgeMadeDistribution(folder_, tree_, manifest_, &findings_);
  judged_ = true;
  return verdict_;
}

const Report& Distribution::MadeFindings() const {
  MadeVerdict();
  return findings_;
}

const Prediction& Distribution::Plan() const {
  if (!plan_) plan_ = std::make_unique<Prediction>(PredictInstall(manifest_, *files_, DefaultPlace()));
  return *plan_;
}

const Prediction& Distribution::FallbackPlan() const {
  if (!fallbackPlan_)
    fallbackPlan_ = std::make_unique<Prediction>(PredictInstall(manifest_, *files_, FallbackPlace()));
  return *fallbackPlan_;
}

Prediction Distribution::UpdateOver(const WindowsVolume& installed) const {
  InstallPlace place = DefaultPlace();
  place.mode = SetupMode::Update;
  place.installed = &installed;
  return PredictInstall(manifest_, *files_, place);
}
