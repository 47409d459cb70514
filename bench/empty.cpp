// The start-up baseline: an empty Win32 program, built and linked like SETUP.EXE.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
