// The player runtime's readers on arbitrary bytes: the layout appended to a
// compiled player, and the layout itself.
#include "tools/player/PlayerPayload.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (const std::optional<std::string> layout = PayloadOf(bytes))
        (void)DescribeLayout(*layout, "E:\\Titles\\Shop");
    (void)DescribeLayout(bytes, "E:\\Titles\\Shop");
    if (PayloadOf(AppendPayload("program", bytes)) != bytes)
        std::abort();  // what is appended reads back
    return 0;
}
