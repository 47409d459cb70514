// The program's entry. One executable plays two roles: started as SETUP.EXE it installs
// or updates the product; under any other name (normally UnInstal.exe) it removes it.
#include <windows.h>

#include "command_line.h"
#include "program_start.h"
#include "rtl/scoped.h"
#include "rtl/strings.h"
#include "setup/setup_role.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "uninstall/uninstall_role.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  RestrictDllSearch();  // before anything can load a library by name
  EnforceRedirectionTrust();  // before any file is opened
  const ScopedComApartment com;  // the shortcut writer talks to the shell's objects
  InitProgramFolder();

  const std::vector<std::string> arguments = ProgramArguments();
  if (IsQuickExit(static_cast<int>(arguments.size()), arguments.empty() ? "" : arguments[0])) {
    Sleep(10);
    return 0;
  }

  ProgramFile();  // held from here on: the program's file cannot be swapped while it runs
  const std::string exeName = ExtractFileName(ProgramFilePath());
  Application.Initialize(ApplicationTitleOf(exeName));
  RegisterControlClasses();
  if (IsSetupRoleName(exeName))
    RunSetupRole(ProgramFolder, arguments);
  else
    RunUninstallRole(ProgramFolder);
  return 0;
}
