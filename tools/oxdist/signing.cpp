#include "signing.h"

#include <random>
#include <sstream>
#include <system_error>
#include <vector>

#include "certificate.h"
#include "external_tool.h"
#include "product_tree.h"

namespace {

constexpr char kTool[] = "osslsigncode";
constexpr char kOpenSsl[] = "openssl";

// Why a chain does not verify when the signature itself is whole: the signer is not
// trusted here. Any other verification error means the signature or a certificate is damaged.
constexpr const char* kTrustErrors[] = {
    "self-signed certificate",
    "self signed certificate",
    "self-signed certificate in certificate chain",
    "self signed certificate in certificate chain",
    "unable to get local issuer certificate",
    "unable to get issuer certificate",
    "unable to verify the first certificate",
    "certificate has expired",
    "certificate is not yet valid",
    "certificate not trusted",
    "certificate rejected",
    "unsupported certificate purpose",
    "invalid CA certificate",
};

std::string Trimmed(std::string text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::vector<std::string> LinesOf(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (!Trimmed(line).empty()) lines.push_back(Trimmed(line));
  return lines;
}

// The value after "Label:" on the first line that starts with label (blanks ignored).
std::string Field(const std::string& output, const std::string& label) {
  for (const std::string& line : LinesOf(output)) {
    if (line.rfind(label, 0) != 0) continue;
    const size_t colon = line.find(':', label.size());
    if (colon != std::string::npos) return Trimmed(line.substr(colon + 1));
  }
  return std::string();
}

// The reason field of an OpenSSL error line ("...:error:CODE:LIBRARY:FUNCTION:REASON:..."),
// or empty for another line.
std::string OpenSslReason(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ':');) fields.push_back(field);
  if (fields.size() < 6 || fields[1] != "error") return std::string();
  return fields[5];
}

bool IsTrustError(const std::string& error) {
  for (const char* trust : kTrustErrors)
    if (error == trust) return true;
  return false;
}

// What a tool said about its failure: its first line of complaint ("Failed to ...", "...
// error"), with the first reason of the OpenSSL errors behind it.
std::string ReasonOf(const ToolRun& run) {
  std::string said, behind;
  for (const std::string& line : LinesOf(run.output)) {
    if (std::string reason = OpenSslReason(line); !reason.empty()) {
      if (behind.empty()) behind = reason;
    } else if (said.empty() && ((line.rfind("Failed ", 0) == 0) ||
                                (line.size() > 6 && line.compare(line.size() - 6, 6, " error") == 0))) {
      said = line;
    }
  }
  if (said.empty()) return behind.empty() ? "it failed without saying why" : behind;
  return behind.empty() ? said : said + " (" + behind + ")";
}

