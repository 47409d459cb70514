// The file utilities the removal run judges by, on real folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "rtl/file_utils.h"
#include "rtl/scoped.h"
#include "rtl/strings.h"
#include "test_support.h"

namespace {

// The plain file names of a folder in the order the folder listing yields them.
std::vector<std::string> ListingOrder(const std::string& mask) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA item;
  HANDLE find = FindFirstFileA(mask.c_str(), &item);
  // A mask that matches nothing gives an empty list, so callers check the count with ASSERT_EQ
  // before they index into it.
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    // Skipping folders also drops the "." and ".." entries that a mask such as "*.*" yields, so
    // four files made in a folder count as exactly four.
    if ((item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(item.cFileName);
  } while (FindNextFileA(find, &item));
  FindClose(find);
  return names;
}

// Sets the read-only bit as the file's whole attribute set. Windows refuses to delete such a file
// until the bit is cleared, which gives the tests a file that plain deletion fails on.
void MakeReadOnly(const std::string& path) { SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY); }


TEST(FileTests, TellFoldersFromFiles) {
  const std::string dir = TestDir();
  WriteFileBytes(dir + "file.txt", "x");
  CreateDirectoryA((dir + "sub").c_str(), nullptr);
  struct Case {
    std::string path;
    bool folder, file;
  } cases[] = {
      {dir + "sub", true, false},     {dir + "sub\\", true, false},    {dir + "file.txt", false, true},
      {dir + "missing", false, false}, {dir + "missing\\x", false, false},
  };
  // Neither function is the opposite of the other: a missing path must answer false to both. A
  // trailing backslash still names the folder, so "sub" and "sub\\" answer alike.
  for (const Case& c : cases) {
    EXPECT_EQ(IsDirectory(c.path), c.folder) << c.path;
    EXPECT_EQ(IsPlainFile(c.path), c.file) << c.path;
  }
}

// Two of the names match the mask and yet must stay: ".hidden.htm", because it begins with a dot,
// and "folder.htm", because it is a folder. Neither makes the call report failure.
TEST(DeleteFilesByMask, DeletesMatchingPlainFilesOnly) {
  const std::string dir = TestDir();
  for (const char* name : {"a.htm", "b.htm", "keep.txt", ".hidden.htm"}) WriteFileBytes(dir + name, "x");
  CreateDirectoryA((dir + "folder.htm").c_str(), nullptr);
  EXPECT_TRUE(DeleteFilesByMask(dir + "*.htm"));
  EXPECT_FALSE(FileExists(dir + "a.htm"));
  EXPECT_FALSE(FileExists(dir + "b.htm"));
  EXPECT_TRUE(FileExists(dir + "keep.txt"));
  EXPECT_TRUE(FileExists(dir + ".hidden.htm"));
  EXPECT_TRUE(FolderExists(dir + "folder.htm"));
  EXPECT_TRUE(DeleteFilesByMask(dir + "nothing\\*.htm"));  // a missing folder has nothing to delete
}

TEST(DeleteFilesByMask, StopsAtTheFirstFileItCannotDelete) {
  const std::string dir = TestDir();
  for (const char* name : {"1.gif", "2.gif", "3.gif", "4.gif", "5.gif"}) WriteFileBytes(dir + name, "x");
  // The order is taken from a real listing, since the file system need not list names as they were
  // created. The check below holds only if the deletion walks the folder in this same order.
  const std::vector<std::string> order = ListingOrder(dir + "*.gif");
  ASSERT_EQ(order.size(), 5u);
  MakeReadOnly(dir + order[2]);
  EXPECT_FALSE(DeleteFilesByMask(dir + "*.gif"));
  // With the read-only file at index 2, the files at 0 and 1 are already gone when the deletion
  // stops, and those at 2, 3 and 4 are still there.
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(FileExists(dir + order[i]), i >= 2) << order[i];
  EXPECT_EQ(GetFileAttributesA((dir + order[2]).c_str()) & FILE_ATTRIBUTE_READONLY,
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));  // attributes left alone
}

