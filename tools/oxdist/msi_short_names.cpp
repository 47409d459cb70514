#include "msi_short_names.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "code_page.h"
#include "name_uuid.h"

namespace {

constexpr std::string_view kNeverInNames = "\\/?|><:*\"";
constexpr std::string_view kNeverInShortNames = "+,;=[]";
// What a made short name keeps of a long one (besides letters and digits).
constexpr std::string_view kKeptPunctuation = "!#$%&'()-@^_{}";

// ASCII only: a short name of another letter would be read in the OEM code page of the
// machine, and a validation that counts characters and one that counts bytes would disagree.
bool ShortNameByte(unsigned char c) {
  return c > ' ' && c < 0x7F && kNeverInNames.find(static_cast<char>(c)) == std::string_view::npos &&
         kNeverInShortNames.find(static_cast<char>(c)) == std::string_view::npos;
}

// The bytes of a part of a long name a made short name keeps, upper-cased.
std::string Kept(std::string_view part) {
  std::string kept;
  for (char c : part) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || kKeptPunctuation.find(c) != std::string_view::npos)
      kept += c;
  }
  return kept;
}

}  // namespace

bool IsShortName(std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3 || extension.find('.') != std::string_view::npos ||
      (dot != std::string_view::npos && extension.empty()))
    return false;
  for (char c : name)
    if (c != '.' && !ShortNameByte(static_cast<unsigned char>(c))) return false;
  return true;
}

bool IsLongName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < ' ' || kNeverInNames.find(c) != std::string_view::npos) return false;
  return true;
}

std::vector<std::string> FilenameValues(const std::vector<std::string>& names) {
  std::vector<std::string> values(names.size());
  std::set<std::string> taken;
  for (size_t i = 0; i < names.size(); ++i)
    if (IsShortName(names[i])) {
      values[i] = names[i];
      taken.insert(FoldCase(names[i]));
    }
  std::vector<size_t> order(names.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return FoldCase(names[a]) < FoldCase(names[b]); });
  for (size_t i : order) {
    if (!values[i].empty()) continue;
    const std::string& name = names[i];
    const size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string base = Kept(hasExtension ? std::string_view(name).substr(0, dot) : std::string_view(name));
    const std::string extension = hasExtension ? Kept(std::string_view(name).substr(dot + 1)).substr(0, 3) : "";
    Sha1 sha;
    sha.Add(FoldCase(name));
    // Two letters of the name, four hexadecimal digits of its hash: names that share their
    // start rarely meet.
    const std::string hash = HexOf(sha.Digest()).substr(0, 4);
    for (int n = 1;; ++n) {
      const std::string tail = hash + "~" + std::to_string(n);
      std::string candidate = base.substr(0, std::min<size_t>(2, 8 - std::min<size_t>(tail.size(), 8))) + tail;
      if (!extension.empty()) candidate += "." + extension;
      if (taken.insert(FoldCase(candidate)).second) {
        values[i] = candidate + "|" + name;
        break;
      }
    }
  }
  return values;
}

std::string LongNameOf(std::string_view value) {
  const size_t bar = value.find('|');
  return std::string(bar == std::string_view::npos ? value : value.substr(bar + 1));
}
