#include "uninstall_coverage.h"

#include <string>
#include <vector>

#include "code_page.h"
#include "footprint.h"
#include "short_name_match.h"
#include "uninstall/removal_shape.h"

namespace {

bool Same(std::string_view a, std::string_view b) { return FoldCase(a) == FoldCase(b); }

// A mask of the uninstaller takes a name as Windows' file search does: by the long name or by
// the short one (a three-letter extension mask such as "*.htm" also takes "page.html",
// whose short name is PAGE~1.HTM); it passes over names that begin with a dot.
bool MaskTakes(std::string_view name, std::string_view mask) {
  return !name.empty() && name[0] != '.' && MatchesMaskOrShortName(name, mask);
}

}  // namespace

bool UninstallerRemovesFile(std::string_view path) {
  // Its copy of itself goes with the self-removal script.
  if (Same(path, footprint::kUninstallerExe)) return true;
  const size_t split = path.rfind('\\');
  const std::string_view folder = split == std::string_view::npos ? std::string_view() : path.substr(0, split);
  const std::string_view name = split == std::string_view::npos ? path : path.substr(split + 1);
  for (const RemovalOp& op : RemovalShape()) {
    if (op.kind == RemovalOp::kDeleteFile && Same(path, RemovalPath(op.folder, op.name))) return true;
    if (op.kind == RemovalOp::kDeleteByMask && Same(folder, op.folder) && MaskTakes(name, op.name)) return true;
  }
  return false;
}

bool UninstallerRemovesFolder(std::string_view path) {
  if (path.empty()) return true;
  for (const RemovalOp& op : RemovalShape())
    if (op.kind == RemovalOp::kEnterToRemove && Same(path, op.folder)) return true;
  return false;
}
