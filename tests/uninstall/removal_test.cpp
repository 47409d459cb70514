// The removal run without a window: what each step removes, its result text, and what
// counts as a complete removal.
#include <gtest/gtest.h>

#include <objbase.h>

#include <memory>

#include "footprint.h"
#include "rtl/exceptions.h"
#include "rtl/registry.h"
#include "test_support.h"
#include "product_files.h"
#include "uninstall/removal.h"

namespace {

class RecordingHost : public RemovalHost {
public:
  void StepStarted(RemovalStep step) override { events.push_back("start " + std::to_string(step)); }
  void StepFinished(RemovalStep step, const std::string& result) override {
    events.push_back("end " + std::to_string(step));
    results.push_back(result);
  }
  std::vector<std::string> events, results;
};

using Results = Lines;

class Removal : public testing::Test {
protected:
  void SetUp() override {
    TRegistry(HKEY_LOCAL_MACHINE).DeleteKey(footprint::kUninstallKey);
    folders = std::make_unique<RedirectedShellFolders>(TestDir());
    product = TestDir() + "Ambergrove Oxbarrow\\";
    group = folders->Programs() + "Oxbarrow\\";
  }
  void TearDown() override {
    folders.reset();
    TRegistry(HKEY_LOCAL_MACHINE).DeleteKey(footprint::kUninstallKey);
  }
  // What a full install with both shortcut choices leaves behind.
  void Install() {
    WriteProductFolder(product);
    CreateDirectoryA(group.c_str(), nullptr);
    for (const char* link : {"Oxbarrow.lnk", "Help.lnk", "UnInstall.lnk"}) WriteFileBytes(group + link, "link");
    WriteFileBytes(folders->Desktop() + "Oxbarrow.lnk", "link");
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(footprint::kUninstallKey, true));
    reg.WriteString(footprint::kDisplayNameValue, "Oxbarrow");
    reg.WriteString(footprint::kUninstallStringValue, product + "UnInstal.exe");
    TRegistry sub(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(sub.OpenKey(std::string(footprint::kUninstallKey) + "\\Extra", true));
  }
  static bool KeyExists() { return TRegistry(HKEY_LOCAL_MACHINE, KEY_READ).OpenKeyReadOnly(footprint::kUninstallKey); }
  Results Run() {
    filesRemoved = RunRemoval(host, product);
    return host.results;
  }

