#include <gtest/gtest.h>

#include "program_start.h"

TEST(ProgramFolder, IsTheExecutablesFolderWithATrailingBackslash) {
  EXPECT_EQ(ProgramFolderOf("C:\\Dist\\SETUP.EXE"), "C:\\Dist\\");
  EXPECT_EQ(ProgramFolderOf("C:\\SETUP.EXE"), "C:\\");
  EXPECT_EQ(ProgramFolderOf("\\\\server\\share\\SETUP.EXE"), "\\\\server\\share\\");
}

TEST(ProgramFolder, OfThisProcessEndsWithABackslashAndHoldsIt) {
  InitProgramFolder();
  ASSERT_FALSE(ProgramFolder.empty());
  EXPECT_EQ(ProgramFolder.back(), '\\');
  EXPECT_EQ(ProgramFolder + ProgramFilePath().substr(ProgramFolder.size()), ProgramFilePath());
}

TEST(Role, SetupOnlyForTheWholeNameSetupExeInAnyLetterCase) {
  EXPECT_TRUE(IsSetupRoleName("SETUP.EXE"));
  EXPECT_TRUE(IsSetupRoleName("setup.exe"));
  EXPECT_TRUE(IsSetupRoleName("Setup.Exe"));
  EXPECT_FALSE(IsSetupRoleName("SETUP1.EXE"));
  EXPECT_FALSE(IsSetupRoleName("UnInstal.exe"));
  EXPECT_FALSE(IsSetupRoleName("SETUP.EXE.EXE"));
  EXPECT_FALSE(IsSetupRoleName("SETUP"));
  EXPECT_FALSE(IsSetupRoleName(""));
}

TEST(Role, TitleIsTheNameUpToTheFirstFullStopWithTheRestLowerCase) {
  EXPECT_EQ(ApplicationTitleOf("SETUP.EXE"), "Setup");
  EXPECT_EQ(ApplicationTitleOf("UnInstal.exe"), "Uninstal");
  EXPECT_EQ(ApplicationTitleOf("setup.exe"), "setup");
  EXPECT_EQ(ApplicationTitleOf("MY.SETUP.EXE"), "My");
  EXPECT_EQ(ApplicationTitleOf("NODOT"), "Nodot");
}

TEST(Role, QuickExitOnlyForExactlyOneArgumentWait) {
  EXPECT_TRUE(IsQuickExit(1, "Wait"));
  EXPECT_FALSE(IsQuickExit(1, "wait"));
  EXPECT_FALSE(IsQuickExit(1, "WAIT"));
  EXPECT_FALSE(IsQuickExit(2, "Wait"));
  EXPECT_FALSE(IsQuickExit(0, ""));
}
