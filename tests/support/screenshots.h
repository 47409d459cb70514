// Pictures of the windows the tests meet, for a look at them after the run.
#pragma once
#include <windows.h>

#include <string>

// Saves a screenshot of the window into the build's artefact folder under the given name.
void SaveScreenshot(HWND window, const std::string& name);
