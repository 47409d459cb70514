#include "ui/application.h"

#include <commctrl.h>

#include <new>

#include "rtl/exceptions.h"
#include "ui/form.h"

TApplication Application;

std::string ErrorBoxText(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

void TApplication::Initialize(std::string title) {
  title_ = std::move(title);
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
}

void TApplication::Dispatch(MSG& msg) {
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  TForm* form = TForm::FromHandle(root);
  if (form != nullptr && IsDialogMessageA(root, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

void TApplication::Run(TForm& mainForm) {
  mainForm_ = &mainForm;
  mainForm.Show();
  MSG msg;
  while (!terminated_) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      terminated_ = true;
      break;
    }
    Dispatch(msg);
  }
  mainForm_ = nullptr;
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      terminated_ = true;
      PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop ends on it
      break;
    }
    Dispatch(msg);
  }
}

void TApplication::HandleException() {
  try {
    throw;
  } catch (const Exception& e) {
    ShowErrorBox(e.Message());
  } catch (const std::bad_alloc&) {
    ShowErrorBox("Out of memory");
  } catch (...) {
    ShowErrorBox("Unexpected error");
  }
}

static HWND MessageBoxOwner() {
  HWND active = GetActiveWindow();
  if (active != nullptr) return active;
  TForm* main = Application.MainForm();
  return main != nullptr && IsWindowVisible(main->Handle()) ? main->Handle() : nullptr;
}

void TApplication::ShowErrorBox(const std::string& message) {
  ::MessageBoxA(MessageBoxOwner(), ErrorBoxText(message).c_str(), title_.c_str(),
              MB_OK | MB_ICONERROR);
}

int TApplication::ShowMessageBox(const std::string& text, UINT flags) {
  return ::MessageBoxA(MessageBoxOwner(), text.c_str(), title_.c_str(), flags);
}
