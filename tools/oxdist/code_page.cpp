#include "code_page.h"

namespace {

// 0x80-0x9F of Windows-1252. The five bytes the code page leaves undefined are read by
// Windows (and Wine) as the C1 controls of the same value, so a name holding them is
// created, found and copied like any other.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t CharOf(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
  return byte;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Reads one UTF-8 sequence at text[i]; false on a malformed or overlong one.
bool NextChar(std::string_view text, size_t& i, char32_t& c) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  int extra;
  char32_t minimum;
  if (lead < 0x80) {
    c = lead;
    ++i;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, minimum = 0x80, c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, minimum = 0x800, c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, minimum = 0x10000, c = lead & 0x07;
  } else {
    return false;
  }
  if (i + extra >= text.size()) return false;
  for (int k = 1; k <= extra; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    c = (c << 6) | (next & 0x3F);
  }
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  i += extra + 1;
  return true;
}

// Characters that show nothing, or look like the blank: controls, blanks other than the
// space, zero-width and direction marks, the byte-order mark, variation selectors, tags.
bool ShowsNothing(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD) return true;
  if (c == 0x034F || c == 0x061C || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 || c == 0x3000 ||
      c == 0x3164 || c == 0xFEFF || c == 0xFFA0)
    return true;
  return (c >= 0x180B && c <= 0x180F) || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
         (c >= 0x205F && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFFF0 && c <= 0xFFFB) ||
         (c >= 0xE0000 && c <= 0xE0FFF);
}

std::string CodePointName(char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  for (; c > 0 || digits.size() < 4; c >>= 4) digits.insert(digits.begin(), kHex[c & 15]);
  return "U+" + digits;
}

// The combining marks of the Unicode blocks made for them (a mark joins the letter before it).
bool IsCombiningMark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// The accented letters of Windows-1252 as a letter and a combining mark compose to them.
struct Accent {
  char32_t mark;
  const char* letters;
  char32_t composed[12];  // one for each letter
};

constexpr Accent kAccents[] = {
    {0x0300, "AEIOUaeiou", {0xC0, 0xC8, 0xCC, 0xD2, 0xD9, 0xE0, 0xE8, 0xEC, 0xF2, 0xF9}},                // grave
    {0x0301, "AEIOUYaeiouy", {0xC1, 0xC9, 0xCD, 0xD3, 0xDA, 0xDD, 0xE1, 0xE9, 0xED, 0xF3, 0xFA, 0xFD}},  // acute
    {0x0302, "AEIOUaeiou", {0xC2, 0xCA, 0xCE, 0xD4, 0xDB, 0xE2, 0xEA, 0xEE, 0xF4, 0xFB}},                // circumflex
    {0x0303, "ANOano", {0xC3, 0xD1, 0xD5, 0xE3, 0xF1, 0xF5}},                                              // tilde
    {0x0308, "AEIOUYaeiouy", {0xC4, 0xCB, 0xCF, 0xD6, 0xDC, 0x178, 0xE4, 0xEB, 0xEF, 0xF6, 0xFC, 0xFF}},  // diaeresis
    {0x030A, "Aa", {0xC5, 0xE5}},                                                                          // ring
    {0x030C, "SZsz", {0x160, 0x17D, 0x161, 0x17E}},                                                        // caron
    {0x0327, "Cc", {0xC7, 0xE7}},                                                                          // cedilla
};

// The letter with the mark composed, or 0 when Windows-1252 has no such letter.
char32_t Composed(char32_t letter, char32_t mark) {
  for (const Accent& accent : kAccents) {
    if (accent.mark != mark || letter >= 0x80) continue;
    for (int i = 0; accent.letters[i]; ++i)
      if (static_cast<char32_t>(accent.letters[i]) == letter) return accent.composed[i];
  }
  return 0;
}

}  // namespace

