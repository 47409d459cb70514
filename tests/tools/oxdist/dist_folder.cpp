#include "dist_folder.h"

#include <cctype>
#include <fstream>
#include <random>
#include <sstream>

#include "product_tree.h"

DistFolder::DistFolder() {
  std::random_device random;
  root_ = fs::temp_directory_path() / ("oxdist-test-" + std::to_string(random()));
  fs::create_directories(root_);
}

DistFolder::~DistFolder() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void DistFolder::Write(const std::string& name, const std::string& bytes) const {
  const fs::path file = root_ / PathFromUtf8(name);
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

void DistFolder::Folder(const std::string& name) const { fs::create_directories(root_ / PathFromUtf8(name)); }

void DistFolder::Layout(const std::vector<std::pair<std::string, std::string>>& files) const {
  for (const auto& [name, bytes] : files) {
    if (!name.empty() && name.back() == '/')
      Folder(name);
    else
      Write(name, bytes);
  }
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

fs::path Setup32() { return OX_TEST_SETUP32; }
fs::path Setup64() { return OX_TEST_SETUP64; }

std::vector<std::string> Lines(const Report& report) {
  std::vector<std::string> lines;
  for (const Diagnostic& d : report.Sorted()) lines.push_back(FormatDiagnostic(d));
  return lines;
}

std::string TestNameOf(const char* description) {
  std::string name;
  for (const char* c = description; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}
