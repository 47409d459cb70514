#include "product_tree.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <system_error>

#include "code_page.h"
#include "windows_volume.h"

namespace {

std::string_view FirstPart(std::string_view name) { return name.substr(0, name.find('\\')); }

// What the listing keeps while it descends: where the tree is, and the folders it is in
// (a link back to one of them is a loop).
struct Descent {
  fs::path root;                // canonical
  std::vector<fs::path> inside;  // canonical, the root first
};

bool IsWithin(const fs::path& path, const fs::path& folder) {
  auto p = path.begin(), f = folder.begin();
  for (; f != folder.end(); ++f, ++p)
    if (p == path.end() || *p != *f) return false;
  return true;
}

const char* KindOf(fs::file_type type) {
  switch (type) {
    case fs::file_type::fifo: return "a named pipe";
    case fs::file_type::socket: return "a socket";
    case fs::file_type::block: return "a block device";
    case fs::file_type::character: return "a character device";
    default: return "of an unknown kind";
  }
}

// Follows a link; false (reported) when it dangles or loops.
bool FollowLink(const fs::directory_entry& entry, const std::string& shown, const Descent& descent, Report& report,
                fs::file_status& status) {
  std::error_code error;
  const std::string target = Utf8Of(fs::read_symlink(entry.path(), error));
  status = fs::status(entry.path(), error);
  if (error == std::errc::too_many_symbolic_link_levels) {
    report.Error(shown, 0, "a link loop: the link to \"" + target + "\" leads back to itself");
    return false;
  }
  if (error || status.type() == fs::file_type::not_found) {
    report.Error(shown, 0, "a dangling link: it leads to \"" + target + "\", which does not exist");
    return false;
  }
  const fs::path canonical = fs::canonical(entry.path(), error);
  if (error) {
    report.Error(shown, 0, "cannot follow the link to \"" + target + "\": " + error.message());
    return false;
  }
  if (fs::is_directory(status)) {
    for (const fs::path& folder : descent.inside) {
      if (canonical != folder) continue;
      report.Error(shown, 0, "a link loop: the link to \"" + target + "\" leads to a folder that holds it");
      return false;
    }
    if (IsWithin(descent.root, canonical)) {
      report.Error(shown, 0, "a link loop: the link to \"" + target + "\" leads to a folder that holds the tree");
      return false;
    }
  }
  if (!IsWithin(canonical, descent.root))
    report.Warning(shown, 0, "a link to \"" + target + "\", outside the tree: what it leads to (" + Utf8Of(canonical) +
                                 ") is taken as if it were here");
  return true;
}

void ListFolder(const fs::path& folder, const TreeItem* parent, Descent& descent, Report& report,
                std::vector<TreeItem>& items) {
  std::error_code error;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) entries.push_back(*it);
  if (error) {
    report.Error(parent ? parent->shown : Utf8Of(folder), 0, "cannot read the folder: " + error.message());
    return;
  }
  std::vector<std::pair<TreeItem, fs::path>> level;
  for (const fs::directory_entry& entry : entries) {
    const std::string raw = Utf8Of(entry.path().filename());
    const std::string utf8 = IsUtf8(raw) ? raw : ShowBytes(raw);
    const std::string shown = parent ? parent->shown + "/" + utf8 : utf8;
    if (utf8 != raw) {
      report.Error(shown, 0, "the name is not UTF-8, which oxdist reads names as (rename it)");
      continue;
    }
    std::string ansi;
    if (!Utf8ToAnsi(utf8, ansi)) {
      DecomposedAccent accent;
      if (FindDecomposedAccent(utf8, accent) && Utf8ToAnsi(accent.composed, ansi))
        report.Error(shown, 0, "the name has a decomposed accent (" + DescribeDecomposed(accent) +
                                   "), which Windows-1252 cannot hold: compose it (NFC) to \"" + accent.composed + "\"");
      else
        report.Error(shown, 0, "the ANSI code page (Windows-1252) cannot hold this name");
      continue;
    }
    if (std::string fault = WindowsNameFault(ansi); !fault.empty()) {
      report.Error(shown, 0, fault);
      continue;
    }
    // The listing knows each entry's type; only a link needs a look at what it leads to.
    fs::file_status status(fs::file_type::unknown);
    if (entry.is_symlink(error)) {
      if (!FollowLink(entry, shown, descent, report, status)) continue;
    } else if (entry.is_directory(error)) {
      status = fs::file_status(fs::file_type::directory);
    } else if (entry.is_regular_file(error)) {
      status = fs::file_status(fs::file_type::regular);
    } else {
      status = entry.symlink_status(error);
    }
    if (!fs::is_directory(status) && !fs::is_regular_file(status)) {
      report.Error(shown, 0, std::string("not a file or folder: ") + KindOf(status.type()));
      continue;
    }
    TreeItem item;
    item.name = parent ? parent->name + "\\" + ansi : ansi;
    item.shown = shown;
    item.folder = fs::is_directory(status);
    level.emplace_back(item, entry.path());
  }
  std::sort(level.begin(), level.end(), [](const auto& a, const auto& b) { return a.first.name < b.first.name; });
  for (const auto& [item, path] : level) {
    items.push_back(item);
    if (!item.folder) continue;
    descent.inside.push_back(fs::canonical(path, error));
    ListFolder(path, &item, descent, report, items);
    descent.inside.pop_back();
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
  std::string utf8 = ShowAnsi(ansiName);
  std::replace(utf8.begin(), utf8.end(), '\\', '/');
  return root / PathFromUtf8(utf8);
}

bool ReadWhole(const fs::path& file, std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  // The stream's own reads: a read error (a folder opens, but reads fail) sets its state
  // instead of throwing from the buffer, as an iterator over it would.
  bytes.clear();
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) bytes.append(buffer, static_cast<size_t>(in.gcount()));
  return !in.bad();
}