// A folder of its own for the files a check needs, gone with it.
class ScratchFolder {
public:
  ScratchFolder() {
    std::random_device random;
    path_ = fs::temp_directory_path() / ("oxdist-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string operator/(const char* name) const { return Utf8Of(path_ / name); }

private:
  fs::path path_;
};

// Why the certificate in the PKCS#12 file may not sign programs; empty when it may, or when
// openssl cannot read the file (osslsigncode then says why).
std::string PurposeFault(const fs::path& pkcs12, const fs::path& passwordFile, bool& toolMissing) {
  ScratchFolder scratch;
  const std::string certificate = scratch / "signer.pem";
  std::vector<std::string> extract = {kOpenSsl, "pkcs12", "-in", Utf8Of(pkcs12), "-passin",
                                      "file:" + Utf8Of(passwordFile), "-nokeys", "-clcerts", "-out", certificate};
  ToolRun run = RunTool(extract);
  if (!run.found) {
    toolMissing = true;
    return std::string();
  }
  if (run.status != 0) {
    // Files of older tools use ciphers OpenSSL 3 keeps in its legacy provider.
    extract.push_back("-legacy");
    if (RunTool(extract).status != 0) return std::string();
  }
  run = RunTool({kOpenSsl, "x509", "-in", certificate, "-noout", "-ext", "extendedKeyUsage,keyUsage"});
  if (run.status != 0) return std::string();
  std::string usage, keyUsage, *current = nullptr;
  for (const std::string& line : LinesOf(run.output)) {
    if (line.rfind("X509v3 Extended Key Usage", 0) == 0)
      current = &usage;
    else if (line.rfind("X509v3 Key Usage", 0) == 0)
      current = &keyUsage;
    else if (current)
      *current += (current->empty() ? "" : ", ") + line;
  }
  if (!usage.empty() && usage.find("Code Signing") == std::string::npos &&
      usage.find("Any Extended Key Usage") == std::string::npos)
    return "its certificate is not for code signing (extended key usage: " + usage + ")";
  if (!keyUsage.empty() && keyUsage.find("Digital Signature") == std::string::npos)
    return "its certificate may not make signatures (key usage: " + keyUsage + ")";
  return std::string();
}

// True when the certificate's signature verifies with the issuer's key (or uses an
// algorithm this check does not know).
bool SignedBy(const Certificate& certificate, const Certificate& issuer, const ScratchFolder& scratch) {
  if (certificate.signature.empty()) return false;
  if (certificate.digest.empty()) return true;
  const std::string issuerFile = scratch / "issuer.pem", key = scratch / "key.pem";
  const std::string signedPart = scratch / "signed.der", signature = scratch / "signature.bin";
  WriteWhole(PathFromUtf8(issuerFile), PemOf(issuer));
  WriteWhole(PathFromUtf8(signedPart), certificate.signedPart);
  WriteWhole(PathFromUtf8(signature), certificate.signature);
  if (RunTool({kOpenSsl, "x509", "-in", issuerFile, "-pubkey", "-noout", "-out", key}).status != 0) return false;
  return RunTool({kOpenSsl, "dgst", "-" + certificate.digest, "-verify", key, "-signature", signature, signedPart})
             .status == 0;
}

// Why one of the signature's certificates is not what was issued; empty when none is known
// to be changed. Each is checked against the key of its issuer where the issuer is at hand
// (in the signature or among the trusted ones), and none may be a changed copy of a trusted
// certificate (same name and key, other bytes).
std::string ChangedCertificate(const std::vector<Certificate>& own, const std::vector<Certificate>& trusted,
                               const ScratchFolder& scratch) {
  std::vector<const Certificate*> known;
  for (const Certificate& c : own) known.push_back(&c);
  for (const Certificate& c : trusted) known.push_back(&c);
  for (const Certificate& certificate : own) {
    bool issuerHere = false, verified = false;
    for (const Certificate* issuer : known) {
      if (issuer->subject != certificate.issuer) continue;
      issuerHere = true;
      verified = verified || SignedBy(certificate, *issuer, scratch);
    }
    if (issuerHere && !verified) return "one of its certificates was changed: its issuer's signature does not match";
    for (const Certificate& other : trusted)
      if (other.der != certificate.der && other.subject == certificate.subject && other.publicKey == certificate.publicKey)
        return "one of its certificates was changed: it differs from the trusted certificate of the same name and key";
  }
  return std::string();
}

// Whether the signature holds together apart from trust: its certificates as issued, and
// the signature verified against them (and the given ones) as trust anchors. False with the
// reason when it is damaged; true also when that cannot be told (a chain whose root is
// nowhere here).
bool SignatureWhole(const fs::path& program, const std::string& caFile, std::string& reason) {
  ScratchFolder scratch;
  const std::string signature = scratch / "signature.p7", certificates = scratch / "certificates.pem";
  ToolRun run = RunTool({kTool, "extract-signature", "-pem", "-in", Utf8Of(program), "-out", signature});
  if (run.status != 0) {
    reason = "the signature cannot be read: " + ReasonOf(run);
    return false;
  }
  run = RunTool({kOpenSsl, "pkcs7", "-in", signature, "-print_certs", "-out", certificates});
  if (!run.found) return true;
  if (run.status != 0) {
    reason = "its certificates cannot be read: " + ReasonOf(run);
    return false;
  }
  // What cannot be read counts as holding no certificate.
  std::string ownText, trustedText;
  ReadWhole(PathFromUtf8(certificates), ownText);
  if (!caFile.empty()) ReadWhole(PathFromUtf8(caFile), trustedText);
  const std::vector<Certificate> own = CertificatesOfPem(ownText);
  const std::vector<Certificate> trusted = CertificatesOfPem(trustedText);
  reason = ChangedCertificate(own, trusted, scratch);
  if (!reason.empty()) return false;
  std::string anchors;
  for (const Certificate& certificate : own) anchors += PemOf(certificate);
  for (const Certificate& certificate : trusted) anchors += PemOf(certificate);
  const std::string anchorFile = scratch / "anchors.pem";
  WriteWhole(PathFromUtf8(anchorFile), anchors);
  run = RunTool({kTool, "verify", "-CAfile", anchorFile, "-in", Utf8Of(program)});
  if (run.status == 0 || IsTrustError(Field(run.output, "Error"))) return true;
  reason = "it does not match its own certificate (" + ReasonOf(run) + ")";
  return false;
}

// Certificates to trust take a few kilobytes; a system's whole bundle about 200 KB.
constexpr uintmax_t kMaxTrustedCertificates = 16 * 1024 * 1024;

}  // namespace

std::string TrustedCertificatesFault(const std::string& caFile) {
  std::string text, fault;
  if (!ReadNamedFile(PathFromUtf8(caFile), kMaxTrustedCertificates, text, fault))
    return "cannot read the certificates to trust (--ca): " + fault;
  if (fault = PemFault(text); !fault.empty()) return "the certificates to trust (--ca): " + fault;
  return std::string();
}

bool SignProgram(const fs::path& program, const fs::path& pkcs12, const fs::path& passwordFile, std::string& error) {
  // Both tools read them, each in turn: a pipe would be read once, or wait for a writer.
  for (const fs::path& file : {pkcs12, passwordFile}) {
    if (std::string kind = NotAFile(file); !kind.empty()) {
      error = Utf8Of(file) + ": it is " + kind + ", not a file";
      return false;
    }
  }
  bool noOpenSsl = false;
  if (std::string fault = PurposeFault(pkcs12, passwordFile, noOpenSsl); !fault.empty()) {
    error = Utf8Of(pkcs12) + ": " + fault + ": Windows does not accept such a signature";
    return false;
  }
  if (noOpenSsl) {
    error = std::string(kOpenSsl) + " not found: install it to check the certificate before signing";
    return false;
  }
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
    error = std::string(kTool) + ": " + ReasonOf(run);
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
  check.outcome = SignatureCheck::kBroken;
  std::string current = Field(run.output, "Current message digest");
  std::string calculated = Field(run.output, "Calculated message digest");
  if (current.empty()) {  // an installer package's digest goes by this name
    current = Field(run.output, "Current DigitalSignature");
    calculated = Field(run.output, "Calculated DigitalSignature");
  }
  if (current.empty() || current != calculated) {
    check.reason = current != calculated ? "the file was changed after signing" : ReasonOf(run);
    return check;
  }
  if (check.signer.empty()) {
    check.reason = "no signer can be read from it (" + ReasonOf(run) + ")";
    return check;
  }
  if (!SignatureWhole(program, caFile, check.reason)) return check;
  // Whole: what is left is whether its signer is trusted here.
  const std::string error = Field(run.output, "Error");
  if (!error.empty() && !IsTrustError(error)) {
    check.reason = "its certificate chain is damaged (" + error + ")";
    return check;
  }
  check.outcome = SignatureCheck::kUntrusted;
  check.reason = error.empty() ? "the signer's certificate chain does not verify" : error;
  return check;
}
