// The path routines on the letters of code page 932 whose second byte is 0x5C, a backslash.
// Built twice: for code page 932 (Japanese Windows: such a letter is one character, never a
// backslash) and for 1252 (a single-byte page: the same bytes are a letter and a backslash,
// split as ever). OX_ANSI_CODE_PAGE names the page; CTest gives the locale that makes it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "helpers/path_walk.h"
#include "rtl/strings.h"
#include "test_support.h"

namespace {

// ソ, 表, 能, 十 and 申 in code page 932 (iconv -t CP932).
const char* const kLetters[] = {"\x83\x5C", "\x95\x5C", "\x94\x5C", "\x8F\x5C", "\x90\x5C"};

std::string Bool(bool value) { return value ? "true" : "false"; }

// The created folders of a walk over an empty volume, joined by '|'.
std::string FoldersWalked(const std::string& path) {
  RecordingVolume volume({}, {});
  if (!WalkPath(path, volume)) return "failed";
  std::string joined;
  for (const std::string& folder : volume.created) joined += (joined.empty() ? "" : "|") + folder;
  return joined;
}

struct Routine {
  const char* name;
  std::string (*run)(const std::string&);
};

const Routine kFilePath{"ExtractFilePath", [](const std::string& s) { return ExtractFilePath(s); }};
const Routine kFileName{"ExtractFileName", [](const std::string& s) { return ExtractFileName(s); }};
const Routine kEnds{"EndsWithBackslash", [](const std::string& s) { return Bool(EndsWithBackslash(s)); }};
const Routine kInclude{"IncludeTrailingBackslash", [](const std::string& s) { return IncludeTrailingBackslash(s); }};
const Routine kExclude{"ExcludeTrailingBackslash", [](const std::string& s) { return ExcludeTrailingBackslash(s); }};
const Routine kFolderPart{"EntryFolderPart", [](const std::string& s) { return EntryFolderPart(s); }};
const Routine kWalk{"WalkPath", FoldersWalked};

// In the texts '@' stands for the letter and '<' for its first byte alone.
struct Row {
  Routine routine;
  const char* text;
  const char* in932;   // the letter is one character
  const char* in1252;  // the letter's second byte is a backslash
};

const Row kRows[] = {
    // The letter at the end of a component.
    {kFileName, "C:\\dir\\@", "@", ""},
    {kFilePath, "C:\\dir\\@", "C:\\dir\\", "C:\\dir\\@"},
    {kEnds, "C:\\dir\\@", "false", "true"},
    {kInclude, "C:\\dir\\@", "C:\\dir\\@\\", "C:\\dir\\@"},
    {kExclude, "C:\\dir\\@", "C:\\dir\\@", "C:\\dir\\<"},
    {kFolderPart, "doc\\x@", "doc", "doc\\x<"},
    // The letter before a backslash.
    {kEnds, "C:\\dir\\@\\", "true", "true"},
    {kInclude, "C:\\dir\\@\\", "C:\\dir\\@\\", "C:\\dir\\@\\"},
    {kExclude, "C:\\dir\\@\\", "C:\\dir\\@", "C:\\dir\\@"},
    {kFileName, "C:\\@\\x@y.txt", "x@y.txt", "y.txt"},
    {kFilePath, "C:\\@\\x@y.txt", "C:\\@\\", "C:\\@\\x@"},
    {kFolderPart, "x@\\y@\\a.txt", "x@\\y@", "x@\\y@"},
    {kWalk, "C:\\x@\\@\\", "C:\\x@|C:\\x@\\@", "C:\\x<|C:\\x@\\<"},
    {kWalk, "C:\\x@", "C:\\x@", "C:\\x<"},
};

std::string WithLetter(const char* text, const std::string& letter) {
  std::string result;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '@')
      result += letter;
    else if (*p == '<')
      result += letter[0];
    else
      result += *p;
  }
  return result;
}

class PathRoutines : public testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), static_cast<UINT>(OX_ANSI_CODE_PAGE))
        << "the locale that gives this code page is missing (localedef -i ja_JP -f UTF-8 ja_JP.UTF-8)";
  }
};

TEST_P(PathRoutines, StepByCharactersOfTheAnsiCodePage) {
  const std::string letter = GetParam();
  for (const Row& row : kRows) {
    const std::string expected = WithLetter(OX_ANSI_CODE_PAGE == 932 ? row.in932 : row.in1252, letter);
    EXPECT_EQ(row.routine.run(WithLetter(row.text, letter)), expected) << row.routine.name << "(\"" << row.text << "\")";
  }
}

std::string LetterName(const testing::TestParamInfo<const char*>& info) {
  static const char* const kNames[] = {"So", "Hyou", "Nou", "Juu", "Shin"};
  return kNames[info.index];
}

// Named after the page, so the two programs' tests have names of their own.
#if OX_ANSI_CODE_PAGE == 932
INSTANTIATE_TEST_SUITE_P(CodePage932, PathRoutines, testing::ValuesIn(kLetters), LetterName);
#else
INSTANTIATE_TEST_SUITE_P(CodePage1252, PathRoutines, testing::ValuesIn(kLetters), LetterName);
#endif

}  // namespace
