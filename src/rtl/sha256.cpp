/*
 * Computes SHA-256 over input that arrives in pieces, with two interchangeable block functions
 * behind one pointer set in the constructor. Add passes whole 64-byte blocks to that function and
 * keeps the remainder in pending_; Finish sends the padding through Add as well, then writes
 * state_ out big-endian. Both block functions take and leave the state as the same eight words in
 * the same order, so the engines agree on the digest. The processor is asked about its
 * instructions before the fast function is chosen, since running them where they are lacking would
 * stop the program.
 */
#include "rtl/sha256.h"

#include <atomic>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

constexpr uint32_t kRounds[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr uint32_t kStart[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

inline uint32_t Rotate(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// -1 marks a character that is no hexadecimal digit; DigestOfHex tests for it before it shifts the
// value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One round; the callers turn the names round instead of moving eight values each time.
inline void Round(uint32_t a, uint32_t b, uint32_t c, uint32_t& d, uint32_t e, uint32_t f, uint32_t g, uint32_t& h,
                  uint32_t scheduled) {
  h += (Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25)) + (g ^ (e & (f ^ g))) + scheduled;
  // d takes the first sum only, so this must stand before h gains the part made from a, b and c.
  d += h;
  h += (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) | (c & (a | b)));
}

// Leaves state untouched when count is 0, which Add relies on when less than a block is left.
void HashBlocksPortably(uint32_t* state, const uint8_t* block, size_t count) {
  for (; count > 0; --count, block += 64) {
    uint32_t w[64];
    // The message words are big-endian; building them by shifts gives the same value on any
    // processor and needs no alignment of block.
    for (int i = 0; i < 16; ++i)
      w[i] = uint32_t{block[4 * i]} << 24 | uint32_t{block[4 * i + 1]} << 16 | uint32_t{block[4 * i + 2]} << 8 |
             block[4 * i + 3];
    for (int i = 16; i < 64; ++i) {
      const uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    // A round changes only two variables: h becomes the new a, and d the new e. The next call
    // therefore passes the same variables moved on by one place, and after eight calls every name
    // is back where it began, hence the step of 8.
    for (int i = 0; i < 64; i += 8) {
      Round(a, b, c, d, e, f, g, h, kRounds[i] + w[i]);
      Round(h, a, b, c, d, e, f, g, kRounds[i + 1] + w[i + 1]);
      Round(g, h, a, b, c, d, e, f, kRounds[i + 2] + w[i + 2]);
      Round(f, g, h, a, b, c, d, e, kRounds[i + 3] + w[i + 3]);
      Round(e, f, g, h, a, b, c, d, kRounds[i + 4] + w[i + 4]);
      Round(d, e, f, g, h, a, b, c, kRounds[i + 5] + w[i + 5]);
      Round(c, d, e, f, g, h, a, b, kRounds[i + 6] + w[i + 6]);
      Round(b, c, d, e, f, g, h, a, kRounds[i + 7] + w[i + 7]);
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
  }
}

#if defined(__i386__) || defined(__x86_64__)
// Only these functions use the instructions; the rest of the program keeps its baseline set.
#define OX_SHA_CODE __attribute__((target("sha,sse4.1")))

// SSSE3 and SSE4.1 are tested too, because the fast function also uses their byte shuffle, align
// and blend instructions.
bool ProcessorHasShaExtensions() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  // Worked out before the next query, which overwrites ecx.
  const bool shuffles = (ecx & bit_SSSE3) != 0 && (ecx & bit_SSE4_1) != 0;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  return shuffles && (ebx & bit_SHA) != 0;
}

// The next four words of the message schedule, from the sixteen before them (oldest first).
OX_SHA_CODE inline __m128i NextWords(__m128i w0, __m128i w1, __m128i w2, __m128i w3) {
  // To make w[16] to w[19], msg1 gives w[i - 16] + s0, the align picks w[i - 7] (here w[9] to
  // w[12]), and msg2 adds s1. The last two of the four need w[16] and w[17], which msg2 has itself
  // just made.
  return _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(w0, w1), _mm_alignr_epi8(w3, w2, 4)), w3);
}

// Rounds 4 * group to 4 * group + 3 on the state held as (A, B, E, F) and (C, D, G, H).
OX_SHA_CODE inline void FourRounds(__m128i& abef, __m128i& cdgh, __m128i words, int group) {
  const __m128i scheduled =
      _mm_add_epi32(words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRounds + 4 * group)));
  cdgh = _mm_sha256rnds2_epu32(cdgh, abef, scheduled);  // now (A, B, E, F); abef holds (C, D, G, H)
  // Each instruction does two rounds with the low two words of scheduled, so 0x0E brings the upper
  // two down. Afterwards both variables hold what their names say again.
  abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(scheduled, 0x0E));
}

