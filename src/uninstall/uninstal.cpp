#include "uninstall/uninstal.h"

TUninstDlg* UninstDlg = nullptr;

TUninstDlg::TUninstDlg() {
  CreateForm({"TUninstDlg", "UnInstall", 468, 200, WS_POPUP | WS_CAPTION | WS_SYSMENU,
              WS_EX_DLGMODALFRAME, GetSysColor(COLOR_BTNFACE)});
  FormCreate();
}
