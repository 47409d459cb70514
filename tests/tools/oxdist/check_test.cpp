// check on small distributions, each broken in one way: the right line, severity and exit
// status for every fault a customer would otherwise meet.
#include <gtest/gtest.h>

#include <optional>

#include "distribution.h"
#include "check.h"
#include "dist_folder.h"

namespace {

// What the test puts down as SETUP.EXE: a copy of Setup32() or Setup64(), no file at all, or a
// short batch text that lacks the MZ header. The last two draw an error and k64 a warning. k32
// adds no diagnostic of its own, so rows about the manifest use it.
enum class SetupKind { k32, k64, kMissing, kText };

// The completion dialog's shortcut targets a distribution does not install: a warning each.
enum class Missing { kBoth, kHelpPage, kNone };

// One row of the table: the folder to lay out and what check must say about it. Rows are
// brace-initialised by position, so a new field belongs at the end with a default; put elsewhere,
// it shifts the values of the existing rows. For the same reason a row that sets missing has to
// spell out setup first.
struct BrokenDist {
  // Shown in failure messages by PrintTo and turned into the test's name by CaseName, so two rows
  // need names that still differ once they are test names.
  const char* name;
  // nullopt writes no file, while an empty string writes a file of zero bytes, and the two draw
  // different errors. The bytes are what SETUP.EXE would read, Windows-1252 in the sound rows: é
  // is the single byte E9 here, but C3 A9 in files and expected. Text with NUL bytes needs the
  // std::string constructor with a length, as in the UTF-16 rows: 2 bytes of mark and 6 characters
  // of 2 bytes make 14.
  std::optional<std::string> manifest;                       // setup.ini's bytes, if any
  // Path and content, with forward slashes and UTF-8 names, unlike the manifest's backslashes and
  // single bytes. A path that ends in a slash, such as "DOC/", stands for a folder and has no
  // content. Contents matter where two names differ in letter case: "x" and "y" mark two different
  // files.
  std::vector<std::pair<std::string, std::string>> files;    // besides SETUP.EXE and setup.ini
  // The complete list in the order check reports it: setup.ini without a line number first, then
  // setup.ini by line, then SETUP.EXE or the files of the folder. The two shortcut warnings are
  // left out here, because WithShortcutWarnings adds them from missing.
  std::vector<std::string> expected;                         // every diagnostic
  // 2 as soon as one diagnostic is an error, otherwise 0: warnings and notes alone do not fail a
  // plain run.
  int status;                                                // exit status
  // Errors stay at 2, and warnings raise 0 to 1. The two rows whose own list holds just a note
  // expect 1 as well, but they also get both shortcut warnings, so they do not show what a note
  // does by itself.
  int strictStatus;                                          // exit status with --strict
  SetupKind setup = SetupKind::k32;
  Missing missing = Missing::kBoth;
};

// 256 characters in two names (a file system holds at most 255 bytes in one).
const std::string kLongPath = std::string(128, 'a') + "\\" + std::string(127, 'b');
// The same 256 characters as kLongPath (128 + 1 + 127) with the folder's slash, so that the file
// does exist and the length alone is at fault. Both strings have to stand above kDists, which
// copies them while it is initialised: within one source file that happens from top to bottom.
const std::string kLongFile = std::string(128, 'a') + "/" + std::string(127, 'b');

const BrokenDist kDists[] = {
    {"clean",
     "2 files\r\n; the destination\r\nD\r\nD doc\\English\r\n1 OXBARROW.EXE\r\n0 doc\\English\\contents.htm\r\n",
     {{"OXBARROW.EXE", "x"}, {"doc/English/contents.htm", "page"}}, {}, 0, 0, SetupKind::k32, Missing::kNone},
    {"lines end with a CR alone, blank lines between",
     "2\r\r\n  \r\nD\r1 OXBARROW.EXE\r\n1 gone.exe\r\n", {{"OXBARROW.EXE", "x"}},
     {"setup.ini:6: error: \"gone.exe\" is not in the distribution: SETUP.EXE logs \"Error\" for it",
      "setup.ini:6: warning: the uninstaller does not remove \"gone.exe\": it stays after an uninstall, and the "
      "product folder with it"},
     2, 2, SetupKind::k32, Missing::kHelpPage},
    {"a trailing Ctrl-Z", "2\r\nD\r\n1 OXBARROW.EXE\r\n1 doc\\English\\contents.htm\r\n\x1a",
     {{"OXBARROW.EXE", "x"}, {"doc/English/contents.htm", "page"}}, {}, 0, 0, SetupKind::k32, Missing::kNone},

    // Errors.
    {"lone LF line ends", "0\nD\n", {},
     {"setup.ini: error: SETUP.EXE cannot copy itself into the destination as UnInstal.exe, so the install fails: the "
      "destination folder does not exist yet: SETUP.EXE makes it only for a D line or a file in a folder, and none "
      "comes first (start the manifest with a lone D)",
      "setup.ini:1: error: a line feed without a carriage return ends no line: SETUP.EXE reads on to the next CR "
      "(save the file with CR LF line ends)"},
     2, 2},
    // At the end of an entry a lone LF is cut off with the blanks: the line installs.
    {"a lone LF at the end of an entry", "1\r\nD\r\n1 OXBARROW.EXE\n\r\n", {{"OXBARROW.EXE", "x"}},
     {"setup.ini:3: warning: a line feed without a carriage return ends no line: SETUP.EXE reads on to the next CR "
      "(save the file with CR LF line ends)"},
     0, 1, SetupKind::k32, Missing::kHelpPage},
    {"a lone LF inside an entry", "2\r\nD\r\n1 OXBARROW.EXE\n1 RISE.WAV\r\n", {{"OXBARROW.EXE", "x"}, {"RISE.WAV", "x"}},
     {"setup.ini:1: warning: count 2, but 1 file entry: the progress bar never fills",
      "setup.ini:3: error: a line feed without a carriage return ends no line: SETUP.EXE reads on to the next CR "
      "(save the file with CR LF line ends)",
      "setup.ini:3: error: Windows names hold no control characters",
      "OXBARROW.EXE: warning: no entry of setup.ini installs this file",
      "RISE.WAV: warning: no entry of setup.ini installs this file"},
     2, 2},
    {"text after a Ctrl-Z", "0\r\nD\r\n\x1a" "1 OXBARROW.EXE\r\n", {},
     {"setup.ini:3: error: text after a Ctrl-Z is never read: SETUP.EXE stops at that byte"}, 2, 2},
    {"the count is no number", "\r\nthree\r\nD\r\n", {},
     {"setup.ini:2: error: Invalid numeric input: SETUP.EXE stops here and installs nothing"}, 2, 2, SetupKind::k32, Missing::kNone},
    {"the count does not fit", "2147483648\r\nD\r\n", {},
     {"setup.ini:1: error: Invalid numeric input: SETUP.EXE stops here and installs nothing"}, 2, 2, SetupKind::k32, Missing::kNone},
    {"a negative count", "-1\r\nD\r\n", {},
     {"setup.ini:1: error: negative count -1: SETUP.EXE stops before the first entry"}, 2, 2, SetupKind::k32, Missing::kNone},
    {"a hexadecimal count from $80000000 up", "$FFFFFFFF\r\nD\r\n", {},
     {"setup.ini:1: error: negative count -1: SETUP.EXE stops before the first entry"}, 2, 2, SetupKind::k32, Missing::kNone},
    {"no setup.ini", std::nullopt, {},
     {"setup.ini: error: File not found: SETUP.EXE finds no setup.ini beside it and installs nothing"}, 2, 2,
     SetupKind::k32, Missing::kNone},
    {"a setup.ini that is a folder", std::nullopt, {{"setup.ini/", ""}},
     {"setup.ini: error: File access denied: setup.ini is a folder"}, 2, 2, SetupKind::k32, Missing::kNone},
    {"a file that is not there", "1\r\nD\r\n1 OXBARROW.EXE\r\n", {},
     {"setup.ini:3: error: \"OXBARROW.EXE\" is not in the distribution: SETUP.EXE logs \"Error\" for it"}, 2, 2},
    {"a file that is a folder", "1\r\nD\r\nD DOC\r\n1 DOC\r\n", {{"DOC/", ""}},
     {"setup.ini:4: error: \"DOC\" is a folder in the distribution, not a file",
      "setup.ini:4: warning: the uninstaller does not remove \"DOC\": it stays after an uninstall, and the product "
      "folder with it"},
     2, 2},
    {"a file entry without a path", "1\r\nD\r\n1\r\n", {}, {"setup.ini:3: error: a file entry without a path"}, 2, 2},
    // Windows takes the doubled backslash after the destination for one.
    {"a path from the root", "1\r\nD\r\n1 \\Windows\\OXBARROW.EXE\r\n", {{"Windows/OXBARROW.EXE", "x"}},
     {"setup.ini:3: error: the path starts with a backslash: SETUP.EXE refuses a path from the root of a drive, a "
      "network share or a device: SETUP.EXE logs \"Error\" for it",
      "Windows/OXBARROW.EXE: warning: no entry of setup.ini installs this file"},
     2, 2},
    {"a path with a drive", "1\r\nD\r\n1 C:OXBARROW.EXE\r\n", {},
     {"setup.ini:3: error: the path names a drive: SETUP.EXE refuses it: SETUP.EXE logs \"Error\" for it"}, 2, 2},
    {"a data stream", "1\r\nD\r\n1 OXBARROW.EXE:stream\r\n", {{"OXBARROW.EXE", "x"}},
     {"setup.ini:3: error: \"OXBARROW.EXE:stream\" holds a colon: SETUP.EXE refuses it (Windows takes it for a data "
      "stream of \"OXBARROW.EXE\"): SETUP.EXE logs \"Error\" for it",
      "OXBARROW.EXE: warning: no entry of setup.ini installs this file"},
     2, 2},
    {"a folder up and out", "0\r\nD\r\nD doc\\..\\..\\Windows\r\n", {},
     {"setup.ini:3: error: the path holds \"..\": SETUP.EXE refuses a path that leads up, out of the distribution "
      "folder it copies from and the destination it writes to: SETUP.EXE logs \"Error\" for it"},
     2, 2},
    {"a file from outside the distribution", "1\r\nD\r\n1 ..\\up.exe\r\n", {},
     {"setup.ini:3: error: the path holds \"..\": SETUP.EXE refuses a path that leads up, out of the distribution "
      "folder it copies from and the destination it writes to: SETUP.EXE logs \"Error\" for it"},
     2, 2},
    {"forward slashes", "2\r\nD\r\n1 DOC/English/contents.htm\r\n1 OXBARROW.EXE\r\n",
     {{"DOC/English/contents.htm", "page"}, {"OXBARROW.EXE", "x"}},
     {"setup.ini:3: error: SETUP.EXE makes folders only at backslashes, so \"DOC\" does not exist when it copies the "
      "file (write \"DOC\\English\\contents.htm\"): SETUP.EXE logs \"Error\" for it"},
     2, 2, SetupKind::k32, Missing::kHelpPage},
    {"no lone D before the first file", "1\r\n1 OXBARROW.EXE\r\n", {{"OXBARROW.EXE", "x"}},
     {"setup.ini: error: SETUP.EXE cannot copy itself into the destination as UnInstal.exe, so the install fails: the "
      "destination folder does not exist yet: SETUP.EXE makes it only for a D line or a file in a folder, and none "
      "comes first (start the manifest with a lone D)",
      "setup.ini:2: error: the destination folder does not exist yet: SETUP.EXE makes it only for a D line or a file "
      "in a folder, and none comes first (start the manifest with a lone D): SETUP.EXE logs \"Error\" for it"},
     2, 2},
    {"a folder named like a file", "1\r\nD\r\nD OXBARROW.EXE\r\n1 OXBARROW.EXE\r\n", {{"OXBARROW.EXE", "x"}},
     {"setup.ini:3: warning: the uninstaller does not remove the folder \"OXBARROW.EXE\": it stays after an uninstall, "
      "and the product folder with it",
      "setup.ini:4: error: \"OXBARROW.EXE\" is a folder by then (line 3 makes it), so SETUP.EXE cannot copy a file of "
      "that name: SETUP.EXE logs \"Error\" for it"},
     2, 2},
    {"paths Windows normalises",
     "3\r\nD\r\nD .\r\n1 DOC\\\\English\\contents.htm\r\n1 .\\Samples\\notify.exe\r\n1 Oxbarrow.exe\r\n",
     {{"DOC/English/contents.htm", "page"}, {"Samples/notify.exe", "x"}, {"Oxbarrow.exe", "x"}}, {}, 0, 0,
     SetupKind::k32, Missing::kNone},
    {"device names", "3\r\nD\r\n1 nul.txt\r\n1 Com1.log\r\n1 aux\\x.txt\r\n", {},
     {"setup.ini:3: error: \"nul.txt\" names the device NUL: Windows opens the device, not a file (CON, PRN, AUX, "
      "NUL, COM1 to COM9, LPT1 to LPT9, COM\xc2\xb9 to COM\xc2\xb3, LPT\xc2\xb9 to LPT\xc2\xb3, CONIN$ and CONOUT$, also with an extension): SETUP.EXE logs \"Error\" for it",
      "setup.ini:4: error: \"Com1.log\" names the device COM1: Windows opens the device, not a file (CON, PRN, AUX, "
      "NUL, COM1 to COM9, LPT1 to LPT9, COM\xc2\xb9 to COM\xc2\xb3, LPT\xc2\xb9 to LPT\xc2\xb3, CONIN$ and CONOUT$, also with an extension): SETUP.EXE logs \"Error\" for it",
      "setup.ini:5: error: \"aux\" names the device AUX: Windows opens the device, not a file (CON, PRN, AUX, NUL, "
      "COM1 to COM9, LPT1 to LPT9, COM\xc2\xb9 to COM\xc2\xb3, LPT\xc2\xb9 to LPT\xc2\xb3, CONIN$ and CONOUT$, also with an extension): SETUP.EXE logs \"Error\" for it"},
     2, 2},
    {"a file named like the uninstaller's copy", "1\r\nD\r\n1 UNINSTAL.EXE\r\n", {{"UNINSTAL.EXE", "x"}},
     {"setup.ini:3: error: SETUP.EXE copies itself over this file as UnInstal.exe after the last entry: the file is "
      "lost"},
     2, 2},
    {"paths too long for the default destination",
     "1\r\nD\r\n1 " + std::string(100, 'a') + "\\" + std::string(122, 'b') + "\r\nD " + std::string(211, 'c') +
         "\r\n",
     {{std::string(100, 'a') + "/" + std::string(122, 'b'), "x"}},
     {"setup.ini:3: error: the path is too long for Windows: under the destination "
      "C:\\Program Files\\Ambergrove\\Oxbarrow\\ it comes to 260 characters, and Windows takes no path over 259 "
      "from SETUP.EXE (a path in setup.ini may have 222 there): SETUP.EXE logs \"Error\" for it",
      "setup.ini:4: error: the path is too long for Windows: under the destination "
      "C:\\Program Files\\Ambergrove\\Oxbarrow\\ the folder \"" + std::string(211, 'c') +
          "\" comes to 248 characters, and Windows makes no folder over 247 from SETUP.EXE (a folder's path in setup.ini "
          "may have 210 there): SETUP.EXE logs \"Error\" for it"},
     2, 2},
    {"a byte-order mark", "\xEF\xBB\xBF" "1\r\nD\r\n1 OXBARROW.EXE\r\n", {{"OXBARROW.EXE", "x"}},
     {"setup.ini:1: error: the file starts with a UTF-8 byte-order mark: SETUP.EXE reads it as part of the count, "
      "stops (\"Invalid numeric input\") and installs nothing (save it as ANSI text, Windows-1252, with CR LF line "
      "ends, without the mark)"},
     2, 2, SetupKind::k32, Missing::kNone},
    {"UTF-16 text", std::string("\xFF\xFE" "1\0\r\0\n\0D\0\r\0\n\0", 14), {},
     {"setup.ini:1: error: the file is UTF-16 text: SETUP.EXE reads single bytes, stops at the count (\"Invalid "
      "numeric input\") and installs nothing (save it as ANSI text, Windows-1252, with CR LF line ends)"},
     2, 2, SetupKind::k32, Missing::kNone},
    {"UTF-16 text without a byte-order mark", std::string("1\0\r\0\n\0D\0\r\0\n\0", 12), {},
     {"setup.ini:1: error: the file is UTF-16 text: SETUP.EXE reads single bytes and finds no entry it can install "
      "(save it as ANSI text, Windows-1252, with CR LF line ends)"},
     2, 2, SetupKind::k32, Missing::kNone},
    // SETUP.EXE's walk finds no backslash after a name of 255 characters: it cannot make it.
    {"a folder name longer than the walk looks at", "0\r\nD\r\nD " + std::string(255, 'c') + "\r\n", {},
     {"setup.ini:3: error: the path is too long for Windows: under the destination "
      "C:\\Program Files\\Ambergrove\\Oxbarrow\\ the folder \"" + std::string(255, 'c') +
          "\" comes to 292 characters, and Windows makes no folder over 247 from SETUP.EXE (a folder's path in setup.ini "
          "may have 210 there): SETUP.EXE logs \"Error\" for it"},
     2, 2},
    {"a path longer than 255 characters", "1\r\nD\r\n1 " + kLongPath + "\r\n", {{kLongFile, "x"}},
     {"setup.ini:3: error: the path has 256 characters: SETUP.EXE reads only the first 255",
      kLongFile + ": warning: no entry of setup.ini installs this file"},
     2, 2},
    // Windows reads the five bytes Windows-1252 leaves undefined as C1 controls: a name of
    // them is a name like any other, here and in the folder.
    {"bytes Windows-1252 leaves undefined",
     "1\r\nD\r\nD doc\\English\r\n1 doc\\English\\a\x81\x8d\x8f\x90\x9d.htm\r\n",
     {{"doc/English/a\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d.htm", "x"}},
     {"setup.ini:4: note: \"doc\\English\\aU+0081U+008DU+008FU+0090U+009D.htm\" is written in Windows-1252: a Windows "
      "with another ANSI code page (Cyrillic, Greek, Japanese ...) reads another name from setup.ini"},
     0, 1},
    {"device names with superscript digits", "2\r\nD\r\n1 COM\xb9.txt\r\n1 lpt\xb3\r\n", {},
     {"setup.ini:3: error: \"COM\xc2\xb9.txt\" names the device COM\xc2\xb9: Windows opens the device, not a file (CON, "
      "PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, COM\xc2\xb9 to COM\xc2\xb3, LPT\xc2\xb9 to LPT\xc2\xb3, CONIN$ and "
      "CONOUT$, also with an extension): SETUP.EXE logs \"Error\" for it",
      "setup.ini:4: error: \"lpt\xc2\xb3\" names the device LPT\xc2\xb3: Windows opens the device, not a file (CON, "
      "PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, COM\xc2\xb9 to COM\xc2\xb3, LPT\xc2\xb9 to LPT\xc2\xb3, CONIN$ and "
      "CONOUT$, also with an extension): SETUP.EXE logs \"Error\" for it"},
     2, 2},
    {"a device name with a superscript digit in the folder", "0\r\nD\r\n", {{"doc/Com\xc2\xb2.htm", "x"}},
     {"doc/Com\xc2\xb2.htm: error: the name is the device COM\xc2\xb2 on Windows (also with an extension): it opens "
      "the device, not a file"},
     2, 2},
    // The distribution's own folder comes before each entry in the path SETUP.EXE reads.
    {"an entry that fails where the distribution lies deep",
     "1\r\nD\r\n1 " + std::string(100, 'a') + "\\" + std::string(119, 'b') + "\r\n",
     {{std::string(100, 'a') + "/" + std::string(119, 'b'), "x"}},
     {"setup.ini:3: warning: the uninstaller does not remove \"" + std::string(100, 'a') + "\\" +
          std::string(119, 'b') + "\": it stays after an uninstall, and the product folder with it",
      "setup.ini:3: warning: unpacked deeper than 38 characters, line 3 fails: SETUP.EXE reads the file at the "
      "distribution folder's path, a backslash and the entry's 220 characters, and Windows takes no path over 259 (a "
      "download unpacked below C:\\Users\\...\\Downloads\\ often lies deeper; shorten the entry)"},
     0, 1},
    {"an entry that fails wherever the distribution lies",
     "1\r\nD\r\n1 " + std::string(128, 'a') + "\\" + std::string(126, 'b') + "\r\n",
     {{std::string(128, 'a') + "/" + std::string(126, 'b'), "x"}},
     {"setup.ini:3: error: the path is too long for Windows even where the distribution lies as shallow as C:\\x\\: "
      "SETUP.EXE reads the file at the distribution folder's path and the entry's 255 characters, and Windows takes "
      "no path over 259 (shorten the entry): SETUP.EXE logs \"Error\" for it",
      std::string(128, 'a') + "/" + std::string(126, 'b') + ": warning: no entry of setup.ini installs this file"},
     2, 2},
    {"a character Windows names cannot hold", "1\r\nD\r\n1 a?.txt\r\n", {},
     {"setup.ini:3: error: Windows names hold no '?'"}, 2, 2},
    {"a name in the folder that Windows-1252 cannot hold", "0\r\nD\r\n", {{"\xd0\x94.txt", "x"}},
     {"\xd0\x94.txt: error: the ANSI code page (Windows-1252) cannot hold this name"}, 2, 2},
    {"an empty setup.ini", "", {},
     {"setup.ini: error: the file is empty: SETUP.EXE installs nothing, and the install fails (it never makes the "
      "destination, so it cannot copy itself there)"},
     2, 2, SetupKind::k32, Missing::kNone},
    {"a setup.ini of blanks and line ends", " \r\n\t\r\n\r\n\x1a", {},
     {"setup.ini: error: the file holds nothing but blanks and line ends: SETUP.EXE installs nothing, and the install "
      "fails (it never makes the destination, so it cannot copy itself there)"},
     2, 2, SetupKind::k32, Missing::kNone},
    {"a decomposed accent in setup.ini", "1\r\nD\r\nD doc\r\n1 doc\\Cafe\xcc\x81.htm\r\n", {},
     {"setup.ini:4: error: the path is UTF-8 with a decomposed accent (\"e\" followed by the combining mark U+0301, as "
      "macOS writes names), but SETUP.EXE reads Windows-1252: compose it (NFC) and save setup.ini as Windows-1252 "
      "(\"doc\\Caf\xc3\xa9.htm\")"},
     2, 2},
    {"no SETUP.EXE", "0\r\nD\r\n", {}, {"SETUP.EXE: error: missing: the distribution has no SETUP.EXE"}, 2, 2,
     SetupKind::kMissing},
    {"a SETUP.EXE that is no program", "0\r\nD\r\n", {},
     {"SETUP.EXE: error: not a Windows program (no MZ header)"}, 2, 2, SetupKind::kText},

    // Warnings.
    {"a count too high", "2\r\nD\r\n1 OXBARROW.EXE\r\n", {{"OXBARROW.EXE", "x"}},
     {"setup.ini:1: warning: count 2, but 1 file entry: the progress bar never fills"}, 0, 1, SetupKind::k32, Missing::kHelpPage},
    {"a count too low", "0\r\nD\r\n1 OXBARROW.EXE\r\n0 OXBARROW.INI\r\n", {{"OXBARROW.EXE", "x"}, {"OXBARROW.INI", "x"}},
     {"setup.ini:1: warning: count 0, but 2 file entries: the progress bar is full before the end"}, 0, 1, SetupKind::k32, Missing::kHelpPage},
    {"a lower-case d", "1\r\nd\r\n1 OXBARROW.EXE\r\n", {{"OXBARROW.EXE", "x"}},
     // Without its lone D the destination is never made, and the copies into it fail.
     {"setup.ini: error: SETUP.EXE cannot copy itself into the destination as UnInstal.exe, so the install fails: the "
      "destination folder does not exist yet: SETUP.EXE makes it only for a D line or a file in a folder, and none "
      "comes first (start the manifest with a lone D)",
      "setup.ini:2: warning: kind 'd' is not 'D': SETUP.EXE ignores this line (kinds are D, 0 and 1, followed by a "
      "blank)",
      "setup.ini:3: error: the destination folder does not exist yet: SETUP.EXE makes it only for a D line or a file "
      "in a folder, and none comes first (start the manifest with a lone D): SETUP.EXE logs \"Error\" for it"},
     2, 2},
    {"a letter l and a letter O", "1\r\nD\r\nl OXBARROW.EXE\r\nO OXBARROW.INI\r\n1 RISE.WAV\r\n",
     {{"OXBARROW.EXE", "x"}, {"OXBARROW.INI", "x"}, {"RISE.WAV", "x"}},
     {"setup.ini:3: warning: kind 'l' is not '1': SETUP.EXE ignores this line (kinds are D, 0 and 1, followed by a "
      "blank)",
      "setup.ini:4: warning: kind 'O' is not '0': SETUP.EXE ignores this line (kinds are D, 0 and 1, followed by a "
      "blank)",
      "OXBARROW.EXE: warning: no entry of setup.ini installs this file",
      "OXBARROW.INI: warning: no entry of setup.ini installs this file"},
     0, 1},
    {"a missing blank", "1\r\nD\r\n1-OXBARROW.EXE\r\n", {{"OXBARROW.EXE", "x"}},
     {"setup.ini:3: warning: no blank after the kind: SETUP.EXE skips '-' and reads the path \"OXBARROW.EXE\""}, 0, 1, SetupKind::k32, Missing::kHelpPage},
    {"a duplicate entry", "2\r\nD\r\n1 OXBARROW.EXE\r\nD\r\n1 OXBARROW.EXE\r\n", {{"OXBARROW.EXE", "x"}},
     {"setup.ini:4: warning: duplicate of line 2", "setup.ini:5: warning: duplicate of line 3"}, 0, 1, SetupKind::k32, Missing::kHelpPage},
    {"a file no entry installs", "1\r\nD\r\n1 OXBARROW.EXE\r\n", {{"OXBARROW.EXE", "x"}, {"doc/notes.txt", "x"}},
     {"doc/notes.txt: warning: no entry of setup.ini installs this file"}, 0, 1, SetupKind::k32, Missing::kHelpPage},
    {"a file the uninstaller leaves", "1\r\nD\r\n1 Samples\\helper.exe\r\n", {{"Samples/helper.exe", "x"}},
     {"setup.ini:3: warning: the uninstaller does not remove \"Samples\\helper.exe\": it stays after an uninstall, "
      "and the product folder with it"},
     0, 1},
    {"a page the uninstaller's mask misses", "1\r\nD\r\n1 DOC\\English\\index.shtml\r\n",
     {{"DOC/English/index.shtml", "x"}},
     {"setup.ini:3: warning: the uninstaller does not remove \"DOC\\English\\index.shtml\": it stays after an "
      "uninstall, and the product folder with it"},
     0, 1},
    {"a folder the uninstaller leaves", "0\r\nD\r\nD Plugins\r\n", {},
     {"setup.ini:3: warning: the uninstaller does not remove the folder \"Plugins\": it stays after an uninstall, "
      "and the product folder with it"},
     0, 1},
    {"one file named twice in two letter cases", "2\r\nD\r\n1 OXBARROW.EXE\r\n1 Oxbarrow.exe\r\n",
     {{"OXBARROW.EXE", "x"}},
     {"setup.ini:4: warning: \"Oxbarrow.exe\" differs only in letter case from \"OXBARROW.EXE\" on line 3: Windows "
      "takes them for one name"},
     0, 1, SetupKind::k32, Missing::kHelpPage},
    // Two files: the second copy replaces the first, and one of them is lost.
    {"names that differ only in letter case", "2\r\nD\r\n1 OXBARROW.EXE\r\n1 Oxbarrow.exe\r\n",
     {{"OXBARROW.EXE", "x"}, {"Oxbarrow.exe", "y"}},
     {"setup.ini:4: error: this copy replaces \"OXBARROW.EXE\", which line 3 copied from another file (Windows takes "
      "the two names for one): one of the two files is lost",
      "Oxbarrow.exe: error: differs only in letter case from \"OXBARROW.EXE\": Windows keeps one of them"},
     2, 2, SetupKind::k32, Missing::kHelpPage},
    {"a name outside ASCII", "1\r\nD\r\nD doc\\French\r\n1 doc\\French\\Soci\xe9t\xe9.htm\r\n",
     {{"doc/French/Soci\xc3\xa9t\xc3\xa9.htm", "page"}},
     {"setup.ini:4: note: \"doc\\French\\Soci\xc3\xa9t\xc3\xa9.htm\" is written in Windows-1252: a Windows with "
      "another ANSI code page (Cyrillic, Greek, Japanese ...) reads another name from setup.ini"},
     0, 1},
    {"many warnings of one kind in one folder",
     "5\r\nD\r\nD Plugins\r\n1 Plugins\\a.dll\r\n1 Plugins\\b.dll\r\n1 Plugins\\c.dll\r\n1 Plugins\\d.dll\r\n"
     "1 Plugins\\e.dll\r\n",
     {{"Plugins/a.dll", "x"}, {"Plugins/b.dll", "x"}, {"Plugins/c.dll", "x"}, {"Plugins/d.dll", "x"}, {"Plugins/e.dll", "x"},
      {"Plugins/f.dll", "x"}, {"Plugins/g.dll", "x"}, {"Plugins/h.dll", "x"}, {"Plugins/i.dll", "x"}},
     {"setup.ini:3: warning: the uninstaller does not remove the folder \"Plugins\": it stays after an uninstall, and "
      "the product folder with it",
      "setup.ini:4: warning: the uninstaller does not remove 5 files in \"Plugins\" (\"a.dll\", \"b.dll\", \"c.dll\" and "
      "2 more): they stay after an uninstall, and the product folder with them",
      "Plugins/f.dll: warning: no entry of setup.ini installs 4 files in \"Plugins\": \"f.dll\", \"g.dll\", \"h.dll\" "
      "and 1 more"},
     0, 1},
    // Controls and bytes Windows-1252 leaves undefined are written out, never printed raw.
    {"control characters", "2\r\nD\r\n1\x01OXBARROW.EXE\r\n1 a\x7f.txt\r\n", {{"OXBARROW.EXE", "x"}, {"a\x7f.txt", "x"}},
     {"setup.ini:3: warning: no blank after the kind: SETUP.EXE skips 'U+0001' and reads the path \"OXBARROW.EXE\"",
      "setup.ini:4: warning: the uninstaller does not remove \"aU+007F.txt\": it stays after an uninstall, and the "
      "product folder with it"},
     0, 1, SetupKind::k32, Missing::kHelpPage},
    {"a 64-bit SETUP.EXE", "0\r\nD\r\n", {},
     {"SETUP.EXE: warning: a 64-bit program: it does not start on 32-bit Windows (the shipped build is 32-bit)"}, 0, 1,
     SetupKind::k64},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenDist. Without it a failing case would print the struct as raw bytes instead of its name.
void PrintTo(const BrokenDist& dist, std::ostream* out) { *out << dist.name; }

// Holds no state: GetParam() supplies the row, and everything a case needs is made inside the test
// body, so cases can run alone or in any order.
class CheckBrokenDist : public testing::TestWithParam<BrokenDist> {};

// The warnings for the shortcut targets a distribution lacks, after the manifest's own
// diagnostics on no line.
std::vector<std::string> WithShortcutWarnings(std::vector<std::string> expected, Missing missing) {
  // Filled in the order check reports them, the program before the help page, because the lists
  // are compared element by element. The parameter expected is a copy, so the row in the table
  // stays as it was.
  std::vector<std::string> warnings;
  // The program's warning comes with kBoth alone: the table has no value for a distribution that
  // installs the help page but not the program. Such a row would need a new enumerator and a
  // change to this condition.
  if (missing == Missing::kBoth)
    warnings.push_back("setup.ini: warning: nothing installs \"Oxbarrow.exe\", which the desktop shortcut and the "
                       "program group's program shortcut of SETUP.EXE point at");
  // True for kBoth and kHelpPage, so kBoth yields two warnings and kHelpPage one.
  if (missing != Missing::kNone)
    warnings.push_back("setup.ini: warning: nothing installs \"doc\\English\\contents.htm\", which the program "
                       "group's help shortcut of SETUP.EXE points at");
  // Skips the leading lines that start with "setup.ini: ", blank included. A diagnostic with a
  // line number starts like "setup.ini:3: ", with a digit after the colon, and ends the skipping.
  // rfind with position 0 looks at the start of the string and nowhere else.
  auto at = expected.begin();
  while (at != expected.end() && at->rfind("setup.ini: ", 0) == 0) ++at;
  expected.insert(at, warnings.begin(), warnings.end());
  return expected;
}

// Runs once for each row: lays the distribution out on disk, checks it once, then compares the
// diagnostics and both exit statuses. The expectations are EXPECT, not ASSERT, so a wrong message
// does not hide a wrong status.
TEST_P(CheckBrokenDist, ReportsEachFaultWithItsLineSeverityAndStatus) {
  const BrokenDist& dist = GetParam();
  DistFolder folder;
  // Tests whether there is a manifest, not whether it has text: the row with an empty string still
  // gets its setup.ini.
  if (dist.manifest) folder.Write("setup.ini", *dist.manifest);
  // A row that wants setup.ini as a folder lists "setup.ini/" among its files and leaves manifest
  // unset; with both, a file and a folder would claim the same name.
  folder.Layout(dist.files);
  // There is no default label, so a compiler that warns about unhandled enumerators can point here
  // when a kind is added. Without a case of its own, a new kind would act like kMissing.
  switch (dist.setup) {
    // This form of copy_file throws when the target exists or the source cannot be read, and the
    // case then fails. A row with k32 or k64 therefore must not list SETUP.EXE among its files as
    // well.
    case SetupKind::k32: fs::copy_file(Setup32(), folder.Root() / "SETUP.EXE"); break;
    case SetupKind::k64: fs::copy_file(Setup64(), folder.Root() / "SETUP.EXE"); break;
    // The text starts with "@e" where a program has "MZ", which is enough for the error about the
    // missing header.
    case SetupKind::kText: folder.Write("SETUP.EXE", "@echo off\r\n"); break;
    case SetupKind::kMissing: break;
  }
  // Strictness is no part of the options passed here: it is asked of the finished report, so one
  // check serves both statuses below.
  const Report report = CheckDistribution(folder.Root(), CheckOptions{});
  // Compares whole lists, so a diagnostic too many, one missing, a changed word or another order
  // fails the case. Rewording a message in check means changing every row that quotes it.
  EXPECT_EQ(Lines(report), WithShortcutWarnings(dist.expected, dist.missing));
  // The argument stands for --strict: false gives the plain status, true the one in which warnings
  // count.
  EXPECT_EQ(report.ExitStatus(false), dist.status);
  EXPECT_EQ(report.ExitStatus(true), dist.strictStatus);
}

// GoogleTest takes letters, digits and underscores in a parameter's name and wants each name once
// in a suite. The row names hold blanks, commas and dots, so they go through TestNameOf first.
std::string CaseName(const testing::TestParamInfo<BrokenDist>& info) { return TestNameOf(info.param.name); }

// Makes one test of each row, named
// Table/CheckBrokenDist.ReportsEachFaultWithItsLineSeverityAndStatus/ and then the case's name,
// which is what a test filter has to match. A row added to kDists is picked up without any change
// here.
INSTANTIATE_TEST_SUITE_P(Table, CheckBrokenDist, testing::ValuesIn(kDists), CaseName);

// The predicted log shows what a line holds: a control as \n or U+0001, a NUL byte as the "?"
// SETUP.EXE shows for it, a byte Windows-1252 leaves undefined as the C1 control Windows
// reads it as.
TEST(PredictedLog, WritesOutControlsAndUndefinedBytes) {
  DistFolder folder;
  // The length is needed for the NUL byte in the last entry: without it the string would end after
  // 57 of the 66 bytes. Any edit to the text must change the number too, since a larger one reads
  // past the literal. The literal is split after \x01 because the b that follows is a hexadecimal
  // digit and would become part of the escape.
  folder.Write("setup.ini", std::string("4\r\nD\r\n1 a\x01" "b.txt\r\n1 q\x81.txt\r\n1 OXBARROW.EXE\n1 RISE.WAV\r\n"
                                        "1 n\0ul.txt\r\n", 66));
  fs::copy_file(Setup32(), folder.Root() / "SETUP.EXE");
  Report ignored;
  // The folder holds none of the files named, so every copy ends in "Error", and the test is about
  // how the names are written. The lone LF ends no line, so OXBARROW.EXE and RISE.WAV share one
  // log line, with \n between them. The D line makes the destination, which is why the
  // uninstaller's copy is still "Ok" after four failures. What the Distribution reports on the way
  // is not looked at here.
  EXPECT_EQ(PredictedLog(Distribution(folder.Root(), ignored)), (std::vector<std::string>{
                                             "Create sub-dir \"C:\\Program Files\\Ambergrove\\Oxbarrow\\\" .. Ok",
                                             "copying file aU+0001b.txt .. Error",
                                             "copying file qU+0081.txt .. Error",
                                             "copying file OXBARROW.EXE\\n1 RISE.WAV .. Error",
                                             "copying file n?ul.txt .. Error",
                                             "copying uninstall.exe .. Ok",
                                             "Done",
                                         }));
}

// A SETUP.EXE cut short anywhere (an unfinished copy or download) is no program Windows starts.
TEST(CheckSetupProgram, ACutSetupIsAnError) {
  // Read once and cut anew in each pass, so that each cut starts from the complete program.
  const std::string whole = ReadBytes(Setup32());
  // Two cuts near the start, one in the middle and one that lacks just the last byte. The program
  // has to be longer than 4096 bytes: substr stops at the end of a shorter one, and the size in
  // the message would no longer match. The braces around 1000 and 4096 give all four values the
  // type size_t, which the list needs to be deduced.
  for (const size_t size : {size_t{1000}, size_t{4096}, whole.size() / 2, whole.size() - 1}) {
    // A new folder for each size, so no SETUP.EXE of an earlier pass is in the way.
    DistFolder folder;
    // Count 0 and a lone D: a manifest without a fault of its own. It still installs neither
    // shortcut target, so warnings about setup.ini come before the line on SETUP.EXE.
    folder.Write("setup.ini", "0\r\nD\r\n");
    folder.Write("SETUP.EXE", whole.substr(0, size));
    const std::vector<std::string> lines = Lines(CheckDistribution(folder.Root(), CheckOptions{}));
    // Has to be an ASSERT: back() on an empty vector is undefined, and an EXPECT would go on to
    // call it.
    ASSERT_FALSE(lines.empty());
    // The message must name the size of the cut file. The text ends at "but its " because what
    // follows is left open here.
    const std::string start = "SETUP.EXE: error: not a whole Windows program: it has " + std::to_string(size) +
                              " bytes, but its ";
    // The diagnostic on SETUP.EXE is expected last, after those on the manifest, so back() picks
    // it; the position 0 makes this a test of how the line starts.
    EXPECT_EQ(lines.back().rfind(start, 0), 0u) << lines.back();
    // Tells a file cut short from one that is no program for another reason; the words between the
    // two tested pieces may differ from size to size.
    EXPECT_NE(lines.back().find(" (the file is cut off)"), std::string::npos) << lines.back();
  }
}

// The path lies below a folder made for the test and nothing creates "gone", so it is sure to be
// missing. The reason is matched in the wording POSIX systems use for it; a system that words it
// differently would fail the test.
TEST(CheckFolder, AMissingFolderIsAnErrorWithTheSystemsReason) {
  DistFolder folder;
  const Report report = CheckDistribution(folder.Root() / "gone", CheckOptions{});
  // One line and no more: a folder that cannot be read must not bring further errors about a
  // missing setup.ini or SETUP.EXE. The ASSERT also guards the index 0 below.
  ASSERT_EQ(Lines(report).size(), 1u);
  // Searches inside the line rather than at its start, so the text before ": error:" is left
  // unchecked.
  EXPECT_NE(Lines(report)[0].find(": error: cannot read the folder: No such file or directory"), std::string::npos);
  // The same status as for an error inside a distribution, so a caller cannot tell the two apart
  // by the status alone.
  EXPECT_EQ(report.ExitStatus(false), 2);
}

}  // namespace
