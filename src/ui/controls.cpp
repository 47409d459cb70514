/*
 * Ties Win32 child windows to C++ objects. CreateHandlePx creates the window and stores the
 * object's address in a window property; FromHandle reads it back, which is how the callbacks here
 * get from a window to its object. Subclass puts StaticSubclassProc in front of a control's own
 * procedure, and from there a message goes to the virtual SubclassProc and on through
 * CallOriginal. Panels and pictures use window classes of their own, so RegisterControlClasses
 * must run before either is constructed. State such as text, ticks and progress stays in the
 * window and is asked for when needed.
 */
#include "ui/controls.h"

#include <commctrl.h>

#include "rtl/exceptions.h"
#include "rtl/scoped.h"
#include "ui/instance.h"
#include "ui/message_boxes.h"

static const char kControlProperty[] = "OxbarrowControl";
static const char kPanelClass[] = "OxbarrowPanel";
static const char kImageClass[] = "OxbarrowImage";

// ---- TControl -------------------------------------------------------------------------

TControl::~TControl() {
  // The object does not destroy its window, it only lets go of it. The window may already have
  // gone with its parent, hence the IsWindow test; if it still exists, the property and the
  // procedure must be undone, or later messages would reach a dead object.
  if (handle_ != nullptr && IsWindow(handle_)) {
    RemovePropA(handle_, kControlProperty);
    if (original_ != nullptr)
      SetWindowLongPtrA(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
  }
}

TControl* TControl::FromHandle(HWND window) {
  if (window == nullptr) return nullptr;
  // Gives null for a window that has no TControl behind it, so callers have to check.
  return static_cast<TControl*>(GetPropA(window, kControlProperty));
}

std::string TControl::Text() const {
  // GetWindowTextA counts the terminating null in the buffer size, hence the + 1. For "abc" the
  // buffer holds 4, the call returns 3 and the string is cut to 3; an empty text ends up with
  // length 0.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(handle_)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(handle_, text.data(), static_cast<int>(text.size()))));
  return text;
}

void TControl::SetFont(HFONT font) { SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

void TControl::CreateHandlePx(HWND parent, const char* windowClass, const char* text, DWORD style,
                              DWORD exStyle, int id, const RECT& rect) {
  // For a child window the menu argument carries the control's id, which Id() and WM_COMMAND later
  // report.
  handle_ = CreateWindowExA(exStyle, windowClass, text, style | WS_CHILD | WS_CLIPSIBLINGS, rect.left, rect.top,
                            rect.right - rect.left, rect.bottom - rect.top, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ModuleInstance(), nullptr);
  if (handle_ == nullptr) throw Exception("Cannot create a window");
  // Set once creation has returned, so FromHandle finds nothing for messages sent during creation.
  SetPropA(handle_, kControlProperty, this);
  SetFont(RegularFont());
}

void TControl::CreateHandle(HWND parent, const char* windowClass, const char* text, DWORD style,
                            DWORD exStyle, int id, const Bounds& b) {
  // The size scales by itself rather than as the distance of two scaled edges, so a control
  // keeps its scaled size wherever it sits (a label of the font's height stays that tall).
  RECT rect = {Scale(b.left), Scale(b.top), Scale(b.left) + Scale(b.width), Scale(b.top) + Scale(b.height)};
  CreateHandlePx(parent, windowClass, text, style, exStyle, id, rect);
}

// Needs an existing window and must run only once per control: a second call would save
// StaticSubclassProc as the original, and CallOriginal would then call itself without end.
void TControl::Subclass() {
  original_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StaticSubclassProc)));
}

LRESULT TControl::SubclassProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallOriginal(msg, wParam, lParam);
}

LRESULT TControl::CallOriginal(UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(original_, handle_, msg, wParam, lParam);
}

LRESULT CALLBACK TControl::StaticSubclassProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  TControl* control = FromHandle(window);
  // Covers messages that arrive when the property is not there, as after the destructor has
  // removed it.
  if (control == nullptr) return DefWindowProcA(window, msg, wParam, lParam);
  // Exceptions stop here because they must not unwind through the system code that called this
  // procedure. The failed message is answered with 0.
  try {
    return control->SubclassProc(msg, wParam, lParam);
  } catch (...) {
    HandleException();
    return 0;
  }
}

