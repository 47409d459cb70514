// What check finds, in the compiler convention editors and CI parse:
//   setup.ini:LINE: error: TEXT    (LINE as the installer counts lines)
//   doc/x.htm: warning: TEXT       (a file of the distribution, no line)
// Many diagnostics of one kind in one folder are printed as one line that names the folder,
// the count and the first few names.
#pragma once
#include <ostream>
#include <string>
#include <vector>

enum class Severity { kNote, kWarning, kError };

// What diagnostics of one kind share, so that many of them in one folder print as one.
struct Grouping {
  std::string kind;     // what they say; empty: never grouped
  std::string folder;   // the folder they are about
  std::string name;     // the name this one is about
  std::string summary;  // the text for many: "{count}" and "{names}" stand for their number and first names
};

struct Diagnostic {
  std::string file;  // relative to the distribution folder, UTF-8, '/' between folders
  int line = 0;      // 0: the file as a whole
  Severity severity = Severity::kError;
  std::string text;  // UTF-8
  Grouping grouping;
};

class Report {
public:
  void Add(std::string file, int line, Severity severity, std::string text, Grouping grouping = {});
  void Error(std::string file, int line, std::string text) { Add(std::move(file), line, Severity::kError, std::move(text)); }
  void Warning(std::string file, int line, std::string text, Grouping grouping = {}) {
    Add(std::move(file), line, Severity::kWarning, std::move(text), std::move(grouping));
  }
  void Note(std::string file, int line, std::string text, Grouping grouping = {}) {
    Add(std::move(file), line, Severity::kNote, std::move(text), std::move(grouping));
  }

  // Diagnostics as printed (a group counts once).
  int Count(Severity severity) const;
  // setup.ini first, by line; then the other files by name; each in the order found; many
  // of one kind in one folder folded into one.
  std::vector<Diagnostic> Sorted() const;
  // Every diagnostic, then the summary line ("2 errors, 1 warning").
  void Print(std::ostream& out) const;
  // 2 with an error; 1 with a warning under strict; else 0.
  int ExitStatus(bool strict) const;
  // Everything of another report, after this one's.
  void Append(const Report& other);

private:
  std::vector<Diagnostic> items_;
};

// One line, whatever the names hold: controls and invisible characters written out.
std::string FormatDiagnostic(const Diagnostic& d);

// More of one kind in one folder than this print as one line, with this many names.
inline constexpr int kGroupedAbove = 3;
