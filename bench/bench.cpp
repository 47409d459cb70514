// The benchmark: measures the program against the limits that matter to its users, each
// side by side with a bare baseline in the same run, and prints a table of the ratios.
//   bench.exe SHIPPED_SETUP_EXE   (the stripped i686 SETUP.EXE whose size is reported)
// It runs the x86_64 build under wine64; the setup window is real and visible.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "footprint.h"
#include "program_start.h"
#include "rtl/file_utils.h"
#include "rtl/registry.h"
#include "rtl/sha256.h"
#include "setup/file_list.h"
#include "setup/win01.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "uninstall/removal.h"

namespace {

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The machine is shared: other work only ever adds time, so the best of several rounds is
// the figure least disturbed by it.
double Best(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// ---- the distributions ---------------------------------------------------------------

struct Distribution {
  std::string folder;                // the program folder of the run, with a backslash
  std::vector<std::string> folders;  // relative
  std::vector<std::string> files;    // relative
  size_t bytes = 0;
  Sha256Digest listDigest = {};  // of its list of files (setup.sha), as a made distribution's program carries it
};

void WriteBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// folderCount folders holding fileCount files between minSize and maxSize bytes, and the
// manifest that installs them ("D" for the destination, then "1" entries).
Distribution MakeDistribution(const std::string& folder, int folderCount, int fileCount, size_t minSize,
                              size_t maxSize) {
  Distribution dist;
  dist.folder = folder;
  CreateDirectoryA(folder.c_str(), nullptr);
  unsigned seed = 12345;
  std::string content(maxSize, '\0');
  for (char& c : content) c = static_cast<char>('a' + (seed = seed * 1103515245 + 12345) % 26);
  for (int f = 0; f < folderCount; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "folder%02d", f);
    dist.folders.push_back(name);
    CreateDirectoryA((folder + name).c_str(), nullptr);
  }
  std::string manifest = std::to_string(fileCount) + " files\r\nD\r\n";
  FileList list;
  for (int i = 0; i < fileCount; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "%s\\file%04d.dat", dist.folders[i % folderCount].c_str(), i);
    seed = seed * 1103515245 + 12345;
    const size_t size = minSize + (maxSize > minSize ? (seed >> 8) % (maxSize - minSize + 1) : 0);
    WriteBytes(folder + name, content.substr(0, size));
    list.files.emplace_back(name, Sha256Of(std::string_view(content).substr(0, size)));
    dist.files.push_back(name);
    dist.bytes += size;
    manifest += std::string("1 ") + name + "\r\n";
  }
  WriteBytes(folder + footprint::kManifestName, manifest);
  // A made distribution's list beside it: read only by the run that carries its digest.
  list.manifest = Sha256Of(manifest);
  const std::string listText = FileListText(list);
  WriteBytes(folder + kFileListName, listText);
  dist.listDigest = Sha256Of(listText);
  return dist;
}

// ---- the two ways to install ----------------------------------------------------------

// The setup window with everything real but the completion dialog, which would wait for
// the user: the log box, the progress bar and the message pump are those of the program.
class BenchForm : public TForm1 {
public:
  explicit BenchForm(std::string distributionFolder) : TForm1(std::move(distributionFolder)) {}
  void CompleteSetup(SetupMode, const std::string&) override { Memo1->Flush(); }
  void ShowWarning(const std::string& text) override {
    Memo1->Flush();
    warning = text;
  }
  std::string warning;
};

// The run with nothing on screen: what the file work costs by itself.
class NoWindow : public SetupHost {
public:
  void RunStarted() override {}
  void DestinationCorrected(const std::string&) override {}
  void AddLogLine(const std::string&) override {}
  void AppendToLastLogLine(const std::string&) override {}
  void SetProgressMax(int) override {}
  void SetProgress(int) override {}
  void ProcessMessages() override {}
  bool GoOnWithoutRoom(const std::string&) override { return true; }
  void RunEnded() override {}
};

void Pump(double seconds) {
  const double end = Now() + seconds;
  while (Now() < end) {
    Application.ProcessMessages();
    Sleep(10);
  }
}

double TimeRunSetup(BenchForm& form, const std::string& destination) {
  form.DirectoryEdit1->SetText(destination);
  const double start = Now();
  const bool ok = form.RunSetup(SetupMode::Install);
  const double seconds = Now() - start;
  if (!ok) std::printf("  the run failed: %s\n", form.warning.c_str());
  return seconds;
}

