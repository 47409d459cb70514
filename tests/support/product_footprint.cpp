/*
 * Deletes the product's registry keys around a test and reads back the uninstall command.
 */
#include "product_footprint.h"

#include <windows.h>

#include "footprint.h"
#include "registry_views.h"
#include "rtl/registry.h"

namespace {
void DeleteProductKeys() {
  DeleteKeyInBothViews(HKEY_LOCAL_MACHINE, footprint::kUninstallKey);
  TRegistry(HKEY_CURRENT_USER).DeleteKey(footprint::kSettingsKey);
}
}  // namespace

std::string RegisteredUninstallCommand() {
  // Reads only the registry view under test, whereas the clearing covers both views.
  TRegistry reg(HKEY_LOCAL_MACHINE, KEY_READ | RegistryViewUnderTest());
  if (!reg.OpenKey(footprint::kUninstallKey, false)) return std::string();
  return reg.ReadString(footprint::kUninstallStringValue);
}

// Clearing at the start removes what an aborted earlier run left behind.
IsolatedFootprint::ClearedKeys::ClearedKeys() { DeleteProductKeys(); }

IsolatedFootprint::ClearedKeys::~ClearedKeys() { DeleteProductKeys(); }

