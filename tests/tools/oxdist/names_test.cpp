// Names as Windows sees them: the code page, letter case, and what the uninstaller removes.
#include <gtest/gtest.h>

#include "code_page.h"
#include "uninstall_coverage.h"

namespace {

struct Conversion {
  std::string ansi;  // Windows-1252
  std::string utf8;
};

const Conversion kConversions[] = {
    {"Oxbarrow.exe", "Oxbarrow.exe"},
    {"Soci\xe9t\xe9", "Soci\xc3\xa9t\xc3\xa9"},
    {"\x80 \x8a \x9f \xff", "\xe2\x82\xac \xc5\xa0 \xc5\xb8 \xc3\xbf"},
    // The bytes the code page leaves undefined are the C1 controls Windows (and Wine) reads
    // them as, so a name holding them is found on the disk by its own bytes.
    {"\x81\x8d\x8f\x90\x9d", "\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d"},
};

TEST(CodePage, ConvertsBothWays) {
  for (const Conversion& c : kConversions) {
    std::string ansi;
    EXPECT_EQ(ShowAnsi(c.ansi), c.utf8);
    EXPECT_TRUE(Utf8ToAnsi(c.utf8, ansi)) << c.utf8;
    EXPECT_EQ(ansi, c.ansi);
  }
}

TEST(CodePage, RefusesWhatItCannotHold) {
  std::string out;
  // Cyrillic, a C1 control the code page has another character for (0x80 is the euro sign), a
  // character beyond the basic plane, malformed and overlong sequences.
  for (const char* utf8 : {"\xd0\x94", "\xc2\x80", "\xf0\x9f\x98\x80", "\xc3", "\xc0\xaf", "\xe2\x82"})
    EXPECT_FALSE(Utf8ToAnsi(utf8, out)) << utf8;
}

// Controls and characters that show nothing (or look like a blank) are written out, so a
// diagnostic or a predicted log line is one line and says what the name holds.
struct ShownText {
  std::string text;  // UTF-8, or bytes that are no UTF-8
  std::string shown;
};

const ShownText kShown[] = {
    {std::string("a\0b", 3), "a\\0b"},
    {"a\rb\nc", "a\\rb\\nc"},
    {"a\tb\x01\x1b\x7f", "aU+0009bU+0001U+001BU+007F"},
    {"q\xc2\x81", "qU+0081"},                                      // a C1 control
    {"a\xc2\xa0" "b\xc2\xad" "c", "aU+00A0bU+00ADc"},                // no-break space, soft hyphen
    {"\xe2\x80\x8b\xe2\x80\x8e\xe2\x80\xae\xef\xbb\xbf", "U+200BU+200EU+202EU+FEFF"},  // zero width, direction marks
    {"\xe3\x80\x80\xe2\x80\xa8", "U+3000U+2028"},                  // an ideographic blank, a line separator
    {"bad\xff.txt", "bad\\xFF.txt"},                                // no UTF-8
    // What shows stays: accents, combining marks after their letter, other scripts, the blank.
    {"Soci\xc3\xa9t\xc3\xa9 Cafe\xcc\x81 \xd0\x94 doc\\x.htm", "Soci\xc3\xa9t\xc3\xa9 Cafe\xcc\x81 \xd0\x94 doc\\x.htm"},
};

TEST(CodePage, WritesOutWhatShowsNothing) {
  for (const ShownText& c : kShown) EXPECT_EQ(Visible(c.text), c.shown) << c.shown;
  // A byte Windows-1252 leaves undefined is the C1 control Windows reads it as.
  EXPECT_EQ(Visible(ShowAnsi("q\x81.txt")), "qU+0081.txt");
}

struct Decomposed {
  const char* utf8;
  bool found;
  const char* letter;
  char32_t mark;
  const char* composed;
};

// Accents as macOS writes names: the letter, then a combining mark.
const Decomposed kDecomposed[] = {
    {"Cafe\xcc\x81.htm", true, "e", 0x0301, "Caf\xc3\xa9.htm"},
    {"A\xcc\x8angstro\xcc\x88m \xc5\xa0koda Z\xcc\x8c", true, "A", 0x030A,
     "\xc3\x85ngstr\xc3\xb6m \xc5\xa0koda \xc5\xbd"},
    // A mark Windows-1252 has no composed letter for stays as it is.
    {"q\xcc\x81" "e\xcc\x80", true, "q", 0x0301, "q\xcc\x81\xc3\xa8"},
    {"Caf\xc3\xa9.htm", false, "", 0, ""},
    {"\xcc\x81" "alone", false, "", 0, ""},
};

TEST(CodePage, FindsDecomposedAccentsAndComposesThem) {
  for (const Decomposed& c : kDecomposed) {
    DecomposedAccent found;
    ASSERT_EQ(FindDecomposedAccent(c.utf8, found), c.found) << c.utf8;
    if (!c.found) continue;
    EXPECT_EQ(found.letter, c.letter) << c.utf8;
    EXPECT_EQ(found.mark, c.mark) << c.utf8;
    EXPECT_EQ(found.composed, c.composed) << c.utf8;
  }
}

TEST(CodePage, FoldsLetterCaseAsWindowsDoes) {
  EXPECT_EQ(FoldCase("Soci\xe9t\xe9.htm"), "SOCI\xc9T\xc9.HTM");
  EXPECT_EQ(FoldCase("\x9a\x9c\x9e\xff\xf7"), "\x8a\x8c\x8e\x9f\xf7");
}

struct Coverage {
  const char* path;
  bool removed;
};

const Coverage kFiles[] = {
    {"OXBARROW.EXE", true},
    {"Oxbarrow.exe", true},
    {"sentries.log", true},
    {"UnInstal.exe", true},
    {"Samples\\postman.msg", true},
    {"Samples\\other.exe", false},
    {"DOC\\Images\\logo.gif", true},
    {"doc\\images\\Screen.JPG", true},
    {"doc\\Images\\logo.png", false},
    {"doc\\Images\\.hidden.gif", false},
    {"doc\\English\\contents.htm", true},
    {"doc\\Ukrainian\\Examples\\ping.htm", true},
    // A mask finds a name by its short name too (INDEX~1.HTM), not by a longer extension's
    // other letters.
    {"doc\\English\\index.html", true},
    {"doc\\English\\f.tar.HTMLX", true},
    {"doc\\English\\index.shtml", false},
    {"doc\\English\\d.h+tml", false},
    {"doc\\Images\\photo.jpeg", false},
    {"doc\\Images\\anim.gifs", true},
    {"doc\\English\\.index.html", false},
    {"doc\\English\\notes.html.txt", false},
    {"doc\\English\\logo.gif", false},
    {"doc\\Latin\\contents.htm", false},
    {"doc\\contents.htm", false},
    {"doc\\English\\Examples\\more\\a.htm", false},
    {"setup.ini", false},
    {"Readme.txt", false},
};

TEST(UninstallerCoverage, FilesAsItsListsAndMasksSeeThem) {
  for (const Coverage& c : kFiles) EXPECT_EQ(UninstallerRemovesFile(c.path), c.removed) << c.path;
}

const Coverage kFolders[] = {
    {"", true},
    {"DOC", true},
    {"doc\\Images", true},
    {"doc\\Portuguese", true},
    {"doc\\German\\Examples", true},
    {"Samples", true},
    {"doc\\Images\\Examples", false},
    {"doc\\Latin", false},
    {"doc\\English\\Examples\\more", false},
    {"Plugins", false},
};

TEST(UninstallerCoverage, Folders) {
  for (const Coverage& c : kFolders) EXPECT_EQ(UninstallerRemovesFolder(c.path), c.removed) << c.path;
}

}  // namespace
