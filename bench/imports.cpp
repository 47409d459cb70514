// A second start-up baseline: an empty program that imports the same system DLLs as
// SETUP.EXE, so the cost of loading them shows apart from the program's own work.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

namespace {
volatile bool never = false;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (never) {
    MessageBoxA(nullptr, "", "", MB_OK);
    GetStockObject(WHITE_BRUSH);
    InitCommonControls();
    GetOpenFileNameA(nullptr);
    SHGetFolderPathA(nullptr, 0, nullptr, 0, nullptr);
    CoInitialize(nullptr);
    RegCloseKey(nullptr);
  }
  return 0;
}
