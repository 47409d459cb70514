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
};

TEST(CodePage, ConvertsBothWays) {
  for (const Conversion& c : kConversions) {
    std::string utf8, ansi;
    EXPECT_TRUE(AnsiToUtf8(c.ansi, utf8)) << c.utf8;
    EXPECT_EQ(utf8, c.utf8);
    EXPECT_TRUE(Utf8ToAnsi(c.utf8, ansi)) << c.utf8;
    EXPECT_EQ(ansi, c.ansi);
  }
}

TEST(CodePage, RefusesWhatItCannotHold) {
  std::string out;
  for (const char* ansi : {"\x81", "a\x8d", "\x8f", "\x90", "\x9d"}) EXPECT_FALSE(AnsiToUtf8(ansi, out)) << ansi;
  // Cyrillic, a character beyond the basic plane, malformed and overlong sequences.
  for (const char* utf8 : {"\xd0\x94", "\xf0\x9f\x98\x80", "\xc3", "\xc0\xaf", "\xe2\x82"})
    EXPECT_FALSE(Utf8ToAnsi(utf8, out)) << utf8;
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
    {"doc\\English\\index.html", false},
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
