// Pictures of the windows the tests meet, for a look at them after the run.
#pragma once
#include <windows.h>

#include <string>

// What the screen shows where the window lies: 24-bit rows, bottom up, each padded to four
// bytes. Read from the screen, so the window itself is asked nothing.
struct ScreenImage {
  int width = 0, height = 0;
  std::string pixels;
};
ScreenImage CaptureScreen(HWND window);

// Saves a screenshot of the window into the build's artefact folder under the given name.
void SaveScreenshot(HWND window, const std::string& name);
