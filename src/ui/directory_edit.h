// A path box with a folder-picker button at its right edge (also opened with Alt+Down).
#pragma once
#include <memory>
#include <string>

#include "ui/controls.h"

// Sent to the box's parent as a WM_COMMAND notification when the keyboard focus leaves the
// box: to another control of its window, or because the box is disabled while it holds the
// focus. The picker button is part of the box, and a window of its own (the picker, a
// message box, another program) is no leaving: the focus comes back to the box from it.
inline constexpr WORD kPathBoxExit = 0x0A00;

class TDirectoryEdit : public TControl {
public:
  TDirectoryEdit(HWND parent, int id, int buttonId, const char* text, Bounds bounds);
  ~TDirectoryEdit() override;
  void SetEnabled(bool enabled) override;
  // Opens the picker: at the box's folder; for an empty box at the folder last picked, if
  // any; else at the root of the current drive. A confirmed folder replaces the text, and
  // the box gets the focus back either way.
  void Browse();

protected:
  LRESULT SubclassProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
  class PickerButton;
  void PlaceButton();
  bool HoldsFocus() const;
  // Sends kPathBoxExit when the focus, going to `next`, leaves the box.
  void FocusGoesTo(HWND next);
  void NotifyExit();
  std::unique_ptr<TButton> button_;
  std::string lastPicked_;
};
