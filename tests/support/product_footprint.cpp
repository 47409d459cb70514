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

IsolatedFootprint::ClearedKeys::ClearedKeys() { DeleteProductKeys(); }

IsolatedFootprint::ClearedKeys::~ClearedKeys() { DeleteProductKeys(); }

