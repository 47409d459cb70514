// What the product leaves on the machine, kept to the test: the uninstall entry and the
// product's settings are cleared before and after, the shell folders point into the test's
// folder, and the component object system is ready for reading the shortcuts.
#pragma once
#include <string>

#include "rtl/scoped.h"
#include "shell_folders.h"

// The uninstall command the program under test registered for the system's list of
// programs; empty when there is none.
std::string RegisteredUninstallCommand();

class IsolatedFootprint {
public:
  explicit IsolatedFootprint(const std::string& root) : folders_(root) {}
  IsolatedFootprint(const IsolatedFootprint&) = delete;
  IsolatedFootprint& operator=(const IsolatedFootprint&) = delete;
  RedirectedShellFolders& Folders() { return folders_; }

private:
  // The product's keys, deleted when it comes and when it goes.
  struct ClearedKeys {
    ClearedKeys();
    ~ClearedKeys();
  };
  // Made in this order, undone in the reverse one.
  ClearedKeys keys_;
  ScopedComApartment com_;
  RedirectedShellFolders folders_;
};