// With a list digest, the run of a made distribution: every file hashed as it is copied.
double TimeRunSetupWithoutWindow(const std::string& distributionFolder, const std::string& destination,
                                 const Sha256Digest& listDigest = {}) {
  NoWindow host;
  const double start = Now();
  RunSetup(host, {distributionFolder, destination, SetupMode::Install, ProgramFile(), listDigest});
  return Now() - start;
}

double TimeBareCopy(const Distribution& dist, const std::string& destination) {
  const double start = Now();
  CreateDirectoryA(destination.c_str(), nullptr);
  for (const std::string& folder : dist.folders) CreateDirectoryA((destination + folder).c_str(), nullptr);
  for (const std::string& file : dist.files) CopyFileA((dist.folder + file).c_str(), (destination + file).c_str(), FALSE);
  return Now() - start;
}

// The same loop copying each file in one step (a temporary copy beside it that then takes
// its name), as the setup copies: what the one-step replacement costs by itself.
double TimeOneStepCopy(const Distribution& dist, const std::string& destination) {
  const double start = Now();
  CreateDirectoryA(destination.c_str(), nullptr);
  for (const std::string& folder : dist.folders) CreateDirectoryA((destination + folder).c_str(), nullptr);
  for (const std::string& file : dist.files)
    CopyInOneStep(dist.folder + file, destination + file, CopyAccess::kInherited);
  return Now() - start;
}

struct Row {
  std::string what, detail;
  double ratio;
  double goal;
};
std::vector<Row> rows;

// Short runs are given more rounds: a few milliseconds of the machine's noise weigh more there.
void CompareInstall(BenchForm& form, const std::string& work, const char* label, int rounds, int folders, int files,
                    size_t minSize, size_t maxSize) {
  std::printf("%s: generating ...\n", label);
  const Distribution dist = MakeDistribution(work + "dist\\", folders, files, minSize, maxSize);
  const std::string destination = work + "dest\\";
  std::vector<double> bare, oneStep, run, headless, made;
  for (int round = 0; round < rounds; ++round) {  // interleaved, so all of them see the same machine
    bare.push_back(TimeBareCopy(dist, destination));
    ClearFolder(destination, true);
    oneStep.push_back(TimeOneStepCopy(dist, destination));
    ClearFolder(destination, true);
    run.push_back(TimeRunSetup(form, destination));
    ClearFolder(destination, true);
    headless.push_back(TimeRunSetupWithoutWindow(dist.folder, destination));
    ClearFolder(destination, true);
    made.push_back(TimeRunSetupWithoutWindow(dist.folder, destination, dist.listDigest));
    ClearFolder(destination, true);
    std::printf("  round %d: CopyFileA loop %.2f s, one-step copy loop %.2f s, RunSetup %.2f s, RunSetup without a "
                "window %.2f s, made distribution %.2f s\n",
                round + 1, bare.back(), oneStep.back(), run.back(), headless.back(), made.back());
  }
  ClearFolder(dist.folder, true);
  char detail[160];
  std::snprintf(detail, sizeof detail, "RunSetup %.3f s / CopyFileA loop %.3f s (%.0f MB)", Best(run), Best(bare),
                static_cast<double>(dist.bytes) / 1e6);
  rows.push_back({label, detail, Best(run) / Best(bare), 1.10});
  std::snprintf(detail, sizeof detail, "%.3f s / CopyFileA loop %.3f s", Best(headless), Best(bare));
  rows.push_back({"  the same run without a window", detail, Best(headless) / Best(bare), 0});
  std::snprintf(detail, sizeof detail, "%.3f s / CopyFileA loop %.3f s", Best(made), Best(bare));
  rows.push_back({"  a made distribution, every file hashed, no window", detail, Best(made) / Best(bare), 1.10});
  std::snprintf(detail, sizeof detail, "%.3f s / CopyFileA loop %.3f s", Best(oneStep), Best(bare));
  rows.push_back({"  the one-step copy alone, no run around it", detail, Best(oneStep) / Best(bare), 0});
}

// ---- the log ----------------------------------------------------------------------------

