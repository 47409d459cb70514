// oxdist: makes, checks and signs Oxbarrow distributions.
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "code_page.h"
#include "distribution.h"
#include "make.h"
#include "msi_package.h"
#include "previous_install.h"
#include "product_tree.h"
#include "rtl/strings.h"
#include "shipped_setup.h"
#include "signing.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;

// Each command's usage lines and what it does; "oxdist COMMAND --help" shows its own.
struct CommandUsage {
  std::string_view command;
  const char* synopsis;
  const char* about;
};

const CommandUsage kCommandUsages[] = {
    {"make",
     "  oxdist make PRODUCT_DIR DIST_DIR [--user-owned MASK]... [--setup SETUP.EXE]\n"
     "              [--sign PFX --password-file FILE [--ca CERTS.pem]] [--strict]\n",
     "make copies the product tree, SETUP.EXE (by default the shipped 32-bit build) and a new setup.ini\n"
     "into DIST_DIR, a new or empty folder, and checks the distribution\n"},
    {"check",
     "  oxdist check DIST_DIR [--strict] [--ca CERTS.pem] [--log]\n"
     "  oxdist check DIST_DIR --previous OLD_DIST_DIR [--strict] [--ca CERTS.pem] [--log]\n"
     "  oxdist check PACKAGE.msi [--strict] [--ca CERTS.pem] [--previous OLD.msi]\n",
     "check reports what would go wrong for a customer; --log first prints the log SETUP.EXE will write\n"
     "when it installs the distribution afresh (with --previous: when it updates what OLD_DIST_DIR\n"
     "installed), and an empty line after it; --previous OLD_DIST_DIR names the files an update from it\n"
     "leaves behind; a package is judged by the validation rules (ICE) packaging pipelines run, and with\n"
     "--previous by the component rules of an upgrade from OLD.msi\n"},
    {"sign", "  oxdist sign DIST_DIR PFX --password-file FILE [--ca CERTS.pem] [--strict]\n",
     "sign signs the SETUP.EXE of a made distribution, then checks it\n"},
    {"msi",
     "  oxdist msi DIST_DIR OUT.msi --version X.Y.Z [--sign PFX --password-file FILE [--ca CERTS.pem]]\n"
     "              [--strict]\n",
     "msi makes a Windows Installer package of a distribution that check passes\n"},
};
constexpr char kHelpLine[] = "  oxdist --help: this text; oxdist COMMAND --help: the command's own\n";
constexpr char kExitStatus[] =
    "exit status: 0 no error (with --strict: no warning either), 1 warnings under --strict, 2 errors\n";
constexpr int kUsageStatus = 2;

const CommandUsage* UsageOf(std::string_view command) {
  for (const CommandUsage& usage : kCommandUsages)
    if (usage.command == command) return &usage;
  return nullptr;
}

// The usage of one command, or of all when it is none of them.
std::string UsageText(std::string_view command) {
  std::string text = "usage:\n";
  if (const CommandUsage* usage = UsageOf(command)) return text + usage->synopsis + usage->about + kExitStatus;
  for (const CommandUsage& usage : kCommandUsages) text += usage.synopsis;
  text += kHelpLine;
  for (const CommandUsage& usage : kCommandUsages) text += usage.about;
  return text + kExitStatus;
}

// The options each command takes; any other is an error.
const std::map<std::string_view, std::vector<std::string_view>> kCommandOptions = {
    {"make", {"--user-owned", "--setup", "--sign", "--password-file", "--ca", "--strict"}},
    {"check", {"--strict", "--ca", "--log", "--previous"}},
    {"sign", {"--password-file", "--ca", "--strict"}},
    {"msi", {"--version", "--sign", "--password-file", "--ca", "--strict"}},
};

bool WantsHelp(const std::vector<std::string>& args) {
  for (size_t i = 1; i < args.size(); ++i)
    if (args[i] == "--help" || args[i] == "-h") return true;
  return false;
}

