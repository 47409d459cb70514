// The files and folders a plan leaves below its destination, in one form for comparing: each
// relative to the destination, a folder with a trailing backslash, in byte order.
#pragma once
#include <string>
#include <vector>

struct Prediction;
struct PackageLayout;

// As the prediction's volume holds them, with the setup's copy of itself or without it.
std::vector<std::string> PredictedTree(const Prediction& prediction, bool withUninstaller = true);
// As a package made of the plan installs them: its files, the folders it makes and the
// folders above them.
std::vector<std::string> PackageTree(const PackageLayout& layout);
