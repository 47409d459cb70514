/*
 * Works out the log from the manifest text, one log line for each folder or file entry in manifest
 * order, then the two closing lines that do not depend on the manifest.
 */
#include "expected_setup_log.h"

#include <algorithm>

#include "lines.h"

namespace {
bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

std::string TrimBlanks(std::string text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.pop_back();
  size_t start = 0;
  while (start < text.size() && static_cast<unsigned char>(text[start]) <= 32) ++start;
  return text.substr(start);
}
}  // namespace

std::vector<std::string> ExpectedSetupLog(const std::string& manifest, const std::string& dest,
                                          const std::vector<std::string>& kept,
                                          const std::vector<std::string>& failed) {
  std::vector<std::string> expected;
  const std::vector<std::string> lines = SplitLines(manifest);
  // Starts at 1 because the first manifest line is not an entry. An empty manifest still gives the
  // two closing lines.
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string entry = TrimBlanks(lines[i]);
    if (entry.empty()) continue;
    // The path starts after the type character and one separator: "1 app.exe" gives "app.exe". An
    // entry of only "D" gives an empty path, so its line names dest itself.
    const std::string rel = entry.size() > 2 ? entry.substr(2) : "";
    if (entry[0] == 'D') expected.push_back("Create sub-dir \"" + dest + rel + "\" .. Ok");
    if (entry[0] == '0' || entry[0] == '1') {
      // An error wins over a skip when a file is in both lists. Only a '0' entry can be skipped; a
      // '1' entry named in kept is still "Ok".
      const char* word = Contains(failed, rel) ? "Error" : entry[0] == '0' && Contains(kept, rel) ? "Skip" : "Ok";
      expected.push_back("copying file " + rel + " .. " + word);
    }
  }
  expected.push_back("copying uninstall.exe .. Ok");
  expected.push_back("Done");
  return expected;
}
