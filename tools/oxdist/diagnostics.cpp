#include "diagnostics.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "code_page.h"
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

using GroupKey = std::tuple<Severity, std::string, std::string>;

GroupKey KeyOf(const Diagnostic& d) { return {d.severity, d.grouping.kind, d.grouping.folder}; }

std::string Replaced(std::string text, const std::string& placeholder, const std::string& value) {
  const size_t at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
  return text;
}

// The first names of a group, quoted, and how many more there are.
std::string NamesOf(const std::vector<const Diagnostic*>& members) {
  std::string names;
  for (size_t i = 0; i < members.size() && i < static_cast<size_t>(kGroupedAbove); ++i)
    names += (i > 0 ? ", \"" : "\"") + members[i]->grouping.name + "\"";
  if (members.size() > static_cast<size_t>(kGroupedAbove))
    names += " and " + std::to_string(members.size() - kGroupedAbove) + " more";
  return names;
}

}  // namespace

void Report::Add(std::string file, int line, Severity severity, std::string text, Grouping grouping) {
  items_.push_back(Diagnostic{std::move(file), line, severity, std::move(text), std::move(grouping)});
}

void Report::Append(const Report& other) { items_.insert(items_.end(), other.items_.begin(), other.items_.end()); }

int Report::Count(Severity severity) const {
  const std::vector<Diagnostic> printed = Sorted();
  return static_cast<int>(
      std::count_if(printed.begin(), printed.end(), [&](const Diagnostic& d) { return d.severity == severity; }));
}

std::vector<Diagnostic> Report::Sorted() const {
  // Sorted and grouped by reference: only what is printed is copied.
  std::vector<const Diagnostic*> sorted;
  sorted.reserve(items_.size());
  for (const Diagnostic& d : items_) sorted.push_back(&d);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic* a, const Diagnostic* b) {
    const bool aManifest = a->file == kManifest, bManifest = b->file == kManifest;
    if (aManifest != bManifest) return aManifest;
    if (a->file != b->file) return a->file < b->file;
    return a->line < b->line;
  });
  std::map<GroupKey, std::vector<const Diagnostic*>> groups;
  for (const Diagnostic* d : sorted)
    if (!d->grouping.kind.empty()) groups[KeyOf(*d)].push_back(d);
  std::vector<Diagnostic> printed;
  for (const Diagnostic* d : sorted) {
    if (d->grouping.kind.empty()) {
      printed.push_back(*d);
      continue;
    }
    const std::vector<const Diagnostic*>& members = groups[KeyOf(*d)];
    if (members.size() <= static_cast<size_t>(kGroupedAbove)) {
      printed.push_back(*d);
    } else if (members.front() == d) {
      Diagnostic group = *d;
      group.text = Replaced(Replaced(d->grouping.summary, "{count}", std::to_string(members.size())), "{names}",
                            NamesOf(members));
      printed.push_back(std::move(group));
    }
  }
  return printed;
}

std::string FormatDiagnostic(const Diagnostic& d) {
  // Names may hold anything: what shows nothing is written out, so a diagnostic is one line.
  std::string text = Visible(d.file);
  if (d.line > 0) text += ":" + std::to_string(d.line);
  return text + ": " + SeverityWord(d.severity) + ": " + Visible(d.text);
}

void Report::Print(std::ostream& out) const {
  const std::vector<Diagnostic> printed = Sorted();
  int errors = 0, warnings = 0;
  for (const Diagnostic& d : printed) {
    out << FormatDiagnostic(d) << '\n';
    errors += d.severity == Severity::kError;
    warnings += d.severity == Severity::kWarning;
  }
  out << Counted(errors, "error") << ", " << Counted(warnings, "warning") << '\n';
}

int Report::ExitStatus(bool strict) const {
  const auto has = [&](Severity severity) {
    return std::any_of(items_.begin(), items_.end(), [&](const Diagnostic& d) { return d.severity == severity; });
  };
  if (has(Severity::kError)) return 2;
  if (strict && has(Severity::kWarning)) return 1;
  return 0;
}
