// Shortcut files, read back through the shell.
#pragma once
#include <string>

// The fields of a shortcut file (the component object system must be initialised on the
// calling thread).
struct ShortcutFields {
  bool loaded = false;
  std::string path, workingFolder, description, arguments, iconFile;
  int iconIndex = -1;
};
ShortcutFields ReadShortcut(const std::string& linkFile);
