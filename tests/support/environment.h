// This process's environment, which the programs it starts inherit, changed for a while.
#pragma once
#include <string>
#include <vector>

// Sets an environment variable of this process (inherited by the programs it starts) and
// puts the old value back when it goes.
class ScopedEnvironmentVariable {
public:
  ScopedEnvironmentVariable(const char* name, const std::string& value);
  ~ScopedEnvironmentVariable();
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
  const char* name_;
  std::string saved_;
  bool existed_ = false;
};

// Points this process's temporary folder (TMP and TEMP, inherited by the programs it
// starts) at the given folder, with a trailing backslash, and back when it goes.
class RedirectedTemporaryFolder {
public:
  explicit RedirectedTemporaryFolder(const std::string& folder) : tmp_("TMP", folder), temp_("TEMP", folder) {}

private:
  ScopedEnvironmentVariable tmp_, temp_;
};

// The folders the self-removal made in a folder (given with a trailing backslash): names of
// 32 hexadecimal digits, with a trailing backslash, sorted.
std::vector<std::string> SelfRemovalFoldersIn(const std::string& folder);

// The self-removal folders that appear in the system's own temporary folder (where every
// elevated uninstaller, so every one under Wine, makes them) after this object was made.
class NewSelfRemovalFolders {
public:
  NewSelfRemovalFolders();
  std::vector<std::string> Now() const;
  bool Any() const { return !Now().empty(); }

private:
  std::string folder_;
  std::vector<std::string> before_;
};
