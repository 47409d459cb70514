#include "setup/setup_window_rules.h"

#include <windows.h>

#include "footprint.h"
#include "rtl/file_utils.h"
#include "rtl/strings.h"

std::string NormalizeDestination(const std::string& text) {
  std::string path = TrimControls(text);
  if (path.empty()) path = footprint::kFallbackDestination;
  return IncludeTrailingBackslash(FullPath(path));
}

std::string EmptyPathBoxDestination() { return NormalizeDestination(std::string()); }

static int NinetyPercentRounded(int value) {
  const int tenths = value * 9;
  int whole = tenths / 10;
  const int rest = tenths % 10;
  if (rest > 5 || (rest == 5 && whole % 2 != 0)) ++whole;
  return whole;
}

bool ShouldMaximize(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
  return NinetyPercentRounded(screenWidth) < windowWidth && NinetyPercentRounded(screenHeight) < windowHeight;
}
