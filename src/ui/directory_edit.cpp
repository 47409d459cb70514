/*
 * Puts a browse button inside an edit box and makes the pair act as one control. The button is a
 * child of the edit, so its clicks and drawing requests arrive in the edit's SubclassProc. Both
 * report where the focus goes to FocusGoesTo, which sends kPathBoxExit to the parent only when the
 * focus leaves the pair for another control of the same top-level window.
 */
#include "ui/directory_edit.h"

#include "helpers/directory.h"
#include "ui/select_directory.h"

class TDirectoryEdit::PickerButton : public TButton {
public:
  // The empty bounds are provisional, as PlaceButton sets the real ones. The box's window must
  // already exist, because it becomes the parent.
  PickerButton(TDirectoryEdit& box, int id) : TButton(box.Handle(), id, "", Bounds{0, 0, 0, 0}, Glyph::Browse), box_(box) {}

protected:
  LRESULT SubclassProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    LRESULT result = TButton::SubclassProc(msg, wParam, lParam);
    if (msg == WM_KILLFOCUS) box_.FocusGoesTo(reinterpret_cast<HWND>(wParam));
    return result;
  }

private:
  TDirectoryEdit& box_;
};

TDirectoryEdit::TDirectoryEdit(HWND parent, int id, int buttonId, const char* text, Bounds bounds) {
  CreateHandle(parent, "Edit", text, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | WS_CLIPCHILDREN, WS_EX_CLIENTEDGE,
               id, bounds);
  button_ = std::make_unique<PickerButton>(*this, buttonId);
  // Tab passes over the button; from the keyboard, Alt+Down opens the folder choice instead.
  SetWindowLongPtrA(button_->Handle(), GWL_STYLE, GetWindowLongPtrA(button_->Handle(), GWL_STYLE) & ~WS_TABSTOP);
  PlaceButton();
  // Comes after the button is made, because the WM_SIZE handler calls PlaceButton, which uses
  // button_.
  Subclass();
}

TDirectoryEdit::~TDirectoryEdit() = default;

void TDirectoryEdit::PlaceButton() {
  RECT client;
  GetClientRect(handle_, &client);
  const int size = client.bottom;
  MoveWindow(button_->Handle(), client.right - size, 0, size, size, TRUE);
  // The right margin keeps text from running under the button: a client height of 20 gives a 20
  // pixel square and a margin of 22.
  SendMessageA(handle_, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, size + 2));
}

bool TDirectoryEdit::HoldsFocus() const {
  const HWND focus = GetFocus();
  return focus != nullptr && (focus == handle_ || focus == button_->Handle());
}

void TDirectoryEdit::FocusGoesTo(HWND next) {
  // A null window means the focus is going to no window of this thread, as when the user switches
  // to another program, and that is not an exit.
  if (next == nullptr || next == handle_ || next == button_->Handle()) return;
  if (GetAncestor(next, GA_ROOT) == GetAncestor(handle_, GA_ROOT)) NotifyExit();
}

void TDirectoryEdit::NotifyExit() {
  // Sent rather than posted, so the parent has dealt with the exit before this returns.
  SendMessageA(GetParent(handle_), WM_COMMAND, MAKEWPARAM(Id(), kPathBoxExit), reinterpret_cast<LPARAM>(handle_));
}

void TDirectoryEdit::SetEnabled(bool enabled) {
  // Disabled while it holds the focus (a run started by a key from the box), the box is
  // left before the focus goes nowhere.
  if (!enabled && Enabled() && HoldsFocus()) NotifyExit();
  TControl::SetEnabled(enabled);
  button_->SetEnabled(enabled);
}

void TDirectoryEdit::Browse() {
  std::string folder = Text();
  // An empty box starts from the folder picked last time.
  if (folder.empty()) folder = lastPicked_;
  if (SelectDirectory(GetAncestor(handle_, GA_ROOT), folder)) {
    lastPicked_ = folder;
    SetText(folder);
  }
  SetFocus();
}

LRESULT TDirectoryEdit::SubclassProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == button_->Handle() && HIWORD(wParam) == BN_CLICKED) Browse();
      return 0;
    case WM_DRAWITEM:
      button_->DrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_SYSKEYDOWN:
      // With Alt held, the Down key arrives as WM_SYSKEYDOWN.
      if (wParam == VK_DOWN) {
        Browse();
        return 0;
      }
      break;
    case WM_KILLFOCUS: {
      // The edit finishes its own loss of focus before the parent hears of the exit.
      LRESULT result = CallOriginal(msg, wParam, lParam);
      FocusGoesTo(reinterpret_cast<HWND>(wParam));
      return result;
    }
    case WM_SIZE: {
      LRESULT result = CallOriginal(msg, wParam, lParam);
      PlaceButton();
      return result;
    }
  }
  return CallOriginal(msg, wParam, lParam);
}
