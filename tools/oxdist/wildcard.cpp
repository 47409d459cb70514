#include "wildcard.h"

#include <string>

#include "code_page.h"

namespace {

bool Matches(std::string_view name, std::string_view mask) {
  // Greedy with one back-track point: the last '*' seen.
  size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++n, ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

bool MatchesMask(std::string_view ansiName, std::string_view ansiMask) {
  return Matches(FoldCase(ansiName), FoldCase(ansiMask));
}
