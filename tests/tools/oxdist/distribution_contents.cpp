#include "distribution_contents.h"

#include <cstdio>

namespace {

std::string Escaped(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\') {
      shown += "\\\\";
    } else if (u >= 0x20 && u < 0x7F) {
      shown += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      shown += hex;
    }
  }
  return shown;
}

}  // namespace

std::string Describe(const DistributionContents& contents) {
  std::string text = "distribution folder padded to " + std::to_string(contents.distributionDepth) + "\nsetup.ini:\n";
  size_t start = 0;
  for (size_t end; (end = contents.manifest.find('\n', start)) != std::string::npos; start = end + 1)
    text += "  " + Escaped(contents.manifest.substr(start, end + 1 - start)) + "\n";
  if (start < contents.manifest.size()) text += "  " + Escaped(contents.manifest.substr(start)) + "\n";
  text += "files:\n";
  for (const ContentsFile& file : contents.files) text += "  " + Escaped(file.path) + (file.readOnly ? " (read-only)\n" : "\n");
  for (const std::string& folder : contents.emptyFolders) text += "  " + Escaped(folder) + "\\\\ (empty folder)\n";
  return text;
}
