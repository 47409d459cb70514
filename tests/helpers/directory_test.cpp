/*
 * Runs the folder helpers against real folders and files below TestDir, whose result has to end
 * with a backslash because the tests append names straight to it. Set-up uses CreateDirectoryA and
 * WriteFileBytes rather than the helpers being tested. After a failed MakePath the disk is checked
 * as well as the result, since folders made before the failure stay. The rule for which folders
 * get protection is tested on path texts alone, apart from the making of them.
 */
#include <gtest/gtest.h>

#include "helpers/directory.h"
#include "rtl/file_utils.h"
#include "test_support.h"

TEST(IsDirectory, TellsFoldersFromFilesAndNothing) {
  const std::string dir = TestDir();
  CreateDirectoryA((dir + "Sub").c_str(), nullptr);
  WriteFileBytes(dir + "file.txt", "x");
  EXPECT_TRUE(IsDirectory(dir + "Sub"));
  EXPECT_TRUE(IsDirectory(dir + "Sub\\"));
  EXPECT_TRUE(IsDirectory(dir));
  EXPECT_FALSE(IsDirectory(dir + "file.txt"));
  EXPECT_FALSE(IsDirectory(dir + "file.txt\\"));
  EXPECT_FALSE(IsDirectory(dir + "missing"));
  EXPECT_FALSE(IsDirectory(""));
  // The path walk asks for this same "\" first when a path starts with two backslashes, so the
  // answer no is part of why network paths fail.
  EXPECT_FALSE(IsDirectory("\\"));
}

TEST(MakePath, CreatesEveryMissingFolderFromTheTopDown) {
  const std::string dir = TestDir();
  EXPECT_TRUE(MakePath(dir + "A\\B\\C\\"));
  EXPECT_TRUE(IsDirectory(dir + "A\\B\\C"));
  EXPECT_TRUE(MakePath(dir + "X\\Y"));  // without a trailing backslash
  EXPECT_TRUE(IsDirectory(dir + "X\\Y"));
}

TEST(MakePath, ExistingFolderAndEmptyPathAreSuccess) {
  EXPECT_TRUE(MakePath(TestDir()));
  EXPECT_TRUE(MakePath(""));
  EXPECT_TRUE(MakePath("C:\\"));
}

TEST(MakePath, FailsWhereAComponentIsAFile) {
  const std::string dir = TestDir();
  CreateDirectoryA((dir + "A").c_str(), nullptr);
  WriteFileBytes(dir + "A\\file", "x");
  EXPECT_FALSE(MakePath(dir + "A\\file\\C"));
  // The unchanged content shows that the failed walk did not replace the file with a folder.
  EXPECT_EQ(ReadFileBytes(dir + "A\\file"), "x");
}

TEST(MakePath, KeepsTheFoldersItMadeBeforeAFailure) {
  const std::string dir = TestDir();
  // Windows allows no "|" in a name, so the third folder cannot be made; nothing is rolled back.
  EXPECT_FALSE(MakePath(dir + "New1\\New2\\bad|name\\below"));
  EXPECT_TRUE(IsDirectory(dir + "New1\\New2"));
}

TEST(MakePath, NetworkPathFailsAtOnce) {
  EXPECT_FALSE(MakePath("\\\\nohost\\share\\folder\\"));
}

TEST(MakePath, ComponentLongerThanTheSearchWindowFailsAndKeepsTheFoldersAbove) {
  const std::string dir = TestDir();
  const std::string tooLong(255, 'a');  // no backslash within the next 255 characters
  EXPECT_FALSE(MakePath(dir + "top\\" + tooLong + "\\below\\"));
  EXPECT_TRUE(IsDirectory(dir + "top"));
  EXPECT_FALSE(IsDirectory(dir + "top\\" + tooLong));
  EXPECT_FALSE(MakePath(dir + "last\\" + tooLong));  // the last name, as a folder line gives it
  EXPECT_TRUE(IsDirectory(dir + "last"));

  // 150 characters lie well within the window and leave room for TestDir's part below the
  // 260-character path limit.
  const std::string fits(150, 'b');
  EXPECT_TRUE(MakePath(dir + fits + "\\c\\"));
  EXPECT_TRUE(IsDirectory(dir + fits + "\\c"));
}

// Elevated, the setup protects the folders it makes at and above the product folder (a
// standard user could rename one away and put another in its place); those below inherit.
TEST(MakeProductPath, ProtectsTheProductFolderAndWhatItMakesAboveIt) {
  const std::string product = "C:\\Tools\\Ambergrove\\Oxbarrow\\";
  struct Case {
    const char* folder;
    bool protectedOne;
  } cases[] = {
      {"C:\\Tools", true},
      {"C:\\Tools\\Ambergrove", true},
      {"C:\\Tools\\Ambergrove\\Oxbarrow", true},
      {"C:\\Tools\\Ambergrove\\Oxbarrow\\doc", false},
      {"C:\\Tools\\Ambergrove\\Oxbarrow\\doc\\English", false},
      {"C:\\Tools\\Amber", false},
      {"C:\\Tools\\Ambergrove\\Ox", false},
      {"C:\\Tools\\Ambergrove\\Oxbarrow2", false},
  };
  // Only whole components count: "C:\Tools\Amber" is a leading part of the product path's text and
  // "Oxbarrow2" begins like the product folder, yet neither is that folder or one above it.
  for (const Case& c : cases) EXPECT_EQ(IsAtOrAboveProductFolder(c.folder, product), c.protectedOne) << c.folder;
}

TEST(MakeProductPath, MakesTheFoldersEitherWay) {
  const std::string product = TestDir() + "Made\\Oxbarrow\\";
  for (bool protect : {false, true}) {
    // Different names give each round folders to make, as the product folder is already there in
    // the second.
    const std::string below = product + (protect ? "protected\\doc" : "plain\\doc");
    EXPECT_TRUE(MakeProductPath(below, product, protect)) << GetLastError();
    EXPECT_TRUE(IsDirectory(below));
  }
}
