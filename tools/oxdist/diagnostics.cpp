#include "diagnostics.h"

#include <algorithm>

#include "footprint.h"

namespace {

constexpr const char* kManifest = footprint::kManifestName;

const char* SeverityWord(Severity severity) {
  switch (severity) {
    case Severity::kNote: return "note";
    case Severity::kWarning: return "warning";
    default: return "error";
  }
}

std::string Counted(int n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

void Report::Add(std::string file, int line, Severity severity, std::string text) {
  items_.push_back(Diagnostic{std::move(file), line, severity, std::move(text)});
}

int Report::Count(Severity severity) const {
  return static_cast<int>(
      std::count_if(items_.begin(), items_.end(), [&](const Diagnostic& d) { return d.severity == severity; }));
}

std::vector<Diagnostic> Report::Sorted() const {
  std::vector<Diagnostic> sorted = items_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic& a, const Diagnostic& b) {
    const bool aManifest = a.file == kManifest, bManifest = b.file == kManifest;
    if (aManifest != bManifest) return aManifest;
    if (a.file != b.file) return a.file < b.file;
    return a.line < b.line;
  });
  return sorted;
}

std::string FormatDiagnostic(const Diagnostic& d) {
  std::string text = d.file;
  if (d.line > 0) text += ":" + std::to_string(d.line);
  return text + ": " + SeverityWord(d.severity) + ": " + d.text;
}

void Report::Print(std::ostream& out) const {
  for (const Diagnostic& d : Sorted()) out << FormatDiagnostic(d) << '\n';
  out << Counted(Count(Severity::kError), "error") << ", " << Counted(Count(Severity::kWarning), "warning") << '\n';
}

int Report::ExitStatus(bool strict) const {
  if (Count(Severity::kError) > 0) return 2;
  if (strict && Count(Severity::kWarning) > 0) return 1;
  return 0;
}
