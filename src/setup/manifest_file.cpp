#include "setup/manifest_file.h"

#include "rtl/exceptions.h"

ManifestFile::ManifestFile(const std::string& path)
    : handle_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {
  if (!handle_.Valid()) throw EInOutError(static_cast<int>(GetLastError()));
}

size_t ManifestFile::Read(char* buffer, size_t size) {
  DWORD got = 0;
  if (!handle_.Valid()) return 0;
  if (!ReadFile(handle_.Get(), buffer, static_cast<DWORD>(size), &got, nullptr))
    throw EInOutError(static_cast<int>(GetLastError()));
  return got;
}

void ManifestFile::Rewind() {
  LARGE_INTEGER start = {};
  if (!SetFilePointerEx(handle_.Get(), start, nullptr, FILE_BEGIN)) throw EInOutError(static_cast<int>(GetLastError()));
}
