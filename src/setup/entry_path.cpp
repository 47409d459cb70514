#include "setup/entry_path.h"

#include "rtl/strings.h"

namespace {

// A part made of dots and blanks with at least two dots: "..", and the forms Windows trims
// to it ("..."," .. ", ".. ").
bool IsParentLike(std::string_view part) {
  int dots = 0;
  for (char c : part) {
    if (c == '.')
      ++dots;
    else if (c != ' ')
      return false;
  }
  return dots >= 2;
}

}  // namespace

EntryPathFault CheckEntryPath(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return EntryPathFault::kNul;
  if (!path.empty() && (path[0] == '\\' || path[0] == '/')) return EntryPathFault::kRooted;
  // Neither a colon nor a slash is ever the second byte of a double-byte character; a
  // backslash may be, so parts are split by characters.
  if (path.find(':') != std::string_view::npos) return EntryPathFault::kColon;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    const bool end = i == path.size();
    if (!end && path[i] != '/' && (path[i] != '\\' || IsTrailByte(path, i))) continue;
    if (IsParentLike(path.substr(start, i - start))) return EntryPathFault::kParent;
    start = i + 1;
  }
  return EntryPathFault::kNone;
}

std::string ShownEntryPath(std::string_view path) {
  std::string shown(path);
  for (char& c : shown)
    if (c == '\0') c = '?';
  return shown;
}
