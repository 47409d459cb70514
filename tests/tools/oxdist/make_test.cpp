// make on real product trees: the exact manifest, the copied files, and the trees it refuses.
#include <gtest/gtest.h>

#include "check.h"
#include "dist_folder.h"
#include "make.h"
#include "product_tree.h"

namespace {

const std::vector<std::string> kUserOwned = {"*.INI", "*.lst", "Samples\\*.msg"};

MakeOptions Options() {
  MakeOptions options;
  options.userOwned = kUserOwned;
  options.setup = Setup32();
  return options;
}

TEST(Make, WritesTheSortedManifestAndCopiesTheTree) {
  DistFolder product, out;
  const std::vector<std::pair<std::string, std::string>> tree = {
      {"Oxbarrow.exe", "program"},
      {"OXBARROW.INI", "settings"},
      {"machines.lst", "list"},
      {"Samples/postman.msg", "message"},
      {"Samples/postman.exe", "tool"},
      {"doc/English/contents.htm", "page"},
      {"doc/English/Examples/", ""},
      {"doc/French/Soci\xc3\xa9t\xc3\xa9.htm", "page"},
      {"doc/Images/logo.gif", "picture"},
  };
  product.Layout(tree);
  const fs::path dist = out.Root() / "dist";

  const Report report = MakeDistribution(product.Root(), dist, Options());
  EXPECT_EQ(Lines(report), std::vector<std::string>{});
  EXPECT_EQ(report.ExitStatus(true), 0);
  EXPECT_EQ(ReadBytes(dist / "setup.ini"),
            "8\r\n"
            "D\r\n"
            "D Samples\r\n"
            "D doc\r\n"
            "D doc\\English\r\n"
            "D doc\\English\\Examples\r\n"
            "D doc\\French\r\n"
            "D doc\\Images\r\n"
            "0 OXBARROW.INI\r\n"
            "1 Oxbarrow.exe\r\n"
            "1 Samples\\postman.exe\r\n"
            "0 Samples\\postman.msg\r\n"
            "1 doc\\English\\contents.htm\r\n"
            "1 doc\\French\\Soci\xe9t\xe9.htm\r\n"
            "1 doc\\Images\\logo.gif\r\n"
            "0 machines.lst\r\n");
  for (const auto& [name, bytes] : tree) {
    if (name.back() == '/') continue;
    EXPECT_EQ(ReadBytes(dist / PathFromUtf8(name)), bytes) << name;
  }
  EXPECT_TRUE(fs::is_directory(dist / "doc/English/Examples"));
  EXPECT_EQ(ReadBytes(dist / "SETUP.EXE"), ReadBytes(Setup32()));

  // The same tree gives the same bytes.
  const fs::path again = out.Root() / "again";
  MakeDistribution(product.Root(), again, Options());
  EXPECT_EQ(ReadBytes(again / "setup.ini"), ReadBytes(dist / "setup.ini"));
}

struct Refusal {
  const char* name;
  std::vector<std::pair<std::string, std::string>> tree;
  std::string expected;  // the error, with the name it concerns
};

const std::string kLongName = std::string(200, 'a') + "/" + std::string(60, 'b');

const Refusal kRefusals[] = {
    {"a name Windows-1252 cannot hold", {{"doc/English/\xd0\x94.htm", "x"}},
     "doc/English/\xd0\x94.htm: error: the ANSI code page (Windows-1252) cannot hold this name"},
    {"a name Windows cannot hold", {{"what?.txt", "x"}}, "what?.txt: error: Windows names hold no '?'"},
    {"a path longer than 255 characters", {{kLongName, "x"}},
     kLongName + ": error: the path has 261 characters: setup.ini holds at most 255"},
    {"a setup.ini of its own", {{"setup.ini", "1\r\n"}},
     "setup.ini: error: make writes the distribution's own setup.ini: leave it out of the product tree"},
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class MakeRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(MakeRefuses, ATreeThatWouldGiveABrokenDistribution) {
  DistFolder product, out;
  product.Write("Oxbarrow.exe", "program");
  product.Layout(GetParam().tree);
  const Report report = MakeDistribution(product.Root(), out.Root() / "dist", Options());
  EXPECT_EQ(Lines(report), std::vector<std::string>{GetParam().expected});
  EXPECT_EQ(report.ExitStatus(false), 2);
  EXPECT_FALSE(fs::exists(out.Root() / "dist"));
}

std::string CaseName(const testing::TestParamInfo<Refusal>& info) { return TestNameOf(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Table, MakeRefuses, testing::ValuesIn(kRefusals), CaseName);

TEST(Make, LeavesAFolderThatHoldsSomethingAlone) {
  DistFolder product, out;
  product.Write("Oxbarrow.exe", "program");
  out.Write("mine.txt", "the maker's own file");
  const Report report = MakeDistribution(product.Root(), out.Root(), Options());
  EXPECT_EQ(report.ExitStatus(false), 2);
  EXPECT_EQ(ReadBytes(out.Root() / "mine.txt"), "the maker's own file");
  EXPECT_FALSE(fs::exists(out.Root() / "setup.ini"));
}

}  // namespace