// False with a message when the command does not take an option given.
bool TakesOptions(std::string_view command, const std::vector<std::string>& given, std::string& problem) {
  const auto taken = kCommandOptions.find(command);
  if (taken == kCommandOptions.end()) return true;
  for (const std::string& option : given) {
    bool takes = false;
    for (std::string_view known : taken->second) takes = takes || option == known;
    if (!takes) {
      problem = std::string(command) + " does not take " + option;
      return false;
    }
  }
  return true;
}

// The problem (the command line's words written out), then the command's usage.
int Usage(const std::string& problem, std::string_view command = {}) {
  std::cerr << "oxdist: " << Visible(problem) << "\n" << UsageText(command);
  return kUsageStatus;
}

// The folder this program runs from.
fs::path ProgramFolder(const std::string& programPath) {
  std::error_code error;
#ifdef _WIN32
  // argv[0] may be a bare name found on the PATH.
  wchar_t own[32768];
  const DWORD length = GetModuleFileNameW(nullptr, own, 32768);
  fs::path self = length > 0 && length < 32768 ? fs::path(own) : fs::absolute(PathFromUtf8(programPath), error);
#else
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) self = fs::absolute(PathFromUtf8(programPath), error);
#endif
  return self.parent_path();
}

// The shipped SETUP.EXE of the build tree this oxdist was built in, for make's default.
#ifdef OX_DIST_KIT_SETUP
const fs::path kBuiltSetup = PathFromUtf8(OX_DIST_KIT_SETUP);
#else
const fs::path kBuiltSetup;
#endif

struct Arguments {
  std::vector<std::string> positional;
  std::vector<std::string> given;  // the options, in order
  std::vector<std::string> userOwned;
  std::string setup, pkcs12, passwordFile, caFile, version, previous;
  bool strict = false;
  bool log = false;
};

// False with a message when an option is unknown or lacks its value.
bool Parse(const std::vector<std::string>& args, Arguments& arguments, std::string& problem) {
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string_view argument = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    bool ok = true;
    if (argument.size() > 1 && argument[0] == '-') arguments.given.emplace_back(argument);
    if (argument == "--strict") {
      arguments.strict = true;
    } else if (argument == "--log") {
      arguments.log = true;
    } else if (argument == "--user-owned") {
      arguments.userOwned.emplace_back();
      ok = value(arguments.userOwned.back());
    } else if (argument == "--setup") {
      ok = value(arguments.setup);
    } else if (argument == "--sign") {
      ok = value(arguments.pkcs12);
    } else if (argument == "--password-file") {
      ok = value(arguments.passwordFile);
    } else if (argument == "--ca") {
      ok = value(arguments.caFile);
    } else if (argument == "--version") {
      ok = value(arguments.version);
    } else if (argument == "--previous") {
      ok = value(arguments.previous);
    } else if (argument.size() > 1 && argument[0] == '-') {
      problem = "unknown option " + std::string(argument);
      return false;
    } else {
      arguments.positional.emplace_back(argument);
    }
    if (!ok) {
      problem = std::string(argument) + " needs a value";
      return false;
    }
  }
  return true;
}

int Finish(const Report& report, bool strict) {
  report.Print(std::cout);
  return report.ExitStatus(strict);
}

