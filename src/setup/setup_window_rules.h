// Rules of the setup window that need no window: the path box's normalisation and the
// choice to maximise on small screens.
#pragma once
#include <string>

// What leaving the path box makes of its text: codes of 32 or less trimmed at both ends;
// empty becomes "C:\Oxbarrow\"; expanded to a full path against the current folder ("." and
// ".." resolved; a text too long to expand stays as it is); a trailing backslash added.
std::string NormalizeDestination(const std::string& text);
// The destination a path box left empty stands for: what leaving it gives.
std::string EmptyPathBoxDestination();

// True when 90 % of the screen's width and of its height (each rounded to the nearest whole
// number, halves to the even neighbour) are both less than the window's outer size.
bool ShouldMaximize(int screenWidth, int screenHeight, int windowWidth, int windowHeight);
