// The RTF reader on arbitrary bytes, both ways of reading raw bytes; what it
// gives must write back as RTF that reads again.
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)LooksLikeRtf(bytes);
    for (const bool utf8 : {false, true}) {
        RtfReadOptions options;
        options.RawTextIsUtf8 = utf8;
        RtfReadReport report;
        const RtfDocument doc = ReadRtf(bytes, options, &report);
        const std::string written = WriteRtf(doc);
        RtfReadReport again;
        const RtfDocument reread = ReadRtf(written, {}, &again);
        if (again.Malformed)
            std::abort();  // the writer's own output is well formed
        if (DocumentText(reread) != DocumentText(doc))
            std::abort();  // and holds the same text (symbol fonts' pictures too)
    }
    return 0;
}
