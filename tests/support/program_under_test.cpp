/*
 * Works out which SETUP.EXE the tests drive and derives the folders around it. Each function reads
 * the environment afresh, so a variable changed during a run moves the later answers.
 */
#include "program_under_test.h"

#include <gtest/gtest.h>

#include <windows.h>

#ifndef OX_BUILD_DIR
#error "OX_BUILD_DIR must name the build tree"
#endif

std::string BuildDir() { return OX_BUILD_DIR; }

namespace {
std::string SetupUnderTestVariable() {
  char value[MAX_PATH * 2];
  const DWORD got = GetEnvironmentVariableA("OX_SETUP_UNDER_TEST", value, sizeof value);
  // A value too long for the buffer makes the call return the size needed, so it counts as unset,
  // like a missing one.
  std::string path = got > 0 && got < sizeof value ? std::string(value, got) : std::string();
  // FolderOf looks only for backslashes.
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); }
}  // namespace

std::string BuiltSetupExe() {
  const std::string named = SetupUnderTestVariable();
  return named.empty() ? BuildDir() + "SETUP.EXE" : named;
}

std::string OtherBuildUnderTest() {
  if (SetupUnderTestVariable().empty()) return std::string();
  // With C:\out\x86\SETUP.EXE the folder is C:\out\x86\, and without its last backslash the name
  // left is x86.
  std::string build = FolderOf(BuiltSetupExe());
  build.pop_back();
  return build.substr(build.find_last_of('\\') + 1);
}

std::string SampleDist() { return FolderOf(BuiltSetupExe()) + "dist\\"; }

std::string CopySetupAs(const std::string& dir, const std::string& name) {
  std::string target = dir + name;
  EXPECT_TRUE(CopyFileA(BuiltSetupExe().c_str(), target.c_str(), FALSE)) << "copy to " << target;
  return target;
}
