// What check finds, in the compiler convention editors and CI parse:
//   setup.ini:LINE: error: TEXT    (LINE as the installer counts lines)
//   doc/x.htm: warning: TEXT       (a file of the distribution, no line)
#pragma once
#include <ostream>
#include <string>
#include <vector>

enum class Severity { kNote, kWarning, kError };

struct Diagnostic {
  std::string file;  // relative to the distribution folder, UTF-8, '/' between folders
  int line = 0;      // 0: the file as a whole
  Severity severity = Severity::kError;
  std::string text;  // UTF-8
};

class Report {
public:
  void Add(std::string file, int line, Severity severity, std::string text);
  void Error(std::string file, int line, std::string text) { Add(std::move(file), line, Severity::kError, std::move(text)); }
  void Warning(std::string file, int line, std::string text) {
    Add(std::move(file), line, Severity::kWarning, std::move(text));
  }
  void Note(std::string file, int line, std::string text) { Add(std::move(file), line, Severity::kNote, std::move(text)); }

  int Count(Severity severity) const;
  // setup.ini first, by line; then the other files by name; each in the order found.
  std::vector<Diagnostic> Sorted() const;
  // Every diagnostic, then the summary line ("2 errors, 1 warning").
  void Print(std::ostream& out) const;
  // 2 with an error; 1 with a warning under strict; else 0.
  int ExitStatus(bool strict) const;

private:
  std::vector<Diagnostic> items_;
};

std::string FormatDiagnostic(const Diagnostic& d);
