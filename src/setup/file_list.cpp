#include "setup/file_list.h"

#include "footprint.h"

namespace {

constexpr size_t kHexDigits = 64;

}  // namespace

std::string DistributionChangedMessage(ListFault fault) {
  const std::string list = std::string("its list of files (") + kFileListName + ")";
  const std::string how = fault == ListFault::kListUnreadable ? list + " is missing or cannot be read"
                          : fault == ListFault::kListChanged  ? list + " is not the one it was made with"
                                                              : std::string(footprint::kManifestName) +
                                                                    " is not the one it was made with";
  return "The distribution was changed after it was made: " + how +
         ". Nothing was installed; get the distribution again from its publisher.";
}

std::string FileListText(const FileList& list) {
  std::string text = HexOf(list.manifest) + " " + footprint::kManifestName + "\r\n";
  for (const auto& [path, digest] : list.files) text += HexOf(digest) + " " + path + "\r\n";
  return text;
}

bool ParseFileList(std::string_view text, FileList& list) {
  list = FileList();
  bool first = true;
  while (!text.empty()) {
    const size_t end = text.find("\r\n");
    if (end == std::string_view::npos) return false;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 2);
    Sha256Digest digest;
    if (line.size() < kHexDigits + 2 || line[kHexDigits] != ' ' || !DigestOfHex(line.substr(0, kHexDigits), digest))
      return false;
    const std::string_view path = line.substr(kHexDigits + 1);
    if (first) {
      if (path != footprint::kManifestName) return false;
      list.manifest = digest;
      first = false;
    } else {
      list.files.emplace_back(std::string(path), digest);
    }
  }
  return !first;
}

const Sha256Digest* ListedFiles::Find(const std::string& path) {
  const size_t count = list_.files.size();
  for (size_t step = 0; step < count; ++step) {
    const size_t at = (next_ + step) % count;
    if (list_.files[at].first != path) continue;
    next_ = at + 1;
    return &list_.files[at].second;
  }
  return nullptr;
}
