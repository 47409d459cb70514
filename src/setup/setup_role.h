// The setup role: the setup window over the distribution folder, with its completion
// dialog, from creation to the end of the message loop.
#pragma once
#include <string>
#include <vector>

// True for exactly one argument "/t": the setup window stays open after the completion.
bool IsKeepOpen(const std::vector<std::string>& arguments);

// Installs from `distributionFolder` (the folder of SETUP.EXE); returns when the setup
// window has closed.
void RunSetupRole(const std::string& distributionFolder, const std::vector<std::string>& arguments);