// ---- TLabel ---------------------------------------------------------------------------

namespace {
// The size of a single line of text in a font, in device pixels; an empty text keeps the
// height of a line.
SIZE MeasureLine(HWND window, HFONT font, const std::string& text) {
  const ScopedWindowDC dc(window);
  const ScopedSelectObject selected(dc.Get(), font);
  RECT measure = {0, 0, 0, 0};
  // DT_CALCRECT only enlarges the rectangle and draws nothing. DT_NOPREFIX counts an ampersand as
  // a character, in step with the SS_NOPREFIX style of the labels.
  DrawTextA(dc.Get(), text.empty() ? " " : text.c_str(), -1, &measure, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
  // For an empty text the space was measured only for its height, so its width is dropped.
  return {text.empty() ? 0 : measure.right, measure.bottom};
}
}  // namespace

TLabel::TLabel(HWND parent, int id, const char* text, Bounds bounds, Style style)
    : textColor_(style.textColor), background_(style.background), brush_(CreateSolidBrush(style.background)),
      autoSize_(bounds.width == 0), bold_(style.bold) {
  const DWORD align = style.wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
  if (autoSize_) {
    // Measured through the parent, because the label's own window does not exist yet.
    const SIZE size = MeasureLine(parent, bold_ ? BoldFont() : RegularFont(), text);
    // Only the position is scaled; the measured size is already in device pixels.
    RECT rect = {Scale(bounds.left), Scale(bounds.top), Scale(bounds.left) + size.cx, Scale(bounds.top) + size.cy};
    CreateHandlePx(parent, "Static", text, WS_VISIBLE | align | SS_NOPREFIX, 0, id, rect);
  } else {
    CreateHandle(parent, "Static", text, WS_VISIBLE | align | SS_NOPREFIX, 0, id, bounds);
  }
  // Creation has just set the regular font, so bold has to come after it.
  if (bold_) SetFont(BoldFont());
}

void TLabel::SetText(const std::string& text) {
  // The window must have the new text first, because FitToText reads it back from there.
  TControl::SetText(text);
  FitToText();
}

void TLabel::SetTextColor(COLORREF color) {
  textColor_ = color;
  // The new colour takes effect when the repaint asks for it through CtlColor.
  InvalidateRect(handle_, nullptr, TRUE);
}

void TLabel::SetBold(bool bold) {
  // Must be set before FitToText, which picks the font to measure with from it.
  bold_ = bold;
  SetFont(bold ? BoldFont() : RegularFont());
  FitToText();
}

void TLabel::FitToText() {
  if (!autoSize_) return;
  const SIZE size = MeasureLine(handle_, bold_ ? BoldFont() : RegularFont(), Text());
  // SWP_NOMOVE makes the two zeros count for nothing, so the label grows or shrinks from its top
  // left corner.
  SetWindowPos(handle_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(handle_, nullptr, TRUE);
}

HBRUSH TLabel::CtlColor(HDC dc) {
  ::SetTextColor(dc, textColor_);
  // The colour behind the letters matches the brush that fills the rest of the label. The label
  // keeps ownership of the brush, so the receiver must not delete it.
  SetBkColor(dc, background_);
  return brush_.Get();
}

// ---- TEdit ----------------------------------------------------------------------------

TEdit::TEdit(HWND parent, int id, const char* text, Bounds bounds) {
  CreateHandle(parent, "Edit", text, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, id, bounds);
}

// ---- TButton --------------------------------------------------------------------------

TButton::TButton(HWND parent, int id, const char* caption, Bounds bounds, Glyph glyph) : glyph_(glyph) {
  // With BS_OWNERDRAW the system draws nothing itself and sends WM_DRAWITEM to the parent window,
  // which has to pass it on to DrawItem. The style takes the place of BS_DEFPUSHBUTTON, so the
  // button cannot tell from its own style that it is the default.
  CreateHandle(parent, "Button", caption, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, id, bounds);
  Subclass();
}

namespace {

// The id of the button Enter would press in the button's window (its window answers
// DM_GETDEFID: the focused button, else its default button); 0 for none.
int DefaultButtonId(HWND button) {
  const LRESULT answer = SendMessageA(GetAncestor(button, GA_ROOT), DM_GETDEFID, 0, 0);
  // The high word says whether there is a default button at all; the low word is its id only then.
  return HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : 0;
}

BOOL CALLBACK RepaintButton(HWND window, LPARAM) {
  TControl* control = TControl::FromHandle(window);
  // No erase is asked for, because DrawItem fills the whole rectangle itself. EnumChildWindows
  // also visits nested children, so buttons inside panels are reached.
  if (control != nullptr && control->IsButton()) InvalidateRect(window, nullptr, FALSE);
  return TRUE;
}

}  // namespace

LRESULT TButton::SubclassProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) {
    // The frame of the button Enter would press follows the focus among the buttons: the
    // window's buttons draw themselves again.
    EnumChildWindows(GetAncestor(handle_, GA_ROOT), RepaintButton, 0);
  }
  return CallOriginal(msg, wParam, lParam);
}