// Lines as a run writes them: each added, its result word appended, messages let through;
// each block of 1,000 ends with a reader asking for the text, which puts every line in the
// control (a log nobody reads holds only its view).
void LogGrowth(BenchForm& form) {
  constexpr int kLines = 20000, kBlock = 1000;
  std::vector<double> first, last, all;
  for (int round = 0; round < 3; ++round) {
    form.Memo1->Clear();
    const double fillStart = Now();
    for (int block = 0; block < kLines / kBlock; ++block) {
      const double start = Now();
      for (int i = block * kBlock; i < (block + 1) * kBlock; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "copying file folder%02d\\file%05d.dat .. ", i % 50, i);
        form.AddLogLine(line);
        form.AppendToLastLogLine("Ok");
        form.ProcessMessages();
      }
      GetWindowTextLengthA(form.Memo1->Handle());
      if (block == 0) first.push_back(Now() - start);
      if (block == kLines / kBlock - 1) last.push_back(Now() - start);
    }
    all.push_back(Now() - fillStart);
    std::printf("  round %d: first 1,000 %.3f s, last 1,000 %.3f s, all %.2f s\n", round + 1, first.back(),
                last.back(), all.back());
  }
  char detail[160];
  std::snprintf(detail, sizeof detail, "last 1,000 %.3f s / first 1,000 %.3f s (all 20,000 %.2f s)", Best(last),
                Best(first), Best(all));
  rows.push_back({"log growth, 20,000 lines in the visible log", detail, Best(last) / Best(first), 1.5});
}

// ---- removal ---------------------------------------------------------------------------

struct Tree {
  std::vector<std::string> files, folders;  // relative; folders before what they hold
};

void ListTree(const std::string& root, const std::string& relative, Tree& tree) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((root + relative + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      tree.folders.push_back(relative + name);
      ListTree(root, relative + name + "\\", tree);
    } else {
      tree.files.push_back(relative + name);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

void CopyTree(const std::string& from, const std::string& to) {
  Tree tree;
  ListTree(from, "", tree);
  CreateDirectoryA(to.c_str(), nullptr);
  for (const std::string& folder : tree.folders) CreateDirectoryA((to + folder).c_str(), nullptr);
  for (const std::string& file : tree.files) CopyFileA((from + file).c_str(), (to + file).c_str(), FALSE);
}

std::vector<std::string> Without(const std::vector<std::string>& all, const std::vector<std::string>& left) {
  std::vector<std::string> gone;
  for (const std::string& item : all)
    if (std::find(left.begin(), left.end(), item) == left.end()) gone.push_back(item);
  return gone;
}

class SilentRemoval : public RemovalHost {
public:
  void StepStarted(RemovalStep) override {}
  void StepFinished(RemovalStep, const std::string&) override {}
};

// The sample distribution installed once; then, round by round on fresh copies of that
// installation, the removal run against deleting the very files and folders it deletes.
void CompareRemoval(const std::string& work, const std::string& sampleDist) {
  std::printf("removal of the sample installation ...\n");
  const std::string installed = work + "installed\\";
  NoWindow installer;
  if (!RunSetup(installer, {sampleDist, installed, SetupMode::Install, ProgramFile()}).succeeded) std::printf("  the sample installation failed\n");
  Tree before, after;
  ListTree(installed, "", before);
  const std::string copy = work + "copy\\";
  SilentRemoval host;
  CopyTree(installed, copy);
  RunRemoval(host, copy);
  ListTree(copy, "", after);
  ClearFolder(copy, true);
  const std::vector<std::string> files = Without(before.files, after.files);
  std::vector<std::string> folders = Without(before.folders, after.folders);
  std::reverse(folders.begin(), folders.end());  // what they hold goes first

  std::vector<double> bare, removal;
  for (int round = 0; round < 15; ++round) {
    CopyTree(installed, copy);
    double start = Now();
    for (const std::string& file : files) DeleteFileA((copy + file).c_str());
    for (const std::string& folder : folders) RemoveDirectoryA((copy + folder).c_str());
    bare.push_back(Now() - start);
    ClearFolder(copy, true);
    CopyTree(installed, copy);
    start = Now();
    RunRemoval(host, copy);
    removal.push_back(Now() - start);
    ClearFolder(copy, true);
  }
  ClearFolder(installed, true);
  char detail[160];
  std::snprintf(detail, sizeof detail, "RunRemoval %.1f ms / DeleteFileA loop %.1f ms (%zu files, %zu folders)",
                Best(removal) * 1000, Best(bare) * 1000, files.size(), folders.size());
  rows.push_back({"removal of the sample installation", detail, Best(removal) / Best(bare), 1.2});
}

// ---- start-up ---------------------------------------------------------------------------

// Seconds from CreateProcess until the process ends, or until it shows a window of the
// given class when one is named (the window is then closed).
double TimeStart(const std::string& exe, const std::string& arguments, const char* windowClass) {
  std::string commandLine = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  const double start = Now();
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    std::printf("  cannot start %s\n", exe.c_str());
    return 0;
  }
  double seconds = 0;
  if (windowClass == nullptr) {
    WaitForSingleObject(info.hProcess, 30000);
    seconds = Now() - start;
  } else {
    HWND window = nullptr;
    while (window == nullptr && Now() - start < 30) {
      window = FindWindowA(windowClass, nullptr);
      if (window != nullptr && !IsWindowVisible(window)) window = nullptr;
      if (window == nullptr) Sleep(2);
    }
    seconds = Now() - start;
    if (window != nullptr) PostMessageA(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 1);
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return seconds;
}

void CompareStarts(const char* label, int rounds, const std::string& exe, const std::string& arguments,
                   const char* windowClass, const std::string& baseline, const char* baselineClass, double goal) {
  std::vector<double> program, bare;
  for (int i = 0; i < rounds; ++i) {  // interleaved, so both see the same machine
    bare.push_back(TimeStart(baseline, "", baselineClass));
    program.push_back(TimeStart(exe, arguments, windowClass));
  }
  char detail[160];
  std::snprintf(detail, sizeof detail, "%.1f ms / %.1f ms (best of %d)", Best(program) * 1000, Best(bare) * 1000,
                rounds);
  rows.push_back({label, detail, Best(program) / Best(bare), goal});
}

std::string Folder(const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); }

}  // namespace

