// The manifest reader over any bytes: it must end with a count and entries or with an
// input/output error, never crash, hang or read out of bounds. The same bytes handed over
// in other chunk sizes must read the same, and every entry must keep the format's limits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/exceptions.h"
#include "setup/manifest.h"

namespace {

// Hands the bytes out in chunks whose sizes cycle through a small pattern.
class ChunkedSource : public ByteSource {
public:
  ChunkedSource(std::string_view bytes, std::string_view pattern) : bytes_(bytes), pattern_(pattern) {}
  size_t Read(char* buffer, size_t size) override {
    size_t chunk = pattern_.empty() ? size : 1 + static_cast<unsigned char>(pattern_[turn_++ % pattern_.size()]) % 7;
    chunk = std::min({chunk, size, bytes_.size()});
    std::memcpy(buffer, bytes_.data(), chunk);
    bytes_.remove_prefix(chunk);
    return chunk;
  }

private:
  std::string_view bytes_;
  std::string_view pattern_;
  size_t turn_ = 0;
};

struct Result {
  int count = 0;
  std::vector<ManifestEntry> entries;
  std::string error;
  bool operator==(const Result& other) const {
    if (count != other.count || error != other.error || entries.size() != other.entries.size()) return false;
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].kind != other.entries[i].kind || entries[i].path != other.entries[i].path) return false;
    return true;
  }
};

Result Parse(ByteSource& source) {
  Result result;
  ManifestParser parser(source);
  try {
    result.count = parser.ReadCount();
    ManifestEntry entry;
    while (parser.NextEntry(entry)) result.entries.push_back(entry);
  } catch (const EInOutError& e) {
    result.error = e.Message();
  }
  return result;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  MemorySource whole(bytes);
  const Result result = Parse(whole);

  Check(result.error.empty() || result.error == "Invalid numeric input");
  for (const ManifestEntry& entry : result.entries) {
    Check(static_cast<unsigned char>(entry.kind) > 32);
    Check(entry.path.size() <= 255);
    Check(entry.path.find('\r') == std::string::npos);
    Check(entry.path.find('\x1a') == std::string::npos);
  }

  // The last few bytes pick the chunk sizes; the parse must not depend on them.
  ChunkedSource chunked(bytes, bytes.substr(size - std::min<size_t>(size, 3)));
  Check(Parse(chunked) == result);

  // The count field alone, as the run-time reads it.
  int value = 0;
  const std::string_view field = bytes.substr(0, std::min<size_t>(size, 40));
  if (ParseCount(field, value) && !field.empty() && field[0] != '$') {
    const std::string text(field);
    Check(std::strtoll(text.c_str(), nullptr, 10) == value);
  }
  return 0;
}
