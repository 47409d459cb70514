// A registry key holder: open a key under a root, read or write plain string values, close.
// Keys are always closed by the destructor.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "rtl/scoped.h"

class TRegistry {
public:
  explicit TRegistry(HKEY root, REGSAM access = KEY_ALL_ACCESS) : root_(root), access_(access) {}
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // A key name with a leading backslash is taken from the root; so is any other name,
  // because this holder never descends relative to an open key.
  bool OpenKey(std::string_view key, bool canCreate);
  bool OpenKeyReadOnly(std::string_view key);
  void CloseKey();

  bool ValueExists(std::string_view name) const;
  // Missing value: empty text. A value of a type other than text raises
  // "Invalid data type for '<name>'".
  std::string ReadString(std::string_view name) const;
  // Raises "Failed to set data for '<name>'" when the value cannot be stored.
  void WriteString(std::string_view name, std::string_view value) const;

  // Deletes the key with all its sub-keys; true when the key itself was deleted.
  bool DeleteKey(std::string_view key) const;

  // Every value of the open key as it is (name, type, bytes), in the order the key lists
  // them; empty when no key is open.
  struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
  };
  std::vector<Value> ReadValues() const;
  // Writes values into the open key; false when one cannot be stored.
  bool WriteValues(const std::vector<Value>& values) const;

private:
  HKEY root_;
  REGSAM access_;
  ScopedRegKey key_;
};
