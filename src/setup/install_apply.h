// Applying a planned step to a volume through InstallFiles: the real Windows volume in
// SETUP.EXE, a model of one in the distribution kit (what the kit predicts is what this code
// does).
#pragma once
#include <string>
#include <unordered_set>

#include "setup/install_plan.h"

// The file operations a step needs; paths are full paths as the plan built them.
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
  // Copies a file entry's source onto its target, replacing a file there; true on success. A
  // user-owned file ("0" entry) is one the product keeps the user's settings in.
  virtual bool CopyReplacing(const InstallStep& step) = 0;
  // Copies the setup program itself onto target, replacing a file there; true on success.
  virtual bool CopyUninstaller(const std::string& target) = 0;
  // An entry was refused for where its path would lead (nothing was done for it).
  virtual void Refused(EntryPathFault) {}
};

// The folders of the destination a pass found or made, as its entries name them: a folder
// test before every file costs, under Wine, a tenth of copying a small one, and the files of
// a manifest come folder by folder.
using KnownFolders = std::unordered_set<std::string>;

StepOutcome ApplyStep(const InstallStep& step, InstallFiles& files, KnownFolders& known);
