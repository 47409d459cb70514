#include <gtest/gtest.h>

#include "program_start.h"
#include "test_support.h"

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

// The restriction holds for the rest of the process, and CTest runs each test in a process of
// its own.
TEST(DllSearch, AfterTheRestrictionAPlantedDllIsNotFoundButSystemDllsAre) {
  const std::string planted = BuildDir() + "planted.dll";
  ASSERT_TRUE(FileExists(planted));
  const std::string unique = std::to_string(GetCurrentProcessId());
  // Beside the program (where a downloaded installer lies) and in the current folder. Each
  // place gets one name loaded before the restriction, which shows the place is searched,
  // and one name tried after it.
  struct Place {
    std::string folder, before, after;
    ~Place() {
      DeleteFileA((folder + before).c_str());
      DeleteFileA((folder + after).c_str());
    }
  } places[] = {{TestDir(), "oxplanted-before.dll", "oxplanted-after.dll"},
                {ProgramFolderOf(ProgramFilePath()), "oxplanted-before-" + unique + ".dll",
                 "oxplanted-after-" + unique + ".dll"}};
  for (const Place& p : places) {
    ASSERT_TRUE(CopyFileA(planted.c_str(), (p.folder + p.before).c_str(), FALSE)) << p.folder;
    ASSERT_TRUE(CopyFileA(planted.c_str(), (p.folder + p.after).c_str(), FALSE)) << p.folder;
  }
  for (const Place& p : places) {
    HMODULE module = LoadLibraryA(p.before.c_str());
    ASSERT_NE(module, nullptr) << p.folder << p.before << " error " << GetLastError();
    EXPECT_NE(GetProcAddress(module, "OxPlanted"), nullptr);
    FreeLibrary(module);
  }

  EXPECT_TRUE(RestrictDllSearch());

  for (const Place& p : places) {
    HMODULE module = LoadLibraryA(p.after.c_str());
    const DWORD error = GetLastError();
    EXPECT_EQ(module, nullptr) << p.folder << p.after << " was loaded";
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    if (module != nullptr) FreeLibrary(module);
  }
  // A DLL that the system brings in on demand still loads, from the system folder.
  char system[MAX_PATH];
  GetSystemDirectoryA(system, MAX_PATH);
  HMODULE dwm = LoadLibraryA("dwmapi.dll");
  ASSERT_NE(dwm, nullptr) << GetLastError();
  char loaded[MAX_PATH];
  GetModuleFileNameA(dwm, loaded, MAX_PATH);
  EXPECT_EQ(lstrcmpiA(ProgramFolderOf(loaded).c_str(), (std::string(system) + "\\").c_str()), 0) << loaded;
  FreeLibrary(dwm);
}
