#include "certificate.h"

#include <cstdint>

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// One DER element: where its header starts, where its contents start, and their length.
struct Element {
  unsigned char tag = 0;
  size_t start = 0, contents = 0, length = 0;
  size_t End() const { return contents + length; }
};

bool ReadElement(std::string_view der, size_t at, Element& element) {
  if (at + 2 > der.size()) return false;
  element.start = at;
  element.tag = static_cast<unsigned char>(der[at]);
  size_t length = static_cast<unsigned char>(der[at + 1]);
  size_t header = 2;
  if (length & 0x80) {
    const size_t bytes = length & 0x7F;
    if (bytes == 0 || bytes > 4 || at + 2 + bytes > der.size()) return false;
    length = 0;
    for (size_t i = 0; i < bytes; ++i) length = length << 8 | static_cast<unsigned char>(der[at + 2 + i]);
    header += bytes;
  }
  element.contents = at + header;
  element.length = length;
  return element.End() <= der.size();
}

std::string DigestOf(std::string_view oid) {
  struct Known {
    std::string_view oid;
    const char* digest;
  };
  static const Known kKnown[] = {
      {"\x2A\x86\x48\x86\xF7\x0D\x01\x01\x05", "sha1"},   {"\x2A\x86\x48\x86\xF7\x0D\x01\x01\x0B", "sha256"},
      {"\x2A\x86\x48\x86\xF7\x0D\x01\x01\x0C", "sha384"}, {"\x2A\x86\x48\x86\xF7\x0D\x01\x01\x0D", "sha512"},
      {"\x2A\x86\x48\xCE\x3D\x04\x03\x02", "sha256"},     {"\x2A\x86\x48\xCE\x3D\x04\x03\x03", "sha384"},
      {"\x2A\x86\x48\xCE\x3D\x04\x03\x04", "sha512"},
  };
  for (const Known& known : kKnown)
    if (known.oid == oid) return known.digest;
  return std::string();
}

bool Parse(std::string der, Certificate& certificate) {
  Element whole, tbs, algorithm, oid, value;
  if (!ReadElement(der, 0, whole) || whole.tag != 0x30 || !ReadElement(der, whole.contents, tbs) || tbs.tag != 0x30 ||
      !ReadElement(der, tbs.End(), algorithm) || algorithm.tag != 0x30 ||
      !ReadElement(der, algorithm.contents, oid) || oid.tag != 0x06 || !ReadElement(der, algorithm.End(), value) ||
      value.tag != 0x03 || value.length < 1)
    return false;
  // In the signed part: [0] version, serial, algorithm, issuer, validity, subject, key.
  std::vector<Element> fields;
  for (size_t at = tbs.contents; at < tbs.End() && fields.size() < 7;) {
    Element field;
    if (!ReadElement(der, at, field)) return false;
    fields.push_back(field);
    at = field.End();
  }
  const size_t first = !fields.empty() && fields[0].tag == 0xA0 ? 1 : 0;
  if (fields.size() < first + 6) return false;
  auto whole_of = [&](const Element& e) { return der.substr(e.start, e.End() - e.start); };
  certificate.signedPart = whole_of(tbs);
  certificate.digest = DigestOf(std::string_view(der).substr(oid.contents, oid.length));
  // Past the count of unused bits, which a signature has none of.
  if (der[value.contents] == '\0') certificate.signature = der.substr(value.contents + 1, value.length - 1);
  certificate.issuer = whole_of(fields[first + 2]);
  certificate.subject = whole_of(fields[first + 4]);
  certificate.publicKey = whole_of(fields[first + 5]);
  certificate.der = std::move(der);
  return true;
}

std::string FromBase64(std::string_view text) {
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const char* at = c ? std::char_traits<char>::find(kBase64, 64, c) : nullptr;
    if (!at) continue;
    bits = bits << 6 | static_cast<uint32_t>(at - kBase64);
    if ((count += 6) >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return bytes;
}

constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----", kEnd = "-----END CERTIFICATE-----";

}  // namespace

std::vector<Certificate> CertificatesOfPem(std::string_view pem) {
  std::vector<Certificate> certificates;
  for (size_t at = pem.find(kBegin); at != std::string_view::npos; at = pem.find(kBegin, at + 1)) {
    const size_t body = at + kBegin.size(), stop = pem.find(kEnd, body);
    if (stop == std::string_view::npos) break;
    Certificate certificate;
    if (Parse(FromBase64(pem.substr(body, stop - body)), certificate)) certificates.push_back(std::move(certificate));
  }
  return certificates;
}

std::string PemFault(std::string_view pem) {
  if (pem.empty()) return "the file is empty";
  size_t at = pem.find(kBegin);
  if (at == std::string_view::npos)
    return "the file holds no certificate in PEM form (a \"" + std::string(kBegin) + "\" line)";
  for (int number = 1; at != std::string_view::npos; ++number, at = pem.find(kBegin, at + 1)) {
    const size_t body = at + kBegin.size(), stop = pem.find(kEnd, body);
    const size_t next = pem.find(kBegin, body);
    if (stop == std::string_view::npos || (next != std::string_view::npos && next < stop))
      return "certificate " + std::to_string(number) + " is cut off: it has no \"" + std::string(kEnd) + "\" line";
    Certificate certificate;
    if (!Parse(FromBase64(pem.substr(body, stop - body)), certificate))
      return "certificate " + std::to_string(number) + " is damaged or cut off: it is no whole X.509 certificate";
  }
  return std::string();
}

std::string PemOf(const Certificate& certificate) {
  std::string text = "-----BEGIN CERTIFICATE-----\n";
  const std::string& der = certificate.der;
  std::string line;
  for (size_t i = 0; i < der.size(); i += 3) {
    uint32_t bits = static_cast<unsigned char>(der[i]) << 16;
    if (i + 1 < der.size()) bits |= static_cast<unsigned char>(der[i + 1]) << 8;
    if (i + 2 < der.size()) bits |= static_cast<unsigned char>(der[i + 2]);
    line += kBase64[bits >> 18 & 63];
    line += kBase64[bits >> 12 & 63];
    line += i + 1 < der.size() ? kBase64[bits >> 6 & 63] : '=';
    line += i + 2 < der.size() ? kBase64[bits & 63] : '=';
    if (line.size() == 64) {
      text += line + "\n";
      line.clear();
    }
  }
  if (!line.empty()) text += line + "\n";
  return text + "-----END CERTIFICATE-----\n";
}