void TButton::DrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT rect = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const bool enabled = (item.itemState & ODS_DISABLED) == 0;
  const bool focused = (item.itemState & ODS_FOCUS) != 0;
  // The focused button counts as the default without asking; the others compare their id with the
  // window's answer.
  const bool isDefault = focused || DefaultButtonId(handle_) == Id();

  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
  if (isDefault) {
    FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The push button face is drawn one pixel further in, so it does not cover the black frame.
    InflateRect(&rect, -1, -1);
  }
  DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED | DFCS_FLAT : 0));

  const std::string caption = Text();
  const ScopedSelectObject selectedFont(dc, RegularFont());
  RECT measure = {0, 0, 0, 0};
  // DT_NOPREFIX is absent here, so the ampersand marks the access key and adds no width.
  DrawTextA(dc, caption.c_str(), -1, &measure, DT_CALCRECT | DT_SINGLELINE);
  const int glyphSize = glyph_ == Glyph::None ? 0 : Scale(16);
  const int spacing = glyph_ == Glyph::None ? 0 : Scale(4);
  const int contentWidth = glyphSize + spacing + measure.right;
  const int shift = pressed ? 1 : 0;
  // Picture, gap and caption are centred as one block. In a button 109 wide at scale 1, a 45 wide
  // caption makes 16 + 4 + 45 = 65, so x is (109 - 65) / 2 = 22, or 23 while pressed.
  int x = (item.rcItem.left + item.rcItem.right - contentWidth) / 2 + shift;
  const int midY = (item.rcItem.top + item.rcItem.bottom) / 2 + shift;
  if (glyphSize > 0) DrawGlyph(dc, x, midY - glyphSize / 2, glyphSize, glyph_, enabled);
  x += glyphSize + spacing;
  // The bottom is the top plus the full height, so an odd height loses no row to the halving: with
  // midY 13 and height 13 the text runs from 7 to 20.
  RECT textRect = {x, midY - measure.bottom / 2, x + measure.right, midY - measure.bottom / 2 + measure.bottom};
  SetBkMode(dc, TRANSPARENT);
  if (enabled) {
    ::SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextA(dc, caption.c_str(), -1, &textRect, DT_SINGLELINE);
  } else {
    // The classic engraved look of a disabled caption.
    RECT shadow = textRect;
    // The light copy goes down first, one pixel lower and to the right, so the grey text covers
    // all but its edge.
    OffsetRect(&shadow, 1, 1);
    ::SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextA(dc, caption.c_str(), -1, &shadow, DT_SINGLELINE);
    ::SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, caption.c_str(), -1, &textRect, DT_SINGLELINE);
  }
  // The system sets ODS_NOFOCUSRECT while keyboard cues are hidden.
  if (focused && (item.itemState & ODS_NOFOCUSRECT) == 0) {
    RECT focusRect = item.rcItem;
    InflateRect(&focusRect, -Scale(4), -Scale(4));
    DrawFocusRect(dc, &focusRect);
  }
}

// ---- TCheckBox ------------------------------------------------------------------------

TCheckBox::TCheckBox(HWND parent, int id, const char* caption, Bounds bounds, bool checked) {
  // BS_AUTOCHECKBOX makes the control toggle itself on a click, so Checked asks the window and no
  // copy is kept here.
  CreateHandle(parent, "Button", caption, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, id, bounds);
  SetChecked(checked);
}

