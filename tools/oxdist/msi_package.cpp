#include "msi_package.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

#include "check.h"
#include "code_page.h"
#include "external_tool.h"
#include "footprint.h"
#include "msi_tables.h"
#include "name_uuid.h"
#include "package_layout.h"
#include "product_tree.h"
#include "signing.h"

namespace {

namespace fs = std::filesystem;

// Every time in the package (the summary's, the cabinet's file times), in UTC: not the build's
// moment, so the same inputs give the same bytes.
constexpr char kPackageTime[] = "2000/01/01 00:00:00";
fs::file_time_type PackageFileTime() {
  using namespace std::chrono;
  const sys_seconds moment = sys_days{year{2000} / January / 1};
  return time_point_cast<fs::file_time_type::duration>(file_clock::from_sys(moment));
}

constexpr unsigned char kCompoundFileMagic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// The tools' output, one line per line of theirs, blank lines dropped.
std::string ToolWords(const std::string& output) {
  std::string words;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) words += (words.empty() ? "" : "; ") + line;
    start = end + 1;
  }
  return words;
}

bool Run(const std::vector<std::string>& arguments, std::string& output, std::string& error) {
  const ToolRun run = RunTool(arguments);
  output = run.output;
  if (!run.found) {
    error = arguments[0] + " not found: install msitools (Debian packages wixl and msitools)";
    return false;
  }
  if (run.status != 0 || (arguments[0] != "msiinfo" && !ToolWords(run.output).empty())) {
    error = arguments[0] + " failed: " + ToolWords(run.output);
    return false;
  }
  return true;
}

// The file of that name (any letter case) in the folder itself; empty when there is none.
fs::path TopLevelFile(const fs::path& folder, const char* name) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string ansi;
    if (Utf8ToAnsi(Utf8Of(it->path().filename()), ansi) && FoldCase(ansi) == FoldCase(name) &&
        it->is_regular_file(error))
      return it->path();
  }
  return fs::path();
}

// Copies a file into the package's sources with the package's time, adding its bytes to the
// digest of the inputs.
bool Stage(const fs::path& from, const fs::path& to, Sha1& inputs, std::string& error) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  if (!in || !out) {
    error = "cannot copy " + Utf8Of(from) + " into " + Utf8Of(to);
    return false;
  }
  std::vector<char> buffer(1 << 16);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const std::string_view chunk(buffer.data(), static_cast<size_t>(in.gcount()));
    inputs.Add(chunk);
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  }
  out.close();
  std::error_code timeError;
  if (in.bad() || !out) {
    error = "cannot copy " + Utf8Of(from) + ": " + std::generic_category().message(errno);
    return false;
  }
  fs::last_write_time(to, PackageFileTime(), timeError);
  if (timeError) {
    error = "cannot set the time of " + Utf8Of(to) + ": " + timeError.message();
    return false;
  }
  return true;
}

bool ExportTable(const fs::path& package, const std::string& name, MsiTable& table, std::string& error) {
  std::string output;
  if (!Run({"msiinfo", "export", Utf8Of(package), name}, output, error)) return false;
  if (!MsiTable::Parse(output, table) || table.name != name) {
    error = "msiinfo gave no " + name + " table: " + ToolWords(output);
    return false;
  }
  return true;
}

bool ImportTables(const fs::path& package, const fs::path& work, const std::vector<MsiTable>& tables, Sha1& inputs,
                  std::string& error) {
  std::vector<std::string> arguments = {"msibuild", Utf8Of(package)};
  for (const MsiTable& table : tables) {
    const fs::path file = work / (table.name + ".idt");
    const std::string text = table.Text();
    inputs.Add(text);
    if (!WriteWhole(file, text)) {
      error = "cannot write " + Utf8Of(file);
      return false;
    }
    arguments.insert(arguments.end(), {"-i", Utf8Of(file)});
  }
  std::string output;
  return Run(arguments, output, error);
}

// wixl writes the cabinet's file times in local time.
void UseUtc() {
#ifdef _WIN32
  _putenv("TZ=UTC");
#else
  setenv("TZ", "UTC", 1);
#endif
}

class PackageBuild {
public:
  PackageBuild(const fs::path& dist, const fs::path& package, const PackageOptions& options)
      : dist_(dist), package_(package), options_(options), work_(fs::path(package) += ".oxdist-work") {}
  ~PackageBuild() {
    std::error_code ignored;
    fs::remove_all(work_, ignored);
  }

