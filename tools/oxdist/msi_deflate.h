// Deflate (RFC 1951) for the cabinet's MSZIP blocks: one block of at most 32 KB compressed on
// its own (matches within it, the fixed codes), or stored when that is no smaller.
#pragma once
#include <string>
#include <string_view>

// The deflate stream of the bytes, ending with a final block, whole bytes.
std::string DeflateBlock(std::string_view bytes);
