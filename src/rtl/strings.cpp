/*
 * Trims, splits, quotes and formats code-page strings, and makes and recognises the names of
 * temporary copies. The path routines find a backslash or colon by its byte value, then ask
 * IsTrailByte whether that byte is really the second half of a character. That answer rests on one
 * table of lead bytes, filled on first use and shared by the whole process. ModelWindows1252
 * empties the table, which changes the result of every later path call.
 */
#include "rtl/strings.h"

// The one place that knows the code page. Windows: its lead-byte test for the ANSI code
// page; elsewhere there are none.
#if defined(_WIN32)
#include <windows.h>
static bool SystemLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }
#else
static bool SystemLeadByte(unsigned char) { return false; }
#endif

namespace {

// The code page's lead bytes, asked once: the path routines run for every file of an
// install. A single-byte page has none, and the routines then stop at the first test.
struct LeadBytes {
  bool any = false;
  bool lead[256] = {};
  LeadBytes() {
    for (int c = 0; c < 256; ++c) {
      lead[c] = SystemLeadByte(static_cast<unsigned char>(c));
      any = any || lead[c];
    }
  }
};

// Built on the first call, so even ModelWindows1252 fills the table from the system before it
// clears it.
LeadBytes& AnsiLeadBytes() {
  static LeadBytes table;
  return table;
}

}  // namespace

// Nothing here fills the table again, so the change lasts until the process ends.
void ModelWindows1252() {
  LeadBytes& table = AnsiLeadBytes();
  table.any = false;
  for (bool& lead : table.lead) lead = false;
}

bool IsTrailByte(std::string_view text, size_t index) {
  const LeadBytes& table = AnsiLeadBytes();
  if (!table.any) return false;
  // A byte that cannot lead ends a character, so characters start again after it: the lead
  // bytes between it and index pair off, and an odd count leaves index as a second byte.
  size_t leads = 0;
  while (leads < index && table.lead[static_cast<unsigned char>(text[index - 1 - leads])]) ++leads;
  // In code page 932, 0x83 is a lead byte: in 0x83 0x5C one lead precedes index 1, so 0x5C is a
  // trail byte. In 0x83 0x83 0x5C the two leads form a character of their own, and 0x5C is a real
  // backslash.
  return leads % 2 == 1;
}

size_t FindBackslash(std::string_view text, size_t from) {
  size_t pos = text.find('\\', from);
  while (pos != std::string_view::npos && IsTrailByte(text, pos)) pos = text.find('\\', pos + 1);
  return pos;
}

bool StartsWithDrive(std::string_view path) { return path.size() >= 2 && path[1] == ':' && !IsTrailByte(path, 1); }

bool IsDriveRoot(std::string_view path) {
  return StartsWithDrive(path) && (path.size() == 2 || (path.size() == 3 && path[2] == '\\'));
}

std::string TrimControls(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsControlOrBlank(text[begin])) ++begin;
  while (end > begin && IsControlOrBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

// The index where the file name starts, 0 without a separator. "C:\a\b.txt" gives 5, so the two
// routines below return "C:\a\" and "b.txt", which together make up the path again. A match at
// index 0 is never a trail byte, so pos - 1 cannot wrap.
static size_t PathSplit(std::string_view path) {
  size_t pos = path.find_last_of("\\:");
  while (pos != std::string_view::npos && IsTrailByte(path, pos)) pos = path.find_last_of("\\:", pos - 1);
  return pos == std::string_view::npos ? 0 : pos + 1;
}

std::string ExtractFilePath(std::string_view path) {
  return std::string(path.substr(0, PathSplit(path)));
}

std::string ExtractFileName(std::string_view path) {
  return std::string(path.substr(PathSplit(path)));
}

bool EndsWithBackslash(std::string_view text) {
  return !text.empty() && text.back() == '\\' && !IsTrailByte(text, text.size() - 1);
}

// A text ending in a double-byte character whose second byte is 0x5C still gets its backslash. An
// empty text becomes a lone backslash.
std::string IncludeTrailingBackslash(std::string text) {
  if (!EndsWithBackslash(text)) text += '\\';
  return text;
}

std::string ExcludeTrailingBackslash(std::string text) {
  if (EndsWithBackslash(text)) text.pop_back();
  return text;
}

std::string QuotedPath(std::string_view path) {
  std::string quoted = "\"";
  quoted += path;
  quoted += '"';
  return quoted;
}

std::string UpperCaseAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string IntToStr(long long value) {
  char digits[24];
  char* p = digits + sizeof digits;
  // Negated as unsigned, since the lowest long long has no positive counterpart.
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  // Runs at least once, so that 0 gives "0".
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  return std::string(p, digits + sizeof digits);
}

std::string FormatText(std::string_view pattern, std::string_view arg) {
  // Written as i + 1 < size because size - 1 would wrap for an empty pattern. Only the first
  // placeholder is replaced and arg is not searched: "%s of %s" with "%d" gives "%d of %s".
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

namespace {
constexpr char kTemporaryCopyPrefix[] = "~ox";
constexpr char kTemporaryCopySuffix[] = ".tmp";
constexpr size_t kTemporaryCopyDigits = 4;
}  // namespace

std::string TemporaryCopyName(unsigned number) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = kTemporaryCopyPrefix;
  // Highest digit first: 0x12ab gives "~ox12ab.tmp", and 0x512ab the same name.
  for (int shift = 12; shift >= 0; shift -= 4) name += kDigits[(number >> shift) & 15];
  return name + kTemporaryCopySuffix;
}

bool IsTemporaryCopyName(std::string_view name) {
  constexpr size_t prefix = sizeof kTemporaryCopyPrefix - 1, suffix = sizeof kTemporaryCopySuffix - 1;
  // The exact length, 3 + 4 + 4, comes first: the substr calls below depend on it.
  if (name.size() != prefix + kTemporaryCopyDigits + suffix) return false;
  // Lowers only text, so expected must be in lower case and at least as long.
  const auto sameLetters = [](std::string_view text, std::string_view expected) {
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != expected[i]) return false;
    }
    return true;
  };
  if (!sameLetters(name.substr(0, prefix), kTemporaryCopyPrefix) ||
      !sameLetters(name.substr(name.size() - suffix), kTemporaryCopySuffix))
    return false;
  for (char c : name.substr(prefix, kTemporaryCopyDigits))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}
