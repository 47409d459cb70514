/*
 * Finds the registry view the setup program writes to, and clears or spoils keys for the tests.
 */
#include "registry_views.h"

#include "program_under_test.h"
#include "rtl/scoped.h"

// Worked out once and kept, so OX_SETUP_UNDER_TEST must be set before the first call. A program
// whose type cannot be read counts as 64-bit.
REGSAM RegistryViewUnderTest() {
  static const REGSAM view = [] {
    DWORD type = 0;
    return GetBinaryTypeA(BuiltSetupExe().c_str(), &type) && type == SCS_32BIT_BINARY ? KEY_WOW64_32KEY
                                                                                       : KEY_WOW64_64KEY;
  }();
  return view;
}

void DeleteKeyInBothViews(HKEY root, const std::string& key) {
  const std::string path = !key.empty() && key[0] == '\\' ? key.substr(1) : key;
  // "\Software\Acme" gives the parent "Software" and the name "Acme"; without a backslash the
  // parent is the root itself.
  const size_t split = path.find_last_of('\\');
  const std::string parentPath = split == std::string::npos ? std::string() : path.substr(0, split);
  const std::string name = path.substr(split + 1);
  for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    HKEY opened;
    // A parent missing in one view must not keep the other from being cleared.
    if (RegOpenKeyExA(root, parentPath.c_str(), 0, KEY_ALL_ACCESS | view, &opened) != ERROR_SUCCESS) continue;
    const ScopedRegKey parent(opened);
    RegDeleteTreeA(parent.Get(), name.c_str());
  }
}

bool WriteValueOfTheWrongType(HKEY root, const std::string& key, const char* name) {
  const std::string path = !key.empty() && key[0] == '\\' ? key.substr(1) : key;
  HKEY opened = nullptr;
  // No view flag is given, so a redirected key is written in the test process's own view.
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) != ERROR_SUCCESS)
    return false;
  const ScopedRegKey owned(opened);
  const DWORD number = 7;
  return RegSetValueExA(owned.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number) ==
         ERROR_SUCCESS;
}
