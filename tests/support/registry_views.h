// The two registry views of a 64-bit system, as the program under test sees them.
#pragma once
#include <windows.h>

#include <string>

// The registry view of the SETUP.EXE under test for its keys under HKLM\Software: a 32-bit
// program on a 64-bit system has them in the 32-bit view (Wow6432Node). Add it to the access
// mask of a key opened to look at what the program wrote.
REGSAM RegistryViewUnderTest();
// Stores a number (REG_DWORD) under a value that programs read as text, creating the key
// (its path from the root, a leading backslash allowed) when missing: a value of the wrong
// type, as a user or another program may leave one. True when stored.
bool WriteValueOfTheWrongType(HKEY root, const std::string& key, const char* name);
// Deletes a key tree (its path from the root, a leading backslash allowed) in both views.
void DeleteKeyInBothViews(HKEY root, const std::string& key);
