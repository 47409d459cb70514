// The program's own module, which registers the window classes and holds the resources.
#pragma once
#include <windows.h>

inline HINSTANCE ModuleInstance() { return GetModuleHandleA(nullptr); }
