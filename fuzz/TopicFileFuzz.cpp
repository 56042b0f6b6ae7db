// The title compiler's reader of topic files on arbitrary bytes.
#include "rtf/TopicFile.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    (void)ReadTopicFile(bytes);
    return 0;
}
