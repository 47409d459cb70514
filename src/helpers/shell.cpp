/*
 * Finds two folders of the current user and writes shell links. Both folder functions go through
 * ShellFolder, which asks the registry first and the shell second. CreateShortcut fills the link
 * through one COM interface and saves it through another; COM must already be initialised on the
 * calling thread, or creating the link object fails and raises.
 */
#include "helpers/shell.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "footprint.h"
#include "helpers/process.h"
#include "rtl/exceptions.h"
#include "rtl/registry.h"
#include "rtl/scoped.h"
#include "rtl/strings.h"
#include "rtl/wide_text.h"

namespace {

std::string ShellFolder(const char* valueName, int csidl) {
  std::string folder;
  {
    TRegistry reg(HKEY_CURRENT_USER, KEY_READ);
    if (reg.OpenKey(footprint::kShellFoldersKey, false)) folder = reg.ReadString(valueName);
  }
  // Also reached when the key itself could not be opened.
  if (folder.empty()) {
    char path[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) folder = path;
  }
  // Empty stays empty, because a backslash alone would name the root of the current drive.
  return folder.empty() ? folder : IncludeTrailingBackslash(folder);
}

// The message of a failed call into the component object system.
[[noreturn]] void RaiseOleError(HRESULT result) {
  // The error box adds its own full stop.
  std::string text = TrimControls(SystemErrorText(static_cast<DWORD>(result)));
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (!text.empty()) throw Exception(text);
  static const char kHex[] = "0123456789ABCDEF";
  std::string code = "OLE error ";
  // Eight hexadecimal digits, highest first: shift 28 gives the first 8 of 80040154, shift 0 the
  // final 4.
  for (int shift = 28; shift >= 0; shift -= 4) code += kHex[(static_cast<DWORD>(result) >> shift) & 15];
  throw Exception(code);
}

}  // namespace

std::string GetDesktopFolder() { return ShellFolder(footprint::kDesktopValue, CSIDL_DESKTOPDIRECTORY); }

std::string GetProgramsFolder() { return ShellFolder(footprint::kProgramsValue, CSIDL_PROGRAMS); }

void CreateShortcut(const std::string& target, const std::string& linkFile, const std::string& workingFolder,
                    const std::string& description, const std::string& arguments, const std::string& iconFile) {
  ScopedComPtr<IShellLinkA> link;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Receive());
  if (FAILED(result)) RaiseOleError(result);
  ScopedComPtr<IPersistFile> file;
  result = link->QueryInterface(IID_IPersistFile, file.Receive());
  if (FAILED(result)) RaiseOleError(result);
  link->SetPath(target.c_str());
  link->SetWorkingDirectory(workingFolder.c_str());
  link->SetDescription(description.c_str());
  link->SetArguments(arguments.c_str());
  // Index 0 is the file's first icon; with no icon file the link is left without an icon of its
  // own.
  if (!iconFile.empty()) link->SetIconLocation(iconFile.c_str(), 0);

  file->Save(WideFromAnsi(linkFile).c_str(), FALSE);
}
