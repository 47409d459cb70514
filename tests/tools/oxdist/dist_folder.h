// A fresh folder in the temporary folder for one test, removed afterwards, with small
// helpers to lay out a product tree or a distribution in it.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "diagnostics.h"

namespace fs = std::filesystem;

class DistFolder {
public:
  DistFolder();
  ~DistFolder();
  DistFolder(const DistFolder&) = delete;
  DistFolder& operator=(const DistFolder&) = delete;

  const fs::path& Root() const { return root_; }
  // Writes bytes to a file below the root (UTF-8 name, slashes), making its folders.
  void Write(const std::string& name, const std::string& bytes) const;
  // Makes a folder below the root; a name ending in '/' in a layout means this.
  void Folder(const std::string& name) const;
  // Lays out "name" = bytes pairs; a name ending in '/' is an empty folder.
  void Layout(const std::vector<std::pair<std::string, std::string>>& files) const;

private:
  fs::path root_;
};

std::string ReadBytes(const fs::path& file);
// The shipped 32-bit and the 64-bit SETUP.EXE of the builds.
fs::path Setup32();
fs::path Setup64();
// A table case's description as a test name: letters and digits, '_' for the rest.
std::string TestNameOf(const char* description);
// Every diagnostic line of a report, in its printed order.
std::vector<std::string> Lines(const Report& report);
