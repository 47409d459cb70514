// The command-line splitter over any text: no crash, hang or read past the end; no item
// holds a double quote; and the items, quoted again and joined, split back to themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "command_line.h"

namespace {
void Check(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // ends at its first NUL
  const std::vector<std::string> items = SplitCommandLine(text.c_str());

  size_t total = 0;
  std::string joined;
  std::vector<std::string> nonEmpty;
  for (const std::string& item : items) {
    Check(item.find('"') == std::string::npos);
    Check(item.find('\0') == std::string::npos);
    total += item.size();
    if (item.empty()) continue;  // a lone quote at the end makes one; quoted again it would vanish
    nonEmpty.push_back(item);
    joined += " \"" + item + "\"";
  }
  Check(total <= size);
  Check(SplitCommandLine(joined.c_str()) == nonEmpty);
  Check(SplitCommandLine(nullptr).empty());
  return 0;
}
