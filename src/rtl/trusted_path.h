// A folder's path walked from its root one folder at a time, each held while the work in it
// goes on. Paths the user's registry names (the desktop, the Programs menu) may pass through
// links the user made anywhere on the way, and an administrator's process that follows one
// writes or deletes where the user chose. A link (a junction or symbolic link) is followed
// only when the Administrators, SYSTEM or TrustedInstaller own it, the rule Windows'
// RedirectionGuard applies.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "rtl/scoped.h"

class TrustedPath {
public:
  enum class Trust {
    kTrusted,    // every folder on the way is there, no link or only trusted ones; all held
    kUntrusted,  // a link someone else owns, or a folder that cannot be opened to tell
    kMissing,    // a folder on the way does not exist (or is a file): nothing to follow
  };
  // Walks a full path ("C:\..." or "\\server\share\...", with or without a trailing
  // backslash). Each folder is held open without delete sharing, so nobody can rename it or
  // put a link in its place until the object goes.
  explicit TrustedPath(const std::string& folder);
  Trust Result() const { return trust_; }

private:
  std::vector<ScopedHandle> held_;
  Trust trust_ = Trust::kUntrusted;
};

// A link whose owner is this may be followed: the Administrators, SYSTEM or TrustedInstaller.
bool IsTrustedLinkOwner(PSID owner);
