#include "environment.h"

#include <windows.h>

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const std::string& value) : name_(name) {
  char buffer[4096];
  const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  existed_ = length > 0 && length < sizeof buffer;
  if (existed_) saved_.assign(buffer, length);
  SetEnvironmentVariableA(name, value.c_str());
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
  SetEnvironmentVariableA(name_, existed_ ? saved_.c_str() : nullptr);
}