int main(int argc, char** argv) {
  const std::string self = ProgramFilePath();
  const std::string build = Folder(self);  // bench.exe lies in the build tree's root
  const std::string setupExe = build + "SETUP.EXE";
  const std::string shipped = argc > 1 ? argv[1] : "";

  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string work = std::string(temp) + "oxbench\\";
  ClearFolder(work, true);
  CreateDirectoryA(work.c_str(), nullptr);

  Application.Initialize("Setup");
  RegisterControlClasses();
  {
    BenchForm form(work + "dist\\");
    form.Show();
    Pump(1.0);  // shown and painted before anything is timed
    CompareInstall(form, work, "install 5,000 files of 1-8 KB in 50 folders", 11, 50, 5000, 1024, 8192);
    CompareInstall(form, work, "install 20 files of 20 MB", 21, 1, 20, 20u << 20, 20u << 20);
    std::printf("log growth ...\n");
    LogGrowth(form);
  }
  CompareRemoval(work, build + "dist\\");
  TRegistry(HKEY_LOCAL_MACHINE).DeleteKey(footprint::kUninstallKey);
  ClearFolder(work, true);

  std::printf("start-up ...\n");
  // Against a program with the same DLL imports: what is left is the program's own start.
  // Loading those DLLs is Wine's work, shown beside it against a program importing nothing.
  CompareStarts("start-up: SETUP.EXE Wait / same DLL imports", 31, setupExe, "Wait", nullptr,
                build + "bench_imports.exe", nullptr, 1.2);
  CompareStarts("  against an empty program", 31, setupExe, "Wait", nullptr, build + "bench_empty.exe", nullptr, 0);
  CompareStarts("first window: SETUP.EXE / window-only program", 11, setupExe, "", "TForm1",
                build + "bench_window.exe", "OxBenchWindow", 0);

  WIN32_FILE_ATTRIBUTE_DATA attributes = {};
  if (!shipped.empty() && GetFileAttributesExA(shipped.c_str(), GetFileExInfoStandard, &attributes)) {
    const double size = attributes.nFileSizeLow;
    char detail[160];
    std::snprintf(detail, sizeof detail, "%.0f bytes (%.0f KB) / budget 262,144 bytes (256 KB)", size, size / 1024);
    rows.push_back({"size of the shipped i686 SETUP.EXE", detail, size / 262144.0, 1.0});
  } else {
    std::printf("the shipped SETUP.EXE was not found: %s\n", shipped.c_str());
  }

  std::printf("\n%-48s %-62s %7s %6s\n", "measure", "figures", "ratio", "goal");
  for (const Row& row : rows) {
    char goal[16] = "-";
    if (row.goal > 0) std::snprintf(goal, sizeof goal, "%.2f", row.goal);
    const char* verdict = row.goal <= 0 ? "" : row.ratio <= row.goal ? "met" : "MISSED";
    std::printf("%-48s %-62s %7.2f %6s %s\n", row.what.c_str(), row.detail.c_str(), row.ratio, goal, verdict);
  }
  return 0;
}
