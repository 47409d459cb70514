// make on real product trees: the exact manifest, the copied files, and the trees it refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "check.h"
#include "dist_folder.h"
#include "list_place.h"
#include "make.h"
#include "product_tree.h"
#include "shipped_setup.h"

namespace {

const std::vector<std::string> kUserOwned = {"*.INI", "*.lst", "Samples\\*.msg"};

// A line of the list of files.
std::string Listed(const std::string& bytes, const std::string& path) {
  return HexOf(Sha256Of(bytes)) + " " + path + "\r\n";
}

// A program's bytes with a digest in the place for the list's, its header checksum set anew.
std::string WithListDigest(std::string program, const Sha256Digest& digest) {
  const ListPlace place = FindListPlace(program);
  EXPECT_EQ(place.fault, "");
  EXPECT_EQ(place.digest, Sha256Digest{}) << "the build leaves the place empty";
  if (place.fault.empty()) FillListPlace(program, place, digest);
  return program;
}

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
  EXPECT_EQ(Lines(report), std::vector<std::string>{
                               "setup.ini:14: note: \"doc\\French\\Soci\xc3\xa9t\xc3\xa9.htm\" is written in "
                               "Windows-1252: a Windows with another ANSI code page (Cyrillic, Greek, Japanese ...) "
                               "reads another name from setup.ini"});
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
  // The list: setup.ini's digest, then every file's as setup.ini names it, in its order.
  const std::string list = ReadBytes(dist / "setup.sha");
  EXPECT_EQ(list, Listed(ReadBytes(dist / "setup.ini"), "setup.ini") + Listed("settings", "OXBARROW.INI") +
                      Listed("program", "Oxbarrow.exe") + Listed("tool", "Samples\\postman.exe") +
                      Listed("message", "Samples\\postman.msg") + Listed("page", "doc\\English\\contents.htm") +
                      Listed("page", "doc\\French\\Soci\xe9t\xe9.htm") + Listed("picture", "doc\\Images\\logo.gif") +
                      Listed("list", "machines.lst"));
  // SETUP.EXE is the one given with the list's digest in its place, nothing else changed.
  EXPECT_EQ(ReadBytes(dist / "SETUP.EXE"), WithListDigest(ReadBytes(Setup32()), Sha256Of(list)));

  // The same tree gives the same bytes.
  const fs::path again = out.Root() / "again";
  MakeDistribution(product.Root(), again, Options());
  for (const char* name : {"setup.ini", "setup.sha", "SETUP.EXE"})
    EXPECT_EQ(ReadBytes(again / name), ReadBytes(dist / name)) << name;
}

// Windows reads the bytes Windows-1252 leaves undefined as C1 controls, so SETUP.EXE installs
// such a name: make writes it as those bytes.
TEST(Make, TakesNamesOfBytesTheCodePageLeavesUndefined) {
  DistFolder product, out;
  product.Layout({{"Oxbarrow.exe", "program"}, {"doc/English/a\xc2\x81\xc2\x9d.htm", "page"}});
  const fs::path dist = out.Root() / "dist";
  MakeOptions options;
  options.setup = Setup32();
  const Report report = MakeDistribution(product.Root(), dist, options);
  EXPECT_EQ(report.ExitStatus(false), 0) << testing::PrintToString(Lines(report));
  EXPECT_NE(ReadBytes(dist / "setup.ini").find("\r\n1 doc\\English\\a\x81\x9d.htm\r\n"), std::string::npos);
  EXPECT_EQ(ReadBytes(dist / "doc/English/a\xc2\x81\xc2\x9d.htm"), "page");
}

struct Refusal {
  const char* name;
  std::vector<std::pair<std::string, std::string>> tree;
  std::string expected;  // the error, with the name it concerns
  void (*prepare)(const fs::path& product) = nullptr;  // what a layout cannot make
};

const std::string kLongName = std::string(200, 'a') + "/" + std::string(60, 'b');
// 223 characters: the default destination has 37, and Windows takes 259.
const std::string kOverBudget = std::string(100, 'a') + "/" + std::string(122, 'b');
// 211 characters: a folder of 248 there.
const std::string kFolderOverBudget = std::string(211, 'c');
const std::string kBudgetText =
    "the path is too long for Windows: under the destination C:\\Program Files\\Ambergrove\\Oxbarrow\\ ";

void Link(const fs::path& product, const char* name, const char* target) {
  fs::create_directories((product / name).parent_path());
  fs::create_symlink(target, product / name);
}

