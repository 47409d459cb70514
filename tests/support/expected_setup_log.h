// The log a setup run of a manifest writes.
#pragma once
#include <string>
#include <vector>

// The log a setup run of this manifest text writes into dest (with its trailing backslash):
// every step "Ok", except the user's files named in `kept` ("Skip", as an update leaves
// them) and the files named in `failed` ("Error").
std::vector<std::string> ExpectedSetupLog(const std::string& manifest, const std::string& dest,
                                          const std::vector<std::string>& kept = {},
                                          const std::vector<std::string>& failed = {});
