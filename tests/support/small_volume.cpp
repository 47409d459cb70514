/*
 * Makes a size-limited drive by mounting a tmpfs and linking it into the Wine prefix as a drive
 * letter, then fills it on request. The constructor mounts first and links second, and records
 * each step that succeeded in mountPoint_ and driveLink_; the destructor undoes just those, the
 * link first. The Linux side goes through RunShell, the rest through Windows calls on root_.
 */
#include "small_volume.h"

#include <windows.h>

#include "child_process.h"
#include "files.h"
#include "wait_until.h"

namespace {

// Runs a Linux shell command (Wine runs a Linux program given to CreateProcess) and waits
// for its exit status, which it leaves in a file: the process handle may end first.
int RunShell(const std::string& command) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  // The process id and tick count keep a status file left by another run from being taken for this
  // one's.
  const std::string status = std::string(temp) + "oxtest-shell-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount()) + ".status";
  const std::string unixStatus = UnixPathOf(status);
  if (unixStatus.empty()) return -1;
  std::string quoted;
  // A double quote inside the command is escaped, or it would end the quoted argument of -c. The
  // status is echoed after a semicolon, so a failing command reports too.
  for (char c : command + "; echo $? > '" + unixStatus + "'") {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  ChildProcess shell;
  if (!shell.StartCommandLine("Z:\\bin\\sh -c \"" + quoted + "\"")) return -1;
  if (!WaitUntil([&] { return !ReadFileBytes(status).empty(); }, 30000)) return -1;
  Sleep(50);  // the last byte of the status
  const int code = std::atoi(ReadFileBytes(status).c_str());
  DeleteFileA(status.c_str());
  return code;
}

std::string PrefixFolder() {
  char prefix[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix);
  // An unset or overlong variable falls through to the path of drive C.
  if (length > 0 && length < sizeof prefix) return prefix;
  std::string drive = UnixPathOf("C:\\");
  while (!drive.empty() && drive.back() == '/') drive.pop_back();
  // The prefix is the parent of the drive's folder: "/p/drive_c" gives "/p".
  const size_t slash = drive.rfind('/');
  return slash == std::string::npos ? std::string() : drive.substr(0, slash);
}

}  // namespace

SmallVolume::SmallVolume(std::uint64_t bytes) {
  const std::string prefix = PrefixFolder();
  if (prefix.empty()) {
    why_ = "no Wine prefix to map a drive into";
    return;
  }
  mountPoint_ = "/tmp/oxtest-volume-" + std::to_string(GetCurrentProcessId());
  const int mounted = RunShell("mkdir -p '" + mountPoint_ + "' && mount -t tmpfs -o size=" + std::to_string(bytes) +
                               " oxtest '" + mountPoint_ + "'");
  if (mounted != 0) {
    why_ = "mount -t tmpfs failed (status " + std::to_string(mounted) + "): this test needs root to mount a volume";
    // The folder may have been made before the mount failed. Clearing mountPoint_ then keeps the
    // destructor from unmounting what was never mounted.
    RunShell("rmdir '" + mountPoint_ + "'");
    mountPoint_.clear();
    return;
  }
  // A letter nobody uses; ln refuses one another test took meanwhile.
  for (char letter = 'k'; letter <= 'y'; ++letter) {
    const std::string link = prefix + "/dosdevices/" + letter + ":";
    if (RunShell("ln -s '" + mountPoint_ + "' '" + link + "'") == 0) {
      driveLink_ = link;
      // The link has a small letter, the Windows root a capital: 'k' gives "K:\".
      root_ = std::string(1, static_cast<char>(letter - 'a' + 'A')) + ":\\";
      break;
    }
  }
  if (root_.empty()) why_ = "no free drive letter in the prefix";
  else if (!WaitUntil([&] { return FolderExists(root_); }, 10000)) why_ = "the drive does not show";
}

SmallVolume::~SmallVolume() {
  if (!driveLink_.empty()) RunShell("rm -f '" + driveLink_ + "'");
  // Lazily: a program of the test may still hold a file there.
  if (!mountPoint_.empty()) RunShell("umount -l '" + mountPoint_ + "'; rmdir '" + mountPoint_ + "'");
}

std::uint64_t SmallVolume::Free() const {
  ULARGE_INTEGER available = {}, total = {};
  // A failed query reads as 0 bytes free, which makes FillLeaving do nothing.
  return GetDiskFreeSpaceExA(root_.c_str(), &available, &total, nullptr) ? available.QuadPart : 0;
}

void SmallVolume::FillLeaving(std::uint64_t bytes) {
  const std::uint64_t free = Free();
  if (free <= bytes) return;
  const std::string chunk(4096, 'f');
  HANDLE file = CreateFileA((root_ + "filler").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  // Appends, so a later call takes up more room instead of writing over the earlier filler.
  SetFilePointer(file, 0, nullptr, FILE_END);
  // Writes whole chunks only, so up to a chunk more than asked may stay free: with 40960 bytes
  // free and 10000 to leave, 7 chunks are written and 12288 bytes stay.
  for (std::uint64_t left = free - bytes; left >= chunk.size(); left -= chunk.size()) {
    DWORD written = 0;
    if (!WriteFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &written, nullptr) || written == 0) break;
  }
  CloseHandle(file);
}