bool Utf8ToAnsi(std::string_view utf8, std::string& ansi) {
  ansi.clear();
  for (size_t i = 0; i < utf8.size();) {
    char32_t c;
    if (!NextChar(utf8, i, c)) return false;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      ansi += static_cast<char>(c);
      continue;
    }
    int found = -1;
    for (int k = 0; k < 32; ++k)
      if (kHighControls[k] == c) found = k;
    if (found < 0) return false;
    ansi += static_cast<char>(0x80 + found);
  }
  return true;
}

std::string ShowAnsi(std::string_view ansi) {
  std::string shown;
  for (char byte : ansi) AppendUtf8(shown, CharOf(static_cast<unsigned char>(byte)));
  return shown;
}

bool IsUtf8(std::string_view text) {
  char32_t c;
  for (size_t i = 0; i < text.size();)
    if (!NextChar(text, i, c)) return false;
  return true;
}

std::string ShowBytes(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    char32_t c;
    if (NextChar(text, i, c)) {
      shown.append(text.substr(start, i - start));
      continue;
    }
    const unsigned char byte = static_cast<unsigned char>(text[i++]);
    shown += "\\x";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 15];
  }
  return shown;
}

std::string FoldCase(std::string_view ansi) {
  std::string folded(ansi);
  for (char& byte : folded) {
    const unsigned char b = static_cast<unsigned char>(byte);
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
      byte = static_cast<char>(b - 0x20);
    else if (b == 0x9A || b == 0x9C || b == 0x9E)
      byte = static_cast<char>(b - 0x10);
    else if (b == 0xFF)
      byte = static_cast<char>(0x9F);
  }
  return folded;
}

std::wstring Utf8ToWide(std::string_view utf8) {
  std::wstring wide;
  for (size_t i = 0; i < utf8.size();) {
    char32_t c;
    if (!NextChar(utf8, i, c)) {
      c = 0xFFFD;
      ++i;
    }
    if (sizeof(wchar_t) == 2 && c >= 0x10000) {
      wide += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(c);
    }
  }
  return wide;
}

std::string WideToUtf8(std::wstring_view wide) {
  std::string utf8;
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t c = static_cast<char32_t>(wide[i]);
    if (sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() &&
        static_cast<char32_t>(wide[i + 1]) >= 0xDC00 && static_cast<char32_t>(wide[i + 1]) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(wide[++i]) - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(utf8, c);
  }
  return utf8;
}

std::string Visible(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    char32_t c;
    if (!NextChar(text, i, c)) {
      shown += ShowBytes(text.substr(i++, 1));
      continue;
    }
    if (!ShowsNothing(c))
      shown.append(text.substr(start, i - start));
    else if (c == 0)
      shown += "\\0";
    else if (c == '\n')
      shown += "\\n";
    else if (c == '\r')
      shown += "\\r";
    else
      shown += CodePointName(c);
  }
  return shown;
}

bool FindDecomposedAccent(std::string_view utf8, DecomposedAccent& found) {
  found = DecomposedAccent();
  std::string composed;
  char32_t previous = 0;     // the character before, when it is no mark
  size_t previousStart = 0;  // where it starts in composed
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    char32_t c;
    if (!NextChar(utf8, i, c)) return false;
    if (!IsCombiningMark(c) || previous == 0 || previous <= ' ' || previous == '\\' || previous == '/') {
      previous = IsCombiningMark(c) ? 0 : c;
      previousStart = composed.size();
      composed.append(utf8.substr(start, i - start));
      continue;
    }
    if (found.mark == 0) {
      found.letter = composed.substr(previousStart);
      found.mark = c;
    }
    if (const char32_t letter = Composed(previous, c); letter != 0) {
      composed.resize(previousStart);
      AppendUtf8(composed, letter);
    } else {
      composed.append(utf8.substr(start, i - start));
    }
    previous = 0;
  }
  found.composed = composed;
  return found.mark != 0;
}

std::string DescribeDecomposed(const DecomposedAccent& accent) {
  return "\"" + accent.letter + "\" followed by the combining mark " + CodePointName(accent.mark) +
         ", as macOS writes names";
}
