#include "check.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "code_page.h"
#include "distribution.h"
#include "footprint.h"
#include "made_distribution.h"
#include "pe_image.h"
#include "prediction.h"
#include "product_tree.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "setup/entry_path.h"
#include "setup/file_list.h"
#include "setup/manifest.h"
#include "signing.h"
#include "uninstall_coverage.h"
#include "unpack_depth.h"

namespace {

constexpr const char* kManifest = footprint::kManifestName;
constexpr const char* kSetupExe = footprint::kSetupExeName;
constexpr char kLogsError[] = ": SETUP.EXE logs \"Error\" for it";
constexpr char kSaveAs[] = "save it as ANSI text, Windows-1252, with CR LF line ends";

std::string Quoted(std::string_view ansi) { return "\"" + ShowAnsi(ansi) + "\""; }

// The manifest's lines as the installer's reader splits them (a CR, or CR LF, ends one), up
// to the first Ctrl-Z; the parser reports entries by these line numbers.
struct ManifestText {
  std::vector<std::string> lines;
  std::map<int, bool> loneLineFeeds;  // lines holding a LF without a CR before it: text follows it on the line
  int ctrlZLine = 0;                  // the line of a Ctrl-Z with text after it
};

ManifestText SplitLines(std::string_view bytes) {
  ManifestText text;
  MemorySource source(bytes);
  ManifestParser reader(source);
  for (std::string line; reader.NextLine(line);) {
    const int number = static_cast<int>(text.lines.size()) + 1;
    // A line feed ends no line: what follows it up to the line's end joins the line.
    for (size_t feed = line.find('\n'); feed != std::string::npos; feed = line.find('\n', feed + 1)) {
      const bool joined = !TrimControls(std::string_view(line).substr(feed + 1)).empty();
      text.loneLineFeeds[number] = text.loneLineFeeds[number] || joined;
    }
    text.lines.push_back(std::move(line));
  }
  const size_t end = bytes.find(kManifestEnd);
  if (end != std::string_view::npos && !TrimControls(bytes.substr(end + 1)).empty()) text.ctrlZLine = reader.ItemLine();
  return text;
}

// Text that is no single-byte text: what it is, or empty.
std::string EncodingFault(std::string_view bytes) {
  if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
    return "the file is UTF-16 text: SETUP.EXE reads single bytes, stops at the count (\"Invalid numeric input\") "
           "and installs nothing (" + std::string(kSaveAs) + ")";
  // UTF-16 without a byte-order mark: every other byte of its first characters is zero.
  int zeros = 0;
  const size_t probe = std::min<size_t>(bytes.size(), 64);
  for (size_t i = 0; i < probe; ++i) zeros += bytes[i] == '\0';
  if (probe >= 4 && zeros * 3 >= static_cast<int>(probe))
    return "the file is UTF-16 text: SETUP.EXE reads single bytes and finds no entry it can install (" +
           std::string(kSaveAs) + ")";
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
    return "the file starts with a UTF-8 byte-order mark: SETUP.EXE reads it as part of the count, stops "
           "(\"Invalid numeric input\") and installs nothing (" + std::string(kSaveAs) + ", without the mark)";
  return std::string();
}

// Why Windows cannot take a name of the path as it is written; empty when it can.
std::string NameFault(std::string_view path) {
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

bool HasNonAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// The folder part of a relative path as shown in a group ("" for the top).
std::string FolderOf(std::string_view path) { return ExcludeTrailingBackslash(ExtractFilePath(path)); }

std::string InFolder(const std::string& folder, const char* top) {
  return folder.empty() ? std::string(top) : "in " + Quoted(folder);
}

// Why SETUP.EXE logs "Error" for a line, from the first failure on its way.
class FaultText {
public:
  explicit FaultText(const std::string& destination) : destination_(destination) {}

  // The reason, and whether SETUP.EXE's "Error" follows it in so many words.
  std::string For(const PredictedLine& line) const {
    bool logsError = true;
    std::string reason = Reason(line, logsError);
    return logsError ? reason + kLogsError : reason;
  }

  std::string Reason(const PredictedLine& line, bool& logsError) const {
    const VolumeFault& fault = line.fault;
    switch (fault.kind) {
      case VolumeFault::kTooLong: return TooLong(fault);
      case VolumeFault::kBadCharacter:
        logsError = false;
        return static_cast<unsigned char>(fault.character) < 32
                   ? "Windows names hold no control characters"
                   : std::string("Windows names hold no '") + fault.character + "'";
      case VolumeFault::kStream:
        if (line.step.path.size() > 1 && line.step.path[1] == ':')
          return "the path names a drive: SETUP.EXE puts it below the destination, where Windows takes the colon "
                 "for a data stream";
      {
        // The name with the colon, as the entry spells it.
        std::string name = line.step.path.empty() ? fault.name : line.step.path;
        const size_t colon = name.rfind(':');
        const size_t start = name.find_last_of("\\/", colon);
        const std::string file = name.substr(start == std::string::npos ? 0 : start + 1, colon - (start + 1));
        return Quoted(name) + " holds a colon: Windows takes it for a data stream of " + Quoted(file) +
               ", which a distribution folder does not hold";
      }
      case VolumeFault::kDeviceName:
        return Quoted(fault.name) + " names the device " + ShowAnsi(DeviceNameOf(fault.name)) +
               ": Windows opens the device, not a file (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, "
               "COM\u00B9 to COM\u00B3, LPT\u00B9 to LPT\u00B3, CONIN$ and CONOUT$, also with an extension)";
      case VolumeFault::kNoFolder: return NoFolder(line);
      case VolumeFault::kFileInTheWay:
        return Quoted(Shown(fault.path)) + " is a file by then (" + ByLine(fault.line, "copies") +
               "), so SETUP.EXE cannot make a folder of that name";
      case VolumeFault::kFolderInTheWay:
        return Quoted(Shown(fault.path)) + " is a folder by then (" + ByLine(fault.line, "makes") +
               "), so SETUP.EXE cannot copy a file of that name";
      case VolumeFault::kNotInDistribution: {
        if (std::string nameFault = NameFault(line.step.path); !nameFault.empty()) {
          logsError = false;
          return nameFault;
        }
        return Quoted(line.step.path) + " is not in the distribution";
      }
      case VolumeFault::kOutsideDistribution:
        return "the path holds \"..\": it leads outside the distribution folder, which SETUP.EXE copies from";
      case VolumeFault::kRefusedPath: return Refusal(line);
      case VolumeFault::kSourceTooLong:
        return "the path is too long for Windows even where the distribution lies as shallow as C:\\x\\: SETUP.EXE "
               "reads the file at the distribution folder's path and the entry's " + std::to_string(line.step.path.size()) +
               " characters, and Windows takes no path over " + std::to_string(fault.limit) + " (shorten the entry)";
      case VolumeFault::kNotAsMade:
        return "the distribution's list of files does not hold it with these bytes: SETUP.EXE refuses it";
      case VolumeFault::kSourceIsFolder:
        logsError = false;
        if (TrimControls(line.step.path).empty()) return "a file entry without a path";
        if (fault.path.empty()) return Quoted(line.step.path) + " is the distribution folder itself, not a file";
        return Quoted(line.step.path) + " is a folder in the distribution, not a file";
      default: return "SETUP.EXE cannot do it";
    }
  }

  // A path as the maker wrote it: below the destination, or whole.
  std::string Shown(const std::string& normal) const {
    std::string relative;
    return RelativeTo(destination_, normal, relative) && !relative.empty() ? relative : normal;
  }

private:
  // Why SETUP.EXE refuses an entry's path: it would read from outside the distribution folder
  // or write outside the destination.
  static std::string Refusal(const PredictedLine& line) {
    switch (static_cast<EntryPathFault>(line.fault.refusal)) {
      case EntryPathFault::kParent:
        return "the path holds \"..\": SETUP.EXE refuses a path that leads up, out of the distribution folder it "
               "copies from and the destination it writes to";
      case EntryPathFault::kRooted:
        return "the path starts with a backslash: SETUP.EXE refuses a path from the root of a drive, a network "
               "share or a device";
      case EntryPathFault::kColon:
        if (line.step.path.size() > 1 && line.step.path[1] == ':') return "the path names a drive: SETUP.EXE refuses it";
        {
          // The name with the colon, as the entry spells it.
          const std::string& name = line.step.path;
          const size_t colon = name.find(':');
          const size_t start = name.find_last_of("\\/", colon);
          const std::string file = name.substr(start == std::string::npos ? 0 : start + 1, colon - (start + 1));
          return Quoted(name) + " holds a colon: SETUP.EXE refuses it (Windows takes it for a data stream of " +
                 Quoted(file) + ")";
        }
      case EntryPathFault::kNul: return "the path holds a NUL byte: SETUP.EXE refuses it";
      case EntryPathFault::kNone: break;
    }
    return "SETUP.EXE refuses the path";
  }

  static std::string ByLine(int line, const char* verb) {
    return line > 0 ? "line " + std::to_string(line) + " " + verb + " it" : "SETUP.EXE's own copy";
  }

  std::string TooLong(const VolumeFault& fault) const {
    const bool folder = fault.limit == WindowsVolume::kMaxFolderPath;
    const size_t budget = fault.limit > destination_.size() ? fault.limit - destination_.size() : 0;
    return "the path is too long for Windows: under the destination " + ShowAnsi(destination_) + " " +
           (folder ? "the folder " + Quoted(Shown(fault.path)) + " comes to " : std::string("it comes to ")) +
           std::to_string(fault.length) + " characters, and Windows " +
           (folder ? "makes no folder over " : "takes no path over ") + std::to_string(fault.limit) + " from SETUP.EXE (" +
           (folder ? "a folder's path" : "a path") + " in setup.ini may have " + std::to_string(budget) + " there)";
  }

  std::string NoFolder(const PredictedLine& line) const {
    const std::string missing = line.fault.path;
    std::string relative;
    if (!RelativeTo(destination_, missing, relative) || relative.empty())
      return "the destination folder does not exist yet: SETUP.EXE makes it only for a D line or a file in a "
             "folder, and none comes first (start the manifest with a lone D)";
    if (line.step.path.find('/') != std::string::npos) {
      std::string written = line.step.path;
      for (char& c : written)
        if (c == '/') c = '\\';
      return "SETUP.EXE makes folders only at backslashes, so " + Quoted(relative) +
             " does not exist when it copies the file (write " + Quoted(written) + ")";
    }
    return "the folder " + Quoted(relative) + " does not exist when SETUP.EXE copies the file";
  }

  const std::string& destination_;
};

struct SeenPath {
  int line;
  std::string path;
};

class ManifestCheck {
public:
  ManifestCheck(const Distribution& dist, Report& report)
      : tree_(dist.Tree()), report_(report), fresh_(dist.Plan()), fallback_(dist.FallbackPlan()) {}

  // False when the installer could not read the manifest at all.
  bool Run(const std::string& bytes) {
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; })) {
      Error(0, std::string(bytes.empty() ? "the file is empty" : "the file holds nothing but blanks and line ends") +
                   ": SETUP.EXE installs nothing, and the install fails (it never makes the destination, so it "
                   "cannot copy itself there)");
      return false;
    }
    if (std::string fault = EncodingFault(bytes); !fault.empty()) {
      Error(1, fault);
      return false;
    }
    const ManifestText text = SplitLines(bytes);
    for (const auto& [line, joined] : text.loneLineFeeds) {
      const std::string lineFeed =
          "a line feed without a carriage return ends no line: SETUP.EXE reads on to the next CR "
          "(save the file with CR LF line ends)";
      if (joined)
        Error(line, lineFeed);
      else
        Warning(line, lineFeed);
    }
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
    if (count < 0) {
      Error(countLine, "negative count " + std::to_string(count) + ": SETUP.EXE stops before the first entry");
      return false;
    }

