// SHA-256 of bytes, written out here rather than asked of the system: the kit on Linux and
// the setup on Windows then hash the same way, and the setup imports nothing more.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using Sha256Digest = std::array<uint8_t, 32>;

// The ways of hashing blocks: the portable one, and the x86 processor's own instructions
// (SHA extensions), several times as fast where the processor has them.
enum class Sha256Engine { kPortable, kShaExtensions };
// Whether this processor can run engine.
bool Sha256EngineRuns(Sha256Engine engine);

// Hashes bytes handed over in pieces of any size.
class Sha256 {
public:
  // With the fastest engine this processor runs.
  Sha256();
  // With engine, or the portable one where the processor cannot run it (the tests compare them).
  explicit Sha256(Sha256Engine engine);
  void Add(const void* bytes, size_t size);
  // The digest of everything added; the object is spent afterwards.
  Sha256Digest Finish();

private:
  using HashBlocks = void (*)(uint32_t* state, const uint8_t* blocks, size_t count);

  HashBlocks hashBlocks_;
  uint32_t state_[8];
  uint8_t pending_[64];
  size_t pendingSize_ = 0;
  uint64_t total_ = 0;
};

Sha256Digest Sha256Of(std::string_view bytes);
// The digest as 64 lower-case hexadecimal digits.
std::string HexOf(const Sha256Digest& digest);
// Reads 64 hexadecimal digits (either case); false for anything else.
bool DigestOfHex(std::string_view hex, Sha256Digest& digest);
