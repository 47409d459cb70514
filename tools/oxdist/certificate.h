// The few parts of an X.509 certificate (DER) that tell whether it was changed: the signed
// part, the signature over it and the names and key that find its issuer.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct Certificate {
  std::string der;        // the whole certificate
  std::string signedPart;  // TBSCertificate, as signed
  std::string digest;     // the digest its signature uses ("sha256" ...); empty when unknown
  std::string signature;  // the signature value; empty when its bit string is malformed
  std::string issuer, subject, publicKey;  // DER of the issuer's and subject's names and of the key
};

// The certificates of PEM text, in order; one that cannot be parsed is left out.
std::vector<Certificate> CertificatesOfPem(std::string_view pem);
// Why PEM text is no list of whole certificates (empty, none in it, one cut off or damaged:
// counted from 1); empty when it is one.
std::string PemFault(std::string_view pem);
// One certificate as PEM.
std::string PemOf(const Certificate& certificate);
