// The install and update run driven without a window, over real files and the real
// registry: a host standing in for the setup window, and a distribution folder (the run's
// program folder) with a destination below the test's own folder.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "footprint.h"
#include "program_start.h"
#include "rtl/exceptions.h"
#include "rtl/registry.h"
#include "setup/setup_run.h"
#include "setup/win01.h"
#include "test_support.h"

// Stands in for the setup window: keeps the path box text, the log and what was called, and
// what the window does with a run's outcome (the completion or the warning).
class RecordingHost : public SetupHost {
public:
  std::string destination;
  Lines log;
  bool logShown = false, controlsEnabled = true;
  int progressMax = 100, progress = 0, messagePumps = 0, corrections = 0;
  std::vector<std::string> warnings;
  std::vector<std::string> roomQuestions;  // asked before anything was copied
  bool goOnWithoutRoom = true;             // the answer
  std::vector<std::pair<SetupMode, std::string>> completions;

  void RunStarted() override {
    controlsEnabled = false;
    logShown = true;
    log.clear();
  }
  void DestinationCorrected(const std::string& text) override {
    ++corrections;
    destination = text;
  }
  void AddLogLine(const std::string& line) override { log.push_back(line); }
  void AppendToLastLogLine(const std::string& word) override { log.back() += word; }
  void SetProgressMax(int max) override { progressMax = max; }
  void SetProgress(int position) override { progress = position; }
  void ProcessMessages() override {
    ++messagePumps;
    // While the run lets messages through, every control that could start another run or
    // close the window is disabled.
    EXPECT_FALSE(controlsEnabled);
  }
  bool GoOnWithoutRoom(const std::string& question) override {
    roomQuestions.push_back(question);
    return goOnWithoutRoom;
  }
  void RunEnded() override { controlsEnabled = true; }
  bool AllEnabled() const { return controlsEnabled; }
};

struct Uninstall {
  std::string displayName, uninstallString;
  bool exists = false;
};

inline Uninstall ReadUninstallEntry() {
  Uninstall entry;
  TRegistry reg(HKEY_LOCAL_MACHINE, KEY_READ);
  if (reg.OpenKey(footprint::kUninstallKey, false)) {
    entry.exists = true;
    entry.displayName = reg.ReadString(footprint::kDisplayNameValue);
    entry.uninstallString = reg.ReadString(footprint::kUninstallStringValue);
  }
  return entry;
}

// A distribution folder (the program folder of the run) and a destination under TestDir().
class SetupRunTest : public testing::Test {
protected:
  void SetUp() override {
    TRegistry(HKEY_LOCAL_MACHINE).DeleteKey(footprint::kUninstallKey);
    dist = TestDir() + "dist\\";
    CreateDirectoryA(dist.c_str(), nullptr);
    dest = TestDir() + "Program Files\\Ambergrove\\Oxbarrow\\";
    host.destination = dest;
  }
  void TearDown() override {
    TRegistry(HKEY_LOCAL_MACHINE).DeleteKey(footprint::kUninstallKey);
  }
  void Distribute(const std::string& relative, const std::string& content) {
    const std::string path = dist + relative;
    for (size_t slash = path.find('\\', dist.size()); slash != std::string::npos; slash = path.find('\\', slash + 1))
      CreateDirectoryA(path.substr(0, slash).c_str(), nullptr);
    WriteFileBytes(path, content);
  }
  void Manifest(const std::string& text) { WriteFileBytes(dist + "setup.ini", text); }
  // A run from the distribution folder into the path box's text.
  bool Run(SetupMode mode) {
    const SetupOutcome outcome = RunSetup(host, {dist, host.destination, mode, ProgramFile(), listDigest});
    if (outcome.succeeded)
      host.completions.emplace_back(mode, outcome.destination);
    else if (!outcome.wentBack)
      host.warnings.push_back(kSetupWarning);
    return outcome.succeeded;
  }
  std::string RunError(SetupMode mode) {
    try {
      Run(mode);
    } catch (const Exception& e) {
      return e.Message();
    }
    return "";
  }
  void MakeDestination() { CreateDirectoryA((TestDir() + "Program Files").c_str(), nullptr);
                           CreateDirectoryA((TestDir() + "Program Files\\Ambergrove").c_str(), nullptr);
                           CreateDirectoryA(dest.c_str(), nullptr); }

  RecordingHost host;
  std::string dist, dest;
  Sha256Digest listDigest = {};  // what the program carries: all zero for one the kit did not make
};