TEST(ClearFolder, RemovesATreeWithReadOnlyFiles) {
  const std::string root = TestDir() + "group";
  CreateDirectoryA(root.c_str(), nullptr);
  CreateDirectoryA((root + "\\sub").c_str(), nullptr);
  CreateDirectoryA((root + "\\sub\\deeper").c_str(), nullptr);
  WriteFileBytes(root + "\\a.lnk", "x");
  WriteFileBytes(root + "\\sub\\b.lnk", "x");
  WriteFileBytes(root + "\\sub\\deeper\\c.txt", "x");
  WriteFileBytes(root + "\\.dotted", "x");
  // One read-only file lies at the top and one two levels down, so the attribute has to be dealt
  // with at every depth. DeleteFilesByMask, by contrast, fails on such a file and leaves it.
  MakeReadOnly(root + "\\a.lnk");
  MakeReadOnly(root + "\\sub\\deeper\\c.txt");
  // A name beginning with a dot is not listed for deletion, so it keeps the folder.
  EXPECT_FALSE(ClearFolder(root, true));
  EXPECT_TRUE(FileExists(root + "\\.dotted"));
  EXPECT_FALSE(FileExists(root + "\\a.lnk"));
  EXPECT_FALSE(FolderExists(root + "\\sub"));
  // With the last entry gone the same call must succeed, this time with a trailing backslash on
  // the path, so both spellings of a folder are covered.
  DeleteFileA((root + "\\.dotted").c_str());
  EXPECT_TRUE(ClearFolder(root + "\\", true));
  EXPECT_FALSE(FolderExists(root));
}

TEST(ClearFolder, KeepsGoingPastAnItemItCannotDelete) {
  const std::string root = TestDir() + "group\\";
  CreateDirectoryA(root.c_str(), nullptr);
  for (const char* name : {"1.lnk", "2.lnk", "3.lnk", "4.lnk"}) WriteFileBytes(root + name, "x");
  const std::vector<std::string> order = ListingOrder(root + "*.*");
  ASSERT_EQ(order.size(), 4u);
  {
    // The open handle shares reading but not deletion, so Windows refuses to delete this file
    // while it lives. The inner block ends the hold before the results are looked at.
    const HeldFile held(root + order[1], GENERIC_READ, FILE_SHARE_READ);  // no deleting it
    EXPECT_FALSE(ClearFolder(root, true));
  }
  // Only index 1 survives. The files at 2 and 3 come after the failure and are gone all the same,
  // which is the difference from DeleteFilesByMask, where the first failure ends the run.
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(FileExists(root + order[i]), i == 1) << order[i];
  EXPECT_TRUE(FolderExists(root));
}

TEST(ClearFolder, LeavesTheFolderWhenAskedTo) {
  const std::string root = TestDir() + "group";
  CreateDirectoryA(root.c_str(), nullptr);
  WriteFileBytes(root + "\\a.lnk", "x");
  // With false as the second argument the contents go and the folder stays, and that counts as
  // success.
  EXPECT_TRUE(ClearFolder(root, false));
  EXPECT_TRUE(FolderExists(root));
  EXPECT_FALSE(FileExists(root + "\\a.lnk"));
}

// A plain file and a missing path both give false, and the file must survive the attempt. The test
// relies on TestDir() naming the same folder at each call within one test.
TEST(ClearFolder, RefusesWhatIsNoFolder) {
  WriteFileBytes(TestDir() + "file", "x");
  EXPECT_FALSE(ClearFolder(TestDir() + "file", true));
  EXPECT_TRUE(FileExists(TestDir() + "file"));
  EXPECT_FALSE(ClearFolder(TestDir() + "missing", true));
}

TEST(ClearFolder, RemovesALinkedFolderWithoutEmptyingItsTarget) {
  const std::string dir = TestDir();
  CreateDirectoryA((dir + "target").c_str(), nullptr);
  WriteFileBytes(dir + "target\\precious.txt", "x");
  CreateDirectoryA((dir + "group").c_str(), nullptr);
  // Creating a symbolic link can need a privilege the account lacks, so a refusal here skips the
  // test instead of failing it.
  if (!CreateSymbolicLinkA((dir + "group\\link").c_str(), (dir + "target").c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY))
    GTEST_SKIP() << "folder links are not available here (error " << GetLastError() << ")";
  EXPECT_TRUE(ClearFolder(dir + "group", true));
  EXPECT_FALSE(FolderExists(dir + "group"));
  // Had the deletion walked through the link as if it were an ordinary subfolder, this file would
  // be gone.
  EXPECT_TRUE(FileExists(dir + "target\\precious.txt"));
}

