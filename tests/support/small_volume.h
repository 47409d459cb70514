// A small volume of the test's own, seen by Windows programs as a drive of the prefix while
// the object lives: a tmpfs that root mounts, linked into the prefix's drive letters. For
// the faults a full disk brings.
#pragma once
#include <cstdint>
#include <string>

class SmallVolume {
public:
  // A volume of the given size; Made() tells whether it could be made, Why() why not (this
  // needs root, as in CI).
  explicit SmallVolume(std::uint64_t bytes);
  ~SmallVolume();
  SmallVolume(const SmallVolume&) = delete;
  SmallVolume& operator=(const SmallVolume&) = delete;

  bool Made() const { return !root_.empty(); }
  const std::string& Why() const { return why_; }
  // The drive's root, "K:\" say.
  const std::string& Root() const { return root_; }
  // Bytes free for a program on the volume.
  std::uint64_t Free() const;
  // Writes a file of its own on the volume until only about the given bytes stay free.
  void FillLeaving(std::uint64_t bytes);

private:
  std::string root_, why_;
  std::string mountPoint_, driveLink_;  // Linux paths
};
