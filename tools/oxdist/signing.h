// Authenticode (SHA-256) signing and verification of SETUP.EXE through osslsigncode.
#pragma once
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// Signs program in place from a PKCS#12 file. osslsigncode reads the password from
// passwordFile itself: it never appears on a command line. False with the reason.
bool SignProgram(const fs::path& program, const fs::path& pkcs12, const fs::path& passwordFile, std::string& error);

struct SignatureCheck {
  enum Outcome { kVerified, kUntrusted, kBroken, kNotChecked } outcome = kNotChecked;
  std::string signer;  // the signing certificate's subject
  std::string reason;  // why it did not verify, or why it was not checked
};

// Why the file of certificates to trust (--ca) cannot be used, in words: no regular file (a
// pipe or a device is never opened), too large, empty, or a certificate cut off or damaged;
// empty when it can.
std::string TrustedCertificatesFault(const std::string& caFile);

// Verifies the signature and the signer's chain (against caFile when given, else the
// system's certificates).
SignatureCheck VerifySignature(const fs::path& program, const std::string& caFile);
