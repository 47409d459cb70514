#include "previous_install.h"

#include <algorithm>
#include <map>

#include "code_page.h"
#include "footprint.h"
#include "prediction.h"
#include "product_tree.h"
#include "rtl/strings.h"
#include "uninstall_coverage.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(std::string_view ansi) { return "\"" + ShowAnsi(ansi) + "\""; }

// A distribution folder's files and manifest, read once.
struct ReadDistribution {
  fs::path folder;
  std::vector<TreeItem> tree;
  std::string manifest;
};

// False with the reason in faults (a folder that cannot be listed, or no setup.ini); faults of
// single names in the folder are check's business, not the update's.
bool Read(const fs::path& folder, ReadDistribution& read, Report& faults) {
  Report listing;
  read.folder = folder;
  if (!ListTree(folder, listing, read.tree)) {
    faults.Append(listing);
    return false;
  }
  const TreeItem* item = FindTopLevel(read.tree, footprint::kManifestName);
  if (item && !item->folder && ReadWhole(PathOfName(folder, item->name), read.manifest)) return true;
  faults.Error(Utf8Of(folder), 0, "the previous distribution has no setup.ini it can read, so nothing tells what it installed");
  return false;
}

// A file an install copied: its path below the destination, as the manifest's line wrote it.
struct InstalledFile {
  std::string path;  // relative, normal form
  int line = 0;
  char kind = 0;
  const TreeItem* source = nullptr;
};

// Each file an install leaves, by its folded path (a later copy over it counts).
std::map<std::string, InstalledFile> InstalledFiles(const Prediction& install) {
  std::map<std::string, InstalledFile> files;
  for (const PredictedLine& line : install.lines) {
    std::string path;
    if ((line.kind != '0' && line.kind != '1') || !line.source || line.fault.kind != VolumeFault::kNone ||
        !RelativeTo(install.destination, line.target, path) || path.empty())
      continue;
    files[FoldCase(path)] = InstalledFile{path, line.manifestLine, line.kind, line.source};
  }
  return files;
}

std::string Content(const ReadDistribution& dist, const TreeItem* item) {
  std::string bytes;
  return ReadWhole(PathOfName(dist.folder, item->name), bytes) ? bytes : std::string();
}

// What becomes of a file the update leaves, at the uninstall.
std::string AtUninstall(const std::string& path) {
  return UninstallerRemovesFile(path)
             ? "; the uninstaller removes it"
             : "; the uninstaller's lists do not remove it: it stays on every updated machine for ever, and the "
               "product folder with it";
}

class UpdateCheck {
public:
  UpdateCheck(const ReadDistribution& now, const ReadDistribution& before, Report& report)
      : now_(now), before_(before), report_(report), shown_(Utf8Of(before.folder / footprint::kManifestName)) {}

  void Run() {
    const Prediction earlier = PredictInstall(before_.manifest, DistributionFiles(before_.tree), DefaultPlace());
    const Prediction fresh = PredictInstall(now_.manifest, DistributionFiles(now_.tree), DefaultPlace());
    const auto old = InstalledFiles(earlier), current = InstalledFiles(fresh);
    std::vector<const InstalledFile*> added;  // user-owned files the earlier version did not install
    for (const auto& [key, file] : current)
      if (file.kind == '0' && old.count(key) == 0) added.push_back(&file);
    std::vector<const InstalledFile*> droppedUserFiles;
    for (const auto& [key, file] : old) {
      if (const auto kept = current.find(key); kept != current.end()) {
        if (file.kind == '0' && kept->second.kind == '1')
          Warn(file, "the user-owned " + Quoted(file.path) + " is a \"1\" entry now (line " +
                         std::to_string(kept->second.line) + "): every update overwrites the user's edits");
        continue;
      }
      if (file.kind == '0')
        droppedUserFiles.push_back(&file);
      else
        Warn(file, Quoted(file.path) + " is no longer installed: an update leaves the earlier copy in place" +
                       AtUninstall(file.path));
    }
    // A user-owned file of the same content, or of the same name in another folder, is the
    // dropped one renamed.
    std::vector<const InstalledFile*> unmatched;
    for (const InstalledFile* file : droppedUserFiles) {
      const InstalledFile* renamed = TakeRename(*file, added);
      if (renamed)
        Warn(*file, "the user-owned " + Quoted(file->path) + " is now " + Quoted(renamed->path) +
                        ": an update installs " + Quoted(renamed->path) + " from the default, while the user's edits "
                        "stay in " + Quoted(file->path) + AtUninstall(file->path));
      else
        unmatched.push_back(file);
    }
    for (const InstalledFile* file : unmatched) {
      std::string text = "the user-owned " + Quoted(file->path) + " is no longer installed: the user's edits stay in it";
      if (!added.empty()) {
        text += ", and if it was renamed to ";
        for (size_t i = 0; i < added.size(); ++i) text += (i > 0 ? " or " : "") + Quoted(added[i]->path);
        text += ", the update installs that from the default";
      }
      Warn(*file, text + AtUninstall(file->path));
    }
  }

private:
  void Warn(const InstalledFile& file, std::string text) { report_.Warning(shown_, file.line, std::move(text)); }

  // The added user-owned file the dropped one became, taken out of added; nullptr when none.
  const InstalledFile* TakeRename(const InstalledFile& dropped, std::vector<const InstalledFile*>& added) const {
    const std::string content = Content(before_, dropped.source);
    const std::string name = FoldCase(ExtractFileName(dropped.path));
    auto match = std::find_if(added.begin(), added.end(),
                              [&](const InstalledFile* file) { return Content(now_, file->source) == content; });
    if (match == added.end())
      match = std::find_if(added.begin(), added.end(),
                           [&](const InstalledFile* file) { return FoldCase(ExtractFileName(file->path)) == name; });
    if (match == added.end()) return nullptr;
    const InstalledFile* found = *match;
    added.erase(match);
    return found;
  }

  const ReadDistribution& now_;
  const ReadDistribution& before_;
  Report& report_;
  const std::string shown_;  // the earlier setup.ini, as diagnostics name it
};

}  // namespace

void CheckAgainstPrevious(const fs::path& dist, const fs::path& previous, Report& report) {
  ReadDistribution now, before;
  Report ignored;  // check reports what is wrong with the new distribution
  if (Read(previous, before, report) && Read(dist, now, ignored)) UpdateCheck(now, before, report).Run();
}

std::vector<std::string> PredictedUpdateLog(const fs::path& dist, const fs::path& previous) {
  std::vector<std::string> log;
  ReadDistribution now, before;
  Report ignored;
  if (!Read(previous, before, ignored) || !Read(dist, now, ignored)) return log;
  const Prediction earlier = PredictInstall(before.manifest, DistributionFiles(before.tree), DefaultPlace());
  InstallPlace place = DefaultPlace();
  place.mode = SetupMode::Update;
  place.installed = &earlier.volume;
  for (const PredictedLine& line : PredictInstall(now.manifest, DistributionFiles(now.tree), place).lines)
    log.push_back(Visible(ShowAnsi(line.text)));
  return log;
}
