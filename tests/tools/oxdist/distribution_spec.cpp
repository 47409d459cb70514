#include "distribution_spec.h"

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

std::string Describe(const DistributionSpec& spec) {
  std::string text = "distribution folder padded to " + std::to_string(spec.distributionDepth) + "\nsetup.ini:\n";
  size_t start = 0;
  for (size_t end; (end = spec.manifest.find('\n', start)) != std::string::npos; start = end + 1)
    text += "  " + Escaped(spec.manifest.substr(start, end + 1 - start)) + "\n";
  if (start < spec.manifest.size()) text += "  " + Escaped(spec.manifest.substr(start)) + "\n";
  text += "files:\n";
  for (const SpecFile& file : spec.files) text += "  " + Escaped(file.path) + (file.readOnly ? " (read-only)\n" : "\n");
  for (const std::string& folder : spec.emptyFolders) text += "  " + Escaped(folder) + "\\\\ (empty folder)\n";
  return text;
}
