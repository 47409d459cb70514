// The program's entry. One executable plays two roles: started as SETUP.EXE it installs
// or updates the product; under any other name (normally UnInstal.exe) it removes it.
#include <windows.h>
#include <objbase.h>

#include "command_line.h"
#include "program_start.h"
#include "rtl/strings.h"
#include "setup/win01.h"
#include "setup/win03.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "uninstall/uninstal.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  RestrictDllSearch();  // before anything can load a library by name
  CoInitialize(nullptr);  // the shortcut writer talks to the shell's objects
  InitProgramFolder();

  const std::vector<std::string> arguments = ProgramArguments();
  if (IsQuickExit(static_cast<int>(arguments.size()), arguments.empty() ? "" : arguments[0])) {
    Sleep(10);
    return 0;
  }

  const std::string exeName = ExtractFileName(ProgramFilePath());
  Application.Initialize(ApplicationTitleOf(exeName));
  RegisterControlClasses();
  try {
    if (IsSetupRoleName(exeName)) {
      Form1 = new TForm1;
      Application.SetMainForm(Form1);
      Form3 = new TForm3(Form1->Handle());
      Form1->Show();
    } else {
      UninstDlg = new TUninstDlg;
      Application.SetMainForm(UninstDlg);
      UninstDlg->Show();
    }
  } catch (...) {
    Application.HandleException();
    return 0;
  }
  Application.Run();
  return 0;
}
