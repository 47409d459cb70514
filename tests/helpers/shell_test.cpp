/*
 * Tests where the desktop and program menu folders are looked up and how shortcut files are
 * written. The lookup tests edit real values in the current user's registry, so the order is save,
 * change, check, restore. The shortcut tests write a link with CreateShortcut and read it back
 * with ReadShortcut, which needs the component object system initialised on the thread; their
 * fixture does that around each test.
 */
#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>

#include "footprint.h"
#include "helpers/shell.h"
#include "rtl/exceptions.h"
#include "rtl/registry.h"
#include "test_support.h"

namespace {

// Changes the user's "Shell Folders" values for one test and puts them back afterwards.
class ShellFoldersTest : public testing::Test {
protected:
  void SetUp() override {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(footprint::kShellFoldersKey, true));
    desktop_ = reg.ReadString("Desktop");
    programs_ = reg.ReadString("Programs");
  }
  // GoogleTest calls this after a failed check too, so a test that stops early still gets the
  // values restored.
  void TearDown() override {
    TRegistry reg(HKEY_CURRENT_USER);
    reg.OpenKey(footprint::kShellFoldersKey, true);
    reg.WriteString("Desktop", desktop_);
    reg.WriteString("Programs", programs_);
  }
  // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not
  // the calling test.
  static void SetValue(const char* name, const std::string& value) {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(footprint::kShellFoldersKey, true));
    reg.WriteString(name, value);
  }
  // Deleting needs no more than the KEY_SET_VALUE right. The result of the deletion is not
  // checked, so a value that is already absent passes.
  static void DeleteValue(const char* name) {
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, footprint::kShellFoldersKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    RegDeleteValueA(key, name);
    RegCloseKey(key);
  }
  std::string desktop_, programs_;
};

TEST_F(ShellFoldersTest, ValuesGetOneTrailingBackslash) {
  SetValue("Desktop", "C:\\Users\\Someone\\Desktop");
  SetValue("Programs", "C:\\Menu\\Programs\\");
  EXPECT_EQ(GetDesktopFolder(), "C:\\Users\\Someone\\Desktop\\");
  EXPECT_EQ(GetProgramsFolder(), "C:\\Menu\\Programs\\");
}

TEST_F(ShellFoldersTest, MissingOrEmptyValueFallsBackToTheShellsOwnFolder) {
  char desktop[MAX_PATH];
  // CSIDL_DESKTOPDIRECTORY is the folder on disk, not the virtual desktop, and so has a path to
  // compare with.
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, desktop)));
  DeleteValue("Desktop");
  EXPECT_EQ(GetDesktopFolder(), std::string(desktop) + "\\");
  SetValue("Programs", "");
  const std::string programs = GetProgramsFolder();
  // Longer than a bare drive root such as "C:\", which has three characters.
  EXPECT_GT(programs.size(), 3u);
  EXPECT_EQ(programs.back(), '\\');
}

TEST(ShellFolders, AreEmptyWhenNeitherTheValuesNorTheShellNameThem) {
  RedirectedShellFolders folders(TestDir());
  folders.MakeUnfindable();
  // Without a folder the result stays empty: no backslash is added, which would otherwise name the
  // root of the current drive.
  EXPECT_EQ(GetDesktopFolder(), "");
  EXPECT_EQ(GetProgramsFolder(), "");
}

TEST_F(ShellFoldersTest, AValueThatIsNotTextRaisesTheDataTypeError) {
  ASSERT_TRUE(WriteValueOfTheWrongType(HKEY_CURRENT_USER, footprint::kShellFoldersKey, "Programs"));
  try {
    GetProgramsFolder();
    // Reached only if nothing was raised; FAIL records the failure and returns from the test.
    FAIL() << "no error raised";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid data type for 'Programs'");
  }
}

class ShortcutTest : public testing::Test {
protected:
  // Each CoInitialize is paired with the CoUninitialize in TearDown, on the same thread.
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(ShortcutTest, WritesTargetWorkingFolderDescriptionAndNoIconOfItsOwn) {
  const std::string dir = TestDir();
  WriteFileBytes(dir + "Oxbarrow.exe", "MZ");
  CreateShortcut(dir + "Oxbarrow.exe", dir + "Oxbarrow.lnk", dir, "Oxbarrow application");
  ASSERT_TRUE(FileExists(dir + "Oxbarrow.lnk"));
  ShortcutFields link = ReadShortcut(dir + "Oxbarrow.lnk");
  EXPECT_EQ(link.path, dir + "Oxbarrow.exe");
  EXPECT_EQ(link.workingFolder, dir);
  EXPECT_EQ(link.description, "Oxbarrow application");
  EXPECT_EQ(link.arguments, "");
  // An empty icon file makes the shell show the target's own icon.
  EXPECT_EQ(link.iconFile, "");
}

TEST_F(ShortcutTest, OverwritesAndTakesArgumentsAndIconWhenGiven) {
  const std::string dir = TestDir();
  // Neither a.exe nor b.exe is ever created: a link can be written for a target that does not
  // exist.
  CreateShortcut(dir + "a.exe", dir + "x.lnk", dir, "first");
  CreateShortcut(dir + "b.exe", dir + "x.lnk", dir, "second", "/t", dir + "icon.ico");
  ShortcutFields link = ReadShortcut(dir + "x.lnk");
  EXPECT_EQ(link.path, dir + "b.exe");
  EXPECT_EQ(link.description, "second");
  EXPECT_EQ(link.arguments, "/t");
  EXPECT_EQ(link.iconFile, dir + "icon.ico");
  EXPECT_EQ(link.iconIndex, 0);
}

TEST_F(ShortcutTest, AMissingFolderLeavesNoFileAndRaisesNothing) {
  const std::string dir = TestDir();
  // A link that cannot be saved is passed over silently, unlike the missing component system in
  // the next test, which raises.
  EXPECT_NO_THROW(CreateShortcut(dir + "a.exe", dir + "missing\\x.lnk", dir, "x"));
  EXPECT_FALSE(FileExists(dir + "missing\\x.lnk"));
}

// A plain TEST, because the ShortcutTest fixture would initialise the component system first.
TEST(Shortcut, WithoutTheComponentObjectSystemRaises) {
  // This thread never initialised it.
  EXPECT_THROW(CreateShortcut("C:\\a.exe", TestDir() + "x.lnk", "C:\\", "x"), Exception);
  EXPECT_FALSE(FileExists(TestDir() + "x.lnk"));
}

}  // namespace
