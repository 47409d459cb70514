// What the built SETUP.EXE tells the system about itself: its manifest, its version and its
// icon; and that the system acts on the manifest when the program runs under either name.
#include <gtest/gtest.h>

#include <windows.h>

#include <psapi.h>

#include "test_support.h"

namespace {

// Opens SETUP.EXE as a data file: its resources can be read while none of its code runs and its
// imports are not loaded.
class SetupExeResources : public testing::Test {
protected:
  void SetUp() override {
    module = LoadLibraryExA(BuiltSetupExe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << BuiltSetupExe() << " error " << GetLastError();
  }
  // Also runs when SetUp failed, hence the null check.
  void TearDown() override {
    if (module != nullptr) FreeLibrary(module);
  }
  // Takes type before name, the reverse of FindResourceA. The bytes are copied out, so the result
  // does not depend on the module staying loaded; a missing resource gives an empty string, which
  // the tests assert against.
  std::string Resource(LPCSTR type, LPCSTR name) {
    HRSRC found = FindResourceA(module, name, type);
    if (found == nullptr) return std::string();
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    // The size is passed because resource data may hold NULs and need not end with one.
    return std::string(data, SizeofResource(module, found));
  }

  HMODULE module = nullptr;
};

// The opening tag of the first element of that name after position from, or "".
std::string Tag(const std::string& xml, const std::string& element, size_t from = 0) {
  // A match counts only if the name ends there: "<dpiAware" also begins "<dpiAwareness", where the
  // next character is "n", so the search goes on. At the very end of the text the index yields a
  // NUL, which is rejected too.
  size_t start = xml.find("<" + element, from);
  while (start != std::string::npos && std::string(" \t\r\n/>").find(xml[start + element.size() + 1]) == std::string::npos)
    start = xml.find("<" + element, start + 1);
  if (start == std::string::npos) return std::string();
  return xml.substr(start, xml.find('>', start) + 1 - start);
}

// The blank in front keeps "name" from matching the end of a longer attribute name. The 3 covers
// that blank, the equals sign and the quote: for level the value starts 8 characters after the
// match. "(none)" tells a missing attribute from an empty one.
std::string Attribute(const std::string& tag, const std::string& name) {
  const size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return "(none)";
  const size_t value = at + name.size() + 3;
  return tag.substr(value, tag.find('"', value) - value);
}

// Gives the text between the opening tag and the next "<", blanks included, so nested elements are
// not followed.
std::string ElementText(const std::string& xml, const std::string& element) {
  const std::string tag = Tag(xml, element);
  if (tag.empty()) return "(none)";
  const size_t start = xml.find(tag) + tag.size();
  return xml.substr(start, xml.find('<', start) - start);
}

TEST_F(SetupExeResources, TheManifestAsksForAdministratorsCommonControls6AndSystemDpiAwareness) {
  // For a program, Windows reads the manifest from resource number 1.
  const std::string manifest = Resource(MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(1));  // RT_MANIFEST
  ASSERT_FALSE(manifest.empty()) << "no manifest resource 1";

  const std::string level = Tag(manifest, "requestedExecutionLevel");
  EXPECT_EQ(Attribute(level, "level"), "requireAdministrator");
  EXPECT_EQ(Attribute(level, "uiAccess"), "false");

  // A manifest can also carry an assemblyIdentity for the program itself; searching from the
  // dependency on skips one that stands before it.
  const size_t dependency = manifest.find("<dependentAssembly");
  ASSERT_NE(dependency, std::string::npos);
  const std::string controls = Tag(manifest, "assemblyIdentity", dependency);
  EXPECT_EQ(Attribute(controls, "name"), "Microsoft.Windows.Common-Controls");
  EXPECT_EQ(Attribute(controls, "version"), "6.0.0.0");
  EXPECT_EQ(Attribute(controls, "processorArchitecture"), "*");
  EXPECT_EQ(Attribute(controls, "publicKeyToken"), "6595b64144ccf1df");

  EXPECT_EQ(ElementText(manifest, "dpiAware"), "true");
  EXPECT_EQ(Attribute(Tag(manifest, "dpiAware"), "xmlns"), "http://schemas.microsoft.com/SMI/2005/WindowsSettings");

  // Vista, 7, 8, 8.1 and 10/11.
  for (const char* os : {"{e2011457-1546-43c5-a5fe-008deee3d3f0}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
                         "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
                         "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
    EXPECT_NE(manifest.find("<supportedOS Id=\"" + std::string(os) + "\"/>"), std::string::npos) << os;
}

TEST_F(SetupExeResources, TheVersionNamesOxbarrowByAmbergroveAndFitsBothNames) {
  const std::string file = BuiltSetupExe();
  // A failed size query gives 0 and thus an empty buffer, caught by the next check. VerQueryValueA
  // returns pointers into this buffer, so it must stay alive and unresized while they are used.
  std::string info(GetFileVersionInfoSizeA(file.c_str(), nullptr), '\0');
  ASSERT_FALSE(info.empty());
  ASSERT_TRUE(GetFileVersionInfoA(file.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  // Only flags whose mask bit is set are meaningful; none of them, such as debug or prerelease,
  // may be on.
  EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);

  // The block is a list of such pairs, 4 bytes each; the first one is used.
  struct {
    WORD language, codePage;
  }* translation = nullptr;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
  ASSERT_GE(length, 4u);
  char block[64];
  // The strings sit under the pair written as eight hex digits: language 0x0409 with code page
  // 0x04B0 gives "\StringFileInfo\040904b0\".
  wsprintfA(block, "\\StringFileInfo\\%04x%04x\\", translation->language, translation->codePage);
  auto text = [&](const char* name) {
    char* value = nullptr;
    UINT size = 0;
    if (!VerQueryValueA(info.data(), (std::string(block) + name).c_str(), reinterpret_cast<void**>(&value), &size))
      return std::string("(none)");
    return std::string(value);
  };
  EXPECT_EQ(text("ProductName"), "Oxbarrow");
  EXPECT_EQ(text("CompanyName"), "Ambergrove");
  // The uninstaller is the same file: the description names both roles.
  EXPECT_EQ(text("FileDescription"), "Oxbarrow Setup and Uninstall");
  EXPECT_EQ(text("OriginalFilename"), "SETUP.EXE");
  // The numbers shown as text agree with the ones the system compares.
  char version[32];
  wsprintfA(version, "%u.%u.%u.%u", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
            HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(text("FileVersion"), version);
  wsprintfA(version, "%u.%u.%u.%u", HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
            HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS));
  EXPECT_EQ(text("ProductVersion"), version);
}

#pragma pack(push, 2)
// Packing to 2 bytes keeps the entry at its stored 14 bytes; default alignment would pad it to 16
// and move entries from offset 6 to 8.
struct IconDirEntry {
  BYTE width, height, colors, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  // Number of the RT_ICON resource that holds the picture.
  WORD id;
};
struct IconDir {
  WORD reserved, type, count;
  // Stands for count entries that run on past the struct, so the size of the data must be checked
  // before indexing.
  IconDirEntry entries[1];
};
#pragma pack(pop)

TEST_F(SetupExeResources, IconGroupOneHoldsAPictureForEachSizeTheSystemAsksFor) {
  const std::string group = Resource(MAKEINTRESOURCEA(14), MAKEINTRESOURCEA(1));  // RT_GROUP_ICON
  ASSERT_GE(group.size(), sizeof(IconDir)) << "no icon group 1";
  const auto* dir = reinterpret_cast<const IconDir*>(group.data());
  // Three pictures, for example, make 6 + 3 * 14 = 48 bytes. This bounds the loop over the entries
  // below.
  ASSERT_EQ(group.size(), 6 + dir->count * sizeof(IconDirEntry));
  for (int size : {16, 32, 48}) {
    SCOPED_TRACE(size);
    // The entries are searched for an exact match because the calls below settle for the nearest
    // picture and scale it, so the bitmap sizes alone would not reveal a missing one.
    bool listed = false;
    for (int i = 0; i < dir->count; ++i)
      listed = listed || (dir->entries[i].width == size && dir->entries[i].height == size && dir->entries[i].bitCount == 32);
    EXPECT_TRUE(listed) << "no 32-bit picture of " << size << " pixels";

    // Picked and made into an icon as LoadIcon and LoadImage do.
    const int id = LookupIconIdFromDirectoryEx(reinterpret_cast<BYTE*>(const_cast<char*>(group.data())), TRUE, size,
                                               size, LR_DEFAULTCOLOR);
    ASSERT_NE(id, 0);
    std::string picture = Resource(MAKEINTRESOURCEA(3), MAKEINTRESOURCEA(id));  // RT_ICON
    ASSERT_FALSE(picture.empty());
    HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(picture.data()), static_cast<DWORD>(picture.size()),
                                          TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
    ASSERT_NE(icon, nullptr);
    ICONINFO parts = {};
    ASSERT_TRUE(GetIconInfo(icon, &parts));
    BITMAP bitmap = {};
    GetObjectA(parts.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size);
    EXPECT_EQ(bitmap.bmHeight, size);
    // GetIconInfo creates both bitmaps for the caller; DestroyIcon does not free them.
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    DestroyIcon(icon);
  }
}

// The full path of the common controls DLL that a running process has loaded, lower-cased.
std::string LoadedCommonControls(HANDLE process) {
  HMODULE modules[512];
  DWORD bytes = 0;
  if (!EnumProcessModules(process, modules, sizeof modules, &bytes)) return "(no module list)";
  // EnumProcessModules reports the bytes needed for all modules, which can exceed the array, hence
  // the second limit.
  for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 512; ++i) {
    char name[MAX_PATH] = {};
    GetModuleFileNameExA(process, modules[i], name, MAX_PATH);
    CharLowerA(name);
    const std::string path = name;
    // Without a backslash npos + 1 wraps to 0 and the whole name is compared.
    if (path.substr(path.find_last_of('\\') + 1) == "comctl32.dll") return path;
  }
  return "(not loaded)";
}

// A name to run the program under, and the class of the window that then shows which role it took.
struct RunningName {
  const char* fileName;
  const char* windowClass;
};

void PrintTo(const RunningName& name, std::ostream* out) { *out << name.fileName; }

class ManifestInEffect : public testing::TestWithParam<RunningName> {};

TEST_P(ManifestInEffect, TheRunningProgramUsesVersion6OfTheCommonControls) {
  const std::string exe = CopySetupAs(TestDir(), GetParam().fileName);
  ChildProcess process;
  ASSERT_TRUE(process.Start(exe)) << GetLastError();
  // The window has to exist before the modules are listed; a process that has just started may not
  // have loaded them all.
  ASSERT_NE(WaitForWindow(process.Id(), GetParam().windowClass, nullptr, 30000), nullptr);
  // Version 6 lives in the side-by-side store only; the system folder holds version 5.
  const std::string path = LoadedCommonControls(process.Handle());
  // Lower-case patterns suffice because the path was lower-cased. The second starts at an
  // underscore, as the folder name begins with the architecture, which may differ.
  EXPECT_NE(path.find("\\winsxs\\"), std::string::npos) << path;
  EXPECT_NE(path.find("_microsoft.windows.common-controls_6595b64144ccf1df_6."), std::string::npos) << path;
}

INSTANTIATE_TEST_SUITE_P(Names, ManifestInEffect,
                         testing::Values(RunningName{"SETUP.EXE", "TForm1"}, RunningName{"UnInstal.exe", "TUninstDlg"}),
                         [](const testing::TestParamInfo<RunningName>& param) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the file names with their dots cannot serve.
                           return std::string(param.param.windowClass);
                         });

}  // namespace
