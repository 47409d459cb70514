#include "product_tree.h"

#include <algorithm>
#include <system_error>

#include "code_page.h"

namespace {

std::string_view FirstPart(std::string_view name) { return name.substr(0, name.find('\\')); }

void ListFolder(const fs::path& folder, const TreeItem* parent, Report& report, std::vector<TreeItem>& items) {
  std::error_code error;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) entries.push_back(*it);
  if (error) {
    report.Error(parent ? parent->shown : Utf8Of(folder), 0, "cannot read the folder: " + error.message());
    return;
  }
  std::vector<std::pair<TreeItem, fs::path>> level;
  for (const fs::directory_entry& entry : entries) {
    const std::string utf8 = Utf8Of(entry.path().filename());
    const std::string shown = parent ? parent->shown + "/" + utf8 : utf8;
    std::string ansi;
    if (!Utf8ToAnsi(utf8, ansi)) {
      report.Error(shown, 0, "the ANSI code page (Windows-1252) cannot hold this name");
      continue;
    }
    if (std::string fault = WindowsNameFault(ansi); !fault.empty()) {
      report.Error(shown, 0, fault);
      continue;
    }
    TreeItem item;
    item.name = parent ? parent->name + "\\" + ansi : ansi;
    item.shown = shown;
    item.folder = entry.is_directory(error);
    level.emplace_back(item, entry.path());
  }
  std::sort(level.begin(), level.end(), [](const auto& a, const auto& b) { return a.first.name < b.first.name; });
  for (const auto& [item, path] : level) {
    items.push_back(item);
    if (item.folder) ListFolder(path, &item, report, items);
  }
}

}  // namespace

fs::path PathFromUtf8(std::string_view utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8Of(const fs::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

fs::path PathOfName(const fs::path& root, std::string_view ansiName) {
  std::string utf8;
  if (!AnsiToUtf8(ansiName, utf8)) utf8 = ShowAnsi(ansiName);
  std::replace(utf8.begin(), utf8.end(), '\\', '/');
  return root / PathFromUtf8(utf8);
}

std::vector<std::string> PathParts(std::string_view path) {
  std::vector<std::string> parts(1);
  for (char c : path) {
    if (c == '\\' || c == '/')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

std::string WindowsNameFault(std::string_view name) {
  for (char c : name) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 32) return "Windows names hold no control characters";
    if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
      return std::string("Windows names hold no '") + c + "'";
  }
  if (!name.empty() && (name.back() == ' ' || name.back() == '.') && name != "." && name != "..")
    return "Windows drops a blank or dot at the end of a name";
  return std::string();
}

bool ListTree(const fs::path& root, Report& report, std::vector<TreeItem>& items) {
  std::error_code error;
  const fs::file_status status = fs::status(root, error);
  if (!fs::is_directory(status)) {
    if (!error)
      error = std::make_error_code(status.type() == fs::file_type::not_found ? std::errc::no_such_file_or_directory
                                                                               : std::errc::not_a_directory);
    report.Error(Utf8Of(root), 0, "cannot read the folder: " + error.message());
    return false;
  }
  ListFolder(root, nullptr, report, items);
  return true;
}

bool TreeOrder(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty()) {
    const std::string_view partA = FirstPart(a), partB = FirstPart(b);
    if (partA != partB) return partA < partB;
    a.remove_prefix(std::min(a.size(), partA.size() + 1));
    b.remove_prefix(std::min(b.size(), partB.size() + 1));
  }
  return a.empty() && !b.empty();
}

std::string WithBackslashes(std::string_view path) {
  std::string result(path);
  std::replace(result.begin(), result.end(), '/', '\\');
  return result;
}
