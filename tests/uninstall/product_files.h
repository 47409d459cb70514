// A product folder holding every file the uninstaller knows by name, as an install leaves it.
#pragma once
#include <string>
#include <vector>

#include "test_support.h"

inline const std::vector<std::string>& KnownProductFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> list = {
        "OXBARROW.EXE", "OXBARROW.INI", "SENTRIES.LST", "MACHINES.LST", "SWEEPERS.LST", "ENDPOINT.LST",
        "CLOCKSRC.LST", "RISE.WAV",     "BELLS.WAV",    "FALL.WAV",     "sieve.lst",    "Domains.lst",
        "dgprobe.lst",  "sentries.log", "Samples\\notify.exe", "Samples\\postman.exe", "Samples\\postman.ini",
        "Samples\\postman.msg", "DOC\\Images\\map.gif", "DOC\\Images\\photo.jpg"};
    for (const char* language :
         {"English", "Russian", "Spanish", "German", "French", "Italian", "Ukrainian", "Portuguese"}) {
      list.push_back(std::string("DOC\\") + language + "\\contents.htm");
      list.push_back(std::string("DOC\\") + language + "\\probe.htm");
      list.push_back(std::string("DOC\\") + language + "\\Examples\\first.htm");
    }
    return list;
  }();
  return files;
}

// Creates folder (with a trailing backslash) and every known file in it, plus UnInstal.exe.
inline void WriteProductFolder(const std::string& folder) {
  CreateDirectoryA(folder.c_str(), nullptr);
  for (const char* sub : {"Samples", "DOC", "DOC\\Images"}) CreateDirectoryA((folder + sub).c_str(), nullptr);
  for (const std::string& file : KnownProductFiles()) {
    const size_t slash = file.rfind('\\');
    if (slash != std::string::npos) {
      // every folder on the way (DOC\<language>\Examples)
      for (size_t at = file.find('\\'); at != std::string::npos; at = file.find('\\', at + 1))
        CreateDirectoryA((folder + file.substr(0, at)).c_str(), nullptr);
    }
    WriteFileBytes(folder + file, "content of " + file);
  }
  WriteFileBytes(folder + "UnInstal.exe", "uninstaller");
}
