#pragma once
// Copies a text that the authoring library hands back as an address and a byte
// length. Address 0 gives "" whatever the length; otherwise exactly length bytes
// are copied (a terminating zero inside the length stays the last character)
// and read as Windows-1252.
#include <cstdint>
#include <string>

std::string StringFromPointer(const char* address, std::int32_t length);
