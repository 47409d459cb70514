/*
 * Loads the common controls and pumps messages for the main window; Run and ProcessMessages share
 * terminated_, so a quit met by the nested pump also stops the outer loop.
 */
#include "ui/application.h"

#include <windows.h>
#include <commctrl.h>

#include "ui/form.h"
#include "ui/message_boxes.h"

TApplication Application;

void TApplication::Initialize(std::string title) {
  SetBoxCaption(std::move(title));
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
}

void TApplication::Run(TForm& mainForm) {
  mainForm.MakeMainWindow();
  SetBoxFallbackOwner(mainForm.Handle());
  mainForm.Show();
  MSG msg;
  while (!terminated_) {
    // GetMessageA returns -1 on failure, which a plain truth test would take for a message.
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      terminated_ = true;
      break;
    }
    TForm::Dispatch(msg);
  }
  SetBoxFallbackOwner(nullptr);
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // PeekMessageA has already removed the quit message here, so it has to be posted again.
    if (msg.message == WM_QUIT) {
      terminated_ = true;
      PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop ends on it
      break;
    }
    TForm::Dispatch(msg);
  }
}
