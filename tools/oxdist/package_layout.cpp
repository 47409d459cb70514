#include "package_layout.h"

#include <map>

#include "code_page.h"
#include "footprint.h"
#include "product_tree.h"
#include "setup/manifest.h"
#include "uninstall/known_files.h"
#include "uninstall_coverage.h"

using namespace known_files;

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

  void Entry(char kind, const std::string& path, int line) {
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
    file.folder = Folder(ParentOf(path)).path;
    file.name = NameOf(path);
    file.line = line;
    file.userOwned = kind == '0';
    file.permanent = !UninstallerRemovesFile(path);
    files_.emplace(folded, layout_.files.size());
    layout_.files.push_back(file);
  }

  // What the uninstaller deletes by mask and by name, and the folders it removes, as rows:
  // its fixed names also where the package installs them, as a user-owned file or one an
  // older version installed as user-owned stays with its component until these rows go.
  void AddRemovals() {
    const std::string images = NormalPath(kImagesFolder);
    for (const char* mask : kImageMasks) Removal(images, mask);
    Removal(images, "");
    for (const char* language : kLanguages) {
      const std::string pages = Join(kDocFolder, language);
      const std::string examples = Join(pages, kExamplesFolder);
      Removal(examples, kPageMask);
      Removal(examples, "");
      Removal(pages, kPageMask);
      Removal(pages, "");
    }
    Removal(kDocFolder, "");
    for (const char* name : kInstalledFiles) NamedRemoval(name);
    for (const char* name : kSampleFiles) NamedRemoval(NormalPath(name));
    Removal(kSamplesFolder, "");
    Removal("", "");
  }

  PackageLayout Take() { return std::move(layout_); }

private:
  void Removal(const std::string& folder, const std::string& name) {
    layout_.removals.push_back(RemovalRow{Folder(folder).path, name});
  }
  void NamedRemoval(const std::string& path) { Removal(ParentOf(path), NameOf(path)); }

  PackageLayout layout_;
  std::map<std::string, size_t> folders_, files_;
};

}  // namespace

std::string NormalPath(std::string_view path) {
  std::string normal;
  for (const std::string& part : PathParts(path))
    if (!part.empty() && part != ".") normal = Join(normal, part);
  return normal;
}

PackageLayout LayoutOfManifest(const std::string& manifestBytes) {
  LayoutBuilder builder;
  MemorySource source(manifestBytes);
  ManifestParser parser(source);
  parser.ReadCount();
  for (ManifestEntry entry; parser.NextEntry(entry);) {
    if (entry.kind != 'D' && entry.kind != '0' && entry.kind != '1') continue;
    builder.Entry(entry.kind, NormalPath(entry.path), parser.ItemLine());
  }
  builder.AddRemovals();
  return builder.Take();
}
