#include "ui/memo.h"

#include <algorithm>

namespace {
constexpr DWORD kBatchInterval = 200;  // ms
}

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
  shown_ = 0;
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
  if (static_cast<size_t>(GetWindowTextLengthA(handle_)) != shownLength_) AdoptChangedText();
  // Replace the stale last line (if any) and add the new ones in one edit.
  size_t first = shown_;
  size_t from = shownLength_;
  if (lastShownStale_) {
    first = shown_ - 1;
    from = lastShownStart_;
  }
  std::string text;
  size_t lastStart = from;
  for (size_t i = first; i < lines_.size(); ++i) {
    if (i > 0 && !(i == first && lastShownStale_)) text += "\r\n";
    lastStart = from + text.size();
    text += lines_[i];
  }
  SendMessageA(handle_, EM_SETSEL, from, shownLength_);
  SendMessageA(handle_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  updating_ = false;
  shown_ = lines_.size();
  lastShownStale_ = false;
  lastShownStart_ = lastStart;
  shownLength_ = from + text.size();
}

void TMemo::AdoptChangedText() {
  const std::string& lastShown = lastShownStale_ ? lines_[shown_ - 1] : std::string();
  const std::string appended = lastShown.substr(std::min(lastShown.size(), shownLength_ - lastShownStart_));
  const std::vector<std::string> pending(lines_.begin() + static_cast<std::ptrdiff_t>(shown_), lines_.end());
  ReadBackFromControl();
  if (!appended.empty()) AppendToLast(appended);
  lines_.insert(lines_.end(), pending.begin(), pending.end());
}

void TMemo::ReadBackFromControl() {
  const std::string text = Text();
  lines_.clear();
  size_t start = 0;
  for (;;) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) break;
    lines_.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  lines_.push_back(text.substr(start));
  if (text.empty()) lines_.clear();
  shown_ = lines_.size();
  lastShownStale_ = false;
  shownLength_ = text.size();
  lastShownStart_ = text.size() - (lines_.empty() ? 0 : lines_.back().size());
}

LRESULT TMemo::SubclassProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (updating_) return CallOriginal(msg, wParam, lParam);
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
