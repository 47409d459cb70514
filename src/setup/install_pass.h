// The pass over the manifest that every install and update makes: a log line per entry,
// folders made, files copied, then the setup's copy of itself as the uninstaller. It reaches
// the file system only through InstallFiles, so the same pass runs on a Windows volume and,
// in the distribution kit, on a model of one (what the kit predicts is what this code does).
#pragma once
#include <string>

#include "setup/entry_path.h"
#include "setup/manifest.h"
#include "setup/setup_host.h"

// The file operations a pass needs; paths are full paths as the pass builds them.
class InstallFiles {
public:
  virtual ~InstallFiles() = default;
  // True when the path (with or without one trailing backslash) names an existing folder.
  virtual bool IsDirectory(const std::string& path) = 0;
  // The folder and every missing folder above it, made from the top down; false at the
  // first one that cannot be made.
  virtual bool MakePath(const std::string& path) = 0;
  // True when the path names an existing file (not a folder).
  virtual bool IsPlainFile(const std::string& path) = 0;
  // Copies source onto target, replacing a file there; true on success. A user-owned file
  // ("0" entry) is one the product keeps the user's settings in.
  virtual bool CopyReplacing(const std::string& source, const std::string& target, bool userOwned) = 0;
  // Copies the setup program itself onto target, replacing a file there; true on success.
  virtual bool CopyUninstaller(const std::string& target) = 0;
  // An entry was refused for where its path would lead (nothing was done for it).
  virtual void Refused(EntryPathFault) {}
};

// Reads the count and every entry from manifest and does what each asks into destination
// (which ends with a backslash), then copies the setup program there as the uninstaller. An
// entry whose path would lead out of the distribution or the destination (see
// CheckEntryPath) is refused: its line gets "Error" and nothing is read or made for it.
// Returns false when a file copy failed or an entry was refused. Read errors and a negative
// count raise, as the reader does.
bool InstallPass(SetupHost& host, ByteSource& manifest, InstallFiles& files, const SetupJob& job,
                 const std::string& destination);
