// One install or update pass over the manifest: folders created, files copied from the
// distribution folder into the destination, a log line per entry, the uninstaller copied
// and registered. It runs inside the setup window, which it reaches only through SetupHost,
// so it can be driven without a window as well.
#pragma once
#include <string>

#include "setup/setup_host.h"

// How a run ended: whether every file was copied, and the destination it copied into (as
// it corrected it); or that it went back before copying anything, for want of room.
struct SetupOutcome {
  bool succeeded = false;
  bool wentBack = false;
  std::string destination;
};

// Runs one pass. An empty destination stands for what leaving an empty path box gives.
// Before the first copy it measures the room the run needs (MeasureRoom); when the volume
// is short of it the host is asked, and may go back before anything is written.
// Manifest read errors, a negative entry count and a failure to store the uninstall entry
// raise (the error box shows them); the host hears RunEnded first, so the user can retry or
// leave.
SetupOutcome RunSetup(SetupHost& host, const SetupJob& job);

// Writes the uninstall entry for a destination folder (ending with a backslash). Nothing is
// stored, and nothing reported, when the key cannot be opened; a value that cannot be
// stored raises "Failed to set data for '<name>'".
void RegisterUninstaller(const std::string& destination);