// 32-bit Windows keeps its stacks aligned to 4 bytes only; vectors spilled here need 16.
#if defined(__i386__)
__attribute__((force_align_arg_pointer))
#endif
OX_SHA_CODE void HashBlocksWithShaExtensions(uint32_t* state, const uint8_t* block, size_t count) {
  // Reverses the bytes inside each 32-bit word: the message is big-endian, the processor
  // little-endian.
  const __m128i bigEndian = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  // The round instructions want A, B, E, F and C, D, G, H from the highest lane down, while state
  // has a to h in memory order. The two shuffles, the align and the blend regroup them once,
  // before the loop, so that no block pays for it.
  const __m128i dcba = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
  __m128i abef = _mm_alignr_epi8(dcba, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, dcba, 0xF0);
  for (; count > 0; --count, block += 64) {
    const __m128i abefBefore = abef, cdghBefore = cdgh;
    const auto* in = reinterpret_cast<const __m128i*>(block);
    __m128i w0 = _mm_shuffle_epi8(_mm_loadu_si128(in), bigEndian);
    FourRounds(abef, cdgh, w0, 0);
    __m128i w1 = _mm_shuffle_epi8(_mm_loadu_si128(in + 1), bigEndian);
    FourRounds(abef, cdgh, w1, 1);
    __m128i w2 = _mm_shuffle_epi8(_mm_loadu_si128(in + 2), bigEndian);
    FourRounds(abef, cdgh, w2, 2);
    __m128i w3 = _mm_shuffle_epi8(_mm_loadu_si128(in + 3), bigEndian);
    FourRounds(abef, cdgh, w3, 3);
    // Each vector is replaced by the words sixteen places later, so the four hold the latest
    // sixteen words. The argument order moves on with each step to keep the oldest first, as
    // NextWords needs.
    for (int group = 4; group < 16; group += 4) {
      w0 = NextWords(w0, w1, w2, w3);
      FourRounds(abef, cdgh, w0, group);
      w1 = NextWords(w1, w2, w3, w0);
      FourRounds(abef, cdgh, w1, group + 1);
      w2 = NextWords(w2, w3, w0, w1);
      FourRounds(abef, cdgh, w2, group + 2);
      w3 = NextWords(w3, w0, w1, w2);
      FourRounds(abef, cdgh, w3, group + 3);
    }
    abef = _mm_add_epi32(abef, abefBefore);
    cdgh = _mm_add_epi32(cdgh, cdghBefore);
  }
  // Undoes the regrouping, so that state is a to h in memory order again for the next call and for
  // Finish.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}
#else
bool ProcessorHasShaExtensions() { return false; }
// Keeps the name defined for the constructor on other processors, where the test above returns
// false and the portable function is chosen.
void HashBlocksWithShaExtensions(uint32_t* state, const uint8_t* block, size_t count) {
  HashBlocksPortably(state, block, count);
}
#endif

}  // namespace

bool Sha256EngineRuns(Sha256Engine engine) {
  if (engine == Sha256Engine::kPortable) return true;
  // Asked of the processor once: every thread that asks meanwhile gets the same answer.
  static std::atomic<int> hasShaExtensions{-1};
  // Threads that meet -1 together may each ask, but they store the same answer. Relaxed order is
  // enough because no other data depends on this value.
  int known = hasShaExtensions.load(std::memory_order_relaxed);
  if (known < 0) {
    known = ProcessorHasShaExtensions() ? 1 : 0;
    hasShaExtensions.store(known, std::memory_order_relaxed);
  }
  return known == 1;
}

Sha256::Sha256() : Sha256(Sha256Engine::kShaExtensions) {}

Sha256::Sha256(Sha256Engine engine)
    : hashBlocks_(engine == Sha256Engine::kShaExtensions && Sha256EngineRuns(engine) ? HashBlocksWithShaExtensions
                                                                                  : HashBlocksPortably) {
  std::memcpy(state_, kStart, sizeof state_);
}

// Between calls pendingSize_ stays below 64. With 10 bytes pending, adding 100 takes 54 to
// complete a block, hashes it, finds no whole block in the other 46 and keeps those.
void Sha256::Add(const void* bytes, size_t size) {
  const auto* in = static_cast<const uint8_t*>(bytes);
  total_ += size;
  if (pendingSize_ > 0) {
    const size_t take = size < 64 - pendingSize_ ? size : 64 - pendingSize_;
    std::memcpy(pending_ + pendingSize_, in, take);
    pendingSize_ += take;
    in += take;
    size -= take;
    // Still short of a block: the input is used up, and going on would overwrite pending_ from its
    // start.
    if (pendingSize_ < 64) return;
    hashBlocks_(state_, pending_, 1);
    pendingSize_ = 0;
  }
  // Whole blocks straight from the caller's bytes.
  hashBlocks_(state_, in, size / 64);
  in += size - size % 64;
  size %= 64;
  std::memcpy(pending_, in, size);
  pendingSize_ = size;
}

Sha256Digest Sha256::Finish() {
  // Taken before the padding goes through Add, which would count it into total_.
  const uint64_t bits = total_ * 8;
  uint8_t tail[72] = {0x80};
  // The padding fills the block up to its last 8 bytes, where the length goes. With 55 bytes
  // pending that is 1 byte; with 56 the length no longer fits, so 64 bytes run into a second
  // block. The most, 64 + 8, is the size of tail.
  const size_t padding = (pendingSize_ < 56 ? 56 : 120) - pendingSize_;
  for (int i = 0; i < 8; ++i) tail[padding + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  Add(tail, padding + 8);
  Sha256Digest digest;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(state_[i] >> (24 - 8 * j));
  return digest;
}

Sha256Digest Sha256Of(std::string_view bytes) {
  Sha256 hash;
  hash.Add(bytes.data(), bytes.size());
  return hash.Finish();
}

std::string HexOf(const Sha256Digest& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

// Use digest only when this returns true: a bad digit late in the text is found after the earlier
// bytes have been written.
bool DigestOfHex(std::string_view hex, Sha256Digest& digest) {
  if (hex.size() != 2 * digest.size()) return false;
  for (size_t i = 0; i < digest.size(); ++i) {
    const int high = HexValue(hex[2 * i]), low = HexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    digest[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return true;
}
