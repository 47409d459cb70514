// A distribution to lay out for a test: setup.ini's bytes, the files beside it, and how deep
// its folder lies. Written by hand in a table or made at random.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ContentsFile {
  std::string path;  // Windows-1252, backslashes, relative to the distribution folder
  bool readOnly = false;
};

struct DistributionContents {
  std::string manifest;                       // setup.ini's bytes
  std::vector<ContentsFile> files = {};        // besides SETUP.EXE and setup.ini
  std::vector<std::string> emptyFolders = {};  // folders of the distribution with nothing in them
  size_t distributionDepth = 0;                // the length the distribution folder's path is padded to; 0: short
};

// The manifest and files, one a line, with controls, backslashes and bytes outside ASCII
// written as \xNN and \\, so that a failure's report shows every byte.
std::string Describe(const DistributionContents& contents);
