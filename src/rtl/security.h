// Who this process runs as, and the access lists the program gives what it leaves where a
// standard user could otherwise change it before an administrator's process uses it.
#pragma once
#include <windows.h>

#include "rtl/scoped.h"

// True when the process runs with administrator rights in force (an elevated token).
bool IsElevated();

// True when an object (a handle opened with READ_CONTROL) has the owner this process gives
// what it creates: the Administrators when elevated, else the user. Something a standard
// process made in our stead fails this when we are elevated (where our things are owned by
// the Administrators).
bool OwnedByThisProcess(HANDLE object);

// Access lists that let only SYSTEM and the Administrators change an object; nothing is
// inherited from the folder above.
enum class ProtectedAccess {
  // A folder of our own: full control for SYSTEM and Administrators, handed down to
  // everything created inside; nobody else may even open it.
  kPrivateFolder,
  // A program others run: SYSTEM and Administrators own and may change or delete it,
  // everyone may read and run it.
  kSharedProgram,
};

// The access list in the system's text form (SDDL).
const char* ProtectedAccessText(ProtectedAccess kind);
// The security descriptor made from that text; an empty holder when the system cannot
// make it.
ScopedLocalMemory ProtectedDescriptor(ProtectedAccess kind);