    int fileEntries = 0;
    for (ManifestEntry entry; parser.NextEntry(entry);) {
      const int line = parser.ItemLine();
      const size_t index = static_cast<size_t>(line - 1);
      const std::string raw = TrimControls(index < text.lines.size() ? text.lines[index] : std::string_view());
      if (!IsStepKind(entry.kind)) {
        if (char meant = LooksLikeKind(raw))
          Warning(line, std::string("kind '") + entry.kind + "' is not '" + meant +
                            "': SETUP.EXE ignores this line (kinds are D, 0 and 1, followed by a blank)");
        continue;
      }
      if (entry.kind != 'D') ++fileEntries;
      CheckEntry(raw, line);
    }
    if (count != fileEntries)
      Warning(countLine, "count " + std::to_string(count) + ", but " + std::to_string(fileEntries) +
                             (fileEntries == 1 ? " file entry" : " file entries") + ": the progress bar " +
                             (count < fileEntries ? "is full before the end" : "never fills"));
    const UnpackLimit unpack = DeepestUnpack(fresh_.lines);
    if (std::string depth = UnpackDepthWarning(unpack); !depth.empty()) Warning(unpack.line, depth);
    CheckUninstallerCopy();
    CheckShortcutTargets();
    return true;
  }

  // Files of the folder that no entry installs (SETUP.EXE, setup.ini and setup.sha aside).
  void ReportUninstalled() const {
    for (const TreeItem& item : tree_) {
      const std::string folded = FoldCase(item.name);
      if (item.folder || folded == FoldCase(kManifest) || folded == FoldCase(kSetupExe) ||
          folded == FoldCase(kFileListName) || read_.count(&item) > 0)
        continue;
      const std::string folder = FolderOf(item.name);
      report_.Warning(item.shown, 0, "no entry of setup.ini installs this file",
                      Grouping{"uninstalled", folder, ShowAnsi(ExtractFileName(item.name)),
                               "no entry of setup.ini installs {count} files " +
                                   InFolder(folder, "in the distribution folder") + ": {names}"});
    }
  }

