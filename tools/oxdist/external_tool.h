// Runs a command-line tool found on PATH and collects what it prints.
#pragma once
#include <string>
#include <vector>

struct ToolRun {
  bool found = false;  // false when the shell could not start the program
  int status = -1;
  std::string output;  // standard output and standard error together
};

ToolRun RunTool(const std::vector<std::string>& arguments);
