// The stand-in product of the sample distribution, as the completion starts it.
#pragma once
#include <windows.h>

// The stand-in product's window, once it shows (nullptr after the time), and closing it.
HWND WaitForStandInProduct(DWORD milliseconds);
void CloseStandInProduct();
