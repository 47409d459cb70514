// A top-level window that owns its controls. Event handlers run inside WndProc; an
// exception escaping one is shown in the application's error box and the window goes on.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "rtl/scoped.h"
#include "ui/metrics.h"

class TControl;

enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

struct FormStyle {
  const char* className;  // registered once per form class, so the window can be found by it
  const char* caption;
  int clientWidth, clientHeight;  // 96-dpi pixels
  DWORD style;
  DWORD exStyle;
  COLORREF color;  // background
  HWND owner = nullptr;
};

class TForm {
public:
  TForm() = default;
  virtual ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  HWND Handle() const { return handle_; }
  static TForm* FromHandle(HWND window);
  // Translates and dispatches one message, giving dialog keys (Tab, Enter, Esc, Alt+letter)
  // to the form the message belongs to.
  static void Dispatch(MSG& msg);

  // The main window: closing it destroys it and ends the program's message loop.
  void MakeMainWindow() { mainWindow_ = true; }

  void Show();
  void Hide();
  // Asks FormCloseQuery; on yes a modal form ends its loop with mrCancel, the main form
  // is destroyed (ending the program) and any other form is hidden.
  void Close();
  int ShowModal();
  void SetModalResult(int result) { modalResult_ = result; }

  // The button pressed by Enter (unless another button has the focus) and by Esc.
  void SetDefaultButton(TControl* button) { defaultButton_ = button; }
  void SetCancelButton(TControl* button) { cancelButton_ = button; }
  TControl* DefaultButton() const { return defaultButton_; }

  // The control to get the focus when the form is next shown or activated, in place of the
  // one that had it when the form was left.
  void SetActiveControl(TControl& control);

  // Adds a tooltip to a control of this form.
  void AddHint(TControl& control, const char* text);

protected:
  void CreateForm(const FormStyle& style);
  // Runs FormCreate; an error it raises is shown in the error box and the form goes on.
  void RunCreateHandler();
  // How Show shows the window (SW_SHOW, or SW_SHOWMAXIMIZED on small screens).
  void SetShowCommand(int command) { showCommand_ = command; }
  virtual void FormCreate() {}
  virtual bool FormCloseQuery() { return true; }
  // A control's notification (BN_CLICKED, EN_KILLFOCUS ...).
  virtual void Command(int id, int code) { (void)id, (void)code; }
  virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // Focus for a newly shown or activated form: the saved control or the first tab stop.
  void RestoreFocus();

private:
  static LRESULT CALLBACK StaticWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  void ClickIfUsable(TControl* button);

  HWND handle_ = nullptr;
  HWND savedFocus_ = nullptr;
  HWND tooltip_ = nullptr;
  COLORREF color_ = 0;
  ScopedGdiObject<HBRUSH> brush_;
  TControl* defaultButton_ = nullptr;
  TControl* cancelButton_ = nullptr;
  int modalResult_ = mrNone;
  int showCommand_ = SW_SHOW;
  bool modal_ = false;
  bool mainWindow_ = false;
};

// Every visible top-level window of this thread but `except` is disabled while a modal
// form runs; the destructor enables them again.
class DisabledTaskWindows {
public:
  explicit DisabledTaskWindows(HWND except);
  ~DisabledTaskWindows();

private:
  std::vector<HWND> windows_;
};
