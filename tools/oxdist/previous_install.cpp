#include "previous_install.h"

#include <algorithm>
#include <map>

#include "code_page.h"
#include "footprint.h"
#include "distribution.h"
#include "prediction.h"
#include "product_tree.h"
#include "rtl/strings.h"
#include "uninstall_coverage.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(std::string_view ansi) { return "\"" + ShowAnsi(ansi) + "\""; }

// A distribution read for the update: false with the reason in faults (a folder that cannot
// be listed, or no setup.ini); faults of single names in the folder are check's business,
// not the update's.
bool Readable(const Distribution& dist, const Report& reading, Report& faults) {
  if (!dist.Read()) {
    faults.Append(reading);
    return false;
  }
  if (dist.HasManifest()) return true;
  faults.Error(Utf8Of(dist.Folder()), 0,
               "the previous distribution has no setup.ini it can read, so nothing tells what it installed");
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
    if (line.step.action != StepAction::kCopyFile || !line.Succeeded() ||
        !RelativeTo(install.destination, line.target, path) || path.empty())
      continue;
    files[FoldCase(path)] = InstalledFile{path, line.step.line, line.step.kind, line.source};
  }
  return files;
}

std::string Content(const Distribution& dist, const TreeItem* item) {
  std::string bytes;
  return ReadWhole(PathOfName(dist.Folder(), item->name), bytes) ? bytes : std::string();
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
  UpdateCheck(const Distribution& now, const Distribution& before, Report& report)
      : now_(now), before_(before), report_(report), shown_(Utf8Of(before.Folder() / footprint::kManifestName)) {}

  void Run() {
    const auto old = InstalledFiles(before_.Plan()), current = InstalledFiles(now_.Plan());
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

  const Distribution& now_;
  const Distribution& before_;
  Report& report_;
  const std::string shown_;  // the earlier setup.ini, as diagnostics name it
};

}  // namespace

void CheckAgainstPrevious(const Distribution& now, const fs::path& previous, Report& report) {
  Report reading;
  const Distribution before(previous, reading);
  if (Readable(before, reading, report) && now.Read() && now.HasManifest()) UpdateCheck(now, before, report).Run();
}

std::vector<std::string> PredictedUpdateLog(const Distribution& now, const fs::path& previous) {
  std::vector<std::string> log;
  Report ignored;
  const Distribution before(previous, ignored);
  if (!Readable(before, ignored, ignored) || !now.Read() || !now.HasManifest()) return log;
  for (const std::string& line : now.UpdateOver(before.Plan().volume).Log()) log.push_back(Visible(ShowAnsi(line)));
  return log;
}
