#include "command_line.h"

#include "rtl/strings.h"

std::vector<std::string> SplitCommandLine(const char* p) {
  std::vector<std::string> items;
  if (p == nullptr) return items;
  for (;;) {
    for (;;) {
      while (*p != '\0' && IsControlOrBlank(*p)) ++p;
      if (p[0] == '"' && p[1] == '"')
        p += 2;
      else
        break;
    }
    if (*p == '\0') break;
    std::string item;
    while (*p != '\0' && !IsControlOrBlank(*p)) {
      if (*p == '"') {
        ++p;
        while (*p != '\0' && *p != '"') item += *p++;
        if (*p != '\0') ++p;
      } else {
        item += *p++;
      }
    }
    items.push_back(std::move(item));
  }
  return items;
}
