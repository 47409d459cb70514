// Test entry: every test gets its own fresh, empty folder as its current folder. The folder
// is removed after a passing test and kept after a failing one, for a look at what was left.
#include <gtest/gtest.h>

#include <windows.h>

#include "files.h"
#include "test_folder.h"

namespace {
class FreshFolderPerTest : public testing::EmptyTestEventListener {
public:
  void OnTestStart(const testing::TestInfo& info) override {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string dir = std::string(temp) + "oxtest-" + std::to_string(GetCurrentProcessId()) + "-" +
                      info.test_suite_name() + "." + info.name();
    for (char& c : dir)
      if (c == '/') c = '_';
    RemoveTree(dir);
    CreateDirectoryA(dir.c_str(), nullptr);
    dir += '\\';
    SetTestDir(dir);
    GetCurrentDirectoryA(sizeof original_, original_);
    SetCurrentDirectoryA(dir.c_str());
  }

  void OnTestEnd(const testing::TestInfo& info) override {
    SetCurrentDirectoryA(original_);
    if (info.result()->Passed()) RemoveTree(TestDir());
  }

private:
  char original_[MAX_PATH] = {};
};
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshFolderPerTest);
  return RUN_ALL_TESTS();
}
