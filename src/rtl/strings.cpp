#include "rtl/strings.h"

std::string TrimControls(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsControlOrBlank(text[begin])) ++begin;
  while (end > begin && IsControlOrBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

static size_t PathSplit(std::string_view path) {
  size_t pos = path.find_last_of("\\:");
  return pos == std::string_view::npos ? 0 : pos + 1;
}

std::string ExtractFilePath(std::string_view path) {
  return std::string(path.substr(0, PathSplit(path)));
}

std::string ExtractFileName(std::string_view path) {
  return std::string(path.substr(PathSplit(path)));
}

bool EndsWithBackslash(std::string_view text) { return !text.empty() && text.back() == '\\'; }

std::string IncludeTrailingBackslash(std::string text) {
  if (!EndsWithBackslash(text)) text += '\\';
  return text;
}

std::string ExcludeTrailingBackslash(std::string text) {
  if (EndsWithBackslash(text)) text.pop_back();
  return text;
}

std::string UpperCaseAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string IntToStr(long long value) {
  char digits[24];
  char* p = digits + sizeof digits;
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  return std::string(p, digits + sizeof digits);
}

std::string FormatText(std::string_view pattern, std::string_view arg) {
  for (size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] == '%' && (pattern[i + 1] == 's' || pattern[i + 1] == 'd')) {
      std::string result(pattern.substr(0, i));
      result += arg;
      result += pattern.substr(i + 2);
      return result;
    }
  }
  return std::string(pattern);
}
