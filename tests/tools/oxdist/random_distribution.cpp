#include "random_distribution.h"

#include <algorithm>
#include <string>
#include <vector>

#include "code_page.h"
#include "product_tree.h"

namespace {

// splitmix64: the same numbers from the same seed with every compiler.
class Random {
public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }
  // True in percent cases out of a hundred.
  bool Chance(int percent) { return Below(100) < static_cast<size_t>(percent); }
  template <class T>
  const T& Pick(const std::vector<T>& items) { return items[Below(items.size())]; }

private:
  std::uint64_t state_;
};

const std::string kPlainCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
// Windows-1252 letters, both cases, and the five bytes the code page leaves undefined.
const std::string kAccentedLetters = "\xe9\xc9\xc4\xe4\xf6\xd6\xdf\xf1\xd1\xe7\xc5\xd8\xfc\x8a\x9a\x9e\x8e\xff\x9f";
const std::string kUndefinedBytes = "\x81\x8d\x8f\x90\x9d";
const std::vector<std::string> kExtensions = {".txt", ".htm", ".html", ".dll", ".exe", ".ini", ".LST", ""};

// The other letter case of a Windows-1252 letter; the byte itself for anything else.
unsigned char OtherCase(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x9A || c == 0x9C || c == 0x9E) return c - 16;
  if (c == 0x8A || c == 0x8C || c == 0x8E) return c + 16;
  if (c == 0xFF) return 0x9F;
  if (c == 0x9F) return 0xFF;
  return c;
}

class Generator {
public:
  Generator(std::uint64_t seed, size_t destinationLength) : random_(seed), destination_(destinationLength) {
  }

  DistributionContents Make() {
    MakeFolders();
    const int fileEntries = 1 + static_cast<int>(random_.Below(10));
    Header(fileEntries);
    if (random_.Chance(85)) Line("D");
    // Folders mostly before the files in them, now and then after.
    std::vector<std::string> entries;
    for (const std::string& folder : folders_) entries.push_back(FolderEntry(folder));
    for (int i = 0; i < fileEntries; ++i) entries.push_back(FileEntry());
    if (random_.Chance(20)) std::swap(entries[random_.Below(entries.size())], entries[random_.Below(entries.size())]);
    for (const std::string& entry : entries) Line(entry);
    if (random_.Chance(15)) distribution_.distributionDepth = 150 + random_.Below(91);  // up to 240
    return std::move(distribution_);
  }

private:
  // A name Windows holds: letters, digits, blanks and dots inside, accented letters, now and
  // then an undefined byte.
  std::string PlainName() {
    std::string name;
    const size_t length = 1 + random_.Below(10);
    while (name.size() < length) {
      const size_t pick = random_.Below(100);
      if (pick < 70) name += kPlainCharacters[random_.Below(kPlainCharacters.size())];
      else if (pick < 85) name += kAccentedLetters[random_.Below(kAccentedLetters.size())];
      else if (pick < 90) name += kUndefinedBytes[random_.Below(kUndefinedBytes.size())];
      else if (pick < 95 && !name.empty()) name += ' ';
      else if (!name.empty()) name += '.';
    }
    if (name.back() == ' ' || name.back() == '.') name.back() = '_';
    return name + random_.Pick(kExtensions);
  }

  // A name SETUP.EXE refuses or Windows treats specially; the file the distribution may hold
  // for it in creatable (empty when none).
  std::string OddName(bool folder, std::string& creatable) {
    creatable.clear();
    std::vector<std::string> devices = {"CON", "con.txt", "Com1.log", "LPT9", "CONIN$", "conout$.x", "aux .txt",
                                        "PRN",  "lpt1"};
    if (!folder) devices.push_back("nul.txt");  // Wine "makes" a folder named NUL and logs "Ok"
    const std::string plain = PlainName();
    size_t pick = random_.Below(9);
    // A folder other entries go through keeps a blank at its end on Windows where Wine drops
    // it (InstallPrediction.TrailingBlankBeforeASeparatorIsKeptOnWindowsOnly).
    if (folder && (pick == 1 || pick == 8)) pick = 0;
    switch (pick) {
      case 0: creatable = plain; return plain + ".";
      case 1: creatable = plain; return plain + " ";
      case 2: return random_.Pick(devices);
      case 3: return plain + ":stream";
      case 4: return "..";
      case 5: return ".";
      case 6: return std::string("a\0b", 3) + plain;
      case 7: return plain + std::string(1, "?*<>|\""[random_.Below(6)]);
      default: creatable = plain; return plain + ". .";
    }
  }

