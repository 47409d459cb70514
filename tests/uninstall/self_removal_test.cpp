// The self-removal script: its exact lines, and the script really run by the command
// processor against a product folder.
#include <gtest/gtest.h>

#include "footprint.h"
#include "rtl/exceptions.h"
#include "test_support.h"
#include "uninstall/self_removal.h"

namespace {

TEST(SelfRemovalScript, HasItsSevenLines) {
  EXPECT_EQ(SelfRemovalScript("C:\\Program Files\\Ambergrove\\Oxbarrow\\"),
            ":1\r\n"
            "if not exist \"C:\\Program Files\\Ambergrove\\Oxbarrow\\UnInstal.exe\" goto end\r\n"
            "del \"C:\\Program Files\\Ambergrove\\Oxbarrow\\UnInstal.exe\"\r\n"
            "goto 1\r\n"
            ":end\r\n"
            "rmdir \"C:\\Program Files\\Ambergrove\\Oxbarrow\"\r\n"
            "del xa376$$.bat\r\n");
}

TEST(SelfRemovalScript, DoublesPercentSignsSoNoVariableIsExpanded) {
  const std::string script = SelfRemovalScript("D:\\100% %TEMP%\\");
  EXPECT_NE(script.find("if not exist \"D:\\100%% %%TEMP%%\\UnInstal.exe\" goto end\r\n"), std::string::npos);
  EXPECT_NE(script.find("del \"D:\\100%% %%TEMP%%\\UnInstal.exe\"\r\n"), std::string::npos);
  EXPECT_NE(script.find("rmdir \"D:\\100%% %%TEMP%%\"\r\n"), std::string::npos);
}

// Points this process's temporary folder (inherited by the programs it starts) at a
// folder of the test, and back.
class TemporaryFolderOfTest {
public:
  explicit TemporaryFolderOfTest(const std::string& folder) {
    for (const char* name : {"TMP", "TEMP"}) {
      char value[1024];
      const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
      saved_.push_back(length > 0 && length < sizeof value ? value : "");
      SetEnvironmentVariableA(name, folder.c_str());
    }
  }
  ~TemporaryFolderOfTest() {
    SetEnvironmentVariableA("TMP", saved_[0].empty() ? nullptr : saved_[0].c_str());
    SetEnvironmentVariableA("TEMP", saved_[1].empty() ? nullptr : saved_[1].c_str());
  }

private:
  std::vector<std::string> saved_;
};

TEST(SelfRemoval, WaitsForTheUninstallerThenRemovesItTheFolderAndItself) {
  const std::string temp = TestDir() + "temp\\";
  CreateDirectoryA(temp.c_str(), nullptr);
  TemporaryFolderOfTest redirected(temp);
  ASSERT_EQ(TemporaryFolder(), temp);
  // A folder name that would name another folder if '%' were not doubled.
  SetEnvironmentVariableA("OXVICTIM", "victim");
  const std::string victim = TestDir() + "victim\\";
  const std::string product = TestDir() + "Oxbarrow %OXVICTIM%\\";
  for (const std::string& folder : {victim, product}) {
    CreateDirectoryA(folder.c_str(), nullptr);
    WriteFileBytes(folder + "UnInstal.exe", "uninstaller");
  }
  // The running uninstaller holds its own file.
  HANDLE running = CreateFileA((product + "UnInstal.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  StartSelfRemoval(product);
  EXPECT_EQ(ReadFileBytes(temp + footprint::kSelfRemovalScript), SelfRemovalScript(product));
  Sleep(1000);
  EXPECT_TRUE(FileExists(product + "UnInstal.exe"));
  CloseHandle(running);
  EXPECT_TRUE(WaitUntil([&] { return !FolderExists(product); }, 30000));
  EXPECT_TRUE(WaitUntil([&] { return !FileExists(temp + footprint::kSelfRemovalScript); }, 30000));
  EXPECT_TRUE(FileExists(victim + "UnInstal.exe"));
  SetEnvironmentVariableA("OXVICTIM", nullptr);
}

TEST(SelfRemoval, LeavesAFolderThatStillHoldsFiles) {
  const std::string temp = TestDir() + "temp\\";
  CreateDirectoryA(temp.c_str(), nullptr);
  TemporaryFolderOfTest redirected(temp);
  const std::string product = TestDir() + "Product\\";
  CreateDirectoryA(product.c_str(), nullptr);
  WriteFileBytes(product + "UnInstal.exe", "uninstaller");
  WriteFileBytes(product + "my-hosts.lst", "mine");
  StartSelfRemoval(product);
  EXPECT_TRUE(WaitUntil([&] { return !FileExists(temp + footprint::kSelfRemovalScript); }, 30000));
  EXPECT_FALSE(FileExists(product + "UnInstal.exe"));
  EXPECT_TRUE(FileExists(product + "my-hosts.lst"));
}

TEST(SelfRemoval, AScriptThatCannotBeWrittenRaisesAnInOutError) {
  TemporaryFolderOfTest redirected(TestDir() + "no such folder\\");
  const std::string product = TestDir() + "Product\\";
  CreateDirectoryA(product.c_str(), nullptr);
  WriteFileBytes(product + "UnInstal.exe", "uninstaller");
  try {
    StartSelfRemoval(product);
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "Invalid filename");
  }
  Sleep(500);
  EXPECT_TRUE(FileExists(product + "UnInstal.exe"));
}

}  // namespace
