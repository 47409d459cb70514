#include <gtest/gtest.h>

#include "rtl/exceptions.h"
#include "setup/manifest.h"
#include "setup/manifest_file.h"
#include "test_support.h"

namespace {

struct Parsed {
  int count = 0;
  std::vector<std::pair<char, std::string>> entries;
  std::string error;  // message of an input/output error, if any
};

Parsed ParseAll(ByteSource& source) {
  Parsed result;
  ManifestParser parser(source);
  try {
    result.count = parser.ReadCount();
    ManifestEntry entry;
    while (parser.NextEntry(entry)) result.entries.emplace_back(entry.kind, entry.path);
  } catch (const EInOutError& e) {
    result.error = e.Message();
  }
  return result;
}

Parsed ParseText(const std::string& text) {
  MemorySource source(text);
  return ParseAll(source);
}

using Entries = std::vector<std::pair<char, std::string>>;

struct TextCase {
  const char* name;
  std::string text;
  int count;
  Entries entries;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class ManifestText : public testing::TestWithParam<TextCase> {};

TEST_P(ManifestText, YieldsTheCountAndEntries) {
  const TextCase& c = GetParam();
  Parsed parsed = ParseText(c.text);
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.count, c.count);
  EXPECT_EQ(parsed.entries, c.entries);
}

const std::string k300(300, 'p');

INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestText,
    testing::Values(
        TextCase{"Empty", "", 0, {}},
        TextCase{"OnlyBlanks", " \t\r\n ", 0, {}},
        TextCase{"CrLf", "2\r\nD doc\r\n1 doc\\a.htm\r\n", 2, {{'D', "doc"}, {'1', "doc\\a.htm"}}},
        TextCase{"CrAlone", "2\r0 a.lst\r1 b.exe", 2, {{'0', "a.lst"}, {'1', "b.exe"}}},
        TextCase{"LfAloneEndsNoLine", "3\n1 a\n1 b\n", 3, {}},
        TextCase{"LfInsideALineIsTrimmedAtItsEnds", "1\r\n\n1 a\n\r\n", 1, {{'1', "a"}}},
        TextCase{"CountFollowedByWords", "12 entries follow\r\n1 a\r\n", 12, {{'1', "a"}}},
        TextCase{"CountAfterBlankLines", "\r\n\r\n  \t7\r\n1 a\r\n", 7, {{'1', "a"}}},
        TextCase{"BlankLinesSkipped", "1\r\n\r\n   \r\n\t\r\n1 a\r\n  \r\n", 1, {{'1', "a"}}},
        TextCase{"EntriesTrimmed", "1\r\n \t 1 a b \t\r\n", 1, {{'1', "a b"}}},
        TextCase{"KindOnly", "1\r\n1\r\nD\r\n", 1, {{'1', ""}, {'D', ""}}},
        TextCase{"SecondCharacterIgnored", "1\r\n1xname\r\n", 1, {{'1', "name"}}},
        TextCase{"OtherKindsStillRead", "1\r\nd lower\r\n; note\r\n", 1, {{'d', "lower"}, {';', "note"}}},
        TextCase{"PathCutAt255", "1\r\n1 " + k300 + "\r\n", 1, {{'1', std::string(255, 'p')}}},
        TextCase{"CtrlZEndsTheFile", "1\r\n1 a\r\n1 b\x1a" "c\r\n1 d\r\n", 1, {{'1', "a"}, {'1', "b"}}},
        TextCase{"CtrlZBeforeTheCount", "\x1a" "5\r\n1 a\r\n", 0, {}},
        TextCase{"HighBytesKept", "1\r\n1 caf\xe9\\\xfc.txt\r\n", 1, {{'1', "caf\xe9\\\xfc.txt"}}},
        TextCase{"ControlCharactersSeparateTheCount", "4\x01junk\r\n1 a", 4, {{'1', "a"}}}),
    [](const testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

struct CountCase {
  std::string field;
  int value;  // ignored when invalid
  bool valid;
};

void PrintTo(const CountCase& c, std::ostream* out) { *out << testing::PrintToString(c.field); }

class ManifestCount : public testing::TestWithParam<CountCase> {};

TEST_P(ManifestCount, ParsesLikeTheRunTime) {
  const CountCase& c = GetParam();
  Parsed parsed = ParseText(c.field + "\r\n1 a\r\n");
  if (c.valid) {
    EXPECT_EQ(parsed.error, "") << c.field;
    EXPECT_EQ(parsed.count, c.value) << c.field;
  } else {
    EXPECT_EQ(parsed.error, "Invalid numeric input") << c.field;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestCount,
    testing::Values(CountCase{"0", 0, true}, CountCase{"+5", 5, true}, CountCase{"-1", -1, true},
                    CountCase{"007", 7, true}, CountCase{"2147483647", 2147483647, true},
                    CountCase{"-2147483648", -2147483647 - 1, true}, CountCase{"2147483648", 0, false},
                    CountCase{"$10", 16, true}, CountCase{"$fF", 255, true},
                    CountCase{"$7FFFFFFF", 2147483647, true}, CountCase{"$80000000", -2147483647 - 1, true},
                    CountCase{"$FFFFFFFF", -1, true}, CountCase{"$000000001", 1, true},
                    CountCase{"$100000000", 0, false}, CountCase{"-$1", 0, false}, CountCase{"$", 0, false},
                    CountCase{"+", 0, false}, CountCase{"-", 0, false}, CountCase{"12a", 0, false},
                    CountCase{"0x10", 0, false}, CountCase{"1.5", 0, false}, CountCase{"abc", 0, false},
                    CountCase{"1,000", 0, false},
                    // At most 32 characters are taken; the rest goes with the line.
                    CountCase{std::string(32, '0') + "99", 0, true},
                    CountCase{std::string(31, '0') + "7" + "xyz", 7, true},
                    CountCase{std::string(33, '1'), 0, false}));

TEST(ManifestCount, RestOfALongCountRunIsSkippedWithTheLine) {
  Parsed parsed = ParseText(std::string(40, '0') + " more\r\n1 a\r\n");
  EXPECT_EQ(parsed.count, 0);
  EXPECT_EQ(parsed.entries, (Entries{{'1', "a"}}));
}

// Reads through a source that hands out one byte at a time, so every buffer edge is crossed.
class TrickleSource : public ByteSource {
public:
  explicit TrickleSource(std::string bytes) : bytes_(std::move(bytes)) {}
  size_t Read(char* buffer, size_t size) override {
    if (pos_ == bytes_.size() || size == 0) return 0;
    buffer[0] = bytes_[pos_++];
    return 1;
  }

private:
  std::string bytes_;
  size_t pos_ = 0;
};

TEST(ManifestParser, ReadsTheSameWhateverTheChunkSize) {
  const std::string text = "3 x\r\nD\r\n\r\n0 a.lst\r1 doc\\b.htm\r\n\x1a" "1 c";
  TrickleSource trickle(text);
  Parsed slow = ParseAll(trickle);
  Parsed fast = ParseText(text);
  EXPECT_EQ(slow.count, 3);
  EXPECT_EQ(slow.entries, fast.entries);
  EXPECT_EQ(slow.entries, (Entries{{'D', ""}, {'0', "a.lst"}, {'1', "doc\\b.htm"}}));
}

// ---- the file ----------------------------------------------------------------------

std::string OpenError(const std::string& path) {
  try {
    ManifestFile file(path);
  } catch (const EInOutError& e) {
    return e.Message();
  }
  return "";
}

TEST(ManifestFile, ReadsARealFile) {
  WriteFileBytes(TestDir() + "setup.ini", "2\r\nD\r\n1 Oxbarrow.exe\r\n");
  ManifestFile file(TestDir() + "setup.ini");
  Parsed parsed = ParseAll(file);
  EXPECT_EQ(parsed.count, 2);
  EXPECT_EQ(parsed.entries, (Entries{{'D', ""}, {'1', "Oxbarrow.exe"}}));
}

TEST(ManifestFile, OpenErrorsHaveTheRunTimesTexts) {
  const std::string dir = TestDir();
  EXPECT_EQ(OpenError(dir + "setup.ini"), "File not found");
  EXPECT_EQ(OpenError(dir + "gone\\setup.ini"), "Invalid filename");
  CreateDirectoryA((dir + "folder.ini").c_str(), nullptr);
  EXPECT_EQ(OpenError(dir + "folder.ini"), "File access denied");
}

TEST(ManifestFile, AFileOpenForWritingElsewhereGivesTheSharingCode) {
  const std::string path = TestDir() + "setup.ini";
  WriteFileBytes(path, "0\r\n");
  const HeldFile writer(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(writer.Held());
  EXPECT_EQ(OpenError(path), "I/O error 32");
}

TEST(ManifestFile, WhileOpenOthersMayReadButNotWrite) {
  const std::string path = TestDir() + "setup.ini";
  WriteFileBytes(path, "0\r\n");
  ManifestFile file(path);
  EXPECT_TRUE(HeldFile(path, GENERIC_READ, FILE_SHARE_READ).Held());
  EXPECT_FALSE(HeldFile(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE).Held());
}

TEST(InOutErrorText, OtherCodesNameTheirNumber) {
  EXPECT_EQ(InOutErrorText(4), "Too many open files");
  EXPECT_EQ(InOutErrorText(21), "I/O error 21");
}

}  // namespace
