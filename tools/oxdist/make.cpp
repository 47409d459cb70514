#include "make.h"

#include <random>
#include <system_error>

#include "check.h"
#include "code_page.h"
#include "footprint.h"
#include "made_distribution.h"
#include "pe_image.h"
#include "prediction.h"
#include "product_tree.h"
#include "rtl/strings.h"
#include "setup/manifest.h"
#include "signing.h"
#include "wildcard.h"

namespace {

constexpr const char* kManifest = footprint::kManifestName;
constexpr const char* kSetupExe = footprint::kSetupExeName;

bool HasErrors(const Report& report) { return report.ExitStatus(false) == 2; }

bool IsUserOwned(const std::string& name, const std::vector<std::string>& masks) {
  const std::string fileName = ExtractFileName(name);
  for (const std::string& mask : masks) {
    const bool wholePath = mask.find('\\') != std::string::npos;
    if (MatchesMask(wholePath ? name : fileName, mask)) return true;
  }
  return false;
}

// The items of the tree in the order of the manifest's lines: the count and the lone D
// first (none), then the folders, then the files.
std::vector<const TreeItem*> ItemsByLine(const std::vector<TreeItem>& tree) {
  std::vector<const TreeItem*> lines(3, nullptr);
  for (const TreeItem& item : tree)
    if (item.folder) lines.push_back(&item);
  for (const TreeItem& item : tree)
    if (!item.folder) lines.push_back(&item);
  return lines;
}

// Faults of the tree that would give a broken distribution; reported under the tree's names.
void CheckProductTree(const std::vector<TreeItem>& tree, const std::string& manifest, Report& report) {
  ReportLetterCase(tree, report);
  const std::string manifestName = FoldCase(kManifest), setupName = FoldCase(kSetupExe),
                    uninstallerName = FoldCase(footprint::kUninstallerExe);
  for (const TreeItem& item : tree) {
    if (item.name.size() > kMaxEntryPathLength)
      report.Error(item.shown, 0,
                   "the path has " + std::to_string(item.name.size()) + " characters: setup.ini holds at most 255");
    const std::string folded = FoldCase(item.name);
    if (folded == manifestName || folded == setupName)
      report.Error(item.shown, 0, "make writes the distribution's own " + item.name + ": leave it out of the product tree");
    if (folded == uninstallerName)
      report.Error(item.shown, 0, "SETUP.EXE copies itself over it as its uninstaller " +
                                      std::string(footprint::kUninstallerExe) +
                                      " after the last file: leave it out of the product tree");
  }
  // What SETUP.EXE would make of the manifest of this tree: every line it fails on (once
  // the tree's own faults, which would show here again, are mended).
  if (HasErrors(report)) return;
  const std::vector<const TreeItem*> items = ItemsByLine(tree);
  const Prediction prediction = PredictInstall(manifest, DistributionFiles(tree), DefaultPlace());
  for (const PredictedLine& line : prediction.lines) {
    const size_t index = static_cast<size_t>(line.step.line);
    if (!line.Failed() || index >= items.size() || !items[index] ||
        items[index]->name.size() > kMaxEntryPathLength)
      continue;
    report.Error(items[index]->shown, 0, WhySetupFails(line, prediction.destination));
  }
}

// Every --user-owned mask must keep some file from being overwritten by an update.
void CheckMasks(const std::vector<std::string>& utf8Masks, const std::vector<std::string>& masks,
                const std::vector<TreeItem>& tree, Report& report) {
  for (size_t i = 0; i < masks.size(); ++i) {
    const std::string label = "--user-owned \"" + utf8Masks[i] + "\"";
    if (masks[i].empty()) {
      report.Error(label, 0, "an empty mask matches no file");
      continue;
    }
    bool matches = false;
    for (const TreeItem& item : tree) matches = matches || (!item.folder && IsUserOwned(item.name, {masks[i]}));
    if (!matches)
      report.Error(label, 0,
                   "the mask matches no file of the product tree: the file it is meant for becomes a \"1\" entry, "
                   "which every update overwrites");
  }
}

bool CopyTree(const std::filesystem::path& product, const std::filesystem::path& dist, const std::vector<TreeItem>& tree,
              Report& report) {
  for (const TreeItem& item : tree) {
    std::error_code error;
    const std::filesystem::path target = dist / PathFromUtf8(item.shown);
    if (item.folder)
      std::filesystem::create_directories(target, error);
    else
      std::filesystem::copy_file(product / PathFromUtf8(item.shown), target, error);
    if (error) {
      report.Error(item.shown, 0, "cannot copy into the distribution: " + error.message());
      return false;
    }
  }
  return true;
}

// The folder a distribution is made in, beside where it goes: removed unless it was moved
// into place, so a failure leaves nothing behind.
class PartialFolder {
public:
  explicit PartialFolder(const std::filesystem::path& dist) {
    std::random_device random;
    path_ = dist.parent_path() / ("." + Utf8Of(dist.filename()) + ".partial-" + std::to_string(random()));
  }
  ~PartialFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  PartialFolder(const PartialFolder&) = delete;
  PartialFolder& operator=(const PartialFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

  // Moves it to dist (a missing or empty folder); false with the reason when it cannot.
  bool MoveTo(const std::filesystem::path& dist, std::string& reason) {
    std::error_code error;
    const bool existed = std::filesystem::exists(dist, error);
    if (existed) std::filesystem::remove(dist, error);  // empty: checked before
    if (!error) std::filesystem::rename(path_, dist, error);
    if (error) {
      if (existed) std::filesystem::create_directory(dist);
      reason = error.message();
      return false;
    }
    path_.clear();
    return true;
  }

private:
  std::filesystem::path path_;
};

}  // namespace

std::string ManifestOf(const std::vector<TreeItem>& tree, const std::vector<std::string>& ansiMasks) {
  std::string folders = "D\r\n", files;
  int count = 0;
  for (const TreeItem& item : tree) {
    if (item.folder) {
      folders += "D " + item.name + "\r\n";
    } else {
      files += (IsUserOwned(item.name, ansiMasks) ? "0 " : "1 ") + item.name + "\r\n";
      ++count;
    }
  }
  return std::to_string(count) + "\r\n" + folders + files;
}

bool SignDistribution(const std::filesystem::path& dist, const std::filesystem::path& pkcs12,
                      const std::filesystem::path& passwordFile, Report& report) {
  // The list's digest goes into the program first, so the signature covers it.
  if (!WriteFileList(dist, report)) return false;
  std::string error;
  if (SignProgram(dist / kSetupExe, pkcs12, passwordFile, error)) return true;
  report.Error(kSetupExe, 0, "not signed: " + error);
  return false;
}

Report MakeDistribution(const std::filesystem::path& product, const std::filesystem::path& given,
                        const MakeOptions& options) {
  Report report;
  // Where it goes, as a folder name of its own ("out/" and "." name their folder).
  std::filesystem::path dist = std::filesystem::absolute(given).lexically_normal();
  if (dist.filename().empty()) dist = dist.parent_path();
  std::vector<std::string> masks;
  for (const std::string& mask : options.userOwned) {
    std::string ansi;
    if (!Utf8ToAnsi(mask, ansi)) {
      report.Error(mask, 0, "the ANSI code page (Windows-1252) cannot hold this mask");
      return report;
    }
    masks.push_back(WithBackslashes(ansi));
  }
  std::vector<TreeItem> tree;
  if (!ListTree(product, report, tree)) return report;
  CheckMasks(options.userOwned, masks, tree, report);
  const std::string manifest = ManifestOf(tree, masks);
  CheckProductTree(tree, manifest, report);
  std::error_code error;
  if (!options.setupFault.empty()) {
    report.Error("--setup", 0, options.setupFault);
  } else if (std::string kind = NotAFile(options.setup); !kind.empty()) {
    report.Error(Utf8Of(options.setup), 0, "the SETUP.EXE to ship is " + kind + ", not a file");
  } else if (!std::filesystem::is_regular_file(options.setup, error)) {
    report.Error(Utf8Of(options.setup), 0, "no SETUP.EXE to ship here: give one with --setup");
  } else if (const PeImage image = ReadPeImage(options.setup); !image.fault.empty()) {
    report.Error(Utf8Of(options.setup), 0, "the SETUP.EXE to ship is " + image.fault);
  }
  if (std::filesystem::exists(dist, error) && !std::filesystem::is_directory(dist, error))
    report.Error(Utf8Of(given), 0, "not a folder: make writes the distribution into a new or empty folder");
  else if (std::filesystem::exists(dist, error) && !std::filesystem::is_empty(dist, error))
    report.Error(Utf8Of(given), 0, "the distribution folder is not empty: make writes into a new or empty folder");
  if (HasErrors(report)) return report;

  // Made in full beside dist, and moved there only when everything, signing included, went.
  if (!dist.parent_path().empty()) std::filesystem::create_directories(dist.parent_path(), error);
  PartialFolder partial(dist);
  std::filesystem::create_directory(partial.Path(), error);
  if (error) {
    report.Error(Utf8Of(given), 0, "cannot make a folder beside it: " + error.message());
    return report;
  }
  if (!CopyTree(product, partial.Path(), tree, report)) return report;
  std::filesystem::copy_file(options.setup, partial.Path() / kSetupExe, error);
  if (error) {
    report.Error(kSetupExe, 0, "cannot copy " + Utf8Of(options.setup) + ": " + error.message());
    return report;
  }
  if (!WriteWhole(partial.Path() / kManifest, manifest)) {
    report.Error(kManifest, 0, "cannot write it");
    return report;
  }
  if (options.pkcs12.empty() ? !WriteFileList(partial.Path(), report)
                             : !SignDistribution(partial.Path(), options.pkcs12, options.passwordFile, report))
    return report;
  Report checked = CheckDistribution(partial.Path(), CheckOptions{options.caFile});
  report.Append(checked);
  if (HasErrors(report)) return report;
  std::string reason;
  if (!partial.MoveTo(dist, reason))
    report.Error(Utf8Of(given), 0, "cannot move the distribution into place: " + reason);
  return report;
}