// A link in the folder's own place (a group someone replaced by a link to a folder of
// theirs), empty or not: what it points at is neither emptied, changed nor removed; the link
// goes as a link where the system can remove a link as itself, else it stays.
TEST(ClearFolder, RemovesALinkGivenToItAsALink) {
  const std::string dir = TestDir();
  CreateDirectoryA((dir + "target").c_str(), nullptr);
  CreateDirectoryA((dir + "target\\sub").c_str(), nullptr);
  WriteFileBytes(dir + "target\\precious.txt", "x");
  // Read-only, so that the attribute check at the end also catches a run that clears the attribute
  // through the link but then fails to delete the file.
  MakeReadOnly(dir + "target\\precious.txt");
  // An empty target is a case of its own: removing a folder succeeds only when it is empty, so a
  // removal that followed the link would show here and not with the full target.
  CreateDirectoryA((dir + "empty").c_str(), nullptr);
  ASSERT_TRUE(MakeFolderLink(dir + "group", dir + "target")) << GetLastError();
  ASSERT_TRUE(MakeFolderLink(dir + "empty group", dir + "empty")) << GetLastError();
  // The return value and the link's disappearance must both match this one answer: where the
  // system cannot remove a link as itself, ClearFolder has to report false and leave the link in
  // place.
  const bool removable = SystemRemovesLinksAsLinks();
  for (const char* link : {"group", "empty group"}) {
    EXPECT_EQ(ClearFolder(dir + link, true), removable) << link;
    EXPECT_EQ(GetFileAttributesA((dir + link).c_str()) == INVALID_FILE_ATTRIBUTES, removable) << link;
  }
  EXPECT_TRUE(FileExists(dir + "target\\precious.txt"));
  EXPECT_TRUE(IsReadOnlyFile(dir + "target\\precious.txt"));
  EXPECT_TRUE(FolderExists(dir + "target\\sub"));
  EXPECT_TRUE(FolderExists(dir + "empty"));
  // Takes away the links that ClearFolder had to leave.
  for (const char* link : {"group", "empty group"}) RemoveFolderLink(dir + link);
}

TEST(HeldFolder, HoldsAPlainFolderAndNeverALink) {
  const std::string dir = TestDir();
  CreateDirectoryA((dir + "plain").c_str(), nullptr);
  CreateDirectoryA((dir + "target").c_str(), nullptr);
  WriteFileBytes(dir + "file", "x");
  ASSERT_TRUE(MakeFolderLink(dir + "link", dir + "target")) << GetLastError();
  struct Case {
    const char* name;
    bool held, link;
  } cases[] = {{"plain", true, false}, {"plain\\", true, false}, {"link", false, true},
               {"file", false, false}, {"missing", false, false}};
  // A link is told apart from other failures: it is not held but is reported as a link, while a
  // file or a missing path gives false for both.
  for (const Case& c : cases) {
    const HeldFolder held(dir + c.name);
    EXPECT_EQ(held.Held(), c.held) << c.name;
    EXPECT_EQ(held.IsLink(), c.link) << c.name;
  }
  {
    // Held, it can be neither renamed nor removed, and what is inside can be worked on.
    const HeldFolder held(dir + "plain");
    WriteFileBytes(dir + "plain\\inside", "x");
    EXPECT_FALSE(MoveFileA((dir + "plain").c_str(), (dir + "moved").c_str()));
    EXPECT_TRUE(DeleteFileA((dir + "plain\\inside").c_str()));
    EXPECT_FALSE(RemoveDirectoryA((dir + "plain").c_str()));
  }
  // The same rename that failed above now succeeds, which shows that the hold alone blocked it and
  // that it ended with the object's scope.
  EXPECT_TRUE(MoveFileA((dir + "plain").c_str(), (dir + "moved").c_str()));
  RemoveFolderLink(dir + "link");
}

// No temporary copy stays beside the targets, whatever the outcome.
void ExpectNoTemporaryCopies(const std::string& folder) {
  for (const std::string& name : FolderEntries(folder)) EXPECT_FALSE(IsTemporaryCopyName(name)) << name;
}

