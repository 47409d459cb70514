// Texts of the ANSI code page handed to the system's UTF-16 calls.
#pragma once
#include <string>
#include <string_view>

// The text in UTF-16, converted from the ANSI code page (empty for an empty text).
std::wstring WideFromAnsi(std::string_view ansi);
