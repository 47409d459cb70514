// The self-removal script: its exact lines, and the script really run by the command
// processor against a product folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "footprint.h"
#include "rtl/exceptions.h"
#include "test_support.h"
#include "uninstall/self_removal.h"

namespace {

// The lines added before the waiting loop: the mark that tells the script has started, and
// the count of tries.
constexpr char kStartLines[] = "del xa376$$.run\r\nset tries=0\r\n";

// The lines added in the loop: the count, and a pause of two seconds between tries by the
// system's own ping.
std::string PauseLines() {
  char system[MAX_PATH];
  GetSystemDirectoryA(system, sizeof system);
  return "set /a tries+=1\r\n"
         "if %tries%==30 goto end\r\n"
         "\"" + std::string(system) + "\\ping.exe\" -n 3 127.0.0.1 >nul\r\n";
}

// The folders the self-removal made in a temporary folder (each holds its script).
std::vector<std::string> ScriptFolders(const std::string& temp) {
  std::vector<std::string> folders;
  for (const std::string& name : FolderEntries(temp))
    if (FolderExists(temp + name)) folders.push_back(temp + name + "\\");
  return folders;
}

// The script of the one self-removal started with this temporary folder.
std::string ScriptIn(const std::string& temp) {
  const std::vector<std::string> folders = ScriptFolders(temp);
  EXPECT_EQ(folders.size(), 1u);
  return folders.empty() ? std::string() : ReadFileBytes(folders[0] + footprint::kSelfRemovalScript);
}

bool NothingLeftIn(const std::string& temp) { return FolderEntries(temp).empty(); }

TEST(SelfRemovalScript, HasItsSevenLines) {
  EXPECT_EQ(SelfRemovalScript("C:\\Program Files\\Ambergrove\\Oxbarrow\\"),
            kStartLines + std::string(":1\r\n"
                                      "if not exist \"C:\\Program Files\\Ambergrove\\Oxbarrow\\UnInstal.exe\" goto end\r\n"
                                      "del \"C:\\Program Files\\Ambergrove\\Oxbarrow\\UnInstal.exe\"\r\n") +
                PauseLines() +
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
            kStartLines + std::string(":1\r\n"
                                      "if not exist \"C:\\Outils r\x82seau\\Programme f\x81r Netz\\UnInstal.exe\" goto end\r\n"
                                      "del \"C:\\Outils r\x82seau\\Programme f\x81r Netz\\UnInstal.exe\"\r\n") +
                PauseLines() +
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
  const std::string product = TestDir() + c.folder + "\\";
  ASSERT_TRUE(CreateDirectoryA(product.c_str(), nullptr));
  WriteFileBytes(product + "UnInstal.exe", "uninstaller");
  StartSelfRemoval(product, temp);
  const std::string script = ScriptIn(temp);
  if (c.byShortName) {
    // No look-alike letter stands in for the one the page lacks.
    for (char byte : script) EXPECT_LT(static_cast<unsigned char>(byte), 0x80) << script;
  }
  EXPECT_TRUE(WaitUntil([&] { return !FolderExists(product); }, 30000)) << script;
  EXPECT_TRUE(WaitUntil([&] { return NothingLeftIn(temp); }, 30000));
}

INSTANTIATE_TEST_SUITE_P(Cases, SelfRemovalOfFolder,
                         testing::Values(FolderNameCase{"Accents", "Outils r\xE9seau f\xFCr Netz", false},
                                         FolderNameCase{"Euro", "Outils \x80 Netz", true},
                                         FolderNameCase{"Ligature", "\x8C" "uvres", true}),
                         [](const testing::TestParamInfo<FolderNameCase>& p) { return std::string(p.param.name); });

// Elevated, the script goes where no user setting and no user's folder leads: the system's
// own temporary folder, by the system's own Windows folder. Otherwise it goes to the user's.
TEST(SelfRemoval, AnElevatedUninstallerLeavesTheUsersTemporaryFolderAlone) {
  const std::string temp = TestDir() + "temp\\";
  CreateDirectoryA(temp.c_str(), nullptr);
  RedirectedTemporaryFolder redirected(temp);
  char windows[MAX_PATH];
  ASSERT_GT(GetSystemWindowsDirectoryA(windows, sizeof windows), 0u);
  const std::string system = std::string(windows) + "\\";
  EXPECT_EQ(ScriptParentFolder(true), system + (FolderExists(system + "SystemTemp") ? "SystemTemp\\" : "Temp\\"));
  EXPECT_EQ(ScriptParentFolder(false), temp);
  EXPECT_EQ(TemporaryFolder(), temp);
}

TEST(SelfRemoval, WaitsForTheUninstallerThenRemovesItTheFolderAndItself) {
  const std::string temp = TestDir() + "temp\\";
  CreateDirectoryA(temp.c_str(), nullptr);
  // A folder name that would name another folder if '%' were not doubled.
  SetEnvironmentVariableA("OXVICTIM", "victim");
  const std::string victim = TestDir() + "Oxbarrow victim\\";
  const std::string product = TestDir() + "Oxbarrow %OXVICTIM%\\";
  for (const std::string& folder : {victim, product}) {
    CreateDirectoryA(folder.c_str(), nullptr);
    WriteFileBytes(folder + "UnInstal.exe", "uninstaller");
  }
  // The running uninstaller holds its own file.
  HeldFile running(product + "UnInstal.exe", GENERIC_READ, FILE_SHARE_READ);
  StartSelfRemoval(product, temp);
  EXPECT_EQ(ScriptIn(temp), SelfRemovalScript(product));
  Sleep(1000);
  EXPECT_TRUE(FileExists(product + "UnInstal.exe"));
  running.Release();
  EXPECT_TRUE(WaitUntil([&] { return !FolderExists(product); }, 30000));
  EXPECT_TRUE(WaitUntil([&] { return NothingLeftIn(temp); }, 30000));
  EXPECT_TRUE(FileExists(victim + "UnInstal.exe"));
  SetEnvironmentVariableA("OXVICTIM", nullptr);
}

TEST(SelfRemoval, LeavesAFolderThatStillHoldsFiles) {
  const std::string temp = TestDir() + "temp\\";
  CreateDirectoryA(temp.c_str(), nullptr);
  const std::string product = TestDir() + "Product\\";
  CreateDirectoryA(product.c_str(), nullptr);
  WriteFileBytes(product + "UnInstal.exe", "uninstaller");
  WriteFileBytes(product + "my-hosts.lst", "mine");
  StartSelfRemoval(product, temp);
  EXPECT_TRUE(WaitUntil([&] { return NothingLeftIn(temp); }, 30000));
  EXPECT_FALSE(FileExists(product + "UnInstal.exe"));
  EXPECT_TRUE(FileExists(product + "my-hosts.lst"));
}

// A temporary folder of the test's own, for the self-removal to make its folder in.
class OwnTemporaryFolder {
public:
  OwnTemporaryFolder() : path_(Made(TestDir() + "temp\\")) {}
  const std::string& Path() const { return path_; }

private:
  static std::string Made(const std::string& folder) {
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
  }
  std::string path_;
};

// A product folder of the test's holding an uninstaller; its path.
std::string ProductWithUninstaller(const char* name) {
  const std::string product = TestDir() + name + "\\";
  CreateDirectoryA(product.c_str(), nullptr);
  WriteFileBytes(product + "UnInstal.exe", "uninstaller");
  return product;
}


TEST(SelfRemoval, EachRemovalMakesANewFolderOfItsOwnAndLeavesNothing) {
  const OwnTemporaryFolder own;
  const std::string& temp = own.Path();
  std::vector<std::unique_ptr<HeldFile>> running;
  const std::string products[] = {ProductWithUninstaller("First"), ProductWithUninstaller("Second")};
  for (const std::string& product : products) {
    // The running uninstaller holds its own file: the script waits for it.
    running.push_back(std::make_unique<HeldFile>(product + "UnInstal.exe", GENERIC_READ, FILE_SHARE_READ));
    StartSelfRemoval(product, temp);
  }
  // Two folders named by 32 random hexadecimal digits, each with the script of its product.
  const std::vector<std::string> folders = ScriptFolders(temp);
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(FolderEntries(temp).size(), 2u);  // nothing else, no script beside them
  std::vector<std::string> scripts;
  for (const std::string& folder : folders) {
    const std::string name = folder.substr(temp.size(), folder.size() - temp.size() - 1);
    EXPECT_EQ(name.size(), 32u) << name;
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{footprint::kSelfRemovalScript})) << folder;
    scripts.push_back(ReadFileBytes(folder + footprint::kSelfRemovalScript));
  }
  std::sort(scripts.begin(), scripts.end());
  std::vector<std::string> expected = {SelfRemovalScript(products[0]), SelfRemovalScript(products[1])};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(scripts, expected);
  for (auto& uninstaller : running) uninstaller->Release();
  for (const std::string& product : products)
    EXPECT_TRUE(WaitUntil([&] { return !FolderExists(product); }, 30000)) << product;
  EXPECT_TRUE(WaitUntil([&] { return NothingLeftIn(temp); }, 30000));
}

