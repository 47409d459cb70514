#include "stand_in_product.h"

#include "rtl/scoped.h"
#include "window_automation.h"

HWND WaitForStandInProduct(DWORD milliseconds) { return WaitForAnyWindow("OxbarrowStandIn", "Oxbarrow", milliseconds); }

void CloseStandInProduct() {
  HWND product = WaitForStandInProduct(0);
  if (product == nullptr) return;
  DWORD id = 0;
  GetWindowThreadProcessId(product, &id);
  // Opened before the close is posted, while the id still names the running product, so its end
  // can be awaited.
  const ScopedHandle process(OpenProcess(SYNCHRONIZE, FALSE, id));
  PostMessageA(product, WM_CLOSE, 0, 0);
  WaitForSingleObject(process.Get(), 10000);
}