  // False with the reason when the package could not be made; the package file is then as
  // it was.
  bool Make(const PackageLayout& layout, std::string& error) {
    std::error_code fsError;
    fs::remove_all(work_, fsError);
    fs::create_directories(work_ / "files", fsError);
    if (fsError) {
      error = "cannot make the folder " + Utf8Of(work_) + ": " + fsError.message();
      return false;
    }
    Sha1 inputs;
    inputs.Add(options_.version + '\n');
    for (size_t i = 0; i < layout.files.size(); ++i)
      if (!Stage(PathOfName(dist_, layout.files[i].path), work_ / "files" / std::to_string(i), inputs, error))
        return false;
    if (!Stage(TopLevelFile(dist_, footprint::kSetupExeName), work_ / "files" / "setup", inputs, error)) return false;

    const PackageIdentity identity{options_.version, ProductCodeOf(options_.version)};
    const std::string source = WixSourceOf(layout, identity);
    inputs.Add(source);
    const fs::path built = work_ / "package.msi";
    if (!WriteWhole(work_ / "package.wxs", source)) {
      error = "cannot write " + Utf8Of(work_ / "package.wxs");
      return false;
    }
    if (!BuildWithWixl(work_ / "package.wxs", built, error)) return false;

    std::vector<MsiTable> tables(ExportedTables().size());
    for (size_t i = 0; i < tables.size(); ++i)
      if (!ExportTable(built, ExportedTables()[i], tables[i], error)) return false;
    if (!PatchedTables(layout, identity, tables, error) || !ImportTables(built, work_, tables, inputs, error))
      return false;
    MsiTable summary;
    if (!ExportTable(built, "_SummaryInformation", summary, error) ||
        !FixSummary(summary, PackageCodeOf(HexOf(inputs.Digest())), kPackageTime, error))
      return false;
    Sha1 unused;
    if (!ImportTables(built, work_, {summary}, unused, error)) return false;

    if (!options_.pkcs12.empty() && !SignProgram(built, options_.pkcs12, options_.passwordFile, error)) {
      error = "not signed: " + error;
      return false;
    }
    fs::rename(built, package_, fsError);
    if (fsError) {
      error = "cannot write the package: " + fsError.message();
      return false;
    }
    return true;
  }

private:
  fs::path dist_, package_;
  const PackageOptions& options_;
  fs::path work_;
};

// Whether the compound file holds the stream of an Authenticode signature: a directory entry
// (128 bytes, on a 128-byte boundary after the 512-byte header) named "\5DigitalSignature".
bool HasSignatureStream(const std::string& bytes) {
  static const std::string kName = "\x05" "DigitalSignature";
  std::string wide;
  for (char c : kName) wide += std::string{c, '\0'};
  wide += std::string(2, '\0');
  for (size_t entry = 512; entry + 128 <= bytes.size(); entry += 128) {
    if (bytes.compare(entry, wide.size(), wide) != 0) continue;
    const unsigned length = static_cast<unsigned char>(bytes[entry + 64]) | static_cast<unsigned char>(bytes[entry + 65]) << 8;
    if (length == wide.size() && bytes[entry + 66] == 2) return true;
  }
  return false;
}

void CheckPackageInto(const fs::path& package, const std::string& shown, const std::string& caFile, Report& report) {
  std::string bytes;
  if (!ReadWhole(package, bytes)) {
    report.Error(shown, 0, "cannot read the package");
    return;
  }
  if (bytes.compare(0, sizeof kCompoundFileMagic, reinterpret_cast<const char*>(kCompoundFileMagic),
                    sizeof kCompoundFileMagic) != 0) {
    report.Error(shown, 0, "not a Windows Installer package");
    return;
  }
  if (HasSignatureStream(bytes)) ReportSignature(package, shown, caFile, report);
}

}  // namespace

std::string VersionFault(const std::string& version) {
  static const char kRule[] =
      "a version is three numbers X.Y.Z (X and Y up to 255, Z up to 65535), as Windows Installer compares them";
  std::vector<std::string> fields(1);
  for (char c : version) {
    if (c == '.')
      fields.emplace_back();
    else if (c >= '0' && c <= '9')
      fields.back() += c;
    else
      return kRule;
  }
  const long limits[] = {255, 255, 65535};
  if (fields.size() != 3) return kRule;
  for (size_t i = 0; i < 3; ++i) {
    if (fields[i].empty() || fields[i].size() > 5 || std::stol(fields[i]) > limits[i]) return kRule;
    // "01.2.3" would be another product code for the version Windows Installer reads as 1.2.3.
    if (fields[i].size() > 1 && fields[i][0] == '0') return "no leading zeros: " + std::string(kRule);
  }
  return std::string();
}

bool BuildWithWixl(const fs::path& source, const fs::path& package, std::string& error) {
  std::string output;
  if (Run({"wixl", "-a", "x86", "-o", Utf8Of(package), Utf8Of(source)}, output, error)) return true;
  // It drops what it does not know with only a warning: that would be a package without it.
  if (error.rfind("wixl failed", 0) == 0) error = "wixl warns or fails (every warning of it is an error here): " + ToolWords(output);
  return false;
}

Report MakePackage(const fs::path& dist, const fs::path& package, const PackageOptions& options) {
  const std::string shown = Utf8Of(package);
  if (std::string fault = VersionFault(options.version); !fault.empty()) {
    Report report;
    report.Error(shown, 0, "--version " + options.version + ": " + fault);
    return report;
  }
  Report report = CheckDistribution(dist, CheckOptions{options.caFile});
  if (report.Count(Severity::kError) > 0) {
    report.Error(shown, 0, "not made: the distribution has errors");
    return report;
  }
  std::string manifest;
  if (!ReadWhole(TopLevelFile(dist, footprint::kManifestName), manifest)) {
    report.Error(shown, 0, "not made: cannot read setup.ini");
    return report;
  }
  const PackageLayout layout = LayoutOfManifest(manifest);
  UseUtc();
  std::string error;
  if (!PackageBuild(dist, package, options).Make(layout, error)) {
    report.Error(shown, 0, "not made: " + error);
    return report;
  }
  report.Note(shown, 0,
              std::string(footprint::kProductName) + " " + options.version + ", " + std::to_string(layout.files.size()) +
                  (layout.files.size() == 1 ? " file" : " files") + ", product code " + ProductCodeOf(options.version));
  CheckPackageInto(package, shown, options.caFile, report);
  return report;
}

bool IsPackageFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

Report CheckPackage(const fs::path& package, const std::string& caFile) {
  Report report;
  CheckPackageInto(package, Utf8Of(package), caFile, report);
  return report;
}
