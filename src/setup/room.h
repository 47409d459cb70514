// Whether the destination's volume has room for what a run will write, asked before the
// first file is copied: a run that stops half-way on a full disk leaves an installation of
// some old and some new files.
#pragma once
#include <cstdint>
#include <string>

#include "setup/manifest.h"
#include "setup/setup_host.h"

struct Room {
  std::uint64_t needed = 0;     // what the run adds to the volume
  std::uint64_t available = 0;  // what the volume has free for this user
  bool known = false;           // the volume answered
  bool Short() const { return known && needed > available; }
};

// The most a run over the manifest (read from its start to its end or to a read error) adds
// to the volume of destination (ending with a backslash) at any moment: every file it will
// copy, each rounded up to whole clusters of that volume, less the files it replaces (a file
// the run copies over frees its clusters once the new one has taken its place, so for a
// moment both stand), and the uninstaller copy of uninstallerSize bytes. Files an Update
// keeps, entries it refuses and sources it cannot find add nothing; folders are not counted.
Room MeasureRoom(ByteSource& manifest, const SetupJob& job, const std::string& destination,
                 std::uint64_t uninstallerSize);

// The message that asks whether to go on, with both amounts ("3.2 MB").
std::string RoomQuestion(const Room& room, const std::string& destination);
// An amount of bytes as a person reads it: whole KB below a megabyte, else MB or GB with
// one decimal, rounded up.
std::string ShownSize(std::uint64_t bytes);
