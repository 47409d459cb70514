// The pass over the manifest that every install and update makes: a log line per entry,
// folders made, files copied, then the setup's copy of itself as the uninstaller. Each entry
// is planned as it is read and applied at once, so reading, logging and copying keep their
// order (a read fault half-way included).
#pragma once
#include <string>

#include "setup/install_apply.h"
#include "setup/manifest.h"
#include "setup/setup_host.h"

// Sees every step of a pass: when it is planned (before its log line) and its outcome.
class StepObserver {
public:
  virtual ~StepObserver() = default;
  virtual void Planned(const InstallStep&) {}
  virtual void Applied(const InstallStep&, StepOutcome) {}
};

// Reads the count and every entry from manifest and does what each asks into destination
// (which ends with a backslash), then copies the setup program there as the uninstaller. An
// entry whose path would lead out of the distribution or the destination (see
// CheckEntryPath) is refused: its line gets "Error" and nothing is read or made for it.
// Returns false when a file copy failed or an entry was refused. Read errors and a negative
// count raise, as the reader does.
bool InstallPass(SetupHost& host, ByteSource& manifest, InstallFiles& files, const SetupJob& job,
                 const std::string& destination, StepObserver* observer = nullptr);
