// Name-based identifiers (RFC 4122 version 5: SHA-1 over a namespace and a name), so a
// package built twice from the same inputs carries the same product, package and
// component codes.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using Sha1Digest = std::array<uint8_t, 20>;

// SHA-1 fed in pieces; Digest() ends it.
class Sha1 {
public:
  Sha1();
  void Add(std::string_view bytes);
  Sha1Digest Digest();

private:
  void Block(const uint8_t* block);
  std::array<uint32_t, 5> state_;
  std::array<uint8_t, 64> buffer_ = {};
  size_t buffered_ = 0;
  uint64_t length_ = 0;
};

std::string HexOf(const Sha1Digest& digest);

// The version-5 UUID of name in the namespace (a UUID in its usual text form), as Windows
// Installer writes codes: upper case, in braces.
std::string NameUuid(std::string_view namespaceUuid, std::string_view name);
