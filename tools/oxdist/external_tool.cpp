#include "external_tool.h"

#include <cstdio>

#include "code_page.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace {

#ifdef _WIN32
constexpr int kNotFound = 9009;  // cmd's status for a command it does not know
std::string Quoted(const std::string& argument) { return "\"" + argument + "\""; }
// cmd /c strips the outer quotes of a command line that starts with one.
std::string CommandLine(const std::string& line) { return "\"" + line + "\""; }
#else
constexpr int kNotFound = 127;
std::string Quoted(const std::string& argument) {
  std::string quoted = "'";
  for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
std::string CommandLine(const std::string& line) { return line; }
#endif

}  // namespace

ToolRun RunTool(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) line += (line.empty() ? "" : " ") + Quoted(argument);
  ToolRun run;
#ifdef _WIN32
  // Names outside the ANSI code page reach the tool too.
  std::FILE* pipe = _wpopen(Utf8ToWide(CommandLine(line + " 2>&1")).c_str(), L"r");
#else
  std::FILE* pipe = popen(CommandLine(line + " 2>&1").c_str(), "r");
#endif
  if (!pipe) return run;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
#ifdef _WIN32
  const int status = _pclose(pipe);
#else
  int status = pclose(pipe);
  status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  run.status = status;
  run.found = status != kNotFound;
  return run;
}
