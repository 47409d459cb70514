// A DLL of the tests' own, planted where a program must not pick DLLs up from; the export
// tells it apart from any system DLL.
#include <windows.h>

extern "C" __declspec(dllexport) int OxPlanted() { return 1; }
