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
  for (ProtectedAccess kind : {ProtectedAccess::kPrivateFolder, ProtectedAccess::kSharedProgram}) {
    const ScopedLocalMemory descriptor = ProtectedDescriptor(kind);
    SECURITY_ATTRIBUTES security = {sizeof security, descriptor.Get(), FALSE};
    const std::string folder = TestDir() + "folder" + std::to_string(static_cast<int>(kind));
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), &security)) << GetLastError();
    const ScopedHandle file(CreateFileA((folder + "\\file").c_str(), GENERIC_WRITE, 0, &security, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(file.Valid()) << GetLastError();
  }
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
