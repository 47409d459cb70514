#include "setup/distribution_seal.h"

#include <windows.h>

#include <string>
#include <utility>

#include "rtl/exceptions.h"
#include "rtl/scoped.h"

namespace {

// The place itself. Volatile: the compiler must read what the kit wrote, not the zeros it
// was built with.
constexpr size_t kListPlaceSize = kListPlaceMarkerSize + sizeof(Sha256Digest);
__attribute__((used)) const volatile char kListPlace[kListPlaceSize] = "OxbarrowListSHA";
static_assert(sizeof "OxbarrowListSHA" == kListPlaceMarkerSize);

// A list far larger than any distribution's is not read.
constexpr DWORD kMaxListBytes = 64u << 20;

[[noreturn]] void Changed(ListFault fault) { throw Exception(DistributionChangedMessage(fault)); }

// The list's bytes, read whole through one handle; false when it cannot be.
bool ReadList(const std::string& path, std::string& bytes) {
  const ScopedHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size = {};
  if (!file.Valid() || !GetFileSizeEx(file.Get(), &size) || size.QuadPart > kMaxListBytes) return false;
  bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
  DWORD got = 0;
  return bytes.empty() || (ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
                           got == bytes.size());
}

Sha256Digest DigestOfManifest(ManifestFile& manifest) {
  Sha256 hash;
  char buffer[16 * 1024];
  for (size_t got; (got = manifest.Read(buffer, sizeof buffer)) > 0;) hash.Add(buffer, got);
  manifest.Rewind();
  return hash.Finish();
}

}  // namespace

Sha256Digest ProgramListDigest() {
  Sha256Digest digest;
  for (size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<uint8_t>(kListPlace[kListPlaceMarkerSize + i]);
  return digest;
}

std::unique_ptr<ListedFiles> CheckMadeDistribution(const SetupJob& job, ManifestFile& manifest) {
  if (job.listDigest == Sha256Digest{}) return nullptr;
  std::string bytes;
  if (!ReadList(job.distributionFolder + kFileListName, bytes)) Changed(ListFault::kListUnreadable);
  FileList list;
  if (Sha256Of(bytes) != job.listDigest || !ParseFileList(bytes, list)) Changed(ListFault::kListChanged);
  if (DigestOfManifest(manifest) != list.manifest) Changed(ListFault::kManifestChanged);
  return std::make_unique<ListedFiles>(std::move(list));
}
