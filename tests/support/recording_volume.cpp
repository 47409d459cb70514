/*
 * Answers the path walk from sets in memory and records each request before deciding it, so a
 * refused creation shows in calls but not in created.
 */
#include "recording_volume.h"

#include "rtl/strings.h"

bool RecordingVolume::FolderExists(const std::string& path) {
  calls.push_back("? " + path);
  return folders_.count(ExcludeTrailingBackslash(path)) != 0;
}

bool RecordingVolume::CreateFolder(const std::string& path) {
  calls.push_back("+ " + path);
  if (refused_.count(path) != 0) return false;
  folders_.insert(path);
  created.push_back(path);
  return true;
}
