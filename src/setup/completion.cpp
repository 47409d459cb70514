#include "setup/completion.h"

#include <windows.h>

#include "footprint.h"
#include "helpers/directory.h"
#include "helpers/process.h"
#include "helpers/shell.h"
#include "rtl/strings.h"

std::string CarryOutCompletion(const CompletionChoices& choices, const std::string& destination) {
  namespace fp = footprint;
  const std::string product = destination + fp::kProductExe;
  // A folder the system cannot name gets no shortcut: an empty name would put it in the
  // current folder.
  const std::string desktop = choices.desktopIcon ? GetDesktopFolder() : std::string();
  if (!desktop.empty())
    CreateShortcut(product, desktop + fp::kDesktopLink, destination, fp::kDesktopLinkDescription);
  const std::string programs = choices.programGroup ? GetProgramsFolder() : std::string();
  if (!programs.empty()) {
    MakePath(programs + fp::kProgramGroup);
    CreateShortcut(product, programs + fp::kGroupProductLink, destination, fp::kGroupProductDescription);
    CreateShortcut(destination + fp::kHelpPage, programs + fp::kGroupHelpLink, destination,
                   fp::kGroupHelpDescription);
    CreateShortcut(destination + fp::kUninstallerExe, programs + fp::kGroupUninstallLink, destination,
                   fp::kGroupUninstallDescription);
  }
  unsigned long failure = 0;
  // As the desktop's user where the setup runs elevated: the product is theirs, not the
  // administrator's.
  if (choices.runNow && !RunProgramAsDesktopUser(QuotedPath(product), destination, SW_SHOWNORMAL, &failure))
    return "Error : " + SystemErrorText(failure, product);
  return std::string();
}
