#include "prediction.h"

#include "code_page.h"
#include "footprint.h"
#include "helpers/path_walk.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "setup/install_pass.h"

namespace {

// Where the model puts the distribution and SETUP.EXE: a drive of their own, so no entry
// can reach them through the destination.
constexpr char kDistributionFolder[] = "X:\\distribution\\";
constexpr char kProgramFile[] = "X:\\distribution\\SETUP.EXE";

// The pass's host and file system at once: it records the log, and runs each file operation
// on the volume, keeping the first failure of every log line.
class ModelRun : public SetupHost, public InstallFiles, public FolderSystem {
public:
  ModelRun(Prediction& prediction, const DistributionFiles& files, std::vector<ManifestEntry>& entries,
           const std::vector<int>& entryLines, const ListVerdict* verdict)
      : prediction_(prediction), files_(files), entries_(entries), entryLines_(entryLines), verdict_(verdict) {
    prediction_.lines.reserve(entries.size() + 2);
  }

  // SetupHost
  void RunStarted() override {}
  void DestinationCorrected(const std::string&) override {}
  void AddLogLine(const std::string& line) override {
    PredictedLine predicted;
    const size_t index = prediction_.lines.size();
    if (index < entries_.size()) {
      predicted.manifestLine = entryLines_[index];
      predicted.kind = entries_[index].kind;
      predicted.path = std::move(entries_[index].path);
    }
    predicted.text = line;
    prediction_.lines.push_back(std::move(predicted));
  }
  void AppendToLastLogLine(const std::string& word) override {
    prediction_.lines.back().text += word;
    prediction_.lines.back().word = word;
  }
  void SetProgressMax(int) override {}
  void SetProgress(int) override {}
  void ProcessMessages() override {}
  bool GoOnWithoutRoom(const std::string&) override { return true; }
  void RunEnded() override {}

  // InstallFiles
  bool IsDirectory(const std::string& path) override { return prediction_.volume.IsFolder(path); }
  bool IsPlainFile(const std::string& path) override { return prediction_.volume.IsFile(path); }
  // The installer's own walk over the model's folders.
  bool MakePath(const std::string& path) override { return WalkPath(path, *this); }

  // FolderSystem
  bool FolderExists(const std::string& path) override { return prediction_.volume.IsFolder(path); }
  bool CreateFolder(const std::string& path) override {
    VolumeFault fault;
    if (prediction_.volume.CreateFolder(path, Line().manifestLine, fault)) return true;
    Note(fault);
    return false;
  }
  void Refused(EntryPathFault why) override {
    VolumeFault fault;
    fault.kind = VolumeFault::kRefusedPath;
    fault.refusal = static_cast<int>(why);
    Note(fault);
  }
  bool CopyUninstaller(const std::string& target) override { return CopyReplacing(kProgramFile, target, false); }
  bool CopyReplacing(const std::string& source, const std::string& target, bool) override {
    const TreeItem* item = nullptr;
    VolumeFault fault;
    if (source != kProgramFile && !FindSource(source, item, fault)) {
      Note(fault);
      return false;
    }
    const std::string relative = source.substr(sizeof kDistributionFolder - 1);
    if (source != kProgramFile && verdict_ && verdict_->copied.count(relative) == 0) {
      fault.kind = VolumeFault::kNotAsMade;
      Note(fault);
      return false;
    }
    Line().source = item;
    std::string normal;
    if (!prediction_.volume.WriteFile(target, Line().manifestLine, item, fault, Line().replaced, normal)) {
      Note(fault);
      return false;
    }
    Line().target = normal;
    return true;
  }

private:
  PredictedLine& Line() { return prediction_.lines.back(); }
  void Note(const VolumeFault& fault) {
    if (Line().fault.kind == VolumeFault::kNone) Line().fault = fault;
  }

  // What a copy opens in the distribution folder.
  bool FindSource(const std::string& source, const TreeItem*& item, VolumeFault& fault) const {
    std::string normal, relative;
    if (!NormalPath(source, normal) || !RelativeTo(kDistributionFolder, normal, relative)) {
      fault.kind = VolumeFault::kOutsideDistribution;
      return false;
    }
    if (!CheckNames(relative, 0, fault)) return false;
    item = relative.empty() ? nullptr : files_.Find(relative);
    if (relative.empty() || (item && item->folder)) {
      fault.kind = VolumeFault::kSourceIsFolder;
      fault.path = relative;
      return false;
    }
    if (!item) {
      fault.kind = VolumeFault::kNotInDistribution;
      fault.path = relative;
      return false;
    }
    return true;
  }

  Prediction& prediction_;
  const DistributionFiles& files_;
  std::vector<ManifestEntry>& entries_;  // each path moves to its line
  const std::vector<int>& entryLines_;
  const ListVerdict* verdict_;
};

}  // namespace

InstallPlace DefaultPlace() {
  return InstallPlace{IncludeTrailingBackslash(footprint::kDefaultDestination), {"C:\\Program Files"}};
}

InstallPlace FallbackPlace() { return InstallPlace{footprint::kFallbackDestination, {"C:\\"}}; }

DistributionFiles::DistributionFiles(const std::vector<TreeItem>& tree) {
  for (const TreeItem& item : tree) byName_.emplace(FoldCase(item.name), &item);
}

const TreeItem* DistributionFiles::Find(const std::string& relative) const {
  const auto [first, last] = byName_.equal_range(FoldCase(relative));
  const TreeItem* found = nullptr;
  for (auto it = first; it != last; ++it) {
    if (it->second->name == relative) return it->second;
    if (!found || TreeOrder(it->second->name, found->name)) found = it->second;
  }
  return found;
}

Prediction PredictInstall(std::string_view manifest, const DistributionFiles& files, const InstallPlace& place,
                          const ListVerdict* verdict) {
  Prediction prediction;
  prediction.destination = place.destination;
  if (verdict && !verdict->stopped.empty()) {
    prediction.stopped = verdict->stopped;
    return prediction;
  }
  for (const std::string& folder : place.existingFolders) prediction.volume.AddFolder(folder);

  // The entries that log a line, in order, with their lines.
  std::vector<ManifestEntry> entries;
  std::vector<int> entryLines;
  try {
    MemorySource source(manifest);
    ManifestParser parser(source);
    parser.ReadCount();
    for (ManifestEntry entry; parser.NextEntry(entry);) {
      if (entry.kind != 'D' && entry.kind != '0' && entry.kind != '1') continue;
      entries.push_back(entry);
      entryLines.push_back(parser.ItemLine());
    }
  } catch (const Exception&) {
  }

  ModelRun run(prediction, files, entries, entryLines, verdict);
  MemorySource source(manifest);
  try {
    InstallPass(run, source, run, SetupJob{kDistributionFolder, place.destination, SetupMode::Install},
                place.destination);
    run.AddLogLine("Done");
    for (PredictedLine& line : prediction.lines)
      if (line.kind == 'D' && (line.fault.kind == VolumeFault::kRefusedPath ||
                               !NormalPath(place.destination + line.path, line.target)))
        line.target.clear();
  } catch (const Exception& e) {
    prediction.stopped = e.Message();
  }
  return prediction;
}