// Arguments in UTF-8, the program's path first.
int Run(const std::vector<std::string>& args) {
  // Names are Windows-1252 here, whatever the code page of the machine the kit runs on.
  ModelWindows1252();
  if (WantsHelp(args)) {
    if (args[1] != "--help" && args[1] != "-h" && !UsageOf(args[1])) return Usage("unknown command " + args[1]);
    std::cout << UsageText(args[1]);
    return 0;
  }
  if (args.size() < 2) return Usage("no command");
  const std::string_view command = args[1];
  Arguments arguments;
  std::string problem;
  if (!Parse(args, arguments, problem) || !TakesOptions(command, arguments.given, problem))
    return Usage(problem, command);
  std::vector<fs::path> folders;
  for (const std::string& folder : arguments.positional) folders.push_back(PathFromUtf8(folder));
  // Certificates to trust that cannot be used stop every command before it starts.
  if (!arguments.caFile.empty()) {
    if (std::string fault = TrustedCertificatesFault(arguments.caFile); !fault.empty()) {
      Report report;
      report.Error(arguments.caFile, 0, fault);
      return Finish(report, arguments.strict);
    }
  }

  if (command == "check") {
    if (folders.size() != 1) return Usage("check takes one distribution folder or package", command);
    if (IsPackageFile(folders[0])) {
      if (arguments.log)
        return Usage("--log does not apply to a package: it predicts the log of SETUP.EXE, from a distribution folder",
                     command);
      return Finish(CheckPackage(folders[0], PackageCheckOptions{arguments.caFile, PathFromUtf8(arguments.previous)}),
                    arguments.strict);
    }
    // A distribution's previous version is a distribution folder, a package's a package.
    const fs::path previous = PathFromUtf8(arguments.previous);
    if (!arguments.previous.empty() && IsPackageFile(previous))
      return Usage("--previous with a distribution folder takes the previous distribution folder, not a package", command);
    Report report;
    const Distribution dist(folders[0], report);
    if (arguments.log) {
      const std::vector<std::string> log =
          arguments.previous.empty() ? PredictedLog(dist) : PredictedUpdateLog(dist, previous);
      for (const std::string& line : log) std::cout << line << "\n";
      // An empty line ends the log (no line of it is empty): the diagnostics follow.
      std::cout << "\n";
    }
    CheckDistributionInto(dist, CheckOptions{arguments.caFile}, report);
    if (!arguments.previous.empty()) CheckAgainstPrevious(dist, previous, report);
    return Finish(report, arguments.strict);
  }
  if (command == "make") {
    if (folders.size() != 2) return Usage("make takes a product folder and a distribution folder", command);
    if (arguments.pkcs12.empty() != arguments.passwordFile.empty())
      return Usage("--sign and --password-file go together", command);
    MakeOptions options;
    options.userOwned = arguments.userOwned;
    if (arguments.setup.empty()) {
      const ShippedSetup shipped = FindShippedSetup(ProgramFolder(args[0]), kBuiltSetup);
      options.setup = shipped.path;
      options.setupFault = shipped.fault;
    } else {
      options.setup = PathFromUtf8(arguments.setup);
    }
    options.pkcs12 = PathFromUtf8(arguments.pkcs12);
    options.passwordFile = PathFromUtf8(arguments.passwordFile);
    options.caFile = arguments.caFile;
    return Finish(MakeDistribution(folders[0], folders[1], options), arguments.strict);
  }
  if (command == "sign") {
    if (folders.size() != 2 || arguments.passwordFile.empty())
      return Usage("sign takes a distribution folder, a PKCS#12 file and --password-file", command);
    Report report;
    if (!SignDistribution(folders[0], folders[1], PathFromUtf8(arguments.passwordFile), report))
      return Finish(report, arguments.strict);
    return Finish(CheckDistribution(folders[0], CheckOptions{arguments.caFile}), arguments.strict);
  }
  if (command == "msi") {
    if (folders.size() != 2) return Usage("msi takes a distribution folder and the package's file", command);
    if (arguments.version.empty()) return Usage("msi needs --version X.Y.Z", command);
    // The package is renamed into place: over a device node (as root) it would replace it.
    if (std::string kind = NotAFile(folders[1]); !kind.empty() && kind != "a folder") {
      Report report;
      report.Error(Utf8Of(folders[1]), 0,
                   "it is " + kind + ", not a file: msi writes the package as a new file, or over an older one");
      return Finish(report, arguments.strict);
    }
    if (arguments.pkcs12.empty() != arguments.passwordFile.empty())
      return Usage("--sign and --password-file go together", command);
    const PackageOptions options{arguments.version, PathFromUtf8(arguments.pkcs12),
                                 PathFromUtf8(arguments.passwordFile), arguments.caFile};
    return Finish(MakePackage(folders[0], folders[1], options), arguments.strict);
  }
  return Usage("unknown command " + std::string(command));
}

}  // namespace

// Windows hands over its command line in UTF-16, so names outside the ANSI code page arrive too.
#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(WideToUtf8(argv[i]));
#else
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
#endif
  try {
    return Run(args);
  } catch (const std::exception& e) {
    // A fault of the machine (memory, a file system that fails midway): said, never a crash.
    std::cout << "oxdist: error: " << Visible(e.what()) << "\n";
    return 2;
  }
}
