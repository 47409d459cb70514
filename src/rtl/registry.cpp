#include "rtl/registry.h"

#include <utility>

#include "rtl/exceptions.h"
#include "rtl/strings.h"

static std::string KeyPath(std::string_view key) {
  if (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  return std::string(key);
}

bool TRegistry::OpenKey(std::string_view key, bool canCreate) {
  CloseKey();
  const std::string path = KeyPath(key);
  HKEY opened = nullptr;
  LONG rc = canCreate ? RegCreateKeyExA(root_, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        access_, nullptr, &opened, nullptr)
                      : RegOpenKeyExA(root_, path.c_str(), 0, access_, &opened);
  if (rc != ERROR_SUCCESS) return false;
  key_.Reset(opened);
  return true;
}

bool TRegistry::OpenKeyReadOnly(std::string_view key) {
  CloseKey();
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root_, KeyPath(key).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
    return false;
  key_.Reset(opened);
  return true;
}

void TRegistry::CloseKey() { key_.Reset(); }

bool TRegistry::ValueExists(std::string_view name) const {
  return key_.Get() != nullptr && RegQueryValueExA(key_.Get(), std::string(name).c_str(), nullptr, nullptr,
                                             nullptr, nullptr) == ERROR_SUCCESS;
}

std::string TRegistry::ReadString(std::string_view name) const {
  if (key_.Get() == nullptr) return std::string();
  const std::string valueName(name);
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(key_.Get(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return std::string();
  if (type != REG_SZ && type != REG_EXPAND_SZ)
    throw Exception(FormatText("Invalid data type for '%s'", valueName));
  std::string data(size, '\0');
  // The value may change between the two queries; ask again until the buffer fits.
  for (;;) {
    size = static_cast<DWORD>(data.size());
    LONG rc = RegQueryValueExA(key_.Get(), valueName.c_str(), nullptr, &type,
                               reinterpret_cast<BYTE*>(data.data()), &size);
    if (rc == ERROR_MORE_DATA) {
      data.resize(size);
      continue;
    }
    if (rc != ERROR_SUCCESS) return std::string();
    if (type != REG_SZ && type != REG_EXPAND_SZ)
      throw Exception(FormatText("Invalid data type for '%s'", valueName));
    break;
  }
  data.resize(size);
  size_t nul = data.find('\0');
  if (nul != std::string::npos) data.resize(nul);
  return data;
}

void TRegistry::WriteString(std::string_view name, std::string_view value) const {
  const std::string valueName(name);
  const std::string text(value);
  if (key_.Get() == nullptr ||
      RegSetValueExA(key_.Get(), valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + 1)) != ERROR_SUCCESS)
    throw Exception(FormatText("Failed to set data for '%s'", valueName));
}

bool TRegistry::DeleteKey(std::string_view key) const {
  return RegDeleteTreeA(root_, KeyPath(key).c_str()) == ERROR_SUCCESS;
}

std::vector<TRegistry::Value> TRegistry::ReadValues() const {
  std::vector<Value> values;
  if (key_.Get() == nullptr) return values;
  DWORD count = 0, longestName = 0, longestData = 0;
  if (RegQueryInfoKeyA(key_.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName,
                       &longestData, nullptr, nullptr) != ERROR_SUCCESS)
    return values;
  for (DWORD index = 0; index < count; ++index) {
    Value value;
    value.name.assign(longestName + 1, '\0');
    value.data.assign(longestData, '\0');
    DWORD nameLength = longestName + 1, dataLength = longestData;
    if (RegEnumValueA(key_.Get(), index, value.name.data(), &nameLength, nullptr, &value.type,
                      reinterpret_cast<BYTE*>(value.data.data()), &dataLength) != ERROR_SUCCESS)
      continue;
    value.name.resize(nameLength);
    value.data.resize(dataLength);
    values.push_back(std::move(value));
  }
  return values;
}

bool TRegistry::WriteValues(const std::vector<Value>& values) const {
  if (key_.Get() == nullptr) return false;
  bool written = true;
  for (const Value& value : values)
    written = RegSetValueExA(key_.Get(), value.name.c_str(), 0, value.type,
                             reinterpret_cast<const BYTE*>(value.data.data()),
                             static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS &&
              written;
  return written;
}