private:
  void Error(int line, std::string text) { report_.Error(kManifest, line, std::move(text)); }
  void Warning(int line, std::string text, Grouping grouping = {}) {
    report_.Warning(kManifest, line, std::move(text), std::move(grouping));
  }

  void CheckEntry(const std::string& raw, int line) {
    // Every entry the reader gives logs a line of the pass that read the same bytes.
    const PredictedLine* freshLine = fresh_.AtManifestLine(line);
    const PredictedLine* fallbackLine = fallback_.AtManifestLine(line);
    if (!freshLine || !fallbackLine) return;
    const PredictedLine& fresh = *freshLine;
    const PredictedLine& fallback = *fallbackLine;
    if (fresh.source) read_.insert(fresh.source);
    if (raw.size() > 1 && raw[1] != ' ' && raw[1] != '\t')
      Warning(line, std::string("no blank after the kind: SETUP.EXE skips '") + ShowAnsi(raw.substr(1, 1)) +
                        "' and reads the path " + Quoted(fresh.step.path));
    const size_t length = raw.size() > 2 ? raw.size() - 2 : 0;
    if (length > kMaxEntryPathLength) {
      Error(line, "the path has " + std::to_string(length) + " characters: SETUP.EXE reads only the first 255");
      return;
    }
    // A manifest written on a Mac in UTF-8: the name SETUP.EXE reads is not the one meant.
    DecomposedAccent accent;
    if (HasNonAscii(fresh.step.path) && IsUtf8(fresh.step.path) && FindDecomposedAccent(fresh.step.path, accent)) {
      Error(line, "the path is UTF-8 with a decomposed accent (" + DescribeDecomposed(accent) +
                      "), but SETUP.EXE reads Windows-1252: compose it (NFC) and save setup.ini as Windows-1252 (\"" +
                      accent.composed + "\")");
      return;
    }
    if (fresh.Failed()) {
      Error(line, FaultText(fresh_.destination).For(fresh));
      if (!NameFault(fresh.step.path).empty()) return;
      switch (fresh.fault.kind) {
        case VolumeFault::kNotInDistribution:
        case VolumeFault::kSourceIsFolder:
        case VolumeFault::kNoFolder:
        case VolumeFault::kFolderInTheWay:
        case VolumeFault::kFileInTheWay: break;
        default: return;  // the path itself is wrong: nothing more to say about it
      }
    } else if (fallback.Failed()) {
      Warning(line, "SETUP.EXE logs \"Error\" for it when it installs into " + ShowAnsi(fallback_.destination) +
                        " (what an empty path box gives): " + FaultText(fallback_.destination).For(fallback));
    }
    if (HasNonAscii(fresh.step.path) && !fresh.Failed()) {
      const std::string folder = FolderOf(fresh.step.path);
      report_.Note(kManifest, line,
                   Quoted(fresh.step.path) + " is written in Windows-1252: a Windows with another ANSI code page "
                   "(Cyrillic, Greek, Japanese ...) reads another name from setup.ini",
                   Grouping{"code page", folder, ShowAnsi(ExtractFileName(fresh.step.path)),
                            "{count} names " + InFolder(folder, "at the top") +
                                " are written in Windows-1252 ({names}): a Windows with another ANSI code page "
                                "(Cyrillic, Greek, Japanese ...) reads other names from setup.ini"});
    }
    std::string path;
    if (fresh.step.kind == 'D' && fresh.target.empty()) return;
    const std::string target = fresh.target.empty() ? NormalOf(fresh_.destination + fresh.step.path) : fresh.target;
    if (!RelativeTo(fresh_.destination, target, path)) {
      if (fresh.Succeeded())
        Warning(line, "the path leads outside the destination, to " + Quoted(target) + ": SETUP.EXE " +
                          (fresh.step.kind == 'D' ? "makes" : "copies") +
                          " it there, and the uninstaller never removes it");
      return;
    }
    if (fresh.step.kind == 'D')
      CheckFolder(fresh, path);
    else if (!path.empty())
      CheckFile(fresh, path);
  }

  static std::string NormalOf(const std::string& path) {
    std::string normal;
    return NormalPath(path, normal) ? normal : path;
  }

  void Duplicate(const PredictedLine& entry, int firstLine, const std::string& firstPath, const char* what) {
    if (firstPath == entry.step.path)
      Warning(entry.step.line, "duplicate of line " + std::to_string(firstLine));
    else if (FoldCase(firstPath) == FoldCase(entry.step.path))
      Warning(entry.step.line, Quoted(entry.step.path) + " differs only in letter case from " + Quoted(firstPath) +
                                      " on line " + std::to_string(firstLine) + ": Windows takes them for one name");
    else
      Warning(entry.step.line, Quoted(entry.step.path) + " names the same " + what + " as " +
                                      (firstPath.empty() ? std::string("the lone D") : Quoted(firstPath)) +
                                      " on line " + std::to_string(firstLine));
  }

  void CheckFolder(const PredictedLine& entry, const std::string& path) {
    auto [seen, added] = folders_.emplace(FoldCase(path), SeenPath{entry.step.line, entry.step.path});
    if (!added) {
      // Another spelling of a folder made before ("D ." after "D") does no harm.
      if (FoldCase(seen->second.path) == FoldCase(entry.step.path)) Duplicate(entry, seen->second.line, seen->second.path, "folder");
      return;
    }
    if (!UninstallerRemovesFolder(path)) {
      const std::string folder = FolderOf(path);
      Warning(entry.step.line,
              "the uninstaller does not remove the folder " + Quoted(path) +
                  ": it stays after an uninstall, and the product folder with it",
              Grouping{"folder stays", folder, ShowAnsi(ExtractFileName(path)),
                       "the uninstaller does not remove {count} folders " + InFolder(folder, "at the top") +
                           " ({names}): they stay after an uninstall, and the product folder with them"});
    }
  }

  void CheckFile(const PredictedLine& entry, const std::string& path) {
    if (entry.replaced.any && entry.replaced.line > 0) {
      const PredictedLine* first = fresh_.AtManifestLine(entry.replaced.line);
      const std::string firstPath = first ? first->step.path : std::string();
      if (entry.replaced.source == entry.source) {
        Duplicate(entry, entry.replaced.line, firstPath, "file");
      } else {
        Error(entry.step.line,
              "this copy replaces " + Quoted(firstPath) + ", which line " + std::to_string(entry.replaced.line) +
                  " copied from another file" +
                  (FoldCase(firstPath) == FoldCase(entry.step.path) ? " (Windows takes the two names for one)" : "") +
                  ": one of the two files is lost");
      }
      return;
    }
    if (!entry.Succeeded() && entry.fault.kind != VolumeFault::kNotInDistribution &&
        entry.fault.kind != VolumeFault::kSourceIsFolder)
      return;
    if (!UninstallerRemovesFile(path)) {
      const std::string folder = FolderOf(path);
      Warning(entry.step.line,
              "the uninstaller does not remove " + Quoted(entry.step.path) +
                  ": it stays after an uninstall, and the product folder with it",
              Grouping{"file stays", folder, ShowAnsi(ExtractFileName(path)),
                       "the uninstaller does not remove {count} files " + InFolder(folder, "at the top") +
                           " ({names}): they stay after an uninstall, and the product folder with them"});
    }
  }

  // The line after the entries: SETUP.EXE's copy of itself.
  void CheckUninstallerCopy() {
    const PredictedLine* uninstaller = fresh_.UninstallerCopy();
    if (!uninstaller) return;
    const PredictedLine& copy = *uninstaller;
    if (copy.Failed()) {
      bool logsError;
      Error(0, "SETUP.EXE cannot copy itself into the destination as " + std::string(footprint::kUninstallerExe) +
                   ", so the install fails: " + FaultText(fresh_.destination).Reason(copy, logsError));
    } else if (copy.replaced.any && copy.replaced.line > 0) {
      Error(copy.replaced.line, "SETUP.EXE copies itself over this file as " +
                                    std::string(footprint::kUninstallerExe) + " after the last entry: the file is lost");
    }
  }

  // The completion dialog's shortcuts point at the product and its help page.
  void CheckShortcutTargets() {
    const struct {
      const char* path;
      const char* links;
    } kTargets[] = {
        {footprint::kProductExe, "the desktop shortcut and the program group's program shortcut"},
        {footprint::kHelpPage, "the program group's help shortcut"},
    };
    for (const auto& target : kTargets)
      if (!fresh_.volume.IsFile(fresh_.destination + target.path))
        Warning(0, "nothing installs " + Quoted(target.path) + ", which " + target.links + " of SETUP.EXE point" +
                       (std::string(target.links).find(" and ") != std::string::npos ? "" : "s") + " at");
  }

  const std::vector<TreeItem>& tree_;
  Report& report_;
  const Prediction& fresh_;
  const Prediction& fallback_;
  std::map<std::string, SeenPath> folders_;
  std::set<const TreeItem*> read_;
};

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
  // The fault is the certificates' (reported with them), never the signature's.
  if (!caFile.empty() && !TrustedCertificatesFault(caFile).empty()) {
    report.Note(shown, 0, "signed; the signature was not checked: the certificates to trust (--ca) cannot be used");
    return;
  }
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

