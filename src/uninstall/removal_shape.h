// How the uninstaller removes the product folder's contents, as a list of operations in the
// order it does them: the folders it enters and removes once empty, the files it deletes by
// name and by mask, and what it looks at afterwards to tell whether anything was left. The
// uninstaller walks the list on Windows; the distribution kit walks the same list to judge
// a manifest and to write a package's removal rows, so the three cannot disagree.
// Portable: no Windows call.
#pragma once
#include <string>
#include <vector>

struct RemovalOp {
  enum Kind {
    kEnter,            // work inside the folder (only a plain folder, held until its kLeave)
    kEnterToRemove,    // the same, and the folder goes at its kLeave once empty (a link in its place goes as a link)
    kLeave,            // ends the innermost kEnter or kEnterToRemove
    kDeleteLeftovers,  // the copies a killed setup left unfinished in the folder
    kDeleteByMask,     // the files of the folder the mask matches (names that begin with a dot aside)
    kDeleteFile,       // one file
    kJudgeFolder,      // the removal left something when the folder is still there
    kJudgeFile,        // the removal left something when the file is still there
  };
  Kind kind;
  std::string folder;  // relative to the product folder, backslashes ("" for the product folder itself)
  std::string name;    // the file or the mask, for the kinds that name one
};

// The list, built once from the uninstaller's known files.
const std::vector<RemovalOp>& RemovalShape();

// Joins a folder of the shape and a name below it ("" for the product folder).
std::string RemovalPath(const std::string& folder, const std::string& name);
