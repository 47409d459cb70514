// Text helpers for the single-byte, code-page strings the program works with.
#pragma once
#include <string>
#include <string_view>

// Characters with codes of 32 or less (blanks, tabs, line ends, other controls).
inline bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Removes leading and trailing characters with codes of 32 or less.
std::string TrimControls(std::string_view text);

// Everything up to and including the last backslash or colon ("" when there is none).
std::string ExtractFilePath(std::string_view path);
// Everything after the last backslash or colon.
std::string ExtractFileName(std::string_view path);

bool EndsWithBackslash(std::string_view text);
std::string IncludeTrailingBackslash(std::string text);
// The text without one trailing backslash, if it has one.
std::string ExcludeTrailingBackslash(std::string text);

// Upper-cases the letters a to z only; every other byte stays as it is.
std::string UpperCaseAscii(std::string text);

std::string IntToStr(long long value);

// Replaces the first "%s" or "%d" placeholder of pattern with arg.
std::string FormatText(std::string_view pattern, std::string_view arg);
