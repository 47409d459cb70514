// The package's names under a Japanese Windows (code page 932, from the Linux locale this
// program and msiexec run in): a database of code page 1252 is read as Windows-1252 whatever
// the machine's code page, so "Café.txt" is installed as "Café.txt". A database of no code
// page is read in the machine's, and Wine installed "Caf・txt".
#include <gtest/gtest.h>

#include <algorithm>

#include "rtl/strings.h"
#include "test_support.h"

namespace {

// The names in a folder, in UTF-16 as Windows holds them (the test runs in code page 932).
std::vector<std::wstring> NamesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (std::wstring(found.cFileName) != L"." && std::wstring(found.cFileName) != L"..") names.push_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

TEST(MsiCodePage, NamesOutsideAsciiSurviveAnotherAnsiCodePage) {
  ASSERT_EQ(GetACP(), 932u) << "run under a Japanese locale";
  const std::string package = TestPackage("oxbarrow-names.msi");
  const std::string productCode = PackageProperty(package, "ProductCode");
  ASSERT_FALSE(productCode.empty()) << "no package " << package;
  const RemovedProducts removed({productCode});
  const std::string dest = TestDir() + "names";
  ASSERT_EQ(Msiexec("/i " + QuotedPath(package) + " INSTALLDIR=" + QuotedPath(dest) + " DESKTOPICON=0 PROGRAMGROUP=0"),
            0);
  EXPECT_EQ(NamesIn(Wide(dest)), (std::vector<std::wstring>{L"Caf\u00e9.txt", L"doc"}));
  EXPECT_EQ(NamesIn(Wide(dest) + L"\\doc"), std::vector<std::wstring>{L"Soci\u00e9t\u00e9.htm"});
  ASSERT_EQ(Msiexec("/x " + productCode), 0);
}

}  // namespace
