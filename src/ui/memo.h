// The log box: a multi-line edit without scroll bars or word wrap, editable by the user.
//
// Lines are kept here and handed to the control in batches (a few times a second, and at
// once on Flush), because every change of a visible edit control costs about a millisecond
// and grows with its text: adding a line must cost the same after ten lines or ten thousand.
// The control is brought up to date before the user can touch it or another program reads
// it, and what the user edits becomes the log's text.
#pragma once
#include <string>
#include <vector>

#include "ui/controls.h"

class TMemo : public TControl {
public:
  TMemo(HWND parent, int id, Bounds bounds, COLORREF textColor, COLORREF background);

  void Clear();
  void Add(const std::string& line);
  // Appends text to whatever line is last at this moment (an empty log gets a line).
  void AppendToLast(const std::string& text);
  const std::vector<std::string>& Lines() const { return lines_; }

  // Hands every pending change to the control now.
  void Flush();
  // Flushes when the last flush is older than the batch interval; true when it did.
  bool FlushIfDue();

  HBRUSH CtlColor(HDC dc) override;

protected:
  LRESULT SubclassProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
  // The control was changed in a way the log did not see (an input method's text goes
  // straight in, say): its text is the log as the user left it, and what the run added since
  // the last flush goes after it.
  void AdoptChangedText();
  void ReadBackFromControl();

  std::vector<std::string> lines_;
  size_t shown_ = 0;           // lines_[0, shown_) are in the control ...
  bool lastShownStale_ = false;  // ... though the last of them may have grown since
  size_t lastShownStart_ = 0;  // where that line starts in the control's text
  size_t shownLength_ = 0;     // length of the control's text
  DWORD lastFlush_ = 0;
  bool updating_ = false;
  COLORREF textColor_;
  COLORREF background_;
  ScopedGdiObject<HBRUSH> brush_;
};
