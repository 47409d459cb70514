// Reader of the setup manifest "setup.ini": an entry count, then one entry per line.
//
// Text rules: a line ends with CR, optionally followed by LF (a lone LF ends nothing);
// a Ctrl-Z byte ends the file. The parser works on bytes from a ByteSource, so the file
// and an in-memory buffer read the same way. Apart from the file itself it needs nothing of
// Windows, so the parser also builds natively (the fuzz targets).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

class ByteSource {
public:
  virtual ~ByteSource() = default;
  // Fills up to size bytes; 0 means the end. Read errors raise EInOutError.
  virtual size_t Read(char* buffer, size_t size) = 0;
};

class MemorySource : public ByteSource {
public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  size_t Read(char* buffer, size_t size) override;

private:
  std::string_view bytes_;
};

// A Ctrl-Z byte ends the text: nothing after it is read.
inline constexpr char kManifestEnd = 0x1A;

// An entry's relative path is cut to this many characters.
inline constexpr size_t kMaxEntryPathLength = 255;

struct ManifestEntry {
  char kind = 0;     // 'D' folder, '0' user-owned file, '1' program file; others are ignored
  std::string path;  // relative to the source and the destination folder, at most 255 chars
};

class ManifestParser {
public:
  explicit ManifestParser(ByteSource& source) : source_(source) {}

  // The entry count on the first line: codes of 32 or less before it are skipped, the number
  // is the run up to the next such code (at most 32 characters), decimal with an optional
  // sign fitting 32 bits or '$' hexadecimal up to $FFFFFFFF as a 32-bit pattern. The rest of
  // the line is skipped. 0 when the file ends first. Anything else raises "Invalid numeric
  // input".
  int ReadCount();
  // The next non-empty line, trimmed, as an entry; false at the end of the file.
  bool NextEntry(ManifestEntry& entry);
  // The next line as it stands (without its line end; empty ones too), for reports on a
  // manifest; false at the end of the text, where ItemLine then tells the line it ends on.
  bool NextLine(std::string& line);
  bool AtEnd();
  // The line on which the count or the entry last read begins (1 for the first; a CR, or
  // CR LF, ends a line), for reports on a manifest.
  int ItemLine() const { return itemLine_; }

private:
  int Peek();  // next byte, or -1 at the end (or at a Ctrl-Z)
  void Skip() {
    if (buffer_[pos_] == '\r') ++line_;
    ++pos_;
  }
  std::string ReadLine();
  void SkipLine();

  ByteSource& source_;
  char buffer_[4096];
  size_t pos_ = 0;
  size_t size_ = 0;
  bool ended_ = false;
  int line_ = 1;
  int itemLine_ = 1;
};

// Parses the text of a whole count field as the run-time does; false when it is no number.
bool ParseCount(std::string_view text, int& value);
