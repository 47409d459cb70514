#include "setup/manifest.h"

#include <algorithm>
#include <cstring>

#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace {
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr size_t kMaxNumberLength = 32;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

size_t MemorySource::Read(char* buffer, size_t size) {
  size_t n = std::min(size, bytes_.size());
  std::memcpy(buffer, bytes_.data(), n);
  bytes_.remove_prefix(n);
  return n;
}

bool ParseCount(std::string_view text, int& value) {
  if (text.empty()) return false;
  if (text.front() == '$') {
    text.remove_prefix(1);
    if (text.empty()) return false;
    unsigned long long pattern = 0;
    for (char c : text) {
      int digit = HexDigit(c);
      if (digit < 0) return false;
      pattern = pattern * 16 + static_cast<unsigned>(digit);
      if (pattern > 0xFFFFFFFFull) return false;
    }
    value = static_cast<int>(static_cast<unsigned>(pattern));
    return true;
  }
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  long long magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > 2147483648ll) return false;
  }
  if (!negative && magnitude > 2147483647ll) return false;
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return true;
}

int ManifestParser::Peek() {
  if (ended_) return -1;
  if (pos_ == size_) {
    size_ = source_.Read(buffer_, sizeof buffer_);
    pos_ = 0;
    if (size_ == 0) {
      ended_ = true;
      return -1;
    }
  }
  if (buffer_[pos_] == kManifestEnd) {
    ended_ = true;
    return -1;
  }
  return static_cast<unsigned char>(buffer_[pos_]);
}

bool ManifestParser::AtEnd() { return Peek() < 0; }

void ManifestParser::SkipLine() {
  for (int c = Peek(); c >= 0; c = Peek()) {
    Skip();
    if (c == kCr) {
      if (Peek() == kLf) Skip();
      return;
    }
  }
}

std::string ManifestParser::ReadLine() {
  std::string line;
  for (int c = Peek(); c >= 0 && c != kCr; c = Peek()) {
    line += static_cast<char>(c);
    Skip();
  }
  SkipLine();  // the line end itself
  return line;
}

int ManifestParser::ReadCount() {
  int c = Peek();
  while (c >= 0 && c <= 32) {
    Skip();
    c = Peek();
  }
  if (c < 0) return 0;
  itemLine_ = line_;
  std::string number;
  while (c > 32 && number.size() < kMaxNumberLength) {
    number += static_cast<char>(c);
    Skip();
    c = Peek();
  }
  int count = 0;
  if (!ParseCount(number, count)) throw EInOutError(kIoInvalidNumericInput);
  SkipLine();
  return count;
}

bool ManifestParser::NextLine(std::string& line) {
  itemLine_ = line_;
  if (AtEnd()) return false;
  line = ReadLine();
  return true;
}

bool ManifestParser::NextEntry(ManifestEntry& entry) {
  while (!AtEnd()) {
    itemLine_ = line_;
    std::string line = TrimControls(ReadLine());
    if (line.empty()) continue;
    entry.kind = line[0];
    entry.path = line.size() > 2 ? line.substr(2, kMaxEntryPathLength) : std::string();
    return true;
  }
  return false;
}
