/*
 * Changes environment variables for the lifetime of an object, and finds new self-removal folders
 * by comparing a listing taken at construction with a later one.
 */
#include "environment.h"

#include <windows.h>

#include <algorithm>

#include "files.h"
#include "uninstall/self_removal.h"

// Only the pointer to the name is kept, so the text must outlive the object; a string literal
// does.
ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const std::string& value) : name_(name) {
  char buffer[4096];
  const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  existed_ = length > 0 && length < sizeof buffer;
  if (existed_) saved_.assign(buffer, length);
  SetEnvironmentVariableA(name, value.c_str());
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
  // A null value deletes the variable, so one that was not set before is gone again and not left
  // behind as empty.
  SetEnvironmentVariableA(name_, existed_ ? saved_.c_str() : nullptr);
}

std::vector<std::string> SelfRemovalFoldersIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const std::string& name : FolderEntries(folder))
    if (name.size() == 32 && name.find_first_not_of("0123456789abcdef") == std::string::npos &&
        FolderExists(folder + name))
      found.push_back(folder + name + "\\");
  std::sort(found.begin(), found.end());
  return found;
}

NewSelfRemovalFolders::NewSelfRemovalFolders()
    : folder_(SystemTemporaryFolder()), before_(SelfRemovalFoldersIn(folder_)) {}

std::vector<std::string> NewSelfRemovalFolders::Now() const {
  std::vector<std::string> now = SelfRemovalFoldersIn(folder_), added;
  // set_difference needs both lists sorted, which SelfRemovalFoldersIn sees to. With a and c
  // before and b and c now, the result is b; the vanished a is not reported.
  std::set_difference(now.begin(), now.end(), before_.begin(), before_.end(), std::back_inserter(added));
  return added;
}
