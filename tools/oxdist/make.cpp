#include "make.h"

#include <fstream>
#include <system_error>

#include "check.h"
#include "code_page.h"
#include "footprint.h"
#include "product_tree.h"
#include "rtl/strings.h"
#include "setup/manifest.h"
#include "signing.h"
#include "wildcard.h"

namespace {

constexpr const char* kManifest = footprint::kManifestName;
constexpr const char* kSetupExe = footprint::kSetupExeName;

bool IsUserOwned(const std::string& name, const std::vector<std::string>& masks) {
  const std::string fileName = ExtractFileName(name);
  for (const std::string& mask : masks) {
    const bool wholePath = mask.find('\\') != std::string::npos;
    if (MatchesMask(wholePath ? name : fileName, mask)) return true;
  }
  return false;
}

// Faults of the tree that would give a broken distribution; reported under the tree's names.
void CheckProductTree(const std::vector<TreeItem>& tree, Report& report) {
  for (const TreeItem& item : tree) {
    if (item.name.size() > kMaxEntryPathLength)
      report.Error(item.shown, 0,
                   "the path has " + std::to_string(item.name.size()) + " characters: setup.ini holds at most 255");
    const std::string folded = FoldCase(item.name);
    if (folded == FoldCase(kManifest) || folded == FoldCase(kSetupExe))
      report.Error(item.shown, 0, "make writes the distribution's own " + item.name + ": leave it out of the product tree");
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

bool WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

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
  std::string error;
  if (SignProgram(dist / kSetupExe, pkcs12, passwordFile, error)) return true;
  report.Error(kSetupExe, 0, "not signed: " + error);
  return false;
}

Report MakeDistribution(const std::filesystem::path& product, const std::filesystem::path& dist,
                        const MakeOptions& options) {
  Report report;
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
  CheckProductTree(tree, report);
  std::error_code error;
  if (!std::filesystem::is_regular_file(options.setup, error))
    report.Error(Utf8Of(options.setup), 0, "no SETUP.EXE to ship here: give one with --setup");
  if (std::filesystem::exists(dist, error) && !std::filesystem::is_directory(dist, error))
    report.Error(Utf8Of(dist), 0, "not a folder: make writes the distribution into a new or empty folder");
  else if (std::filesystem::exists(dist, error) && !std::filesystem::is_empty(dist, error))
    report.Error(Utf8Of(dist), 0, "the distribution folder is not empty: make writes into a new or empty folder");
  if (report.Count(Severity::kError) > 0) return report;

  std::filesystem::create_directories(dist, error);
  if (error) {
    report.Error(Utf8Of(dist), 0, "cannot make the folder: " + error.message());
    return report;
  }
  if (!CopyTree(product, dist, tree, report)) return report;
  std::filesystem::copy_file(options.setup, dist / kSetupExe, error);
  if (error) {
    report.Error(kSetupExe, 0, "cannot copy " + Utf8Of(options.setup) + ": " + error.message());
    return report;
  }
  if (!WriteFile(dist / kManifest, ManifestOf(tree, masks))) {
    report.Error(kManifest, 0, "cannot write it");
    return report;
  }
  if (!options.pkcs12.empty() && !SignDistribution(dist, options.pkcs12, options.passwordFile, report)) return report;
  return CheckDistribution(dist, CheckOptions{options.caFile});
}
