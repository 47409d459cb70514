// The two kinds of setup run. They differ only in that an update leaves user-owned files
// ("0" entries of the manifest) alone when they already exist.
#pragma once

enum class SetupMode : int { Install = 0, Update = 1 };