std::string NotAFile(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || fs::is_regular_file(status) || status.type() == fs::file_type::not_found) return std::string();
  return fs::is_directory(status) ? "a folder" : KindOf(status.type());
}

bool ReadNamedFile(const fs::path& file, uintmax_t limit, std::string& bytes, std::string& fault) {
  if (std::string kind = NotAFile(file); !kind.empty()) {
    fault = "it is " + kind + ", not a file";
    return false;
  }
  std::error_code error;
  const uintmax_t size = fs::file_size(file, error);
  if (error) {
    fault = error.message();
    return false;
  }
  if (size > limit) {
    fault = "it has " + std::to_string(size) + " bytes, more than the " + std::to_string(limit) +
            " that oxdist reads of such a file";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  bytes.assign(static_cast<size_t>(size), '\0');
  // It may have grown or shrunk since: what is there up to the limit.
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (!in && !in.eof()) {
    fault = in.is_open() ? "it cannot be read" : std::generic_category().message(errno);
    return false;
  }
  return true;
}

bool WriteWhole(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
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
  if (std::string device = DeviceNameOf(name); !device.empty())
    return "the name is the device " + ShowAnsi(device) + " on Windows (also with an extension): it opens the device, not a file";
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
  Descent descent;
  descent.root = fs::canonical(root, error);
  descent.inside.push_back(descent.root);
  ListFolder(root, nullptr, descent, report, items);
  return true;
}

const TreeItem* FindTopLevel(const std::vector<TreeItem>& tree, std::string_view name) {
  for (const TreeItem& item : tree)
    if (item.name.find('\\') == std::string::npos && FoldCase(item.name) == FoldCase(name)) return &item;
  return nullptr;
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

void ReportLetterCase(const std::vector<TreeItem>& items, Report& report) {
  std::map<std::string, const TreeItem*> first;
  std::vector<std::string> merged;  // folders that clashed: what is below them merges too
  for (const TreeItem& item : items) {
    const std::string folded = FoldCase(item.name);
    bool below = false;
    for (const std::string& folder : merged)
      below = below || (folded.size() > folder.size() && folded.compare(0, folder.size(), folder) == 0 &&
                        folded[folder.size()] == '\\');
    auto [seen, added] = first.emplace(folded, &item);
    if (added || below) continue;
    report.Error(item.shown, 0, "differs only in letter case from \"" + seen->second->shown + "\": Windows keeps one of them");
    if (item.folder || seen->second->folder) merged.push_back(folded);
  }
}