TEST(CopyOpenFile, ReplacesAsCopyFileDoesFromAnOpenFile) {
  const std::string dir = TestDir();
  WriteFileBytes(dir + "source", "the program");
  // Two attributes that are treated differently: the copy must take over hidden but not read-only.
  SetFileAttributesA((dir + "source").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  // A fixed time well in the past, so a copy stamped with the moment of copying cannot match it by
  // chance.
  FILETIME written = {0x12345600, 0x01d00000};
  {
    // The source is read-only by now, which rules out opening it for writing data; the right to
    // write attributes is enough to set its time.
    const ScopedHandle touch(CreateFileA((dir + "source").c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(SetFileTime(touch.Get(), nullptr, nullptr, &written));
  }
  // This one handle serves all the copies in both passes, so each copy must deliver the whole
  // content wherever the one before left the file position.
  const ScopedHandle source(
      CreateFileA((dir + "source").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(source.Valid());

  WriteFileBytes(dir + "existing", "an older copy, longer than the program");
  WriteFileBytes(dir + "readonly", "kept");
  MakeReadOnly(dir + "readonly");
  WriteFileBytes(dir + "locked", "kept");
  WriteFileBytes(dir + "linked", "kept");
  // Both names now lead to one file. Writing into it in place would change the bytes under "second
  // name" too, which the check after each pass would notice.
  ASSERT_TRUE(CreateHardLinkA((dir + "second name").c_str(), (dir + "linked").c_str(), nullptr));
  const HeldFile held(dir + "locked", GENERIC_READ, FILE_SHARE_READ);  // no deleting it
  struct Case {
    const char* target;
    bool copied;
  } cases[] = {{"new", true}, {"existing", true}, {"linked", true}, {"readonly", false}, {"locked", false}};
  // The second pass meets what the first one left, so "new" already exists by then and is replaced
  // instead of created.
  for (bool protect : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.target) + (protect ? ", protected" : ""));
      const std::string target = dir + c.target;
      EXPECT_EQ(CopyOpenFile(source.Get(), target, protect ? CopyAccess::kSharedProgram : CopyAccess::kInherited),
                c.copied);
      ExpectNoTemporaryCopies(dir);
      if (!c.copied) {
        EXPECT_EQ(ReadFileBytes(target), "kept");
        continue;
      }
      EXPECT_EQ(ReadFileBytes(target), "the program");
      const DWORD attributes = GetFileAttributesA(target.c_str());
      EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
      WIN32_FILE_ATTRIBUTE_DATA data;
      ASSERT_TRUE(GetFileAttributesExA(target.c_str(), GetFileExInfoStandard, &data));
      EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &written), 0);
      // Clears the hidden bit, so that in the second pass it can only come from the source again.
      SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // A second name of the file written over keeps the old bytes: the copy is a new file.
    EXPECT_EQ(ReadFileBytes(dir + "second name"), "kept");
  }
}

// A copy that fails half-way (here its source cannot be read) leaves the old file whole: the
// uninstaller an earlier run wrote is there at every moment.
TEST(CopyOpenFile, AFailedCopyLeavesTheOldFileWhole) {
  const std::string dir = TestDir();
  WriteFileBytes(dir + "source", "the new program");
  WriteFileBytes(dir + "UnInstal.exe", "the uninstaller of an earlier run");
  // The handle is valid but carries no right to read data, so the failure comes from reading and
  // not from a bad handle.
  const ScopedHandle unreadable(CreateFileA((dir + "source").c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(unreadable.Valid());
  for (CopyAccess access : {CopyAccess::kInherited, CopyAccess::kSharedProgram}) {
    EXPECT_FALSE(CopyOpenFile(unreadable.Get(), dir + "UnInstal.exe", access));
    EXPECT_EQ(ReadFileBytes(dir + "UnInstal.exe"), "the uninstaller of an earlier run");
    ExpectNoTemporaryCopies(dir);
  }
}

TEST(CopyInOneStep, ReplacesAsCopyFileDoesAndRefusesWhatCopyFileRefuses) {
  const std::string dir = TestDir();
  WriteFileBytes(dir + "source", "new bytes");
  SetFileAttributesA((dir + "source").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  CreateDirectoryA((dir + "folder").c_str(), nullptr);
  WriteFileBytes(dir + "existing", "old bytes, longer than the new ones");
  WriteFileBytes(dir + "readonly", "kept");
  MakeReadOnly(dir + "readonly");
  WriteFileBytes(dir + "locked", "kept");
  const HeldFile held(dir + "locked", GENERIC_READ, FILE_SHARE_READ);
  struct Case {
    const char* source;
    std::string target;
    bool copied;
  } cases[] = {
      {"source", "new", true},
      {"source", "existing", true},
      {"source", "readonly", false},
      {"source", "locked", false},
      {"source", "folder", false},
      {"missing", "from nothing", false},
      {"folder", "from a folder", false},
      {"source", "no such folder\\new", false},
      // The ANSI calls take paths of up to 259 characters.
      {"source", std::string(259 - dir.size(), 'n'), true},
      {"source", std::string(260 - dir.size(), 'n'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // The two long names are sized to the folder: if dir has 40 characters, they get 219 and 220
    // letters, making full paths of 259, which must work, and 260, which must be refused.
    const std::string target = dir + c.target;
    // A target that does not exist counts as empty text, so one comparison after a refused copy
    // serves both existing and absent targets.
    const std::string before = FileExists(target) ? ReadFileBytes(target) : std::string();
    EXPECT_EQ(CopyInOneStep(dir + c.source, target, CopyAccess::kInherited), c.copied);
    ExpectNoTemporaryCopies(dir);
    if (!c.copied) {
      EXPECT_EQ(FileExists(target) ? ReadFileBytes(target) : std::string(), before);
      continue;
    }
    EXPECT_EQ(ReadFileBytes(target), "new bytes");
    // Archive is set on the source but masked out here, so only two things are checked: system is
    // carried over and read-only is dropped.
    EXPECT_EQ(GetFileAttributesA(target.c_str()) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM),
              static_cast<DWORD>(FILE_ATTRIBUTE_SYSTEM));
  }
}

TEST(CopyInOneStep, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
  const std::string dir = TestDir();
  WriteFileBytes(dir + "source", "new bytes");
  CreateDirectoryA((dir + "victim").c_str(), nullptr);
  WriteFileBytes(dir + "victim\\file", "the victim's");
  WriteFileBytes(dir + "plain", "old");
  ASSERT_TRUE(CreateHardLinkA((dir + "second name").c_str(), (dir + "plain").c_str(), nullptr));
  EXPECT_TRUE(CopyInOneStep(dir + "source", dir + "plain", CopyAccess::kInherited));
  EXPECT_EQ(ReadFileBytes(dir + "plain"), "new bytes");
  EXPECT_EQ(ReadFileBytes(dir + "second name"), "old");
}

TEST(RemoveLeftoverCopies, DeletesTemporaryCopiesAndNothingElse) {
  const std::string dir = TestDir();
  // Near misses of the pattern "~ox", four hexadecimal digits, ".tmp": two or five digits, letters
  // beyond f, no tilde, another extension, and an unrelated name.
  const std::vector<std::string> kept = {"~ox12.tmp", "~oxford.tmp", "~ox12345.tmp", "~oxzzzz.tmp", "ox1234.tmp",
                                         "~ox1234.txt", "Oxbarrow.exe"};
  for (const std::string& name : kept) WriteFileBytes(dir + name, "kept");
  for (const char* name : {"~ox1234.tmp", "~OXBEEF.TMP", "~ox0a0b.tmp"}) WriteFileBytes(dir + name, "leftover");
  CreateDirectoryA((dir + "~oxcafe.tmp").c_str(), nullptr);  // a folder is no copy of ours
  RemoveLeftoverCopies(dir);
  // Comparing the whole sorted listing catches a leftover that stayed as well as a file wrongly
  // deleted.
  std::vector<std::string> left = FolderEntries(dir);
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = kept;
  expected.push_back("~oxcafe.tmp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

TEST(SingleItems, DeleteAndRemoveReportTheirOutcome) {
  const std::string dir = TestDir();
  WriteFileBytes(dir + "plain", "x");
  WriteFileBytes(dir + "locked", "x");
  MakeReadOnly(dir + "locked");
  CreateDirectoryA((dir + "empty").c_str(), nullptr);
  CreateDirectoryA((dir + "full").c_str(), nullptr);
  WriteFileBytes(dir + "full\\x", "x");
  EXPECT_TRUE(DeleteOneFile(dir + "plain"));
  // DeleteOneFile does not clear the read-only attribute to get its way; it reports false and the
  // file stays.
  EXPECT_FALSE(DeleteOneFile(dir + "locked"));
  EXPECT_TRUE(FileExists(dir + "locked"));
  EXPECT_FALSE(DeleteOneFile(dir + "missing"));
  EXPECT_TRUE(RemoveEmptyFolder(dir + "empty"));
  EXPECT_FALSE(RemoveEmptyFolder(dir + "full"));
  EXPECT_TRUE(FileExists(dir + "full\\x"));
}

}  // namespace
