// The logs a setup run of the sample distribution writes into dest (with its trailing
// backslash): an install into an empty destination, and an update of that installation,
// which keeps the user's own settings, lists and logs. Written out as a table of the run's
// steps in sample_setup_logs.cpp; the sample distribution is made from sample/ by oxdist, and
// a change there changes the table.
#pragma once
#include <string>

#include "lines.h"

Lines SampleInstallLog(const std::string& dest);
Lines SampleUpdateLog(const std::string& dest);