  std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "\\" + name;
  }

  void MakeFolders() {
    const size_t count = random_.Below(5);
    for (size_t i = 0; i < count; ++i) {
      const std::string parent = folders_.empty() || random_.Chance(40) ? "" : random_.Pick(folders_);
      std::string creatable;
      std::string name = random_.Chance(8) ? OddName(true, creatable) : PlainName();
      const bool plain = creatable.empty() && name.find('.') == std::string::npos;
      if (plain && random_.Chance(10))
        name = PadTo(parent, name, random_.Chance(50) ? 246 + random_.Below(2) : 261 + random_.Below(10));
      // Wine makes folders of 248 to 260 characters that Windows refuses.
      const size_t length = FullLength(Join(parent, name));
      if (length >= 248 && length <= 260) name = PadTo(parent, "w", 261 + random_.Below(10));
      folders_.push_back(Join(parent, name));
    }
  }

  size_t FullLength(const std::string& path) const { return destination_ + path.size(); }

  // The name, longer, so that destination, folder and it come to total characters; the name
  // itself when they are longer already.
  std::string PadTo(const std::string& folder, std::string name, size_t total) {
    const size_t used = destination_ + (folder.empty() ? 0 : folder.size() + 1);
    if (used + name.size() >= total || total - used > 255) return name;
    name.insert(0, total - used - name.size(), 'p');
    return name;
  }

  std::string FolderEntry(const std::string& folder) { return Spelled("D ", folder); }

  // How a line spells kind and path: mostly as is, now and then with a slash, a doubled
  // backslash, no blank after the kind, or a rooted or drive path.
  std::string Spelled(const std::string& kind, std::string path) {
    const size_t pick = random_.Below(100);
    if (pick < 5) std::replace(path.begin(), path.end(), '\\', '/');
    else if (pick < 8) path = ".\\" + path;
    else if (pick < 10 && path.find('\\') != std::string::npos) path.insert(path.find('\\'), "\\");
    else if (pick < 12) path = "\\" + path;
    else if (pick < 14) path = "C:" + path;
    else if (pick < 17) return kind.substr(0, 1) + path;  // no blank after the kind
    return kind + path;
  }

  std::string FileEntry() {
    // A line again, exactly or in the other letter case.
    if (!fileEntries_.empty() && random_.Chance(20)) {
      std::string again = random_.Pick(fileEntries_);
      if (random_.Chance(50))
        for (size_t i = 2; i < again.size(); ++i) again[i] = static_cast<char>(OtherCase(static_cast<unsigned char>(again[i])));
      return again;
    }
    const size_t kindPick = random_.Below(100);
    const std::string kind = kindPick < 55 ? "1 " : kindPick < 90 ? "0 " : kindPick < 95 ? "2 " : "x ";
    // Mostly in a folder the manifest makes; now and then in one nobody makes.
    std::string folder;
    if (!folders_.empty() && random_.Chance(70)) folder = random_.Pick(folders_);
    else if (random_.Chance(10)) folder = PlainName();
    std::string creatable;
    std::string name = random_.Chance(12) ? OddName(false, creatable) : (creatable = PlainName());
    // Near the 259 characters of a file's path, where its folder can exist; Wine copies to
    // longer paths where Windows refuses, so none are made there.
    const bool folderMayExist = FullLength(folder) <= 247;
    if (name == creatable && folderMayExist && random_.Chance(12)) name = creatable = PadTo(folder, name, 255 + random_.Below(5));
    if (folderMayExist && FullLength(Join(folder, name)) > 259) name = creatable = "f.txt";
    const std::string path = Join(folder, name);
    const std::string entry = Spelled(kind, path);
    fileEntries_.push_back(entry);
    if (!creatable.empty()) AddFile(Join(folder, creatable));
    return entry;
  }

  // Whether Windows holds every name of the path as it is spelled (a file can be laid out
  // there), by the kit's own rules for a distribution's names.
  static bool Creatable(const std::string& path) {
    for (const std::string& name : PathParts(path))
      if (name.empty() || name == "." || name == ".." || !WindowsNameFault(name).empty()) return false;
    return true;
  }

  // The distribution's file for an entry: mostly there, sometimes missing, read-only, in
  // the other letter case, or a folder.
  void AddFile(const std::string& path) {
    if (!Creatable(path) || random_.Chance(12)) return;
    if (random_.Chance(5)) {
      if (Free(path)) distribution_.emptyFolders.push_back(path);
      return;
    }
    std::string spelled = path;
    if (random_.Chance(10)) spelled = FoldCase(path);
    if (Free(spelled)) distribution_.files.push_back({spelled, random_.Chance(20)});
  }

  // Whether a file can be laid out at path: nothing of that name (in any letter case) yet,
  // no file above it, nothing below it.
  bool Free(const std::string& path) const {
    const std::string folded = FoldCase(path);
    auto clashes = [&](const std::string& other) {
      const std::string o = FoldCase(other);
      return o == folded || folded.rfind(o + "\\", 0) == 0 || o.rfind(folded + "\\", 0) == 0;
    };
    for (const ContentsFile& file : distribution_.files)
      if (clashes(file.path)) return false;
    for (const std::string& folder : distribution_.emptyFolders)
      if (clashes(folder)) return false;
    return true;
  }

  void Header(int fileEntries) {
    switch (random_.Below(10)) {
      case 0: Line(std::to_string(random_.Below(20))); break;
      case 1: Line(std::to_string(fileEntries) + " files"); break;
      case 2: Line("-1"); break;
      default: Line(std::to_string(fileEntries));
    }
  }

  // Lines end in CR LF; now and then in a lone LF, or with a blank before it.
  void Line(const std::string& text) {
    distribution_.manifest += text;
    const size_t pick = random_.Below(100);
    distribution_.manifest += pick < 6 ? "\n" : pick < 9 ? " \r\n" : "\r\n";
  }

  Random random_;
  size_t destination_;
  DistributionContents distribution_;
  std::vector<std::string> folders_;
  std::vector<std::string> fileEntries_;
};

}  // namespace

DistributionContents MakeRandomDistribution(std::uint64_t seed, size_t destinationLength) {
  return Generator(seed, destinationLength).Make();
}

std::uint64_t CaseSeed(std::uint64_t runSeed, int index) {
  return runSeed + static_cast<std::uint64_t>(index);
}
