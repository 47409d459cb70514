// Wildcard masks as Windows matches long names: '*' any run, '?' any one character, letter
// case ignored.
#pragma once
#include <string_view>

bool MatchesMask(std::string_view ansiName, std::string_view ansiMask);
