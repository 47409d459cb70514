#include "short_name_match.h"

#include "msi_short_names.h"
#include "wildcard.h"

namespace {

// A character of a long name as a short name holds it: letters upper-cased, what 8.3 names
// cannot hold as '_' (as Windows and Wine write it).
char ShortNameCharacter(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  const unsigned char byte = static_cast<unsigned char>(c);
  if (byte <= ' ' || byte >= 0x7F || std::string_view("\"*+,./:;<=>?[\\]|").find(c) != std::string_view::npos)
    return '_';
  return c;
}

std::string ShortPart(std::string_view part, size_t length) {
  std::string shortPart;
  for (char c : part.substr(0, length)) shortPart += ShortNameCharacter(c);
  return shortPart;
}

}  // namespace

std::string ShortNameOf(std::string_view name) {
  if (IsShortName(name)) return std::string(name);
  const size_t dot = name.rfind('.');
  const bool hasExtension = dot != std::string_view::npos && dot > 0 && dot + 1 < name.size();
  std::string shortName = ShortPart(name.substr(0, hasExtension ? dot : name.size()), 6) + "~1";
  if (hasExtension) shortName += "." + ShortPart(name.substr(dot + 1), 3);
  return shortName;
}

bool MatchesMaskOrShortName(std::string_view name, std::string_view mask) {
  return MatchesMask(name, mask) || MatchesMask(ShortNameOf(name), mask);
}
