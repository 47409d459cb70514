/*
 * Splits text at CR LF pairs and replaces single lines in the result.
 */
#include "lines.h"

#include <gtest/gtest.h>

#include <algorithm>

Lines SplitLines(const std::string& text) {
  Lines lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  // Text after the last CR LF counts as a line, but a closing CR LF adds no empty one:
  // "a\r\n\r\nb\r\n" gives "a", "" and "b".
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

Lines WithLine(Lines lines, const std::string& line, const std::string& replacement) {
  // Only the first of several equal lines is replaced.
  const auto found = std::find(lines.begin(), lines.end(), line);
  if (found == lines.end())
    ADD_FAILURE() << "no line \"" << line << "\"";
  else
    *found = replacement;
  return lines;
}
