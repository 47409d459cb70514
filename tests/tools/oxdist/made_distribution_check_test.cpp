// check on a distribution make made and someone changed afterwards: each changed, added or
// missing file named, an error each, and the predicted log that SETUP.EXE then writes.
#include <gtest/gtest.h>

#include <functional>

#include "check.h"
#include "dist_folder.h"
#include "distribution.h"
#include "make.h"

namespace {

const std::vector<std::pair<std::string, std::string>> kProduct = {
    {"Oxbarrow.exe", "program"}, {"OXBARROW.INI", "settings"}, {"doc/English/contents.htm", "page"}};

const std::string kRefused = "changed after the distribution was made: SETUP.EXE refuses to copy it";

struct Change {
  const char* name;
  std::function<void(const DistFolder& dist)> after;
  std::vector<std::string> expected;  // every diagnostic
  std::vector<std::string> log;       // the predicted log; empty when SETUP.EXE installs nothing
};

const std::vector<std::string> kWholeLog = {
    "Create sub-dir \"C:\\Program Files\\Ambergrove\\Oxbarrow\\\" .. Ok",
    "Create sub-dir \"C:\\Program Files\\Ambergrove\\Oxbarrow\\doc\" .. Ok",
    "Create sub-dir \"C:\\Program Files\\Ambergrove\\Oxbarrow\\doc\\English\" .. Ok",
    "copying file OXBARROW.INI .. Ok",
    "copying file Oxbarrow.exe .. Ok",
    "copying file doc\\English\\contents.htm .. Ok",
    "copying uninstall.exe .. Ok",
    "Done"};

std::vector<std::string> LogWith(const std::string& line, const std::string& word) {
  std::vector<std::string> log = kWholeLog;
  for (std::string& text : log)
    if (text == line + " .. Ok") text = line + " .. " + word;
  return log;
}

const Change kChanges[] = {
    {"nothing", [](const DistFolder&) {}, {}, kWholeLog},
    {"a file's bytes",
     [](const DistFolder& dist) { dist.Write("Oxbarrow.exe", "another program"); },
     {"Oxbarrow.exe: error: " + kRefused},
     LogWith("copying file Oxbarrow.exe", "Error")},
    {"a listed file deleted",
     [](const DistFolder& dist) { fs::remove(dist.Root() / "doc/English/contents.htm"); },
     {"setup.ini: warning: nothing installs \"doc\\English\\contents.htm\", which the program group's help shortcut "
      "of SETUP.EXE points at",
      "setup.ini:7: error: \"doc\\English\\contents.htm\" is not in the distribution: SETUP.EXE logs \"Error\" for it",
      "doc\\English\\contents.htm: error: missing: the distribution was made with it (setup.sha lists it)"},
     LogWith("copying file doc\\English\\contents.htm", "Error")},
    {"an entry added to setup.ini",
     [](const DistFolder& dist) {
       dist.Write("evil.exe", "someone else's");
       dist.Write("setup.ini", ReadBytes(dist.Root() / "setup.ini") + "1 evil.exe\r\n");
     },
     {"setup.ini: error: changed after the distribution was made: SETUP.EXE installs nothing from it",
      "setup.ini:1: warning: count 3, but 4 file entries: the progress bar is full before the end",
      "setup.ini:8: warning: the uninstaller does not remove \"evil.exe\": it stays after an uninstall, and the "
      "product folder with it",
      "evil.exe: error: added after the distribution was made: setup.sha does not list it, so SETUP.EXE refuses to "
      "copy it"},
     {}},
    {"the list",
     [](const DistFolder& dist) { dist.Write("setup.sha", ReadBytes(dist.Root() / "setup.sha") + "\r\n"); },
     {"setup.sha: error: changed after the distribution was made: SETUP.EXE installs nothing from it"},
     {}},
    {"the list deleted",
     [](const DistFolder& dist) { fs::remove(dist.Root() / "setup.sha"); },
     {"setup.sha: error: missing: SETUP.EXE was made with a list of the files it installs, and installs nothing "
      "without it"},
     {}},
};

void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

class MadeDistributionCheck : public testing::TestWithParam<Change> {};

TEST_P(MadeDistributionCheck, NamesEveryChangeAndPredictsTheLog) {
  const Change& change = GetParam();
  DistFolder product, out;
  product.Layout(kProduct);
  MakeOptions options;
  options.userOwned = {"*.INI"};
  options.setup = Setup32();
  ASSERT_EQ(MakeDistribution(product.Root(), out.Root() / "dist", options).ExitStatus(true), 0);
  DistFolder dist;
  fs::copy(out.Root() / "dist", dist.Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  change.after(dist);
  const Report report = CheckDistribution(dist.Root(), CheckOptions{});
  EXPECT_EQ(Lines(report), change.expected);
  EXPECT_EQ(report.ExitStatus(false), change.expected.empty() ? 0 : 2);
  Report ignored;
  EXPECT_EQ(PredictedLog(Distribution(dist.Root(), ignored)), change.log);
}

std::string CaseName(const testing::TestParamInfo<Change>& info) { return TestNameOf(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Table, MadeDistributionCheck, testing::ValuesIn(kChanges), CaseName);

// A list beside a SETUP.EXE that carries no digest of it (a program the kit did not make)
// checks nothing: said, as a warning.
TEST(MadeDistributionCheck, AListBesideAProgramWithoutItsDigestIsAWarning) {
  DistFolder dist;
  dist.Write("setup.ini", "1\r\nD\r\n1 a.txt\r\n");
  dist.Write("a.txt", "a");
  dist.Write("setup.sha", "");
  fs::copy_file(Setup32(), dist.Root() / "SETUP.EXE");
  std::vector<std::string> said;
  for (const std::string& line : Lines(CheckDistribution(dist.Root(), CheckOptions{})))
    if (line.rfind("setup.sha", 0) == 0) said.push_back(line);
  EXPECT_EQ(said,
            std::vector<std::string>{"setup.sha: warning: SETUP.EXE carries no digest of this list, so it installs "
                                     "without checking any file: make or sign the distribution with oxdist to have "
                                     "them checked"});
}

}  // namespace
