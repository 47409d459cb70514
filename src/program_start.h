// What start-up establishes before any window exists: the program's folder, its role and
// its title.
#pragma once
#include <string>
#include <string_view>

// The folder of the running executable, always with a trailing backslash. Set once by
// InitProgramFolder at start-up and read-only afterwards.
extern std::string ProgramFolder;

// Full path of the running executable.
std::string ProgramFilePath();
// The running executable's own file, opened at the first call (start-up calls it) and held
// for the life of the process with read sharing only: while we run nobody can rename,
// replace or change it, and the uninstaller copy is read from this handle, never again by
// name. INVALID_HANDLE_VALUE when it could not be opened.
void* ProgramFile();
void InitProgramFolder();
// The folder part of an executable's full path, with a trailing backslash.
std::string ProgramFolderOf(std::string_view exePath);

// The setup role is chosen when the file name, with a to z upper-cased, is "SETUP.EXE".
bool IsSetupRoleName(std::string_view exeFileName);

// The application title: the file name up to its first full stop, the first character
// kept and the rest in lower case ("SETUP.EXE" gives "Setup", "UnInstal.exe" "Uninstal").
std::string ApplicationTitleOf(std::string_view exeFileName);

// Makes LoadLibrary look for a DLL named without a folder in the system folder only, so a DLL
// planted beside the program (a downloads folder) or in the current folder never loads in
// place of one that a system component brings in on demand. Called first thing, before
// anything loads a library. Returns false on a system without SetDefaultDllDirectories
// (Windows 7 without its update), where only the current folder leaves the search.
bool RestrictDllSearch();

// Turns on the system's RedirectionGuard for this process where the system has it (Windows
// 10 21H2 and later, Windows 11): no junction a standard user made is followed by any of our
// file calls, wherever in a path it stands. False where the system lacks it (Wine too).
bool EnforceRedirectionTrust();

// True for exactly one argument "Wait": the process ends at once (a caller checks that the
// program starts at all).
bool IsQuickExit(int argumentCount, std::string_view firstArgument);
