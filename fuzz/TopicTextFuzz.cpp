// The topic text reader on arbitrary bytes: an imported file and a stored text.
#include "rtf/TopicText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TopicText topic = MakeTopicText(bytes);
    if (topic.NsrPosition < 0 || static_cast<size_t>(topic.NsrPosition) > topic.Text.size())
        std::abort();
    for (const unsigned char c : topic.Text)
        if (c >= 0x80)
            std::abort();  // a topic text is 7-bit ASCII
    (void)ReadTopicText(bytes);
    (void)ReadTopicText(topic.Text);
    return 0;
}
