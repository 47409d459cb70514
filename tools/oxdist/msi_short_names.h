// Names in an installer database's Filename columns: "short|long", or a name that is a short
// (8.3) name already standing alone. The installer uses the short names on volumes without
// long names; the validation suite (ICE03) rejects a long name standing alone.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The rules of the Filename data type, names in Windows-1252.
bool IsShortName(std::string_view name);  // 8.3 in ASCII, none of \/?|><:*" +,;=[] or blanks
bool IsLongName(std::string_view name);   // none of \/?|><:*" or control characters

// The Filename values of the names of one folder (files and folders share its names):
// each name as it is when it is a short name, else "SHORT~N.EXT|name" with a short name no
// other name of the folder has. The same names always give the same values, and a short
// name depends on its own long name only, unless two collide.
std::vector<std::string> FilenameValues(const std::vector<std::string>& names);

// The long name of a Filename value ("a|b" gives "b").
std::string LongNameOf(std::string_view value);
