#include "ui/metrics.h"

#include "rtl/scoped.h"

int ScreenDpi() {
  static int dpi = 0;
  if (dpi == 0) {
    dpi = GetDeviceCaps(ScopedWindowDC(nullptr).Get(), LOGPIXELSY);
    if (dpi <= 0) dpi = 96;
  }
  return dpi;
}

int Scale(int length96) { return MulDiv(length96, ScreenDpi(), 96); }

HFONT MakeFont(const char* face, int height96, int weight, bool italic) {
  return CreateFontA(-Scale(height96), 0, 0, 0, weight, italic, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, face);
}

HFONT RegularFont() {
  static HFONT font = MakeFont("MS Sans Serif", 11, FW_NORMAL);
  return font;
}

HFONT BoldFont() {
  static HFONT font = MakeFont("MS Sans Serif", 11, FW_BOLD);
  return font;
}
