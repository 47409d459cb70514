// The program's command-line arguments, split by the run-time's rules.
#pragma once
#include <string>
#include <vector>

// Splits a command line: blanks and other characters with codes of 32 or less separate
// arguments; double quotes group characters (blanks included) and are removed, also inside
// an argument; an empty pair of quotes where an argument would begin makes no argument.
// The first item is the program name as written.
std::vector<std::string> SplitCommandLine(const char* commandLine);

// The arguments of this process, without the program name.
std::vector<std::string> ProgramArguments();
