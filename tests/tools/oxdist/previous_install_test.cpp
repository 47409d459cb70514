// check --previous on two versions of a distribution: every file the update leaves behind,
// with what the uninstaller does with it, and every user-owned file that moved.
#include <gtest/gtest.h>

#include "distribution.h"
#include "dist_folder.h"
#include "previous_install.h"

namespace {

// Version 1: a readme, a plug-in, a page, a user-owned list and two user-owned settings files.
void LayOutVersion1(const DistFolder& v1) {
  v1.Layout({{"setup.ini",
              "7\r\nD\r\nD plugins\r\nD DOC\\English\r\n1 Oxbarrow.exe\r\n1 readme.txt\r\n1 plugins\\old.dll\r\n"
              "1 DOC\\English\\old.htm\r\n0 users.lst\r\n0 settings.ini\r\n0 machines.lst\r\n"},
             {"Oxbarrow.exe", "program 1"},
             {"readme.txt", "read me"},
             {"plugins/old.dll", "plug-in"},
             {"DOC/English/old.htm", "page"},
             {"users.lst", "users"},
             {"settings.ini", "[settings]"},
             {"machines.lst", "host list"}});
}

// Version 2 keeps the program; settings.ini moves to a folder, machines.lst becomes hosts.lst.
void LayOutVersion2(const DistFolder& v2) {
  v2.Layout({{"setup.ini", "3\r\nD\r\nD Config\r\n1 Oxbarrow.exe\r\n0 Config\\settings.ini\r\n0 hosts.lst\r\n"},
             {"Oxbarrow.exe", "program 2"},
             {"Config/settings.ini", "[settings] new"},
             {"hosts.lst", "host list"}});
}

TEST(CheckPrevious, NamesEveryFileAnUpdateLeavesAndEveryUserOwnedFileThatMoved) {
  DistFolder v1, v2;
  LayOutVersion1(v1);
  LayOutVersion2(v2);
  Report report;
  CheckAgainstPrevious(Distribution(v2.Root(), report), v1.Root(), report);
  const std::string old = (v1.Root() / "setup.ini").string();
  const std::string stays =
      "; the uninstaller's lists do not remove it: it stays on every updated machine for ever, and the product "
      "folder with it";
  EXPECT_EQ(Lines(report),
            (std::vector<std::string>{
                old + ":6: warning: \"readme.txt\" is no longer installed: an update leaves the earlier copy in place" +
                    stays,
                old + ":7: warning: \"plugins\\old.dll\" is no longer installed: an update leaves the earlier copy in "
                      "place" + stays,
                old + ":8: warning: \"DOC\\English\\old.htm\" is no longer installed: an update leaves the earlier "
                      "copy in place; the uninstaller removes it",
                old + ":9: warning: the user-owned \"users.lst\" is no longer installed: the user's edits stay in it" +
                    stays,
                old + ":10: warning: the user-owned \"settings.ini\" is now \"Config\\settings.ini\": an update "
                      "installs \"Config\\settings.ini\" from the default, while the user's edits stay in "
                      "\"settings.ini\"" + stays,
                old + ":11: warning: the user-owned \"machines.lst\" is now \"hosts.lst\": an update installs "
                      "\"hosts.lst\" from the default, while the user's edits stay in \"machines.lst\"; the "
                      "uninstaller removes it"}));
}

// Without a file of the same content or name, an added user-owned file may still be the
// dropped one renamed: both are named. A user-owned file that became a "1" entry loses the
// user's edits at every update.
TEST(CheckPrevious, NamesPossibleRenamesAndUserOwnedFilesNoLongerUserOwned) {
  DistFolder v1, v2;
  v1.Layout({{"setup.ini", "1\r\nD\r\n0 prefs.cfg\r\n0 hosts.lst\r\n"}, {"prefs.cfg", "a=1"}, {"hosts.lst", "h"}});
  v2.Layout({{"setup.ini", "1\r\nD\r\n0 options.cfg\r\n1 hosts.lst\r\n"}, {"options.cfg", "a=1\r\nb=2"},
             {"hosts.lst", "h"}});
  Report report;
  CheckAgainstPrevious(Distribution(v2.Root(), report), v1.Root(), report);
  EXPECT_EQ(Lines(report),
            (std::vector<std::string>{
                (v1.Root() / "setup.ini").string() +
                    ":3: warning: the user-owned \"prefs.cfg\" is no longer installed: the user's edits stay in it, "
                    "and if it was renamed to \"options.cfg\", the update installs that from the default; the "
                    "uninstaller's lists do not remove it: it stays on every updated machine for ever, and the "
                    "product folder with it",
                (v1.Root() / "setup.ini").string() +
                    ":4: warning: the user-owned \"hosts.lst\" is a \"1\" entry now (line 4): every update "
                    "overwrites the user's edits"}));
}

// An update's log over what the previous version installed: user-owned files there are skipped.
TEST(CheckPrevious, PredictsTheUpdatesLog) {
  DistFolder v1, v2;
  LayOutVersion1(v1);
  LayOutVersion2(v2);
  v2.Write("setup.ini", "3\r\nD\r\n1 Oxbarrow.exe\r\n0 users.lst\r\n0 hosts.lst\r\n");
  v2.Write("users.lst", "default users");
  Report ignored;
  EXPECT_EQ(PredictedUpdateLog(Distribution(v2.Root(), ignored), v1.Root()),
            (std::vector<std::string>{
                "Create sub-dir \"C:\\Program Files\\Ambergrove\\Oxbarrow\\\" .. Ok",
                "copying file Oxbarrow.exe .. Ok", "copying file users.lst .. Skip",
                "copying file hosts.lst .. Ok", "copying uninstall.exe .. Ok", "Done"}));
}

}  // namespace