void CheckDistributionInto(const Distribution& dist, const CheckOptions& options, Report& report) {
  if (!dist.Read()) return;
  ReportLetterCase(dist.Tree(), report);
  if (!options.caFile.empty())
    if (std::string fault = TrustedCertificatesFault(options.caFile); !fault.empty())
      report.Error(options.caFile, 0, fault);
  if (dist.HasManifest()) {
    ManifestCheck manifest(dist, report);
    if (manifest.Run(dist.ManifestBytes())) manifest.ReportUninstalled();
    report.Append(dist.MadeFindings());
  }
  CheckSetupProgram(dist.Folder(), dist.TopLevel(kSetupExe), options, report);
}

Report CheckDistribution(const std::filesystem::path& folder, const CheckOptions& options) {
  Report report;
  const Distribution dist(folder, report);
  CheckDistributionInto(dist, options, report);
  return report;
}

std::string WhySetupFails(const PredictedLine& line, const std::string& destination) {
  return FaultText(destination).For(line);
}

std::vector<std::string> PredictedLog(const Distribution& dist) {
  std::vector<std::string> log;
  if (!dist.Read() || !dist.HasManifest()) return log;
  // A made distribution's SETUP.EXE installs only what its list vouches for.
  const std::optional<ListVerdict>& verdict = dist.MadeVerdict();
  InstallPlace place = DefaultPlace();
  place.verdict = verdict ? &*verdict : nullptr;
  const std::vector<std::string> lines =
      verdict ? PredictInstall(dist.ManifestBytes(), dist.Files(), place).Log() : dist.Plan().Log();
  for (const std::string& line : lines) log.push_back(Visible(ShowAnsi(line)));
  return log;
}