const Refusal kRefusals[] = {
    {"a name Windows-1252 cannot hold", {{"doc/English/\xd0\x94.htm", "x"}},
     "doc/English/\xd0\x94.htm: error: the ANSI code page (Windows-1252) cannot hold this name"},
    {"a name Windows cannot hold", {{"what?.txt", "x"}}, "what?.txt: error: Windows names hold no '?'"},
    {"a device name with a superscript digit", {{"doc/LPT\xc2\xb9.txt", "x"}},
     "doc/LPT\xc2\xb9.txt: error: the name is the device LPT\xc2\xb9 on Windows (also with an extension): it opens the "
     "device, not a file"},
    {"a path longer than 255 characters", {{kLongName, "x"}},
     kLongName + ": error: the path has 261 characters: setup.ini holds at most 255"},
    {"a setup.ini of its own", {{"setup.ini", "1\r\n"}},
     "setup.ini: error: make writes the distribution's own setup.ini: leave it out of the product tree"},
    {"a file named like the uninstaller's copy", {{"uninstal.exe", "x"}},
     "uninstal.exe: error: SETUP.EXE copies itself over it as its uninstaller UnInstal.exe after the last file: leave "
     "it out of the product tree"},
    {"a device name", {{"nul.txt", "x"}},
     "nul.txt: error: the name is the device NUL on Windows (also with an extension): it opens the device, not a file"},
    {"a device name in another letter case", {{"Com1.log", "x"}},
     "Com1.log: error: the name is the device COM1 on Windows (also with an extension): it opens the device, not a "
     "file"},
    {"a device name as a folder", {{"AUX/readme.txt", "x"}},
     "AUX: error: the name is the device AUX on Windows (also with an extension): it opens the device, not a file"},
    {"files that differ only in letter case", {{"a.txt", "x"}, {"A.TXT", "y"}},
     "a.txt: error: differs only in letter case from \"A.TXT\": Windows keeps one of them"},
    {"a folder and a file that differ only in letter case", {{"Data/x.txt", "x"}, {"DATA", "y"}},
     "Data: error: differs only in letter case from \"DATA\": Windows keeps one of them"},
    {"a path over the default destination's budget", {{kOverBudget, "x"}},
     kOverBudget + ": error: " + kBudgetText +
         "it comes to 260 characters, and Windows takes no path over 259 from SETUP.EXE (a path in setup.ini may have "
         "222 there): SETUP.EXE logs \"Error\" for it"},
    {"a folder over the default destination's budget", {{kFolderOverBudget + "/", ""}},
     kFolderOverBudget + ": error: " + kBudgetText + "the folder \"" + kFolderOverBudget +
         "\" comes to 248 characters, and Windows makes no folder over 247 from SETUP.EXE (a folder's path in setup.ini "
         "may have 210 there): SETUP.EXE logs \"Error\" for it"},
    {"a decomposed accent", {{"doc/Cafe\xcc\x81.htm", "x"}},
     "doc/Cafe\xcc\x81.htm: error: the name has a decomposed accent (\"e\" followed by the combining mark U+0301, as "
     "macOS writes names), which Windows-1252 cannot hold: compose it (NFC) to \"Caf\xc3\xa9.htm\""},
    {"a decomposed accent in a folder's name", {{"Re\xcc\x81sume\xcc\x81/a.txt", "x"}},
     "Re\xcc\x81sume\xcc\x81: error: the name has a decomposed accent (\"e\" followed by the combining mark U+0301, as "
     "macOS writes names), which Windows-1252 cannot hold: compose it (NFC) to \"R\xc3\xa9sum\xc3\xa9\""},
    // The name is written out: a raw control would break the diagnostic's line.
    {"a control character in a name", {{"doc/a\nb.txt", "x"}},
     "doc/a\\nb.txt: error: Windows names hold no control characters"},
    {"a name that is no UTF-8", {{"bad\xff.txt", "x"}},
     "bad\\xFF.txt: error: the name is not UTF-8, which oxdist reads names as (rename it)"},
    {"a dangling link", {}, "old.txt: error: a dangling link: it leads to \"missing.txt\", which does not exist",
     [](const fs::path& product) { Link(product, "old.txt", "missing.txt"); }},
    {"a link to itself", {}, "loop: error: a link loop: the link to \"loop\" leads back to itself",
     [](const fs::path& product) { Link(product, "loop", "loop"); }},
    {"a link to a folder that holds it", {{"docs/a.htm", "x"}},
     "docs/up: error: a link loop: the link to \"..\" leads to a folder that holds it",
     [](const fs::path& product) { Link(product, "docs/up", ".."); }},
    {"a named pipe", {}, "pipe: error: not a file or folder: a named pipe",
     [](const fs::path& product) { mkfifo((product / "pipe").c_str(), 0600); }},
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class MakeRefuses : public testing::TestWithParam<Refusal> {};

// A product tree each of whose user-owned masks matches a file.
void WriteProduct(const DistFolder& product) {
  product.Layout({{"Oxbarrow.exe", "program"}, {"OXBARROW.INI", "x"}, {"machines.lst", "x"}, {"Samples/postman.msg", "x"}});
}

TEST_P(MakeRefuses, ATreeThatWouldGiveABrokenDistribution) {
  DistFolder product, out;
  WriteProduct(product);
  product.Layout(GetParam().tree);
  if (GetParam().prepare) GetParam().prepare(product.Root());
  const Report report = MakeDistribution(product.Root(), out.Root() / "dist", Options());
  EXPECT_EQ(Lines(report), std::vector<std::string>{GetParam().expected});
  EXPECT_EQ(report.ExitStatus(false), 2);
  EXPECT_FALSE(fs::exists(out.Root() / "dist"));
  EXPECT_TRUE(fs::is_empty(out.Root()));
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

TEST(Make, RefusesMasksThatKeepNothingAndASetupThatIsNoProgram) {
  DistFolder product, out;
  WriteProduct(product);
  product.Write("not-a-program.exe", "@echo off\r\n");
  MakeOptions options = Options();
  options.userOwned = {"*.INI", "OXBAROW.INI", ""};
  options.setup = product.Root() / "not-a-program.exe";
  const Report report = MakeDistribution(product.Root(), out.Root() / "dist", options);
  EXPECT_EQ(Lines(report),
            (std::vector<std::string>{
                "--user-owned \"\": error: an empty mask matches no file",
                "--user-owned \"OXBAROW.INI\": error: the mask matches no file of the product tree: the file it is "
                "meant for becomes a \"1\" entry, which every update overwrites",
                Utf8Of(options.setup) + ": error: the SETUP.EXE to ship is not a Windows program (no MZ header)"}));
  EXPECT_TRUE(fs::is_empty(out.Root()));
}

TEST(Make, RefusesACutSetup) {
  DistFolder product, tools, out;
  WriteProduct(product);
  tools.Write("SETUP.EXE", ReadBytes(Setup32()).substr(0, 1000));
  MakeOptions options = Options();
  options.setup = tools.Root() / "SETUP.EXE";
  const std::vector<std::string> lines = Lines(MakeDistribution(product.Root(), out.Root() / "dist", options));
  ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
  EXPECT_EQ(lines[0].rfind(Utf8Of(options.setup) +
                               ": error: the SETUP.EXE to ship is not a whole Windows program: it has 1000 bytes, but its ",
                           0),
            0u)
      << lines[0];
  EXPECT_TRUE(fs::is_empty(out.Root()));
}

// A folder or a pipe given for the program is named in words (a pipe is never opened).
TEST(Make, RefusesASetupThatIsNoFile) {
  DistFolder product, tools, out;
  WriteProduct(product);
  tools.Folder("SETUP.EXE");
  ASSERT_EQ(mkfifo((tools.Root() / "pipe.exe").c_str(), 0600), 0);
  for (const auto& [name, kind] : {std::pair{"SETUP.EXE", "a folder"}, std::pair{"pipe.exe", "a named pipe"}}) {
    MakeOptions options = Options();
    options.setup = tools.Root() / name;
    EXPECT_EQ(Lines(MakeDistribution(product.Root(), out.Root() / "dist", options)),
              std::vector<std::string>{Utf8Of(options.setup) + ": error: the SETUP.EXE to ship is " + kind +
                                       ", not a file"});
  }
  EXPECT_TRUE(fs::is_empty(out.Root()));
}

// Without --setup, make ships the 32-bit build: the one beside oxdist, else the build
// tree's (a 64-bit tree has its own 64-bit SETUP.EXE beside its oxdist).
enum class Found { k32, k64, kNone };

struct DefaultSetup {
  const char* name;
  Found beside, built;
  Found shipped;  // k32: the built one when the one beside is no 32-bit build; kNone: refused
};

const DefaultSetup kDefaultSetups[] = {
    {"the 32-bit build beside oxdist", Found::k32, Found::k64, Found::k32},
    {"the 64-bit build beside oxdist", Found::k64, Found::k32, Found::k32},
    {"none beside oxdist", Found::kNone, Found::k32, Found::k32},
    {"no 32-bit build", Found::k64, Found::kNone, Found::kNone},
};

void PrintTo(const DefaultSetup& c, std::ostream* out) { *out << c.name; }

class MakesDefault : public testing::TestWithParam<DefaultSetup> {};

void Place(Found found, const fs::path& folder) {
  if (found != Found::kNone) fs::copy_file(found == Found::k32 ? Setup32() : Setup64(), folder / "SETUP.EXE");
}

TEST_P(MakesDefault, ThirtyTwoBitSetup) {
  const DefaultSetup& c = GetParam();
  DistFolder beside, built, product, out;
  Place(c.beside, beside.Root());
  Place(c.built, built.Root());
  const ShippedSetup shipped = FindShippedSetup(beside.Root(), built.Root() / "SETUP.EXE");
  WriteProduct(product);
  MakeOptions options = Options();
  options.setup = shipped.path;
  options.setupFault = shipped.fault;
  const Report report = MakeDistribution(product.Root(), out.Root() / "dist", options);
  if (c.shipped == Found::kNone) {
    EXPECT_EQ(Lines(report), std::vector<std::string>{
                                 "--setup: error: none given, and no shipped 32-bit SETUP.EXE is at hand (" +
                                 Utf8Of(beside.Root() / "SETUP.EXE") + " is a 64-bit build; " +
                                 Utf8Of(built.Root() / "SETUP.EXE") +
                                 " is not there): build it (scripts/build.sh), or give one with --setup"});
    EXPECT_TRUE(fs::is_empty(out.Root()));
    return;
  }
  EXPECT_EQ(report.ExitStatus(false), 0) << testing::PrintToString(Lines(report));
  EXPECT_EQ(ReadBytes(out.Root() / "dist/SETUP.EXE"),
            WithListDigest(ReadBytes(Setup32()), Sha256Of(ReadBytes(out.Root() / "dist/setup.sha"))));
}

std::string DefaultName(const testing::TestParamInfo<DefaultSetup>& info) { return TestNameOf(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Table, MakesDefault, testing::ValuesIn(kDefaultSetups), DefaultName);

TEST(Make, TakesWhatALinkOutOfTheTreeLeadsToWithAWarning) {
  DistFolder product, shared, out;
  WriteProduct(product);
  shared.Write("notes.txt", "shared notes");
  fs::create_symlink(shared.Root(), product.Root() / "shared");
  const Report report = MakeDistribution(product.Root(), out.Root() / "dist", Options());
  const std::vector<std::string> lines = Lines(report);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "shared: warning: a link to \"" + Utf8Of(shared.Root()) +
                              "\", outside the tree: what it leads to (" + Utf8Of(fs::canonical(shared.Root())) +
                              ") is taken as if it were here");
  EXPECT_EQ(report.ExitStatus(false), 0);
  EXPECT_EQ(ReadBytes(out.Root() / "dist/shared/notes.txt"), "shared notes");
}

// Signing fails last: nothing of the distribution may be left, and a rerun must work.
TEST(Make, AFailureAtTheEndLeavesTheFolderAsItWas) {
  DistFolder product, keys, out;
  WriteProduct(product);
  keys.Write("password.txt", "secret");
  MakeOptions options = Options();
  options.pkcs12 = keys.Root() / "missing.pfx";
  options.passwordFile = keys.Root() / "password.txt";
  for (const bool existed : {false, true}) {
    const fs::path dist = out.Root() / (existed ? "empty" : "absent");
    if (existed) fs::create_directory(dist);
    const Report report = MakeDistribution(product.Root(), dist, options);
    ASSERT_EQ(report.ExitStatus(false), 2) << testing::PrintToString(Lines(report));
    EXPECT_EQ(Lines(report).front().rfind("SETUP.EXE: error: not signed: osslsigncode: Failed to read PKCS#12 file: ", 0),
              0u)
        << Lines(report).front();
    EXPECT_EQ(fs::exists(dist), existed);
    if (existed) {
      EXPECT_TRUE(fs::is_empty(dist));
    }
    // Nothing beside it either.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out.Root())) ++entries;
    EXPECT_EQ(entries, existed ? 2u : 0u);

    MakeOptions unsigned_ = Options();
    EXPECT_EQ(MakeDistribution(product.Root(), dist, unsigned_).ExitStatus(false), 0);
    EXPECT_EQ(ReadBytes(dist / "Oxbarrow.exe"), "program");
  }
}

}  // namespace
