// The arguments of this process; the splitting rules themselves are portable
// (command_line.cpp) and build natively for the fuzz target.
#include <windows.h>

#include "command_line.h"

std::vector<std::string> ProgramArguments() {
  std::vector<std::string> items = SplitCommandLine(GetCommandLineA());
  if (!items.empty()) items.erase(items.begin());
  return items;
}
