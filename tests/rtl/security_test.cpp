// The access lists the program gives what an administrator's process leaves where standard
// users could change it. Wine keeps no access lists on files, so what is checked is the
// descriptor the program builds (read back in the system's text form) and that files and
// folders are made with it without an error.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include "rtl/file_utils.h"
#include "rtl/security.h"
#include "test_support.h"

namespace {

// The descriptor as the system reads it back.
std::string TextOf(const ScopedLocalMemory& descriptor) {
  char* text = nullptr;
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorA(
          descriptor.Get(), SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text, nullptr))
    return "error " + std::to_string(GetLastError());
  const ScopedLocalMemory owned(text);
  return text;
}

TEST(ProtectedAccess, DescriptorsGrantChangeToSystemAndAdministratorsOnly) {
  struct Case {
    ProtectedAccess kind;
    const char* text;
  } cases[] = {
      // Full control for SYSTEM and the Administrators, handed down to what is made inside;
      // nothing inherited, no one else.
      {ProtectedAccess::kPrivateFolder, "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)"},
      // Owned by the Administrators; everyone may read and run it (0x1200a9: read data,
      // attributes and extended attributes, run, read the list, synchronise), no more.
      {ProtectedAccess::kSharedProgram, "O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200a9;;;WD)"},
      // A product folder, as Program Files: owned by the Administrators, who with SYSTEM may
      // change it; Users may read and run what is in it; handed down, nothing inherited
      // from the drive's root (which lets Authenticated Users change what is made below it).
      {ProtectedAccess::kProductFolder, "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(ProtectedAccessText(c.kind), c.text);
    const ScopedLocalMemory descriptor = ProtectedDescriptor(c.kind);
    ASSERT_TRUE(descriptor.Valid()) << c.text;
    EXPECT_EQ(TextOf(descriptor), c.text);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(descriptor.Get(), &control, &revision));
    EXPECT_NE(control & SE_DACL_PROTECTED, 0) << c.text;
  }
}

TEST(ProtectedAccess, FilesAndFoldersAreMadeWithThem) {
  for (ProtectedAccess kind :
       {ProtectedAccess::kPrivateFolder, ProtectedAccess::kSharedProgram, ProtectedAccess::kProductFolder}) {
    const ScopedLocalMemory descriptor = ProtectedDescriptor(kind);
    SECURITY_ATTRIBUTES security = {sizeof security, descriptor.Get(), FALSE};
    const std::string folder = TestDir() + "folder" + std::to_string(static_cast<int>(kind));
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), &security)) << GetLastError();
    const ScopedHandle file(CreateFileA((folder + "\\file").c_str(), GENERIC_WRITE, 0, &security, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(file.Valid()) << GetLastError();
  }
}

// A file the product keeps the user's settings in, in a product folder others may only read:
// Users may also change it, by one entry of its own before what it inherited.
TEST(ProtectedAccess, AUserOwnedFileLetsUsersChangeItBesideWhatItInherits) {
  PSECURITY_DESCRIPTOR inheritedDescriptor = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(
      "D:AI(A;ID;FA;;;SY)(A;ID;FA;;;BA)(A;ID;0x1200a9;;;BU)", SDDL_REVISION_1, &inheritedDescriptor, nullptr));
  const ScopedLocalMemory ownedInherited(inheritedDescriptor);
  BOOL present = FALSE, defaulted = FALSE;
  PACL inherited = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(inheritedDescriptor, &present, &inherited, &defaulted));
  EXPLICIT_ACCESSA users = UsersMayChange();
  PACL changed = nullptr;
  ASSERT_EQ(SetEntriesInAclA(1, &users, inherited, &changed), static_cast<DWORD>(ERROR_SUCCESS));
  const ScopedLocalMemory ownedChanged(changed);
  SECURITY_DESCRIPTOR descriptor;
  ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, changed, FALSE));
  char* text = nullptr;
  ASSERT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorA(&descriptor, SDDL_REVISION_1,
                                                                   DACL_SECURITY_INFORMATION, &text, nullptr));
  const ScopedLocalMemory ownedText(text);
  // 0x1301bf: read, write, run and delete (Modify), on this file only.
  EXPECT_STREQ(text, "D:(A;;0x1301bf;;;BU)(A;ID;FA;;;SY)(A;ID;FA;;;BA)(A;ID;0x1200a9;;;BU)");
}

TEST(ProtectedAccess, WhatWeMakeIsOursAndWeRunElevatedUnderWine) {
  // Every Wine process runs with an elevated token.
  EXPECT_TRUE(IsElevated());
  const std::string folder = TestDir() + "ours";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  const HeldFolder held(folder, READ_CONTROL);
  ASSERT_TRUE(held.Held());
  EXPECT_TRUE(OwnedByThisProcess(held.Handle()));
}

}  // namespace
