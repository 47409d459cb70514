// Errors that end the work under way: a file input/output error with the run-time's text,
// or any other error with its message.
#pragma once
#include <string>

class Exception {
public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  virtual ~Exception() = default;
  const std::string& Message() const { return message_; }

private:
  std::string message_;
};

// A file input/output error; the code is a system error code or one of the run-time's own
// (100 read beyond end of file, 101 disk full, 106 invalid numeric input).
class EInOutError : public Exception {
public:
  explicit EInOutError(int code);
};

enum : int {
  kIoReadBeyondEnd = 100,
  kIoDiskFull = 101,
  kIoInvalidNumericInput = 106,
};

// The message the run-time shows for an input/output error code.
std::string InOutErrorText(int code);
