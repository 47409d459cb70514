// The list of a made distribution's files with their SHA-256 (setup.sha): its text, as the
// kit writes it and SETUP.EXE reads it. Without Windows, so the kit shares it.
//
// One line per file, CR LF: 64 lower-case hexadecimal digits, one blank, the path. The first
// line is setup.ini's own; then every file setup.ini installs, in setup.ini's order, its
// path written exactly as setup.ini writes it (ANSI code page bytes, backslashes).
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rtl/sha256.h"

inline constexpr char kFileListName[] = "setup.sha";

// SETUP.EXE holds a place for the list's digest: this marker, then 32 bytes, zero until the
// kit writes the digest there (before it signs the program). The marker is in the program
// once, so the kit finds the place by it.
inline constexpr char kListPlaceMarker[] = "OxbarrowListSHA";  // with its NUL, 16 bytes
inline constexpr size_t kListPlaceMarkerSize = sizeof kListPlaceMarker;

struct FileList {
  Sha256Digest manifest = {};                               // setup.ini's
  std::vector<std::pair<std::string, Sha256Digest>> files;  // in the list's order
};

// The list's text.
std::string FileListText(const FileList& list);
// Reads a list's text; false when a line is not as FileListText writes it (the first line
// must name setup.ini). The kit lists each path once.
bool ParseFileList(std::string_view text, FileList& list);

// Why SETUP.EXE installs nothing from a made distribution, and its message, which the kit
// predicts in the same words.
enum class ListFault { kListUnreadable, kListChanged, kManifestChanged };
std::string DistributionChangedMessage(ListFault fault);

// The digests of a list by path, for looking up the files setup.ini names. The list holds
// them in setup.ini's order, which is the order a run asks for them in: each look-up starts
// where the last one ended, so a run costs one pass over the list.
class ListedFiles {
public:
  explicit ListedFiles(FileList list) : list_(std::move(list)) {}
  // The listed digest of a path as setup.ini writes it; nullptr when the list lacks it.
  const Sha256Digest* Find(const std::string& path);

private:
  FileList list_;
  size_t next_ = 0;  // where the next look-up starts
};
