#include <gtest/gtest.h>

#include "helpers/process.h"
#include "test_support.h"

namespace {

std::string Cmd() {
  char system[MAX_PATH];
  GetSystemDirectoryA(system, sizeof system);
  return std::string("\"") + system + "\\cmd.exe\"";
}

TEST(RunProgram, WithWaitReturnsOnlyAfterTheProgramEnded) {
  const std::string dir = TestDir();
  // Busy for a while, then leaves its mark.
  ASSERT_TRUE(RunProgram(Cmd() + " /c \"for /L %i in (1,1,3000) do @rem\" & echo done>mark.txt", dir, true, 0));
  EXPECT_TRUE(FileExists(dir + "mark.txt"));
}

TEST(RunProgram, StartsAQuotedPathWithBlanksInItsWorkingFolder) {
  const std::string dir = TestDir();
  CreateDirectoryA((dir + "with blanks").c_str(), nullptr);
  const std::string script = dir + "with blanks\\write here.bat";
  WriteFileBytes(script, "@echo %CD%>where.txt\r\n");
  ASSERT_TRUE(RunProgram("\"" + script + "\"", dir + "with blanks\\", true, 0));
  EXPECT_EQ(ReadFileBytes(dir + "with blanks\\where.txt"), dir + "with blanks\r\n");
}

TEST(RunProgram, AMissingProgramIsNotStartedAndLeavesTheSystemsCode) {
  EXPECT_FALSE(RunProgram("\"" + TestDir() + "missing.exe\"", TestDir(), false, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(SystemErrorText, IsTheSystemsTextOrEmpty) {
  char expected[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, expected, sizeof expected, nullptr);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(SystemErrorText(ERROR_FILE_NOT_FOUND), std::string(expected, length));
  EXPECT_EQ(SystemErrorText(0x2FFFFFFF), "");
}

}  // namespace
