#include "windows_volume.h"

#include "code_page.h"
#include "rtl/strings.h"

namespace {

// The characters no Windows name holds: controls and <>"|?*.
struct BadCharacters {
  bool bad[256] = {};
  constexpr BadCharacters() {
    for (int c = 0; c < 32; ++c) bad[c] = true;
    for (char c : std::string_view("<>\"|?*")) bad[static_cast<unsigned char>(c)] = true;
  }
};
constexpr BadCharacters kBad;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool NormalPath(std::string_view raw, std::string& normal) {
  if (raw.size() < 3 || !IsLetter(raw[0]) || raw[1] != ':' || (raw[2] != '\\' && raw[2] != '/')) return false;
  normal.assign(raw.substr(0, 2));
  normal += '\\';
  size_t start = 3;
  for (size_t i = 3; i <= raw.size(); ++i) {
    if (i < raw.size() && raw[i] != '\\' && raw[i] != '/') continue;
    std::string_view name = raw.substr(start, i - start);
    start = i + 1;
    // Doubled separators collapse; "." stays, ".." goes up, never above the root.
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      const size_t slash = normal.rfind('\\');
      normal.resize(slash <= 2 ? 3 : slash);
      continue;
    }
    if (i == raw.size()) {
      // The last name loses every dot and blank at its end ...
      while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
      if (name.empty()) continue;
    } else if (name.back() == '.') {
      // ... a name before a separator one dot.
      name.remove_suffix(1);
    }
    if (normal.size() > 3) normal += '\\';
    normal += name;
  }
  return true;
}

std::string DeviceNameOf(std::string_view name) {
  std::string_view base = name.substr(0, name.find_first_of(".:"));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  const std::string upper = FoldCase(base);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (upper == device) return upper;
  // A port's number is a digit 1 to 9, or one of the superscript digits of Windows-1252
  // (Windows' own digit test counts them).
  const bool port = upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0);
  if (port && ((upper[3] >= '1' && upper[3] <= '9') || upper[3] == '\xB9' || upper[3] == '\xB2' || upper[3] == '\xB3'))
    return upper;
  return std::string();
}

namespace {

// One name, as Windows checks it; last: at the end of the path.
bool CheckName(std::string_view name, bool last, VolumeFault& fault) {
  for (char c : name) {
    if (kBad.bad[static_cast<unsigned char>(c)]) {
      fault.kind = VolumeFault::kBadCharacter;
      fault.name = name;
      fault.character = c;
      return false;
    }
  }
  if (name.find(':') != std::string_view::npos) {
    fault.kind = VolumeFault::kStream;
    fault.name = name;
    return false;
  }
  if (last && !DeviceNameOf(name).empty()) {
    fault.kind = VolumeFault::kDeviceName;
    fault.name = name;
    return false;
  }
  return true;
}

}  // namespace

bool CheckNames(std::string_view path, size_t from, VolumeFault& fault) {
  for (size_t start = from; start < path.size();) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (!CheckName(path.substr(start, end - start), end == path.size(), fault)) return false;
    start = end + 1;
  }
  return true;
}

bool RelativeTo(const std::string& folder, const std::string& normal, std::string& relative) {
  const std::string root = ExcludeTrailingBackslash(folder);
  if (FoldCase(normal.substr(0, root.size())) != FoldCase(root)) return false;
  if (normal.size() == root.size()) {
    relative.clear();
    return true;
  }
  if (normal[root.size()] != '\\') return false;
  relative = normal.substr(root.size() + 1);
  return true;
}

bool WindowsVolume::Resolve(const std::string& raw, size_t limit, std::string& normal, std::string& key,
                            VolumeFault& fault) {
  // The ANSI call hands the text on as it is: its length counts before normalisation.
  if (raw.size() > limit) {
    fault.kind = VolumeFault::kTooLong;
    fault.path = raw;
    fault.length = raw.size();
    fault.limit = limit;
    return false;
  }
  if (!NormalPath(raw, normal)) {
    fault.kind = VolumeFault::kNoFolder;
    fault.path = raw;
    return false;
  }
  if (!CheckNames(normal, 3, fault)) return false;
  key = FoldCase(normal);
  return true;
}

