// A model volume for the path walk: named folders, names that cannot be made, and a record
// of what the walk asked of it.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "helpers/path_walk.h"

class RecordingVolume final : public FolderSystem {
public:
  RecordingVolume(std::set<std::string> folders, std::set<std::string> refused)
      : folders_(std::move(folders)), refused_(std::move(refused)) {}

  // One trailing backslash is ignored, as the installer's folder test does.
  bool FolderExists(const std::string& path) override;
  bool CreateFolder(const std::string& path) override;

  // "? path" for each folder test, "+ path" for each creation, in order.
  std::vector<std::string> calls;
  // The folders created, in order.
  std::vector<std::string> created;

private:
  std::set<std::string> folders_, refused_;
};
