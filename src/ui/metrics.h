// Layouts are given in pixels at 96 dots per inch; these scale them to the screen, and
// hold the shared fonts.
#pragma once
#include <windows.h>

int ScreenDpi();
// A 96-dpi length in device pixels.
int Scale(int length96);

struct Bounds {
  int left, top, width, height;  // 96-dpi pixels within the parent's client area
};

// "MS Sans Serif" at a height of 11 pixels, regular and bold.
HFONT RegularFont();
HFONT BoldFont();
// A font for pictures and headings: face, 96-dpi pixel height, weight, italic.
HFONT MakeFont(const char* face, int height96, int weight, bool italic = false);
