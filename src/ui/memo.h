// The log box: a multi-line edit without scroll bars or word wrap, editable by the user.
//
// Lines are kept here and handed to the control in batches (a few times a second, and at
// once on Flush), because every change of a visible edit control costs about a millisecond
// and grows with its text: adding a line must cost the same after ten lines or ten thousand.
// While a run fills a log nobody has touched, the control holds only the lines its view
// shows: each line the control takes in costs its layout (under Wine some 40 us, a tenth of
// copying a small file), and the lines above the view are seen by nobody. The control is
// given every line before the user can touch it or another program reads it, and what the
// user edits becomes the log's text.
#pragma once
#include <string>
#include <vector>

#include "ui/controls.h"

class TMemo : public TControl {
public:
  TMemo(HWND parent, int id, Bounds bounds, COLORREF textColor, COLORREF background);

  // Empties the log; until someone touches the control, it holds only the lines in view.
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
  // Where the control was changed in a way the log did not see (an input method's text goes
  // straight in, say): its text is the log as the user left it, and what the run added since
  // the last flush goes after it. Nothing when its text is what the log last gave it.
  void AdoptChangedText();
  void ReadBackFromControl();
  // Hands the control every line: someone is about to see or touch more than its view.
  void ShowAllLines();
  // Replaces the control's text by lines_[from, end).
  void ShowLinesFrom(size_t from);
  // Replaces the control's text from the offset to its end by lines_[first, end), each after
  // a line end but the first, which gets one only when asked (it starts a line of its own
  // after text the control keeps).
  void ReplaceShownFrom(size_t offset, size_t first, bool lineEndFirst);
  // Lines the control's view shows, the one cut at its foot included.
  size_t LinesInView() const;

  std::vector<std::string> lines_;
  bool viewOnly_ = false;      // the control may leave out lines above its view
  size_t firstShown_ = 0;      // lines_[firstShown_, shown_) are in the control ...
  size_t shown_ = 0;
  bool lastShownStale_ = false;  // ... though the last of them may have grown since
  size_t lastShownStart_ = 0;  // where that line starts in the control's text
  size_t shownLength_ = 0;     // length of the control's text
  DWORD lastFlush_ = 0;
  bool updating_ = false;
  COLORREF textColor_;
  COLORREF background_;
  ScopedGdiObject<HBRUSH> brush_;
};
