#include "msi_deflate.h"

#include <cstdint>
#include <vector>

namespace {

// The length and distance codes: the smallest value of each and its extra bits.
constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                   193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

constexpr int kMinMatch = 3, kMaxMatch = 258;
constexpr int kHashBits = 15;
constexpr int kChainLimit = 48;  // candidates tried a position: enough for text and programs

class BitWriter {
public:
  // The value's bits, least significant first.
  void Put(uint32_t value, int count) {
    bits_ |= value << used_;
    used_ += count;
    while (used_ >= 8) {
      out_ += static_cast<char>(bits_ & 0xFF);
      bits_ >>= 8;
      used_ -= 8;
    }
  }
  // A Huffman code, most significant bit first.
  void PutCode(uint32_t code, int length) {
    uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1) << (length - 1 - i);
    Put(reversed, length);
  }
  std::string Take() {
    if (used_ > 0) out_ += static_cast<char>(bits_ & 0xFF);
    bits_ = 0;
    used_ = 0;
    return std::move(out_);
  }

private:
  std::string out_;
  uint32_t bits_ = 0;
  int used_ = 0;
};

// The fixed literal/length code of a symbol.
void PutSymbol(BitWriter& out, int symbol) {
  if (symbol < 144)
    out.PutCode(0x30 + symbol, 8);
  else if (symbol < 256)
    out.PutCode(0x190 + symbol - 144, 9);
  else if (symbol < 280)
    out.PutCode(symbol - 256, 7);
  else
    out.PutCode(0xC0 + symbol - 280, 8);
}

void PutMatch(BitWriter& out, int length, int distance) {
  int code = 28;
  while (kLengthBase[code] > length) --code;
  PutSymbol(out, 257 + code);
  out.Put(static_cast<uint32_t>(length - kLengthBase[code]), kLengthExtra[code]);
  code = 29;
  while (kDistanceBase[code] > distance) --code;
  out.PutCode(static_cast<uint32_t>(code), 5);
  out.Put(static_cast<uint32_t>(distance - kDistanceBase[code]), kDistanceExtra[code]);
}

std::string Compressed(std::string_view bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  std::vector<int> head(1 << kHashBits, -1), previous(bytes.size(), -1);
  auto hash = [&](int at) { return ((data[at] << 10) ^ (data[at + 1] << 5) ^ data[at + 2]) & ((1 << kHashBits) - 1); };
  auto insert = [&](int at) {
    if (at + kMinMatch > size) return;
    const int h = hash(at);
    previous[at] = head[h];
    head[h] = at;
  };
  BitWriter out;
  out.Put(1, 1);  // the final block
  out.Put(1, 2);  // fixed codes
  for (int at = 0; at < size;) {
    int best = 0, bestDistance = 0;
    if (at + kMinMatch <= size) {
      const int longest = std::min(kMaxMatch, size - at);
      int tries = kChainLimit;
      for (int candidate = head[hash(at)]; candidate >= 0 && tries-- > 0; candidate = previous[candidate]) {
        int length = 0;
        while (length < longest && data[candidate + length] == data[at + length]) ++length;
        if (length > best) {
          best = length;
          bestDistance = at - candidate;
          if (length == longest) break;
        }
      }
    }
    if (best >= kMinMatch) {
      PutMatch(out, best, bestDistance);
      for (int i = 0; i < best; ++i) insert(at + i);
      at += best;
    } else {
      PutSymbol(out, data[at]);
      insert(at);
      ++at;
    }
  }
  PutSymbol(out, 256);
  return out.Take();
}

}  // namespace

std::string DeflateBlock(std::string_view bytes) {
  std::string compressed = Compressed(bytes);
  if (compressed.size() < bytes.size() + 5) return compressed;
  // Stored: the final-block bit and type 0, then the length, its complement and the bytes.
  std::string stored = {'\x01'};
  const auto length = static_cast<uint16_t>(bytes.size());
  for (uint16_t value : {length, static_cast<uint16_t>(~length)}) {
    stored += static_cast<char>(value & 0xFF);
    stored += static_cast<char>(value >> 8);
  }
  stored.append(bytes);
  return stored;
}
