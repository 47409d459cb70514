// Names in setup.ini are Windows-1252 bytes; a product tree on Linux has UTF-8 names, and
// std::filesystem speaks UTF-8 through u8path on every build. The conversion is our own
// table, so the native tool and oxdist.exe agree byte for byte.
#pragma once
#include <string>
#include <string_view>

// Every byte is a character: the five Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) are the C1 controls Windows reads them as (0x81 is U+0081), both ways.
// False when the text is no valid UTF-8 or holds a character Windows-1252 has not.
bool Utf8ToAnsi(std::string_view utf8, std::string& ansi);
// Windows-1252 text in UTF-8 (for names on Linux, and for messages).
std::string ShowAnsi(std::string_view ansi);

// True when the bytes are valid UTF-8.
bool IsUtf8(std::string_view text);
// For messages: the text with every byte that is no part of valid UTF-8 written as \xNN.
std::string ShowBytes(std::string_view text);

// For messages: UTF-8 text with what shows nothing written out, so a message stays one line
// and says what a name holds: \0, \n and \r; U+XXXX for every other control, for blanks
// other than the space, and for invisible format characters; \xNN for a byte that is no UTF-8.
std::string Visible(std::string_view text);

// An accent written as its letter followed by a combining mark (as macOS writes names).
struct DecomposedAccent {
  std::string letter;    // the first such letter, UTF-8
  char32_t mark = 0;     // its combining mark
  std::string composed;  // the whole text with every accent Windows-1252 has composed (NFC)
};
// False when the UTF-8 text writes no accent so.
bool FindDecomposedAccent(std::string_view utf8, DecomposedAccent& found);
// For messages: what the accent is written as ("e" followed by the combining mark U+0301 ...).
std::string DescribeDecomposed(const DecomposedAccent& accent);

// Windows compares names without regard to letter case: upper-cases the letters of
// Windows-1252 (a-z and the accented ones), every other byte stays.
std::string FoldCase(std::string_view ansi);

// UTF-8 and the system's wide characters (UTF-16 on Windows, for its command line and the
// tools it starts); a malformed sequence becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
