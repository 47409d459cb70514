// A distribution laid out below the test's folder and installed by the real SETUP.EXE
// through its window into a fresh destination, beside what the kit predicts for it: the
// pieces the prediction tests and the proof on random distributions share.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "distribution_contents.h"
#include "lines.h"
#include "prediction.h"
#include "product_tree.h"

// A fresh Windows has its Program Files; the rest of the destination is the install's.
struct Place {
  std::string programFiles;
  std::string dest;  // with its trailing backslash
  Place();
};

// A distribution below the test's folder, with SETUP.EXE, and its file list.
struct LaidOut {
  std::string folder;  // with its trailing backslash
  std::string manifest;
  std::string setupExe;
  std::vector<TreeItem> tree;
};

// Lays the distribution out in the test's folder under that name (padded to its depth).
LaidOut LayOut(const DistributionContents& contents, const std::string& name);
// Makes the folders of a relative path below root, then the file.
void WriteBelow(const std::string& root, const std::string& relative, const std::string& bytes);

// The kit's place for the run: the destination, Program Files, the distribution's folder.
InstallPlace ModelPlace(const Place& place, const LaidOut& laid);
Prediction PredictFor(const Place& place, const LaidOut& laid);
Lines TextsOf(const Prediction& prediction);

// The log of the real SETUP.EXE run into dest with the button (Install or Update).
Lines RealLog(const LaidOut& laid, int button, const std::string& dest);

// The files and folders below a destination as they are on the disk, in the form of
// PredictedTree (planned_tree.h).
std::vector<std::string> RealTree(const std::string& dest);
