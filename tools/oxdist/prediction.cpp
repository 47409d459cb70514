#include "prediction.h"

#include <algorithm>

#include "code_page.h"
#include "footprint.h"
#include "helpers/path_walk.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "setup/install_pass.h"

namespace {

// The pass's host, observer and file system at once: it records each step with its log
// line and outcome, and runs each file operation on the volume, keeping the first failure of
// every line.
class ModelRun : public SetupHost, public StepObserver, public InstallFiles, public FolderSystem {
public:
  ModelRun(Prediction& prediction, const DistributionFiles& files, const std::string& distributionFolder,
           const ListVerdict* verdict)
      : prediction_(prediction), files_(files), distributionFolder_(distributionFolder), verdict_(verdict) {}

  // StepObserver
  void Planned(const InstallStep& step) override {
    PredictedLine& line = prediction_.lines.emplace_back();
    line.step = step;
    awaitingText_ = true;
  }
  void Applied(const InstallStep&, StepOutcome outcome) override { Line().outcome = outcome; }

  // SetupHost
  void RunStarted() override {}
  void DestinationCorrected(const std::string&) override {}
  void AddLogLine(const std::string& text) override {
    if (!awaitingText_) prediction_.lines.emplace_back().done = true;  // the line after the pass
    awaitingText_ = false;
    Line().text = text;
  }
  void AppendToLastLogLine(const std::string& word) override { Line().text += word; }
  void SetProgressMax(int) override {}
  void SetProgress(int) override {}
  void ProcessMessages() override {}
  bool GoOnWithoutRoom(const std::string&) override { return true; }
  void RunEnded() override {}

  // InstallFiles
  bool IsDirectory(const std::string& path) override { return prediction_.volume.IsFolder(path); }
  bool IsPlainFile(const std::string& path) override { return prediction_.volume.IsFile(path); }
  // The installer's own walk over the model's folders.
  bool MakePath(const std::string& path) override {
    if (WalkPath(path, *this)) return true;
    // Unless the volume refused a folder, the walk met a name too long for it to look at:
    // on the way to a path longer than Windows makes a folder of.
    VolumeFault fault;
    fault.kind = VolumeFault::kTooLong;
    fault.path = ExcludeTrailingBackslash(path);
    fault.length = fault.path.size();
    fault.limit = WindowsVolume::kMaxFolderPath;
    Note(fault);
    return false;
  }

  // FolderSystem
  bool FolderExists(const std::string& path) override { return prediction_.volume.IsFolder(path); }
  bool CreateFolder(const std::string& path) override {
    VolumeFault fault;
    if (prediction_.volume.CreateFolder(path, Line().step.line, fault)) return true;
    Note(fault);
    return false;
  }
  void Refused(EntryPathFault why) override {
    VolumeFault fault;
    fault.kind = VolumeFault::kRefusedPath;
    fault.refusal = static_cast<int>(why);
    Note(fault);
  }
  bool CopyUninstaller(const std::string& target) override { return Write(target, nullptr); }
  bool CopyReplacing(const InstallStep& step) override {
    const TreeItem* item = nullptr;
    VolumeFault fault;
    if (!FindSource(step.source, item, fault)) {
      Note(fault);
      return false;
    }
    if (verdict_ && verdict_->copied.count(step.path) == 0) {
      fault.kind = VolumeFault::kNotAsMade;
      Note(fault);
      return false;
    }
    return Write(step.target, item);
  }

private:
  PredictedLine& Line() { return prediction_.lines.back(); }
  void Note(const VolumeFault& fault) {
    if (Line().fault.kind == VolumeFault::kNone) Line().fault = fault;
  }

  // A copy of item (nullptr: the setup program) onto target.
  bool Write(const std::string& target, const TreeItem* item) {
    Line().source = item;
    VolumeFault fault;
    std::string normal;
    if (!prediction_.volume.WriteFile(target, Line().step.line, item, fault, Line().replaced, normal)) {
      Note(fault);
      return false;
    }
    Line().target = normal;
    return true;
  }

  // What a copy opens in the distribution folder.
  bool FindSource(const std::string& source, const TreeItem*& item, VolumeFault& fault) const {
    // The ANSI call takes the distribution's folder and the entry together.
    if (source.size() > WindowsVolume::kMaxPath) {
      fault.kind = VolumeFault::kSourceTooLong;
      fault.path = source;
      fault.length = source.size();
      fault.limit = WindowsVolume::kMaxPath;
      return false;
    }
    std::string normal, relative;
    if (!NormalPath(source, normal) || !RelativeTo(distributionFolder_, normal, relative)) {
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
  const std::string& distributionFolder_;
  const ListVerdict* verdict_;
  bool awaitingText_ = false;  // a step was planned and its log line is next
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

const PredictedLine* Prediction::AtManifestLine(int line) const {
  // Entries log in the order of their lines; the uninstaller's copy and "Done" come last.
  const auto found = std::lower_bound(lines.begin(), lines.end(), line, [](const PredictedLine& predicted, int wanted) {
    return predicted.step.line > 0 && predicted.step.line < wanted;
  });
  return found != lines.end() && found->step.line == line && !found->done ? &*found : nullptr;
}

const PredictedLine* Prediction::UninstallerCopy() const {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (!it->done && it->step.action == StepAction::kCopyUninstaller) return &*it;
  return nullptr;
}

std::vector<std::string> Prediction::Log() const {
  std::vector<std::string> log;
  log.reserve(lines.size());
  for (const PredictedLine& line : lines) log.push_back(line.text);
  return log;
}

Prediction PredictInstall(std::string_view manifest, const DistributionFiles& files, const InstallPlace& place) {
  Prediction prediction;
  prediction.destination = place.destination;
  if (place.verdict && !place.verdict->stopped.empty()) {
    prediction.stopped = place.verdict->stopped;
    return prediction;
  }
  if (place.installed) prediction.volume = *place.installed;
  for (const std::string& folder : place.existingFolders) prediction.volume.AddFolder(folder);

  ModelRun run(prediction, files, place.distributionFolder, place.verdict);
  MemorySource source(manifest);
  try {
    InstallPass(run, source, run, SetupJob{place.distributionFolder, place.destination, place.mode},
                place.destination, &run);
    run.AddLogLine(kRunEndLine);
    for (PredictedLine& line : prediction.lines)
      if (line.step.action == StepAction::kMakeFolder && !line.done &&
          (line.step.refusal != EntryPathFault::kNone || !NormalPath(line.step.target, line.target)))
        line.target.clear();
  } catch (const Exception& e) {
    prediction.stopped = e.Message();
  }
  return prediction;
}
