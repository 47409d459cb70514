// Text as lines: logs, reports and scripts the tests compare line by line.
#pragma once
#include <string>
#include <vector>

using Lines = std::vector<std::string>;

// Splits text into its CR LF separated lines.
Lines SplitLines(const std::string& text);
// The lines with one of them replaced; a line that is not there fails the test.
Lines WithLine(Lines lines, const std::string& line, const std::string& replacement);
