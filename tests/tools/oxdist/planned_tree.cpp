#include "planned_tree.h"

#include <algorithm>
#include <map>
#include <set>

#include "code_page.h"
#include "package_layout.h"
#include "prediction.h"

namespace {

// The volume's nodes by their folded path, as found without normalising again.
using NodesByPath = std::map<std::string, const WindowsVolume::Node*>;

// A node's path as a listing shows it: each name as the folder or file was first spelled
// (a later entry may spell a folder on its way in another letter case).
std::string Listed(const NodesByPath& nodes, const std::string& path) {
  const size_t split = path.rfind('\\');
  if (split == std::string::npos || split < 3) return path;
  const std::string parent = path.substr(0, split);
  const auto above = nodes.find(FoldCase(parent));
  return (above != nodes.end() ? Listed(nodes, above->second->path) : parent) + path.substr(split);
}

}  // namespace

std::vector<std::string> PredictedTree(const Prediction& prediction, bool withUninstaller) {
  const PredictedLine* uninstaller = prediction.UninstallerCopy();
  const WindowsVolume::Node* uninstallerNode =
      uninstaller && uninstaller->Succeeded() ? prediction.volume.Find(uninstaller->target) : nullptr;
  NodesByPath nodes;
  for (const WindowsVolume::Node* node : prediction.volume.Nodes()) nodes.emplace(FoldCase(node->path), node);
  std::vector<std::string> items;
  for (const WindowsVolume::Node* node : prediction.volume.Nodes()) {
    if (!withUninstaller && node == uninstallerNode) continue;
    std::string relative;
    if (!RelativeTo(prediction.destination, Listed(nodes, node->path), relative) || relative.empty())
      continue;
    items.push_back(relative + (node->folder ? "\\" : ""));
  }
  std::sort(items.begin(), items.end());
  return items;
}

std::vector<std::string> PackageTree(const PackageLayout& layout) {
  std::set<std::string> items;
  auto addFoldersAbove = [&](const std::string& path) {
    for (size_t slash = path.find('\\'); slash != std::string::npos; slash = path.find('\\', slash + 1))
      items.insert(path.substr(0, slash + 1));
  };
  for (const PackageFolder& folder : layout.folders)
    if (folder.created && !folder.path.empty()) {
      items.insert(folder.path + "\\");
      addFoldersAbove(folder.path);
    }
  for (const PackageFile& file : layout.files) {
    const std::string path = file.folder.empty() ? file.name : file.folder + "\\" + file.name;
    items.insert(path);
    addFoldersAbove(path);
  }
  return {items.begin(), items.end()};
}
