#include "uninstall/removal.h"

#include "footprint.h"
#include "helpers/process.h"
#include "helpers/shell.h"
#include "rtl/file_utils.h"
#include "rtl/registry.h"
#include "rtl/trusted_path.h"
#include "uninstall/removal_shape.h"

#include <memory>
#include <utility>
#include <vector>

// The desktop and the Programs menu are the user's: their paths come from the user's
// registry, and any folder on the way may be a link the user made. The work there is done
// with the user's own rights where Windows can tell them, and only on a way without a link
// someone else than the system's administrators made; on another way nothing is changed and
// the step fails.

std::string RemoveProgramGroup() {
  const ActingAsDesktopUser asUser;
  // A Programs folder the system cannot name holds no group; an empty name would test the
  // current folder instead.
  const std::string programs = GetProgramsFolder();
  const std::string group = programs + footprint::kProgramGroupAsRemoved;
  if (programs.empty() || !IsDirectory(group)) return "Skip (group is absent)";
  const TrustedPath way(programs);
  if (way.Result() != TrustedPath::Trust::kTrusted) return "Error. Cannot delete program group";
  return ClearFolder(group, true) ? "Ok" : "Error. Cannot delete program group";
}

std::string RemoveDesktopIcon() {
  const ActingAsDesktopUser asUser;
  const std::string desktop = GetDesktopFolder();
  const std::string link = desktop + footprint::kDesktopLinkAsRemoved;
  if (desktop.empty() || !IsPlainFile(link)) return "Skip (icon is absent)";
  const TrustedPath way(desktop);
  if (way.Result() != TrustedPath::Trust::kTrusted) return "Error. Cannot delete icon";
  return DeleteOneFile(link) ? "Ok" : "Error. Cannot delete icon";
}

bool RemoveUninstallKey() {
  bool exists = TRegistry(HKEY_LOCAL_MACHINE, KEY_ALL_ACCESS).OpenKey(footprint::kUninstallKeyAsRemoved, false);
  if (!exists) exists = TRegistry(HKEY_LOCAL_MACHINE, KEY_READ).OpenKeyReadOnly(footprint::kUninstallKeyAsRemoved);
  if (!exists) return true;
  return TRegistry(HKEY_LOCAL_MACHINE).DeleteKey(footprint::kUninstallKeyAsRemoved);
}

namespace {

// A folder of the removal's shape being worked in. The product folder and what is in it may
// be open to standard users (a folder of their own choosing, or one that hands their write
// access down): a folder there is worked in only when it is a plain folder, held all along so
// nobody can swap a link in for it; a link in its place is not entered.
struct OpenFolder {
  enum State {
    kPassedOver,  // its parent was not entered: it is not touched at all
    kLink,        // a link stands in its place (gone already when the folder was to go)
    kAbsent,      // no plain folder to hold: nothing inside is done, yet it goes if empty
    kHeld,        // held while the work inside goes on
  };
  std::string path;
  bool toRemove = false;
  State state = kPassedOver;
  std::unique_ptr<HeldFolder> held;
};

}  // namespace

bool RemoveProgramFiles(const std::string& programFolder) {
  bool allGone = true;
  std::vector<OpenFolder> open;
  for (const RemovalOp& op : RemovalShape()) {
    const bool inside = open.empty() || open.back().state == OpenFolder::kHeld;
    const std::string folder = programFolder + op.folder;
    const std::string path = programFolder + RemovalPath(op.folder, op.name);
    switch (op.kind) {
      case RemovalOp::kEnter:
      case RemovalOp::kEnterToRemove: {
        OpenFolder& entered = open.emplace_back();
        entered.path = folder;
        entered.toRemove = op.kind == RemovalOp::kEnterToRemove;
        if (!inside) break;
        entered.held = std::make_unique<HeldFolder>(folder);
        if (entered.held->IsLink()) {
          entered.state = OpenFolder::kLink;
          if (entered.toRemove) RemoveLink(folder);
        } else {
          entered.state = entered.held->Held() ? OpenFolder::kHeld : OpenFolder::kAbsent;
        }
        break;
      }
      case RemovalOp::kLeave: {
        OpenFolder& left = open.back();
        left.held.reset();
        if (left.toRemove && (left.state == OpenFolder::kHeld || left.state == OpenFolder::kAbsent))
          RemoveEmptyFolder(left.path);
        open.pop_back();
        break;
      }
      default:
        if (!inside) break;
        switch (op.kind) {
          case RemovalOp::kDeleteLeftovers: RemoveLeftoverCopies(op.folder.empty() ? folder : folder + "\\"); break;
          case RemovalOp::kDeleteByMask: DeleteFilesByMask(path); break;
          case RemovalOp::kDeleteFile: DeleteOneFile(path); break;
          case RemovalOp::kJudgeFolder: allGone = allGone && !IsDirectory(folder); break;
          case RemovalOp::kJudgeFile: allGone = allGone && !IsPlainFile(path); break;
          default: break;
        }
    }
  }
  return allGone;
}

bool IsFailureResult(RemovalStep step, const std::string& result) {
  return result.find(step == kStepProgramFiles ? "Warning" : "Error") != std::string::npos;
}

namespace {

// The uninstall entry's values as they were before the removal deleted it.
std::vector<TRegistry::Value> ReadUninstallEntry() {
  TRegistry reg(HKEY_LOCAL_MACHINE, KEY_READ);
  return reg.OpenKey(footprint::kUninstallKeyAsRemoved, false) ? reg.ReadValues() : std::vector<TRegistry::Value>();
}

// Writes the entry back as it was, so the product stays in the list of programs while files
// of it are left (a file in use, a read-only one): once they are free, the user starts the
// uninstaller from there again.
void WriteBackUninstallEntry(const std::vector<TRegistry::Value>& values) {
  TRegistry reg(HKEY_LOCAL_MACHINE, KEY_ALL_ACCESS);
  if (reg.OpenKey(footprint::kUninstallKey, true)) reg.WriteValues(values);
}

}  // namespace

bool RunRemoval(RemovalHost& host, const std::string& programFolder) {
  bool filesRemoved = false;
  std::vector<TRegistry::Value> entry;  // what step 3 deleted
  for (int i = 0; i < kStepCount; ++i) {
    const auto step = static_cast<RemovalStep>(i);
    host.StepStarted(step);
    std::string result;
    switch (step) {
      case kStepProgramGroup: result = RemoveProgramGroup(); break;
      case kStepDesktopIcon: result = RemoveDesktopIcon(); break;
      case kStepRegistry: {
        std::vector<TRegistry::Value> before = ReadUninstallEntry();
        const bool removed = RemoveUninstallKey();
        if (removed) entry = std::move(before);
        result = removed ? "Ok" : "Error. Cannot delete key";
        break;
      }
      default:
        filesRemoved = RemoveProgramFiles(programFolder);
        result = filesRemoved ? "Ok" : "Warning : Cannot delete some files";
        if (!filesRemoved && !entry.empty()) WriteBackUninstallEntry(entry);
        break;
    }
    host.StepFinished(step, result);
  }
  return filesRemoved;
}
