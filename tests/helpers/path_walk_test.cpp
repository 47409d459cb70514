/*
 * Checks which questions WalkPath puts to a volume and in what order, with a RecordingVolume in
 * place of a disk. Each case gives the folders that exist and those that cannot be made, then
 * compares the result and the full call log, so one extra call fails the case. In the log "? "
 * marks a question whether a folder exists and "+ " an attempt to make it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "helpers/path_walk.h"
#include "test_support.h"

namespace {

struct WalkCase {
  const char* name;
  std::string path;
  // Listed without a trailing backslash, even where the walk asks with one: "C:\Data" answers for
  // "C:\Data\".
  std::set<std::string> existing, refused;
  bool result;
  std::vector<std::string> calls;
};

// GoogleTest finds this by argument type, so it must stay in WalkCase's namespace.
void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

class PathWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(PathWalk, AsksTheVolumeInOrderAndStopsAtTheFirstFailure) {
  const WalkCase& c = GetParam();
  RecordingVolume volume(c.existing, c.refused);
  EXPECT_EQ(WalkPath(c.path, volume), c.result);
  EXPECT_EQ(volume.calls, c.calls);
}

// One character too long for the window; substr(1) leaves 254, so the backslash after it is the
// 255th character and is still found.
const std::string kLong(255, 'a');

// The whole path is asked first, and a yes ends the walk. Otherwise it goes down from the top and
// makes only what is missing: for "C:\Data\New\Deep", Data is found, then New and Deep are each
// asked for and made.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathWalk,
    testing::Values(
        WalkCase{"Empty", "", {}, {}, true, {}},
        WalkCase{"Existing", "C:\\Data\\", {"C:\\Data"}, {}, true, {"? C:\\Data\\"}},
        WalkCase{"MissingFolders",
                 "C:\\Data\\New\\Deep",
                 {"C:\\Data"},
                 {},
                 true,
                 {"? C:\\Data\\New\\Deep", "? C:\\Data", "? C:\\Data\\New", "+ C:\\Data\\New",
                  "? C:\\Data\\New\\Deep", "+ C:\\Data\\New\\Deep"}},
        WalkCase{"FirstFailureEnds",
                 "C:\\A\\bad|name\\below\\",
                 {},
                 {"C:\\A\\bad|name"},
                 false,
                 {"? C:\\A\\bad|name\\below\\", "? C:\\A", "+ C:\\A", "? C:\\A\\bad|name", "+ C:\\A\\bad|name"}},
        WalkCase{"NetworkPath",
                 "\\\\host\\share\\",
                 {},
                 {"\\"},
                 false,
                 {"? \\\\host\\share\\", "? \\", "+ \\"}},
        WalkCase{"ComponentBeyondTheWindowFails",
                 "C:\\top\\" + kLong + "\\below",
                 {},
                 {},
                 false,
                 {"? C:\\top\\" + kLong + "\\below", "? C:\\top", "+ C:\\top"}},
        WalkCase{"LastComponentBeyondTheWindowFails",
                 "C:\\top\\" + kLong,
                 {"C:\\top"},
                 {},
                 false,
                 {"? C:\\top\\" + kLong, "? C:\\top"}},
        WalkCase{"ComponentFillingTheWindowButOne",
                 "C:\\" + kLong.substr(1) + "\\x",
                 {},
                 {},
                 true,
                 {"? C:\\" + kLong.substr(1) + "\\x", "? C:\\" + kLong.substr(1), "+ C:\\" + kLong.substr(1),
                  "? C:\\" + kLong.substr(1) + "\\x", "+ C:\\" + kLong.substr(1) + "\\x"}},
        WalkCase{"ExistingFolderBeyondTheWindow",
                 "C:\\" + kLong,
                 {"C:\\" + kLong},
                 {},
                 true,
                 {"? C:\\" + kLong}}));

// In "doc\\a.htm" two backslashes lead up to the name and one is dropped, leaving "doc\"; a colon
// is kept, so "C:notes.txt" gives "C:".
TEST(EntryFolderPart, IsWhatLeadsToTheLastBackslashOrColonLessOneBackslash) {
  EXPECT_EQ(EntryFolderPart("doc\\English\\contents.htm"), "doc\\English");
  EXPECT_EQ(EntryFolderPart("OXBARROW.EXE"), "");
  EXPECT_EQ(EntryFolderPart("doc\\\\a.htm"), "doc\\");
  EXPECT_EQ(EntryFolderPart("Samples\\"), "Samples");
  EXPECT_EQ(EntryFolderPart("C:notes.txt"), "C:");
}

}  // namespace
