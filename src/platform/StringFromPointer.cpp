/*
 * Converts a counted Windows-1252 buffer to UTF-8, refusing negative lengths before the cast to
 * size_t.
 */
#include "platform/StringFromPointer.h"

#include "platform/CodePage.h"

std::string StringFromPointer(const char* address, std::int32_t length)
{
    if (!address || length <= 0)
        return {};
    return Utf8FromAnsi(std::string_view(address, static_cast<size_t>(length)));
}
