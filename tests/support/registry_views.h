// The two registry views of a 64-bit system, as the program under test sees them.
#pragma once
#include <windows.h>

#include <string>

// The registry view of the SETUP.EXE under test for its keys under HKLM\Software: a 32-bit
// program on a 64-bit system has them in the 32-bit view (Wow6432Node). Add it to the access
// mask of a key opened to look at what the program wrote.
REGSAM RegistryViewUnderTest();
// Deletes a key tree (its path from the root, a leading backslash allowed) in both views.
void DeleteKeyInBothViews(HKEY root, const std::string& key);
