// Wildcard masks as Windows' file search matches them: against a file's long name and against
// its 8.3 short name, which a volume with short names gives every name that is not one itself.
// A short name's extension is the first three characters after the last dot, upper-cased, so
// "*.htm" finds "page.html" (PAGE~1.HTM) too, under Windows and Wine alike.
#pragma once
#include <string>
#include <string_view>

// The short name Windows makes for a long name ("PAGE~1.HTM" for "page.html"; the base's
// number and Wine's hashed bases differ, the extension does not); the name itself when it is
// an 8.3 name already.
std::string ShortNameOf(std::string_view ansiName);

bool MatchesMaskOrShortName(std::string_view ansiName, std::string_view ansiMask);