TEST(SelfRemoval, AReadOnlyUninstallerIsRemovedToo) {
  const OwnTemporaryFolder own;
  const std::string product = ProductWithUninstaller("Product");
  SetFileAttributesA((product + "UnInstal.exe").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  StartSelfRemoval(product, own.Path());
  EXPECT_TRUE(WaitUntil([&] { return !FolderExists(product); }, 30000));
  EXPECT_TRUE(WaitUntil([&] { return NothingLeftIn(own.Path()); }, 30000));
}

// An uninstaller that never goes (read-only again, held by a scanner) keeps no command
// processor busy for ever: it tries about once a second and gives up after a minute,
// leaving the uninstaller and the product folder, and its own folder goes.
TEST(SelfRemoval, GivesUpAfterAboutAMinuteAndLeavesTheUninstaller) {
  const OwnTemporaryFolder own;
  const std::string& temp = own.Path();
  const std::string product = ProductWithUninstaller("Product");
  const HeldFile forever(product + "UnInstal.exe", GENERIC_READ, FILE_SHARE_READ);
  const DWORD start = GetTickCount();
  StartSelfRemoval(product, temp);
  ASSERT_EQ(ScriptFolders(temp).size(), 1u);
  EXPECT_TRUE(WaitUntil([&] { return NothingLeftIn(temp); }, 240000)) << "the script still runs";
  const int seconds = static_cast<int>((GetTickCount() - start) / 1000);
  // The pauses, not the speed of the machine, set the time.
  EXPECT_GE(seconds, (kSelfRemovalTries - 1) * kSelfRemovalPauseSeconds - 5);
  EXPECT_TRUE(FileExists(product + "UnInstal.exe"));
}

TEST(SelfRemoval, AScriptThatCannotBeWrittenRaisesAnInOutError) {
  const std::string product = TestDir() + "Product\\";
  CreateDirectoryA(product.c_str(), nullptr);
  WriteFileBytes(product + "UnInstal.exe", "uninstaller");
  try {
    StartSelfRemoval(product, TestDir() + "no such folder\\");
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "Invalid filename");
  }
  Sleep(500);
  EXPECT_TRUE(FileExists(product + "UnInstal.exe"));
}

}  // namespace
