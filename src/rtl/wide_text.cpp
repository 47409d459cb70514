/*
 * Converts in two calls: the first only measures, so the second fills a string of exact size;
 * failure to measure returns empty.
 */
#include "rtl/wide_text.h"

#include <windows.h>

std::wstring WideFromAnsi(std::string_view ansi) {
  if (ansi.empty()) return std::wstring();
  const int size = static_cast<int>(ansi.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), length);
  return wide;
}
