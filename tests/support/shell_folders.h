// The shell's folders of the current user, pointed into the test's folder while a test runs.
#pragma once
#include <string>

// Points the current user's "Shell Folders" values Desktop, Programs and Start Menu at folders
// of the test (created here) and puts the old values back when it goes.
class RedirectedShellFolders {
public:
  explicit RedirectedShellFolders(const std::string& root);
  ~RedirectedShellFolders();
  RedirectedShellFolders(const RedirectedShellFolders&) = delete;
  RedirectedShellFolders& operator=(const RedirectedShellFolders&) = delete;
  const std::string& Desktop() const { return desktop_; }    // with a trailing backslash
  const std::string& Programs() const { return programs_; }  // with a trailing backslash
  // Empties all four values: then neither the "Shell Folders" values nor the shell's own
  // lookup (which reads "User Shell Folders") can name the two folders.
  void MakeUnfindable();
  // Points the Desktop and Programs values at other folders (given with a trailing
  // backslash), as a user may set them.
  void PointAt(const std::string& desktop, const std::string& programs);

private:
  std::string desktop_, programs_;
  std::string old_[2][3];  // [Shell Folders, User Shell Folders][Desktop, Programs, Start Menu]
};
