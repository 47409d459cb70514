// The logs a setup run of the sample distribution writes into dest (with its trailing
// backslash), line by line: an install into an empty destination, and an update of that
// installation, which keeps the user's own settings, lists and logs. The sample distribution
// is made from sample/ by oxdist; a change there changes these lines.
#pragma once
#include <string>

#include "lines.h"

Lines SampleInstallLog(const std::string& dest);
Lines SampleUpdateLog(const std::string& dest);
