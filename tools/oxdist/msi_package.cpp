#include "msi_package.h"

#include <system_error>
#include <vector>

#include "check.h"
#include "distribution.h"
#include "code_page.h"
#include "footprint.h"
#include "msi_cabinet.h"
#include "msi_database.h"
#include "msi_tables.h"
#include "msi_validation.h"
#include "name_uuid.h"
#include "package_layout.h"
#include "product_tree.h"
#include "signing.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned char kCompoundFileMagic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// Windows Installer opens no package of 2 GB or more.
constexpr uint64_t kLargestPackage = uint64_t{2} << 30;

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
  bool Make(const PackageLayout& layout, std::string& productCode, std::string& error) {
    std::error_code fsError;
    fs::remove_all(work_, fsError);
    fs::create_directories(work_, fsError);
    if (fsError) {
      error = "cannot make the folder " + Utf8Of(work_) + ": " + fsError.message();
      return false;
    }
    // What the tables say of each file, and the cabinets they go into.
    PackageContents contents;
    std::vector<std::vector<CabinetFile>> cabinets(1);
    uint64_t cabinetBytes = 0, allBytes = 0;
    for (const PackageFile& file : layout.files) {
      const fs::path source = PathOfName(dist_, file.source);
      contents.files.emplace_back();
      if (!ReadFileFacts(source, contents.files.back())) {
        error = "cannot read " + Utf8Of(source);
        return false;
      }
      const uint64_t size = contents.files.back().size;
      if (cabinets.back().size() == kCabinetFileLimit || (cabinetBytes + size > kCabinetByteLimit && cabinetBytes > 0)) {
        contents.cabinetEnds.push_back(contents.files.size() - 1);
        cabinets.emplace_back();
        cabinetBytes = 0;
      }
      cabinets.back().push_back(CabinetFile{FileKeyOf(file), source, size});
      cabinetBytes += size;
      allBytes += size;
    }
    contents.cabinetEnds.push_back(contents.files.size());
    if (layout.files.empty()) {  // folders only: no cabinet, no medium
      cabinets.clear();
      contents.cabinetEnds.clear();
    }
    if (allBytes >= kLargestPackage) {
      error = "the files come to " + std::to_string(allBytes >> 20) +
              " MB: Windows Installer opens no package of 2 GB or more";
      return false;
    }
    std::string setupBytes;
    if (!ReadWhole(TopLevelFile(dist_, footprint::kSetupExeName), setupBytes)) {
      error = "cannot read SETUP.EXE";
      return false;
    }

    // The codes follow from everything that goes into the package.
    std::vector<MsiTable> tables = PackageTables(layout, contents, options_.version);
    Sha1 inputs;
    for (const MsiTable& table : tables) inputs.Add(table.Text());
    for (const FileFacts& facts : contents.files)
      inputs.Add(std::string_view(reinterpret_cast<const char*>(facts.digest.data()), facts.digest.size()));
    inputs.Add(setupBytes);
    const std::string digest = HexOf(inputs.Digest());
    productCode = ProductCodeOf(digest);
    SetProductCode(tables, productCode);

    MsiDatabase database;
    database.tables = std::move(tables);
    database.summary = PackageSummary(PackageCodeOf(digest));
    for (size_t i = 0; i < cabinets.size(); ++i) {
      CompoundStream stream;
      const std::string name = CabinetStreamName(i);
      stream.name = std::u16string(name.begin(), name.end());
      stream.file = work_ / name;
      if (!WriteCabinet(stream.file, cabinets[i], error)) return false;
      stream.fileSize = fs::file_size(stream.file, fsError);
      if (fsError) {
        error = "cannot read " + Utf8Of(stream.file);
        return false;
      }
      database.streams.push_back(std::move(stream));
    }
    CompoundStream icon;
    icon.name = std::u16string(kIconStream, kIconStream + sizeof kIconStream - 1);
    icon.bytes = std::move(setupBytes);
    database.streams.push_back(std::move(icon));
    const fs::path built = work_ / "package.msi";
    if (!WriteMsiDatabase(built, database, error)) return false;
    if (fs::file_size(built, fsError) >= kLargestPackage) {
      error = "the package comes to 2 GB or more, which Windows Installer does not open";
      return false;
    }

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

void CheckPackageInto(const fs::path& package, const std::string& shown, const PackageCheckOptions& options,
                      Report& report) {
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
  if (HasSignatureStream(bytes)) ReportSignature(package, shown, options.caFile, report);
  bytes.clear();
  ValidatePackage(package, shown, options.previous, report);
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
    // "01.2.3" would be another version text for the version Windows Installer reads as 1.2.3.
    if (fields[i].size() > 1 && fields[i][0] == '0') return "no leading zeros: " + std::string(kRule);
  }
  return std::string();
}

Report MakePackage(const fs::path& dist, const fs::path& package, const PackageOptions& options) {
  const std::string shown = Utf8Of(package);
  if (std::string fault = VersionFault(options.version); !fault.empty()) {
    Report report;
    report.Error(shown, 0, "--version " + options.version + ": " + fault);
    return report;
  }
  Report report;
  const Distribution distribution(dist, report);
  CheckDistributionInto(distribution, CheckOptions{options.caFile}, report);
  if (report.Count(Severity::kError) > 0) {
    report.Error(shown, 0, "not made: the distribution has errors");
    return report;
  }
  const PackageLayout layout = LayoutOfPlan(distribution.Plan());
  std::string error, productCode;
  if (!PackageBuild(dist, package, options).Make(layout, productCode, error)) {
    report.Error(shown, 0, "not made: " + error);
    return report;
  }
  report.Note(shown, 0,
              std::string(footprint::kProductName) + " " + options.version + ", " + std::to_string(layout.files.size()) +
                  (layout.files.size() == 1 ? " file" : " files") + ", product code " + productCode);
  CheckPackageInto(package, shown, PackageCheckOptions{options.caFile, {}}, report);
  return report;
}

bool IsPackageFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

Report CheckPackage(const fs::path& package, const PackageCheckOptions& options) {
  Report report;
  CheckPackageInto(package, Utf8Of(package), options, report);
  return report;
}
