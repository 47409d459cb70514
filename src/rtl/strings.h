// Text helpers for the code-page strings the program works with (the system's ANSI code
// page). In a double-byte code page (Japanese, Chinese, Korean Windows) the second byte of
// many letters is 0x5C, a backslash: every routine here that looks for a backslash or a
// colon steps by characters, never by bytes. In a single-byte page each byte is a character.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Characters with codes of 32 or less (blanks, tabs, line ends, other controls).
inline bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Removes leading and trailing characters with codes of 32 or less.
std::string TrimControls(std::string_view text);

// From here on the routines below take texts as Windows-1252, a single-byte code page,
// whatever the system's: for the distribution kit, which models that code page wherever it
// runs.
void ModelWindows1252();

// True when the byte at index is the second byte of a double-byte character (never in a
// single-byte code page).
bool IsTrailByte(std::string_view text, size_t index);
// The index of the first backslash at or after from (a character's first byte), or npos.
size_t FindBackslash(std::string_view text, size_t from);
// True when the path starts with a drive such as "C:": its second character is a colon.
bool StartsWithDrive(std::string_view path);
// True for a drive's root, "C:\" or "C:": the one folder whose trailing backslash is part of
// its name ("C:" alone is the current folder of drive C).
bool IsDriveRoot(std::string_view path);

// Everything up to and including the last backslash or colon ("" when there is none).
std::string ExtractFilePath(std::string_view path);
// Everything after the last backslash or colon.
std::string ExtractFileName(std::string_view path);

bool EndsWithBackslash(std::string_view text);
std::string IncludeTrailingBackslash(std::string text);
// The text without one trailing backslash, if it has one.
std::string ExcludeTrailingBackslash(std::string text);

// The path between double quotes, so that a path with blanks in it names one file (on a
// command line, in an uninstall entry, in a script).
std::string QuotedPath(std::string_view path);

// Upper-cases the letters a to z only; every other byte stays as it is.
std::string UpperCaseAscii(std::string text);

std::string IntToStr(long long value);

// The name a file copy has until it is complete and takes its own name: "~ox", four
// hexadecimal digits of the given number (its low 16 bits), ".tmp". Eleven characters, an
// 8.3 name: beside the longest folder Windows lets a program make (247 characters) it still
// fits a path (259).
std::string TemporaryCopyName(unsigned number);
// True for a name of that form (letter case aside): a copy a killed run left behind.
bool IsTemporaryCopyName(std::string_view name);

// Replaces the first "%s" or "%d" placeholder of pattern with arg.
std::string FormatText(std::string_view pattern, std::string_view arg);
