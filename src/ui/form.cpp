/*
 * Turns window messages into calls on the form object behind the window. StaticWndProc finds the
 * object through a window property and hands the message to the virtual WndProc, which deals with
 * focus, colours, closing and dialog keys and passes control notifications to Command. CreateForm
 * has to run first, since showing, hints and focus all use the handle it obtains. ShowModal runs a
 * message loop of its own, which Close or SetModalResult ends by setting modalResult_.
 */
#include "ui/form.h"

#include <commctrl.h>

#include "ui/controls.h"
#include "ui/instance.h"
#include "ui/message_boxes.h"

static const char kFormProperty[] = "OxbarrowForm";

// WM_NCDESTROY clears handle_, so a window that is already gone is not destroyed a second time.
TForm::~TForm() {
  if (handle_ != nullptr) DestroyWindow(handle_);
}

TForm* TForm::FromHandle(HWND window) {
  return window != nullptr ? static_cast<TForm*>(GetPropA(window, kFormProperty)) : nullptr;
}

void TForm::Dispatch(MSG& msg) {
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  // A true result means the message has been fully processed; dispatching it as well would handle
  // it twice.
  if (FromHandle(root) != nullptr && IsDialogMessageA(root, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

void TForm::CreateForm(const FormStyle& style) {
  WNDCLASSEXA cls = {};
  cls.cbSize = sizeof cls;
  // A second form of the same class finds it registered and skips this block, as registering a
  // name twice fails.
  if (!GetClassInfoExA(ModuleInstance(), style.className, &cls)) {
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = StaticWndProc;
    cls.hInstance = ModuleInstance();
    cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
    cls.hIcon = LoadIconA(ModuleInstance(), MAKEINTRESOURCEA(1));
    cls.lpszClassName = style.className;
    RegisterClassExA(&cls);
  }
  color_ = style.color;
  brush_.Reset(CreateSolidBrush(color_));

  // The frame grows outwards from the client area, so its left and top go negative and the size is
  // a difference: a client 400 wide with 8-pixel borders runs from -8 to 408, which makes 416.
  RECT frame = {0, 0, Scale(style.clientWidth), Scale(style.clientHeight)};
  AdjustWindowRectEx(&frame, style.style, FALSE, style.exStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  // The last argument carries the object to StaticWndProc, which sets handle_ during WM_NCCREATE,
  // before this call returns.
  CreateWindowExA(style.exStyle | WS_EX_CONTROLPARENT, style.className, style.caption, style.style,
                  left, top, width, height, style.owner, nullptr, ModuleInstance(), this);

  tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, handle_,
                             nullptr, ModuleInstance(), nullptr);
}

void TForm::AddHint(TControl& control, const char* text) {
  TOOLINFOA tool = {};
  tool.cbSize = TTTOOLINFOA_V1_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = handle_;
  tool.uId = reinterpret_cast<UINT_PTR>(control.Handle());
  tool.lpszText = const_cast<char*>(text);
  SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void TForm::RunCreateHandler() {
  try {
    FormCreate();
  } catch (...) {
    HandleException();
  }
}

void TForm::Show() {
  ShowWindow(handle_, showCommand_);
  SetForegroundWindow(handle_);
  // Needed besides the WM_ACTIVATE handler, because a window that is already active gets no such
  // message.
  RestoreFocus();
}

void TForm::Hide() { ShowWindow(handle_, SW_HIDE); }

void TForm::SetActiveControl(TControl& control) { savedFocus_ = control.Handle(); }

void TForm::RestoreFocus() {
  // The saved control may have been destroyed, disabled or hidden since it was noted; the first
  // tab stop then takes its place.
  HWND target = savedFocus_ != nullptr && IsChild(handle_, savedFocus_) &&
                        IsWindowEnabled(savedFocus_) && IsWindowVisible(savedFocus_)
                    ? savedFocus_
                    : GetNextDlgTabItem(handle_, nullptr, FALSE);
  if (target != nullptr) SetFocus(target);
}

void TForm::Close() {
  if (!FormCloseQuery()) return;
  if (modal_)
    modalResult_ = mrCancel;
  else if (mainWindow_)
    DestroyWindow(handle_);
  else
    Hide();
}

int TForm::ShowModal() {
  modalResult_ = mrNone;
  modal_ = true;
  HWND previous = GetActiveWindow();
  {
    // The inner block ends before Hide, so the other windows are enabled again by then. Were they
    // still disabled when this one vanished, Windows could activate another program's window
    // instead.
    DisabledTaskWindows disabled(handle_);
    Show();
    MSG msg;
    while (modalResult_ == mrNone) {
      BOOL got = GetMessageA(&msg, nullptr, 0, 0);
      // Zero means WM_QUIT, which this loop has now consumed. It is posted again with its exit
      // code so that the outer loop ends too.
      if (got == 0 || got == -1) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
        break;
      }
      Dispatch(msg);
    }
  }
  modal_ = false;
  Hide();
  if (previous != nullptr && IsWindow(previous)) SetActiveWindow(previous);
  return modalResult_;
}

void TForm::ClickIfUsable(TControl* button) {
  if (button != nullptr && button->Visible() && button->Enabled())
    SendMessageA(button->Handle(), BM_CLICK, 0, 0);
}

LRESULT TForm::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(handle_, msg, wParam, lParam);
}

LRESULT TForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      // With no usable default button, Enter arrives here as IDOK and is dropped.
      if (lParam == 0 || TControl::FromHandle(reinterpret_cast<HWND>(lParam)) == nullptr) {
        // Enter and Esc from the dialog manager when no button of ours took them.
        if (id == IDCANCEL) ClickIfUsable(cancelButton_);
        return 0;
      }
      Command(id, code);
      return 0;
    }
    case DM_GETDEFID: {
      // Enter presses the focused button, else the default button while it is usable.
      TControl* focused = TControl::FromHandle(GetFocus());
      TControl* target = focused != nullptr && focused->IsButton() ? focused : defaultButton_;
      if (target != nullptr && target->Visible() && target->Enabled())
        return MAKELRESULT(target->Id(), DC_HASDEFID);
      return 0;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (TControl* control = TControl::FromHandle(item->hwndItem)) control->DrawItem(*item);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: {
      TControl* control = TControl::FromHandle(reinterpret_cast<HWND>(lParam));
      // The control's own brush wins. Without one, an edit box keeps the system colours, while
      // labels and buttons blend into the form; a disabled or read-only edit box asks through
      // WM_CTLCOLORSTATIC and so counts as a label here.
      HBRUSH brush = control != nullptr ? control->CtlColor(reinterpret_cast<HDC>(wParam)) : nullptr;
      if (brush != nullptr) return reinterpret_cast<LRESULT>(brush);
      if (msg == WM_CTLCOLOREDIT) break;
      SetBkColor(reinterpret_cast<HDC>(wParam), color_);
      return reinterpret_cast<LRESULT>(brush_.Get());
    }
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(handle_, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush_.Get());
      return TRUE;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        // Focus outside the form, or none, leaves the earlier choice in place for the next
        // RestoreFocus.
        if (focus != nullptr && IsChild(handle_, focus)) savedFocus_ = focus;
      } else {
        RestoreFocus();
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case WM_NEXTDLGCTL: {
      // A control that takes Tab itself (the multi-line log) asks its window to move on.
      HWND next = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                 : GetNextDlgTabItem(handle_, GetFocus(), wParam != 0 ? TRUE : FALSE);
      if (next == nullptr) return 0;
      // As Tab does: an edit box entered this way has its text selected.
      if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(next, EM_SETSEL, 0, -1);
      SetFocus(next);
      return 0;
    }
    case WM_CLOSE:
      Close();
      return 0;
    case WM_QUERYENDSESSION:
      return FormCloseQuery() ? TRUE : FALSE;
    case WM_DESTROY:
      if (mainWindow_) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      RemovePropA(handle_, kFormProperty);
      handle_ = nullptr;
      return 0;
  }
  return DefaultProc(msg, wParam, lParam);
}

