#include "made_distribution.h"

#include <fstream>
#include <unordered_set>

#include "code_page.h"
#include "footprint.h"
#include "list_place.h"
#include "rtl/exceptions.h"
#include "setup/install_plan.h"
#include "setup/file_list.h"
#include "setup/manifest.h"

namespace {

constexpr const char* kManifest = footprint::kManifestName;
constexpr const char* kSetupExe = footprint::kSetupExeName;

// The paths of the files setup.ini installs, in its order, each once; a path SETUP.EXE
// refuses anyway is left out.
std::vector<std::string> InstalledPaths(std::string_view manifest) {
  std::vector<std::string> paths;
  std::unordered_set<std::string> seen;
  try {
    MemorySource source(manifest);
    ManifestParser parser(source);
    parser.ReadCount();
    // The installer's own plan of each entry: its file copies that it does not refuse.
    InstallStep step;
    for (ManifestEntry entry; parser.NextEntry(entry);)
      if (PlanEntry(entry, parser.ItemLine(), SetupJob{}, std::string(), step) &&
          step.action == StepAction::kCopyFile && step.refusal == EntryPathFault::kNone &&
          seen.insert(entry.path).second)
        paths.push_back(entry.path);
  } catch (const Exception&) {
    // What the reader reads before the fault is what SETUP.EXE installs.
  }
  return paths;
}

bool DigestOfFile(const std::filesystem::path& file, Sha256Digest& digest) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  Sha256 hash;
  // On the stack and not cleared: a buffer made and zeroed for each file cost more than
  // hashing a tree of small files.
  char buffer[64 * 1024];
  while (in) {
    in.read(buffer, sizeof buffer);
    hash.Add(buffer, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) return false;
  digest = hash.Finish();
  return true;
}

// The distribution's file an entry path opens (as SETUP.EXE finds it, without letter case).
const TreeItem* FileOf(const DistributionFiles& files, const std::string& path) {
  const TreeItem* item = files.Find(path);
  return item && !item->folder ? item : nullptr;
}

void Say(Report* report, const std::string& file, const std::string& text) {
  if (report) report->Error(file, 0, text);
}

}  // namespace

bool WriteFileList(const std::filesystem::path& dist, Report& report) {
  Report ignored;
  std::vector<TreeItem> tree;
  std::string manifest, program;
  if (!ListTree(dist, ignored, tree) || !ReadWhole(dist / kManifest, manifest)) {
    report.Error(kManifest, 0, "cannot be read, so the list of files cannot be written");
    return false;
  }
  if (!ReadWhole(dist / kSetupExe, program)) {
    report.Error(kSetupExe, 0, "cannot be read, so the list's digest cannot be put into it");
    return false;
  }
  const ListPlace place = FindListPlace(program);
  if (!place.fault.empty()) {
    report.Error(kSetupExe, 0, place.fault + ": ship a SETUP.EXE built from this kit's sources");
    return false;
  }
  const DistributionFiles files(tree);
  FileList list;
  list.manifest = Sha256Of(manifest);
  for (const std::string& path : InstalledPaths(manifest)) {
    const TreeItem* item = FileOf(files, path);
    if (!item) continue;  // SETUP.EXE logs "Error" for it as it does today; check says why
    Sha256Digest digest;
    if (!DigestOfFile(PathOfName(dist, item->name), digest)) {
      report.Error(item->shown, 0, "cannot be read, so it cannot be listed");
      return false;
    }
    list.files.emplace_back(path, digest);
  }
  const std::string text = FileListText(list);
  const Sha256Digest digest = Sha256Of(text);
  if (!WriteWhole(dist / kFileListName, text)) {
    report.Error(kFileListName, 0, "cannot be written");
    return false;
  }
  if (place.digest == digest) return true;  // already made so: a signature on it stays whole
  FillListPlace(program, place, digest);
  if (!WriteWhole(dist / kSetupExe, program)) {
    report.Error(kSetupExe, 0, "cannot be written, so the list's digest is not in it");
    return false;
  }
  return true;
}

std::optional<ListVerdict> JudgeMadeDistribution(const std::filesystem::path& dist, const std::vector<TreeItem>& tree,
                                                 std::string_view manifest, Report* report) {
  const DistributionFiles files(tree);
  std::string program, text;
  const TreeItem* setup = FileOf(files, kSetupExe);
  if (!setup || !ReadWhole(PathOfName(dist, setup->name), program)) return std::nullopt;
  const ListPlace place = FindListPlace(program);
  const TreeItem* listItem = FileOf(files, kFileListName);
  if (!place.fault.empty() || place.digest == Sha256Digest{}) {
    if (listItem && report)
      report->Warning(listItem->shown, 0,
                      "SETUP.EXE carries no digest of this list, so it installs without checking any file: make or "
                      "sign the distribution with oxdist to have them checked");
    return std::nullopt;
  }
  ListVerdict verdict;
  FileList list;
  if (!listItem || !ReadWhole(PathOfName(dist, listItem->name), text)) {
    verdict.stopped = DistributionChangedMessage(ListFault::kListUnreadable);
    Say(report, kFileListName,
        "missing: SETUP.EXE was made with a list of the files it installs, and installs nothing without it");
    return verdict;
  }
  if (Sha256Of(text) != place.digest || !ParseFileList(text, list)) {
    verdict.stopped = DistributionChangedMessage(ListFault::kListChanged);
    Say(report, listItem->shown, "changed after the distribution was made: SETUP.EXE installs nothing from it");
    return verdict;
  }
  if (Sha256Of(manifest) != list.manifest) {
    verdict.stopped = DistributionChangedMessage(ListFault::kManifestChanged);
    Say(report, kManifest, "changed after the distribution was made: SETUP.EXE installs nothing from it");
  }
  ListedFiles listed(list);
  for (const auto& [path, digest] : list.files) {
    const TreeItem* item = FileOf(files, path);
    Sha256Digest found;
    const std::string shown = ShowAnsi(path);
    if (!item)
      Say(report, shown, "missing: the distribution was made with it (setup.sha lists it)");
    else if (!DigestOfFile(PathOfName(dist, item->name), found) || found != digest)
      Say(report, item->shown, "changed after the distribution was made: SETUP.EXE refuses to copy it");
    else if (verdict.stopped.empty())
      verdict.copied.insert(path);
  }
  for (const std::string& path : InstalledPaths(manifest))
    if (!listed.Find(path) && FileOf(files, path))
      Say(report, FileOf(files, path)->shown,
          "added after the distribution was made: setup.sha does not list it, so SETUP.EXE refuses to copy it");
  return verdict;
}
