#include "setup/room.h"

#include <windows.h>

#include <unordered_map>
#include <vector>

#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "setup/install_plan.h"

namespace {

// The size of a plain file; false when there is none.
bool FileSize(const std::string& path, std::uint64_t& size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return false;
  size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

// The nearest folder of the path that exists: the volume's free space and clusters are
// asked there (a folder still to be made has neither).
std::string NearestExistingFolder(std::string folder) {
  for (;;) {
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return folder;
    const std::string parent = ExtractFilePath(ExcludeTrailingBackslash(folder));
    if (parent.empty() || parent == folder) return std::string();
    folder = parent;
  }
}

std::uint64_t ClusterSize(const std::string& folder) {
  char root[MAX_PATH];
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  if (!GetVolumePathNameA(folder.c_str(), root, sizeof root) ||
      !GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
    return 4096;
  const std::uint64_t size = static_cast<std::uint64_t>(sectorsPerCluster) * bytesPerSector;
  return size > 0 ? size : 4096;
}

}  // namespace

Room MeasureRoom(ByteSource& manifest, const SetupJob& job, const std::string& destination,
                 std::uint64_t uninstallerSize) {
  Room room;
  const std::string existing = NearestExistingFolder(destination);
  ULARGE_INTEGER available = {}, total = {};
  if (existing.empty() || !GetDiskFreeSpaceExA(existing.c_str(), &available, &total, nullptr)) return room;
  room.known = true;
  room.available = available.QuadPart;
  const std::uint64_t cluster = ClusterSize(existing);
  const auto clusters = [cluster](std::uint64_t bytes) { return (bytes + cluster - 1) / cluster * cluster; };

  struct Copy {
    std::string target;
    std::uint64_t size;
    bool keepExisting;
  };
  std::vector<Copy> copies;
  std::uint64_t written = clusters(uninstallerSize);
  try {
    ManifestParser parser(manifest);
    parser.ReadCount();
    InstallStep step;
    for (ManifestEntry entry; parser.NextEntry(entry);) {
      if (!PlanEntry(entry, parser.ItemLine(), job, destination, step) || step.action != StepAction::kCopyFile ||
          step.refusal != EntryPathFault::kNone)
        continue;
      std::uint64_t size = 0;
      if (!FileSize(step.source, size)) continue;
      written += clusters(size);
      copies.push_back({step.target, size, step.keepExisting});
    }
  } catch (const Exception&) {
    // The run itself stops at the same place and says why.
  }
  room.needed = written;
  if (written <= room.available) return room;  // room even if nothing were replaced

  // Short of room at first sight: what the copies replace comes back, each once its
  // replacement is in (a copy is made beside the file it replaces, so both stand for a
  // moment). The need is the most the run holds at any moment, in its order.
  copies.push_back({PlanUninstallerCopy(destination).target, uninstallerSize, false});
  std::unordered_map<std::string, std::uint64_t> standing;  // by target: what is there now
  std::int64_t balance = 0, peak = 0;
  for (const Copy& copy : copies) {
    std::string key = copy.target;
    CharUpperBuffA(key.data(), static_cast<DWORD>(key.size()));
    auto there = standing.find(key);
    if (there == standing.end()) {
      std::uint64_t size = 0;
      const bool exists = FileSize(copy.target, size);
      there = standing.emplace(key, exists ? clusters(size) : 0).first;
      if (copy.keepExisting && exists) continue;  // kept as it is
    } else if (copy.keepExisting) {
      continue;  // an earlier line made it: kept
    }
    const std::int64_t copied = static_cast<std::int64_t>(clusters(copy.size));
    if (balance + copied > peak) peak = balance + copied;
    balance += copied - static_cast<std::int64_t>(there->second);
    there->second = static_cast<std::uint64_t>(copied);
  }
  room.needed = peak > 0 ? static_cast<std::uint64_t>(peak) : 0;
  return room;
}

std::string ShownSize(std::uint64_t bytes) {
  constexpr std::uint64_t kKB = 1024, kMB = kKB * 1024, kGB = kMB * 1024;
  if (bytes < kMB) return IntToStr(static_cast<long long>((bytes + kKB - 1) / kKB)) + " KB";
  const std::uint64_t unit = bytes < kGB ? kMB : kGB;
  const std::uint64_t tenths = (bytes * 10 + unit - 1) / unit;
  return IntToStr(static_cast<long long>(tenths / 10)) + "." + IntToStr(static_cast<long long>(tenths % 10)) +
         (unit == kMB ? " MB" : " GB");
}

std::string RoomQuestion(const Room& room, const std::string& destination) {
  return "The disk of " + destination + " may not hold this setup: it writes " + ShownSize(room.needed) +
         " there, and the disk has " + ShownSize(room.available) +
         " free.\n\nPress OK to go on all the same (the free space may change meanwhile), or Cancel to go back.";
}
