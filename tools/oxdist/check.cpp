#include "check.h"

#include <cerrno>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

#include "code_page.h"
#include "footprint.h"
#include "pe_image.h"
#include "product_tree.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "setup/manifest.h"
#include "signing.h"
#include "uninstall_coverage.h"

namespace {

constexpr const char* kManifest = footprint::kManifestName;
constexpr const char* kSetupExe = footprint::kSetupExeName;
constexpr char kCtrlZ = 0x1A;

std::string Quoted(std::string_view ansi) { return "\"" + ShowAnsi(ansi) + "\""; }

// The file or folder of that name (any letter case) in the distribution folder itself.
const TreeItem* FindTopLevel(const std::vector<TreeItem>& tree, std::string_view name) {
  for (const TreeItem& item : tree)
    if (item.name.find('\\') == std::string::npos && FoldCase(item.name) == FoldCase(name)) return &item;
  return nullptr;
}

// The manifest's lines as the installer splits them (a CR, or CR LF, ends one), up to the
// first Ctrl-Z; the parser reports entries by these line numbers.
struct ManifestText {
  std::vector<std::string_view> lines;
  std::set<int> loneLineFeeds;  // lines holding a LF without a CR before it
  int ctrlZLine = 0;            // the line of a Ctrl-Z with text after it
};

ManifestText SplitLines(std::string_view bytes) {
  ManifestText text;
  size_t start = 0, i = 0;
  for (; i < bytes.size() && bytes[i] != kCtrlZ; ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
      text.loneLineFeeds.insert(static_cast<int>(text.lines.size()) + 1);
    if (bytes[i] != '\r') continue;
    text.lines.push_back(bytes.substr(start, i - start));
    if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  text.lines.push_back(bytes.substr(start, i - start));
  if (i < bytes.size()) {
    for (size_t k = i + 1; k < bytes.size(); ++k)
      if (!IsControlOrBlank(bytes[k])) text.ctrlZLine = static_cast<int>(text.lines.size());
  }
  return text;
}

// Why an entry's path would reach outside the destination; empty when it stays inside.
std::string LocationFault(std::string_view path) {
  if (!path.empty() && (path[0] == '\\' || path[0] == '/'))
    return "the path starts with a backslash: it names the root of a drive, outside the destination";
  if (path.find(':') != std::string_view::npos) return "the path names a drive: it lies outside the destination";
  for (const std::string& part : PathParts(path))
    if (part == "..") return "the path holds \"..\": it leads outside the destination";
  return std::string();
}

// Why Windows cannot hold a name of the path; empty when it can.
std::string NameFault(std::string_view path) {
  std::string utf8;
  if (!AnsiToUtf8(path, utf8)) return "the ANSI code page (Windows-1252) cannot hold this name";
  for (const std::string& part : PathParts(path))
    if (std::string fault = WindowsNameFault(part); !fault.empty()) return fault;
  return std::string();
}

// What a kind character that is none of D, 0 and 1 looks like; 0 when nothing.
char LooksLikeKind(const std::string& line) {
  if (line.size() > 1 && line[1] != ' ' && line[1] != '\t') return 0;
  switch (line[0]) {
    case 'd': return 'D';
    case 'l': case 'I': return '1';
    case 'O': case 'o': return '0';
    default: return 0;
  }
}

struct SeenEntry {
  int line;
  std::string path;
};

class ManifestCheck {
public:
  ManifestCheck(const std::vector<TreeItem>& tree, Report& report) : tree_(tree), report_(report) {
    for (const TreeItem& item : tree) byName_.emplace(FoldCase(item.name), &item);
  }

  // False when the installer could not read the manifest at all.
  bool Run(const std::string& bytes) {
    const ManifestText text = SplitLines(bytes);
    for (int line : text.loneLineFeeds)
      Error(line, "a line feed without a carriage return ends no line: SETUP.EXE reads on to the next CR "
                  "(save the file with CR LF line ends)");
    if (text.ctrlZLine > 0) Error(text.ctrlZLine, "text after a Ctrl-Z is never read: SETUP.EXE stops at that byte");

    MemorySource source(bytes);
    ManifestParser parser(source);
    int count = 0;
    try {
      count = parser.ReadCount();
    } catch (const Exception& e) {
      Error(parser.ItemLine(), e.Message() + ": SETUP.EXE stops here and installs nothing");
      return false;
    }
    const int countLine = parser.ItemLine();
    if (count < 0) Error(countLine, "negative count " + std::to_string(count) + ": SETUP.EXE stops before the first entry");

    int fileEntries = 0;
    for (ManifestEntry entry; parser.NextEntry(entry);) {
      const int line = parser.ItemLine();
      const size_t index = static_cast<size_t>(line - 1);
      const std::string raw = TrimControls(index < text.lines.size() ? text.lines[index] : std::string_view());
      if (entry.kind != 'D' && entry.kind != '0' && entry.kind != '1') {
        if (char meant = LooksLikeKind(raw))
          Warning(line, std::string("kind '") + entry.kind + "' is not '" + meant +
                            "': SETUP.EXE ignores this line (kinds are D, 0 and 1, followed by a blank)");
        continue;
      }
      if (entry.kind != 'D') ++fileEntries;
      if (text.loneLineFeeds.count(line) > 0) continue;
      CheckEntry(entry, raw, line);
    }
    if (count >= 0 && count != fileEntries)
      Warning(countLine, "count " + std::to_string(count) + ", but " + std::to_string(fileEntries) +
                             (fileEntries == 1 ? " file entry" : " file entries") + ": the progress bar " +
                             (count < fileEntries ? "is full before the end" : "never fills"));
    return true;
  }

  // Files of the folder that no entry installs (SETUP.EXE and setup.ini aside).
  void ReportUninstalled() const {
    for (const TreeItem& item : tree_) {
      const std::string folded = FoldCase(item.name);
      if (item.folder || folded == FoldCase(kManifest) || folded == FoldCase(kSetupExe)) continue;
      if (installed_.count(folded) == 0) report_.Warning(item.shown, 0, "no entry of setup.ini installs this file");
    }
  }

private:
  void Error(int line, std::string text) { report_.Error(kManifest, line, std::move(text)); }
  void Warning(int line, std::string text) { report_.Warning(kManifest, line, std::move(text)); }

  void CheckEntry(const ManifestEntry& entry, const std::string& raw, int line) {
    if (raw.size() > 1 && raw[1] != ' ' && raw[1] != '\t')
      Warning(line, std::string("no blank after the kind: SETUP.EXE skips '") + ShowAnsi(raw.substr(1, 1)) +
                        "' and reads the path " + Quoted(entry.path));
    const size_t length = raw.size() > 2 ? raw.size() - 2 : 0;
    if (length > kMaxEntryPathLength) {
      Error(line, "the path has " + std::to_string(length) + " characters: SETUP.EXE reads only the first 255");
      return;
    }
    if (entry.kind != 'D' && entry.path.empty()) {
      Error(line, "a file entry without a path");
      return;
    }
    if (std::string fault = LocationFault(entry.path); !fault.empty()) {
      Error(line, fault);
      return;
    }
    if (std::string fault = NameFault(entry.path); !fault.empty()) {
      Error(line, fault);
      return;
    }
    const bool folder = entry.kind == 'D';
    const std::string path = WithBackslashes(entry.path);
    const std::string folded = FoldCase(path);
    auto [seen, added] = (folder ? folders_ : files_).emplace(folded, SeenEntry{line, entry.path});
    if (!added) {
      if (seen->second.path == entry.path)
        Warning(line, "duplicate of line " + std::to_string(seen->second.line));
      else
        Warning(line, Quoted(entry.path) + " differs only in letter case from " + Quoted(seen->second.path) +
                          " on line " + std::to_string(seen->second.line) + ": Windows takes them for one name");
      return;
    }
    if (folder) {
      if (!UninstallerRemovesFolder(path))
        Warning(line, "the uninstaller does not remove the folder " + Quoted(entry.path) +
                          ": it stays after an uninstall, and the product folder with it");
      return;
    }
    installed_.insert(folded);
    const auto found = byName_.find(folded);
    if (found == byName_.end())
      Error(line, Quoted(entry.path) + " is not in the distribution: SETUP.EXE logs \"Error\" for it");
    else if (found->second->folder)
      Error(line, Quoted(entry.path) + " is a folder in the distribution, not a file");
    if (!UninstallerRemovesFile(path))
      Warning(line, "the uninstaller does not remove " + Quoted(entry.path) +
                        ": it stays after an uninstall, and the product folder with it");
  }

  const std::vector<TreeItem>& tree_;
  Report& report_;
  std::multimap<std::string, const TreeItem*> byName_;
  std::map<std::string, SeenEntry> folders_, files_;
  std::set<std::string> installed_;
};

// Two names of the folder that Windows would take for one.
void CheckLetterCase(const std::vector<TreeItem>& tree, Report& report) {
  std::map<std::string, const TreeItem*> first;
  for (const TreeItem& item : tree) {
    auto [seen, added] = first.emplace(FoldCase(item.name), &item);
    if (!added)
      report.Warning(item.shown, 0,
                     "differs only in letter case from \"" + seen->second->shown + "\": Windows keeps one of them");
  }
}

// Reads setup.ini whole; false (reported) when it cannot.
bool ReadManifest(const std::filesystem::path& dist, const TreeItem* item, Report& report, std::string& bytes) {
  if (!item) {
    report.Error(kManifest, 0, InOutErrorText(2) + ": SETUP.EXE finds no setup.ini beside it and installs nothing");
    return false;
  }
  if (item->folder) {
    // Windows refuses to open a folder as a file.
    report.Error(kManifest, 0, InOutErrorText(5) + ": setup.ini is a folder");
    return false;
  }
  std::ifstream in(PathOfName(dist, item->name), std::ios::binary);
  if (!in) {
    report.Error(kManifest, 0, InOutErrorText(5) + ": " + std::generic_category().message(errno));
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  bytes = content.str();
  return true;
}

void CheckSetupProgram(const std::filesystem::path& dist, const TreeItem* item, const CheckOptions& options,
                       Report& report) {
  if (!item || item->folder) {
    report.Error(kSetupExe, 0, "missing: the distribution has no SETUP.EXE");
    return;
  }
  const std::filesystem::path file = PathOfName(dist, item->name);
  const PeImage image = ReadPeImage(file);
  if (!image.fault.empty()) {
    report.Error(item->shown, 0, image.fault);
    return;
  }
  if (image.machine == kMachineAmd64) {
    report.Warning(item->shown, 0, "a 64-bit program: it does not start on 32-bit Windows (the shipped build is 32-bit)");
  } else if (image.machine != kMachineI386) {
    std::ostringstream machine;
    machine << std::hex << image.machine;
    report.Error(item->shown, 0, "not a program for x86 Windows (machine 0x" + machine.str() + ")");
    return;
  }
  if (image.hasSignature) ReportSignature(file, item->shown, options.caFile, report);
}

}  // namespace

void ReportSignature(const std::filesystem::path& file, const std::string& shown, const std::string& caFile,
                     Report& report) {
  const SignatureCheck signature = VerifySignature(file, caFile);
  switch (signature.outcome) {
    case SignatureCheck::kVerified:
      report.Note(shown, 0, "signed by " + signature.signer + "; the signature verifies");
      break;
    case SignatureCheck::kUntrusted:
      report.Warning(shown, 0, "signed by " + signature.signer + ", but the signer is not trusted here (" +
                                   signature.reason + "); name the issuer's certificates with --ca FILE");
      break;
    case SignatureCheck::kBroken:
      report.Error(shown, 0, "the signature does not verify: " + signature.reason);
      break;
    default:
      report.Note(shown, 0, "signed; the signature was not checked: " + signature.reason);
      break;
  }
}

Report CheckDistribution(const std::filesystem::path& dist, const CheckOptions& options) {
  Report report;
  std::vector<TreeItem> tree;
  if (!ListTree(dist, report, tree)) return report;
  CheckLetterCase(tree, report);
  std::string bytes;
  if (ReadManifest(dist, FindTopLevel(tree, kManifest), report, bytes)) {
    ManifestCheck manifest(tree, report);
    if (manifest.Run(bytes)) manifest.ReportUninstalled();
  }
  CheckSetupProgram(dist, FindTopLevel(tree, kSetupExe), options, report);
  return report;
}
