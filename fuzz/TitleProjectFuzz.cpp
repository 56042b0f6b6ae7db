// The title compiler's reader of the title project file on arbitrary bytes.
#include "tools/titlec/TitleCompiler.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    (void)ParseTitleProject(bytes);
    return 0;
}