bool TCheckBox::Checked() const { return SendMessageA(handle_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool checked) {
  SendMessageA(handle_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// ---- TProgressBar ---------------------------------------------------------------------

TProgressBar::TProgressBar(HWND parent, int id, Bounds bounds) {
  // Created without WS_VISIBLE, so the bar stays hidden until SetVisible(true).
  CreateHandle(parent, PROGRESS_CLASSA, "", 0, 0, id, bounds);
  SendMessageA(handle_, PBM_SETRANGE32, 0, max_);
}

void TProgressBar::SetMax(int max) {
  // Max() answers from this field, so it has to change together with the control's range.
  max_ = max;
  SendMessageA(handle_, PBM_SETRANGE32, 0, max);
}

int TProgressBar::Position() const { return static_cast<int>(SendMessageA(handle_, PBM_GETPOS, 0, 0)); }

void TProgressBar::SetPosition(int position) { SendMessageA(handle_, PBM_SETPOS, position, 0); }

// ---- TPanel, TImage, TBevel ------------------------------------------------------------

static LRESULT CALLBACK PanelProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      // Controls send these messages to their immediate parent, which is the panel, so it relays
      // them to the top-level window. The answer must go back unchanged, since for the colour
      // messages it is the brush to use.
      return SendMessageA(GetAncestor(window, GA_ROOT), msg, wParam, lParam);
    case WM_ERASEBKGND: {
      RECT rect;
      GetClientRect(window, &rect);
      HDC dc = reinterpret_cast<HDC>(wParam);
      FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
      DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT);
      return TRUE;
    }
  }
  return DefWindowProcA(window, msg, wParam, lParam);
}

static LRESULT CALLBACK ImageProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      // WM_PAINT covers the whole client area, so erasing first would only cause a flash.
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT rect;
      GetClientRect(window, &rect);
      // Drawn off-screen first, so the picture never flickers.
      {
        const ScopedMemoryDC memory(dc);
        const ScopedGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(dc, rect.right, rect.bottom));
        // Destroyed in reverse order, so the bitmap is deselected before it is deleted. The inner
        // block ends all three before EndPaint releases the device context they were made from.
        const ScopedSelectObject selected(memory.Get(), bitmap.Get());
        // The picture's control, once its creation has returned.
        if (auto* image = static_cast<TImage*>(TControl::FromHandle(window))) image->Paint(memory.Get(), rect);
        BitBlt(dc, 0, 0, rect.right, rect.bottom, memory.Get(), 0, 0, SRCCOPY);
      }
      EndPaint(window, &paint);
      return 0;
    }
  }
  return DefWindowProcA(window, msg, wParam, lParam);
}

void RegisterControlClasses() {
  // One structure serves both registrations, with only the procedure and the name changed in
  // between. It has no background brush because both procedures answer WM_ERASEBKGND themselves.
  WNDCLASSEXA cls = {};
  cls.cbSize = sizeof cls;
  cls.hInstance = ModuleInstance();
  cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
  cls.lpfnWndProc = PanelProc;
  cls.lpszClassName = kPanelClass;
  RegisterClassExA(&cls);
  cls.lpfnWndProc = ImageProc;
  cls.lpszClassName = kImageClass;
  RegisterClassExA(&cls);
}

TPanel::TPanel(HWND parent, int id, Bounds bounds) {
  // WS_EX_CONTROLPARENT lets Tab move into the panel's controls, and WS_CLIPCHILDREN keeps its
  // background fill from painting over them.
  CreateHandle(parent, kPanelClass, "", WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, id, bounds);
}

TImage::TImage(HWND parent, int id, Bounds bounds, Painter painter) : painter_(painter) {
  CreateHandle(parent, kImageClass, "", WS_VISIBLE, 0, id, bounds);
}

TBevel::TBevel(HWND parent, int id, Bounds bounds) {
  CreateHandle(parent, "Static", "", WS_VISIBLE | SS_ETCHEDHORZ, 0, id, bounds);
  // Wine widens an etched line by its edge when it is created; keep the size asked for.
  SetWindowPos(handle_, nullptr, 0, 0, Scale(bounds.width), Scale(bounds.height), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
