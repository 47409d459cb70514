#include "setup/completion.h"

#include <windows.h>

#include "footprint.h"
#include "helpers/directory.h"
#include "helpers/process.h"
#include "helpers/shell.h"
#include "rtl/strings.h"
#include "rtl/trusted_path.h"

namespace {

// True when a folder of the user's is reached without a link someone else than the system's
// administrators made; the way stays held while the holder lives.
bool Trusted(const TrustedPath& way) { return way.Result() == TrustedPath::Trust::kTrusted; }

// The shortcuts go into the user's own folders, whose paths the user's registry names: with
// the user's own rights where Windows can tell them, and only on a way without a link of
// someone else's (nothing is written then, as for any shortcut that fails).
void MakeShortcuts(const CompletionChoices& choices, const std::string& destination) {
  namespace fp = footprint;
  const ActingAsDesktopUser asUser;
  const std::string product = destination + fp::kProductExe;
  // A folder the system cannot name gets no shortcut: an empty name would put it in the
  // current folder.
  const std::string desktop = choices.desktopIcon ? GetDesktopFolder() : std::string();
  if (!desktop.empty()) {
    const TrustedPath way(desktop);
    if (Trusted(way)) CreateShortcut(product, desktop + fp::kDesktopLink, destination, fp::kDesktopLinkDescription);
  }
  const std::string programs = choices.programGroup ? GetProgramsFolder() : std::string();
  if (programs.empty()) return;
  const TrustedPath programsWay(programs);
  if (!Trusted(programsWay)) return;
  MakePath(programs + fp::kProgramGroup);
  const TrustedPath groupWay(programs + fp::kProgramGroup);
  if (!Trusted(groupWay)) return;
  CreateShortcut(product, programs + fp::kGroupProductLink, destination, fp::kGroupProductDescription);
  CreateShortcut(destination + fp::kHelpPage, programs + fp::kGroupHelpLink, destination, fp::kGroupHelpDescription);
  CreateShortcut(destination + fp::kUninstallerExe, programs + fp::kGroupUninstallLink, destination,
                 fp::kGroupUninstallDescription);
}

}  // namespace

std::string CarryOutCompletion(const CompletionChoices& choices, const std::string& destination) {
  MakeShortcuts(choices, destination);
  const std::string product = destination + footprint::kProductExe;
  unsigned long failure = 0;
  // As the desktop's user where the setup runs elevated: the product is theirs, not the
  // administrator's.
  if (choices.runNow && !RunProgramAsDesktopUser(QuotedPath(product), destination, SW_SHOWNORMAL, &failure))
    return "Error : " + SystemErrorText(failure, product);
  return std::string();
}
