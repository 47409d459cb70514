#include "rtl/security.h"

#include <aclapi.h>
#include <sddl.h>

namespace {

// The token's answer to one question, in a buffer large enough for any answer we ask for
// (a SID is at most 68 bytes).
struct TokenAnswer {
  alignas(8) unsigned char bytes[128];
};

bool AskToken(TOKEN_INFORMATION_CLASS question, TokenAnswer& answer) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  const ScopedHandle owned(token);
  DWORD length = 0;
  return GetTokenInformation(token, question, answer.bytes, sizeof answer.bytes, &length) != FALSE;
}

}  // namespace

bool IsElevated() {
  // Systems before Vista know no elevation: the question fails there, and the answer is no.
  TokenAnswer answer;
  if (!AskToken(TokenElevation, answer)) return false;
  return reinterpret_cast<const TOKEN_ELEVATION*>(answer.bytes)->TokenIsElevated != 0;
}

bool OwnedByThisProcess(HANDLE object) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(object, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor) != ERROR_SUCCESS)
    return false;
  const ScopedLocalMemory ownedDescriptor(descriptor);
  TokenAnswer defaultOwner, user;
  if (owner == nullptr || !AskToken(TokenOwner, defaultOwner) || !AskToken(TokenUser, user)) return false;
  const PSID ours = reinterpret_cast<const TOKEN_OWNER*>(defaultOwner.bytes)->Owner;
  if (EqualSid(owner, ours)) return true;
  // Where what we make is not owned by the Administrators (no elevation; or Wine, which
  // names the user as every file's owner), the user's own processes own theirs under the
  // same name: the user's name is all the owner can tell.
  return !IsWellKnownSid(ours, WinBuiltinAdministratorsSid) &&
         EqualSid(owner, reinterpret_cast<const TOKEN_USER*>(user.bytes)->User.Sid);
}

const char* ProtectedAccessText(ProtectedAccess kind) {
  // P: nothing inherited from above. FA full control; 0x1200a9 read, run and read attributes;
  // OICI: handed down to files and folders inside. What an administrator runs later is owned
  // by the Administrators too: an owner may always rewrite the list.
  switch (kind) {
    case ProtectedAccess::kPrivateFolder: return "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
    case ProtectedAccess::kSharedProgram: return "O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200a9;;;WD)";
    case ProtectedAccess::kProductFolder: return "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";
  }
  return "";
}

EXPLICIT_ACCESSA UsersMayChange() {
  // Read, write, run and delete (the system's "Modify"), on this file only.
  constexpr DWORD kModify = 0x1301bf;
  static struct {
    alignas(8) unsigned char bytes[SECURITY_MAX_SID_SIZE];
  } users;
  DWORD size = sizeof users.bytes;
  static const bool made = CreateWellKnownSid(WinBuiltinUsersSid, nullptr, users.bytes, &size) != FALSE;
  EXPLICIT_ACCESSA access = {};
  access.grfAccessPermissions = kModify;
  access.grfAccessMode = GRANT_ACCESS;
  access.grfInheritance = NO_INHERITANCE;
  access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  access.Trustee.ptstrName = made ? reinterpret_cast<LPSTR>(users.bytes) : nullptr;
  return access;
}

ScopedLocalMemory ProtectedDescriptor(ProtectedAccess kind) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(ProtectedAccessText(kind), SDDL_REVISION_1, &descriptor,
                                                            nullptr))
    return ScopedLocalMemory();
  return ScopedLocalMemory(descriptor);
}