LRESULT CALLBACK TForm::StaticWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  TForm* form = FromHandle(window);
  if (form == nullptr && msg == WM_NCCREATE) {
    form = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    form->handle_ = window;
    SetPropA(window, kFormProperty, form);
  }
  // Some messages, such as WM_GETMINMAXINFO, come before WM_NCCREATE, when no object is attached
  // yet.
  if (form == nullptr) return DefWindowProcA(window, msg, wParam, lParam);
  try {
    return form->WndProc(msg, wParam, lParam);
  } catch (...) {
    HandleException();
    return 0;
  }
}

static BOOL CALLBACK CollectEnabled(HWND window, LPARAM param) {
  auto* self = reinterpret_cast<std::pair<HWND, std::vector<HWND>*>*>(param);
  // Windows that are already disabled stay off the list, so that a nested modal form, on closing,
  // does not enable those an outer one had disabled.
  if (window != self->first && IsWindowVisible(window) && IsWindowEnabled(window))
    self->second->push_back(window);
  return TRUE;
}

DisabledTaskWindows::DisabledTaskWindows(HWND except) {
  std::pair<HWND, std::vector<HWND>*> collect(except, &windows_);
  EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&collect));
  for (HWND window : windows_) EnableWindow(window, FALSE);
}

DisabledTaskWindows::~DisabledTaskWindows() {
  for (HWND window : windows_)
    if (IsWindow(window)) EnableWindow(window, TRUE);
}
