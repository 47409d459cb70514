#include "package_layout.h"

#include <algorithm>
#include <map>
#include <vector>

#include "code_page.h"
#include "footprint.h"
#include "prediction.h"
#include "uninstall/removal_shape.h"
#include "uninstall_coverage.h"

namespace {

std::string Join(const std::string& folder, const std::string& name) { return folder.empty() ? name : folder + "\\" + name; }

std::string ParentOf(const std::string& path) {
  const size_t split = path.rfind('\\');
  return split == std::string::npos ? std::string() : path.substr(0, split);
}

std::string NameOf(const std::string& path) {
  const size_t split = path.rfind('\\');
  return split == std::string::npos ? path : path.substr(split + 1);
}

class LayoutBuilder {
public:
  LayoutBuilder() { Folder(""); }

  // The folder of that path (any letter case), added with its parents when new.
  PackageFolder& Folder(const std::string& path) {
    const std::string folded = FoldCase(path);
    if (auto found = folders_.find(folded); found != folders_.end()) return layout_.folders[found->second];
    // Spelled below its parent as the parent was first met.
    PackageFolder folder;
    if (!path.empty()) folder.parent = Folder(ParentOf(path)).path;
    folder.name = NameOf(path);
    folder.path = path.empty() ? path : Join(folder.parent, folder.name);
    folder.permanent = !UninstallerRemovesFolder(path);
    folders_.emplace(folded, layout_.folders.size());
    layout_.folders.push_back(folder);
    return layout_.folders.back();
  }

  void Entry(char kind, const std::string& path, const std::string& source, int line) {
    if (kind == 'D') {
      Folder(path).created = true;
      return;
    }
    const std::string folded = FoldCase(path);
    if (auto found = files_.find(folded); found != files_.end()) {
      // SETUP.EXE copies the file once per entry: a "1" entry overwrites what a "0" one kept.
      if (kind == '1') layout_.files[found->second].userOwned = false;
      return;
    }
    PackageFile file;
    file.path = path;
    file.source = source;
    file.folder = Folder(ParentOf(path)).path;
    file.name = NameOf(path);
    file.line = line;
    file.userOwned = kind == '0';
    file.permanent = !UninstallerRemovesFile(path);
    files_.emplace(folded, layout_.files.size());
    layout_.files.push_back(file);
  }

  // A folder the run made without an entry naming it (on the way to another, or for a line
  // that failed after it): the package holds it, and makes it when nothing lies in it.
  void MadeOnTheWay(const std::string& path) { madeOnTheWay_.push_back(Folder(path).path); }
  void KeepEmptyFolders() {
    for (const std::string& path : madeOnTheWay_) {
      const std::string below = FoldCase(path) + "\\";
      auto holds = [&](const std::map<std::string, size_t>& items) {
        const auto next = items.lower_bound(below);
        return next != items.end() && next->first.compare(0, below.size(), below) == 0;
      };
      if (!holds(files_) && !holds(folders_)) Folder(path).created = true;
    }
  }

  // What the uninstaller deletes by mask and by name, and the folders it removes, as rows,
  // in its order: its fixed names also where the package installs them, as a user-owned
  // file or one an older version installed as user-owned stays with its component until
  // these rows go.
  void AddRemovals() {
    for (const RemovalOp& op : RemovalShape()) {
      if (op.kind == RemovalOp::kDeleteByMask || op.kind == RemovalOp::kDeleteFile) Removal(op.folder, op.name);
      if (op.kind == RemovalOp::kEnter || op.kind == RemovalOp::kEnterToRemove)
        entered_.push_back({op.folder, op.kind == RemovalOp::kEnterToRemove});
      if (op.kind == RemovalOp::kLeave) {
        if (entered_.back().second) Removal(entered_.back().first, "");  // the folder once empty
        entered_.pop_back();
      }
    }
    Removal("", "");
  }

  PackageLayout Take() { return std::move(layout_); }

private:
  void Removal(const std::string& folder, const std::string& name) {
    layout_.removals.push_back(RemovalRow{Folder(folder).path, name});
  }

  PackageLayout layout_;
  std::map<std::string, size_t> folders_, files_;
  std::vector<std::pair<std::string, bool>> entered_;
  std::vector<std::string> madeOnTheWay_;  // the folders entered, innermost last; whether each goes
};

}  // namespace

PackageLayout LayoutOfPlan(const Prediction& plan) {
  // The folders each line made, also on its way to another folder or a file, and also where
  // the line then failed: they stay, so the package makes them too.
  std::multimap<int, std::string> foldersByLine;
  for (const WindowsVolume::Node* node : plan.volume.Nodes()) {
    std::string relative;
    if (node->folder && RelativeTo(plan.destination, node->path, relative) && !relative.empty())
      foldersByLine.emplace(node->line, relative);
  }
  LayoutBuilder builder;
  for (const PredictedLine& line : plan.lines) {
    if (line.step.action == StepAction::kCopyUninstaller) continue;
    std::vector<std::string> made;
    for (auto [at, end] = foldersByLine.equal_range(line.step.line); at != end; ++at) made.push_back(at->second);
    // Parents first, the same order on every build.
    std::sort(made.begin(), made.end(), [](const std::string& a, const std::string& b) {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const std::string& folder : made) builder.MadeOnTheWay(folder);
    if (!line.Succeeded()) continue;
    // Where the step made or wrote, below the destination, as Windows opens it.
    std::string relative;
    if (line.target.empty() || !RelativeTo(plan.destination, line.target, relative)) continue;
    builder.Entry(line.step.kind, relative, line.source ? line.source->name : std::string(), line.step.line);
  }
  builder.KeepEmptyFolders();
  builder.AddRemovals();
  return builder.Take();
}
