#include "install_run.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "control_ids.h"
#include "files.h"
#include "program_under_test.h"
#include "setup_driver.h"
#include "test_folder.h"
#include "wait_until.h"
#include "window_automation.h"

namespace {

std::wstring Wide(const std::string& ansi) {
  std::wstring wide(ansi.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(),
                                  static_cast<int>(wide.size())));
  return wide;
}

std::string Ansi(const std::wstring& wide) {
  std::string ansi(wide.size() * 2, '\0');
  ansi.resize(WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(),
                                  static_cast<int>(ansi.size()), nullptr, nullptr));
  return ansi;
}

// Through the wide calls with the "\\?\" prefix, so a distribution may lie deeper than an
// ANSI call reaches.
std::wstring LongPath(const std::string& ansi) { return L"\\\\?\\" + Wide(ansi); }

void MakeFoldersOf(const std::string& root, const std::string& relative) {
  for (size_t slash = relative.find('\\'); slash != std::string::npos; slash = relative.find('\\', slash + 1))
    CreateDirectoryW(LongPath(root + relative.substr(0, slash)).c_str(), nullptr);
}

void ListBelow(const std::string& folder, const std::string& relative, std::vector<std::string>& items) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(LongPath(folder + relative + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const std::string path = relative + Ansi(name) + (isFolder ? "\\" : "");
    items.push_back(path);
    if (isFolder) ListBelow(folder, path, items);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

Place::Place() : programFiles(TestDir() + "Program Files"), dest(programFiles + "\\Ambergrove\\Oxbarrow\\") {
  CreateDirectoryA(programFiles.c_str(), nullptr);
}

void WriteBelow(const std::string& root, const std::string& relative, const std::string& bytes) {
  MakeFoldersOf(root, relative);
  const HANDLE file = CreateFileW(LongPath(root + relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << root + relative;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

LaidOut LayOut(const DistributionContents& contents, const std::string& name) {
  LaidOut laid;
  laid.folder = TestDir() + name;
  if (contents.distributionDepth > laid.folder.size()) laid.folder.resize(contents.distributionDepth, 'd');
  laid.folder += '\\';
  CreateDirectoryA(laid.folder.c_str(), nullptr);
  laid.manifest = contents.manifest;
  WriteFileBytes(laid.folder + "setup.ini", laid.manifest);
  for (const ContentsFile& file : contents.files) WriteBelow(laid.folder, file.path, "content of " + file.path);
  for (const std::string& folder : contents.emptyFolders) {
    MakeFoldersOf(laid.folder, folder + "\\");
    CreateDirectoryW(LongPath(laid.folder + folder).c_str(), nullptr);
  }
  // Read-only last: a later file may lie below the same folders.
  for (const ContentsFile& file : contents.files)
    if (file.readOnly) SetFileAttributesW(LongPath(laid.folder + file.path).c_str(), FILE_ATTRIBUTE_READONLY);
  laid.setupExe = CopySetupAs(laid.folder, "SETUP.EXE");
  Report listing;
  EXPECT_TRUE(ListTree(PathFromUtf8(laid.folder), listing, laid.tree));
  return laid;
}

InstallPlace ModelPlace(const Place& place, const LaidOut& laid) {
  InstallPlace model{place.dest, {place.programFiles}};
  model.distributionFolder = laid.folder;
  return model;
}

Prediction PredictFor(const Place& place, const LaidOut& laid) {
  return PredictInstall(laid.manifest, DistributionFiles(laid.tree), ModelPlace(place, laid));
}

Lines TextsOf(const Prediction& prediction) {
  Lines texts;
  for (const PredictedLine& line : prediction.lines) texts.push_back(line.text);
  return texts;
}

Lines RealLog(const LaidOut& laid, int button, const std::string& dest) {
  SetupDriver setup(kRunTimeout);
  if (!setup.Start(laid.setupExe, "/t")) {
    ADD_FAILURE() << "no setup window";
    return {};
  }
  setup.RunInto(button, dest);
  // The run ends in the completion dialog, the warning after a failed copy, or the error box.
  EXPECT_TRUE(WaitUntil(
      [&] {
        DWORD id = 0;
        GetWindowThreadProcessId(setup.Window(), &id);
        return WaitForWindow(id, "TForm3", "Setup complete", 0) != nullptr || WaitForMessageBox(id, 0) != nullptr;
      },
      kRunTimeout))
      << setup.Log();
  Lines log = setup.LogLines();
  setup.Kill();
  return log;
}

std::vector<std::string> RealTree(const std::string& dest) {
  std::vector<std::string> items;
  ListBelow(dest, "", items);
  std::sort(items.begin(), items.end());
  return items;
}
