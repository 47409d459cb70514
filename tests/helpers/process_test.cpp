#include <gtest/gtest.h>

#include "helpers/process.h"
#include "test_support.h"

namespace {

std::string SystemProgram(const char* name) {
  char system[MAX_PATH];
  GetSystemDirectoryA(system, sizeof system);
  return std::string("\"") + system + "\\" + name + "\"";
}

std::string Cmd() { return SystemProgram("cmd.exe"); }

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

TEST(RunProgram, AFailedStartHandsItsCodeToTheCaller) {
  struct Case {
    const char* name;
    std::string commandLine, workingFolder;
    DWORD code;
  };
  const std::string dir = TestDir();
  WriteFileBytes(dir + "not a program.exe", "plain text\r\n");
  const Case cases[] = {
      {"missing program", "\"" + dir + "missing.exe\"", dir, ERROR_FILE_NOT_FOUND},
      {"missing working folder", Cmd() + " /c rem", dir + "no such folder\\", ERROR_DIRECTORY},
      {"no program at all", "\"" + dir + "not a program.exe\"", dir, ERROR_BAD_EXE_FORMAT},
  };
  for (const Case& c : cases) {
    unsigned long failure = 0;
    EXPECT_FALSE(RunProgram(c.commandLine, c.workingFolder, false, 1, &failure)) << c.name;
    SetLastError(ERROR_SUCCESS);  // whatever the caller does next cannot lose it
    EXPECT_EQ(failure, c.code) << c.name;
  }
}

TEST(ChooseProgramStarter, HandsTheProgramToAnUnelevatedShellsUserOnlyFromAnElevatedSetup) {
  struct Case {
    bool setupElevated, shellFound, shellElevated;
    ProgramStarter starter;
  };
  const Case cases[] = {
      {true, true, false, ProgramStarter::ShellUser},
      {true, true, true, ProgramStarter::Setup},     // the shell has the rights already
      {true, false, false, ProgramStarter::Setup},   // no desktop shell to hand it to
      {true, false, true, ProgramStarter::Setup},
      {false, true, false, ProgramStarter::Setup},   // the setup's own rights are the user's
      {false, true, true, ProgramStarter::Setup},
      {false, false, false, ProgramStarter::Setup},
      {false, false, true, ProgramStarter::Setup},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseProgramStarter(c.setupElevated, c.shellFound, c.shellElevated), c.starter)
        << c.setupElevated << c.shellFound << c.shellElevated;
}

TEST(ShouldActAsDesktopUser, OnlyAnElevatedProcessOfTheShellsOwnUserActsAsThatUser) {
  struct Case {
    bool elevated, shellFound, shellElevated, sameUser, acts;
  };
  const Case cases[] = {
      {true, true, false, true, true},
      {true, true, false, false, false},  // another account's credentials: its folders are ours to reach
      {true, true, true, true, false},    // the shell has the rights already
      {true, false, false, false, false},  // no desktop shell (Wine, a service)
      {false, true, false, true, false},   // our rights are the user's
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShouldActAsDesktopUser(c.elevated, c.shellFound, c.shellElevated, c.sameUser), c.acts)
        << c.elevated << c.shellFound << c.shellElevated << c.sameUser;
}

// The token of another running process, as the shell's would be taken.
class ProgramThroughToken : public testing::Test {
protected:
  void SetUp() override {
    // A program of its own (no child that would outlive it), busy for a while.
    ASSERT_TRUE(owner.StartCommandLine(SystemProgram("ping.exe") + " -n 60 127.0.0.1"));
    const ScopedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, owner.Id()));
    ASSERT_TRUE(process.Valid());
    HANDLE opened = nullptr;
    ASSERT_TRUE(OpenProcessToken(process.Get(), TOKEN_QUERY | TOKEN_DUPLICATE, &opened));
    token.Reset(opened);
  }
  ChildProcess owner;
  ScopedHandle token;
};

TEST_F(ProgramThroughToken, StartsInItsWorkingFolderWithoutWaiting) {
  const std::string dir = TestDir();
  CreateDirectoryA((dir + "with blanks").c_str(), nullptr);
  const std::string script = dir + "with blanks\\write here.bat";
  WriteFileBytes(script, "@echo %CD%>where.txt\r\n");
  ASSERT_TRUE(RunProgramWithToken(token.Get(), "\"" + script + "\"", dir + "with blanks\\", 0));
  EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(dir + "with blanks\\where.txt") == dir + "with blanks\r\n"; },
                        30000));
}

TEST_F(ProgramThroughToken, AFailedStartHandsItsCodeToTheCaller) {
  unsigned long failure = 0;
  EXPECT_FALSE(RunProgramWithToken(token.Get(), "\"" + TestDir() + "missing.exe\"", TestDir(), 1, &failure));
  EXPECT_EQ(failure, static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
}

// Once the program is the desktop user's to start, a start that fails that way is the outcome:
// it is never started again with the setup's own rights.
TEST(StartProgramAs, AFailedStartAsTheShellsUserIsNotRetriedAsTheSetup) {
  const std::string dir = TestDir();
  const std::string script = dir + "started.bat";
  WriteFileBytes(script, "@echo started>started.txt\r\n");
  // A token the start cannot use (it may not be duplicated).
  HANDLE queryOnly = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &queryOnly));
  const ScopedHandle token(queryOnly);
  unsigned long failure = 0;
  EXPECT_FALSE(StartProgramAs(ProgramStarter::ShellUser, token.Get(), "\"" + script + "\"", dir, 0, &failure));
  EXPECT_NE(failure, 0u);
  Sleep(2000);
  EXPECT_FALSE(FileExists(dir + "started.txt"));
  // The same start by the setup itself runs it.
  EXPECT_TRUE(StartProgramAs(ProgramStarter::Setup, nullptr, "\"" + script + "\"", dir, 0, &failure));
  EXPECT_TRUE(WaitUntil([&] { return FileExists(dir + "started.txt"); }, 30000));
}

// Where the setup keeps the start itself, the failure is RunProgram's own.
TEST(RunProgramAsDesktopUser, AMissingProgramGivesRunProgramsCode) {
  unsigned long failure = 0;
  EXPECT_FALSE(RunProgramAsDesktopUser("\"" + TestDir() + "missing.exe\"", TestDir(), 1, &failure));
  EXPECT_EQ(failure, static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
}

TEST(SystemErrorText, KeepsTheInsertsOfATextThatHasThem) {
  // "%1 is not a valid Win32 application." and its kind: there is no file name to put in.
  EXPECT_NE(SystemErrorText(ERROR_BAD_EXE_FORMAT).find("%1"), std::string::npos);
}

TEST(SystemErrorText, IsTheSystemsTextOrEmpty) {
  char expected[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, expected, sizeof expected, nullptr);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(SystemErrorText(ERROR_FILE_NOT_FOUND), std::string(expected, length));
  EXPECT_EQ(SystemErrorText(0x2FFFFFFF), "");
}

}  // namespace
