// The command-line samples of the distribution (notify.exe, postman.exe) are this small
// program under two names: it says what it stands for and ends.
#include <windows.h>

int main(int, char** argv) {
  static const char kText[] = "Oxbarrow sample program (stand-in of the sample distribution)\r\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), kText, sizeof kText - 1, &written, nullptr);
  (void)argv;
  return 0;
}
