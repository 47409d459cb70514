/*
 * Loads a shortcut file through the shell's link object and copies out its fields; on failure the
 * fields keep their defaults and loaded stays false.
 */
#include "shortcuts.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "rtl/scoped.h"

ShortcutFields ReadShortcut(const std::string& linkFile) {
  ShortcutFields fields;
  ScopedComPtr<IShellLinkA> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Receive())))
    return fields;
  ScopedComPtr<IPersistFile> file;
  link->QueryInterface(IID_IPersistFile, file.Receive());
  // Widens byte by byte, which suits ASCII paths only.
  std::wstring wide(linkFile.begin(), linkFile.end());
  if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ))) {
    fields.loaded = true;
    char text[MAX_PATH * 2] = {};
    link->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH);
    fields.path = text;
    link->GetWorkingDirectory(text, sizeof text);
    fields.workingFolder = text;
    link->GetDescription(text, sizeof text);
    fields.description = text;
    link->GetArguments(text, sizeof text);
    fields.arguments = text;
    // Cleared so that a call that writes nothing does not leave the arguments as the icon file.
    text[0] = 0;
    link->GetIconLocation(text, sizeof text, &fields.iconIndex);
    fields.iconFile = text;
  }
  return fields;
}
