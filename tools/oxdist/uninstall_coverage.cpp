#include "uninstall_coverage.h"

#include <string>
#include <vector>

#include "code_page.h"
#include "footprint.h"
#include "product_tree.h"
#include "uninstall/known_files.h"
#include "short_name_match.h"

using namespace known_files;

namespace {

bool Same(std::string_view a, std::string_view b) { return FoldCase(a) == FoldCase(b); }

bool IsLanguage(std::string_view name) {
  for (const char* language : kLanguages)
    if (Same(name, language)) return true;
  return false;
}

// The folders the uninstaller removes, as parts: DOC, DOC\Images, DOC\<language>,
// DOC\<language>\Examples, Samples.
bool IsRemovedFolder(const std::vector<std::string>& parts) {
  const std::vector<std::string> images = PathParts(kImagesFolder);
  if (parts.size() == 1) return Same(parts[0], kDocFolder) || Same(parts[0], kSamplesFolder);
  if (parts.size() < 2 || !Same(parts[0], kDocFolder)) return false;
  if (parts.size() == 2) return Same(parts[1], images[1]) || IsLanguage(parts[1]);
  return parts.size() == 3 && IsLanguage(parts[1]) && Same(parts[2], kExamplesFolder);
}

}  // namespace

bool UninstallerRemovesFile(std::string_view path) {
  for (const char* name : kInstalledFiles)
    if (Same(path, name)) return true;
  for (const char* name : kSampleFiles)
    if (Same(path, name)) return true;
  // Its copy of itself goes with the self-removal script.
  if (Same(path, footprint::kUninstallerExe)) return true;

  std::vector<std::string> parts = PathParts(path);
  const std::string name = parts.back();
  parts.pop_back();
  // Deletion by mask passes over names that begin with a dot.
  if (name.empty() || name[0] == '.' || !IsRemovedFolder(parts) || parts.size() < 2) return false;
  if (parts.size() == 2 && Same(parts[1], PathParts(kImagesFolder)[1])) {
    for (const char* mask : kImageMasks)
      if (MatchesMaskOrShortName(name, mask)) return true;
    return false;
  }
  return MatchesMaskOrShortName(name, kPageMask);
}

bool UninstallerRemovesFolder(std::string_view path) { return path.empty() || IsRemovedFolder(PathParts(path)); }
