// The manifest file on disk; the parser itself lives in manifest.cpp.
#include <windows.h>

#include "rtl/exceptions.h"
#include "setup/manifest.h"

ManifestFile::ManifestFile(const std::string& path)
    : handle_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {
  if (handle_ == INVALID_HANDLE_VALUE) throw EInOutError(static_cast<int>(GetLastError()));
}

ManifestFile::~ManifestFile() { Close(); }

void ManifestFile::Close() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

size_t ManifestFile::Read(char* buffer, size_t size) {
  DWORD got = 0;
  if (handle_ == INVALID_HANDLE_VALUE) return 0;
  if (!ReadFile(handle_, buffer, static_cast<DWORD>(size), &got, nullptr))
    throw EInOutError(static_cast<int>(GetLastError()));
  return got;
}