  std::unique_ptr<RedirectedShellFolders> folders;
  std::string product, group;
  RecordingHost host;
  bool filesRemoved = false;
};

TEST_F(Removal, RemovesAFullInstallAndLeavesOnlyTheUninstaller) {
  Install();
  SetFileAttributesA((group + "Help.lnk").c_str(), FILE_ATTRIBUTE_READONLY);
  CreateDirectoryA((group + "Extras").c_str(), nullptr);  // not made by the setup: goes too
  WriteFileBytes(group + "Extras\\more.lnk", "link");
  EXPECT_EQ(Run(), (Results{"Ok", "Ok", "Ok", "Ok"}));
  EXPECT_TRUE(filesRemoved);
  EXPECT_EQ(host.events, (std::vector<std::string>{"start 0", "end 0", "start 1", "end 1", "start 2", "end 2",
                                                    "start 3", "end 3"}));
  EXPECT_FALSE(FolderExists(group));
  EXPECT_FALSE(FileExists(folders->Desktop() + "Oxbarrow.lnk"));
  EXPECT_FALSE(KeyExists());
  for (const std::string& file : KnownProductFiles()) EXPECT_FALSE(FileExists(product + file)) << file;
  EXPECT_FALSE(FolderExists(product + "DOC"));
  EXPECT_FALSE(FolderExists(product + "Samples"));
  EXPECT_TRUE(FileExists(product + "UnInstal.exe"));  // the self-removal script's work
}

TEST_F(Removal, NothingInstalledIsNoFailure) {
  CreateDirectoryA(product.c_str(), nullptr);
  WriteFileBytes(product + "UnInstal.exe", "uninstaller");
  EXPECT_EQ(Run(), (Results{"Skip (group is absent)", "Skip (icon is absent)", "Ok", "Ok"}));
  EXPECT_TRUE(filesRemoved);
}

// A group and an icon of those names in the current folder (the test's folder) are not
// the user's shortcuts.
TEST_F(Removal, ShellFoldersThatCannotBeFoundAreSkipped) {
  Install();
  folders->MakeUnfindable();
  CreateDirectoryA((TestDir() + "oxbarrow").c_str(), nullptr);
  WriteFileBytes(TestDir() + "oxbarrow\\notes.txt", "mine");
  WriteFileBytes(TestDir() + "oxbarrow.lnk", "mine");
  EXPECT_EQ(Run(), (Results{"Skip (group is absent)", "Skip (icon is absent)", "Ok", "Ok"}));
  EXPECT_TRUE(FileExists(TestDir() + "oxbarrow\\notes.txt"));
  EXPECT_TRUE(FileExists(TestDir() + "oxbarrow.lnk"));
}

TEST_F(Removal, AnEntryWrittenInOtherLetterCaseIsRemoved) {
  TRegistry reg(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OXBARROW", true));
  reg.CloseKey();
  EXPECT_TRUE(RemoveUninstallKey());
  EXPECT_FALSE(KeyExists());
  EXPECT_TRUE(RemoveUninstallKey());  // absent: nothing to do
}

TEST_F(Removal, ShortcutsThatCannotBeDeletedAreErrors) {
  Install();
  SetFileAttributesA((folders->Desktop() + "Oxbarrow.lnk").c_str(), FILE_ATTRIBUTE_READONLY);
  HeldFile held(group + "Help.lnk", GENERIC_READ, FILE_SHARE_READ);
  const Results results = Run();
  held.Release();
  EXPECT_EQ(results, (Results{"Error. Cannot delete program group", "Error. Cannot delete icon", "Ok", "Ok"}));
  EXPECT_TRUE(FileExists(group + "Help.lnk"));
  EXPECT_FALSE(FileExists(group + "Oxbarrow.lnk"));  // the others still went
  EXPECT_FALSE(FileExists(group + "UnInstall.lnk"));
  EXPECT_TRUE(filesRemoved);  // only the product files decide that
}

// Leftovers in the product folder, and whether they make the removal incomplete.
TEST_F(Removal, JudgesTheProductFilesByWhatIsLeft) {
  struct Case {
    const char* what;
    const char* readOnly;  // a known file made read-only
    const char* extra;     // an unknown file added
    bool complete;
  } cases[] = {
      {"read-only listed file", "SENTRIES.LST", nullptr, false},
      {"read-only sample", "Samples\\postman.ini", nullptr, false},
      {"read-only page under a mask", "DOC\\German\\probe.htm", nullptr, false},
      {"read-only picture under a mask", "DOC\\Images\\map.gif", nullptr, false},
      {"text file in a language folder", nullptr, "DOC\\English\\notes.txt", false},
      {"other file in the samples", nullptr, "Samples\\readme.txt", false},
      {"user's file in the product folder", nullptr, "my-hosts.lst", true},
      {"user's folder in the product folder", nullptr, "Backup\\old.lst", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTree(product);
    WriteProductFolder(product);
    if (c.readOnly != nullptr) SetFileAttributesA((product + c.readOnly).c_str(), FILE_ATTRIBUTE_READONLY);
    if (c.extra != nullptr) {
      const std::string extra = product + c.extra;
      CreateDirectoryA(extra.substr(0, extra.rfind('\\')).c_str(), nullptr);
      WriteFileBytes(extra, "mine");
    }
    EXPECT_EQ(RemoveProgramFiles(product), c.complete);
    if (c.readOnly != nullptr) {
      EXPECT_TRUE(FileExists(product + c.readOnly));
    }
    if (c.extra != nullptr) {
      EXPECT_TRUE(FileExists(product + c.extra));
    }
    EXPECT_FALSE(FileExists(product + "OXBARROW.EXE"));
    EXPECT_TRUE(FileExists(product + "UnInstal.exe"));
  }
}

// Windows matches a mask against a long name's short name too, and the distribution kit
// counts on it: "*.htm" takes index.html (INDEX~1.HTM), "*.jpg" does not take photo.jpeg
// (PHOTO~1.JPE).
TEST_F(Removal, AMaskAlsoTakesALongNameByItsShortName) {
  WriteProductFolder(product);
  WriteFileBytes(product + "DOC\\English\\index.html", "page");
  WriteFileBytes(product + "DOC\\Images\\photo.jpeg", "picture");
  EXPECT_FALSE(RemoveProgramFiles(product));
  EXPECT_FALSE(FileExists(product + "DOC\\English\\index.html"));
  EXPECT_TRUE(FileExists(product + "DOC\\Images\\photo.jpeg"));
}

TEST_F(Removal, AProgramInUseKeepsTheRemovalIncomplete) {
  WriteProductFolder(product);
  HeldFile running(product + "OXBARROW.EXE", GENERIC_READ, FILE_SHARE_READ);
  const Results results = Run();
  running.Release();
  EXPECT_EQ(results.back(), "Warning : Cannot delete some files");
  EXPECT_FALSE(filesRemoved);
  EXPECT_FALSE(FileExists(product + "BELLS.WAV"));  // the rest still went
}

// The group, or a folder of the product that standard users may change, replaced by a link
// to a folder of someone else's holding files of the names the removal deletes: nothing
// there is deleted, emptied or changed. The link goes as a link where the system can
// remove one (Windows); where it cannot (Wine 8), the link stays and the step says so.
TEST_F(Removal, ALinkInPlaceOfAFolderIsNeverFollowed) {
  struct Case {
    const char* what;
    const char* replaced;  // relative to the product folder; empty for the group
    const char* target;    // files in the link's target
    int step;
  } cases[] = {
      {"program group", "", "Oxbarrow.lnk|Help.lnk|UnInstall.lnk|precious.txt", kStepProgramGroup},
      {"documentation", "DOC", "Images\\map.gif|English\\contents.htm|precious.txt", kStepProgramFiles},
      {"a language", "DOC\\English", "contents.htm|Examples\\first.htm", kStepProgramFiles},
      {"the examples", "DOC\\English\\Examples", "first.htm", kStepProgramFiles},
      {"the pictures", "DOC\\Images", "map.gif|photo.jpg", kStepProgramFiles},
      {"the samples", "Samples", "notify.exe|postman.exe|postman.ini|postman.msg", kStepProgramFiles},
  };
  const bool removable = SystemRemovesLinksAsLinks();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install();
    const std::string replaced = c.replaced[0] == '\0' ? group.substr(0, group.size() - 1) : product + c.replaced;
    RemoveTree(replaced);
    const std::string target = TestDir() + "elsewhere\\";
    std::vector<std::string> files;
    for (std::string rest = c.target; !rest.empty();) {
      const size_t bar = rest.find('|');
      files.push_back(rest.substr(0, bar));
      rest = bar == std::string::npos ? "" : rest.substr(bar + 1);
    }
    CreateDirectoryA(target.c_str(), nullptr);
    for (const std::string& file : files) {
      const size_t slash = file.rfind('\\');
      if (slash != std::string::npos) CreateDirectoryA((target + file.substr(0, slash)).c_str(), nullptr);
      WriteFileBytes(target + file, "not the product's");
    }
    ASSERT_TRUE(MakeFolderLink(replaced, target.substr(0, target.size() - 1))) << GetLastError();
    host.results.clear();
    Results expected = {"Ok", "Ok", "Ok", "Ok"};
    if (!removable)
      expected[c.step] = c.step == kStepProgramGroup ? "Error. Cannot delete program group"
                                                     : "Warning : Cannot delete some files";
    EXPECT_EQ(Run(), expected);
    for (const std::string& file : files) EXPECT_EQ(ReadFileBytes(target + file), "not the product's") << file;
    EXPECT_EQ(GetFileAttributesA(replaced.c_str()) == INVALID_FILE_ATTRIBUTES, removable);
    RemoveFolderLink(replaced);
    RemoveTree(target);
  }
}

TEST_F(Removal, AShellFolderOfTheWrongTypeEndsTheRun) {
  Install();
  ASSERT_TRUE(WriteValueOfTheWrongType(HKEY_CURRENT_USER, footprint::kShellFoldersKey, "Programs"));
  try {
    Run();
    ADD_FAILURE() << "the run went on";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid data type for 'Programs'");
  }
  EXPECT_EQ(host.events, std::vector<std::string>{"start 0"});
  EXPECT_TRUE(KeyExists());
  EXPECT_TRUE(FileExists(product + "OXBARROW.EXE"));
}

TEST(RemovalResults, FailuresAreTheTextsWithTheirStepsWord) {
  struct Case {
    RemovalStep step;
    const char* text;
    bool failure;
  } cases[] = {
      {kStepProgramGroup, "Error. Cannot delete program group", true},
      {kStepDesktopIcon, "Skip (icon is absent)", false},
      {kStepRegistry, "Error. Cannot delete key", true},
      {kStepRegistry, "error", false},  // the word is matched with its case
      {kStepProgramFiles, "Warning : Cannot delete some files", true},
      {kStepProgramFiles, "Error", false},
      {kStepProgramGroup, "Warning", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsFailureResult(c.step, c.text), c.failure) << c.text;
}

}  // namespace
