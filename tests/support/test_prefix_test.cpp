// The Wine prefix the tests run in (scripts/wine-env.sh, ox_init_prefix). Wine links a new
// prefix's Desktop, Documents, Downloads, Music, Pictures and Videos to the Linux home folder;
// a shortcut written there by a test that stops half-way would stay in the home of whoever
// runs the suite. The prefixes keep these folders inside themselves.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <ostream>

#include "rtl/file_utils.h"
#include "test_support.h"

namespace {

struct UserFolder {
  const char* name;
  const KNOWNFOLDERID* id;
};
void PrintTo(const UserFolder& folder, std::ostream* out) { *out << folder.name; }

// The folder as the shell gives it by default, whatever a test redirected in the registry.
std::string DefaultPathOf(const KNOWNFOLDERID& id) {
  PWSTR wide = nullptr;
  std::string path;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT_PATH | KF_FLAG_DONT_VERIFY, nullptr, &wide))) {
    char narrow[MAX_PATH] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
    path = narrow;
  }
  CoTaskMemFree(wide);
  return path;
}

// The Linux home folder as Windows sees it: Wine hands its programs HOME as WINEHOMEDIR, an
// NT path such as \??\Z:\root.
std::string LinuxHomeFolder() {
  char home[MAX_PATH] = {};
  GetEnvironmentVariableA("WINEHOMEDIR", home, sizeof home);
  const std::string path = home;
  return path.rfind("\\??\\", 0) == 0 ? path.substr(4) : path;
}

class TestPrefix : public testing::TestWithParam<UserFolder> {};

TEST_P(TestPrefix, KeepsTheUsersFolderInsideItselfNotInTheHomeFolder) {
  const std::string folder = DefaultPathOf(*GetParam().id);
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(IsDirectory(folder)) << folder;
  EXPECT_FALSE(IsLink(folder)) << folder << " is a link";

  const std::string home = LinuxHomeFolder();
  ASSERT_FALSE(home.empty());
  const std::string name = "oxprefix-" + std::to_string(GetCurrentProcessId()) + "-" + GetParam().name + ".txt";
  WriteFileBytes(folder + "\\" + name, "written into the user's folder");
  const bool landedInHome = FileExists(home + "\\" + name);
  DeleteFileA((folder + "\\" + name).c_str());
  EXPECT_FALSE(landedInHome) << "a file written to " << folder << " is in " << home;
}

INSTANTIATE_TEST_SUITE_P(UserFolders, TestPrefix,
                         testing::Values(UserFolder{"Desktop", &FOLDERID_Desktop},
                                         UserFolder{"Documents", &FOLDERID_Documents},
                                         UserFolder{"Downloads", &FOLDERID_Downloads},
                                         UserFolder{"Music", &FOLDERID_Music},
                                         UserFolder{"Pictures", &FOLDERID_Pictures},
                                         UserFolder{"Videos", &FOLDERID_Videos}),
                         [](const testing::TestParamInfo<UserFolder>& folder) { return std::string(folder.param.name); });

}  // namespace
