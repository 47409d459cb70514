// The uninstall window.
#pragma once
#include "ui/form.h"

class TUninstDlg : public TForm {
public:
  TUninstDlg();
};

extern TUninstDlg* UninstDlg;
