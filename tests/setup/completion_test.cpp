// What the completion dialog's choices do, over real shortcut files and a real product start.
#include <gtest/gtest.h>

#include <objbase.h>

#include "footprint.h"
#include "helpers/process.h"
#include "rtl/exceptions.h"
#include "rtl/registry.h"
#include "setup/completion.h"
#include "test_support.h"

namespace {

class Completion : public testing::Test {
protected:
  void SetUp() override {
    CoInitialize(nullptr);
    folders = std::make_unique<RedirectedShellFolders>(TestDir());
    dest = TestDir() + "Program Files\\Oxbarrow\\";
    CreateDirectoryA((TestDir() + "Program Files").c_str(), nullptr);
    CreateDirectoryA(dest.c_str(), nullptr);
  }
  void TearDown() override {
    folders.reset();
    TRegistry(HKEY_CURRENT_USER).DeleteKey(footprint::kSettingsKey);
    CoUninitialize();
  }
  void ExpectShortcut(const std::string& link, const std::string& target, const char* description) {
    ShortcutFields fields = ReadShortcut(link);
    ASSERT_TRUE(fields.loaded) << link;
    EXPECT_EQ(fields.path, target);
    EXPECT_EQ(fields.workingFolder, dest);
    EXPECT_EQ(fields.description, description);
    EXPECT_EQ(fields.arguments, "");
    EXPECT_EQ(fields.iconFile, "");
  }

  std::unique_ptr<RedirectedShellFolders> folders;
  std::string dest;
};

TEST_F(Completion, EveryChoiceMakesItsShortcutsAndStartsTheProduct) {
  ASSERT_TRUE(CopyFileA((BuildDir() + "dist\\Oxbarrow.exe").c_str(), (dest + "Oxbarrow.exe").c_str(), FALSE));
  EXPECT_EQ(CarryOutCompletion({true, true, true}, dest), "");

  ExpectShortcut(folders->Desktop() + "Oxbarrow.lnk", dest + "Oxbarrow.exe", "Oxbarrow");
  const std::string group = folders->Programs() + "Oxbarrow\\";
  ExpectShortcut(group + "Oxbarrow.lnk", dest + "Oxbarrow.exe", "Oxbarrow application");
  ExpectShortcut(group + "Help.lnk", dest + "doc\\English\\contents.htm", "Oxbarrow Help (English)");
  ExpectShortcut(group + "UnInstall.lnk", dest + "UnInstal.exe", "Oxbarrow UnInstaller");

  // The product runs from the destination: it records where it runs from.
  HWND product = WaitForStandInProduct(30000);
  ASSERT_NE(product, nullptr);
  EXPECT_TRUE(WaitUntil([&] {
    TRegistry reg(HKEY_CURRENT_USER, KEY_READ);
    return reg.OpenKey(footprint::kSettingsKey, false) && reg.ReadString("LastRunPath") == dest + "Oxbarrow.exe";
  }, 10000));
  CloseStandInProduct();
}

TEST_F(Completion, NoChoiceDoesNothing) {
  EXPECT_EQ(CarryOutCompletion({false, false, false}, dest), "");
  EXPECT_FALSE(FileExists(folders->Desktop() + "Oxbarrow.lnk"));
  EXPECT_FALSE(FolderExists(folders->Programs() + "Oxbarrow"));
}

// The test's folder is also the current folder, where an unnamed shell folder would lead.
TEST_F(Completion, ShellFoldersThatCannotBeFoundGetNoShortcuts) {
  folders->MakeUnfindable();
  EXPECT_EQ(CarryOutCompletion({true, true, false}, dest), "");
  EXPECT_FALSE(FileExists(TestDir() + "Oxbarrow.lnk"));
  EXPECT_FALSE(FolderExists(TestDir() + "Oxbarrow"));
  EXPECT_FALSE(FileExists(folders->Desktop() + "Oxbarrow.lnk"));
  EXPECT_FALSE(FolderExists(folders->Programs() + "Oxbarrow"));
}

TEST_F(Completion, AMissingProductGivesTheSystemsTextForAMissingFile) {
  EXPECT_EQ(CarryOutCompletion({false, false, true}, dest), "Error : " + SystemErrorText(ERROR_FILE_NOT_FOUND));
}

// A system text with an insert names the file it is about.
TEST_F(Completion, AProductThatIsNoProgramIsNamedInTheSystemsText) {
  WriteFileBytes(dest + "Oxbarrow.exe", "plain text\r\n");
  const std::string text = CarryOutCompletion({false, false, true}, dest);
  std::string expected = SystemErrorText(ERROR_BAD_EXE_FORMAT);
  const size_t insert = expected.find("%1");
  ASSERT_NE(insert, std::string::npos) << expected;
  expected.replace(insert, 2, dest + "Oxbarrow.exe");
  EXPECT_EQ(text, "Error : " + expected);
}

}  // namespace
