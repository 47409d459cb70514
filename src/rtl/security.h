// Who this process runs as, and the access lists the program gives what it leaves where a
// standard user could otherwise change it before an administrator's process uses it.
#pragma once
#include <windows.h>
#include <aclapi.h>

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
  // A product folder the setup makes, as Program Files is protected: SYSTEM and the
  // Administrators may change it, everyone else (Users) may read and run what is in it;
  // handed down to everything made inside, nothing inherited from the drive (whose root
  // lets every signed-in user change what is made below it).
  kProductFolder,
};

// The entry that also lets every user (Users) change a file: read, write, run and delete.
// A file the product keeps the user's settings in, in a product folder others may only read.
EXPLICIT_ACCESSA UsersMayChange();

// The access list in the system's text form (SDDL).
const char* ProtectedAccessText(ProtectedAccess kind);
// The security descriptor made from that text; an empty holder when the system cannot
// make it.
ScopedLocalMemory ProtectedDescriptor(ProtectedAccess kind);
