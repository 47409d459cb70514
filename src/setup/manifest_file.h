// The manifest file on disk, a source of bytes for the manifest reader. Apart from this file
// the reader needs nothing of Windows (the fuzz targets build it natively).
#pragma once
#include <string>

#include "rtl/scoped.h"
#include "setup/manifest.h"

// The manifest file: opened read-only, others may read it but not change it while it is
// open. Open errors raise EInOutError with the system's code.
class ManifestFile : public ByteSource {
public:
  explicit ManifestFile(const std::string& path);
  ManifestFile(const ManifestFile&) = delete;
  ManifestFile& operator=(const ManifestFile&) = delete;
  size_t Read(char* buffer, size_t size) override;
  // Reads from the start again (a reader made anew reads the file anew).
  void Rewind();

private:
  ScopedHandle handle_;
};