void WindowsVolume::AddFolder(const std::string& path) {
  std::string normal;
  if (!NormalPath(path, normal)) return;
  auto add = [&](const std::string& folder) { nodes_.emplace(FoldCase(folder), Node{true, folder, 0, nullptr}); };
  add(normal.substr(0, 3));
  for (size_t cut = normal.find('\\', 3); cut != std::string::npos; cut = normal.find('\\', cut + 1))
    add(normal.substr(0, cut));
  add(normal);
}

const WindowsVolume::Node* WindowsVolume::Find(const std::string& path) const {
  std::string normal, key;
  VolumeFault ignored;
  if (!Resolve(path, kMaxPath, normal, key, ignored)) return nullptr;
  const auto found = nodes_.find(key);
  return found == nodes_.end() ? nullptr : &found->second;
}

std::vector<const WindowsVolume::Node*> WindowsVolume::Nodes() const {
  std::vector<const Node*> nodes;
  nodes.reserve(nodes_.size());
  for (const auto& [key, node] : nodes_) nodes.push_back(&node);
  return nodes;
}

bool WindowsVolume::IsFolder(const std::string& path) const {
  const Node* node = Find(path);
  return node && node->folder;
}

bool WindowsVolume::IsFile(const std::string& path) const {
  const Node* node = Find(path);
  return node && !node->folder;
}

bool WindowsVolume::FoldersAbove(const std::string& key, const std::string& normal, VolumeFault& fault) const {
  // Files come folder by folder: the folder found for the last one is still there (the
  // model never removes anything, and a folder stays a folder).
  const size_t last = key.rfind('\\');
  const size_t parent = last <= 2 ? 3 : last;
  if (key.compare(0, parent, lastFolder_) == 0 && lastFolder_.size() == parent) return true;
  // From the root down, every folder above the last name.
  std::string above;
  for (size_t cut = 3; cut < normal.size(); cut = normal.find('\\', cut + 1)) {
    const size_t length = cut == 3 ? 3 : cut;
    above.assign(key, 0, length);
    const auto found = nodes_.find(above);
    if (found == nodes_.end()) {
      fault.kind = VolumeFault::kNoFolder;
      fault.path = normal.substr(0, length);
      return false;
    }
    if (!found->second.folder) {
      fault.kind = VolumeFault::kFileInTheWay;
      fault.path = found->second.path;
      fault.line = found->second.line;
      return false;
    }
    if (normal.find('\\', cut + 1) == std::string::npos) break;
  }
  lastFolder_.assign(key, 0, parent);
  return true;
}

bool WindowsVolume::CreateFolder(const std::string& path, int line, VolumeFault& fault) {
  std::string normal, key;
  if (!Resolve(path, kMaxFolderPath, normal, key, fault)) return false;
  const auto found = nodes_.find(key);
  if (found != nodes_.end()) {
    fault.kind = found->second.folder ? VolumeFault::kFolderInTheWay : VolumeFault::kFileInTheWay;
    fault.path = found->second.path;
    fault.line = found->second.line;
    return false;
  }
  if (!FoldersAbove(key, normal, fault)) return false;
  nodes_.emplace(key, Node{true, normal, line, nullptr});
  return true;
}

bool WindowsVolume::WriteFile(const std::string& path, int line, const TreeItem* source, VolumeFault& fault,
                              Replaced& replaced, std::string& normal) {
  std::string key;
  if (!Resolve(path, kMaxPath, normal, key, fault)) return false;
  const auto found = nodes_.find(key);
  if (found != nodes_.end() && found->second.folder) {
    fault.kind = VolumeFault::kFolderInTheWay;
    fault.path = found->second.path;
    fault.line = found->second.line;
    return false;
  }
  if (!FoldersAbove(key, normal, fault)) return false;
  if (found != nodes_.end()) {
    replaced = Replaced{true, found->second.line, found->second.source};
    found->second.line = line;
    found->second.source = source;
    return true;
  }
  nodes_.emplace(key, Node{false, normal, line, source});
  return true;
}
