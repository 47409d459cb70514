// Where a manifest entry may lead. setup.ini lies beside SETUP.EXE, often in a download
// folder any program of the user may write, while the setup runs with administrator rights:
// an entry's path must stay below the distribution folder it is read from and below the
// destination it is written to. Portable: the distribution kit judges entries by the same
// rule.
#pragma once
#include <string>
#include <string_view>

// Why an entry's path would lead elsewhere; kNone for one that stays inside.
enum class EntryPathFault {
  kNone,
  kParent,  // a ".." part (or a part of dots and blanks only, which Windows may take for one)
  kRooted,  // starts with a backslash or slash: the root of a drive, a network or device path
  kColon,   // a drive ("C:"), or a data stream of a file ("a.txt:x")
  kNul,     // a NUL byte: Windows sees the path end there
};

// Looks at every part of the path, split at backslashes and slashes (both separate names
// for Windows), by characters of the ANSI code page.
EntryPathFault CheckEntryPath(std::string_view path);

// The path as a log line shows it: a NUL byte would end the log box's text there, so it
// shows as '?' (a character no Windows name holds).
std::string ShownEntryPath(std::string_view path);
