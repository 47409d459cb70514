#include "signing.h"

#include <sstream>
#include <system_error>

#include "external_tool.h"
#include "product_tree.h"

namespace {

constexpr char kTool[] = "osslsigncode";

std::string Trimmed(std::string text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The value after "Label:" on the first line that starts with label (blanks ignored).
std::string Field(const std::string& output, const std::string& label) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    line = Trimmed(line);
    if (line.rfind(label, 0) != 0) continue;
    const size_t colon = line.find(':', label.size());
    if (colon != std::string::npos) return Trimmed(line.substr(colon + 1));
  }
  return std::string();
}

std::string LastLineOf(const std::string& output) {
  std::istringstream lines(output);
  std::string last;
  for (std::string line; std::getline(lines, line);)
    if (!Trimmed(line).empty()) last = Trimmed(line);
  return last;
}

}  // namespace

bool SignProgram(const fs::path& program, const fs::path& pkcs12, const fs::path& passwordFile, std::string& error) {
  fs::path signedCopy = program;
  signedCopy += ".signed";
  std::error_code ignored;
  fs::remove(signedCopy, ignored);
  const ToolRun run = RunTool({kTool, "sign", "-pkcs12", Utf8Of(pkcs12), "-readpass", Utf8Of(passwordFile), "-h",
                               "sha256", "-in", Utf8Of(program), "-out", Utf8Of(signedCopy)});
  if (!run.found) {
    error = std::string(kTool) + " not found: install it to sign";
    return false;
  }
  if (run.status != 0) {
    fs::remove(signedCopy, ignored);
    error = std::string(kTool) + " failed: " + LastLineOf(run.output);
    return false;
  }
  std::error_code renameError;
  fs::rename(signedCopy, program, renameError);
  if (renameError) {
    error = "cannot replace " + Utf8Of(program) + ": " + renameError.message();
    return false;
  }
  return true;
}

SignatureCheck VerifySignature(const fs::path& program, const std::string& caFile) {
  SignatureCheck check;
  std::vector<std::string> arguments = {kTool, "verify"};
  if (!caFile.empty()) arguments.insert(arguments.end(), {"-CAfile", caFile});
  arguments.insert(arguments.end(), {"-in", Utf8Of(program)});
  const ToolRun run = RunTool(arguments);
  if (!run.found) {
    check.reason = std::string(kTool) + " not found";
    return check;
  }
  check.signer = Field(run.output, "Subject");
  if (run.status == 0 && !check.signer.empty()) {
    check.outcome = SignatureCheck::kVerified;
    return check;
  }
  std::string current = Field(run.output, "Current message digest");
  std::string calculated = Field(run.output, "Calculated message digest");
  if (current.empty()) {  // an installer package's digest goes by this name
    current = Field(run.output, "Current DigitalSignature");
    calculated = Field(run.output, "Calculated DigitalSignature");
  }
  if (check.signer.empty() || current.empty() || current != calculated) {
    check.outcome = SignatureCheck::kBroken;
    check.reason = current != calculated ? "the file was changed after signing" : LastLineOf(run.output);
    return check;
  }
  check.outcome = SignatureCheck::kUntrusted;
  check.reason = Field(run.output, "Error");
  if (check.reason.empty()) check.reason = "the signer's certificate chain does not verify";
  return check;
}
