/*
 * Turns input/output error codes into messages; EInOutError passes the finished text to its base
 * class and does not keep the code itself.
 */
#include "rtl/exceptions.h"

#include "rtl/strings.h"

EInOutError::EInOutError(int code) : Exception(InOutErrorText(code)) {}

std::string InOutErrorText(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case kIoReadBeyondEnd: return "Read beyond end of file";
    case kIoDiskFull: return "Disk full";
    case kIoInvalidNumericInput: return "Invalid numeric input";
    default: return FormatText("I/O error %d", IntToStr(code));
  }
}
