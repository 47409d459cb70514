// What the room check counts, on real files: every source the run copies, in whole clusters
// of the destination's volume, and the uninstaller copy; nothing for lines it skips.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>

#include "helpers/directory.h"
#include "setup/manifest.h"
#include "setup/room.h"
#include "test_support.h"

namespace {

std::uint64_t ClusterOf(const std::string& folder) {
  char root[MAX_PATH];
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  EXPECT_TRUE(GetVolumePathNameA(folder.c_str(), root, sizeof root));
  EXPECT_TRUE(GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters));
  return static_cast<std::uint64_t>(sectorsPerCluster) * bytesPerSector;
}

// A few files and many: each counted once.
class RoomCount : public testing::TestWithParam<int> {};

TEST_P(RoomCount, EveryCopiedFileInClustersAndNothingForWhatTheRunSkips) {
  const int fileCount = GetParam();
  const std::string dist = TestDir() + "dist\\";
  const std::string destination = TestDir() + "dest\\";
  MakePath(dist + "sub");
  const std::uint64_t cluster = ClusterOf(TestDir());
  const auto clusters = [cluster](std::uint64_t bytes) { return (bytes + cluster - 1) / cluster * cluster; };
  constexpr std::uint64_t kUninstallerSize = 300000;

  std::string manifest = std::to_string(fileCount) + "\r\nD\r\nD sub\r\n";
  std::uint64_t expected = clusters(kUninstallerSize);
  for (int i = 0; i < fileCount; ++i) {
    const std::string name = "sub\\file" + std::to_string(i) + ".dat";
    const std::uint64_t size = static_cast<std::uint64_t>(i) * 997 % 20000;  // some empty, some of many clusters
    WriteFileBytes(dist + name, std::string(size, 'x'));
    manifest += (i % 3 == 0 ? "0 " : "1 ") + name + "\r\n";
    expected += clusters(size);
  }
  // None of these adds anything: a missing source, a folder for a source, a refused entry.
  manifest += "1 missing.dat\r\n1 sub\r\n1 ..\\outside.dat\r\n";
  WriteFileBytes(TestDir() + "outside.dat", std::string(50000, 'o'));

  MemorySource source(manifest);
  const Room room = MeasureRoom(source, {dist, destination, SetupMode::Install}, destination, kUninstallerSize);
  ASSERT_TRUE(room.known);
  EXPECT_EQ(room.needed, expected);
  EXPECT_FALSE(room.Short());
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoomCount, testing::Values(3, 1000),
                         [](const testing::TestParamInfo<int>& value) { return std::to_string(value.param) + "Files"; });

}  // namespace
