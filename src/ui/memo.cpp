#include "ui/memo.h"

#include <algorithm>

#include "rtl/scoped.h"

namespace {

constexpr DWORD kBatchInterval = 200;  // ms

// Messages after which the control's text is as unseen as before: painting the view, the
// mouse passing over it, the caret blinking, the control shown, moved, enabled or left.
// Any other (a click, a key, the wheel, a new size, a program asking for the text) may show
// or hand out more than the view, and gets every line first.
bool LeavesTheTextUnseen(UINT msg) {
  switch (msg) {
    case WM_PAINT:
    case WM_NCPAINT:
    case WM_ERASEBKGND:
    case WM_SETCURSOR:
    case WM_NCHITTEST:
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_NCMOUSELEAVE:
    case WM_TIMER:
    case WM_SHOWWINDOW:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_MOVE:
    case WM_NCCALCSIZE:
    case WM_ENABLE:
    case WM_CANCELMODE:
    case WM_KILLFOCUS:
    case WM_GETDLGCODE:
    case WM_GETFONT:
      return true;
    default:
      return false;
  }
}

}  // namespace

TMemo::TMemo(HWND parent, int id, Bounds bounds, COLORREF textColor, COLORREF background)
    : textColor_(textColor), background_(background), brush_(CreateSolidBrush(background)) {
  CreateHandle(parent, "Edit", "", WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN,
               WS_EX_CLIENTEDGE, id, bounds);
  SendMessageA(handle_, EM_SETLIMITTEXT, 0, 0);  // no 32 K cut-off: the log keeps every line
  Subclass();
}

HBRUSH TMemo::CtlColor(HDC dc) {
  SetTextColor(dc, textColor_);
  SetBkColor(dc, background_);
  return brush_.Get();
}

void TMemo::Clear() {
  lines_.clear();
  viewOnly_ = true;
  firstShown_ = shown_ = 0;
  lastShownStale_ = false;
  lastShownStart_ = shownLength_ = 0;
  updating_ = true;
  SetWindowTextA(handle_, "");
  updating_ = false;
}

void TMemo::Add(const std::string& line) { lines_.push_back(line); }

void TMemo::AppendToLast(const std::string& text) {
  if (lines_.empty()) lines_.emplace_back();
  lines_.back() += text;
  if (shown_ == lines_.size()) lastShownStale_ = true;
}

bool TMemo::FlushIfDue() {
  if (GetTickCount() - lastFlush_ < kBatchInterval) return false;
  Flush();
  return true;
}

void TMemo::Flush() {
  lastFlush_ = GetTickCount();
  if (shown_ == lines_.size() && !lastShownStale_) return;
  updating_ = true;
  AdoptChangedText();
  // Once the control would hold twice its view, it is given just the lines in view.
  const size_t inView = viewOnly_ ? LinesInView() : 0;
  if (viewOnly_ && lines_.size() - firstShown_ > 2 * inView)
    ShowLinesFrom(lines_.size() - inView);
  else if (lastShownStale_)
    ReplaceShownFrom(lastShownStart_, shown_ - 1, false);  // the grown last line, then the new ones
  else
    ReplaceShownFrom(shownLength_, shown_, shown_ > firstShown_);
  updating_ = false;
}

void TMemo::ReplaceShownFrom(size_t offset, size_t first, bool lineEndFirst) {
  std::string text;
  size_t lastStart = offset;
  for (size_t i = first; i < lines_.size(); ++i) {
    if (i > first || lineEndFirst) text += "\r\n";
    lastStart = offset + text.size();
    text += lines_[i];
  }
  // Replaced rather than set: the caret goes to the end, and the view with it.
  SendMessageA(handle_, EM_SETSEL, offset, shownLength_);
  SendMessageA(handle_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  shown_ = lines_.size();
  lastShownStale_ = false;
  lastShownStart_ = lastStart;
  shownLength_ = offset + text.size();
}

void TMemo::AdoptChangedText() {
  if (static_cast<size_t>(GetWindowTextLengthA(handle_)) == shownLength_) return;
  const std::string& lastShown = lastShownStale_ ? lines_[shown_ - 1] : std::string();
  const std::string appended = lastShown.substr(std::min(lastShown.size(), shownLength_ - lastShownStart_));
  const std::vector<std::string> pending(lines_.begin() + static_cast<std::ptrdiff_t>(shown_), lines_.end());
  ReadBackFromControl();
  if (!appended.empty()) AppendToLast(appended);
  lines_.insert(lines_.end(), pending.begin(), pending.end());
}

void TMemo::ReadBackFromControl() {
  const bool updating = updating_;
  updating_ = true;
  const std::string text = Text();
  updating_ = updating;
  // The control's text stands for the lines from the first it holds.
  lines_.resize(firstShown_);
  size_t start = 0;
  for (;;) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) break;
    lines_.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  if (!text.empty()) lines_.push_back(text.substr(start));
  shown_ = lines_.size();
  lastShownStale_ = false;
  shownLength_ = text.size();
  lastShownStart_ = start;
}

void TMemo::ShowAllLines() {
  viewOnly_ = false;
  if (firstShown_ == 0) return;
  updating_ = true;
  AdoptChangedText();
  ShowLinesFrom(0);
  updating_ = false;
}

void TMemo::ShowLinesFrom(size_t from) {
  firstShown_ = from;
  ReplaceShownFrom(0, from, false);
}

size_t TMemo::LinesInView() const {
  RECT client;
  GetClientRect(handle_, &client);
  const ScopedWindowDC dc(handle_);
  const ScopedSelectObject font(dc.Get(), reinterpret_cast<HGDIOBJ>(SendMessageA(handle_, WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics;
  if (!GetTextMetricsA(dc.Get(), &metrics) || metrics.tmHeight <= 0) return lines_.size();
  return static_cast<size_t>(client.bottom / metrics.tmHeight) + 2;
}

LRESULT TMemo::SubclassProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (updating_) return CallOriginal(msg, wParam, lParam);
  if (viewOnly_ && !LeavesTheTextUnseen(msg)) ShowAllLines();
  switch (msg) {
    case WM_GETDLGCODE: {
      // Esc belongs to the window, as in its other controls: a multi-line edit given it in a
      // dialog posts WM_CLOSE to its parent, which would close the window and the log.
      LRESULT code = CallOriginal(msg, wParam, lParam);
      const MSG* key = reinterpret_cast<const MSG*>(lParam);
      if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_ESCAPE) code &= ~DLGC_WANTMESSAGE;
      return code;
    }
    // The user, or another program, is about to see or touch the text: bring it up to date.
    case WM_SETFOCUS:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case EM_GETLINECOUNT:
    case EM_GETLINE:
      Flush();
      break;
    // Edits by the user become the log's text.
    case WM_CHAR:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case WM_SETTEXT:
    case EM_REPLACESEL:
    case WM_KEYDOWN: {
      Flush();
      LRESULT result = CallOriginal(msg, wParam, lParam);
      if (msg != WM_KEYDOWN || wParam == VK_DELETE) ReadBackFromControl();
      return result;
    }
  }
  return CallOriginal(msg, wParam, lParam);
}
