// The kit's prediction against the real thing: small distributions, each installed by the
// real SETUP.EXE into a fresh destination below the test's folder, and the log it writes
// compared line by line with what the kit predicts for the same destination.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "control_ids.h"
#include "distribution.h"
#include "install_run.h"
#include "planned_tree.h"
#include "previous_install.h"
#include "product_footprint.h"
#include "uninstall/removal.h"
#include "uninstall_coverage.h"
#include "test_support.h"

namespace {

struct ProofCase {
  const char* name;
  // setup.ini; "{N}" stands for a name that makes the destination and it N characters long.
  std::string manifest;
  // The distribution's files besides SETUP.EXE and setup.ini ("{N}" as above).
  std::vector<std::string> files;
  // The length of the distribution folder's path; 0 for a short one.
  size_t distributionDepth = 0;
};

using namespace std::string_literals;
// 70 characters: below the test's destination (about 180 characters) it fits, below a
// distribution folder of 200 it does not.
const std::string kLongEntry = std::string(70, 'a');

const ProofCase kCases[] = {
    {"a complete manifest",
     "6 files\r\nD\r\nD doc\\English\r\nD Samples\r\n1 Oxbarrow.exe\r\n0 OXBARROW.INI\r\n"
     "1 doc\\English\\contents.htm\r\n1 doc\\French\\Soci\xe9t\xe9.htm\r\n1 Samples\\notify.exe\r\n0 MACHINES.LST\r\n",
     {"Oxbarrow.exe", "OXBARROW.INI", "doc\\English\\contents.htm", "doc\\French\\Soci\xe9t\xe9.htm",
      "Samples\\notify.exe", "MACHINES.LST"}},
    {"forward slashes", "2\r\nD\r\n1 DOC/English/contents.htm\r\n1 Oxbarrow.exe\r\n",
     {"DOC\\English\\contents.htm", "Oxbarrow.exe"}},
    {"no lone D before the first file", "3\r\n1 OXBARROW.EXE\r\nD doc\r\n1 doc\\a.htm\r\n1 OXBARROW.EXE\r\n",
     {"OXBARROW.EXE", "doc\\a.htm"}},
    {"an empty manifest without D", "0\r\n", {}},
    {"a folder where a file goes, a file where a folder goes",
     "2\r\nD\r\nD OXBARROW.EXE\r\n1 OXBARROW.EXE\r\n1 notes\r\nD notes\r\nD Data\r\n1 DATA\r\n",
     {"OXBARROW.EXE", "notes", "DATA"}},
    {"paths Windows normalises",
     "5\r\nD\r\nD .\r\n1 DOC\\\\English\\contents.htm\r\n1 .\\Samples\\notify.exe\r\n1 \\Samples\\postman.exe\r\n"
     "1 doc\\..\\RISE.WAV\r\n1 dot.\r\nD doc\\..\\..\\Outside\r\n",
     {"DOC\\English\\contents.htm", "Samples\\notify.exe", "Samples\\postman.exe", "RISE.WAV", "dot"}},
    {"names that differ only in letter case", "2\r\nD\r\n1 a.txt\r\n1 A.TXT\r\n", {"a.txt"}},
    {"device names",
     "6\r\nD\r\n1 CON\r\n1 nul.txt\r\n1 Com1.log\r\n1 CONIN$\r\n1 aux\\x.txt\r\nD LPT1\r\nD Aux.dir\r\n1 con .txt\r\n",
     {}},
    {"names Windows cannot hold",
     "5\r\nD\r\n1 q?.txt\r\n1 a<b.txt\r\n1 OXBARROW.EXE:stream\r\n1 C:OXBARROW.EXE\r\n1 ..\\up.exe\r\n1\r\n",
     {"OXBARROW.EXE"}},
    {"files the distribution lacks", "2\r\nD\r\n1 missing.exe\r\n1 Samples\r\n", {"Samples\\notify.exe"}},
    {"the uninstaller's name", "1\r\nD\r\n1 UNINSTAL.EXE\r\n", {"UNINSTAL.EXE"}},
    {"paths at the length limits",
     "3\r\nD\r\nD {247}\r\n1 {247}\\a.txt\r\n1 {259}\r\nD {262}\r\n1 {262}\\b.txt\r\n",
     {"{247}\\a.txt", "{259}", "{262}\\b.txt"}},
    {"a byte-order mark", "\xEF\xBB\xBF" "1\r\nD\r\n1 Oxbarrow.exe\r\n", {"Oxbarrow.exe"}},
    {"a negative count", "-1\r\nD\r\n", {}},
    {"a NUL byte in a path", "2\r\nD\r\n1 a\0b.txt\r\nD c\0d\r\n1 a\r\n"s, {"a"}},
    {"bytes Windows-1252 leaves undefined", "2\r\nD\r\nD doc\x81\r\n1 doc\x81\\a\x8d\x8f\x90\x9d.htm\r\n",
     {"doc\x81\\a\x8d\x8f\x90\x9d.htm"}},
    // The source a copy reads is the distribution folder's path and the entry's.
    // A copy makes its folders first: they stay when it then fails (no source, or a folder).
    {"folders a failed line leaves", "2\r\nD\r\n1 made\\for\\it.txt\r\n1 Lj\\d.exe\\x\r\n",
     {"Lj\\d.exe\\x\\y.txt"}},
    // SETUP.EXE's walk looks at 255 characters after a backslash: a name that fills them
    // cannot be made, "Error".
    {"a folder name longer than the walk looks at", "0\r\nD\r\nD " + std::string(256, 'p') + "\r\n", {}},
    {"a distribution deeper than its longest entry allows", "2\r\nD\r\n1 " + kLongEntry + "\r\n1 short.txt\r\n",
     {kLongEntry, "short.txt"}, 200},
};

void PrintTo(const ProofCase& c, std::ostream* out) { *out << c.name; }

// The text with every "{N}" replaced by a name that makes destination and it N long.
std::string Expand(std::string text, size_t destinationLength) {
  for (size_t open; (open = text.find('{')) != std::string::npos;) {
    const size_t close = text.find('}', open);
    const size_t total = std::stoul(text.substr(open + 1, close - open - 1));
    std::string name = "n" + std::to_string(total);
    name.resize(total - destinationLength, 'x');
    text.replace(open, close - open + 1, name);
  }
  return text;
}

class InstallPrediction : public testing::TestWithParam<ProofCase> {};

// A case's distribution, its lengths counted from the destination.
LaidOut LayOut(const ProofCase& proof, const std::string& name, const Place& place) {
  DistributionContents contents{Expand(proof.manifest, place.dest.size()), {}, {}, proof.distributionDepth};
  for (const std::string& file : proof.files) contents.files.push_back({Expand(file, place.dest.size())});
  return ::LayOut(contents, name);
}

TEST_P(InstallPrediction, AgreesWithTheRealLogLineByLine) {
  const ProofCase& proof = GetParam();
  const IsolatedFootprint footprint(TestDir());
  const Place place;
  const LaidOut laid = LayOut(proof, "d", place);
  const Prediction prediction = PredictFor(place, laid);
  EXPECT_EQ(RealLog(laid, kIdInstall, place.dest), TextsOf(prediction))
      << (prediction.stopped.empty() ? "" : "predicted to stop: " + prediction.stopped);
  EXPECT_EQ(RealTree(place.dest), PredictedTree(prediction));
}

// Windows opens a device for COM1 to COM9 and LPT1 to LPT9 and for the superscript digits
// 1 to 3 too; Wine 8 only for the ASCII digits, and makes a file of "COM\xB9.txt". The kit
// predicts what Windows does.
TEST(InstallPrediction, SuperscriptDeviceNamesAreFilesUnderWineOnly) {
  const IsolatedFootprint footprint(TestDir());
  const Place place;
  const LaidOut laid = LayOut({"", "1\r\nD\r\n1 COM\xb9.txt\r\n", {"COM\xb9.txt"}}, "d", place);
  const Prediction prediction = PredictFor(place, laid);
  Lines real = RealLog(laid, kIdInstall, place.dest);
  ASSERT_EQ(prediction.lines.size(), 4u);
  EXPECT_EQ(prediction.lines[1].fault.kind, VolumeFault::kDeviceName);
  ASSERT_EQ(real.size(), 4u);
  EXPECT_EQ(real[1], "copying file COM\xb9.txt .. Ok");
  real[1] = "copying file COM\xb9.txt .. Error";
  EXPECT_EQ(real, TextsOf(prediction));
}

// A path that ends in a separator keeps a blank at the end of its last name on Windows
// ("a. .\\" makes "a. ": a name before a separator loses one dot, and only a path without a
// separator at its end loses its trailing blanks); Wine 8 drops the blank and finds "a", so
// the folder below "a. " cannot be made there. The kit predicts what Windows does.
TEST(InstallPrediction, TrailingBlankBeforeASeparatorIsKeptOnWindowsOnly) {
  const IsolatedFootprint footprint(TestDir());
  const Place place;
  const LaidOut laid = LayOut({"", "0\r\nD\r\nD a. .\\\\b\r\n", {}}, "d", place);
  const Prediction prediction = PredictFor(place, laid);
  Lines real = RealLog(laid, kIdInstall, place.dest);
  ASSERT_EQ(prediction.lines.size(), 4u);
  EXPECT_EQ(prediction.lines[1].outcome, StepOutcome::kOk);
  EXPECT_NE(prediction.volume.Find(place.dest + "a. \\b"), nullptr);
  ASSERT_EQ(real.size(), 4u);
  EXPECT_EQ(real[1], "Create sub-dir \"" + place.dest + "a. .\\\\b\" .. Error");
  real[1] = "Create sub-dir \"" + place.dest + "a. .\\\\b\" .. Ok";
  EXPECT_EQ(real, TextsOf(prediction));
}

// Wine reads a distribution's file through a path of 260 characters; Windows stops at 259
// (MAX_PATH with its terminator). The kit predicts what Windows does.
TEST(InstallPrediction, AFileReadThrough260CharactersIsReadUnderWineOnly) {
  const IsolatedFootprint footprint(TestDir());
  const Place place;
  const std::string entry(59, 'r');
  const LaidOut laid = LayOut({"", "1\r\nD\r\n1 " + entry + "\r\n", {entry}, 200}, "d", place);
  ASSERT_EQ(laid.folder.size() + entry.size(), 260u);
  const Prediction prediction = PredictFor(place, laid);
  Lines real = RealLog(laid, kIdInstall, place.dest);
  ASSERT_EQ(prediction.lines.size(), 4u);
  EXPECT_EQ(prediction.lines[1].fault.kind, VolumeFault::kSourceTooLong);
  ASSERT_EQ(real.size(), 4u);
  EXPECT_EQ(real[1], "copying file " + entry + " .. Ok");
  real[1] = "copying file " + entry + " .. Error";
  EXPECT_EQ(real, TextsOf(prediction));
}

// An update over what the previous version installed: the volume holds the first run's files,
// and the second run's user-owned files that exist are skipped.
TEST(InstallPrediction, AgreesWithTheRealUpdateLog) {
  const IsolatedFootprint footprint(TestDir());
  const Place place;
  const LaidOut v1 = LayOut({"", "6\r\nD\r\nD plugins\r\nD DOC\\English\r\n1 Oxbarrow.exe\r\n1 plugins\\old.dll\r\n"
                                 "0 users.lst\r\n0 settings.ini\r\n1 readme.txt\r\n1 DOC\\English\\old.html\r\n",
                             {"Oxbarrow.exe", "plugins\\old.dll", "users.lst", "settings.ini", "readme.txt",
                              "DOC\\English\\old.html"}},
                            "v1", place);
  const LaidOut v2 = LayOut({"", "4\r\nD\r\nD Config\r\n1 Oxbarrow.exe\r\n0 users.lst\r\n0 Config\\settings.ini\r\n"
                                 "1 plugins\\new.dll\r\nD plugins\\old.dll\r\n",
                             {"Oxbarrow.exe", "users.lst", "Config\\settings.ini", "plugins\\new.dll"}},
                            "v2", place);
  const Prediction installed = PredictFor(place, v1);
  InstallPlace update = ModelPlace(place, v2);
  update.mode = SetupMode::Update;
  update.installed = &installed.volume;
  const Prediction prediction = PredictInstall(v2.manifest, DistributionFiles(v2.tree), update);

  EXPECT_EQ(RealLog(v1, kIdInstall, place.dest), TextsOf(installed));
  EXPECT_EQ(RealLog(v2, kIdUpdate, place.dest), TextsOf(prediction));

  // What check --previous says the update leaves, against the real uninstaller's removal: a
  // file it says stays for ever is there afterwards, one it says the uninstaller removes is not.
  Report report;
  CheckAgainstPrevious(Distribution(PathFromUtf8(v2.folder), report), PathFromUtf8(v1.folder), report);
  RemoveProgramFiles(place.dest);
  std::vector<std::string> named;
  for (const Diagnostic& finding : report.Sorted()) {
    const size_t open = finding.text.find('"'), close = finding.text.find('"', open + 1);
    const std::string path = finding.text.substr(open + 1, close - open - 1);
    named.push_back(path);
    const bool stays = finding.text.find("for ever") != std::string::npos;
    EXPECT_EQ(GetFileAttributesA((place.dest + path).c_str()) != INVALID_FILE_ATTRIBUTES, stays) << finding.text;
  }
  EXPECT_EQ(named, (std::vector<std::string>{"plugins\\old.dll", "settings.ini", "readme.txt", "DOC\\English\\old.html"}));
}

// The uninstaller's masks against the kit's model of them: Windows' file search (and Wine's)
// finds a name by its 8.3 short name too, so "*.htm" removes "index.html" (INDEX~1.HTM).
TEST(UninstallerCoverage, AgreesWithTheRealRemovalByShortNames) {
  const std::string product = TestDir() + "p\\";
  const char* const kPaths[] = {
      "DOC\\English\\page.htm",     "DOC\\English\\index.html",  "DOC\\English\\f.tar.HTMLX",
      "DOC\\English\\index.shtml",  "DOC\\English\\d.h+tml",     "DOC\\Images\\a.gif",
      "DOC\\Images\\photo.jpeg",    "DOC\\Images\\anim.gifs",    "DOC\\English\\Examples\\x.htmlx",
  };
  CreateDirectoryA(product.c_str(), nullptr);
  for (const char* path : kPaths) WriteBelow(product, path, "x");
  RemoveProgramFiles(product);
  for (const char* path : kPaths)
    EXPECT_EQ(GetFileAttributesA((product + path).c_str()) == INVALID_FILE_ATTRIBUTES, UninstallerRemovesFile(path))
        << path;
}

std::string CaseName(const testing::TestParamInfo<ProofCase>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, InstallPrediction, testing::ValuesIn(kCases), CaseName);

}  // namespace
