// The walk along a path the user's registry names: a link on the way is followed only when
// the system's administrators own it. Under Wine every link reads as owned by the user who
// made it (Wine keeps no owners), which is what a standard user's link is on Windows.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include "rtl/scoped.h"
#include "rtl/trusted_path.h"
#include "test_support.h"

namespace {

using Trust = TrustedPath::Trust;

TEST(TrustedPath, FollowsPlainFoldersAndStopsAtALinkAnywhereOnTheWay) {
  const std::string dir = TestDir();
  for (const char* folder : {"plain", "plain\\inside", "elsewhere", "elsewhere\\inside"})
    CreateDirectoryA((dir + folder).c_str(), nullptr);
  WriteFileBytes(dir + "a file", "x");
  ASSERT_TRUE(MakeFolderLink(dir + "link", dir + "elsewhere")) << GetLastError();
  struct Case {
    std::string path;
    Trust trust;
  } cases[] = {
      {dir + "plain\\inside\\", Trust::kTrusted},
      {dir + "plain\\inside", Trust::kTrusted},
      {dir + "plain\\\\inside\\", Trust::kTrusted},
      {"C:\\", Trust::kTrusted},
      {dir + "link\\inside\\", Trust::kUntrusted},  // a link in the middle
      {dir + "link\\", Trust::kUntrusted},          // the last folder a link
      {dir + "missing\\inside\\", Trust::kMissing},
      {dir + "a file\\inside\\", Trust::kMissing},
      {dir + "a file", Trust::kMissing},
      {"relative\\folder\\", Trust::kUntrusted},  // no path to walk from a root
      {"", Trust::kUntrusted},
  };
  for (const Case& c : cases) EXPECT_EQ(TrustedPath(c.path).Result(), c.trust) << c.path;
  RemoveFolderLink(dir + "link");
}

TEST(TrustedPath, HoldsEveryFolderOnTheWaySoNoneCanBeSwapped) {
  const std::string dir = TestDir();
  CreateDirectoryA((dir + "a").c_str(), nullptr);
  CreateDirectoryA((dir + "a\\b").c_str(), nullptr);
  {
    const TrustedPath way(dir + "a\\b\\");
    ASSERT_EQ(way.Result(), Trust::kTrusted);
    EXPECT_FALSE(MoveFileA((dir + "a\\b").c_str(), (dir + "a\\moved").c_str()));
    EXPECT_FALSE(MoveFileA((dir + "a").c_str(), (dir + "moved").c_str()));
  }
  EXPECT_TRUE(MoveFileA((dir + "a").c_str(), (dir + "moved").c_str()));
}

// RedirectionGuard's rule: only a link the system's administrators made may be followed.
TEST(TrustedPath, TrustsLinksOwnedByTheSystemsAdministratorsOnly) {
  struct Case {
    const char* sid;
    bool trusted;
  } cases[] = {
      {"BA", true},  // Administrators
      {"SY", true},  // SYSTEM
      {"S-1-5-80-956008885-3418522649-1831038044-1850925692-2271412532", true},  // TrustedInstaller
      {"BU", false},                                                              // Users
      {"AU", false},                                                              // Authenticated Users
      {"WD", false},                                                              // Everyone
      {"CO", false},                                                              // Creator Owner
      {"S-1-5-21-1004336348-1177238915-682003330-1001", false},                  // a user
      {"S-1-5-80-1", false},                                                      // another service
  };
  for (const Case& c : cases) {
    PSID sid = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidA(c.sid, &sid)) << c.sid;
    const ScopedLocalMemory owned(sid);
    EXPECT_EQ(IsTrustedLinkOwner(sid), c.trusted) << c.sid;
  }
}

}  // namespace
