// A path box with a folder-picker button at its right edge (also opened with Alt+Down).
#pragma once
#include <memory>
#include <string>

#include "ui/controls.h"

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
  void PlaceButton();
  std::unique_ptr<TButton> button_;
  std::string lastPicked_;
};
