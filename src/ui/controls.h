// Thin wrappers over the standard Win32 controls (Static, Edit, Button, msctls_progress32)
// and two small classes of our own (panel, picture). Each control has a stable id so the
// windows can be inspected and driven from outside.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "rtl/scoped.h"
#include "ui/colors.h"
#include "ui/glyphs.h"
#include "ui/metrics.h"

class TControl {
public:
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  HWND Handle() const { return handle_; }
  int Id() const { return GetDlgCtrlID(handle_); }
  static TControl* FromHandle(HWND window);

  bool Enabled() const { return IsWindowEnabled(handle_) != FALSE; }
  virtual void SetEnabled(bool enabled) { EnableWindow(handle_, enabled); }
  bool Visible() const { return (GetWindowLongPtrA(handle_, GWL_STYLE) & WS_VISIBLE) != 0; }
  void SetVisible(bool visible) { ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE); }
  std::string Text() const;
  virtual void SetText(const std::string& text) { SetWindowTextA(handle_, text.c_str()); }
  void SetFocus() { ::SetFocus(handle_); }
  void SetFont(HFONT font);

  virtual bool IsButton() const { return false; }
  // Colours for WM_CTLCOLOR*; nullptr leaves the parent's default.
  virtual HBRUSH CtlColor(HDC) { return nullptr; }
  virtual void DrawItem(const DRAWITEMSTRUCT&) {}

protected:
  TControl() = default;
  // Creates the window at a 96-dpi position (scaled to the screen).
  void CreateHandle(HWND parent, const char* windowClass, const char* text, DWORD style,
                    DWORD exStyle, int id, const Bounds& bounds);
  void CreateHandlePx(HWND parent, const char* windowClass, const char* text, DWORD style,
                      DWORD exStyle, int id, const RECT& rect);
  // Routes the window's messages through SubclassProc (for keys and focus).
  void Subclass();
  virtual LRESULT SubclassProc(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT CallOriginal(UINT msg, WPARAM wParam, LPARAM lParam);

  HWND handle_ = nullptr;

private:
  static LRESULT CALLBACK StaticSubclassProc(HWND, UINT, WPARAM, LPARAM);
  WNDPROC original_ = nullptr;
};

class TLabel : public TControl {
public:
  struct Style {
    COLORREF textColor = kBlack;
    COLORREF background = GetSysColor(COLOR_BTNFACE);
    bool bold = false;
    bool wordWrap = false;
  };
  // A label sized to its text when bounds.width is 0, and kept sized to it when its text
  // or weight changes.
  TLabel(HWND parent, int id, const char* text, Bounds bounds, Style style);
  void SetText(const std::string& text) override;
  void SetTextColor(COLORREF color);
  COLORREF TextColor() const { return textColor_; }
  void SetBold(bool bold);
  HBRUSH CtlColor(HDC dc) override;

private:
  void FitToText();
  COLORREF textColor_;
  COLORREF background_;
  ScopedGdiObject<HBRUSH> brush_;
  bool autoSize_;
  bool bold_;
};

class TEdit : public TControl {
public:
  TEdit(HWND parent, int id, const char* text, Bounds bounds);

protected:
  TEdit() = default;
};

// A push button with a two-state picture (normal and disabled) beside its caption.

class TButton : public TControl {
public:
  TButton(HWND parent, int id, const char* caption, Bounds bounds, Glyph glyph);
  bool IsButton() const override { return true; }
  void DrawItem(const DRAWITEMSTRUCT& item) override;

protected:
  LRESULT SubclassProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
  Glyph glyph_;
};

class TCheckBox : public TControl {
public:
  TCheckBox(HWND parent, int id, const char* caption, Bounds bounds, bool checked);
  bool Checked() const;
  void SetChecked(bool checked);
};

class TProgressBar : public TControl {
public:
  TProgressBar(HWND parent, int id, Bounds bounds);
  int Max() const { return max_; }
  void SetMax(int max);
  int Position() const;
  void SetPosition(int position);

private:
  int max_ = 100;
};

// A raised area that holds other controls and passes their notifications to its form.
class TPanel : public TControl {
public:
  TPanel(HWND parent, int id, Bounds bounds);
};

// A picture drawn by a painter function into the control's client rectangle.
using Painter = void (*)(HDC dc, const RECT& area);
class TImage : public TControl {
public:
  TImage(HWND parent, int id, Bounds bounds, Painter painter);
  void Paint(HDC dc, const RECT& area) const { painter_(dc, area); }

private:
  Painter painter_;
};

// An etched line.
class TBevel : public TControl {
public:
  TBevel(HWND parent, int id, Bounds bounds);
};

// Any other standard control (list box, combo box ...), created as given.
class TGenericControl : public TControl {
public:
  TGenericControl(HWND parent, const char* windowClass, int id, Bounds bounds, DWORD style, DWORD exStyle = 0) {
    CreateHandle(parent, windowClass, "", style | WS_VISIBLE, exStyle, id, bounds);
  }
};

// Registers the window classes of our own controls; called once at start-up.
void RegisterControlClasses();
