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

// The command processor reads the script in the OEM code page; the names below are given in
// the ANSI one. These prefixes use 1252 and 437, as Western systems do.
void ExpectWesternCodePages() {
  ASSERT_EQ(GetACP(), 1252u);
  ASSERT_EQ(GetOEMCP(), 437u);
}

TEST(SelfRemovalScript, IsWrittenInTheCommandProcessorsCodePage) {
  ExpectWesternCodePages();
  EXPECT_EQ(SelfRemovalScript("C:\\Outils r\xE9seau\\Programme f\xFCr Netz\\"),
            ":1\r\n"
            "if not exist \"C:\\Outils r\x82seau\\Programme f\x81r Netz\\UnInstal.exe\" goto end\r\n"
            "del \"C:\\Outils r\x82seau\\Programme f\x81r Netz\\UnInstal.exe\"\r\n"
            "goto 1\r\n"
            ":end\r\n"
            "rmdir \"C:\\Outils r\x82seau\\Programme f\x81r Netz\"\r\n"
            "del xa376$$.bat\r\n");
}

struct FolderNameCase {
  const char* name;
  const char* folder;  // in the ANSI code page
  bool byShortName;    // a character the OEM code page lacks
};

void PrintTo(const FolderNameCase& c, std::ostream* out) { *out << c.name; }

class SelfRemovalOfFolder : public testing::TestWithParam<FolderNameCase> {};

TEST_P(SelfRemovalOfFolder, RemovesAFolderNamedOutsideAscii) {
  ExpectWesternCodePages();
  const FolderNameCase& c = GetParam();
  const std::string temp = TestDir() + "temp\\";
  CreateDirectoryA(temp.c_str(), nullptr);
  RedirectedTemporaryFolder redirected(temp);
  const std::string product = TestDir() + c.folder + "\\";
  ASSERT_TRUE(CreateDirectoryA(product.c_str(), nullptr));
  WriteFileBytes(product + "UnInstal.exe", "uninstaller");
  StartSelfRemoval(product);
  const std::string script = ReadFileBytes(temp + footprint::kSelfRemovalScript);
  if (c.byShortName) {
    // No look-alike letter stands in for the one the page lacks.
    for (char byte : script) EXPECT_LT(static_cast<unsigned char>(byte), 0x80) << script;
  }
  EXPECT_TRUE(WaitUntil([&] { return !FolderExists(product); }, 30000)) << script;
  EXPECT_TRUE(WaitUntil([&] { return !FileExists(temp + footprint::kSelfRemovalScript); }, 30000));
}

INSTANTIATE_TEST_SUITE_P(Cases, SelfRemovalOfFolder,
                         testing::Values(FolderNameCase{"Accents", "Outils r\xE9seau f\xFCr Netz", false},
                                         FolderNameCase{"Euro", "Outils \x80 Netz", true},
                                         FolderNameCase{"Ligature", "\x8C" "uvres", true}),
                         [](const testing::TestParamInfo<FolderNameCase>& p) { return std::string(p.param.name); });

TEST(SelfRemoval, WaitsForTheUninstallerThenRemovesItTheFolderAndItself) {
  const std::string temp = TestDir() + "temp\\";
  CreateDirectoryA(temp.c_str(), nullptr);
  RedirectedTemporaryFolder redirected(temp);
  ASSERT_EQ(TemporaryFolder(), temp);
  // A folder name that would name another folder if '%' were not doubled.
  SetEnvironmentVariableA("OXVICTIM", "victim");
  const std::string victim = TestDir() + "Oxbarrow victim\\";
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
  RedirectedTemporaryFolder redirected(temp);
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
  RedirectedTemporaryFolder redirected(TestDir() + "no such folder\\");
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
